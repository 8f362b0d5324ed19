/*
 * Turns drawing calls into metafile records, appended to the writer the canvas owns. The setters
 * of the base class only store pen, brush, font and colours; the Use methods compare these with
 * what was last written, just before a shape or text needs them, and write records only for a
 * difference. Finish closes the recording with the number of handles.
 */
#include "TEmfCanvas.h"

#include "QtText.h"
#include "TLongText.h"

#include <QFontMetrics>

#include <cmath>

namespace {

// Object handles: two slots each for pens, brushes and fonts.
constexpr std::uint32_t kPenSlots = 1, kBrushSlots = 3, kFontSlots = 5;
// The slots are numbered 1 to 6 and the writer wants one more than the highest. A slot variable of
// 0 means that no object has been created yet.
constexpr std::uint16_t kHandles = 7;

// Stock colours are resolved to what the screen shows; RGB passes through.
std::uint32_t ColorRef(TColor color)
{
    const auto value = std::uint32_t(color);
    if ((value >> 24) == 0xFF)
        return value == std::uint32_t(clWindowText) ? 0x000000 : 0xFFFFFF & value;
    return value & 0xFFFFFF;
}

} // namespace

TEmfCanvas::TEmfCanvas(int dpi)
    : writer(dpi)
{
    // WriteText relies on this alignment, so it has to come before the first text record.
    writer.SetTextAlignBaselineLeft();
}

void TEmfCanvas::Replace(std::uint32_t &slot, std::uint32_t first)
{
    // A pen slot runs 0, 1, 2, 1, 2 and so on: the new object never takes the handle of the one
    // still selected.
    slot = slot == first ? first + 1 : first;
}

void TEmfCanvas::UsePen()
{
    const auto wanted = std::make_tuple(penColor, penWidth, penStyle);
    if (pen == wanted)
        return;
    // The old pen is deleted only once the new one is selected, because a selected object must not
    // be deleted. On first use it is 0 and there is nothing to delete. Brushes and fonts follow
    // the same order.
    const std::uint32_t old = penSlot;
    Replace(penSlot, kPenSlots);
    writer.CreatePen(penSlot, penStyle == TPenStyle::Dot, penWidth, ColorRef(penColor));
    writer.SelectObject(penSlot);
    if (old)
        writer.DeleteObject(old);
    pen = wanted;
}

void TEmfCanvas::UseBrush()
{
    const auto wanted = std::make_pair(brushColor, brushStyle);
    if (brush == wanted)
        return;
    const std::uint32_t old = brushSlot;
    Replace(brushSlot, kBrushSlots);
    writer.CreateBrush(brushSlot, brushStyle == TBrushStyle::Clear, ColorRef(brushColor));
    writer.SelectObject(brushSlot);
    if (old)
        writer.DeleteObject(old);
    brush = wanted;
}

void TEmfCanvas::UseFont()
{
    const QString key = font.key();
    if (fontKey != key) {
        const std::uint32_t old = fontSlot;
        Replace(fontSlot, kFontSlots);
        TEmfWriter::LogFont log{};
        log.height = -font.pixelSize();
        log.weight = font.bold() ? 700 : 400;
        log.italic = font.italic();
        log.underline = font.underline();
        log.strikeOut = font.strikeOut();
        // Character set, pitch and face name come from the box's own font, size and style from
        // Qt's.
        log.charset = sourceFont.Charset;
        log.pitchAndFamily = sourceFont.Pitch;
        log.face = sourceFont.Name;
        writer.CreateFont(fontSlot, log);
        writer.SelectObject(fontSlot);
        if (old)
            writer.DeleteObject(old);
        fontKey = key;
    }
    // The colour is a state of its own, not part of the font object, so a change of colour alone
    // creates no new font.
    if (textColor != fontColor) {
        writer.SetTextColor(ColorRef(fontColor));
        textColor = fontColor;
    }
}

void TEmfCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    UsePen();
    UseBrush();
    writer.Rectangle({x1, y1, x2, y2});
}

void TEmfCanvas::RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight)
{
    UsePen();
    UseBrush();
    writer.RoundRect({x1, y1, x2, y2}, ellipseWidth, ellipseHeight);
}

void TEmfCanvas::LineTo(int x, int y)
{
    UsePen();
    // A move is written only where the line does not start at the end of the last one. Lines from
    // (0, 0) to (10, 0) and on to (10, 5) give one move and two line records.
    if (!moved || currentMoveX != currentX || currentMoveY != currentY)
        writer.MoveTo(currentX, currentY);
    writer.LineTo(x, y);
    MoveTo(x, y);
    currentMoveX = x;
    currentMoveY = y;
    moved = true;
}

// A text too long to lay out whole is written as one record per piece,
// each placed where the pieces before it end.
void TEmfCanvas::TextOut(int x, int y, std::u16string_view text)
{
    if (text.empty())
        return;
    UseFont();
    if (bkTransparent != transparent) {
        writer.SetBkMode(transparent);
        bkTransparent = transparent;
    }
    const QSize extent = TextExtent(text);
    if (const std::shared_ptr<const TLongText> laidOut = LongText(text)) {
        for (const TLongText::TPiece &piece : laidOut->pieces) {
            const int left = x + int(std::lround(piece.left / 64.0));
            // Piece positions are in 64ths of a pixel. The right edge is rounded from the sum, so
            // that it meets the next piece: left 96 and width 96 give 2 and 3, and a piece
            // starting at 192 begins at 3 too.
            const int right = x + int(std::lround((piece.left + piece.width) / 64.0));
            WriteText(left, y, U16View(PieceText(text, piece.text)), {left, y, right, y + extent.height()});
        }
        return;
    }
    WriteText(x, y, text, {x, y, x + extent.width(), y + extent.height()});
}

// One text record, with the advance of each code unit.
void TEmfCanvas::WriteText(int x, int y, std::u16string_view text, const TEmfWriter::Rect &bounds)
{
    const QFontMetrics metrics(font);
    std::vector<std::int32_t> advances;
    advances.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured as one character and its second half gets 0, which keeps
        // one entry per code unit: a letter and an emoji give three entries.
        const bool pair = QChar::isHighSurrogate(text[i]) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1]);
        const QString unit = QString(reinterpret_cast<const QChar *>(text.data() + i), pair ? 2 : 1);
        advances.push_back(metrics.horizontalAdvance(unit));
        if (pair) {
            advances.push_back(0);
            ++i;
        }
    }
    // The caller's y is the top of the line, the record wants the base line: y 100 with an ascent
    // of 12 is written as 112.
    writer.TextOut(x, y + FontAscent(), text, advances, bounds);
}

std::string TEmfCanvas::Finish(const TEmfWriter::Rect &frame) const
{
    return writer.Finish(frame, kHandles);
}
