// Allocator policy of a run. The sparse solver allocates its workspace and factors afresh in every
// call (KLU reserves about ten times the matrix's non-zeros for the factors, some 90 MB at 1e5
// components) and frees them on release. glibc by default maps every large block on its own and
// trims the freed top of the heap, both back to the system, so the next iteration gets the same
// memory back as new zero-filled pages: some 14 000 page faults, about 100 ms, per solve at 1e5
// components, as long as the solve itself. Freed memory is kept in the heap for reuse instead; the
// resident size stays at the peak the run reached.
#include "platform/Platform.h"

#if defined(__GLIBC__)
#include <malloc.h>

void KeepFreedMemoryForReuse() {
  mallopt(M_MMAP_MAX, 0);  // large blocks from the heap, not mapped one by one
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}
#else
void KeepFreedMemoryForReuse() {}
#endif
