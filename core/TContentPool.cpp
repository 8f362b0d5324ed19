#include "TContentPool.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

constexpr std::size_t kLargestBlock = 4096;
// Letters set aside with each content; a longer text takes a chunk of its own.
constexpr std::size_t kLettersPerContent = 16;

} // namespace

struct TContentPool::TBlock
{
    explicit TBlock(std::size_t size) { contents.reserve(size); }

    bool Full() const { return contents.size() == contents.capacity(); }
    std::u16string_view CopyOf(std::u16string_view text);
    const TFont *Font(const TFont &font);

    std::vector<TContent> contents; // never beyond its capacity: pointers into it stay
    std::vector<std::unique_ptr<char16_t[]>> letters;
    char16_t *free = nullptr;
    std::size_t freeLetters = 0;
    std::deque<TFont> fonts; // grows without moving what it holds
};

std::u16string_view TContentPool::TBlock::CopyOf(std::u16string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > freeLetters) {
        freeLetters = std::max(text.size(), contents.capacity() * kLettersPerContent);
        letters.push_back(std::make_unique_for_overwrite<char16_t[]>(freeLetters));
        free = letters.back().get();
    }
    char16_t *const copy = std::copy(text.begin(), text.end(), free);
    const std::u16string_view stored(free, text.size());
    freeLetters -= text.size();
    free = copy;
    return stored;
}

// Boxes side by side mostly share their font.
const TFont *TContentPool::TBlock::Font(const TFont &font)
{
    if (fonts.empty() || !(fonts.back() == font))
        fonts.push_back(font);
    return &fonts.back();
}

std::size_t TContentPool::NextBlockSize(std::size_t size)
{
    return std::min(std::max<std::size_t>(2 * size, 1), kLargestBlock);
}

std::shared_ptr<const TContentPool::TContent> TContentPool::Add(std::u16string_view text, const TFont &font)
{
    if (!block || block->Full())
        block = std::make_shared<TBlock>(NextBlockSize(block ? block->contents.size() : 0));
    const std::u16string_view copy = block->CopyOf(text);
    block->contents.push_back(TContent{copy, block->Font(font)});
    // Shares the block's count: the content lives as long as its block.
    return std::shared_ptr<const TContent>(block, &block->contents.back());
}
