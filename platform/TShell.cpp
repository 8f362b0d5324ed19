/*
 * Hands each address to the opener in testOpener, or to the desktop's own while that is empty.
 */
#include "TShell.h"

#include <QDesktopServices>

namespace {

std::function<void(const QUrl &)> testOpener;

} // namespace

void ShellOpen(const QUrl &url)
{
    if (testOpener)
        testOpener(url);
    else
        QDesktopServices::openUrl(url);
}

void SetShellOpenerForTest(std::function<void(const QUrl &)> opener)
{
    testOpener = std::move(opener);
}
