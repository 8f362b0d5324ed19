#include "TLongText.h"

#include "QtText.h"

#include <algorithm>

namespace {

// Pieces no wider than 2^22 pixels' worth of letters of the font's size:
// even letters eight times as wide as high stay below Qt's 2^25.
constexpr std::int64_t kPieceSpan = std::int64_t(1) << 22;
constexpr std::size_t kFewestPieceUnits = 16;
constexpr std::size_t kFirstUnitsMeasured = std::size_t(1) << 18;
constexpr std::size_t kMostUnitsMeasured = std::size_t(1) << 24;
constexpr char16_t kRightToLeftEmbedding = 0x202B;
constexpr char16_t kPopDirectional = 0x202C;

} // namespace

bool TLongText::LaysOutWhole(std::size_t units, int pixels)
{
    return units <= wholeUnits && std::int64_t(units) * std::max(pixels, 1) <= kPieceSpan;
}

std::size_t TLongText::PieceUnits(int pixels)
{
    const auto fitting = std::size_t(kPieceSpan / std::max(pixels, 1));
    return std::min(mostPieceUnits, std::max(kFewestPieceUnits, fitting));
}

// The pieces in the order the line runs, those of a run against it in
// reverse order; a right-to-left line then shows them all from its end.
TLongText LayOutLongText(std::u16string_view text, int pixels, std::int64_t widest, const TPieceWidths &measure)
{
    TLongText laidOut;
    std::vector<TLongText::TPiece> run;
    const auto placeRun = [&] {
        laidOut.pieces.insert(laidOut.pieces.end(), run.rbegin(), run.rend());
        run.clear();
    };
    TTextPieces cutter(text, TLongText::PieceUnits(pixels));
    laidOut.rightToLeftLine = cutter.RightToLeftLine();
    std::vector<TLongText::TPiece> batch;
    for (std::size_t atOnce = kFirstUnitsMeasured; laidOut.width <= widest; atOnce = std::min(2 * atOnce, kMostUnitsMeasured)) {
        batch.clear();
        std::size_t units = 0;
        while (units < atOnce) {
            const std::optional<TTextPiece> piece = cutter.Next();
            if (!piece)
                break;
            batch.push_back({*piece, 0, 0});
            units += piece->size;
        }
        if (batch.empty())
            break;
        measure(text, batch);
        for (const TLongText::TPiece &piece : batch) {
            if (!piece.text.againstLine)
                placeRun();
            (piece.text.againstLine ? run : laidOut.pieces).push_back(piece);
            laidOut.width += piece.width;
        }
    }
    placeRun();
    if (laidOut.rightToLeftLine)
        std::reverse(laidOut.pieces.begin(), laidOut.pieces.end());
    std::int64_t left = 0;
    for (TLongText::TPiece &piece : laidOut.pieces) {
        piece.left = left;
        left += piece.width;
    }
    return laidOut;
}

QString PieceText(std::u16string_view text, const TTextPiece &piece)
{
    const QString part = FromU16(text.substr(piece.begin, piece.size));
    if (!piece.rightToLeft)
        return part;
    return QChar(kRightToLeftEmbedding) + part + QChar(kPopDirectional);
}
