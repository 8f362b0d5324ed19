#include "TNumberDialog.h"

#include "TDialogScript.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>

namespace {

// Room a window manager's title bar takes besides the title: the window's
// icon and its buttons.
constexpr int kTitleBarExtra = 160;

} // namespace

std::unique_ptr<QInputDialog> CreateNumberDialog(QWidget *owner, const QString &title, const QString &label,
                                                 int value, int minimum, int maximum)
{
    auto dialog = std::make_unique<QInputDialog>(owner);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setInputMode(QInputDialog::IntInput);
    dialog->setIntRange(minimum, maximum);
    dialog->setIntValue(value);
    // A dialog as narrow as its field would cut a long title short
    // ("Als PNG-...portieren"). Title bars show the desktop's font, often bold.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // The dialog's layout sets its size from its contents: the label widens it.
    if (auto *caption = dialog->findChild<QLabel *>())
        caption->setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarExtra);
    return dialog;
}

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
    const std::unique_ptr<QInputDialog> dialog = CreateNumberDialog(owner, title, label, value, minimum, maximum);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->intValue();
}
