#pragma once

#include <QFrame>

#include <functional>
#include <string_view>

// A panel with a single border that can hold the keyboard focus and
// publishes key-down (every key) and key-press (characters and the
// Enter, Escape and Backspace codes 13, 27, 8) events. Enter, Escape and
// Backspace held with Ctrl, Alt or the logo key press nothing.
//
// Characters composed by the platform (dead keys, compose sequences, an
// input method's commit string) arrive as key presses too, one per
// character, exactly as plain keys do.
class TKeyPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TKeyPanel(QWidget *parent = nullptr);

    std::function<void(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    // One character at a time: one code unit, or the two of a surrogate pair.
    std::function<void(std::u16string_view key)> OnKeyPress;
    // Where text is being entered, in the panel's coordinates: an input
    // method shows its composition there.
    std::function<QRect()> OnCursorRect;

    // Whether a key press with these modifiers and this text types the text.
    // Ctrl, Alt and the logo key make commands, not characters; only where
    // the layout itself reports the combination as a character (AltGr,
    // which some platforms report as Ctrl+Alt) is it typed.
    static bool TypesText(Qt::KeyboardModifiers modifiers, const QString &text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void PressEach(const QString &text);
};
