#ifndef QorvaXnatTreeGuard_h
#define QorvaXnatTreeGuard_h

#include "zorbXnatDataModel.h"
#include "zorbXnatSession.h"

#include <QPointer>

/** Tells whether the object tree that an object belongs to still stands after a nested event
 *  loop (a dialog), in which the session may have timed out or been disposed of, deleting its
 *  tree: the session is still open and still has the same data model at the root. */
class QorvaXnatTreeGuard
{
public:
  explicit QorvaXnatTreeGuard(const zorbXnatObject * object)
  {
    const zorbXnatObject * root = object;
    while (root && root->parent())
    {
      root = root->parent();
    }
    if (const auto * dataModel = dynamic_cast<const zorbXnatDataModel *>(root))
    {
      m_Session = dataModel->session();
      m_Root = dataModel;
    }
  }

  bool Holds() const { return m_Session && m_Session->isOpen() && m_Session->dataModel() == m_Root; }

private:
  QPointer<zorbXnatSession> m_Session;
  const zorbXnatDataModel * m_Root = nullptr;
};

#endif
