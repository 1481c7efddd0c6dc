/*
 * Holds the system tree and one tree per user, and exchanges them with a single XML file. Open
 * makes the store, then its system root, then loads the file. Nodes report changes through
 * MarkChanged; Flush saves all trees, clears the marks and then tells the listeners. One recursive
 * mutex, made here and handed to every root, guards the trees and the changed flag. ReadNode and
 * WriteNode mirror each other, so a change to the format has to be made in both.
 */
#include "sylvPreferencesStore.h"

#include "lumlog.h"
#include "zorbRuntimeException.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace sylv
{

namespace
{

// These names are part of the file format: after renaming one, Load would reject files that use
// the old name and set them aside.
const QString SystemTree = QStringLiteral("system");
const QString UserTree = QStringLiteral("user");
const QString NodeElement = QStringLiteral("node");
const QString EntryElement = QStringLiteral("entry");

// Texts with characters that XML 1.0 cannot carry are written as Base64 of their UTF-8 bytes, with
// the element marked encoding="base64", so that every value written can be read back.
bool IsXmlSafe(const QString & text)
{
  for (const QChar c : text)
  {
    const ushort u = c.unicode();
    // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 allows. A
    // text with 0x01 therefore returns false and is written as Base64, while one with 0x09 passes.
    if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF)
    {
      return false;
    }
  }
  return true;
}

QString Encoded(const QString & text, bool base64)
{
  // With `base64` set, "a" becomes "YQ==". Base64 is plain ASCII, so the Latin-1 conversion loses
  // nothing.
  return base64 ? QString::fromLatin1(text.toUtf8().toBase64()) : text;
}

QString Decoded(const QXmlStreamAttributes & attributes, const QString & name)
{
  const QString text = attributes.value(name).toString();
  if (attributes.value(QLatin1String("encoding")) == QLatin1String("base64"))
  {
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
  }
  return text;
}

void WriteEncoding(QXmlStreamWriter & xml, bool base64)
{
  if (base64)
  {
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
  }
}

// Reads the content of a <system>, <user> or <node> element into `node`.
void ReadNode(QXmlStreamReader & xml, Preferences & node)
{
  // The reader returns false at the end tag of the current element, so each recursive call
  // consumes just its own element. It also returns false after an error, which ends the loops of
  // the enclosing calls.
  while (xml.readNextStartElement())
  {
    if (xml.name() == EntryElement)
    {
      node.SetLoadedValue(Decoded(xml.attributes(), QStringLiteral("key")),
                          Decoded(xml.attributes(), QStringLiteral("value")));
      // Moves past the entry's end tag; otherwise the next readNextStartElement would stop there
      // and end the loop early.
      xml.skipCurrentElement();
    }
    else if (xml.name() == NodeElement)
    {
      const QString name = Decoded(xml.attributes(), QStringLiteral("name"));
      // Paths are split at "/" and empty segments are skipped, so a node with such a name could
      // not be reached; the file is rejected instead.
      if (name.isEmpty() || name.contains(QLatin1Char('/')))
      {
        xml.raiseError(QStringLiteral("a node without a valid name"));
        return;
      }
      // LoadedChild returns an existing child of that name, so repeated elements merge and a later
      // value replaces an earlier one.
      ReadNode(xml, *node.LoadedChild(name));
    }
    else
    {
      xml.raiseError(QStringLiteral("unexpected element <%1>").arg(xml.name().toString()));
      return;
    }
  }
}

void WriteNode(QXmlStreamWriter & xml, const Preferences & node)
{
  for (auto value = node.Values().cbegin(); value != node.Values().cend(); ++value)
  {
    // One encoding attribute covers both texts: if only the value needs Base64, the key is encoded
    // as well, "a" as "YQ==".
    const bool base64 = !IsXmlSafe(value.key()) || !IsXmlSafe(value.value());
    xml.writeStartElement(EntryElement);
    WriteEncoding(xml, base64);
    xml.writeAttribute(QStringLiteral("key"), Encoded(value.key(), base64));
    xml.writeAttribute(QStringLiteral("value"), Encoded(value.value(), base64));
    xml.writeEndElement();
  }
  for (const Preferences::Pointer & child : node.Children())
  {
    const bool base64 = !IsXmlSafe(child->Name());
    xml.writeStartElement(NodeElement);
    WriteEncoding(xml, base64);
    xml.writeAttribute(QStringLiteral("name"), Encoded(child->Name(), base64));
    WriteNode(xml, *child);
    xml.writeEndElement();
  }
}

} // namespace

std::shared_ptr<PreferencesStore> PreferencesStore::Open(const QString & file)
{
  // MakeRoot hands weak_from_this to the nodes, which is empty until a shared_ptr owns the store.
  // The system root is therefore made here and not in the constructor.
  std::shared_ptr<PreferencesStore> store(new PreferencesStore(file));
  store->m_System = store->MakeRoot(QString());
  store->Load();
  return store;
}

PreferencesStore::PreferencesStore(const QString & file)
  : m_File(file)
  , m_Mutex(std::make_shared<std::recursive_mutex>())
{
}

PreferencesStore::~PreferencesStore()
{
  // Nodes held elsewhere can outlive the store; detaching clears their raw parent pointers before
  // the trees are released.
  DetachAll();
}

Preferences::Pointer PreferencesStore::System()
{
  return m_System;
}

Preferences::Pointer PreferencesStore::User(const QString & name)
{
  std::lock_guard<std::recursive_mutex> lock(*m_Mutex);
  // The user's name is only the key in this map: the root itself has an empty name and the path
  // "/". A new root counts as a change, because Save writes an element even for an empty tree.
  Preferences::Pointer & root = m_Users[name];
  if (!root)
  {
    root = MakeRoot(QString());
    m_Changed = true;
  }
  return root;
}

