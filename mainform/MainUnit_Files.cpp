#include "MainUnit.h"

#include "TFileReason.h"
#include "TLongWork.h"
#include "TMessageBox.h"
#include "TProgress.h"
#include "TSafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

namespace {

// What the user reads of a failed load: in the window the reader's own
// message, on the command line German throughout, each with its reason.
// Empty where nothing is said: a file that is not there when the window
// opens it, or memory the record array has already reported.
QString LoadFailureText(const TOdxLoadResult &result, const QString &path, bool commandLine)
{
    switch (result.status) {
    case TOdxLoadStatus::NotOpened:
        return commandLine ? QStringLiteral("Die Datei kann nicht geöffnet werden: %1").arg(WhyNotReadable(path))
                           : QString();
    case TOdxLoadStatus::OutOfMemory:
        return QStringLiteral("Nicht genug Speicher.");
    case TOdxLoadStatus::TooLarge:
        return TooLargeForProject(path);
    case TOdxLoadStatus::Stopped:
        return QString();
    default:
        if (result.error.empty())
            return commandLine ? QStringLiteral("Nicht genug Speicher.") : QString();
        return commandLine ? QString::fromUtf8(kNotAProject) : QString::fromStdString(result.error);
    }
}

} // namespace

// Reads into fresh arrays and swaps them in only when the whole file was
// read, so a damaged file never costs the user the document they had.
bool TMainForm::OpenFileWithName(const QString &sfn, QString *error)
{
    TDynaArray loadedIdeen(sizeof(TIdee), &aidee);
    TDynaArray loadedLinks(sizeof(TLink), &alink);
    TOdxSettings settings = CurrentSettings();
    // A box takes at least some 64 bytes of the file; one too large for a
    // project is refused unread.
    const qint64 bytes = QFileInfo(sfn).size();
    const bool large = bytes / 64 >= qint64(boxesForBusyPointer) && std::uintmax_t(bytes) <= kMaxOdxFileBytes;
    const TLongWork busy(*this, large);
    const TOdxLoadResult result = LoadOdxFile(sfn.toStdString(), loadedIdeen, loadedLinks, settings,
                                              large && !error ? LoadProgress(bytes) : TOdxProgress());
    if (result.status == TOdxLoadStatus::Stopped)
        ShowNote(QStringLiteral("Öffnen abgebrochen"));
    if (result.status != TOdxLoadStatus::Loaded) {
        const QString text = LoadFailureText(result, sfn, error != nullptr);
        if (error)
            *error = text;
        else if (!text.isEmpty())
            ShowErrorBox(this, text);
        PaintBox1Paint();
        return false;
    }

    afilename = sfn;
    ClearAll();
    ideen.SwapContents(loadedIdeen);
    links.SwapContents(loadedLinks);
    ApplySettings(settings);
    StartNewHistory();
    PaintBox1Paint();
    SetUnChanged();
    return true;
}

// A long load in the window shows how far it is and can be stopped; the
// window paints meanwhile with the document it had, which a stopped load
// leaves as it was.
TOdxProgress TMainForm::LoadProgress(qint64 bytes)
{
    auto progress = std::make_shared<TProgress>(this, QStringLiteral("Projekt wird geöffnet ..."),
                                                std::uint64_t(bytes), nullptr);
    return [progress](std::uint64_t done, std::uint64_t) { return progress->Step(done); };
}

// The user's roads to a project (the dialog, a recent entry, the command
// line) remember it; loading alone (a conversion, a recovery copy) does not.
bool TMainForm::OpenAndRemember(const QString &path)
{
    if (!OpenFileWithName(path))
        return false;
    Q_EMIT ProjectFileUsed(afilename);
    return true;
}

bool TMainForm::OpenProject(const QString &path)
{
    return AskSaveFirst(kSaveFirstOpen) && OpenAndRemember(path);
}

// Regression: 10,000,000 boxes were saved as 1.09 GB without a word, and
// the file was then refused as too large to open. A project beyond what the
// reader takes is refused before anything is made or written.
bool TMainForm::SaveTheFile()
{
    if (const std::uint64_t size = OdxFileSize(ideen, links); size > kMaxOdxFileBytes) {
        MessageBox(this,
                   QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2 Es wurde nichts geschrieben.")
                       .arg(QFileInfo(afilename).fileName(), ProjectBeyondReadableSize(size)),
                   QStringLiteral("Speichern"), TMessageIcon::Stop);
        return false;
    }
    const TLongWork busy(*this, ideen.Count() >= boxesForBusyPointer);
    std::string bytes;
    if (ideen.Count() >= boxesForSaveProgress) {
        TProgress progress(this, QStringLiteral("Projekt wird gespeichert ..."), ideen.Count(), nullptr);
        bytes = SerializeOdx(ideen, links, CurrentSettings(),
                             [&progress](std::uint64_t done, std::uint64_t) { return progress.Step(done); });
        if (bytes.empty()) {
            ShowNote(QStringLiteral("Speichern abgebrochen"));
            return false;
        }
    } else {
        bytes = SerializeOdx(ideen, links, CurrentSettings());
    }
    if (!WriteOrReport(afilename, bytes, QStringLiteral("Speichern")))
        return false;
    Q_EMIT ProjectFileUsed(afilename);
    ShowNote(QStringLiteral("Gespeichert: %1").arg(QFileInfo(afilename).fileName()));
    return true;
}

// Every file the program writes goes this way: whole or not at all, and a
// failure named in German with the system's reason.
bool TMainForm::WriteOrReport(const QString &path, std::string_view bytes, const QString &caption)
{
    const auto failure = WriteFileOrExplain(path, bytes);
    if (failure)
        MessageBox(this, *failure, caption, TMessageIcon::Stop);
    return !failure;
}

// An export written over its own project would destroy it ("ordanix
// --export plan.txt plan.txt" did).
std::optional<QString> TMainForm::OutputOverProject(const QString &path) const
{
    if (!IsSameFile(path, afilename))
        return std::nullopt;
    return QStringLiteral("Die Datei \"%1\" ist das Projekt selbst; eine Ausgabe darf es nicht ersetzen.")
        .arg(QFileInfo(path).fileName());
}

bool TMainForm::ExportOrReport(const QString &path, std::string_view bytes, const QString &caption)
{
    if (const auto refusal = OutputOverProject(path)) {
        MessageBox(this, *refusal, caption, TMessageIcon::Stop);
        return false;
    }
    if (!WriteOrReport(path, bytes, caption))
        return false;
    ShowExported(path);
    return true;
}

void TMainForm::ShowExported(const QString &path)
{
    ShowNote(QStringLiteral("Exportiert: %1").arg(QDir::toNativeSeparators(path)));
}

bool TMainForm::AskSaveFirst(const QString &question)
{
    if (!changed)
        return true;
    // The question stays as it is; the document it is about is named under
    // it (after a restored recovery copy, "Nein" drops that work).
    switch (MessageBox(this, question, QStringLiteral("Speichern"), TMessageIcon::Question,
                       TMessageButtons::YesNoCancel, QStringLiteral("Dokument: „%1“").arg(DocumentName()))) {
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
    return OpenAndRemember(OpenDialog1.FileName);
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
