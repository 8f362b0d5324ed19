#pragma once

class QWidget;

// Places a top-level window in the middle of the available area of the
// screen its parent is on (the classic "centred on the screen" position),
// rather than over its parent as Qt places dialogs.
void CentreOnScreen(QWidget &window);
