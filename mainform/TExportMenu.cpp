/*
 * Adds three picture exports to a menu and runs each one from the click to the closing message. A
 * handler gets its target from AskTarget, hands the path to a TPictureExport built for that one
 * call, and passes the result to Report. An empty optional means cancelled when AskTarget returns
 * it, but success when Report receives it. The PNG handler asks for a resolution in between and
 * remembers it in pngDpi.
 */
#include "TExportMenu.h"

#include "MainUnit.h"
#include "MenuPlacement.h"
#include "TMessageBox.h"
#include "TNumberDialog.h"
#include "TPictureExport.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

TExportMenu::TExportMenu(TMainForm &form, QMenu &menu, QAction *after)
    : QObject(&form)
    , form(form)
    , pdfDialog(TFileDialog::TKind::Save, QStringLiteral("PDF Dokumente (*.pdf)"), QStringLiteral("pdf"))
    , svgDialog(TFileDialog::TKind::Save, QStringLiteral("SVG Grafiken (*.svg)"), QStringLiteral("svg"))
    , pngDialog(TFileDialog::TKind::Save, QStringLiteral("PNG Bilder (*.png)"), QStringLiteral("png"))
    , pngDpi(TPictureExport::kDefaultDpi)
{
    pdfDialog.Title = QStringLiteral("Als PDF exportieren");
    svgDialog.Title = QStringLiteral("Als SVG exportieren");
    pngDialog.Title = QStringLiteral("Als PNG-Bild exportieren");
    // A function instead of a copied name, so the project's file is read at the time of the call
    // and not when the menu is built.
    for (TFileDialog *dialog : {&pdfDialog, &svgDialog, &pngDialog})
        dialog->ProjectFile = [&form] { return form.afilename; };
    AlsPDFexportieren1 = new QAction(QStringLiteral("Als &PDF exportieren..."), &menu);
    AlsSVGexportieren1 = new QAction(QStringLiteral("Als S&VG exportieren..."), &menu);
    AlsPNGexportieren1 = new QAction(QStringLiteral("Als PNG-Bi&ld exportieren..."), &menu);
    InsertAfter(menu, after, {AlsPDFexportieren1, AlsSVGexportieren1, AlsPNGexportieren1});
    connect(AlsPDFexportieren1, &QAction::triggered, this, &TExportMenu::AlsPDFexportieren1Click);
    connect(AlsSVGexportieren1, &QAction::triggered, this, &TExportMenu::AlsSVGexportieren1Click);
    connect(AlsPNGexportieren1, &QAction::triggered, this, &TExportMenu::AlsPNGexportieren1Click);
}

std::optional<QString> TExportMenu::AskTarget(TFileDialog &dialog, const QString &extension)
{
    dialog.FileName = form.BesideProject(extension);
    if (!dialog.Execute(&form))
        return std::nullopt;
    QString path = dialog.FileName;
    // suffix() is the part after the last dot: "plan.PDF" stays as it is, while "plan.v2" becomes
    // "plan.v2.pdf".
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        path += '.' + extension;
    return path;
}

void TExportMenu::Report(const std::optional<QString> &error, const QString &caption, const QString &path)
{
    if (error)
        MessageBox(&form, *error, caption, TMessageIcon::Stop);
    else
        form.ShowExported(path);
}

void TExportMenu::AlsPDFexportieren1Click()
{
    if (const auto path = AskTarget(pdfDialog, QStringLiteral("pdf")))
        Report(TPictureExport(form).Pdf(*path), pdfDialog.Title, *path);
}

void TExportMenu::AlsSVGexportieren1Click()
{
    if (const auto path = AskTarget(svgDialog, QStringLiteral("svg")))
        Report(TPictureExport(form).Svg(*path), svgDialog.Title, *path);
}

// The resolution is asked after the file, from 72 to 1200 dots per inch.
void TExportMenu::AlsPNGexportieren1Click()
{
    const auto path = AskTarget(pngDialog, QStringLiteral("png"));
    if (!path)
        return;
    const auto dpi = AskNumber(&form, pngDialog.Title, QStringLiteral("Auflösung in Punkten pro Zoll (dpi):"), pngDpi,
                               TPictureExport::kMinDpi, TPictureExport::kMaxDpi);
    // Cancelling here drops the chosen target too: nothing is exported and pngDpi keeps its value.
    if (!dpi)
        return;
    // Stored before exporting, so the next question suggests this value even if the export fails.
    pngDpi = *dpi;
    Report(TPictureExport(form).Png(*path, pngDpi), pngDialog.Title, *path);
}
