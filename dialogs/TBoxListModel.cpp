#include "TBoxListModel.h"

#include "QtText.h"
#include "TParallel.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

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

// Where a pattern stands in a long text, by Boyer-Moore-Horspool on the
// code units' low bytes, with one table for a whole walk through the
// names (Qt's indexOf makes its table anew at every call, once a match).
class TSearcher
{
public:
    explicit TSearcher(std::u16string_view pattern) : pattern(pattern)
    {
        skip.fill(std::max<std::size_t>(pattern.size(), 1));
        for (std::size_t i = 0; i + 1 < pattern.size(); ++i)
            skip[pattern[i] & 0xFF] = pattern.size() - 1 - i;
    }

    // The first place at or after `from`, npos where there is none.
    std::size_t Find(std::u16string_view text, std::size_t from) const
    {
        const std::size_t m = pattern.size();
        if (m == 0)
            return std::u16string_view::npos;
        const char16_t last = pattern[m - 1];
        for (std::size_t at = from; at + m <= text.size();) {
            const char16_t c = text[at + m - 1];
            if (c == last && text.compare(at, m - 1, pattern, 0, m - 1) == 0)
                return at;
            at += skip[c & 0xFF];
        }
        return std::u16string_view::npos;
    }

private:
    std::u16string_view pattern;
    std::array<std::size_t, 256> skip;
};

} // namespace

void TBoxListModel::SetRows(TBoxRows newRows)
{
    beginResetModel();
    rows = std::move(newRows);
    folded.clear();
    folded.reserve(rows.Letters() + rows.Count());
    starts.clear();
    starts.reserve(rows.Count() + 1);
    for (std::size_t row = 0; row < rows.Count(); ++row) {
        starts.push_back(int(folded.size()));
        AppendFolded(folded, rows.Name(row));
        folded += u'\0'; // no name holds one, so no match runs into the next
    }
    starts.push_back(int(folded.size()));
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
        std::u16string pattern;
        AppendFolded(pattern, U16View(text));
        // A zero ends each name and stands in none.
        const bool findable = pattern.find(u'\0') == std::u16string::npos;
        if (findable)
            shown = RowsHolding(pattern);
    }
    endResetModel();
}

// The rows are searched in ranges side by side, each on its own thread.
std::vector<int> TBoxListModel::RowsHolding(std::u16string_view pattern) const
{
    const TSearcher searcher(pattern);
    const std::size_t count = rows.Count();
    std::vector<std::uint8_t> holds(count, 0);
    ForRangesInParallel(count, kLeastRowsPerThread, [&](std::size_t first, std::size_t end) {
        const std::u16string_view text = std::u16string_view(folded).substr(0, std::size_t(starts[end]));
        std::size_t row = first;
        for (std::size_t at = searcher.Find(text, std::size_t(starts[first])); at != std::u16string_view::npos;
             at = searcher.Find(text, at)) {
            while (std::size_t(starts[row + 1]) <= at)
                ++row;
            holds[row] = 1;
            at = std::size_t(starts[row + 1]);
        }
    });
    std::vector<int> found;
    for (std::size_t row = 0; row < count; ++row)
        if (holds[row])
            found.push_back(int(row));
    return found;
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
