#ifndef sylvStatus_h
#define sylvStatus_h

#include "sylvIStatus.h"

#include <memory>

namespace sylv
{

/** The plain status. Build one with the SYLV_STATUS_LOC source location:
 *    IStatus::Pointer status(new Status(IStatus::ERROR_TYPE, pluginId, 2, text, SYLV_STATUS_LOC)); */
class Status : public virtual IStatus
{
public:
  sylvObjectMacro(sylv::Status)

    /** Where a status was made. */
    struct SourceLocation
  {
    SourceLocation(const QString & file = QString(), const QString & method = QString(), int line = 0)
      : fileName(file)
      , methodName(method)
      , lineNumber(line)
    {
    }
    QString fileName;
    QString methodName;
    int lineNumber;
  };

  /** A new status with severity OK, plug-in id "org.sylvar.core.runtime", code 0, message "OK". */
  static IStatus::Pointer OK_STATUS(const SourceLocation & location = SourceLocation());
  /** A new status with severity CANCEL, the same plug-in id, code 1 and an empty message. */
  static IStatus::Pointer CANCEL_STATUS(const SourceLocation & location = SourceLocation());

  Status(const Severity & severity, const QString & pluginId, const QString & message, const SourceLocation & location);
  Status(const Severity & severity, const QString & pluginId, const QString & message, const zorbException & exception,
         const SourceLocation & location);
  Status(const Severity & severity, const QString & pluginId, int code, const QString & message,
         const SourceLocation & location);
  Status(const Severity & severity, const QString & pluginId, int code, const QString & message,
         const zorbException & exception, const SourceLocation & location);
  ~Status() override;

  QList<IStatus::Pointer> GetChildren() const override;
  int GetCode() const override;
  const zorbException * GetException() const override;
  QString GetMessage() const override;
  QString GetPluginId() const override;
  Severity GetSeverity() const override;
  bool IsMultiStatus() const override;
  bool IsOK() const override;
  bool Matches(const Severities & severityMask) const override;
  QString GetFileName() const override;
  QString GetMethodName() const override;
  int GetLineNumber() const override;

  void SetCode(int code);
  void SetException(const zorbException & exception);
  void SetMessage(const QString & message);
  void SetPluginId(const QString & pluginId);
  void SetSeverity(const Severity & severity);

  /** "Status ERROR: <plug-in id> code=<code> <message>", with the exception's text appended. */
  QString ToString() const override;

private:
  Severity m_Severity;
  QString m_PluginId;
  int m_Code = 0;
  QString m_Message;
  std::shared_ptr<const zorbException> m_Exception;
  SourceLocation m_Location;
};

} // namespace sylv

#define SYLV_STATUS_LOC ::sylv::Status::SourceLocation(QString::fromUtf8(__FILE__), QString::fromUtf8(__func__), __LINE__)

#endif
