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
    // Part of a right-to-left run longer than a piece: the run's pieces
    // show in reverse order, each as right-to-left text.
    bool rightToLeft = false;
    bool operator==(const TTextPiece &) const = default;
};

// A text cut, from its start on, into pieces of at most `longest` code
// units that Qt lays out one by one as it would have laid out the whole:
// cut after a space, else where a line may break, else between two
// characters as the reader sees them (grapheme clusters), and only where
// the text on either side keeps its writing direction (the last letter
// before the cut, if any, runs left to right, or the one after it does).
// A right-to-left run (Arabic, Hebrew) longer than a piece has no such
// place inside; its pieces come marked, to be shown in reverse order. Only
// a cluster longer than a piece (a letter under thousands of accents) is
// cut inside, never between the halves of a surrogate pair.
// Pieces come one at a time: a text of a hundred million letters is laid
// out only as far as a box can be wide.
class TTextPieces
{
public:
    TTextPieces(std::u16string_view text, std::size_t longest);

    std::optional<TTextPiece> Next();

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
    TTextPiece Take(std::size_t cut, bool rightToLeft);

    std::u16string_view text;
    std::size_t longest;
    std::size_t at = 0;
    // The last letter before `at` runs right to left.
    bool afterRightToLeft = false;
    // A stretch cut anywhere (a right-to-left run, or the spaces and signs
    // after it), while at < stretchEnd.
    std::size_t stretchEnd = 0;
    bool stretchRightToLeft = false;
};

// The whole text cut as TTextPieces cuts it.
std::vector<TTextPiece> CutIntoPieces(std::u16string_view text, std::size_t longest);
