#include "TLetterWidths.h"

#include "QtText.h"

#include <QFontMetrics>
#include <QString>

#include <array>
#include <cmath>

namespace {

// Beyond Latin-1 (without its controls and the soft hyphen, which Qt lays
// out in its own way), the punctuation German text uses.
constexpr std::array<char16_t, 11> kExtras = {u'\u2013', u'\u2014', u'\u2018', u'\u2019', u'\u201A', u'\u201C',
                                              u'\u201D', u'\u201E', u'\u2022', u'\u2026', u'\u20AC'};
constexpr int kLatin1Slots = 0x100;
constexpr int kSlots = kLatin1Slots + int(kExtras.size());

// Qt keeps advances as 26.6 fixed point; toReal gives them exactly.
int Fixed(qreal pixels)
{
    return int(std::lround(pixels * 64));
}

} // namespace

TLetterWidths::TLetterWidths(const QFont &font)
    : font(font), metrics(font), advances(kSlots, kUnknown), kernings(kSlots)
{
    usable = AddsUp();
}

int TLetterWidths::OtherSlot(char16_t c)
{
    if (c < kLatin1Slots)
        return c >= 0xA0 && c != 0xAD ? int(c) : -1;
    for (std::size_t i = 0; i < kExtras.size(); ++i)
        if (kExtras[i] == c)
            return kLatin1Slots + int(i);
    return -1;
}

char16_t TLetterWidths::Letter(int slot)
{
    return slot < kLatin1Slots ? char16_t(slot) : kExtras[std::size_t(slot - kLatin1Slots)];
}

int TLetterWidths::MeasureAdvance(int slot)
{
    return advances[std::size_t(slot)] = Fixed(metrics.horizontalAdvance(QChar(Letter(slot))));
}

int TLetterWidths::MeasureKerning(int first, int second)
{
    std::unique_ptr<int[]> &row = kernings[std::size_t(first)];
    if (!row) {
        row = std::make_unique<int[]>(kSlots);
        std::fill_n(row.get(), kSlots, kUnknown);
    }
    const QChar pair[2] = {QChar(Letter(first)), QChar(Letter(second))};
    const int together = Fixed(metrics.horizontalAdvance(QString(pair, 2)));
    return row[second] = together - advances[std::size_t(first)] - advances[std::size_t(second)];
}

std::optional<int> TLetterWidths::Width(std::u16string_view text)
{
    // Qt's fixed point would wrap on an absurdly long text: it measures that.
    constexpr std::int64_t kQtWidest = std::int64_t(1) << 30;
    const std::optional<std::int64_t> sum = FixedWidth(text, kQtWidest);
    if (!sum || *sum > kQtWidest)
        return std::nullopt;
    return int((*sum + 32) >> 6); // Qt rounds its fixed point half up
}

std::optional<std::int64_t> TLetterWidths::FixedWidth(std::u16string_view text, std::int64_t widest)
{
    return usable ? Sum(text, widest) : std::nullopt;
}

std::optional<std::int64_t> TLetterWidths::Sum(std::u16string_view text, std::int64_t widest)
{
    std::int64_t sum = 0;
    int previous = -1;
    for (const char16_t c : text) {
        const int slot = Slot(c);
        if (slot < 0)
            return std::nullopt;
        const int advance = advances[std::size_t(slot)];
        sum += advance != kUnknown ? advance : MeasureAdvance(slot);
        if (previous >= 0) {
            const int *row = kernings[std::size_t(previous)].get();
            const int kerning = row ? row[slot] : kUnknown;
            sum += kerning != kUnknown ? kerning : MeasureKerning(previous, slot);
        }
        if (sum > widest)
            return sum;
        previous = slot;
    }
    return sum;
}

// Texts with kerned pairs, digits, umlauts and quotes: where one of them
// measures other than Qt lays it out, the sum is not to be trusted.
bool TLetterWidths::AddsUp()
{
    static const char16_t *const samples[] = {
        u"AVATAR Tw Yo LT P. F, \u201EWolke\u201C", u"Gr\u00F6\u00DFe 1.234,50 \u20AC \u2013 fi ffl",
        u"WAVE Vaya r. y, 7/11", u"\u00C4rger \u00FCber \u00D6l \u2026 \u2018x\u2019 \u00A0|"};
    for (const char16_t *sample : samples) {
        const std::u16string_view text(sample);
        const std::optional<std::int64_t> sum = Sum(text, std::numeric_limits<std::int64_t>::max());
        if (!sum || int((*sum + 32) >> 6) != QFontMetrics(font).horizontalAdvance(FromU16(text)))
            return false;
    }
    return true;
}
