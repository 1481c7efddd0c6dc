#ifndef tolvParallelFor_h
#define tolvParallelFor_h

#include <cstddef>
#include <functional>

namespace tolv
{

/** Calls `work(begin, end)` on contiguous slices of [0, count) from up to eight threads and
 *  returns when every slice is done; small counts run on the calling thread. Slices never
 *  overlap, so work that writes only to the items of its own slice needs no locking. An exception
 *  thrown by a slice is rethrown here. */
void ParallelFor(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)> & work,
                 std::size_t minimumPerThread = 2048);

} // namespace tolv

#endif
