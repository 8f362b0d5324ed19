#pragma once

#include <QString>

// Folders and files that are the user's alone: unsaved work (the recovery
// copies, the old content of a file written over in place) and the
// settings, which name the user's projects.

// "<data folder>/recovery": the recovery copies and the old content of a
// file that has to be written over in place.
QString RecoveryFolder();

// Makes `folder` ready for private files: it and every folder above it that
// is missing are made owner-only (0700); the folder itself is then made
// 0700. Where a symbolic link is at its place, or a folder of another user,
// nothing is followed or changed and false is returned with the reason in
// German.
bool PreparePrivateFolder(const QString &folder, QString &reason);

// Why an existing `folder` may not hold private files (a link, no folder, or
// another user's); empty where it may, or where it is not there. Looks only.
QString WhyNotPrivateFolder(const QString &folder);

// Whether `path` is a plain file of the user's own, not a link.
bool IsOwnPlainFile(const QString &path);

// Makes the settings file owner-only (0600) before anything is written to
// it: a missing file is made empty, in folders made owner-only; an existing
// one of the user's own is narrowed. Qt keeps a file's mode when it writes
// the settings again.
void KeepFilePrivate(const QString &path);
