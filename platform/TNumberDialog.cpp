#include "TNumberDialog.h"

#include "TDialogScript.h"

#include <QInputDialog>

std::optional<int> AskNumber(QWidget *owner, const QString &title, const QString &label, int value, int minimum,
                             int maximum)
{
    if (TDialogScript::Enabled()) {
        const auto answer = TDialogScript::Take(QStringLiteral("number"), title, label);
        const auto *text = std::get_if<QString>(&answer);
        if (!text)
            return std::nullopt;
        return std::clamp(text->toInt(), minimum, maximum);
    }
    bool ok = false;
    const int chosen = QInputDialog::getInt(owner, title, label, value, minimum, maximum, 1, &ok);
    if (!ok)
        return std::nullopt;
    return chosen;
}
