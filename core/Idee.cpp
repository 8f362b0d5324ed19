#include "Idee.h"

#include "norvane.h"

#include <atomic>
#include <cstring>

namespace {

std::uint64_t NewRevision()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

const char16_t *NewText(std::u16string_view text)
{
    auto *buffer = new char16_t[text.size() + 1]();
    if (!text.empty())
        std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    return buffer;
}

} // namespace

void AssignIdeeText(TIdee &idee, std::u16string_view text)
{
    const char16_t *buffer = NewText(text);
    delete[] idee.text;
    idee.text = buffer;
    idee.revision = NewRevision();
}

void AssignIdeeFont(TIdee &idee, const TFont &font)
{
    const TFont *copy = new TFont(font);
    delete idee.font;
    idee.font = copy;
    idee.revision = NewRevision();
}

std::u16string_view IdeeText(const TIdee &idee)
{
    return idee.text ? std::u16string_view(idee.text) : std::u16string_view();
}

void CopyIdee(TIdee &target, const TIdee &source)
{
    CopyIdee(target, source, IdeeText(source), source.font ? *source.font : TFont());
}

void CopyIdee(TIdee &target, const TIdee &source, std::u16string_view text, const TFont &font)
{
    std::memcpy(&target, &source, sizeof(TIdee));
    target.text = NewText(text);
    target.font = new TFont(font);
}

void ReleaseIdee(TIdee &idee)
{
    delete[] idee.text;
    delete idee.font;
    idee.text = nullptr;
    idee.font = nullptr;
}

void InitIdee(TIdee &idee, const TFont &font)
{
    AssignIdeeText(idee, u"");
    AssignIdeeFont(idee, font);
}

bool AppendIdeeCopies(TDynaArray &target, TDynaArray &source)
{
    for (std::uint32_t i = 0; i < source.Count(); ++i) {
        const auto &box = *static_cast<const TIdee *>(source.At(i));
        auto *copy = static_cast<TIdee *>(target.Add());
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
        std::memcpy(copy, source.At(i), sizeof(TLink));
    }
    return true;
}

void ReleaseAllIdeen(TDynaArray &ideen)
{
    for (std::uint32_t i = 0; i < ideen.Count(); ++i)
        ReleaseIdee(*static_cast<TIdee *>(ideen.At(i)));
    ideen.Clear();
}
