#pragma once
// The chart's rules over a company database: a group, a general account of
// it and a subsidiary, with the chart window's hooks cleared.
#include "accounts/ChartHooks.h"
#include "tests/accounts/RulesFixture.h"

class ChartRules : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        chartWindowHooks() = ChartWindowHooks();
        // Head groups are seeded when GRUPDEF opens; a group of head group 1.
        addRow(dm->grup, {{"CODE", 11}, {"NAME", QStringLiteral("جاري")}, {"FTYPE", 1}});
        addRow(dm->koll, {{"KCOD", 1101}, {"GCOD", 11}, {"NAME", QStringLiteral("بانکها")}, {"FTYPE", QStringLiteral("دائم")}});
        addRow(dm->moin, {{"KCOD", 1101}, {"MCOD", 1}, {"NAME", QStringLiteral("بانک ملت")}});
    }
    void TearDown() override
    {
        chartWindowHooks() = ChartWindowHooks();
        RulesTest::TearDown();
    }
    void addRow(fb::Dataset &ds, const QList<QPair<const char *, QVariant>> &values)
    {
        ds.append();
        for (const auto &v : values)
            ds.setValue(QString::fromLatin1(v.first), v.second);
        ds.post();
    }
    // Appends a row and posts it; returns the refusal shown ("" when saved).
    // A refused row is cancelled so the next case starts clean.
    QString tryAdd(fb::Dataset &ds, const QList<QPair<const char *, QVariant>> &values)
    {
        const QString r = refusal([&] { addRow(ds, values); });
        ds.cancel();
        return r;
    }
};
