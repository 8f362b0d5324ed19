#include "TCanvas.h"

#include "QtText.h"
#include "TLetterWidths.h"
#include "TLongText.h"
#include "TParallel.h"

#include <QFontMetrics>
#include <QThreadStorage>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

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
    // Letter by letter, without typographic ligatures: a PDF or metafile
    // then holds "fi" as two letters that every viewer finds and copies
    // as typed (and measuring agrees with every target).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
};

// A long text by its length and hash: it is not copied to be remembered.
using LongTextKey = std::pair<std::size_t, std::size_t>;

// The measured widths of one font's texts, with the font's line height.
struct FontExtents
{
    FontExtents(const QFont &font, bool withLetters)
        : font(font)
        , metrics(font)
        , lineHeight(metrics.height())
        , pixels(font.pixelSize())
    {
        if (withLetters)
            letters.emplace(font);
    }

    QFont font;
    QFontMetrics metrics;
    int lineHeight; // asked of Qt once: it looks the font up each time
    int pixels;
    std::optional<TLetterWidths> letters; // none when measuring afresh every time
    std::unordered_map<std::u16string, int, TextHash, std::equal_to<>> widths;
    std::vector<std::pair<LongTextKey, std::shared_ptr<const TLongText>>> longTexts; // the newest last
};

namespace {

// Measured extents by font and text. Every target measures with the same
// metrics (the font's pixel size already carries the target's resolution),
// so one cache serves all of them.
// A font's entry lives as long as its thread (fonts are few), so canvases
// may keep a pointer to it; only its widths are dropped when they grow large.
class TextExtentCache
{
public:
    FontExtents *ForFont(const QFont &font)
    {
        const QString key = font.key();
        auto found = fonts.find(key);
        if (found == fonts.end())
            found = fonts.try_emplace(key, font, true).first;
        return &found->second;
    }

    static QSize Lookup(FontExtents &extents, std::u16string_view text)
    {
        // Adding up letters is quicker than looking the text up.
        if (const std::optional<QSize> extent = ByLetters(extents, text))
            return *extent;
        if (const std::shared_ptr<const TLongText> laidOut = LongText(extents, text))
            return QSize(PixelsOf(laidOut->width), extents.lineHeight);
        auto found = extents.widths.find(text);
        if (found == extents.widths.end()) {
            if (extents.widths.size() >= kMaxTextsPerFont)
                extents.widths.clear();
            found = extents.widths.emplace(std::u16string(text), Width(extents, text)).first;
        }
        return QSize(found->second, extents.lineHeight);
    }

    static QSize Measure(FontExtents &extents, std::u16string_view text)
    {
        if (const std::optional<QSize> extent = ByLetters(extents, text))
            return *extent;
        if (const std::shared_ptr<const TLongText> laidOut = LongText(extents, text))
            return QSize(PixelsOf(laidOut->width), extents.lineHeight);
        return QSize(Width(extents, text), extents.lineHeight);
    }

    // The extent from the letter table alone, where it holds the text:
    // exact however long it is, where Qt's own sum would wrap.
    static std::optional<QSize> ByLetters(FontExtents &extents, std::u16string_view text)
    {
        const std::optional<std::int64_t> width = extents.letters ? extents.letters->FixedWidth(text, kWidest) : std::nullopt;
        return width ? std::optional<QSize>(QSize(PixelsOf(*width), extents.lineHeight)) : std::nullopt;
    }

    // The text laid out in pieces where Qt cannot lay it out whole; the
    // last few such texts of a font are remembered by length and hash.
    static std::shared_ptr<const TLongText> LongText(FontExtents &extents, std::u16string_view text)
    {
        if (TLongText::LaysOutWhole(text.size(), extents.pixels))
            return nullptr;
        const LongTextKey key{text.size(), std::hash<std::u16string_view>()(text)};
        auto &known = extents.longTexts;
        const auto found = std::find_if(known.begin(), known.end(), [&](const auto &entry) { return entry.first == key; });
        if (found != known.end()) {
            std::rotate(found, found + 1, known.end());
            return known.back().second;
        }
        auto laidOut = std::make_shared<const TLongText>(LayOutLongText(
            text, extents.pixels, kWidest, [&](std::u16string_view whole, std::vector<TLongText::TPiece> &pieces) {
                PieceWidths(extents, whole, pieces);
            }));
        if (known.size() >= kLongTextsPerFont)
            known.erase(known.begin());
        known.emplace_back(key, laidOut);
        return laidOut;
    }

private:
    // Pieces of the letter table's characters are added up here; Qt lays
    // out the others, on several threads where they are many (a hundred
    // million emoji took 13 s on one), each with fonts of its own.
    static void PieceWidths(FontExtents &extents, std::u16string_view text, std::vector<TLongText::TPiece> &pieces)
    {
        std::vector<std::size_t> forQt;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const TTextPiece &piece = pieces[i].text;
            const std::optional<std::int64_t> width =
                extents.letters && !piece.rightToLeft
                ? extents.letters->FixedWidth(text.substr(piece.begin, piece.size), kWidest)
                : std::nullopt;
            if (width)
                pieces[i].width = *width;
            else
                forQt.push_back(i);
        }
        if (forQt.empty())
            return;
        const QFont &font = extents.font;
        ForRangesInParallel(forQt.size(), kLeastPiecesPerThread, [&](std::size_t begin, std::size_t end) {
            const QFont own(font); // a copy this thread holds
            const QFontMetricsF metrics(own);
            for (std::size_t k = begin; k < end; ++k) {
                TLongText::TPiece &piece = pieces[forQt[k]];
                piece.width = std::llround(metrics.horizontalAdvance(PieceText(text, piece.text)) * 64);
            }
        });
    }

