/*
 * Creates tree objects from schema-type names by way of Qt's meta-type registry.
 * registerObjectTypes() enters the classes together with functions that build and destroy them,
 * typeOf() turns a name into an id, and create() has the registry build the object. Registration
 * has to come before the first lookup by name. The set of ids made at registration separates these
 * classes from everything else in the registry.
 */
#include "zorbXnatObjectFactory.h"

#include "zorbXnatAssessor.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatReconstruction.h"
#include "zorbXnatResource.h"
#include "zorbXnatScan.h"
#include "zorbXnatSubject.h"

#include <QMetaObject>
#include <QMetaType>
#include <QSet>

#include <new>

namespace
{
/** Builds a T in the registry's memory; the registry hands out the zorbXnatObject part. */
template <class T>
void * construct(void * where, const void * copy)
{
  T * object = copy ? new (where) T(*static_cast<const T *>(copy)) : new (where) T();
  // The registry passes on a bare void pointer that create() and destruct() read as a
  // zorbXnatObject. Converting to that base here keeps the address right even if the base is not
  // at the start of T.
  return static_cast<zorbXnatObject *>(object);
}

void destruct(void * object)
{
  static_cast<zorbXnatObject *>(object)->~zorbXnatObject();
}

template <class T>
int registerType(const QString & schemaType)
{
  return QMetaType::registerNormalizedType(QMetaObject::normalizedType(schemaType.toLocal8Bit().constData()), destruct,
                                           construct<T>, int(sizeof(T)),
                                           QMetaType::NeedsConstruction | QMetaType::NeedsDestruction, nullptr);
}

/** The ids of the registered classes, made once. */
const QSet<int> & objectTypes()
{
  // A static local is initialised once even when several threads arrive together, so each class is
  // registered by a single pass.
  static const QSet<int> types = {
    registerType<zorbXnatProject>(zorbXnatDefaultSchemaTypes::XSI_PROJECT),
    registerType<zorbXnatSubject>(zorbXnatDefaultSchemaTypes::XSI_SUBJECT),
    registerType<zorbXnatExperiment>(zorbXnatDefaultSchemaTypes::XSI_EXPERIMENT),
    registerType<zorbXnatScan>(zorbXnatDefaultSchemaTypes::XSI_SCAN),
    registerType<zorbXnatReconstruction>(zorbXnatDefaultSchemaTypes::XSI_RECONSTRUCTION),
    registerType<zorbXnatResource>(zorbXnatDefaultSchemaTypes::XSI_RESOURCE),
    registerType<zorbXnatAssessor>(zorbXnatDefaultSchemaTypes::XSI_ASSESSOR),
    registerType<zorbXnatFile>(zorbXnatDefaultSchemaTypes::XSI_FILE),
  };
  return types;
}
} // namespace

void zorbXnatObjectFactory::registerObjectTypes()
{
  objectTypes();
}

zorbXnatObject * zorbXnatObjectFactory::create(const QString & schemaType)
{
  return create(typeOf(schemaType));
}

int zorbXnatObjectFactory::typeOf(const QString & schemaType)
{
  // The name is looked up before objectTypes() is called, so it is found only if
  // registerObjectTypes() has already run.
  const int type = QMetaType::type(schemaType.toLocal8Bit().constData());
  return objectTypes().contains(type) ? type : int(QMetaType::UnknownType);
}

// The caller owns the new object until it is given a parent.
zorbXnatObject * zorbXnatObjectFactory::create(int type)
{
  return type == QMetaType::UnknownType ? nullptr : static_cast<zorbXnatObject *>(QMetaType::create(type));
}
