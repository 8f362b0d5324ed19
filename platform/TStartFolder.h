#pragma once

#include <QString>

// Where a file dialog opens: the project's folder, else the folder the
// user last chose a file in, else the user's documents folder; never the
// working directory (started from the Windows start menu, that is the
// program's own folder). The last folder is kept in the settings.
namespace TStartFolder {

// `projectFile` is the open project's path, empty while it has none.
QString For(const QString &projectFile);
// A file was chosen in a dialog: its folder is the last one used.
void Remember(const QString &chosenFile);

} // namespace TStartFolder
