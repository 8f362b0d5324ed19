#include "GermanUi.h"
#include "MainUnit.h"
#include "TMessageBox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setApplicationName(QStringLiteral("Ordanix"));
    InstallGermanUi(app);
    InstallMemoryMessages();

    TMainForm form(QApplication::arguments().mid(1));
    form.show();
    return app.exec();
}
