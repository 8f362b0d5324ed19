#pragma once

#include "TBoxRows.h"

#include <QAbstractListModel>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// The boxes a dialog offers, as (index, name) rows, and the filter in front
// of them. A view asks only for the rows it shows, so a list of a million
// boxes costs no widget and no string per box; the filter leaves out rows
// instead of hiding them (a screen reader counts and names the rows on the
// screen).
// It searches one case-folded copy of all names at once, so that a typed
// character answers at once in a long list.
class TBoxListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int IndexRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    void SetRows(TBoxRows rows);
    // Only the rows whose name holds `text` in any case stay; every row
    // for an empty one.
    void SetFilter(const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    // A filter over fewer rows searches on one thread.
    static constexpr std::size_t kLeastRowsPerThread = 50000;
    std::vector<int> RowsHolding(std::u16string_view pattern) const;

    TBoxRows rows;
    std::u16string folded;    // every name case-folded, each followed by a zero
    std::vector<int> starts;  // where each row's name begins in `folded`
    std::vector<int> shown;   // the rows the filter leaves, in order
    bool all = true;          // no filter: every row, without a list of them
};
