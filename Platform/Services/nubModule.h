#ifndef nubModule_h
#define nubModule_h

#include <QByteArray>
#include <QString>

#include <memory>

namespace nub
{

class ModuleContext;

/** A library that takes part in the service registry: it has a name, an id and a context. Made
 *  when the library loads (NUB_INITIALIZE_MODULE) and gone when it unloads; see ModuleRegistry.
 *  A module's resources are the Qt resources under ":/<module name>/". */
class Module
{
public:
  Module(const QString & name, long id);
  ~Module();
  Module(const Module &) = delete;
  Module & operator=(const Module &) = delete;

  QString GetName() const { return m_Name; }
  long GetModuleId() const { return m_Id; }
  ModuleContext * GetModuleContext() const { return m_Context.get(); }

  /** The Qt resource path of a file of the module: ":/<name>/<path>". */
  QString GetResourcePath(const QString & path) const;
  bool HasResource(const QString & path) const;
  /** The bytes of a resource; empty when it does not exist. */
  QByteArray GetResource(const QString & path) const;

private:
  QString m_Name;
  long m_Id;
  std::unique_ptr<ModuleContext> m_Context;
};

} // namespace nub

#endif
