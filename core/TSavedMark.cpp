#include "TSavedMark.h"

void TSavedMark::Set(std::int64_t count, std::int64_t done, const TOdxSettings &settings)
{
    index = done == 0 ? count : count - done;
    saved = settings;
}

void TSavedMark::Forget()
{
    index = -1;
}

// The snapshot stores the present document at count - done, after the
// redo states above it are dropped; a mark on one of those is gone.
void TSavedMark::SnapshotTaking(std::int64_t count, std::int64_t done)
{
    if (done > 0 && index > count - done)
        index = -1;
}

bool TSavedMark::IsAt(std::int64_t count, std::int64_t done, const TOdxSettings &settings) const
{
    return index >= 0 && done > 0 && index == count - done && settings == saved;
}
