#ifndef orvaMessage_h
#define orvaMessage_h

#include "sylvMessage.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <utility>

namespace orva
{

/** An event with a list of listeners: the platform's sylv::Message, with listeners that are
 *  functions or member functions and are removed by the id AddListener returns. Listeners are
 *  called in the order they were added, on the thread that sends the message. A listener may add
 *  or remove listeners (itself included) while it runs; such changes take effect from the next
 *  message on. What a listener throws leaves Send, and the listeners after it are not called.
 *
 *    storage->AddNodeEvent.AddListener([this](const DataNode * node) { NodeAdded(node); });
 *    storage->AddNodeEvent.AddListener(this, &MyView::NodeAdded);
 */
template <typename... Args>
class Message
{
public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::size_t;

  Message() = default;
  Message(const Message &) = delete;
  Message & operator=(const Message &) = delete;

  /** Adds a listener and returns the id that removes it again. */
  ListenerId AddListener(Listener listener)
  {
    const ListenerId id = ++m_LastId;
    m_Message.AddListener(Delegate(id, std::move(listener)));
    return id;
  }

  /** Adds a member function of `object` as a listener. */
  template <typename T>
  ListenerId AddListener(T * object, void (T::*method)(Args...))
  {
    return AddListener([object, method](Args... args) { (object->*method)(args...); });
  }

  /** Removes the listener with this id; an unknown id does nothing. */
  void RemoveListener(ListenerId id) { m_Message.RemoveListener(Delegate(id, Listener())); }

  std::size_t GetListenerCount() const { return m_Message.GetListeners().size(); }

  /** Calls every listener with the arguments. */
  void Send(Args... args) const { m_Message.Send(args...); }

  void operator()(Args... args) const { Send(args...); }

private:
  /** A listener named by its id: two are equal when their ids are. */
  class Delegate : public sylv::MessageAbstractDelegate<Args...>
  {
  public:
    Delegate(ListenerId id, Listener listener)
      : m_Id(id)
      , m_Listener(std::move(listener))
    {
    }

    void Execute(Args... args) const override { m_Listener(args...); }

    bool operator==(const sylv::MessageAbstractDelegate<Args...> * other) const override
    {
      const auto * same = dynamic_cast<const Delegate *>(other);
      return same && same->m_Id == m_Id;
    }

    sylv::MessageAbstractDelegate<Args...> * Clone() const override { return new Delegate(m_Id, m_Listener); }

  private:
    ListenerId m_Id;
    Listener m_Listener;
  };

  std::atomic<ListenerId> m_LastId{ 0 };
  sylv::Message<Args...> m_Message;
};

} // namespace orva

#endif
