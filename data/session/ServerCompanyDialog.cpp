/*
 * Asks for a server database, proves it by connecting, and then writes it to the list file. The
 * work sits in add(), run by the default button: text check, connection, choice of label and
 * writing follow one another. A failure at any of these steps shows its message, puts the focus on
 * a box to correct and leaves the dialog open. The dialog is accepted only after the entry has
 * been written.
 */
#include "data/session/ServerCompanyDialog.h"

#include "data/admin/AdminWindowSupport.h"
#include "data/fb/DbError.h"
#include "data/session/InstallSettings.h"
#include "data/session/ServerCompany.h"
#include "shell/FormKeys.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramFont.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

ServerCompanyDialog::ServerCompanyDialog(const QString &registryFile, const QStringList &known, QWidget *parent)
    : QDialog(parent), m_registryFile(registryFile)
{
    setObjectName(QStringLiteral("ServerCompanyC"));
    setWindowTitle(QStringLiteral("افزودن بانك اطلاعاتي شبكه"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());
    // Kept as a replaceable function and called only in add(), so a caller can put another sign-in
    // here after construction, and a refused password shows up on connecting, not while the dialog
    // is being built.
    credentials = [] { return InstallSettings::DatabaseUser(); };

    ComboPath = new QComboBox(this);
    ComboPath->setObjectName(QStringLiteral("ComboPath"));
    ComboPath->setEditable(true);
    ComboPath->setLayoutDirection(Qt::LeftToRight);
    ComboPath->addItems(known);
    // Filling an empty combo box selects its first entry; clearing the index and the text makes
    // the dialog open blank, with the placeholder visible.
    ComboPath->setCurrentIndex(-1);
    ComboPath->setEditText(QString());
    ComboPath->lineEdit()->setPlaceholderText(QStringLiteral("server:/srv/pelmaraan/Data/ACME.gdb"));
    EditLabel = new QLineEdit(this);
    EditLabel->setObjectName(QStringLiteral("EditLabel"));
    // The same limit that ServerCompany::entry() applies, so a typed label is not cut later.
    EditLabel->setMaxLength(50);
    EditLabel->setPlaceholderText(QStringLiteral("نام شركت ( شبكه )"));
    BtnAdd = new QPushButton(QStringLiteral("اتصال و افزودن"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnAdd->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("انصراف"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("مسير بانك اطلاعاتي"), ComboPath);
    form->addRow(QStringLiteral("نام در فهرست"), EditLabel);
    AdminWindow::formLayout(this, form, BtnAdd, BtnCancel);

    connect(BtnAdd, &QPushButton::clicked, this, [this] { add(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormKeys::use(this);
}

void ServerCompanyDialog::add()
{
    const QString connection = ComboPath->currentText().trimmed();
    const QString refusal = ServerCompany::connectionRefusal(connection);
    if (!refusal.isEmpty()) {
        MainWindow::showMessageOver(refusal, MsgErrorIn, QString(), this);
        ComboPath->setFocus();
        return;
    }
    ServerCompany::Checked checked;
    try {
        // credentials() is evaluated inside the try because it can throw too. checked.ok then
        // keeps its default false, so the test below handles this case together with a failed
        // connection.
        checked = ServerCompany::check(connection, credentials());
    } catch (const fb::DbError &e) { // the settings refused the password
        checked.message = e.text();
    }
    if (!checked.ok) {
        MainWindow::showMessageOver(checked.message, MsgErrorIn, QString(), this);
        ComboPath->setFocus();
        return;
    }
    QString label = EditLabel->text().trimmed();
    // A box that is empty or holds only spaces falls back to the name just read from the database,
    // so this has to follow the check.
    if (label.isEmpty())
        label = ServerCompany::defaultLabel(checked.companyName);
    const QString error = ServerCompany::add(m_registryFile, ServerCompany::entry(connection, label));
    if (!error.isEmpty()) {
        MainWindow::showMessageOver(error, MsgErrorIn, QString(), this);
        EditLabel->setFocus();
        return;
    }
    m_added = label;
    accept();
}
