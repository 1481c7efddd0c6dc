// The main function of the sanitized loading tests: a QApplication on the platform the
// environment names (offscreen in the script).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char ** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
