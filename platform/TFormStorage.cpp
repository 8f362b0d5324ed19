#include "TFormStorage.h"

#include <QSettings>
#include <QWidget>

TFormStorage::TFormStorage(QWidget *form, QString key)
    : form(form)
    , key(std::move(key))
{
}

bool TFormStorage::RestoreFormPlacement()
{
    const QSettings settings;
    const QByteArray placement = settings.value(key).toByteArray();
    return !placement.isEmpty() && form->restoreGeometry(placement);
}

void TFormStorage::SaveFormPlacement()
{
    QSettings settings;
    settings.setValue(key, form->saveGeometry());
}
