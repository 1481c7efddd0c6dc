#ifndef sylvRecursiveSpinMutex_h
#define sylvRecursiveSpinMutex_h

#include <atomic>
#include <mutex>
#include <thread>

namespace sylv
{

/** A recursive mutex that spins a little before it blocks. The job manager's critical sections
 *  are a few hundred nanoseconds long and every worker passes through them for every job; a plain
 *  mutex puts a thread to sleep (and later wakes it, two system calls and a context switch) each
 *  time it finds the lock taken. Spinning for a bounded while first lets most waiters take the lock
 *  as soon as it is free. Meets the standard's Lockable requirements (std::lock_guard, ...). */
class RecursiveSpinMutex
{
public:
  RecursiveSpinMutex() = default;
  RecursiveSpinMutex(const RecursiveSpinMutex &) = delete;
  RecursiveSpinMutex & operator=(const RecursiveSpinMutex &) = delete;

  void lock()
  {
    const std::thread::id self = std::this_thread::get_id();
    if (m_Owner.load(std::memory_order_relaxed) == self)
    {
      ++m_Depth; // only the owner gets here, and only the owner changes the depth
      return;
    }
    if (!SpinToLock())
    {
      m_Mutex.lock();
    }
    m_Owner.store(self, std::memory_order_relaxed);
    m_Depth = 1;
  }

  bool try_lock()
  {
    const std::thread::id self = std::this_thread::get_id();
    if (m_Owner.load(std::memory_order_relaxed) == self)
    {
      ++m_Depth;
      return true;
    }
    if (!m_Mutex.try_lock())
    {
      return false;
    }
    m_Owner.store(self, std::memory_order_relaxed);
    m_Depth = 1;
    return true;
  }

  void unlock()
  {
    if (--m_Depth == 0)
    {
      m_Owner.store(std::thread::id(), std::memory_order_relaxed);
      m_Mutex.unlock();
    }
  }

private:
  bool SpinToLock()
  {
    for (int attempt = 0; attempt < 64; ++attempt)
    {
      if (m_Mutex.try_lock())
      {
        return true;
      }
      for (int pause = 0; pause < 16; ++pause)
      {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
      }
    }
    return false;
  }

  std::mutex m_Mutex;
  std::atomic<std::thread::id> m_Owner{ std::thread::id() };
  int m_Depth = 0;
};

} // namespace sylv

#endif
