#pragma once

#include <QFont>
#include <QFontMetricsF>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The width of a text in common Western letters, added up from each
// letter's advance and each neighbouring pair's kerning. Our fonts ask Qt
// not to shape such text (`PreferNoShaping`), and then Qt lays it out in
// just that way, so the sum is its width to the 1/64 pixel, at a small part
// of the cost: opening or zooming a document of a million boxes measures a
// million texts. Letters and pairs are measured by Qt when first met.
//
// A font whose sample texts do not add up as Qt lays them out (an engine
// that shapes anyway) answers nothing, and the caller asks Qt.
class TLetterWidths
{
public:
    explicit TLetterWidths(const QFont &font);

    // What QFontMetrics::horizontalAdvance gives for `text`; none where the
    // text holds a character outside the table.
    std::optional<int> Width(std::u16string_view text);
    // The same in 1/64 pixel and without Qt's bound (its fixed point wraps
    // from 2^25 pixels on), added up only until it passes `widest`.
    std::optional<std::int64_t> FixedWidth(std::u16string_view text, std::int64_t widest);

private:
    static constexpr int kUnknown = std::numeric_limits<int>::min();
    // The table's place of `c`, -1 for characters it does not hold.
    static int Slot(char16_t c)
    {
        return c >= 0x20 && c < 0x7F ? int(c) : OtherSlot(c);
    }
    static int OtherSlot(char16_t c);
    static char16_t Letter(int slot);
    // The sum in 1/64 pixel until it passes `widest`, whether or not the
    // font adds up.
    std::optional<std::int64_t> Sum(std::u16string_view text, std::int64_t widest);
    int MeasureAdvance(int slot);
    int MeasureKerning(int first, int second);
    bool AddsUp();

    QFont font;
    QFontMetricsF metrics;
    std::vector<int> advances; // 1/64 pixel; kUnknown until measured
    // By first letter, then second; a row is made when its first letter is met.
    std::vector<std::unique_ptr<int[]>> kernings;
    bool usable = false;
};
