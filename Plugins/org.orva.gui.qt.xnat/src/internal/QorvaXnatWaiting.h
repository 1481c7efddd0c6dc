#ifndef QorvaXnatWaiting_h
#define QorvaXnatWaiting_h

#include <functional>

/** Tells a handler that a transfer waits for the server, with true when it starts and false when
 *  it ends (the tree browser disables its controls meanwhile). No handler, nothing told. */
class QorvaXnatWaiting
{
public:
  using Handler = std::function<void(bool)>;

  explicit QorvaXnatWaiting(const Handler & handler)
    : m_Handler(handler)
  {
    if (m_Handler)
    {
      m_Handler(true);
    }
  }
  ~QorvaXnatWaiting()
  {
    if (m_Handler)
    {
      m_Handler(false);
    }
  }
  QorvaXnatWaiting(const QorvaXnatWaiting &) = delete;
  QorvaXnatWaiting & operator=(const QorvaXnatWaiting &) = delete;

private:
  const Handler & m_Handler;
};

#endif
