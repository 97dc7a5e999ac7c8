// The users window and the users table rules on a real company database.
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Queries.h"
#include "data/session/ChangePassword.h"
#include "data/session/PasswordHash.h"
#include "data/session/UserPasswords.h"
#include "data/session/UsersWindow.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/WindowControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Logs in an ordinary user with code 7 on a temporary company and answers message dialogs from
// code, so the tests can drive the windows without anyone clicking. Texts shown are kept in
// messages, in order.
class UsersTest : public ::testing::Test {
protected:
    // Declared before dm and so destroyed after it: the data module goes before the company it
    // works on.
    testsupport::TempCompany company;
    std::unique_ptr<DataModule> dm;
    QStringList messages;
    // The reply to warning and confirmation questions; every other kind of message gets MsgOk.
    int answer = MsgYes;

    void SetUp() override
    {
        PasswordHash::setIterationsForNewHashes(1000);
        // The user is inserted before the data module is made, so the User table already holds the
        // row when it is opened below.
        company.execute("insert into USERS (U_NAME, P_WORD, U_CODE, ISMANAGER, SCUR) values (?, ?, 7, 0, 0)",
                        {QStringLiteral("رضا"), PasswordHash::make("old", 1000)});
        dm = company.makeDataModule();
        ASSERT_TRUE(dm->openOrRepairTable(dm->User));
        // Session() is shared state that outlives a test, so it is reset before the login is
        // filled in. Label_Code holds the user's U_CODE as text.
        Session() = SessionIdentity();
        Session().Label_Code = "7";
        Session().Label_User = QStringLiteral("رضا");
        // The answerer captures this, so it is valid only as long as the fixture; TearDown takes
        // it out again.
        MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &) {
            messages << text;
            return kind == MsgWarningAsk || kind == MsgConfirmAsk ? answer : MsgOk;
        });
    }
    void TearDown() override { MessageDialog::setAnswerer(nullptr); }

    // Reads the database in its own transaction rather than the dataset, so it shows what was
    // really stored. The list is empty if there is no such user; otherwise 0 is U_CODE, 1 P_WORD,
    // 2 ISMANAGER and 3 SCUR.
    QVariantList row(const QString &name)
    {
        return fb::inTransaction(dm->DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            const auto rows = fb::queryRows(dm->DB, tr, "select U_CODE, P_WORD, ISMANAGER, SCUR from USERS where U_NAME = ?", {name});
            return rows.empty() ? QVariantList() : rows.front();
        });
    }
    // Maps IMAGEINDEX to SELECTEDINDEX for one user; the map is empty when the user has no rows.
    QHash<int, int> rights(int code)
    {
        QHash<int, int> out;
        fb::inTransaction(dm->DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            for (const auto &r : fb::queryRows(dm->DB, tr, "select IMAGEINDEX, SELECTEDINDEX from USERDEF where U_CODE = ?", {code}))
                out.insert(r[0].toInt(), r[1].toInt());
        });
        return out;
    }
};

} // namespace

TEST_F(UsersTest, SupervisorAndLoggedInUserAreNeitherEditedNorDeleted)
{
    UsersWindow pass(dm->User, dm->DB);
    // The logged-in user comes last and messages is cleared in each round, so the texts checked
    // after the loop are that user's. Edit and remove give one message each, in that order.
    for (const QString &name : {SupervisorName(), QStringLiteral("رضا")}) {
        ASSERT_TRUE(dm->User.locate("U_NAME", name));
        messages.clear();
        EXPECT_THROW(dm->User.edit(), SilentAbort);
        // The refused edit must leave the table in Browse, or the remove that follows would start
        // from an open edit.
        EXPECT_EQ(dm->User.state(), fb::DatasetState::Browse);
        EXPECT_THROW(dm->User.remove(), SilentAbort);
        EXPECT_FALSE(row(name).isEmpty());
        ASSERT_EQ(messages.size(), 2);
    }
    // The texts mix Persian and Arabic forms of yeh and kaf and are compared letter by letter, so
    // retyping them on another keyboard layout can break the match.
    EXPECT_EQ(messages[0], QStringLiteral("ویرایش كاربر وارد شونده به سيستم امكانپذير نيست"));
    EXPECT_EQ(messages[1], QStringLiteral("حذف كاربر وارد شونده به سيستم امكانپذير نيست"));
    // the supervisor's messages came first
    Session().Label_Code = "0";
    ASSERT_TRUE(dm->User.locate("U_NAME", SupervisorName()));
    messages.clear();
    EXPECT_THROW(dm->User.edit(), SilentAbort);
    EXPECT_THROW(dm->User.remove(), SilentAbort);
    EXPECT_EQ(messages, QStringList({QStringLiteral("ویرایش مدير سيستم امكانپذير نيست"), QStringLiteral("حذف مدير سيستم امكانپذير نيست")}));
}

