// The main function of the workbench's tests: the workbench's own QApplication (exceptions of
// event handlers are caught and logged), without message boxes.
#include "orvaQtSafeApplication.h"

#include <gtest/gtest.h>

int main(int argc, char ** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // for plug-ins that show web views
  orva::QtSafeApplication application(argc, argv);
  orva::QtSafeApplication::SetMessageBoxesEnabled(false);
  return RUN_ALL_TESTS();
}
