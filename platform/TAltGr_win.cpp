#include "TAltGr.h"

#include <windows.h>

// The state as of the message being handled, not of the keyboard now.
bool AltGrHeldNow()
{
    return GetKeyState(VK_RMENU) < 0;
}
