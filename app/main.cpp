#include "GermanUi.h"
#include "MainUnit.h"
#include "TMessageBox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstring>

namespace {

void DescribeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Ordanix: ein Editor für Ideendiagramme."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("datei.odx"), QStringLiteral("Das Projekt, das geöffnet wird."),
                                 QStringLiteral("[datei.odx]"));
}

// --help and --version answer without a window, so they need no display.
bool OnlyAsksForInformation(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"-h", "--help", "-?", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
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
    if (OnlyAsksForInformation(argc, argv)) {
        QCoreApplication core(argc, argv);
        NameTheProgram();
        QCommandLineParser parser;
        DescribeCommandLine(parser);
        parser.process(core); // prints and exits
        return 0;
    }

    QApplication app(argc, argv);
    NameTheProgram();
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(app);
    // Ties the windows to the desktop entry, for the task bar's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ordanix"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/ordanix-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    InstallGermanUi(app);
    InstallMemoryMessages();

    TMainForm form(parser.positionalArguments());
    form.show();
    return app.exec();
}
