/*
 * Gives account tests a fresh temporary company for each test. SetUp binds the rules to its data
 * module and resets the process-wide session, rights and warning window before the working tables
 * open; TearDown unhooks the window and destroys the module. Tests reach the database through
 * exec() and value(), and wrap a step in refusal() to turn an abort into the message it showed.
 */
#pragma once
// A company database with the data module open and the account rules bound,
// every right granted, messages logged and the repeated-text window scripted.
#include "accounts/AccountRules.h"
#include "data/DataModule.h"
#include "data/RepeatedText.h"
#include "data/TextListWindows.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "data/SessionIdentity.h"
#include "shell/SilentAbort.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/MessageLog.h"

#include <gtest/gtest.h>
#include <memory>

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        company.addFiscalYear(1403, 14030101, 14031230);
        dm = company.makeDataModule();
        InstallAccountRules(*dm);
        Session() = SessionIdentity();
        Session().Label_Year = QStringLiteral("1403");
        Session().Label_Code = QStringLiteral("1");
        grant(true);
        RepeatedTextCheckOff = false;
        textlists::setWarningWindow([this](const repeatedtext::Warning &w) {
            warnings << w.word;
            return reply;
        });
        ASSERT_TRUE(dm->openWorkingTables());
        dm->makeYearCurrent(QStringLiteral("1403"));
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it must be gone before the object is.
        textlists::setWarningWindow({});
        dm.reset();
    }

    static void grant(bool all)
    {
        RightsFlags f;
        f.CanAccess = f.CanEdit = f.CanInsert = f.CanDelete = f.CanPrint = f.CanRight6 = all;
        SetCurrentRights(f);
    }
    void exec(const QString &sql, const QVariantList &p = {}) { company.execute(sql, p); }
    QVariant value(const QString &sql, const QVariantList &p = {})
    {
        return fb::inTransaction(dm->DB, fb::TransactionOptions::readOnlyCommitted(),
                                 [&](fb::Transaction &tr) { return fb::queryValue(dm->DB, tr, sql, p); });
    }
    int count(const QString &table) { return value(QStringLiteral("Select Count(*) From ") + table).toInt(); }
    // Runs a post (or other step) and returns the last message shown, empty when it went through.
    template <typename F> QString refusal(F &&step)
    {
        // Cleared first, so that last() can only be a message of this step.
        log.clear();
        try {
            step();
        } catch (const SilentAbort &) { // fb::Abort too
            // An abort without a message gives "<silent>", which keeps an empty result for steps
            // that finished.
            return log.last().text.isEmpty() ? QStringLiteral("<silent>") : log.last().text;
        }
        // A message shown by a step that finishes is not returned; look for it in log.
        return {};
    }

    testsupport::TempCompany company;
    // Declared after company, so it is destroyed first even if TearDown did not reset it.
    std::unique_ptr<DataModule> dm;
    testsupport::MessageLog log{MsgYes};
    QStringList warnings;
    repeatedtext::Reply reply{repeatedtext::Yes, false};
};
