#ifndef sylvMessage_h
#define sylvMessage_h

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sylv
{

/** One listener of a Message: something to call with the message's arguments. Two delegates are
 *  equal when they name the same listener and the same operation. */
template <typename... A>
class MessageAbstractDelegate
{
public:
  virtual ~MessageAbstractDelegate() = default;
  virtual void Execute(A... args) const = 0;
  virtual bool operator==(const MessageAbstractDelegate * other) const = 0;
  virtual MessageAbstractDelegate * Clone() const = 0;
};

/** A delegate that calls a member function of an object (not owned). */
template <class R, typename... A>
class MessageDelegate : public MessageAbstractDelegate<A...>
{
public:
  using Method = void (R::*)(A...);

  MessageDelegate(R * object, Method method)
    : m_Object(object)
    , m_Method(method)
  {
  }

  void Execute(A... args) const override { (m_Object->*m_Method)(args...); }

  bool operator==(const MessageAbstractDelegate<A...> * other) const override
  {
    const auto * same = dynamic_cast<const MessageDelegate *>(other);
    return same && same->m_Object == m_Object && same->m_Method == m_Method;
  }

  MessageAbstractDelegate<A...> * Clone() const override { return new MessageDelegate(m_Object, m_Method); }

private:
  R * m_Object;
  Method m_Method;
};

/** A delegate that calls a function object; `key` names it for equality (and removal), so two
 *  delegates with the same key are equal whatever their functions. */
template <typename... A>
class MessageFunctionDelegate : public MessageAbstractDelegate<A...>
{
public:
  MessageFunctionDelegate(const void * key, std::function<void(A...)> function)
    : m_Key(key)
    , m_Function(std::move(function))
  {
  }

  void Execute(A... args) const override { m_Function(args...); }

  bool operator==(const MessageAbstractDelegate<A...> * other) const override
  {
    const auto * same = dynamic_cast<const MessageFunctionDelegate *>(other);
    return same && same->m_Key == m_Key;
  }

  MessageAbstractDelegate<A...> * Clone() const override { return new MessageFunctionDelegate(m_Key, m_Function); }

private:
  const void * m_Key;
  std::function<void(A...)> m_Function;
};

/** Receives what a listener of a Message throws, so that sending goes on with the next one. */
class AbstractExceptionHandler
{
public:
  virtual ~AbstractExceptionHandler() = default;
  virtual void HandleException(const std::exception & exception) const = 0;
  virtual AbstractExceptionHandler * Clone() const = 0;
};

/** An exception handler that calls a member function of an object (not owned). */
template <class R>
class MessageExceptionHandler : public AbstractExceptionHandler
{
public:
  using Method = void (R::*)(const std::exception &);

  MessageExceptionHandler(R * object, Method method)
    : m_Object(object)
    , m_Method(method)
  {
  }

  void HandleException(const std::exception & exception) const override { (m_Object->*m_Method)(exception); }
  AbstractExceptionHandler * Clone() const override { return new MessageExceptionHandler(m_Object, m_Method); }

private:
  R * m_Object;
  Method m_Method;
};

/** An event with an ordered list of listeners. Thread-safe: the list is copied under the lock and
 *  the listeners are called without it, in the order they were added, so a listener may add or
 *  remove listeners (the change applies from the next send).
 *
 *  When a listener throws and an exception handler is set, the handler receives the exception (a
 *  plain std::exception for anything not derived from it) and sending goes on; without a handler
 *  the exception leaves Send and the remaining listeners are not called. */
template <typename... A>
class Message
{
public:
  using Delegate = MessageAbstractDelegate<A...>;
  using ListenerList = std::vector<std::shared_ptr<const Delegate>>;

  Message() = default;
  Message(const Message &) = delete;
  Message & operator=(const Message &) = delete;

  /** Adds a copy of `delegate` unless an equal one is already listening. */
  void AddListener(const Delegate & delegate)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto & listener : m_Listeners)
    {
      if (*listener == &delegate)
      {
        return;
      }
    }
    m_Listeners.emplace_back(delegate.Clone());
  }

  /** Removes the first listener equal to `delegate`; nothing when there is none. */
  void RemoveListener(const Delegate & delegate)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto it = m_Listeners.begin(); it != m_Listeners.end(); ++it)
    {
      if (**it == &delegate)
      {
        m_Listeners.erase(it);
        return;
      }
    }
  }

  Message & operator+=(const Delegate & delegate)
  {
    AddListener(delegate);
    return *this;
  }

  Message & operator-=(const Delegate & delegate)
  {
    RemoveListener(delegate);
    return *this;
  }

  /** Replaces the exception handler with a copy of `handler`. */
  void SetExceptionHandler(const AbstractExceptionHandler & handler)
  {
    SetExceptionHandler(std::shared_ptr<const AbstractExceptionHandler>(handler.Clone()));
  }

  /** Replaces the exception handler with one that other messages may share (many small messages
   *  with the same handler then cost no copy each). */
  void SetExceptionHandler(std::shared_ptr<const AbstractExceptionHandler> handler)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handler = std::move(handler);
  }

  ListenerList GetListeners() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Listeners;
  }

  bool HasListeners() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return !m_Listeners.empty();
  }

  void Send(A... args) const
  {
    ListenerList listeners;
    std::shared_ptr<const AbstractExceptionHandler> handler;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      listeners = m_Listeners;
      handler = m_Handler;
    }
    for (const auto & listener : listeners)
    {
      try
      {
        listener->Execute(args...);
      }
      catch (const std::exception & exception)
      {
        if (!handler)
        {
          throw;
        }
        handler->HandleException(exception);
      }
      catch (...)
      {
        if (!handler)
        {
          throw;
        }
        handler->HandleException(std::exception());
      }
    }
  }

  void operator()(A... args) const { Send(args...); }

private:
  mutable std::mutex m_Mutex;
  ListenerList m_Listeners;
  std::shared_ptr<const AbstractExceptionHandler> m_Handler;
};

template <typename A>
using Message1 = Message<A>;
template <typename A, typename B>
using Message2 = Message<A, B>;
template <typename A, typename B, typename C>
using Message3 = Message<A, B, C>;

template <class R>
using MessageDelegate0 = MessageDelegate<R>;
template <class R, typename A>
using MessageDelegate1 = MessageDelegate<R, A>;
template <class R, typename A, typename B>
using MessageDelegate2 = MessageDelegate<R, A, B>;
template <class R, typename A, typename B, typename C>
using MessageDelegate3 = MessageDelegate<R, A, B, C>;

} // namespace sylv

#endif
