#ifndef zorbXnatBackground_h
#define zorbXnatBackground_h

#include <QString>

#include <functional>

/** Work of a synchronous call that would keep the calling thread's event loop waiting too long
 *  (making thousands of objects): it runs on a worker thread while the calling thread runs its
 *  event loop, as it does while it waits for the server. The work must touch nothing that code
 *  run by that event loop uses meanwhile. */
namespace zorbXnatBackground
{
/** Runs `work` on a new thread named `name` and returns when it is done. */
void run(const QString & name, const std::function<void()> & work);
} // namespace zorbXnatBackground

#endif
