// libFuzzer target for what the window does with an opened project: every
// byte string the reader accepts is opened in the real window, painted at
// 10 % and 1000 %, printed into a PDF and exported as a metafile. Any
// overflow, bad access or leak on the way is a finding.

#include "MainUnit.h"
#include "TDialogScript.h"
#include "TRxSpinEdit.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>

namespace {

QTemporaryDir *folder = nullptr;
TMainForm *form = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    folder = new QTemporaryDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->filePath("settings"));
    // A damaged file's message box is answered without showing it.
    TDialogScript::Enable(true);
    form = new TMainForm(QStringList());
    form->show();
    form->printer->setOutputFormat(QPrinter::PdfFormat);
    form->printer->setOutputFileName(folder->filePath("out.pdf"));
    // The first two pages: a box in a huge font legitimately covers hundreds,
    // and writing them all says nothing more.
    form->printer->setPrintRange(QPrinter::PageRange);
    form->printer->setFromTo(1, 2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = folder->filePath("in.odx");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    TDialogScript::Clear();
    TDialogScript::Push(mrOk);
    const bool opened = form->OpenFileWithName(path);
    TDialogScript::Clear();
    if (!opened)
        return 0;
    form->ZoomEd->SetValue(10);
    form->ZoomEd->SetValue(1000);
    form->ZoomEd->SetValue(100);
    form->PrintDiagram(*form->printer);
    TDialogScript::Push(mrOk); // a failed write would report itself
    form->ExportEmf(folder->filePath("out.emf"));
    TDialogScript::Clear();
    return 0;
}
