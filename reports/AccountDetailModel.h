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
        TYPZ, ARZNAME, BEDZ, BESZ, MANDEHZ, GSND,
        // Held for the print manager and the spreadsheet; no column of the grids at the start.
        ZCOD, BCOD2, BCOD3, MRKZ_CNAM, MRKZ2_CNAM, MRKZ3_CNAM, PERSON2_NAME, PERSON3_NAME, FTYPE, RADF, MRKZ_NAME,
        MRKZ2_NAME, MRKZ3_NAME, GRUP, GRUPDEF, SYST, SYSC, SYSR, RSIGN, SYSP, FieldCount
    };
    static QString fieldName(int field);

    // The two views: with the running columns (View_DetailC) and the rows as
    // read (ViewDetailC). Each titles the fields in its own way and holds
    // its own set of them.
    enum class View { Running, Rows };
    // Whether the view holds the field (the print manager offers it).
    static bool holds(View view, int field);
    // Whether the field is a column of the view's grid when it opens.
    static bool inGridAtStart(View view, int field);

    explicit AccountDetailModel(AccountDetail &detail, View view = View::Running, QObject *parent = nullptr);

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
