#pragma once

#include <QIcon>

enum class ToolIcon { New, Open, Save, SaveAs, Print, Undo, Redo };

// The tool bar's pictures, drawn as vectors for each device pixel ratio so
// they stay crisp on dense screens.
QIcon ToolBarIcon(ToolIcon icon);
