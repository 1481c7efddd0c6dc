#ifndef sylvExtensionType_h
#define sylvExtensionType_h

#include <QObject>
#include <QString>
#include <QStringList>

namespace sylv
{

/** The classes that plug-ins make available by name: an activator registers each class that its
 *  plugin.xml names (in a `class` attribute) with a function that creates a default-constructed
 *  instance and one that deletes an instance; the workbench then creates and disposes of objects
 *  by that name. Registrations made while the framework starts a plug-in belong to that plug-in
 *  and are removed when it stops. Thread-safe. */
class ExtensionType
{
public:
  using Constructor = QObject * (*)();
  using Destructor = void (*)(QObject *);

  /** Registers a class by name; returns its type id (above 0), or 0 when the name is empty, a
   *  function is missing or the name is already registered (a warning is logged then). */
  static int registerType(const char * typeName, Destructor destructor, Constructor constructor);

  /** The type id of a registered name, or 0. */
  static int type(const char * typeName);
  static int type(const QString & typeName);
  /** The name of a type id, or null. */
  static QString typeName(int type);
  static bool isRegistered(int type);

  /** A new instance (the caller owns it, to give it back with destroy), or null when the type is
   *  not registered or its constructor returned nothing. */
  static QObject * construct(int type);
  /** Gives an instance back to its type's destructor (which does nothing for null). */
  static void destroy(int type, QObject * object);

  /** construct(type(typeName)), with a warning in the log when the name is not registered. */
  static QObject * create(const QString & typeName);

  static void unregisterType(const QString & typeName);
  /** The plug-in whose start registered the type (empty for registrations made elsewhere). */
  static QString owner(int type);
  static QStringList typesOf(const QString & owner);
  static void unregisterTypesOf(const QString & owner);

  /** While it exists, registrations made on this thread belong to `owner` (used by the framework
   *  around an activator's start). */
  class OwnerScope
  {
  public:
    explicit OwnerScope(const QString & owner);
    ~OwnerScope();
    OwnerScope(const OwnerScope &) = delete;
    OwnerScope & operator=(const OwnerScope &) = delete;

  private:
    QString m_Previous;
  };
};

} // namespace sylv

#endif
