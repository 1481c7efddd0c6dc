#ifndef zorbPluginManifest_h
#define zorbPluginManifest_h

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

/** A plug-in's META-INF/MANIFEST.MF: one "Key: value" pair per line (lines end in CR LF; a plain
 *  LF is accepted too), empty lines ignored. */
class zorbPluginManifest
{
public:
  zorbPluginManifest() = default;

  /** Reads a manifest. Throws zorbRuntimeException naming the fault: a line that is not
   *  "Key: value", a key given twice, or a Plugin-SymbolicName that is missing or not a dotted
   *  name (letters, digits, "_" and "-" between single dots; it becomes a folder name). */
  static zorbPluginManifest parse(const QByteArray & bytes);

  /** The value of a key; null when absent. */
  QString value(const QString & key) const;
  bool contains(const QString & key) const;
  /** The keys in the order of the file. */
  QStringList keys() const;
  QHash<QString, QString> headers() const;

  QString symbolicName() const;
  /** The symbolic names of Require-Plugin (comma-separated; attributes after ";" ignored). */
  QStringList requiredPlugins() const;

private:
  QList<QPair<QString, QString>> m_Entries;
};

#endif
