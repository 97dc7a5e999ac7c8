#pragma once
// The browsing page's list of voucher headers: dates as yyyy/mm/dd, totals
// with thousands separators, and the names of the creating and confirming
// users instead of their codes. Sorting and the filter row still work on the
// stored values (the edit role).
#include "data/fb/DatasetModel.h"

#include <QHash>
#include <functional>

class VoucherBrowseModel : public fb::DatasetModel {
    Q_OBJECT
public:
    // `userName` gives the name of a user code (empty when there is none).
    VoucherBrowseModel(fb::Dataset &headers, std::function<QString(int)> userName, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The column titles of the list.
    static QString titleOf(const QString &field);

private:
    std::function<QString(int)> m_userName;
    mutable QHash<int, QString> m_names; // user code -> name, read once
};
