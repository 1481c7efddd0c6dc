#ifndef QorvaXnatTreeGuard_h
#define QorvaXnatTreeGuard_h

#include "zorbXnatDataModel.h"
#include "zorbXnatSession.h"

#include <QPointer>

#include <memory>

/** Tells whether the object tree that an object belongs to still stands after an event loop (a
 *  wait for the server, a dialog), in which the session may have timed out, been closed or
 *  disposed of, deleting its tree: the session has not begun to close since the guard was made,
 *  and still has the same data model at the root. Roads that hold objects across such a loop ask
 *  it before they touch them again. */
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
    const auto * dataModel = dynamic_cast<const zorbXnatDataModel *>(root);
    m_Session = dataModel ? dataModel->session() : nullptr;
    if (!m_Session || !m_Session->isOpen() || m_Session->dataModel() != dataModel)
    {
      return;
    }
    m_Root = dataModel;
    // A closing session tells before it deletes its tree; a tree made later at the same address
    // is no longer this one.
    const std::shared_ptr<bool> standing = m_Standing;
    *standing = true;
    m_Closing = QObject::connect(m_Session, &zorbXnatSession::sessionAboutToBeClosed, [standing] { *standing = false; });
  }

  ~QorvaXnatTreeGuard() { QObject::disconnect(m_Closing); }

  QorvaXnatTreeGuard(const QorvaXnatTreeGuard &) = delete;
  QorvaXnatTreeGuard & operator=(const QorvaXnatTreeGuard &) = delete;

  bool Holds() const { return *m_Standing && m_Session && m_Session->isOpen() && m_Session->dataModel() == m_Root; }

private:
  QPointer<zorbXnatSession> m_Session;
  const zorbXnatDataModel * m_Root = nullptr;
  std::shared_ptr<bool> m_Standing = std::make_shared<bool>(false);
  QMetaObject::Connection m_Closing;
};

#endif
