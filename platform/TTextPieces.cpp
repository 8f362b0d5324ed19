#include "TTextPieces.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Characters past the searched places that the boundary rules may look at.
constexpr std::size_t kLookahead = 16;

bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The second half of a surrogate pair: no place to cut at.
bool InsidePair(std::u16string_view text, std::size_t i)
{
    return i > 0 && i < text.size() && IsLow(text[i]) && IsHigh(text[i - 1]);
}

char32_t CodePointAt(std::u16string_view text, std::size_t i)
{
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]))
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    return text[i];
}

bool LeftToRight(char32_t c)
{
    return QChar::direction(c) == QChar::DirL;
}

bool RightToLeft(char32_t c)
{
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

// Spaces and signs, which take the direction of the letters around them.
bool Neutral(char32_t c)
{
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirWS || direction == QChar::DirON || direction == QChar::DirB
        || direction == QChar::DirS || direction == QChar::DirBN;
}

// What belongs to the character before it: accents, joiners, skin tones.
bool Extends(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        return (c >= 0x1F3FB && c <= 0x1F3FF);
    }
}

} // namespace

TTextPieces::TTextPieces(std::u16string_view text, std::size_t longest)
    : text(text)
    , longest(std::max<std::size_t>(longest, 2))
    , rightToLeftLine(QStringView(text.data(), qsizetype(text.size())).isRightToLeft())
{
}

bool TTextPieces::WithLine(char32_t c) const
{
    return rightToLeftLine ? RightToLeft(c) : LeftToRight(c);
}

bool TTextPieces::AgainstLine(char32_t c) const
{
    return rightToLeftLine ? LeftToRight(c) : RightToLeft(c);
}

bool TTextPieces::EndsAgainstLine(std::size_t from, std::size_t to, bool before) const
{
    for (std::size_t i = to; i > from; --i) {
        if (InsidePair(text, i - 1))
            continue;
        const char32_t c = CodePointAt(text, i - 1);
        if (WithLine(c))
            return false;
        if (AgainstLine(c))
            return true;
    }
    return before;
}

std::optional<TTextPiece> TTextPieces::Next()
{
    if (at >= text.size())
        return std::nullopt;
    if (at < stretchEnd)
        return PieceOfStretch();
    const std::size_t limit = std::min(text.size(), at + longest);
    if (limit == text.size())
        return Take(limit, false);
    const std::vector<bool> safe = SafePlaces(limit);
    if (const std::size_t cut = BestCut(limit, safe))
        return Take(cut, false);
    // No cluster boundary: cut at the last place that keeps the direction.
    for (std::size_t cut = limit; cut > at; --cut)
        if (safe.empty() ? !InsidePair(text, cut) : bool(safe[cut - at]))
            return Take(cut, false);
    StartStretch();
    return PieceOfStretch();
}

TTextPiece TTextPieces::Take(std::size_t cut, bool against)
{
    const TTextPiece piece{at, cut - at, against != rightToLeftLine, against};
    afterAgainst = EndsAgainstLine(at, cut, afterAgainst);
    at = cut;
    return piece;
}

// A cut keeps both sides' directions where the last letter before it runs
// with the line, or the character after it is such a letter: the
// characters on either side then resolve as they did in the whole.
std::vector<bool> TTextPieces::SafePlaces(std::size_t limit) const
{
    // Most text holds no character from Hebrew on, and runs left to right.
    if (!rightToLeftLine && !afterAgainst
        && std::all_of(text.begin() + std::ptrdiff_t(at), text.begin() + std::ptrdiff_t(limit),
                       [](char16_t c) { return c < 0x0590; }))
        return {};
    std::vector<bool> safe(limit - at + 1, false);
    bool against = afterAgainst;
    for (std::size_t c = at; c <= limit; ++c) {
        if (c == text.size()) {
            safe[c - at] = true;
            break;
        }
        if (InsidePair(text, c))
            continue;
        const char32_t letter = CodePointAt(text, c);
        const bool with = WithLine(letter);
        safe[c - at] = !against || with;
        if (with)
            against = false;
        else if (AgainstLine(letter))
            against = true;
    }
    return safe;
}

// After a space where one lies in the piece's second half, else where a
// line may break there, else between two clusters there; else the last of
// these places in the first half.
std::size_t TTextPieces::BestCut(std::size_t limit, const std::vector<bool> &safe) const
{
    const std::size_t half = at + longest / 2;
    const auto allowed = [&](std::size_t c) { return safe.empty() || safe[c - at]; };
    std::size_t afterSpace = 0;
    for (std::size_t c = limit; c > at && !afterSpace; --c)
        if (text[c - 1] == u' ' && !InsidePair(text, c) && !Extends(CodePointAt(text, c)) && allowed(c))
            afterSpace = c;
    if (afterSpace >= half)
        return afterSpace;
    const std::size_t lineBreak = LastBoundary(QTextBoundaryFinder::Line, limit, safe);
    if (lineBreak >= half)
        return lineBreak;
    const std::size_t cluster = LastBoundary(QTextBoundaryFinder::Grapheme, limit, safe);
    if (cluster >= half)
        return cluster;
    return std::max({afterSpace, lineBreak, cluster});
}

std::size_t TTextPieces::LastBoundary(int type, std::size_t limit, const std::vector<bool> &safe) const
{
    const std::size_t window = std::min(text.size() - at, limit - at + kLookahead);
    QTextBoundaryFinder finder(QTextBoundaryFinder::BoundaryType(type), reinterpret_cast<const QChar *>(text.data() + at),
                               qsizetype(window));
    std::size_t last = 0;
    for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
        const std::size_t c = at + std::size_t(b);
        // The window's end is no boundary unless the text ends there.
        if (c > limit || (std::size_t(b) == window && c < text.size()))
            break;
        if ((safe.empty() || safe[c - at]) && !InsidePair(text, c))
            last = c;
    }
    return last;
}

// From a letter against the line to the next one with it: the spaces and
// signs at its end stay out of it (they run with the line between it and
// that letter), and are a stretch of their own where it holds nothing else.
void TTextPieces::StartStretch()
{
    std::size_t end = at;
    while (end < text.size() && (InsidePair(text, end) || !WithLine(CodePointAt(text, end))))
        ++end;
    std::size_t runEnd = end;
    while (runEnd > at) {
        std::size_t last = runEnd - 1;
        if (InsidePair(text, last))
            --last;
        if (!Neutral(CodePointAt(text, last)))
            break;
        runEnd = last;
    }
    stretchAgainst = runEnd > at;
    stretchEnd = stretchAgainst ? runEnd : end;
    if (stretchEnd <= at) // not met: there was no place to keep, so a letter follows
        stretchEnd = std::min(text.size(), at + longest);
}

TTextPiece TTextPieces::PieceOfStretch()
{
    const std::size_t limit = std::min(stretchEnd, at + longest);
    if (limit == stretchEnd)
        return Take(limit, stretchAgainst);
    if (const std::size_t cut = BestCut(limit, {}))
        return Take(cut, stretchAgainst);
    return Take(InsidePair(text, limit) ? limit - 1 : limit, stretchAgainst);
}

std::vector<TTextPiece> CutIntoPieces(std::u16string_view text, std::size_t longest)
{
    std::vector<TTextPiece> pieces;
    TTextPieces cutter(text, longest);
    while (const std::optional<TTextPiece> piece = cutter.Next())
        pieces.push_back(*piece);
    return pieces;
}
