#ifndef sylvXMLMemento_h
#define sylvXMLMemento_h

#include "sylvIMemento.h"

#include <QMap>

namespace sylv
{

/** The memento as XML text: CreateWriteRoot starts an empty tree, SaveToString writes it, and
 *  CreateReadRoot reads such text back. */
class XMLMemento : public IMemento
{
public:
  sylvObjectMacro(sylv::XMLMemento)

    static XMLMemento::Pointer CreateWriteRoot(const QString & type);
  /** The root element of the text; null when the text is not well-formed XML. */
  static XMLMemento::Pointer CreateReadRoot(const QString & xml);

  QString SaveToString() const;

  IMemento::Pointer CreateChild(const QString & type) override;
  IMemento::Pointer CreateChild(const QString & type, const QString & id) override;
  IMemento::Pointer GetChild(const QString & type) const override;
  QList<IMemento::Pointer> GetChildren(const QString & type) const override;

  QString GetType() const override { return m_Type; }
  QString GetID() const override;
  QStringList GetAttributeKeys() const override { return m_Attributes.keys(); }

  bool GetString(const QString & key, QString & value) const override;
  bool GetInteger(const QString & key, int & value) const override;
  bool GetBoolean(const QString & key, bool & value) const override;
  bool GetByteArray(const QString & key, QByteArray & value) const override;
  QString GetTextData() const override { return m_Text; }

  void PutString(const QString & key, const QString & value) override;
  void PutInteger(const QString & key, int value) override;
  void PutBoolean(const QString & key, bool value) override;
  void PutByteArray(const QString & key, const QByteArray & value) override;
  void PutTextData(const QString & text) override { m_Text = text; }

private:
  explicit XMLMemento(const QString & type);

  QString m_Type;
  QMap<QString, QString> m_Attributes;
  QString m_Text;
  QList<XMLMemento::Pointer> m_Children;
};

} // namespace sylv

#endif
