/*
 * Exercises message objects that deliver a call to a list of delegates. Delegates are added and
 * removed by equality and run in the order they were added. An exception from one of them either
 * reaches the sender or goes to a handler set on the message. Listener and Handler record what
 * arrives, so the tests can compare whole sequences.
 */
#include "sylvMessage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Holds a pointer to a shared record, so several listeners write to one vector and their relative
// order shows; the vector has to outlive them.
struct Listener
{
  std::vector<std::string> * calls;
  std::string name;
  void Done(int value) { calls->push_back(name + ":" + std::to_string(value)); }
  void Fail(int) { throw std::runtime_error("listener " + name + " failed"); }
};

struct Handler
{
  std::vector<std::string> handled;
  void Handle(const std::exception & e) { handled.push_back(e.what()); }
};

TEST(Messages, ListenersRunInOrderOnceEachAndRemoveTakesTheFirstEqual)
{
  std::vector<std::string> calls;
  Listener a{ &calls, "a" };
  Listener b{ &calls, "b" };
  sylv::Message1<int> message;
  message += sylv::MessageDelegate1<Listener, int>(&a, &Listener::Done);
  message += sylv::MessageDelegate1<Listener, int>(&b, &Listener::Done);
  message += sylv::MessageDelegate1<Listener, int>(&a, &Listener::Done); // already there
  message.Send(1);
  EXPECT_EQ(calls, (std::vector<std::string>{ "a:1", "b:1" }));

  message -= sylv::MessageDelegate1<Listener, int>(&a, &Listener::Done);
  message -= sylv::MessageDelegate1<Listener, int>(&a, &Listener::Fail); // never added
  calls.clear();
  message(2);
  EXPECT_EQ(calls, (std::vector<std::string>{ "b:2" }));
}

TEST(Messages, AHandlerReceivesWhatAListenerThrowsAndSendingGoesOn)
{
  std::vector<std::string> calls;
  Listener failing{ &calls, "f" };
  Listener after{ &calls, "after" };
  sylv::Message1<int> message;
  message += sylv::MessageDelegate1<Listener, int>(&failing, &Listener::Fail);
  message += sylv::MessageDelegate1<Listener, int>(&after, &Listener::Done);

  EXPECT_THROW(message.Send(3), std::runtime_error);
  // With no handler set, the exception ends the sending before the second listener gets its turn.
  EXPECT_TRUE(calls.empty());

  Handler handler;
  message.SetExceptionHandler(sylv::MessageExceptionHandler<Handler>(&handler, &Handler::Handle));
  message.Send(4);
  EXPECT_EQ(handler.handled, (std::vector<std::string>{ "listener f failed" }));
  EXPECT_EQ(calls, (std::vector<std::string>{ "after:4" }));

  // Many messages may share one handler.
  const std::shared_ptr<const sylv::AbstractExceptionHandler> shared(
    new sylv::MessageExceptionHandler<Handler>(&handler, &Handler::Handle));
  sylv::Message1<int> other;
  other += sylv::MessageDelegate1<Listener, int>(&failing, &Listener::Fail);
  message.SetExceptionHandler(shared);
  other.SetExceptionHandler(shared);
  message.Send(5);
  other.Send(6);
  // One failure each from the sends of 4, 5 and 6.
  EXPECT_EQ(handler.handled.size(), 3u);
  // The owners are shared itself, message and other.
  EXPECT_EQ(shared.use_count(), 3);
}

TEST(Messages, FunctionDelegatesAreEqualByTheirKey)
{
  int count = 0;
  int key = 0;
  sylv::Message<> message;
  message += sylv::MessageFunctionDelegate<>(&key, [&count] { ++count; });
  // Same key, so this one is not added: had it been, the first Send would leave count at 101
  // instead of 1.
  message += sylv::MessageFunctionDelegate<>(&key, [&count] { count += 100; });
  message.Send();
  // Removal compares the key alone, so an empty function is enough to find the listener.
  message -= sylv::MessageFunctionDelegate<>(&key, nullptr);
  message.Send();
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(message.HasListeners());
}

} // namespace
