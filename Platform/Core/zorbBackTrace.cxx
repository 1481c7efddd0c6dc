/*
 * Records raw return addresses on construction and turns them into text only on request; without
 * execinfo the list stays empty.
 */
#include "zorbBackTrace.h"

#if defined(__GLIBC__) || defined(__APPLE__)
#include <execinfo.h>
#define ZORB_HAVE_EXECINFO 1
#endif

#include <cstdlib>

zorbBackTrace::zorbBackTrace(int framesToSkip)
{
#ifdef ZORB_HAVE_EXECINFO
  void * frames[64];
  const int count = backtrace(frames, 64);
  // Index 0 is this constructor; framesToSkip = 1 starts at 2 and also drops the caller's frame.
  for (int i = 1 + framesToSkip; i < count; ++i)
  {
    m_Frames.push_back(frames[i]);
  }
#else
  (void)framesToSkip;
#endif
}

zorbBackTrace::~zorbBackTrace() = default;

QStringList zorbBackTrace::stackTrace() const
{
  QStringList lines;
#ifdef ZORB_HAVE_EXECINFO
  if (m_Frames.empty())
  {
    return lines;
  }
  char ** symbols = backtrace_symbols(m_Frames.data(), static_cast<int>(m_Frames.size()));
  if (symbols)
  {
    for (size_t i = 0; i < m_Frames.size(); ++i)
    {
      lines << QString::fromLocal8Bit(symbols[i]);
    }
    // backtrace_symbols allocates the array and its strings as one block, so a single free
    // releases it.
    std::free(symbols);
  }
#endif
  return lines;
}
