#ifndef nubModuleRegistry_h
#define nubModuleRegistry_h

#include <QList>
#include <QString>

namespace nub
{

class Module;

/** The modules of the process by name. A library becomes a module when it loads (the static
 *  registration of NUB_INITIALIZE_MODULE) and stops being one when it unloads; its services are
 *  then unregistered. A name registered twice is one module until both registrations are gone. */
class ModuleRegistry
{
public:
  /** Registers (or counts again) the module of that name and returns it. */
  static Module * Register(const QString & name);
  static void Unregister(const QString & name);

  /** The module of that name, or null. */
  static Module * GetModule(const QString & name);
  static QList<Module *> GetModules();
};

} // namespace nub

#endif
