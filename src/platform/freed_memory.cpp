/*
 * On glibc, trims the freed heap back to the system; elsewhere it does nothing.
 */
#include "platform/freed_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void GiveBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace platform
