#pragma once

#include <QString>

#include <optional>
#include <string_view>

// Writes a whole file so that a failure at any point leaves the old file as
// it was: the bytes go to a temporary file beside the target, which is
// flushed to disk and only then put in the target's place. Where the folder
// takes no new file but the file may be written, it is written over in
// place: its old content is first copied into the recovery folder, a disk
// without room for the growth is refused before anything is written, and a
// failed write puts the old content back.
// On failure `error` holds the system's reason, and says whether the file
// is unchanged where it was written in place.
bool WriteFileSafely(const QString &path, std::string_view bytes, QString &error);

// The reason a write failed with the system's error `code`, as the user
// reads it; `fallback` where the system gave none.
QString WriteFailureReason(int code, const QString &fallback);

// WriteFileSafely with the failure told as the user reads it: nullopt on
// success, else "Die Datei "name" konnte nicht gespeichert werden: reason".
std::optional<QString> WriteFileOrExplain(const QString &path, std::string_view bytes);

// Whether both names reach the same file (the same name, a link, a hard
// link); false when either is not there.
bool IsSameFile(const QString &a, const QString &b);

// Whether a file can be made under exactly this name: false where the file
// system's encoding cannot hold a character of it (it would be written under
// another name) or the name holds U+FFFD from a name that could not be read.
bool FileSystemCanName(const QString &name);

// Tests: the next writes fail after `bytes` bytes with `reason`, as a full
// disk or a killed process would leave them; nullopt writes normally again.
void SetWriteFailureForTest(std::optional<qint64> bytes, const QString &reason = {});
