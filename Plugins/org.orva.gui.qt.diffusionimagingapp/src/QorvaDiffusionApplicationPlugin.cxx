/*
 * Prepares the diffusion application when its plug-in starts: start registers three extension
 * types, each with the function that deletes its objects, and then writes the home page into the
 * help system's configuration. A help page that cannot be stored costs a warning and does not stop
 * the start. The constructor puts the object into a static pointer, through which the intro part
 * reaches the preferences and the web page reaches the plug-in context.
 */
#include "QorvaDiffusionApplicationPlugin.h"

#include "QorvaDiffusionImagingAppApplication.h"
#include "QorvaDiffusionImagingAppIntroPart.h"
#include "QorvaWelcomePerspective.h"

#include "sylvRegisterExtensionType.h"
#include "zorbConfigurationAdmin.h"
#include "zorbPluginConstants.h"
#include "zorbPluginContext.h"

#include "lumlog.h"

namespace
{

void DestroyExtensionObject(QObject * object)
{
  delete object;
}

} // namespace

const QString QorvaDiffusionApplicationPlugin::HELP_CONFIGURATION_PID = QStringLiteral("org.sylvar.services.help");
const QString QorvaDiffusionApplicationPlugin::HELP_HOME_PAGE = QStringLiteral(
  "qthelp://org.orva.gui.qt.diffusionimagingapp/bundle/index.html");

QorvaDiffusionApplicationPlugin * QorvaDiffusionApplicationPlugin::s_Instance = nullptr;

QorvaDiffusionApplicationPlugin::QorvaDiffusionApplicationPlugin()
{
  s_Instance = this;
}

QorvaDiffusionApplicationPlugin::~QorvaDiffusionApplicationPlugin()
{
  // A later activator (made when the entry point is called again) takes over; none dangles.
  if (s_Instance == this)
  {
    s_Instance = nullptr;
  }
}

QorvaDiffusionApplicationPlugin * QorvaDiffusionApplicationPlugin::Instance()
{
  return s_Instance;
}

zorbPluginContext * QorvaDiffusionApplicationPlugin::Context() const
{
  return GetPluginContext();
}

void QorvaDiffusionApplicationPlugin::start(zorbPluginContext * context)
{
  // The base class goes first, since Context later asks it for the context passed in here.
  sylv::AbstractUIZORBPlugin::start(context);

  sylv::RegisterExtensionType<QorvaDiffusionImagingAppApplication>(DestroyExtensionObject);
  sylv::RegisterExtensionType<QorvaDiffusionImagingAppIntroPart>(DestroyExtensionObject);
  sylv::RegisterExtensionType<QorvaWelcomePerspective>(DestroyExtensionObject);

  if (!SetHelpHomePage(context))
  {
    LUM_WARN << "Configuration Admin service unavailable, cannot set home page url.";
  }
}

bool QorvaDiffusionApplicationPlugin::SetHelpHomePage(zorbPluginContext * context)
{
  const zorbServiceReference reference = context->getServiceReference(zorbPluginConstants::CONFIGURATION_ADMIN);
  if (reference)
  {
    QObject * service = context->getService(reference);
    // The cast gives null for a missing service as well as for one of another type, so both cases
    // end in the release below and the result false.
    if (auto * admin = qobject_cast<zorbConfigurationAdmin *>(service))
    {
      zorbConfigurationPtr configuration = admin->getConfiguration(HELP_CONFIGURATION_PID, QString());
      zorbDictionary properties;
      properties.insert(QStringLiteral("homePage"), HELP_HOME_PAGE);
      configuration->update(properties);
      // Released only after the update, the last use of the service; every path that obtained the
      // reference gives it back once.
      context->ungetService(reference);
      return true;
    }
    // A service of another kind is not used, and not kept either.
    context->ungetService(reference);
  }
  return false;
}
