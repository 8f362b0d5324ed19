#include "SheetBoxes.h"

#include "MainUnit.h"

QString BoxName(const TIdee &idee)
{
    const std::u16string_view text = IdeeText(idee);
    if (text.empty())
        return QStringLiteral("leerer Rahmen");
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

std::vector<TNavBox> NavBoxes(const TMainForm &form)
{
    std::vector<TNavBox> boxes;
    boxes.reserve(form.ideen.Count());
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i) {
        const auto &idee = *static_cast<const TIdee *>(form.ideen.At(i));
        boxes.push_back({idee.x, idee.y, idee.width, idee.height});
    }
    return boxes;
}
