// Flush-to-zero (MXCSR bit 15) and denormals-are-zero (bit 6) on x86-64.
#include "platform/Platform.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
void EnableFlushToZero() { _mm_setcsr(_mm_getcsr() | 0x8040u); }
#else
void EnableFlushToZero() {}
#endif
