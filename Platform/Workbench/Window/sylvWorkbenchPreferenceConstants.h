#ifndef sylvWorkbenchPreferenceConstants_h
#define sylvWorkbenchPreferenceConstants_h

#include <QString>

namespace sylv
{

/** Keys of the workbench's preferences. */
class WorkbenchPreferenceConstants
{
public:
  /** Bool in the root of the system preferences: whether the intro opens with the first window
   *  (true when absent). The intro part and the "General" preference page write it. */
  static constexpr const char * SHOW_INTRO = "showIntro";

  /** The node of the system preferences that holds the workbench's own values. */
  static constexpr const char * WORKBENCH_NODE = "org.sylvar.ui.qt";
  /** Text in WORKBENCH_NODE: the saved windows of the previous session (an XML memento). */
  static constexpr const char * WORKBENCH_STATE = "workbenchState";

  /** SHOW_INTRO as stored; true while no preferences service runs. */
  static bool IsIntroShownAtStart();
};

} // namespace sylv

#endif
