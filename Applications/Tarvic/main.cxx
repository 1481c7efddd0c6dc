// Tarvic starts the workbench: the platform's application object gets the whole command line,
// the application and organisation names and the id of the application to run, and its result
// is the exit code.
#include "orvaBaseApplication.h"

#include <QVariant>

int main(int argc, char ** argv)
{
  orva::BaseApplication application(argc, argv);
  application.setApplicationName("Tarvic");
  application.setOrganizationName("Brantel");
  application.setProperty(orva::BaseApplication::PROP_APPLICATION, QVariant("org.orva.qt.extapplication"));
  return application.run();
}
