#pragma once

#include "TFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class TDynaArray;

// One idea box. Plain data: the record array moves it byte-wise, so the text
// buffer and the font are raw pointers, handled only by the helpers below.
// Neither is ever changed in place: the helpers replace them and give the box
// a new `revision`, so equal revisions mean equal text and font, which lets
// the history and the paint tell an unchanged box at a glance. Being
// unchanging, they are shared between copies of a box (the document's, the
// history's, the clipboard's) and counted: copying a box copies neither.
struct TIdee
{
    double x;      // mm, left edge
    double y;      // mm, top edge (y points down)
    double width;  // mm, as last drawn
    double height; // mm, as last drawn
    const char16_t *text; // shared, zero-terminated, never null once the box exists
    TColor linecolor;
    TColor fillcolor;
    const TFont *font; // shared, never null once the box exists
    std::uint8_t selected;
    // Names the box while the diagram is shared with others (0: not yet
    // named); it sits in what was padding, so a box costs nothing more.
    std::uint32_t shareTag;
    std::uint64_t revision; // of text and font: new with each new text or font
};

// One connection between two boxes, by index into the box array.
struct TLink
{
    std::int32_t nr1;    // the box that was dragged
    std::int32_t nr2;    // the box it was dropped on
    std::int32_t arrows; // 1 and 3: head at nr1; 2 and 3: head at nr2
    std::uint8_t hidden; // drop preview: a drop would remove it, not drawn
    std::uint8_t temp;   // drop preview: exists only for one paint
};

class TSnapshot;

// One entry of the undo history: the snapshot it owns (see TSnapshot for
// how snapshots share what did not change).
struct TUndo
{
    TSnapshot *snapshot;
};

static_assert(std::is_trivially_copyable_v<TIdee>);
static_assert(sizeof(TIdee) == 72, "a million boxes are 72 MB: keep new fields in the padding");
static_assert(std::is_trivially_copyable_v<TLink>);
static_assert(std::is_trivially_copyable_v<TUndo>);

// Gives the box a new buffer holding `text`, releasing the old one.
void AssignIdeeText(TIdee &idee, std::u16string_view text);
// Gives the box a new font object equal to `font`, releasing the old one.
void AssignIdeeFont(TIdee &idee, const TFont &font);
// The text up to its first zero code unit.
std::u16string_view IdeeText(const TIdee &idee);

// The one pair that holds a box's text buffer and font object.
// CopyIdee turns `target` (a byte copy or a zeroed record) into a copy of
// `source` that holds the same text and font (a box without them gets an
// empty text and the plain font). ReleaseIdee lets go of both; the last
// holder frees them. Any thread may hold and let go.
void CopyIdee(TIdee &target, const TIdee &source);
void ReleaseIdee(TIdee &idee);
// Gives a fresh (zeroed) box an empty text and a font equal to `font`.
void InitIdee(TIdee &idee, const TFont &font);

// Hands boxes given equal fonts one after another (a file's boxes, a
// restyled selection) the same font object, instead of a copy each: most
// documents use a few fonts, and a million copies of one cost 80 MB.
class TFontSharing
{
public:
    TFontSharing() = default;
    TFontSharing(const TFontSharing &) = delete;
    TFontSharing &operator=(const TFontSharing &) = delete;
    ~TFontSharing();

    // As AssignIdeeFont; shares the font the last call gave where it equals `font`.
    void Assign(TIdee &idee, const TFont &font);

private:
    const TFont *last = nullptr; // held
};

// Appends copies of every box of `source` to `target`.
// False when the record array could not grow; what was appended stays.
bool AppendIdeeCopies(TDynaArray &target, TDynaArray &source);
// Appends plain copies of every connection of `source` to `target`.
bool AppendLinkCopies(TDynaArray &target, TDynaArray &source);
// Releases every box of a box array and empties it.
void ReleaseAllIdeen(TDynaArray &ideen);
