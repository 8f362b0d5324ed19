#include "GermanUi.h"
#include "MainUnit.h"
#include "TConsole.h"
#include "TExchangeMenu.h"
#include "TFileReason.h"
#include "TMessageBox.h"
#include "TPictureExport.h"
#include "TSafeFile.h"
#include "TShareInvitation.h"
#include "TShareMenu.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const QCommandLineOption kExport(QStringLiteral("export"),
                                 QStringLiteral("Schreibt das Projekt ohne Fenster in DATEI; das Format folgt "
                                                "der Endung (pdf, svg, png, emf, txt; mm, opml, drawio, "
                                                "graphml, dot, mmd). Ein Diagramm dieser Formate als "
                                                "Eingabe wird umgewandelt."),
                                 QStringLiteral("DATEI"));
const QCommandLineOption kDpi(QStringLiteral("dpi"), QStringLiteral("Auflösung eines PNG-Bildes (72 bis 1200, "
                                                                    "Vorgabe 300)."),
                              QStringLiteral("N"), QString::number(TPictureExport::kDefaultDpi));

const QCommandLineOption kShare(QStringLiteral("share"),
                                QStringLiteral("Bearbeitet das Projekt gemeinsam mit anderen im Raum der EINLADUNG "
                                               "(ws://host:1234/raum?key=...)."),
                                QStringLiteral("EINLADUNG"));
const QCommandLineOption kJoin(QStringLiteral("join"),
                               QStringLiteral("Tritt dem Raum der EINLADUNG bei und zeigt sein Diagramm."),
                               QStringLiteral("EINLADUNG"));
const QCommandLineOption kName(QStringLiteral("name"),
                               QStringLiteral("Der Name, unter dem die anderen im Raum einen sehen (Vorgabe: der "
                                              "Anmeldename)."),
                               QStringLiteral("NAME"));

void DescribeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Ordanix: ein Editor für Ideendiagramme."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(kExport);
    parser.addOption(kDpi);
    parser.addOption(kShare);
    parser.addOption(kJoin);
    parser.addOption(kName);
    parser.addPositionalArgument(QStringLiteral("datei.odx"),
                                 QStringLiteral("Das Projekt, das geöffnet wird. Ein Name, der mit - beginnt, "
                                                "folgt nach -- (ordanix -- -plan.odx)."),
                                 QStringLiteral("[--] [datei.odx]"));
}

// Whether one of `options` is on the command line, alone or as "option=value".
// After "--" come only file names.
bool HasArgument(int argc, char *argv[], std::initializer_list<const char *> options)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char *option : options) {
            const std::size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == 0 || argv[i][length] == '='))
                return true;
        }
    return false;
}

// The value of `option` ("--name NAME" or "--name=NAME"), read before
// QApplication sees the arguments: Qt takes -name and --name itself (the
// window's X resource name) and leaves it to no parser.
QString ValueBeforeQt(int argc, char *argv[], const char *option)
{
    const std::size_t length = std::strlen(option);
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], option) == 0 && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        if (std::strncmp(argv[i], option, length) == 0 && argv[i][length] == '=')
            return QString::fromLocal8Bit(argv[i] + length + 1);
    }
    return {};
}

// One line on standard error naming the file and the reason; nonzero exit.
int Fail(const QString &file, const QString &reason)
{
    WriteOut(true, QStringLiteral("ordanix: %1: %2\n").arg(file, reason));
    return 1;
}

// As QCommandLineParser::process, but always on standard output and error:
// Qt shows them in a message box on Windows when the program has no console
// window of its own, even where a console or a pipe reads its output.
void ProcessCommandLine(QCommandLineParser &parser, const QCoreApplication &app)
{
    if (!parser.parse(app.arguments())) {
        WriteOut(true, QStringLiteral("%1: %2\n").arg(app.applicationName(), parser.errorText()));
        std::exit(1);
    }
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(app); // with Qt's own options; prints and exits
    if (parser.isSet(QStringLiteral("version"))) {
        WriteOut(false, QStringLiteral("%1 %2\n").arg(app.applicationName(), app.applicationVersion()));
        std::exit(0);
    }
    if (parser.isSet(QStringLiteral("help"))) {
        WriteOut(false, parser.helpText());
        std::exit(0);
    }
}

// Why the export's output cannot be written as named: asked for twice, not
// a plain file (a FIFO or a device would be replaced or block), or a name
// the file system's encoding cannot hold (it would be written under another).
QString OutputRefusal(const QCommandLineParser &parser)
{
    if (parser.values(kExport).size() > 1)
        return QStringLiteral("--export darf nur einmal angegeben werden.");
    const QString out = parser.value(kExport);
    if (!FileSystemCanName(out))
        return QStringLiteral("Der Name ist im Dateisystem nicht darstellbar.");
    const QFileInfo target(out);
    if (target.exists() && !target.isFile() && !target.isDir())
        return QStringLiteral("Das Ziel ist keine gewöhnliche Datei.");
    return {};
}