TEST_F(UsersTest, NewUserGetsCodeHashedPasswordAndRights)
{
    UsersWindow pass(dm->User, dm->DB);
    dm->User.append();
    // append already assigns the code, before anything is posted; the stored row and the rights
    // below must carry the same one.
    const int code = int(dm->User.asInt("U_CODE"));
    EXPECT_GT(code, 0);
    dm->User.setValue("U_NAME", QStringLiteral("مريم"));
    // The password is typed into the window and not set on the dataset; post picks it up from
    // there and stores its hash.
    pass.passwordEdit->setText("s3cret");
    pass.grantAllTag = -1;
    pass.grantAll(); // grant all, no question
    dm->User.post();
    // The box has to be empty after posting, because the later edit relies on an empty box to mean
    // that the password stays.
    EXPECT_TRUE(pass.passwordEdit->text().isEmpty());
    const QVariantList r = row(QStringLiteral("مريم"));
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r[0].toInt(), code);
    EXPECT_TRUE(PasswordHash::isHash(r[1].toString()));
    EXPECT_FALSE(r[1].toString().contains("s3cret"));
    EXPECT_TRUE(UserPasswords::PasswordMatches(dm->DB, QStringLiteral("مريم"), r[1].toString(), "s3cret"));
    EXPECT_EQ(r[2].toInt(), 0) << "an ordinary user is not a manager";
    const auto masks = rights(code);
    EXPECT_EQ(masks.size(), 39);
    EXPECT_EQ(masks.value(1131), 1);
    // 63 has all six low bits set, while 53 is 32 + 16 + 4 + 1, so full rights are not the same
    // mask for every entry.
    EXPECT_EQ(masks.value(131), 63);
    EXPECT_EQ(masks.value(135), 53);

    // Editing without typing a password keeps the stored one; the permission
    // to define users makes the user a manager.
    ASSERT_TRUE(dm->User.locate("U_NAME", QStringLiteral("مريم")));
    dm->User.edit();
    pass.usersPermissionChanged(true);
    dm->User.post();
    EXPECT_EQ(row(QStringLiteral("مريم"))[1], r[1]);
    EXPECT_EQ(row(QStringLiteral("مريم"))[2].toInt(), 1);
    // The permission adds 32 to the 1 that was there, so the earlier bit must survive.
    EXPECT_EQ(rights(code).value(1131), 33);

    // Deleting asks; No keeps the user.
    answer = MsgNo;
    // Refusing the question ends in SilentAbort and leaves the cursor on the same user, so the
    // second remove needs no new locate.
    EXPECT_THROW(dm->User.remove(), SilentAbort);
    EXPECT_FALSE(row(QStringLiteral("مريم")).isEmpty());
    answer = MsgYes;
    dm->User.remove();
    EXPECT_TRUE(row(QStringLiteral("مريم")).isEmpty());
    EXPECT_TRUE(messages.contains(QStringLiteral("حذف كاربر ؟")));
}

