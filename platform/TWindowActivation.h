#pragma once

class QWidget;

// Once a modal dialog of `owner`'s window has closed (a file dialog, a
// progress), that window is the active one again. On X the window manager
// gives it the input focus while the closing dialog still blocks it, and
// Qt then leaves no window active; asking the window manager again changes
// nothing, the focus being there already. A screen reader heard the window
// deactivated and then nothing, not even its own echo of the keys.
void ActivateAfterDialog(QWidget *owner);
