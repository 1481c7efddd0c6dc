#ifndef orvaPluginTesting_h
#define orvaPluginTesting_h

// Checking a workbench plug-in's skeleton as Qt and the plug-in framework read it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvic::testing
{

/** What a plug-in's skeleton must be. */
struct PluginSkeleton
{
  QString symbolicName;
  QString activatorClass; // qualified: "orva::PluginActivator"
  QByteArray manifest;    // the bytes of META-INF/MANIFEST.MF
  QByteArray pluginXml;   // the bytes of plugin.xml
  QStringList classes;    // the classes start registers, in order
  QStringList resources;  // further resources it must carry (paths below ":/<symbolic name>/")
  QString iid{};          // the metadata's IID when it is not the symbolic name with "_" for "."
};

/** Checks the library of a plug-in in the build's plug-in folder: its name, its Qt metadata (IID,
 *  by default the symbolic name with "_" for "."; className; debug false; no MetaData) and its
 *  single activator (an object of the qualified class `activatorClass` answering the plug-in
 *  activator interface). */
void ExpectPluginLibrary(const QString & symbolicName, const QString & activatorClass, const QString & iid = QString());

/** ExpectPluginLibrary; then, in a framework over `plugins` (the
 *  plug-in's own library included), that the plug-in is active, its manifest and plugin.xml are
 *  the expected bytes, start registered exactly the classes (each one created by name and
 *  destroyed again, and a null pointer destroyed without harm), and the resources are there. */
void ExpectPluginSkeleton(const PluginSkeleton & expected, const QStringList & plugins);

} // namespace tarvic::testing

#endif
