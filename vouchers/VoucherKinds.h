#pragma once
// The voucher kinds a check or a bulk state change is narrowed to: the four
// items of the kinds list, in this order: "موقت", "معمولي", "سند اختتاميه",
// "سند افتتاحيه". The condition is made of the program's own literals only.
#include <QString>
#include <QStringList>
#include <array>

struct VoucherKinds {
    std::array<bool, 4> checked{true, true, true, true};

    static QStringList captions(); // the list's items
    bool all() const { return checked[0] && checked[1] && checked[2] && checked[3]; }
    // " and ((1=2) or (FType = '...') ...)" on the column `ftype`; empty when all are checked.
    QString condition(const QString &ftype = QStringLiteral("FType")) const;
};
