#pragma once

#include "TFont.h"

#include <cstddef>
#include <memory>
#include <string_view>

// Texts and fonts of boxes as the history keeps them. A snapshot of a
// million boxes stored each box's text and font in allocations of their
// own: two million small allocations and a quarter of a gigabyte, the
// first typed character after opening waiting for them. The pool copies
// them into blocks of growing size instead (texts one after another, a font
// once for a run of boxes that have it), and hands each out as a shared
// pointer into its block: the block lives while the history holds any box
// of it.
class TContentPool
{
public:
    struct TContent
    {
        std::u16string_view text;
        const TFont *font;
    };

    // A content holding copies of `text` and `font`.
    std::shared_ptr<const TContent> Add(std::u16string_view text, const TFont &font);

private:
    struct TBlock;
    // A new block after `size` contents: a change of a few boxes takes a
    // small one, a whole document ever larger ones up to a limit, so that
    // one box the history still needs keeps few others' texts alive.
    static std::size_t NextBlockSize(std::size_t size);

    std::shared_ptr<TBlock> block;
};
