#ifndef sylvIStatus_h
#define sylvIStatus_h

#include "sylvObject.h"

#include <QFlags>
#include <QList>

class zorbException;

namespace sylv
{

/** The outcome of an operation: a severity, the id of the plug-in that reports it, a code, a
 *  message, optionally the exception that caused it, and where in the code it was made. */
class IStatus : public virtual Object
{
public:
  sylvObjectMacro(sylv::IStatus)

    /** Severity bits; a status has exactly one of them. */
    enum Severity {
      OK_TYPE = 0x00,
      INFO_TYPE = 0x01,
      WARNING_TYPE = 0x02,
      ERROR_TYPE = 0x04,
      CANCEL_TYPE = 0x08
    };
  Q_DECLARE_FLAGS(Severities, Severity)

  virtual QList<IStatus::Pointer> GetChildren() const = 0;
  virtual int GetCode() const = 0;
  /** The exception that caused this status, or null. */
  virtual const zorbException * GetException() const = 0;
  virtual QString GetMessage() const = 0;
  virtual QString GetPluginId() const = 0;
  virtual Severity GetSeverity() const = 0;
  virtual bool IsMultiStatus() const = 0;
  /** True for the severity OK_TYPE. */
  virtual bool IsOK() const = 0;
  /** True when the severity is one of the mask's bits (OK_TYPE matches only an empty mask). */
  virtual bool Matches(const Severities & severityMask) const = 0;
  virtual QString GetFileName() const = 0;
  virtual QString GetMethodName() const = 0;
  virtual int GetLineNumber() const = 0;
};

} // namespace sylv

Q_DECLARE_OPERATORS_FOR_FLAGS(sylv::IStatus::Severities)

#endif
