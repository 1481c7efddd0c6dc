#ifndef orvaMessage_h
#define orvaMessage_h

#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace orva
{

/** An event with a list of listeners. Listeners are called in the order they were added, on the
 *  thread that sends the message. A listener may add or remove listeners (itself included) while
 *  it runs; such changes take effect from the next message on.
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
    std::lock_guard<std::mutex> lock(m_Mutex);
    const ListenerId id = ++m_LastId;
    m_Listeners.emplace_back(id, std::move(listener));
    return id;
  }

  /** Adds a member function of `object` as a listener. */
  template <typename T>
  ListenerId AddListener(T * object, void (T::*method)(Args...))
  {
    return AddListener([object, method](Args... args) { (object->*method)(args...); });
  }

  /** Removes the listener with this id; an unknown id does nothing. */
  void RemoveListener(ListenerId id)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto it = m_Listeners.begin(); it != m_Listeners.end(); ++it)
    {
      if (it->first == id)
      {
        m_Listeners.erase(it);
        return;
      }
    }
  }

  std::size_t GetListenerCount() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Listeners.size();
  }

  /** Calls every listener with the arguments. */
  void Send(Args... args) const
  {
    std::vector<std::pair<ListenerId, Listener>> listeners;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      listeners = m_Listeners;
    }
    for (const auto & entry : listeners)
    {
      entry.second(args...);
    }
  }

  void operator()(Args... args) const { Send(args...); }

private:
  mutable std::mutex m_Mutex;
  ListenerId m_LastId = 0;
  std::vector<std::pair<ListenerId, Listener>> m_Listeners;
};

} // namespace orva

#endif
