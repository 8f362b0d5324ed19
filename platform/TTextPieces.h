#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// One piece of a text that is laid out piece by piece.
struct TTextPiece
{
    std::size_t begin = 0;
    std::size_t size = 0;
    // Shown as right-to-left text.
    bool rightToLeft = false;
    // Part of a run against the line's direction that is longer than a
    // piece (Arabic in a German line, German in a Hebrew one): the run's
    // pieces show in reverse order.
    bool againstLine = false;
    bool operator==(const TTextPiece &) const = default;
};

// A text cut, from its start on, into pieces of at most `longest` code
// units that Qt lays out one by one as it would have laid out the whole:
// cut after a space, else where a line may break, else between two
// characters as the reader sees them (grapheme clusters), and only where
// the text on either side keeps its writing direction. The line runs as
// its first letter does (as Qt's painters lay it out), and a cut keeps the
// directions where the last letter before it, if any, runs with the line,
// or the one after it does. A run against the line longer than a piece
// has no such place inside; its pieces come marked, to be shown in reverse
// order. Only a cluster longer than a piece (a letter under thousands of
// accents) is cut inside, never between the halves of a surrogate pair.
// Pieces come one at a time: a text of a hundred million letters is laid
// out only as far as a box can be wide.
class TTextPieces
{
public:
    TTextPieces(std::u16string_view text, std::size_t longest);

    std::optional<TTextPiece> Next();
    // Whether the line runs right to left (its first letter does).
    bool RightToLeftLine() const { return rightToLeftLine; }

private:
    // Whether each place in [at, limit] keeps the writing direction, by
    // its distance from `at`; empty where all of them do.
    std::vector<bool> SafePlaces(std::size_t limit) const;
    // The best place in (at, limit] to cut at among those `safe` allows
    // (all where empty); 0 where there is no cluster boundary there.
    std::size_t BestCut(std::size_t limit, const std::vector<bool> &safe) const;
    // The last boundary of `type` (a QTextBoundaryFinder type) in
    // (at, limit] that `safe` allows, 0 where there is none.
    std::size_t LastBoundary(int type, std::size_t limit, const std::vector<bool> &safe) const;
    // The stretch from `at` on that has no place keeping the direction.
    void StartStretch();
    TTextPiece PieceOfStretch();
    TTextPiece Take(std::size_t cut, bool against);
    bool WithLine(char32_t c) const;
    bool AgainstLine(char32_t c) const;
    // Whether the last letter of [from, to) runs against the line; `before`
    // where [from, to) has no letter.
    bool EndsAgainstLine(std::size_t from, std::size_t to, bool before) const;

    std::u16string_view text;
    std::size_t longest;
    bool rightToLeftLine;
    std::size_t at = 0;
    // The last letter before `at` runs against the line.
    bool afterAgainst = false;
    // A stretch cut anywhere (a run against the line, or the spaces and
    // signs after it), while at < stretchEnd.
    std::size_t stretchEnd = 0;
    bool stretchAgainst = false;
};

// The whole text cut as TTextPieces cuts it.
std::vector<TTextPiece> CutIntoPieces(std::u16string_view text, std::size_t longest);
