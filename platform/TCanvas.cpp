#include "TCanvas.h"

#include "QtText.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <unordered_map>

QFont QtFontFor(const TFont &source, int dpi, int points)
{
    QFont font(FromU16(source.Name));
    const double pixels = std::round(double(points) * dpi / 72.0);
    font.setPixelSize(int(std::clamp(pixels, 1.0, 100000.0)));
    font.setBold(source.Style & fsBold);
    font.setItalic(source.Style & fsItalic);
    font.setUnderline(source.Style & fsUnderline);
    font.setStrikeOut(source.Style & fsStrikeOut);
    if (source.Pitch == 2)
        font.setFixedPitch(true);
    return font;
}

void TCanvas::SetFont(const TFont &source, int dpi, int points)
{
    font = QtFontFor(source, dpi, points);
    sourceFont = source;
    fontColor = source.Color;
    FontChanged();
}

void TCanvas::MoveTo(int x, int y)
{
    currentX = x;
    currentY = y;
}

namespace {

// Measured extents by font and text. Every target measures with the same
// metrics (the font's pixel size already carries the target's resolution),
// so one cache serves all of them.
class TextExtentCache
{
public:
    QSize Lookup(const QFont &font, std::u16string_view text)
    {
        QString key = font.key();
        key += QChar(0);
        key += FromU16(text);
        if (const auto found = extents.find(key); found != extents.end())
            return found->second;
        if (extents.size() >= kMaxEntries)
            extents.clear();
        const QFontMetrics metrics(font);
        const QSize extent(metrics.horizontalAdvance(FromU16(text)), metrics.height());
        extents.emplace(std::move(key), extent);
        return extent;
    }

private:
    static constexpr std::size_t kMaxEntries = 200000;
    std::unordered_map<QString, QSize> extents;
};

TextExtentCache &Cache()
{
    static TextExtentCache cache;
    return cache;
}

bool cacheEnabled = true;

} // namespace

void TCanvas::SetExtentCacheEnabled(bool enabled)
{
    cacheEnabled = enabled;
}

QSize TCanvas::TextExtent(std::u16string_view text) const
{
    if (cacheEnabled)
        return Cache().Lookup(font, text);
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(FromU16(text)), metrics.height());
}
