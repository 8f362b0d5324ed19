#pragma once

#include <QPlainTextEdit>

#include <string>
#include <vector>

// A multi-line text field that wraps at word boundaries. The program keeps
// one hidden to pass text to and from the clipboard: its lines are its
// display lines, so a line wider than the field counts as several.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    // The clipboard's text up to its first NUL; empty when it holds none.
    void PasteFromClipboard();
    // How long the clipboard's text is, in UTF-16 units.
    static qsizetype ClipboardTextLength();
    // The display lines: each text line (ending at CR LF, CR or LF; a final
    // line break adds no empty line) wrapped at the field's width.
    std::vector<std::u16string> Lines();
    // Puts every line, each followed by CR LF, on the clipboard as Unicode text.
    void CopyLinesToClipboard(const std::vector<std::u16string> &lines);
};
