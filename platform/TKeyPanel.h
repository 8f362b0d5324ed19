#pragma once

#include <QFrame>

#include <functional>
#include <string_view>

// A panel with a single border that can hold the keyboard focus and
// publishes key-down (every key) and key-press (characters and the
// Enter, Escape and Backspace codes 13, 27, 8) events.
class TKeyPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TKeyPanel(QWidget *parent = nullptr);

    std::function<void(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    // One character at a time: one code unit, or the two of a surrogate pair.
    std::function<void(std::u16string_view key)> OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};
