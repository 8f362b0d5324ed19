/*
 * Turns drawing calls into plain records that a test can inspect afterwards. Each recording
 * override goes through Add, which copies the pen, brush and font values of that moment, so later
 * changes to the canvas leave earlier records as they were. Of then picks the records of one kind,
 * still in drawing order.
 */
#pragma once

#include "TCanvas.h"

#include <QString>
#include <vector>

// A canvas that writes down what is drawn, with the pen and font in use.
class RecordingCanvas : public TCanvas
{
public:
    struct Call
    {
        QString op; // "rect", "round", "move", "line", "text"
        int x1, y1, x2, y2;
        int penWidth;
        TColor penColor;
        TColor brushColor;
        int fontPixels;
        QString text;
    };

    std::vector<Call> calls;

    void Rectangle(int x1, int y1, int x2, int y2) override { Add("rect", x1, y1, x2, y2); }
    void RoundRect(int x1, int y1, int x2, int y2, int, int) override { Add("round", x1, y1, x2, y2); }
    void LineTo(int x, int y) override
    {
        // Recorded before MoveTo shifts the current point, which is where this line starts.
        Add("line", currentX, currentY, x, y);
        MoveTo(x, y);
    }
    void TextOut(int x, int y, std::u16string_view text) override
    {
        Add("text", x, y, 0, 0);
        calls.back().text = QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
    }
    // Every area counts as visible, so drawing code that asks first leaves nothing out.
    bool Shows(int, int, int, int) const override { return true; }

    std::vector<Call> Of(const QString &op) const
    {
        std::vector<Call> found;
        for (const Call &c : calls)
            if (c.op == op)
                found.push_back(c);
        return found;
    }

private:
    void Add(const char *op, int x1, int y1, int x2, int y2)
    {
        calls.push_back({op, x1, y1, x2, y2, penWidth, penColor, brushColor, font.pixelSize(), {}});
    }
};
