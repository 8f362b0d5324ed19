#pragma once

#include "TFileDialog.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class TMainForm;

// The "Datei" menu's picture exports beside the metafile export: PDF, SVG
// and PNG. Each asks for the target (suggesting "<project>.<ext>" beside
// the project), adds the extension when it is missing and reports a
// failure in German.
class TExportMenu : public QObject
{
    Q_OBJECT

public:
    // The entries go right after `after` in `menu`.
    TExportMenu(TMainForm &form, QMenu &menu, QAction *after);

    QAction *AlsPDFexportieren1;
    QAction *AlsSVGexportieren1;
    QAction *AlsPNGexportieren1;

    void AlsPDFexportieren1Click();
    void AlsSVGexportieren1Click();
    void AlsPNGexportieren1Click();

private:
    // The target chosen in `dialog`, with `extension`; nothing when cancelled.
    std::optional<QString> AskTarget(TFileDialog &dialog, const QString &extension);
    void Report(const std::optional<QString> &error, const QString &caption, const QString &path);

    TMainForm &form;
    TFileDialog pdfDialog;
    TFileDialog svgDialog;
    TFileDialog pngDialog;
    int pngDpi;
};
