#include "TBoxListModel.h"

#include "QtText.h"

#include <string>

namespace {

// Appends `text` case-folded as QString::toCaseFolded folds it, letter by
// letter; plain ASCII (most names) without a look into the Unicode tables.
void AppendFolded(std::u16string &out, std::u16string_view text)
{
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c < 0x80) {
            out += c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            continue;
        }
        char32_t point = c;
        if (QChar::isHighSurrogate(c) && k + 1 < text.size() && QChar::isLowSurrogate(text[k + 1]))
            point = QChar::surrogateToUcs4(c, text[++k]);
        const char32_t folded = QChar::toCaseFolded(point);
        if (QChar::requiresSurrogates(folded)) {
            out += QChar::highSurrogate(folded);
            out += QChar::lowSurrogate(folded);
        } else {
            out += char16_t(folded);
        }
    }
}

} // namespace

void TBoxListModel::SetRows(TBoxRows newRows)
{
    beginResetModel();
    rows = std::move(newRows);
    std::u16string names;
    names.reserve(rows.Letters() + rows.Count());
    starts.clear();
    starts.reserve(rows.Count() + 1);
    for (std::size_t row = 0; row < rows.Count(); ++row) {
        starts.push_back(int(names.size()));
        AppendFolded(names, rows.Name(row));
        names += u'\0'; // no name holds one, so no match runs into the next
    }
    starts.push_back(int(names.size()));
    folded = QString::fromUtf16(names.data(), qsizetype(names.size()));
    all = true;
    shown.clear();
    endResetModel();
}

// One search through all names: a match's row is found by walking on from
// the last match's, and the search goes on at the next row's name.
void TBoxListModel::SetFilter(const QString &text)
{
    beginResetModel();
    all = text.isEmpty();
    shown.clear();
    if (!all) {
        std::u16string folding;
        AppendFolded(folding, U16View(text));
        const QString pattern = QString::fromUtf16(folding.data(), qsizetype(folding.size()));
        std::size_t row = 0;
        for (qsizetype at = folded.indexOf(pattern); at >= 0; at = folded.indexOf(pattern, at)) {
            while (starts[row + 1] <= at)
                ++row;
            shown.push_back(int(row));
            at = starts[row + 1];
        }
    }
    endResetModel();
}

int TBoxListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(all ? rows.Count() : shown.size());
}

QVariant TBoxListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t row = std::size_t(all ? index.row() : shown[std::size_t(index.row())]);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return FromU16(rows.Name(row));
    case IndexRole:
        return rows.Box(row);
    default:
        return {};
    }
}
