/*
 * Turns the command line and the preset properties into an application id and a product id, then
 * runs the matching application extension inside a plug-in framework. run() fixes the two ids once
 * and calls RunOnce() for each pass, so a restart gets a new framework but the same ids. The files
 * to open take another path: they wait as a dynamic property on the Qt application object until
 * TakeFilesToOpen() collects them.
 */
#include "orvaBaseApplication.h"

#include "orvaQtSafeApplication.h"
#include "sylvExtensionPointIds.h"
#include "sylvIApplication.h"
#include "sylvPlatformUI.h"
#include "zorbPluginFramework.h"

#include "lumlog.h"

#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace orva
{

const QString BaseApplication::PROP_APPLICATION = QStringLiteral("orva.application");
const QString BaseApplication::PROP_PRODUCT = QStringLiteral("orva.product");
const char * const BaseApplication::FILES_TO_OPEN = "orva.filesToOpen";

namespace
{

const char * const Usage = "Options:\n"
                           "  --application <id>  run the application of that id\n"
                           "  --product <id>      the product whose welcome page is shown\n"
                           "  -h, --help          print this help and end\n"
                           "  <file> ...          load the files into the data storage once the workbench has started\n";

void PrintError(const QString & text)
{
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

/** The application ids of the started plug-ins, in order. */
QStringList KnownApplications(const sylv::ExtensionRegistry * registry)
{
  QStringList ids;
  for (const sylv::Extension::Pointer & extension : registry->GetExtensions(sylv::ExtensionPointIds::APPLICATIONS))
  {
    ids << extension->GetUniqueIdentifier();
  }
  return ids;
}

/** The `run` element of an application extension, or null. */
sylv::ConfigurationElement::Pointer RunElement(const sylv::Extension::Pointer & extension)
{
  for (const sylv::ConfigurationElement::Pointer & application : extension->GetConfigurationElements())
  {
    for (const sylv::ConfigurationElement::Pointer & run : application->GetChildren(QStringLiteral("run")))
    {
      // Ends the search at the first `run` child; later ones are ignored.
      return run;
    }
  }
  return sylv::ConfigurationElement::Pointer();
}

/** The first product whose application is `applicationId`, or empty. */
QString ProductOf(const sylv::ExtensionRegistry * registry, const QString & applicationId)
{
  for (const sylv::Extension::Pointer & extension : registry->GetExtensions(sylv::ExtensionPointIds::PRODUCTS))
  {
    for (const sylv::ConfigurationElement::Pointer & product : extension->GetConfigurationElements())
    {
      if (product->GetAttribute(QStringLiteral("application")) == applicationId)
      {
        // The product id is the id of the extension, not of the element that matched.
        return extension->GetUniqueIdentifier();
      }
    }
  }
  return QString();
}

} // namespace

// An empty application or product means that the option was not given, and run() then falls back
// to the property.
struct BaseApplication::Options
{
  QString application;
  QString product;
  QStringList files;
};

// The argument array is not copied, so it has to stay valid until run() has used it.
BaseApplication::BaseApplication(int argc, char ** argv)
  : m_Argc(argc)
  , m_Argv(argv)
{
}

BaseApplication::~BaseApplication() = default;

void BaseApplication::setApplicationName(const QString & name)
{
  // The member keeps the name for run(), which applies it once the Qt object exists; an object
  // that is already there gets it at once.
  m_ApplicationName = name;
  if (QCoreApplication::instance())
  {
    QCoreApplication::setApplicationName(name);
  }
}

void BaseApplication::setOrganizationName(const QString & name)
{
  m_OrganizationName = name;
  if (QCoreApplication::instance())
  {
    QCoreApplication::setOrganizationName(name);
  }
}

void BaseApplication::setProperty(const QString & key, const QVariant & value)
{
  m_Properties.insert(key, value);
}

QVariant BaseApplication::getProperty(const QString & key) const
{
  return m_Properties.value(key);
}

QStringList BaseApplication::TakeFilesToOpen()
{
  QCoreApplication * application = QCoreApplication::instance();
  if (!application)
  {
    return QStringList();
  }
  const QStringList files = application->property(FILES_TO_OPEN).toStringList();
  // Setting an invalid QVariant removes the dynamic property, so a second call returns an empty
  // list and a restarted application does not get files that were already taken.
  application->setProperty(FILES_TO_OPEN, QVariant());
  return files;
}

bool BaseApplication::ParseCommandLine(const QStringList & arguments, Options & options) const
{
  for (int i = 1; i < arguments.size(); ++i)
  {
    const QString & argument = arguments[i];
    QString * target = nullptr;
    // Only the first "=" separates name and value: "--product=a=b" gives the name "--product" and
    // the value "a=b".
    QString name = argument.section(QLatin1Char('='), 0, 0);
    if (name == QLatin1String("--application"))
    {
      target = &options.application;
    }
    else if (name == QLatin1String("--product"))
    {
      target = &options.product;
    }
    if (target)
    {
      if (argument.contains(QLatin1Char('=')))
      {
        *target = argument.section(QLatin1Char('='), 1);
      }
      else if (i + 1 < arguments.size())
      {
        *target = arguments[++i];
      }
      // Catches "--product=" and also a lone "--product" at the end of the line, where the target
      // has not been filled.
      if (target->isEmpty())
      {
        // One arg() call takes all three values, so a "%2" inside an argument is not mistaken for
        // a placeholder.
        PrintError(
          QStringLiteral("%1: the option %2 needs a value.\n%3").arg(m_ApplicationName, name, QLatin1String(Usage)));
        return false;
      }
      continue;
    }
    // The known options were handled above, so a leading dash here means an error. A file whose
    // name starts with a dash has to be given with a path, such as "./-a".
    if (argument.startsWith(QLatin1Char('-')))
    {
      PrintError(QStringLiteral("%1: unknown option \"%2\".\n%3").arg(m_ApplicationName, argument, QLatin1String(Usage)));
      return false;
    }
    // Resolved against the current working directory now, so that a later change of directory does
    // not alter which file is meant.
    options.files << QFileInfo(argument).absoluteFilePath();
  }
  return true;
}

int BaseApplication::run()
{
  // Help is looked for before a Qt application is created, so it needs no display. It also wins
  // over errors elsewhere in the line: "--product -h" prints the help.
  for (int i = 1; i < m_Argc; ++i)
  {
    const QString argument = QString::fromLocal8Bit(m_Argv[i]);
    if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
    {
      std::printf("Usage: %s [options] [file ...]\n%s", m_Argv[0], Usage);
      return 0;
    }
  }

  std::unique_ptr<QtSafeApplication> ownApplication;
  QStringList arguments;
  if (QCoreApplication::instance())
  {
    // Nothing is filtered here: a Qt option still present in m_Argv will be reported as unknown.
    for (int i = 0; i < m_Argc; ++i)
    {
      arguments << QString::fromLocal8Bit(m_Argv[i]);
    }
  }
  else
  {
    // Web views that plug-ins show (welcome pages) need shared OpenGL contexts, which can only be
    // asked for before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt keeps a reference to the argument count, which is why the member is passed and not a
    // local copy. The constructor takes Qt's own options out, so the arguments read next no longer
    // contain them.
    ownApplication.reset(new QtSafeApplication(m_Argc, m_Argv));
    arguments = QCoreApplication::arguments();
  }
  QCoreApplication::setApplicationName(m_ApplicationName);
  QCoreApplication::setOrganizationName(m_OrganizationName);

  Options options;
  if (!ParseCommandLine(arguments, options))
  {
    return 1;
  }
  // The command line wins over the property.
  const QString applicationId = options.application.isEmpty() ? m_Properties.value(PROP_APPLICATION).toString()
                                                              : options.application;
  const QString productId = options.product.isEmpty() ? m_Properties.value(PROP_PRODUCT).toString() : options.product;
  // Set once, before the first pass, and not in RunOnce(), which would offer the files again after
  // each restart.
  QCoreApplication::instance()->setProperty(FILES_TO_OPEN, options.files);

  // Starting with the restart code makes the loop run at least once; any other code, including the
  // 1 of a failed start, ends it.
  int code = sylv::IApplication::EXIT_RESTART;
  while (code == sylv::IApplication::EXIT_RESTART)
  {
    code = RunOnce(applicationId, productId);
  }
  return code;
}

int BaseApplication::RunOnce(const QString & applicationId, const QString & productId)
{
  zorbDictionary frameworkProperties;
  for (auto it = m_Properties.cbegin(); it != m_Properties.cend(); ++it)
  {
    // These two keys are meant for the launcher and are held back from the framework.
    if (it.key() != PROP_APPLICATION && it.key() != PROP_PRODUCT)
    {
      frameworkProperties.insert(it.key(), it.value());
    }
  }
  // Local to the pass: it is destroyed on return, so the next pass starts from a new framework.
  zorbPluginFramework framework(frameworkProperties);
  framework.start();
  const sylv::ExtensionRegistry * registry = framework.getExtensionRegistry();

  sylv::Extension::Pointer extension = registry->GetExtension(sylv::ExtensionPointIds::APPLICATIONS, applicationId);
  // A missing extension, a missing `run` element, an object that was not created and one of the
  // wrong type all leave `application` null and share the error path below.
  sylv::ConfigurationElement::Pointer run = extension ? RunElement(extension) : sylv::ConfigurationElement::Pointer();
  QObject * object = run ? run->CreateExecutableExtension() : nullptr;
  auto * application = qobject_cast<sylv::IApplication *>(object);
  if (!application)
  {
    if (object)
    {
      // An object of the wrong type still has to go back to the element that created it; `run`
      // cannot be null here, since it made the object.
      run->DestroyExecutableExtension(object);
    }
    const QStringList known = KnownApplications(registry);
    PrintError(
      QStringLiteral("%1: no plug-in contributes the application \"%2\". Known applications: %3.")
        .arg(m_ApplicationName, applicationId, known.isEmpty() ? QStringLiteral("none") : known.join(QStringLiteral(", "))));
    framework.stop();
    return 1;
  }

  // Set before the application runs, so that it can already ask for its ids. Without a chosen
  // product the first one that names this application is used, or an empty id if there is none.
  sylv::PlatformUI::SetRunningApplication(applicationId,
                                          productId.isEmpty() ? ProductOf(registry, applicationId) : productId);
  // Stays 1 if RunApplication() throws, so the exception path needs no code of its own.
  int code = 1;
  try
  {
    const QVariant result = application->RunApplication();
    bool ok = false;
    code = result.toInt(&ok);
    // A result that does not convert to an int counts as a normal end: an empty QVariant gives 0,
    // not a failure.
    if (!ok)
    {
      code = sylv::IApplication::EXIT_OK;
    }
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR << "The application " << applicationId << " failed: " << exception.what();
    PrintError(QStringLiteral("%1: the application %2 failed: %3")
                 .arg(m_ApplicationName, applicationId, QString::fromLocal8Bit(exception.what())));
  }
  // Undoes the start in reverse: the application object goes while the framework that supplied it
  // still runs, then the ids are cleared, and the framework stops last.
  run->DestroyExecutableExtension(object);
  sylv::PlatformUI::SetRunningApplication(QString(), QString());
  framework.stop();
  return code;
}

} // namespace orva
