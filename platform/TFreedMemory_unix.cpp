/*
 * Trims the free heap under glibc; under another C library it does nothing.
 */
#include "TFreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void TFreedMemory::GiveBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
