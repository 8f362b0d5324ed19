#include "TLongText.h"

#include "QtText.h"

#include <algorithm>

namespace {

// Pieces no wider than 2^22 pixels' worth of letters of the font's size:
// even letters eight times as wide as high stay below Qt's 2^25.
constexpr std::int64_t kPieceSpan = std::int64_t(1) << 22;
constexpr std::size_t kFewestPieceUnits = 64;
constexpr char16_t kRightToLeftMark = 0x200F;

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

// A right-to-left run's pieces show in reverse order: they are placed
// once the run ends.
TLongText LayOutLongText(std::u16string_view text, int pixels, std::int64_t widest, const TPieceWidth &widthOf)
{
    TLongText laidOut;
    std::vector<TLongText::TPiece> run;
    std::int64_t runWidth = 0;
    const auto placeRun = [&] {
        for (auto piece = run.rbegin(); piece != run.rend(); ++piece) {
            piece->left = laidOut.width;
            laidOut.width += piece->width;
            laidOut.pieces.push_back(*piece);
        }
        run.clear();
        runWidth = 0;
    };
    TTextPieces pieces(text, TLongText::PieceUnits(pixels));
    while (laidOut.width + runWidth <= widest) {
        const std::optional<TTextPiece> piece = pieces.Next();
        if (!piece)
            break;
        const std::int64_t width = widthOf(text, *piece);
        if (piece->rightToLeft) {
            run.push_back({*piece, 0, width});
            runWidth += width;
            continue;
        }
        placeRun();
        laidOut.pieces.push_back({*piece, laidOut.width, width});
        laidOut.width += width;
    }
    placeRun();
    return laidOut;
}

QString PieceText(std::u16string_view text, const TTextPiece &piece)
{
    const QString part = FromU16(text.substr(piece.begin, piece.size));
    if (!piece.rightToLeft)
        return part;
    return QChar(kRightToLeftMark) + part + QChar(kRightToLeftMark);
}
