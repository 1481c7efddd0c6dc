#ifndef sylvIApplication_h
#define sylvIApplication_h

#include <QObject>
#include <QVariant>

namespace sylv
{

/** An application that the platform runs (point "org.sylvar.osgi.applications": the extension's id
 *  is the application id, its `application` element holds a `run` element whose `class` names the
 *  registered class). orva::BaseApplication creates it by class name and calls RunApplication,
 *  whose result becomes the process's exit code. */
class IApplication
{
public:
  /** The application ended normally. */
  static constexpr int EXIT_OK = 0;
  /** The application asks to be started again (the platform runs it once more). */
  static constexpr int EXIT_RESTART = 23;

  virtual ~IApplication() = default;

  /** Runs the application to its end; returns an int variant (EXIT_OK, EXIT_RESTART or another
   *  exit code). */
  virtual QVariant RunApplication() = 0;
  /** Asks a running application to end. */
  virtual void StopApplication() = 0;
};

} // namespace sylv

Q_DECLARE_INTERFACE(sylv::IApplication, "org.sylvar.IApplication")

#endif
