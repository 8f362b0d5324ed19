#include "TBoxListModel.h"

void TBoxListModel::SetRows(std::vector<std::pair<int, QString>> newRows)
{
    beginResetModel();
    rows = std::move(newRows);
    qsizetype length = 0;
    for (const auto &row : rows)
        length += row.second.size() + 1;
    QString names;
    names.reserve(length);
    starts.clear();
    starts.reserve(rows.size() + 1);
    for (const auto &row : rows) {
        starts.push_back(int(names.size()));
        names += row.second;
        names += QChar(0); // no name holds one, so no match runs into the next
    }
    starts.push_back(int(names.size()));
    folded = names.toCaseFolded();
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
        const QString pattern = text.toCaseFolded();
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
    return int(all ? rows.size() : shown.size());
}

QVariant TBoxListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto &[box, name] = rows[std::size_t(all ? index.row() : shown[std::size_t(index.row())])];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return name;
    case IndexRole:
        return box;
    default:
        return {};
    }
}
