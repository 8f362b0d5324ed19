#pragma once

#include "TTextPieces.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// A text too long for Qt to lay out in one go, laid out piece by piece
// (TTextPieces). Qt keeps one layout's glyphs in arrays whose size it
// reckons in an int, and its shaping crashes from some 75 million glyphs
// on (a label of 110 MB did); its advances are 26.6 fixed point in an int
// and wrap from 2^25 pixels on (a million letters at 600 dpi). Texts
// longer than `wholeUnits` code units, or so long for their size that they
// might come near that width, are laid out in pieces, all others whole.
struct TLongText
{
    struct TPiece
    {
        TTextPiece text;
        std::int64_t left = 0; // from the text's left end, in 1/64 pixel
        std::int64_t width = 0;
    };
    std::vector<TPiece> pieces; // as they show from left to right
    std::int64_t width = 0;     // of all pieces laid out
    bool rightToLeftLine = false;

    static bool LaysOutWhole(std::size_t units, int pixels);
    // The code units of one piece at the font's size in pixels: short
    // enough that no piece comes near Qt's widest, long enough that Qt's
    // cost per layout does not count.
    static std::size_t PieceUnits(int pixels);
    // Tests lower them to compare pieces with the whole at lengths Qt lays out.
    static inline std::size_t wholeUnits = std::size_t(1) << 16;
    static inline std::size_t mostPieceUnits = 4096;
};

// Sets the width of each of `pieces` of `text` in 1/64 pixel.
using TPieceWidths = std::function<void(std::u16string_view text, std::vector<TLongText::TPiece> &pieces)>;

// `text` in the font of `pixels`, laid out in pieces until they are wider
// than `widest` (1/64 pixel): no box is wider, and the rest never shows.
// The pieces are measured a million code units at a time, so that a
// measurer may share them out among threads.
TLongText LayOutLongText(std::u16string_view text, int pixels, std::int64_t widest, const TPieceWidths &measure);

// A piece as it is given to Qt and written into files: one shown right to
// left is embedded as such (U+202B ... U+202C, no width), so that spaces
// and signs at its ends run as they did in the whole, and a reader whose
// lines run left to right (SVG, EMF) shows it as Qt does.
QString PieceText(std::u16string_view text, const TTextPiece &piece);
