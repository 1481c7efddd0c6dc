#ifndef orvaBaseApplication_h
#define orvaBaseApplication_h

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orva
{

/** The application object of the workbench's launcher. `run` makes the QApplication (an
 *  orva::QtSafeApplication, unless one exists), starts the plug-in framework, creates the
 *  application extension of the chosen id (point "org.sylvar.osgi.applications") by class name
 *  and runs it; its result is the exit code. An application that asks for a restart
 *  (sylv::IApplication::EXIT_RESTART) is run again on a freshly started framework.
 *
 *  Command line (after Qt's own options, which Qt takes):
 *    --application <id>   runs that application instead of PROP_APPLICATION
 *    --product <id>       the product whose intro is shown (default: the first product of the
 *                         application)
 *    -h, --help           prints the options and ends
 *    <file> ...           files loaded into the data storage once the workbench has started
 *  An unknown option, or an application id that no started plug-in contributes, ends `run` with
 *  a message on standard error (the known ids listed) and exit code 1. */
class BaseApplication
{
public:
  /** The id of the application to run (a text). */
  static const QString PROP_APPLICATION;
  /** The product of the application (a text); optional. */
  static const QString PROP_PRODUCT;
  /** The QApplication property that holds the files given on the command line (a QStringList of
   *  absolute paths) until the workbench loads them (TakeFilesToOpen). */
  static const char * const FILES_TO_OPEN;

  BaseApplication(int argc, char ** argv);
  virtual ~BaseApplication();
  BaseApplication(const BaseApplication &) = delete;
  BaseApplication & operator=(const BaseApplication &) = delete;

  void setApplicationName(const QString & name);
  QString getApplicationName() const { return m_ApplicationName; }
  void setOrganizationName(const QString & name);
  QString getOrganizationName() const { return m_OrganizationName; }

  /** Properties of the run: PROP_APPLICATION, PROP_PRODUCT and the plug-in framework's own
   *  properties (zorbPluginConstants, such as the plug-in folders), which are handed to it. */
  void setProperty(const QString & key, const QVariant & value);
  QVariant getProperty(const QString & key) const;

  /** Runs the application; returns the process's exit code. */
  virtual int run();

  /** The command-line files not yet loaded, and forgets them. */
  static QStringList TakeFilesToOpen();

private:
  struct Options;
  bool ParseCommandLine(const QStringList & arguments, Options & options) const;
  int RunOnce(const QString & applicationId, const QString & productId);

  int m_Argc;
  char ** m_Argv;
  QString m_ApplicationName;
  QString m_OrganizationName;
  QHash<QString, QVariant> m_Properties;
};

} // namespace orva

#endif
