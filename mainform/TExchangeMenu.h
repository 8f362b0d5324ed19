#pragma once

#include "TFileDialog.h"

#include <QObject>

#include <optional>

class QAction;
class QMenu;
class TKeyboardPlace;
class TMainForm;
struct TDiagram;
struct TDiagramRead;
enum class TExchangeFormat;

// "Importieren..." and "Exportieren als..." in the "Datei" menu: diagrams
// of other tools (Freeplane/FreeMind, OPML, draw.io, GraphML, DOT, Mermaid)
// in and out. An import becomes a new unnamed project, so saving never
// writes over the file it came from; a file without positions is laid out
// as "Automatisch anordnen" would (mind maps and outlines as mind maps
// around their root, flowcharts from top to bottom, other graphs radially).
class TExchangeMenu : public QObject
{
    Q_OBJECT

public:
    // The entries go right after `after` in `menu`.
    TExchangeMenu(TMainForm &form, TKeyboardPlace &place, QMenu &menu, QAction *after);

    QAction *Importieren1;
    QAction *Exportierenals1;

    void Importieren1Click();
    void Exportierenals1Click();

    // Whether `path` is a diagram of another tool (by its extension).
    static bool IsExchangeFile(const QString &path);
    // Whether `path`, named to be opened (on the command line, by the file
    // manager), is another tool's diagram to import rather than a project:
    // a ".odx" never; any other file by its content, and by its extension
    // where the content is none of the formats (draw.io's templates are
    // ".xml" files).
    static bool ImportsWhenOpened(const QString &path);
    // `path` read as a new unnamed project. With `error`, a failure is
    // described there instead of in a message box (the command line).
    bool ImportFile(const QString &path, QString *error = nullptr);
    // The document written to `path` in the format of its extension (or of
    // `filter`, whose extension is then added); the German reason where it
    // could not be. `leftOut` learns the connections the format cannot hold.
    std::optional<QString> ExportFile(QString &path, const QString &filter, std::size_t &leftOut);

private:
    // `readAs` learns the format the content (or else the name) says.
    std::optional<QString> ReadDiagramFile(const QString &path, TDiagramRead &read, TExchangeFormat &readAs);
    void BecomeProject(const TDiagram &diagram);
    // True where the boxes were laid out around the first (a mind map's
    // root, a radial layout's middle).
    bool PlaceUnplaced(TExchangeFormat format, const TDiagram &diagram, bool mindMap);
    void KeepFirstInSight();
    void PlaceInGrid();
    void ReportImport(const QString &path, const TDiagramRead &read);

    TMainForm &form;
    TKeyboardPlace &place;
    TFileDialog importDialog;
    TFileDialog exportDialog;
};
