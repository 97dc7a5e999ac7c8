#pragma once
// The lines of one account review level as a grid model: the code and name
// of each account with its debit and credit turnover and its balance; the
// amounts shown with separators (a zero blank) and handed to printing as
// exact decimals.
#include "reports/AccountReview.h"
#include "reports/FieldColumnsModel.h"

class AccountReviewLinesModel : public FieldColumnsModel {
    Q_OBJECT
public:
    enum Field { Code, Name, SumBedh, SumBest, MBedh, MBest, FieldCount };
    static bool isAmount(int field) { return field >= SumBedh && field <= MBest; }
    static QString fieldName(int field);
    // The code column's title of a level ("کد حساب کل" ...).
    static QString codeCaption(ReviewLevel level);
    // The amounts' display pattern; the footers use it too.
    static const QString AmountFormat;

    explicit AccountReviewLinesModel(QObject *parent = nullptr);

    // Shows a level's lines (none: an empty grid); the code title follows the level.
    void setLines(const std::vector<AccountReviewLine> *lines, ReviewLevel level);
    // The line behind a model row (nullptr outside).
    const AccountReviewLine *line(int row) const;
    // The amount of a line in a field.
    static Money amountOf(const AccountReviewLine &line, int field);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const std::vector<AccountReviewLine> *m_lines = nullptr;
};
