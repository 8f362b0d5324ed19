#include "TAltGr.h"

// X11 and Wayland deliver AltGr's characters without Ctrl or Alt.
bool AltGrHeldNow()
{
    return false;
}
