/*
 * Turns the bytes of a manifest into an ordered list of key and value pairs and answers questions
 * about them. parse is the gate: it throws on the first fault, so a manifest it returns has unique
 * keys and a usable symbolic name. The other methods read the same list, and the symbolic name and
 * the requirements are computed from it at each call.
 */
#include "zorbPluginManifest.h"

#include "zorbPluginConstants.h"
#include "zorbRuntimeException.h"

#include <QRegularExpression>

zorbPluginManifest zorbPluginManifest::parse(const QByteArray & bytes)
{
  zorbPluginManifest manifest;
  const QList<QByteArray> lines = bytes.split('\n');
  for (int i = 0; i < lines.size(); ++i)
  {
    QByteArray line = lines[i];
    if (line.endsWith('\r'))
    {
      line.chop(1);
    }
    // Skipped lines still count in i, so the line number in a message is that of the file.
    if (line.trimmed().isEmpty())
    {
      continue;
    }
    const QString text = QString::fromUtf8(line);
    const int colon = text.indexOf(QLatin1Char(':'));
    // A colon at the very start gives an empty key, which is refused like a line without a colon.
    // Only the first colon divides, so "A: b:c" gives the value "b:c".
    const QString key = colon > 0 ? text.left(colon) : QString();
    if (key.isEmpty() || key.contains(QLatin1Char(' ')))
    {
      throw zorbRuntimeException(QStringLiteral("line %1 is not \"Key: value\": %2").arg(i + 1).arg(text));
    }
    if (manifest.contains(key))
    {
      throw zorbRuntimeException(QStringLiteral("the key %1 is given twice (line %2)").arg(key).arg(i + 1));
    }
    manifest.m_Entries << qMakePair(key, text.mid(colon + 1).trimmed());
  }
  const QString name = manifest.symbolicName();
  if (name.isEmpty())
  {
    throw zorbRuntimeException(QStringLiteral("it has no %1").arg(zorbPluginConstants::PLUGIN_SYMBOLICNAME));
  }
  // "org.orva.gui" passes; "..", "a..b" and "a/b" do not.
  static const QRegularExpression dotted(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"));
  if (!dotted.match(name).hasMatch())
  {
    throw zorbRuntimeException(
      QStringLiteral("its %1 \"%2\" is not a dotted name").arg(zorbPluginConstants::PLUGIN_SYMBOLICNAME, name));
  }
  return manifest;
}

QString zorbPluginManifest::value(const QString & key) const
{
  for (const auto & entry : m_Entries)
  {
    if (entry.first == key)
    {
      return entry.second;
    }
  }
  return QString();
}

bool zorbPluginManifest::contains(const QString & key) const
{
  return !value(key).isNull();
}

QStringList zorbPluginManifest::keys() const
{
  QStringList keys;
  for (const auto & entry : m_Entries)
  {
    keys << entry.first;
  }
  return keys;
}

QHash<QString, QString> zorbPluginManifest::headers() const
{
  QHash<QString, QString> headers;
  for (const auto & entry : m_Entries)
  {
    headers.insert(entry.first, entry.second);
  }
  return headers;
}

QString zorbPluginManifest::symbolicName() const
{
  return value(zorbPluginConstants::PLUGIN_SYMBOLICNAME);
}

QStringList zorbPluginManifest::requiredPlugins() const
{
  QStringList names;
  for (const QString & part : value(zorbPluginConstants::REQUIRE_PLUGIN).split(QLatin1Char(','), Qt::SkipEmptyParts))
  {
    // "org.a;x=1, org.b" gives "org.a" and "org.b"; a part with nothing before its semicolon is
    // dropped.
    const QString name = part.section(QLatin1Char(';'), 0, 0).trimmed();
    if (!name.isEmpty())
    {
      names << name;
    }
  }
  return names;
}
