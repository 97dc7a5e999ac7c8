#pragma once
// The lines of an account detail view as a grid model, under the voucher
// view's column names.
#include "reports/AccountDetail.h"
#include "reports/FieldColumnsModel.h"

class AccountDetailModel : public FieldColumnsModel {
    Q_OBJECT
public:
    enum Field {
        FYEAR, SHOM, CODE, SATF, DAT, KCOD, MCOD, TCOD, BCOD, SHRH, BEDH, BEST, MANDEH, VALE, MANDVALE, PCOD,
        PDAT, SRT, M_SHRH, ATTR, GRPDF_NAME, GRUP_NAME, KOLL_NAME, KOLL_FTYPE, MOIN_NAME, TFSL_NAME, PERSON_NAME,
        TYPZ, ARZNAME, BEDZ, BESZ, MANDEHZ, GSND, FieldCount
    };
    static QString fieldName(int field);

    explicit AccountDetailModel(AccountDetail &detail, QObject *parent = nullptr);

    void refresh();
    // Removes a line from the in-memory table (the navigator's delete).
    void removeLine(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    AccountDetail &m_detail;
};

// "yyyy/mm/dd" of a date integer; blank for 0.
QString DateText(int yyyymmdd);
