/*
 * Has the Windows C runtime hand unused heap memory back to the system.
 */
#include "TFreedMemory.h"

#include <malloc.h>

void TFreedMemory::GiveBack()
{
    _heapmin();
}
