#ifndef zorbPluginOrder_h
#define zorbPluginOrder_h

#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

/** The order in which plug-ins start: every plug-in after the plug-ins its Require-Plugin names,
 *  otherwise in the order they were found. */
class zorbPluginOrder
{
public:
  struct Node
  {
    QString symbolicName;
    QStringList required;
  };

  struct Result
  {
    QStringList order;                          // the plug-ins that can start, in start order
    QList<QPair<QString, QString>> unstartable; // symbolic name and why it cannot start
  };

  /** `available` names what is there without starting (the framework itself). */
  static Result Sort(const QList<Node> & plugins, const QSet<QString> & available);
};

#endif
