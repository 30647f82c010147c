// The bytes the program holds on the heap now, for leak tests: a test
// compares it before and after many rounds of the work it suspects. The
// sanitizer build keeps its own allocator, which it asks instead.
#pragma once

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QPK_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QPK_HEAP_ASAN 1
#endif
#endif
#ifdef QPK_HEAP_ASAN
// The sanitizer runtime's count (GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace heap_testing {

inline long LiveBytes() {
#ifdef QPK_HEAP_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

}  // namespace heap_testing
