#pragma once

#include <QAbstractListModel>
#include <QString>

#include <utility>
#include <vector>

// The boxes a dialog offers, as (index, name) rows. A view asks only for
// the rows it shows, so a list of 100,000 boxes costs no widget per box,
// and a filter in front of it leaves out rows instead of hiding them (a
// screen reader counts and names the rows on the screen).
class TBoxListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int IndexRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    void SetRows(std::vector<std::pair<int, QString>> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<std::pair<int, QString>> rows;
};