// `ordanix --export OUT IN.odx`: the project written in OUT's format, no
// window shown. The main window is made (it holds the drawing) but stays
// hidden; every failure goes to standard error instead of a message box.
int ExportFromCommandLine(const QCommandLineParser &parser)
{
    const QString out = parser.value(kExport);
    if (const QString refusal = OutputRefusal(parser); !refusal.isEmpty())
        return Fail(out, refusal);
    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1)
        return Fail(out, QStringLiteral("Genau ein Projekt (datei.odx) muss genannt sein."));
    bool ok = false;
    const int dpi = parser.value(kDpi).toInt(&ok);
    if (!ok || dpi < TPictureExport::kMinDpi || dpi > TPictureExport::kMaxDpi)
        return Fail(out, QStringLiteral("Die Auflösung muss zwischen %1 und %2 dpi liegen.")
                             .arg(TPictureExport::kMinDpi)
                             .arg(TPictureExport::kMaxDpi));
    const QString in = QFileInfo(inputs.constFirst()).absoluteFilePath();
    TMainForm form({});
    TExchangeMenu &exchange = *form.findChild<TExchangeMenu *>();
    QString error;
    const bool imported = TExchangeMenu::ImportsWhenOpened(in);
    const bool read = imported ? exchange.ImportFile(in, &error) : form.OpenFileWithName(in, &error);
    if (!read)
        return Fail(inputs.constFirst(), error);
    QString target = QFileInfo(out).absoluteFilePath();
    if (imported && IsSameFile(target, in))
        return Fail(out, QStringLiteral("Die Ausgabe darf die Eingabe nicht ersetzen."));
    if (const auto refusal = form.OutputOverProject(target))
        return Fail(out, *refusal);
    if (QFileInfo(target).suffix().compare(QLatin1String("odx"), Qt::CaseInsensitive) == 0) {
        // A diagram of another tool converted into a project, which the
        // program must be able to open again.
        if (const std::uint64_t size = OdxFileSize(form.ideen, form.links); size > kMaxOdxFileBytes)
            return Fail(out, ProjectBeyondReadableSize(size));
        const std::string project = SerializeOdx(form.ideen, form.links, form.CurrentSettings());
        if (const auto failed = WriteFileOrExplain(target, project))
            return Fail(out, *failed);
        return 0;
    }
    if (!TExchangeMenu::IsExchangeFile(target)) {
        if (const auto failed = TPictureExport(form).ByExtension(target, dpi))
            return Fail(out, *failed);
        return 0;
    }
    std::size_t leftOut = 0;
    if (const auto failed = exchange.ExportFile(target, {}, leftOut))
        return Fail(out, *failed);
    if (leftOut > 0)
        WriteOut(true, QStringLiteral("ordanix: %1: %2 Verbindungen außerhalb des Baums sind nicht geschrieben.\n")
                           .arg(out)
                           .arg(leftOut));
    return 0;
}

// Why --share or --join cannot be followed, or empty.
QString ShareRefusal(const QCommandLineParser &parser)
{
    if (parser.isSet(kShare) && parser.isSet(kJoin))
        return QStringLiteral("--share und --join schließen einander aus.");
    if (parser.isSet(kJoin) && !parser.positionalArguments().isEmpty())
        return QStringLiteral("--join zeigt das Diagramm des Raums; ein Projekt dazu wird nicht geöffnet.");
    const QString line = parser.value(parser.isSet(kShare) ? kShare : kJoin);
    if (!TShareInvitation::Parse(line))
        return QStringLiteral("Das ist keine Einladung (ws://host:1234/raum?key=...).");
    return {};
}

// The room is entered once the window shows and the named project is open
// (its opening is queued when the window first shows; this comes after).
void EnterRoomWhenShown(TMainForm &form, const QCommandLineParser &parser, const QString &name)
{
    TShareMenu &share = *form.findChild<TShareMenu *>();
    const bool joining = parser.isSet(kJoin);
    const QString line = parser.value(joining ? kJoin : kShare);
    QMetaObject::invokeMethod(
        &form,
        [&share, joining, line, name] {
            if (joining)
                share.JoinInvitation(line, name);
            else
                share.ShareInvitation(line, name);
        },
        Qt::QueuedConnection);
}

// --help and --version answer without a window, so they need no display.
bool OnlyAsksForInformation(int argc, char *argv[])
{
    return HasArgument(argc, argv, {"-h", "--help", "-?", "-v", "--version"})
        && !HasArgument(argc, argv, {"--export"});
}

void NameTheProgram()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Ordanix"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
}

} // namespace

int main(int argc, char *argv[])
{
    UseStartingConsole();
    if (OnlyAsksForInformation(argc, argv)) {
        QCoreApplication core(argc, argv);
        NameTheProgram();
        InstallGermanUi(core);
        QCommandLineParser parser;
        DescribeCommandLine(parser);
        ProcessCommandLine(parser, core); // prints and exits
        return 0;
    }

    // An export needs no display.
    const bool exporting = HasArgument(argc, argv, {"--export"});
    if (exporting)
        UseWindowlessPlatform();

    const QString userName = ValueBeforeQt(argc, argv, "--name");
    QApplication app(argc, argv);
    NameTheProgram();
    InstallGermanUi(app);
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    ProcessCommandLine(parser, app);
    if (exporting)
        return ExportFromCommandLine(parser);
    // Ties the windows to the desktop entry, for the task bar's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ordanix"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/ordanix-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    InstallMemoryMessages();

    const bool sharing = parser.isSet(kShare) || parser.isSet(kJoin);
    if (const QString refusal = sharing ? ShareRefusal(parser) : QString(); !refusal.isEmpty())
        return Fail(parser.value(parser.isSet(kShare) ? kShare : kJoin), refusal);
    TMainForm form(parser.positionalArguments());
    form.show();
    if (sharing)
        EnterRoomWhenShown(form, parser, userName.isEmpty() ? parser.value(kName) : userName);
    return app.exec();
}