TEST_F(UsersTest, ChangePassword)
{
    ChangePasswordWindow dlg(dm->User, dm->DB);
    dlg.resetForCurrentUser();
    EXPECT_EQ(dlg.userNameEdit->text(), QStringLiteral("رضا"));
    dlg.currentPasswordEdit->setText("bad");
    dlg.checkCurrentPassword();
    EXPECT_EQ(dlg.wrongTries(), 1);
    EXPECT_EQ(dlg.wrongTriesLabel->text(), QStringLiteral("دفعات اشتباه : 1"));
    EXPECT_TRUE(messages.contains(QStringLiteral("كد وارد شده اشتباه است")));
    dlg.currentPasswordEdit->setText("old");
    dlg.checkCurrentPassword();
    // Only a correct current password enables the button; the rest of the test depends on it,
    // hence the assertion.
    ASSERT_TRUE(dlg.changeButton->isEnabled());
    dlg.newPasswordEdit->setText("new1");
    dlg.repeatPasswordEdit->setText("new2");
    // Unequal new passwords bring a message but do not end the dialog, so correcting the repeat
    // alone is enough for the next attempt.
    dlg.changePassword();
    EXPECT_TRUE(messages.contains(QStringLiteral("رمزهاي جديد وارد شده یکسان نيستند")));
    dlg.repeatPasswordEdit->setText("new1");
    dlg.changePassword();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.contains(QStringLiteral("رمز عبور جديد پذيرفته شد")));
    const QString stored = row(QStringLiteral("رضا"))[1].toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    // Checked from both sides: the new password must match the stored hash and the old one must no
    // longer do so.
    EXPECT_TRUE(UserPasswords::PasswordMatches(dm->DB, QStringLiteral("رضا"), stored, "new1"));
    EXPECT_FALSE(UserPasswords::PasswordMatches(dm->DB, QStringLiteral("رضا"), stored, "old"));

    // Three wrong tries close the dialog.
    ChangePasswordWindow again(dm->User, dm->DB);
    again.resetForCurrentUser();
    for (int i = 0; i < 3; ++i) {
        // The box is filled in each round, so the count does not depend on whether a failed check
        // clears it.
        again.currentPasswordEdit->setText("x");
        again.checkCurrentPassword();
    }
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(again.wrongTries(), 3);
}

// The users window and the change-password dialog carry the controls their
// description names, with their captions.
TEST_F(UsersTest, TheWindowsCarryTheirControls)
{
    using namespace testsupport;
    UsersWindow users(dm->User, dm->DB);
    EXPECT_EQ(users.windowTitle(), QStringLiteral("مديريت كاربران نرمافزار"));
    // An entry with one string asks for a control by object name; a second string also fixes its
    // caption.
    expectControls(&users, {{QStringLiteral("DBEdit1")}, {QStringLiteral("DBEdit2")}, {QStringLiteral("DBNavigator1")},
                            {QStringLiteral("TreeView1")}, {QStringLiteral("GroupBox1")}, {QStringLiteral("CLB1")},
                            {QStringLiteral("BitBtn3"), QStringLiteral("اعطاي كليه امكانات به كاربر")},
                            {QStringLiteral("BitBtn4"), QStringLiteral("لغو كليه امكانات كاربر")},
                            {QStringLiteral("CheckBox1"), QStringLiteral("مجوز تعريف كاربر جديد")}});
    // The check list, both buttons and the permission box start disabled.
    for (const char *name : {"CLB1", "BitBtn3", "BitBtn4", "CheckBox1"})
        EXPECT_FALSE(users.findChild<QWidget *>(QLatin1String(name))->isEnabled()) << name;

    ChangePasswordWindow change(dm->User, dm->DB);
    EXPECT_EQ(change.windowTitle(), QStringLiteral("تغيير رمز عبور"));
    expectControls(&change, {{QStringLiteral("DBEdit1")}, {QStringLiteral("MaskOld")}, {QStringLiteral("MaskEdit1")},
                             {QStringLiteral("MaskEdit2")}, {QStringLiteral("Label5")},
                             {QStringLiteral("BitBtn1"), QStringLiteral("تغيير رمز")},
                             {QStringLiteral("BitBtn2"), QStringLiteral("انصراف")}, {QStringLiteral("BitBtn3")}});
    // The window itself is never shown here, so the test asks for the button's own hidden state
    // and not whether it is visible on screen.
    EXPECT_TRUE(change.findChild<QWidget *>(QStringLiteral("BitBtn3"))->isHidden());
}
