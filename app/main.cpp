#include "GermanUi.h"
#include "MainUnit.h"
#include "TMessageBox.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setApplicationName(QStringLiteral("Ordanix"));
    // Ties the windows to the desktop entry, for the task bar's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ordanix"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/ordanix-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    InstallGermanUi(app);
    InstallMemoryMessages();

    TMainForm form(QApplication::arguments().mid(1));
    form.show();
    return app.exec();
}
