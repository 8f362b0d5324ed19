/*
 * Turns boxes into the German names, counts and notes shown to the user, and into bare rectangles.
 * The BoxName overloads all end in BoxNameText, which supplies the name of an empty box.
 */
#include "SheetBoxes.h"

#include "GermanUi.h"
#include "MainUnit.h"
#include "QtText.h"

QString BoxName(const TIdee &idee)
{
    return BoxName(IdeeText(idee));
}

QString BoxName(const TMainForm &form, int index)
{
    return BoxName(*static_cast<const TIdee *>(form.ideen.At(std::uint32_t(index))));
}

QString BoxCount(qint64 count)
{
    return GermanCount(count, QStringLiteral("Rahmen"), QStringLiteral("Rahmen"));
}

// The result may view the caller's characters, so it must not outlive them.
std::u16string_view BoxNameText(std::u16string_view text)
{
    return text.empty() ? std::u16string_view(u"leerer Rahmen") : text;
}

QString BoxName(std::u16string_view text)
{
    return FromU16(BoxNameText(text));
}

std::vector<TNavBox> NavBoxes(const TMainForm &form)
{
    std::vector<TNavBox> boxes;
    boxes.reserve(form.ideen.Count());
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i) {
        const auto &idee = *static_cast<const TIdee *>(form.ideen.At(i));
        // Entry i stays box i, so an index means the same in both lists.
        boxes.push_back({idee.x, idee.y, idee.width, idee.height});
    }
    return boxes;
}

QString DeletedNote(const TMainForm &form, const std::vector<int> &indexes)
{
    if (indexes.empty())
        return {};
    // The name is read from the form, so this must run before the box is removed.
    if (indexes.size() == 1)
        return QStringLiteral("Gelöscht: %1").arg(BoxName(form, indexes.front()));
    return BoxCount(qint64(indexes.size())) + QStringLiteral(" gelöscht");
}
