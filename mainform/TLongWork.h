#pragma once

#include "TBusyPointer.h"

class TMainForm;

// What a command over very many boxes does first: the busy pointer at
// once, then the window's LongWorkStarting, on which a due recovery copy
// is written, so that the work typed before is safe while the command runs.
class TLongWork
{
public:
    // Nothing of it where the work is not `long`.
    TLongWork(TMainForm &form, bool isLong);

private:
    TBusyPointer busy;
};
