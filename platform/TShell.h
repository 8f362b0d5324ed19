#pragma once

#include <QUrl>

#include <functional>

// Opens an address with the program the desktop associates with it.
// Tests replace the opener so that no browser starts.
void ShellOpen(const QUrl &url);
void SetShellOpenerForTest(std::function<void(const QUrl &)> opener);
