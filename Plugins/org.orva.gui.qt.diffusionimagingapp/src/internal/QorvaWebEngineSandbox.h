#ifndef QorvaWebEngineSandbox_h
#define QorvaWebEngineSandbox_h

/** Readies the web engine's sandbox before the engine first starts. The engine runs its pages in
 *  sandboxed helper processes, and its sandbox refuses to start in a process that runs as root
 *  (as research containers often do), which would end the application. So when the process runs
 *  as root, the sandbox is switched off (QTWEBENGINE_DISABLE_SANDBOX) and one warning is logged;
 *  the welcome page loads only the application's own resources and local files, and its links
 *  to the web open in the desktop's browser. Otherwise, and when the user already set the
 *  engine's sandbox option, nothing changes. Returns whether the sandbox was switched off here. */
bool PrepareWebEngineSandbox();

#endif
