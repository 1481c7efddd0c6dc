#ifndef sylvDisplay_h
#define sylvDisplay_h

namespace sylv
{

/** The GUI side of the running application: the Qt application object and its event loop. Made by
 *  PlatformUI::CreateDisplay on the GUI thread once a QApplication exists; the maker deletes it. */
class Display
{
public:
  /** Throws zorbRuntimeException when there is no QApplication. */
  Display();
  virtual ~Display();
  Display(const Display &) = delete;
  Display & operator=(const Display &) = delete;

  /** The display made last, or null. */
  static Display * GetDefault();

  /** Runs the event loop until ExitEventLoop; returns at once when ExitEventLoop was called
   *  before (the workbench may close before its loop starts). */
  int RunEventLoop();
  void ExitEventLoop(int code);
  bool InDisplayThread() const;

private:
  bool m_ExitRequested = false;
  int m_ExitCode = 0;
  bool m_Running = false;
};

} // namespace sylv

#endif
