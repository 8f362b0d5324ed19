#include "MainUnit.h"

#include "TMessageBox.h"
#include "TSafeFile.h"

#include <QFileInfo>

// Reads into fresh arrays and swaps them in only when the whole file was
// read, so a damaged file never costs the user the document they had.
bool TMainForm::OpenFileWithName(const QString &sfn)
{
    TDynaArray loadedIdeen(sizeof(TIdee), &aidee);
    TDynaArray loadedLinks(sizeof(TLink), &alink);
    TOdxSettings settings = CurrentSettings();
    const TOdxLoadResult result = LoadOdxFile(sfn.toStdString(), loadedIdeen, loadedLinks, settings);
    if (result.status != TOdxLoadStatus::Loaded) {
        if (result.status == TOdxLoadStatus::Failed && !result.error.empty())
            ShowErrorBox(this, QString::fromStdString(result.error));
        PaintBox1Paint();
        return false;
    }

    afilename = sfn;
    ClearAll();
    ideen.SwapContents(loadedIdeen);
    links.SwapContents(loadedLinks);
    ApplySettings(settings);
    LeaveHistory();
    PaintBox1Paint();
    SetUnChanged();
    return true;
}

bool TMainForm::SaveTheFile()
{
    const std::string bytes = SerializeOdx(ideen, links, CurrentSettings());
    QString reason;
    if (WriteFileSafely(afilename, bytes, reason))
        return true;
    ShowSaveError(reason);
    return false;
}

void TMainForm::ShowSaveError(const QString &reason)
{
    MessageBox(this,
               QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2")
                   .arg(QFileInfo(afilename).fileName(), reason),
               QStringLiteral("Speichern"), TMessageIcon::Stop);
}

bool TMainForm::AskSaveFirst(const QString &question)
{
    if (!changed)
        return true;
    switch (MessageBox(this, question, QStringLiteral("Speichern"), TMessageIcon::Question,
                       TMessageButtons::YesNoCancel)) {
    case mrYes:
        return SaveFile();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TMainForm::Neu1Click()
{
    if (AskSaveFirst(kSaveFirstNew))
        NewAll();
}

void TMainForm::ffnen1Click()
{
    if (AskSaveFirst(kSaveFirstOpen))
        OpenFile();
}

bool TMainForm::OpenFile()
{
    if (!OpenDialog1.Execute(this))
        return false;
    return OpenFileWithName(OpenDialog1.FileName);
}

bool TMainForm::SaveFile()
{
    bool result = false;
    if (!afilename.isEmpty()) {
        result = SaveTheFile();
    } else if (SaveDialog1.Execute(this)) {
        afilename = SaveDialog1.FileName;
        result = SaveTheFile();
    }
    if (result)
        SetUnChanged();
    return result;
}

void TMainForm::Speichern1Click()
{
    SaveFile();
}

void TMainForm::Speichernunter1Click()
{
    if (!SaveDialog1.Execute(this))
        return;
    afilename = SaveDialog1.FileName;
    if (SaveTheFile())
        SetUnChanged();
}
