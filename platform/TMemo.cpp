/*
 * Passes text between the clipboard and the field, and breaks the field's text into display lines
 * with a text layout of its own instead of asking the widget for them. The result of Lines
 * therefore follows the field's width and font at the moment of the call.
 */
#include "TMemo.h"

#include "QtText.h"
#include "TextLines.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextLayout>

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

qsizetype TMemo::ClipboardTextLength()
{
    return QGuiApplication::clipboard()->text().size();
}

void TMemo::PasteFromClipboard()
{
    QString text = QGuiApplication::clipboard()->text();
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);
    setPlainText(text);
}

std::vector<std::u16string> TMemo::Lines()
{
    // Before the first showing the style's font may not be applied yet, and the wrapping depends
    // on it.
    ensurePolished();
    // The margin lies on both sides: 200 pixels of contents with a margin of 4 leave 192 for text.
    const qreal width = contentsRect().width() - 2 * document()->documentMargin();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    std::vector<std::u16string> lines;
    for (const std::u16string &paragraph : SplitTextLines(ToU16(toPlainText()))) {
        if (paragraph.empty()) {
            lines.emplace_back();
            continue;
        }
        const QString text = FromU16(paragraph);
        QTextLayout layout(text, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Must come before the text is taken: the width decides where this line ends and the
            // next one starts.
            line.setLineWidth(width);
            lines.push_back(ToU16(text.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
    }
    return lines;
}

void TMemo::CopyLinesToClipboard(const std::vector<std::u16string> &lines)
{
    QString text;
    for (const std::u16string &line : lines)
        text += FromU16(line) + QStringLiteral("\r\n");
    setPlainText(text);
    QGuiApplication::clipboard()->setText(text);
}
