#pragma once
// A company with the account rules bound and a small chart: head group 1
// (seeded), group 11, general account 1101 with subsidiaries 1 and 2; two
// detail-account kinds. Helpers add detail accounts and voucher rows.
#include "tests/accounts/RulesFixture.h"

#include "accounts/ChartHooks.h"

#include <QApplication>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

// Types text into a widget key by key, as the user does (any script).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(w, &press);
    }
}

class AccountsTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        chartWindowHooks() = ChartWindowHooks();
        exec(u"Insert Into Grup (Code, Name, FType) Values (11, 'جاري', 1)"_s);
        exec(u"Insert Into Koll (KCod, GCod, Name, FType) Values (1101, 11, 'بانکها', 'دائم')"_s);
        exec(u"Insert Into Moin (KCod, MCod, Name) Values (1101, 1, 'بانک ملت')"_s);
        exec(u"Insert Into Moin (KCod, MCod, Name) Values (1101, 2, 'بانک ملي')"_s);
        exec(u"Insert Into PersonType (Code, Name, AccUse) Values (1, 'اشخاص', 'N')"_s);
        exec(u"Insert Into PersonType (Code, Name, AccUse) Values (4, 'بانکها', 'N')"_s);
        reopen();
    }
    void TearDown() override
    {
        chartWindowHooks() = ChartWindowHooks();
        RulesTest::TearDown();
    }
    // The tables read again after rows were written behind their back.
    void reopen()
    {
        for (fb::Dataset *ds : {&dm->grup, &dm->koll, &dm->moin, &dm->Tfsl, &dm->Persontype, &dm->person})
            ds->refresh();
    }
    void addPerson(qint64 code, const QString &name, int kind, const QList<int> &kinds = {})
    {
        exec(u"Insert Into Person (Code, Name, Attr, FType, SCur) Values (?, ?, ?, 'حقوقي', 0)"_s, {code, name, kind});
        for (int k : kinds)
            exec(u"Insert Into Blnk (Code, PTyp) Values (?, ?)"_s, {code, k});
    }
    void addVoucher(int code, int year, int date, const QString &attr = u"تنظيم"_s)
    {
        exec(u"Insert Into Sanad_M (Code, Comp, FYear, Shom, Dat, Attr, FType, UsrA) Values (?, 1, ?, 0, ?, ?, 'سند معمولي', 1)"_s,
             {code, year, date, attr});
    }
    void addRow(int voucher, int row, int kcod, int mcod, const QVariant &bcod, qint64 debitCents, qint64 creditCents,
                const QVariant &bcod2 = {})
    {
        exec(u"Insert Into Sanad_D (Shom, Srt, Radf, KCod, MCod, BCod, BCod2, Usr, Syst, SysC, Shrh, Bedh, Best) "
             "Values (?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 'r', ?, ?)"_s,
             {voucher, row, row, kcod, mcod, bcod, bcod2, QVariant::fromValue(fb::Decimal(debitCents, 2)),
              QVariant::fromValue(fb::Decimal(creditCents, 2))});
    }
    // Messages shown since the last clear, as text.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : log.messages())
            out << m.text;
        return out;
    }
};
