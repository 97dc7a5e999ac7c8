#include "tests/data/VoucherBench.h"
#include "tests/common/MessageLog.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"

namespace testsupport {

VoucherBench::VoucherBench()
{
    seedChart();
    BcodLevelActive = true;
    WorkingDate = 14030510;
    rules_ = &voucher::InstallVoucherRules(dm());
    rules_->env.currentUser = [] { return 1; };
    // No lock wait window in tests: a busy lock is reported at once.
    answerFromQueue(messages, answers);
}

VoucherBench::~VoucherBench()
{
    MessageDialog::setAnswerer(nullptr);
    BcodLevelActive = false;
}

void VoucherBench::seedChart()
{
    TempCompany &c = company.company();
    c.execute("INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')");
    c.execute("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)");
    for (int g : {2, 3, 4, 5})
        c.execute("INSERT INTO GSND (CODE, NAME) VALUES (?, 'گروه')", {g});
    c.execute("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'صندوق', 'دائم')");
    c.execute("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1102, 11, 'بانک', 'دائم')");
    c.execute("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE, GSND) VALUES (2101, 11, 'گروه دو', 'دائم', 2)");
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1102, 1, 'جاری')");
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (2101, 1, 'معین')");
    struct M {
        int mcod;
        const char *column;
        const char *flag;
    };
    const M moins[] = {{Free, nullptr, nullptr},          {NeedsDetail, "HASBCOD", "Y"}, {NoDetail, "HASBCOD", "X"},
                       {NeedsTfsl, "HASTFSL", "Y"},       {NoTfsl, "HASTFSL", "X"},      {NeedsPcod, "HASCODEPEIGIRI", "Y"},
                       {NoPcod, "HASCODEPEIGIRI", "X"},   {NeedsPdat, "HASDATEPEIGIRI", "Y"},
                       {NoPdat, "HASDATEPEIGIRI", "X"},   {Group3, nullptr, nullptr},    {Unlinked, nullptr, nullptr}};
    for (const M &m : moins) {
        c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME, LINK1) VALUES (1101, ?, 'معین', ?)",
                  {m.mcod, m.mcod == Unlinked ? QVariant() : QVariant(QStringLiteral("01"))});
        if (m.column)
            c.execute(QStringLiteral("UPDATE MOIN SET %1 = ? WHERE KCOD = 1101 AND MCOD = ?").arg(QLatin1String(m.column)),
                      {QString::fromLatin1(m.flag), m.mcod});
    }
    c.execute("UPDATE MOIN SET GSND = 3 WHERE KCOD = 1101 AND MCOD = ?", {int(Group3)});
    c.execute("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (1101, 4, 100, 'جزء')");
    c.execute("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (1101, 5, 100, 'جزء')");
    c.execute("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME, HASRELATION, HASBCOD) VALUES (1101, 1, 200, 'جزء', 'Y', 'Y')");
    c.execute("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME, GSND) VALUES (1101, 1, 300, 'جزء', 4)");
    c.execute("INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'اشخاص')");
    c.execute("INSERT INTO PERSONTYPE (CODE, NAME) VALUES (2, 'بانکها')");
    c.execute("INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (500, 'علی', 1)");
    c.execute("INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (600, 'ملت', 1)");
    c.execute("INSERT INTO PERSON (CODE, NAME, ATTR, GSND) VALUES (700, 'رضا', 1, 5)");
    c.execute("INSERT INTO BLNK (CODE, PTYP) VALUES (500, 1)");
    c.execute("INSERT INTO BLNK (CODE, PTYP) VALUES (600, 2)");
    c.execute("INSERT INTO BLNK (CODE, PTYP) VALUES (700, 1)");
    dm().koll.refresh();
    dm().moin.refresh();
}

void VoucherBench::setCompany(const QString &column, const QString &value)
{
    company.company().execute(QStringLiteral("UPDATE COMPANY SET %1 = ?").arg(column), {value});
    dm().comp.refresh();
}

int VoucherBench::newVoucher(int date, int gsnd)
{
    dm().sanad_m.append();
    dm().sanad_m.setValue("DAT", date);
    if (gsnd)
        dm().sanad_m.setValue("GSND", gsnd);
    return int(dm().sanad_m.asInt("CODE"));
}

bool VoucherBench::addRow(const Row &row)
{
    fb::Dataset &d = dm().sanad_d;
    d.append();
    d.setValue("KCOD", row.kcod);
    d.setValue("MCOD", row.mcod);
    if (row.tcod)
        d.setValue("TCOD", row.tcod);
    if (row.bcod)
        d.setValue("BCOD", row.bcod);
    if (!row.pcod.isEmpty())
        d.setValue("PCOD", row.pcod);
    if (row.pdat)
        d.setValue("PDAT", row.pdat);
    if (row.rawAmounts) {
        // As a program fill writes them, past the amount entry.
        if (!row.debit.isEmpty())
            d.setValue("BEDH", row.debit);
        if (!row.credit.isEmpty())
            d.setValue("BEST", row.credit);
    } else {
        if (!row.debit.isEmpty())
            rules().rows.setDebitText(row.debit);
        if (!row.credit.isEmpty())
            rules().rows.setCreditText(row.credit);
    }
    try {
        d.post();
    } catch (const SilentAbort &) {
        return false;
    }
    return true;
}

void VoucherBench::addPair(const QString &amount)
{
    addRow({1101, Free, amount, {}});
    addRow({1102, 1, {}, amount});
}

bool VoucherBench::save()
{
    try {
        dm().sanad_m.post();
    } catch (const SilentAbort &) {
    }
    return dm().sanad_m.state() == fb::DatasetState::Browse;
}

QVariant VoucherBench::valueOf(const QString &sql, const QVariantList &params)
{
    return fb::inTransaction(dm().DB, fb::TransactionOptions::readOnlyCommitted(),
                             [&](fb::Transaction &tr) { return fb::queryValue(dm().DB, tr, sql, params); });
}

int VoucherBench::countOf(const QString &sql, const QVariantList &params)
{
    return valueOf(sql, params).toInt();
}

} // namespace testsupport
