#include "tarvicXnatHeldRequestWatch.h"

#include <QMetaObject>

#include <cstdio>
#include <exception>

namespace tarvic::testing
{

XnatHeldRequestWatch::XnatHeldRequestWatch(const XnatTestScope & scope)
  : m_Waiter([this, &scope] {
    // Short waits, so that the watch stops soon once it is no longer wanted.
    const int piece = 200;
    try
    {
      while (!m_Stopping)
      {
        XnatLoggedRequest request;
        if (scope.NextHeldRequest(request, piece))
        {
          QMetaObject::invokeMethod(
            this, [this, request] { emit Held(request); }, Qt::QueuedConnection);
        }
      }
    }
    catch (const std::exception & failure)
    {
      std::fprintf(stderr, "XnatHeldRequestWatch: %s\n", failure.what());
    }
  })
{
}

XnatHeldRequestWatch::~XnatHeldRequestWatch()
{
  m_Stopping = true;
  m_Waiter.join();
}

} // namespace tarvic::testing
