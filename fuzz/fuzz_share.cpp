// libFuzzer target for what a room sends: the share helper's lines, read
// and checked as the program reads them, put into a document through its
// mirror. Whatever comes, nothing outside the checked ranges reaches the
// document, every connection names two existing boxes from the lower id,
// and the document and its mirror stay equal (the next batch out is empty).

#include "Idee.h"
#include "TShareJson.h"
#include "TShareLimits.h"
#include "TShareMirror.h"
#include "TShareText.h"
#include "norvane.h"

#include <QByteArrayList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

void CheckDocument(const TDynaArray &ideen, const TDynaArray &links, const TShareMirror &mirror)
{
    Check(ideen.Count() == mirror.BoxCount());
    for (std::uint32_t i = 0; i < ideen.Count(); ++i) {
        const auto &box = *static_cast<const TIdee *>(ideen.At(i));
        Check(box.text && box.font);
        Check(std::isfinite(box.x) && std::isfinite(box.y));
        Check(std::abs(box.x) <= TShareLimits::kCoordinate && std::abs(box.y) <= TShareLimits::kCoordinate);
        Check(IdeeText(box).size() <= TShareLimits::kText && IsWellFormed(IdeeText(box)));
        Check(i == 0 || mirror.IdAt(i - 1) < mirror.IdAt(i));
    }
    for (std::uint32_t i = 0; i < links.Count(); ++i) {
        const auto &link = *static_cast<const TLink *>(links.At(i));
        Check(link.nr1 >= 0 && link.nr1 < link.nr2 && std::uint32_t(link.nr2) < ideen.Count());
        Check(link.arrows >= 0 && link.arrows <= 3);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TIdee *aidee = nullptr;
    TLink *alink = nullptr;
    TDynaArray ideen(sizeof(TIdee), &aidee);
    TDynaArray links(sizeof(TLink), &alink);
    TOdxSettings settings;
    // A document of two boxes, connected, already in the room.
    for (const char16_t *text : {u"Idee", u"Plan"}) {
        auto *box = static_cast<TIdee *>(ideen.Add());
        InitIdee(*box, TFont());
        AssignIdeeText(*box, text);
    }
    *static_cast<TLink *>(links.Add()) = {0, 1, 2, 0, 0};
    TShareMirror mirror(7);
    mirror.Adopt(ideen, links, settings);

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : input.split('\n')) {
        const TShareMessage message = TShareJson::Read(line);
        if (message.kind != TShareMessage::TKind::Remote)
            continue;
        mirror.Changes(ideen, links, settings);
        mirror.Apply(message.batch, ideen, links, settings);
        CheckDocument(ideen, links, mirror);
        Check(mirror.Changes(ideen, links, settings).Empty());
    }
    ReleaseAllIdeen(ideen);
    return 0;
}
