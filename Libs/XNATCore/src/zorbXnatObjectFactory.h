#ifndef zorbXnatObjectFactory_h
#define zorbXnatObjectFactory_h

#include <QString>

class zorbXnatObject;

/** The object classes of the XNAT tree in Qt's meta-type registry, each under the schema-type name
 *  its listings rows carry (zorbXnatProject under "xnat:projectData" ...). Objects made through the
 *  registry have no parent and the class's own schema type; copying through it throws. Safe to
 *  use on any thread. */
class zorbXnatObjectFactory
{
public:
  /** Registers the classes (once a process; later calls find them registered). */
  static void registerObjectTypes();
  /** A new object of the class registered for `schemaType`; null when none is. Names of other
   *  meta-types (Qt's own, say) are no schema types. */
  static zorbXnatObject * create(const QString & schemaType);
  /** The meta-type of the class registered for `schemaType`; QMetaType::UnknownType when none is.
   *  Looked up once, it makes any number of objects with `create(int)`. */
  static int typeOf(const QString & schemaType);
  /** A new object of a meta-type that `typeOf` gave; null for QMetaType::UnknownType. */
  static zorbXnatObject * create(int type);
};

#endif
