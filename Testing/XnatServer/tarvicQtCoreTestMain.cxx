// The main function of tests that need a Qt event loop but no widgets (network clients).
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char ** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
