/*
 * Manages the text and font a box points to as immutable blocks shared by counting. Assigning
 * makes or shares a block, lets go of the old one and gives the box a new revision, so other boxes
 * holding the old block are unaffected. Copying a box adds a holder to both blocks, and releasing
 * it takes one away from each.
 */
#include "Idee.h"

#include "norvane.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Numbers start at 1 and do not repeat between threads. CopyIdee takes the number along, so a copy
// has its source's revision until it is changed.
std::uint64_t NewRevision()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// A text or font is never changed once made, so every copy of a box (the
// document's, the history's, the clipboard's) shares it. Each carries a
// count of its holders in front of it; the last to let go frees it.
struct alignas(std::max_align_t) THolders
{
    // The maker is the first holder. The struct's alignment makes its size a multiple of the
    // strictest ordinary one, so the content behind it is aligned too.
    std::atomic<std::uint32_t> count{1};
};

THolders &HoldersOf(const void *shared)
{
    return *std::launder(reinterpret_cast<THolders *>(const_cast<char *>(static_cast<const char *>(shared)) - sizeof(THolders)));
}

void *NewShared(std::size_t bytes)
{
    char *block = static_cast<char *>(::operator new(sizeof(THolders) + bytes));
    new (block) THolders;
    return block + sizeof(THolders);
}

// True when `shared` has no holder left and its block is to be freed.
bool LetGo(const void *shared)
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
    return HoldersOf(shared).count.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void FreeShared(const void *shared)
{
    THolders &holders = HoldersOf(shared);
    holders.~THolders();
    ::operator delete(&holders);
}

template <class T>
const T *Share(const T *shared)
{
    // Relaxed order is enough: the caller's side already has a holder, so the count cannot reach
    // zero meanwhile.
    HoldersOf(shared).count.fetch_add(1, std::memory_order_relaxed);
    return shared;
}

const char16_t *NewText(std::u16string_view text)
{
    auto *buffer = static_cast<char16_t *>(NewShared((text.size() + 1) * sizeof(char16_t)));
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (!text.empty())
        std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    buffer[text.size()] = 0;
    return buffer;
}

const TFont *NewFont(const TFont &font)
{
    return new (NewShared(sizeof(TFont))) TFont(font);
}

void ReleaseText(const char16_t *text)
{
    if (text && LetGo(text))
        FreeShared(text);
}

void ReleaseFont(const TFont *font)
{
    if (font && LetGo(font)) {
        font->~TFont();
        FreeShared(font);
    }
}

// Box `idee` takes `font` (a reference it holds) in place of its own.
void HandFont(TIdee &idee, const TFont *font)
{
    ReleaseFont(idee.font);
    idee.font = font;
    idee.revision = NewRevision();
}

} // namespace

void AssignIdeeText(TIdee &idee, std::u16string_view text)
{
    // The new text is made before the old is released, so `text` may be a view of this box's own
    // text.
    const char16_t *buffer = NewText(text);
    ReleaseText(idee.text);
    idee.text = buffer;
    idee.revision = NewRevision();
}

void AssignIdeeFont(TIdee &idee, const TFont &font)
{
    HandFont(idee, NewFont(font));
}

TFontSharing::~TFontSharing()
{
    ReleaseFont(last);
}

void TFontSharing::Assign(TIdee &idee, const TFont &font)
{
    // Only the latest font is remembered: fonts A, A, B, A make three blocks.
    if (!last || !(*last == font)) {
        ReleaseFont(last);
        last = NewFont(font);
    }
    HandFont(idee, Share(last));
}

std::u16string_view IdeeText(const TIdee &idee)
{
    return idee.text ? std::u16string_view(idee.text) : std::u16string_view();
}

void CopyIdee(TIdee &target, const TIdee &source)
{
    // Overwrites the target's pointers without releasing them, so the target must not hold a text
    // or font yet.
    std::memcpy(&target, &source, sizeof(TIdee));
    target.text = source.text ? Share(source.text) : NewText(u"");
    target.font = source.font ? Share(source.font) : NewFont(TFont());
}

void ReleaseIdee(TIdee &idee)
{
    ReleaseText(idee.text);
    ReleaseFont(idee.font);
    // Null pointers make a second release harmless.
    idee.text = nullptr;
    idee.font = nullptr;
}

void InitIdee(TIdee &idee, const TFont &font)
{
    // Assigning releases what the box held, so its pointers must be null or valid on entry.
    AssignIdeeText(idee, u"");
    AssignIdeeFont(idee, font);
}

bool AppendIdeeCopies(TDynaArray &target, TDynaArray &source)
{
    for (std::uint32_t i = 0; i < source.Count(); ++i) {
        const auto &box = *static_cast<const TIdee *>(std::as_const(source).At(i));
        auto *copy = static_cast<TIdee *>(target.Add());
        // On failure the copies already added stay in `target`, complete and still to be released.
        if (!copy)
            return false;
        CopyIdee(*copy, box);
    }
    return true;
}

bool AppendLinkCopies(TDynaArray &target, TDynaArray &source)
{
    for (std::uint32_t i = 0; i < source.Count(); ++i) {
        auto *copy = target.Add();
        if (!copy)
            return false;
        // A link is copied as plain bytes, with no holders to count.
        std::memcpy(copy, std::as_const(source).At(i), sizeof(TLink));
    }
    return true;
}

void ReleaseAllIdeen(TDynaArray &ideen)
{
    for (std::uint32_t i = 0; i < ideen.Count(); ++i)
        ReleaseIdee(*static_cast<TIdee *>(ideen.At(i)));
    // Cleared last, as the loop needs the boxes to reach their texts and fonts.
    ideen.Clear();
}
