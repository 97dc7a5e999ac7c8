// The chart's code-change rule run with no main window and no message dialog:
// the program's environment is a recording one, which answers the question as
// told; the database shows what each answer did.
#include "shell/ProgramEnvironment.h"
#include "tests/accounts/ChartRulesFixture.h"
#include "tests/common/RecordingEnvironment.h"

using namespace Qt::StringLiterals;

namespace {

const QString codeChangeQuestion = u"شما با توجه به داشتن مجوز مديريت اقدام به تغيير كد حساب نمودهايد، در صورت ادامه كد "
                                   u"مذكور در كليه اطلاعات ساير سرفصلهاي حسابداري و اسناد تغيير خواهد يافت، ادامه؟"_s;
const QString noManageRight = u"مجوز مديريت براي تغيير كد حساب داده نشده است"_s;

class CodeChangeUnattended : public ChartRules {
protected:
    void SetUp() override
    {
        ChartRules::SetUp();
        addRow(dm->Tfsl, {{"KCOD", 1101}, {"MCOD", 1}, {"TCOD", 1}, {"TNAME", "t"}});
    }
    int subsidiaries(int mcod) { return value(u"Select Count(*) From Moin Where KCod = 1101 And MCod = ?"_s, {mcod}).toInt(); }
    int subSubsidiaries(int mcod) { return value(u"Select Count(*) From Tfsl Where KCod = 1101 And MCod = ?"_s, {mcod}).toInt(); }
};

struct CodeChangeCase {
    const char *name;
    bool manageRight;
    int answer;                 // to the question, when it is asked
    QStringList shown;          // every message, in order
    bool saved;                 // the subsidiary and its sub-subsidiary now carry code 5
};

TEST_F(CodeChangeUnattended, EachAnswerLeavesTheChartAsTheUserChose)
{
    const QList<CodeChangeCase> cases = {
        {"no manage right", false, MsgYes, {noManageRight}, false},
        {"answered No", true, MsgNo, {codeChangeQuestion}, false},
        {"answered Yes", true, MsgYes, {codeChangeQuestion}, true},
    };
    for (const CodeChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordingEnvironment program;
        RightsFlags rights = CurrentRights();
        rights.CanRight6 = c.manageRight;
        program.givenRights = rights;
        program.answer({c.answer});
        ASSERT_EQ(programEnvironment().mainWindow(), nullptr);

        ASSERT_TRUE(dm->moin.locate({"KCOD", "MCOD"}, {1101, 1}));
        dm->moin.edit();
        dm->moin.setValue("MCOD", 5);
        bool refused = false;
        try {
            dm->moin.post();
        } catch (const SilentAbort &) {
            refused = true;
        }
        if (refused)
            dm->moin.cancel();

        EXPECT_EQ(program.texts(), c.shown);
        EXPECT_EQ(refused, !c.saved);
        for (const testsupport::RecordedMessage &m : program.messages()) {
            EXPECT_EQ(m.kind, m.text == codeChangeQuestion ? int(MsgWarningAsk) : int(MsgErrorIn));
            EXPECT_EQ(m.title, u"حسابهاي معين"_s);
            EXPECT_EQ(m.owner, nullptr);
        }
        EXPECT_EQ(subsidiaries(1), c.saved ? 0 : 1);
        EXPECT_EQ(subsidiaries(5), c.saved ? 1 : 0);
        EXPECT_EQ(subSubsidiaries(1), c.saved ? 0 : 1);
        EXPECT_EQ(subSubsidiaries(5), c.saved ? 1 : 0);
    }
    // Nothing went through the message dialog.
    EXPECT_EQ(S_QUESTION, nullptr);
    EXPECT_TRUE(log.messages().isEmpty());
}

} // namespace