QStringList PreferencesStore::Users() const
{
  std::lock_guard<std::recursive_mutex> lock(*m_Mutex);
  return m_Users.keys();
}

void PreferencesStore::MarkChanged()
{
  std::lock_guard<std::recursive_mutex> lock(*m_Mutex);
  m_Changed = true;
}

bool PreferencesStore::HasUnsavedChanges() const
{
  std::lock_guard<std::recursive_mutex> lock(*m_Mutex);
  return m_Changed;
}

void PreferencesStore::Flush()
{
  std::vector<Preferences::Pointer> changed;
  {
    std::lock_guard<std::recursive_mutex> lock(*m_Mutex);
    // Save throws on failure, before any mark is cleared, so the changes still count as unsaved
    // and a later flush writes them.
    Save();
    m_Changed = false;
    m_System->TakeChanged(changed);
    for (const Preferences::Pointer & root : m_Users)
    {
      root->TakeChanged(changed);
    }
  }
  // Sent after this method's lock is released. The pointers in `changed` keep the nodes alive even
  // if a listener removes one from its tree.
  for (const Preferences::Pointer & node : changed)
  {
    node->OnChanged.Send(node.GetPointer());
  }
}

void PreferencesStore::DetachAll()
{
  std::lock_guard<std::recursive_mutex> lock(*m_Mutex);
  if (m_System)
  {
    m_System->Detach();
  }
  for (const Preferences::Pointer & root : m_Users)
  {
    root->Detach();
  }
}

Preferences::Pointer PreferencesStore::MakeRoot(const QString & name)
{
  return Preferences::Pointer(new Preferences(name, nullptr, m_Mutex, weak_from_this()));
}

void PreferencesStore::Load()
{
  QFile file(m_File);
  // A missing file is no error: the trees stay empty and nothing is marked as changed.
  if (!file.exists())
  {
    return;
  }
  QString problem;
  if (!file.open(QIODevice::ReadOnly))
  {
    problem = file.errorString();
  }
  else
  {
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("preferences"))
    {
      xml.raiseError(QStringLiteral("the document is not a preferences file"));
    }
    while (!xml.hasError() && xml.readNextStartElement())
    {
      if (xml.name() == SystemTree)
      {
        ReadNode(xml, *m_System);
      }
      else if (xml.name() == UserTree)
      {
        const QString name = Decoded(xml.attributes(), QStringLiteral("name"));
        // A second element for the same user is read into the same root and merges with the first.
        Preferences::Pointer & root = m_Users[name];
        if (!root)
        {
          root = MakeRoot(QString());
        }
        ReadNode(xml, *root);
      }
      else
      {
        xml.raiseError(QStringLiteral("unexpected element <%1>").arg(xml.name().toString()));
      }
    }
    // ReadNode raises its errors on the same reader, so this one check covers every level.
    if (xml.hasError())
    {
      problem =
        QStringLiteral("%1 (line %2, column %3)").arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber());
    }
    // Closed before the rename below, which some platforms refuse for an open file.
    file.close();
  }
  if (problem.isEmpty())
  {
    return;
  }

  // Keep the unreadable file for the user and start from empty trees.
  m_System = MakeRoot(QString());
  // Reading may have stopped midway, so the user trees are dropped like the system tree, and no
  // half-loaded settings are used.
  m_Users.clear();
  QString aside = m_File + QStringLiteral(".unreadable");
  // QFile::rename does not overwrite, so when an earlier file was already set aside, a time stamp
  // makes the name distinct.
  if (QFile::exists(aside))
  {
    aside += QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  }
  const bool moved = QFile::rename(m_File, aside);
  LUM_WARN << "The preferences file " << m_File << " cannot be read: " << problem << ". "
           << (moved ? QStringLiteral("It was kept as ") + aside + QStringLiteral("; the preferences start empty.")
                     : QStringLiteral("It could not be moved aside; the preferences start empty."));
}

// Takes no lock itself: Flush holds the shared one during the call, so the trees cannot change
// while they are written.
void PreferencesStore::Save() const
{
  const QFileInfo info(m_File);
  // The call also succeeds when the folder already exists.
  if (!QDir().mkpath(info.absolutePath()))
  {
    throw zorbRuntimeException(QStringLiteral("Cannot create the folder of the preferences file %1.").arg(m_File));
  }
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure on
  // the way leaves the previous file as it was.
  QSaveFile file(m_File);
  if (!file.open(QIODevice::WriteOnly))
  {
    throw zorbRuntimeException(QStringLiteral("Cannot write the preferences file %1: %2").arg(m_File, file.errorString()));
  }
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("preferences"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
  xml.writeStartElement(SystemTree);
  WriteNode(xml, *m_System);
  xml.writeEndElement();
  for (auto user = m_Users.cbegin(); user != m_Users.cend(); ++user)
  {
    const bool base64 = !IsXmlSafe(user.key());
    xml.writeStartElement(UserTree);
    WriteEncoding(xml, base64);
    xml.writeAttribute(QStringLiteral("name"), Encoded(user.key(), base64));
    WriteNode(xml, *user.value());
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  // After a writer error commit is not called, and the QSaveFile discards its temporary file when
  // destroyed.
  if (xml.hasError() || !file.commit())
  {
    throw zorbRuntimeException(QStringLiteral("Cannot write the preferences file %1: %2").arg(m_File, file.errorString()));
  }
}

} // namespace sylv
