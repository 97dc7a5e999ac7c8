#pragma once
// The standard form of one voucher (Sanad_Std): per side (debit rows, then
// credit rows) a line for each general account with its debit and credit
// totals, under it its subsidiaries with their turnover, sub-subsidiaries and
// detail accounts (at the sub-subsidiary level), and the voucher's rows
// numbered 1, 2, 3 ... in the order shown. The sums are the database's.
#include "shell/Money.h"

#include <QString>
#include <optional>
#include <vector>

namespace fb {
class Attachment;
}

struct VoucherStandardLine {
    int side = 0; // RSign: 0 debit row, 1 credit row
    std::optional<qint64> kcod, mcod, tcod, bcod, srt;
    int radf = 0;    // print row number of a voucher-row line; 0 on total lines
    QString name;    // hnam: account name or row description, indented by level
    std::optional<Money> rowAmount;        // jozt
    std::optional<Money> subsidiaryAmount; // jozm
    std::optional<Money> debit, credit;    // bedh, best of a general account
    std::optional<qint64> quantity;        // vale
    QString personName;                    // Person_Name: the detail account's name when bcod > 0
    QString trackingCode;                  // pcod
    int trackingDate = 0;                  // pdat
};

struct VoucherStandardView {
    enum class Level { SubSubsidiary, General };
    static std::vector<VoucherStandardLine> build(fb::Attachment &db, int code, Level level);
};
