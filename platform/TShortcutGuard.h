#pragma once

#include <QObject>

class QWidget;

// Keeps a window's menu shortcuts with the menu wherever the focus is in
// the window. A text field claims Ctrl+Z, Ctrl+C, Ctrl+V and the like for
// its own editing; here the menu's command wins, as on the classic desktop
// where the menu sees every key first.
class TShortcutGuard : public QObject
{
    Q_OBJECT

public:
    explicit TShortcutGuard(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsMenuShortcut(const QKeySequence &keys) const;

    QWidget *window;
};