    // Qt rounds its fixed point half up; no box is wider than kMaxWidth.
    static int PixelsOf(std::int64_t fixed)
    {
        return int(std::clamp<std::int64_t>((fixed + 32) >> 6, 0, kMaxWidth));
    }

    // Qt's advances are fixed point; an absurd text may wrap them.
    static int Width(const FontExtents &extents, std::u16string_view text)
    {
        return std::clamp(extents.metrics.horizontalAdvance(FromU16(text)), 0, kMaxWidth);
    }


    static constexpr std::size_t kMaxTextsPerFont = 100000;
    static constexpr std::size_t kLongTextsPerFont = 8;
    static constexpr std::size_t kLeastPiecesPerThread = 32;
    static constexpr int kMaxWidth = 1 << 28;
    static constexpr std::int64_t kWidest = std::int64_t(kMaxWidth) << 6;
    std::map<QString, FontExtents> fonts;
};

// One cache a thread: Qt's fonts belong to the thread that made them, and
// boxes are measured on several threads at once. Qt keeps it for the
// thread, as it keeps its own font cache, and deletes it after the thread
// ends. Not a thread_local: MinGW's GCC frees a thread_local's memory at
// the thread's end before its destructor runs, and Windows threads that
// had measured boxes crashed as they ended.
TextExtentCache &Cache()
{
    static QThreadStorage<TextExtentCache *> caches;
    if (!caches.hasLocalData())
        caches.setLocalData(new TextExtentCache);
    return *caches.localData();
}

bool cacheEnabled = true;

} // namespace

void TCanvas::SetExtentCacheEnabled(bool enabled)
{
    cacheEnabled = enabled;
}

bool TCanvas::ExtentCacheEnabled()
{
    return cacheEnabled;
}

// Boxes mostly share one font: an unchanged font keeps the Qt font built for it.
void TCanvas::SetFont(const TFont &source, int dpi, int points)
{
    if (fontSet && fontDpi == dpi && fontPoints == points && sourceFont == source)
        return;
    font = QtFontFor(source, dpi, points);
    sourceFont = source;
    fontDpi = dpi;
    fontPoints = points;
    fontSet = true;
    fontColor = source.Color;
    extents = nullptr;
    FontChanged();
}

void TCanvas::MoveTo(int x, int y)
{
    currentX = x;
    currentY = y;
}

QSize TCanvas::TextExtent(std::u16string_view text) const
{
    if (!cacheEnabled) {
        FontExtents fresh(font, false);
        return TextExtentCache::Lookup(fresh, text);
    }
    return TextExtentCache::Lookup(CachedExtents(), text);
}

QSize TCanvas::NewTextExtent(std::u16string_view text) const
{
    if (!cacheEnabled)
        return TextExtent(text);
    return TextExtentCache::Measure(CachedExtents(), text);
}

std::optional<QSize> TCanvas::LetterExtent(std::u16string_view text) const
{
    if (!cacheEnabled)
        return std::nullopt;
    return TextExtentCache::ByLetters(CachedExtents(), text);
}

std::shared_ptr<const TLongText> TCanvas::LongText(std::u16string_view text) const
{
    if (!cacheEnabled) {
        FontExtents fresh(font, false);
        return TextExtentCache::LongText(fresh, text);
    }
    return TextExtentCache::LongText(CachedExtents(), text);
}

int TCanvas::FontAscent() const
{
    return CachedExtents().metrics.ascent();
}

FontExtents &TCanvas::CachedExtents() const
{
    if (!extents)
        extents = Cache().ForFont(font);
    return *extents;
}
