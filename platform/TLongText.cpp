#include "TLongText.h"

#include "QtText.h"

#include <algorithm>

namespace {

// Pieces no wider than 2^22 pixels' worth of letters of the font's size:
// even letters eight times as wide as high stay below Qt's 2^25.
constexpr std::int64_t kPieceSpan = std::int64_t(1) << 22;
constexpr std::size_t kFewestPieceUnits = 16;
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
TLongText LayOutLongText(std::u16string_view text, int pixels, std::int64_t widest, const TPieceWidth &widthOf)
{
    TLongText laidOut;
    std::vector<TLongText::TPiece> run;
    const auto placeRun = [&] {
        laidOut.pieces.insert(laidOut.pieces.end(), run.rbegin(), run.rend());
        run.clear();
    };
    TTextPieces pieces(text, TLongText::PieceUnits(pixels));
    laidOut.rightToLeftLine = pieces.RightToLeftLine();
    while (laidOut.width <= widest) {
        const std::optional<TTextPiece> piece = pieces.Next();
        if (!piece)
            break;
        if (!piece->againstLine)
            placeRun();
        (piece->againstLine ? run : laidOut.pieces).push_back({*piece, 0, widthOf(text, *piece)});
        laidOut.width += (piece->againstLine ? run : laidOut.pieces).back().width;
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
