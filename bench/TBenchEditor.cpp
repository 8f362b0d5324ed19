/*
 * Takes part in a shared diagram as one editor, typing time stamps into boxes and measuring how
 * long the stamps of others take to show. Edits wait in a queue and are typed one key per turn of
 * the event loop, as '#' and digits counting microseconds since the epoch. When a batch is
 * applied, the touched boxes are searched for such stamps, and each is subtracted from the present
 * time. Sender and receiver therefore need the same epoch on the same steady clock.
 */
#include "TBenchEditor.h"

#include "OdxFile.h"
#include "TShareMenu.h"

#include <QTimer>

namespace {

constexpr std::size_t kStampDigits = 9;

} // namespace

TBenchEditor::TBenchEditor(std::chrono::steady_clock::time_point epoch, TMainForm *window)
    : epoch(epoch)
    , form(window)
    , share(form->findChild<TShareMenu *>())
{
    // The room's diagram shows once Entered has come and a batch bringing
    // the boxes has been painted (Applied follows its paint), in whichever
    // order the two come.
    connect(share, &TShareMenu::Entered, this, [this] {
        entered = true;
        ShownYet();
    });
    connect(share, &TShareMenu::Applied, this, [this] {
        // Stays true once reached, even if boxes are deleted before Entered comes.
        painted = painted || form->ideen.Count() >= expected;
        ShownYet();
    });
    connect(share, &TShareMenu::Applied, this, &TBenchEditor::Applied);
}

TBenchEditor::~TBenchEditor()
{
    // No question to save: the room keeps the diagram.
    form->SetUnChanged();
}

void TBenchEditor::ShownYet()
{
    // With no boxes expected, Entered alone is enough. Only the first time counts, so shownAt
    // never moves.
    if (shown || !entered || (!painted && expected > 0))
        return;
    shown = true;
    shownAt = std::chrono::steady_clock::now();
}

bool TBenchEditor::Share(const QString &invitation, const QString &name)
{
    return share->ShareInvitation(invitation, name);
}

bool TBenchEditor::Join(const QString &invitation, const QString &name)
{
    form->SetUnChanged();
    return share->JoinInvitation(invitation, name);
}

double TBenchEditor::MicrosecondsSince(std::chrono::steady_clock::time_point from) const
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count();
}

void TBenchEditor::Edit(std::uint32_t target)
{
    queued.push_back(target);
    if (!typing)
        TypeNextKey();
}

// One key a turn; the first one takes the box up for editing and fixes the stamp.
void TBenchEditor::TypeNextKey()
{
    if (!typing) {
        if (queued.empty())
            return;
        typing = true;
        box = queued.front();
        queued.pop_front();
        firstKeyAt = std::chrono::steady_clock::now();
        const auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(firstKeyAt - epoch).count();
        std::string digits = std::to_string(stamp);
        // Pads to nine digits, 1234567 becoming 001234567. The min keeps the unsigned subtraction
        // from wrapping when the stamp is longer.
        digits.insert(0, kStampDigits - std::min(kStampDigits, digits.size()), '0');
        keys = u"#";
        keys.append(digits.begin(), digits.end());
        nextKey = 0;
        // Applied skips these boxes from now on, so the editor's own stamps are not counted as
        // received.
        own.insert(box);
        form->EditIdee(int(box));
    }
    form->Panel3KeyPress(std::u16string_view(keys).substr(nextKey++, 1));
    ++keysTyped;
    if (nextKey < keys.size()) {
        QTimer::singleShot(0, this, &TBenchEditor::TypeNextKey);
        return;
    }
    form->EndEditing();
    share->Flush();
    typingTimes.push_back(MicrosecondsSince(firstKeyAt));
    ++typed;
    typing = false;
    if (!queued.empty())
        QTimer::singleShot(0, this, &TBenchEditor::TypeNextKey);
}

void TBenchEditor::Applied(const TShareMirror::TApplied &applied)
{
    const auto now = std::chrono::steady_clock::now();
    for (const std::uint32_t index : applied.touched) {
        if (index >= form->ideen.Count())
            continue;
        const std::u16string_view text = IdeeText(*static_cast<const TIdee *>(std::as_const(form->ideen).At(index)));
        const std::size_t hash = text.rfind(u'#');
        if (hash == std::u16string_view::npos || counted.contains(index) || own.contains(index))
            continue;
        // A stamp can arrive over several batches; try_emplace keeps the time of the first one
        // that showed its '#'.
        firstSeen.try_emplace(index, now);
        // Still incomplete: the box is not marked as counted, so a later batch can finish it.
        if (text.size() - hash - 1 != kStampDigits)
            continue;
        std::int64_t stamp = 0;
        for (const char16_t digit : text.substr(hash + 1))
            stamp = stamp * 10 + (digit - u'0');
        const auto typedAt = epoch + std::chrono::microseconds(stamp);
        counted.insert(index);
        complete.push_back(std::chrono::duration<double, std::micro>(now - typedAt).count());
        // A stamp of 1000 µs first seen at 5000 and complete at 9000 gives 4000 here and 8000 in
        // complete.
        firstKey.push_back(std::chrono::duration<double, std::micro>(firstSeen[index] - typedAt).count());
    }
}

std::string TBenchEditor::Content()
{
    // Changes the window's own boxes, so that the local selection makes no difference to the
    // result.
    for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
        static_cast<TIdee *>(form->ideen.At(i))->selected = 0;
    return SerializeOdx(form->ideen, form->links, form->CurrentSettings());
}

// FNV-1a: the same in every process.
std::uint64_t TBenchEditor::Hash(const std::string &bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}
