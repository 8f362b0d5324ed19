#pragma once

#include <QString>

class QStatusBar;
class QWidget;

// Short notices a screen reader speaks on its own: what a key did when
// nothing on the screen takes the keyboard to say it ("Gelöscht: Lampe",
// "1 mm nach rechts"). They reach the reader as a notification of the
// window that is shown anew for each notice, as desktop notifications do;
// Orca speaks it ("Benachrichtigung Gelöscht: Lampe") and keeps it in its
// list of notifications.
namespace ReaderNotice {

// Tells `text` to the reader once the event at hand is handled, so that a
// focus change the same key caused is told first and the notice last.
void Tell(QWidget &window, const QString &text);

// Every temporary message of `bar` is told as a notice as well: what a
// sighted user reads there, a listener hears.
void TellMessagesOf(QStatusBar &bar);

} // namespace ReaderNotice
