#include "TBoxListModel.h"

void TBoxListModel::SetRows(std::vector<std::pair<int, QString>> newRows)
{
    beginResetModel();
    rows = std::move(newRows);
    endResetModel();
}

int TBoxListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant TBoxListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows.size()))
        return {};
    const auto &[box, name] = rows[std::size_t(index.row())];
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
