#pragma once

#include "OdxFile.h"

#include <cstdint>

// Where the state last saved or opened stands in the undo history, so that
// undo and redo can tell whether they arrive back at it ("save, type a
// letter, undo" shows the document unchanged again).
//
// Positions follow the history's own counting: `count` snapshots, and
// `done` as the window's undosdone (0: the document is newer than the
// newest snapshot; n: it equals snapshot count - n).
class TSavedMark
{
public:
    // The document as it is now is the saved one.
    void Set(std::int64_t count, std::int64_t done, const TOdxSettings &settings);
    // No state of the history is the saved one (a restored recovery copy).
    void Forget();
    // A snapshot is about to be stored with `count` snapshots and `done`
    // as they are before it: the redo states it drops can no longer be
    // the saved one.
    void SnapshotTaking(std::int64_t count, std::int64_t done);
    // Whether the document restored at this position, with these
    // settings, is the saved one.
    bool IsAt(std::int64_t count, std::int64_t done, const TOdxSettings &settings) const;

private:
    // The saved state's snapshot index; the count itself while the saved
    // document is not stored yet (the next snapshot will hold it).
    std::int64_t index = -1;
    TOdxSettings saved;
};
