#include "core/io/memory_reuse.h"

#include <cstdlib> // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvane {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks below 8 MiB from the heap, not each its own mapping; up to
    // 64 MiB free at the heap's top kept; the heap grown 1 MiB at a time.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
#endif
}

} // namespace corvane
