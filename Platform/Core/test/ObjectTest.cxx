/*
 * Tests the life cycle of reference-counted objects through a small interface and one class that
 * implements it. Square counts its live instances in a static atomic, so each test can check that
 * the object is gone once the last strong pointer is, even when another thread competes for it.
 */
#include "sylvObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

class IShape : public virtual sylv::Object
{
public:
  sylvObjectMacro(IShape) virtual int Corners() const = 0;
};

class Square : public IShape
{
public:
  sylvObjectMacro(Square) sylvNewMacro(Square)

    static std::atomic<int> alive;
  Square() { ++alive; }
  ~Square() override { --alive; }
  int Corners() const override { return 4; }
};
std::atomic<int> Square::alive{ 0 };

TEST(Objects, SmartPointersCountAndTheLastOneDeletes)
{
  {
    Square::Pointer square = Square::New();
    EXPECT_EQ(square->GetReferenceCount(), 1);
    IShape::Pointer shape = square; // through the interface, same count
    sylv::Object::ConstPointer object = shape;
    // Held by square, shape and object: pointers to base classes add to the same count.
    EXPECT_EQ(square->GetReferenceCount(), 3);
    EXPECT_EQ(object->GetClassName(), QStringLiteral("Square"));
    EXPECT_EQ(shape.Cast<Square>(), square);
    square = nullptr;
    EXPECT_EQ(Square::alive, 1);
    EXPECT_EQ(shape->Corners(), 4);
  }
  EXPECT_EQ(Square::alive, 0);
}

TEST(Objects, WeakPointersExpireAndDestroyListenersFireOnce)
{
  // Declared outside the block because the listener writes to it while the object is being
  // destroyed.
  int destroyed = 0;
  IShape::WeakPtr weak;
  {
    IShape::Pointer shape(new Square);
    weak = shape;
    shape->AddDestroyListener(sylv::MessageFunctionDelegate<>(&destroyed, [&destroyed] { ++destroyed; }));
    ASSERT_TRUE(weak.Lock());
    EXPECT_EQ(weak.Lock()->Corners(), 4);
    EXPECT_EQ(shape->GetReferenceCount(), 1); // the lock above was given back
  }
  EXPECT_TRUE(weak.Expired());
  EXPECT_FALSE(weak.Lock());
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Square::alive, 0);
}

TEST(Objects, WeakLocksRaceSafelyWithTheLastRelease)
{
  for (int round = 0; round < 200; ++round)
  {
    Square::Pointer square = Square::New();
    Square::WeakPtr weak(square);
    std::atomic<bool> go{ false };
    std::thread locker([&] {
      // Spinning until go lets the locks start close to the release in the main thread, which
      // makes an overlap more likely.
      while (!go)
      {
      }
      for (int i = 0; i < 50; ++i)
      {
        if (Square::Pointer locked = weak.Lock())
        {
          EXPECT_EQ(locked->Corners(), 4);
        }
      }
    });
    go = true;
    square = nullptr;
    // The locker may hold the last strong pointer, so expiry is certain only after the join.
    locker.join();
    EXPECT_TRUE(weak.Expired());
  }
  EXPECT_EQ(Square::alive, 0);
}

} // namespace
