/*
 * Sets German as Qt's default locale, loads Qt's own translation and pairs counts with nouns.
 */
#include "GermanUi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallGermanUi(QCoreApplication &app)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    // The application owns the translator; if loading fails, Qt's built-in texts remain.
    auto *translator = new QTranslator(&app);
    if (translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

QString GermanCount(qint64 count, const QString &one, const QString &many)
{
    // Zero takes the plural.
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}
