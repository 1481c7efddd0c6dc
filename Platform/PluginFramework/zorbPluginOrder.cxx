/*
 * Sorts plug-ins so that requirements come first and gives a reason for each one that cannot
 * start. A first phase spreads missing requirements to their dependents, a second builds the order
 * from the rest, and what the second cannot place is put down to a cycle. The reasons are listed
 * in found order.
 */
#include "zorbPluginOrder.h"

#include <QHash>

zorbPluginOrder::Result zorbPluginOrder::Sort(const QList<Node> & plugins, const QSet<QString> & available)
{
  Result result;
  QHash<QString, QString> problems; // why a plug-in cannot start
  QHash<QString, QStringList> required;
  for (const Node & node : plugins)
  {
    required.insert(node.symbolicName, node.required);
  }

  // Missing requirements, passed on to everything that requires such a plug-in.
  bool changed = true;
  // Repeats until a pass finds nothing new, since a dependent may come before what it requires.
  // With A requiring B and B requiring a missing C, the first pass marks B, the second A, and the
  // third ends the loop.
  while (changed)
  {
    changed = false;
    for (const Node & node : plugins)
    {
      if (problems.contains(node.symbolicName))
      {
        continue;
      }
      for (const QString & name : node.required)
      {
        if (available.contains(name))
        {
          continue;
        }
        if (!required.contains(name))
        {
          problems.insert(node.symbolicName, QStringLiteral("it requires %1, which is not installed").arg(name));
        }
        else if (problems.contains(name))
        {
          problems.insert(node.symbolicName, QStringLiteral("it requires %1, which cannot start").arg(name));
        }
        else
        {
          continue;
        }
        changed = true;
        break;
      }
    }
  }

  // Repeatedly take, in found order, the first plug-in whose requirements have all started.
  QStringList pending;
  for (const Node & node : plugins)
  {
    if (!problems.contains(node.symbolicName))
    {
      pending << node.symbolicName;
    }
  }
  QSet<QString> started = available;
  while (!pending.isEmpty())
  {
    bool progressed = false;
    // The scan restarts from the front after each pick. With A requiring B, and B and C free,
    // found as A, B, C, the result is B, A, C.
    for (int i = 0; i < pending.size(); ++i)
    {
      bool ready = true;
      for (const QString & name : required.value(pending[i]))
      {
        ready = ready && started.contains(name);
      }
      if (ready)
      {
        // Must come before takeAt, which removes the name from the list.
        started.insert(pending[i]);
        result.order << pending.takeAt(i);
        progressed = true;
        break;
      }
    }
    // The names left include plug-ins that merely require a member of the cycle.
    if (!progressed)
    {
      for (const QString & name : pending)
      {
        problems.insert(name,
                        QStringLiteral("its requirements form a cycle among %1").arg(pending.join(QStringLiteral(", "))));
      }
      pending.clear();
    }
  }

  for (const Node & node : plugins)
  {
    if (problems.contains(node.symbolicName))
    {
      result.unstartable << qMakePair(node.symbolicName, problems.value(node.symbolicName));
    }
  }
  return result;
}
