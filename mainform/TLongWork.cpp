/*
 * The busy pointer goes up before the slots of LongWorkStarting run.
 */
#include "TLongWork.h"

#include "MainUnit.h"

TLongWork::TLongWork(TMainForm &form, bool isLong)
    : busy(isLong)
{
    if (isLong)
        Q_EMIT form.LongWorkStarting();
}
