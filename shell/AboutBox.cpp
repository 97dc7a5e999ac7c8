/*
 * Builds a right-to-left dialog whose fixed parts are laid out once, while the texts that can
 * change are fetched by refresh(). The constructor calls refresh() itself, so a new box is filled
 * before its first show. Later calls only replace the texts and leave the layout alone.
 */
#include "shell/AboutBox.h"
#include "shell/HostAddress.h"
#include "shell/ShellHooks.h"
#include "shell/Splash.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString AboutVersionLine()
{
    return VersionText() + QStringLiteral("   ( ") + BuildDatePersianText() + QStringLiteral(" )");
}

AboutBox::AboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutC"));
    setWindowTitle(QStringLiteral("دربارة برنامه"));
    setLayoutDirection(Qt::RightToLeft);

    Label_Title = new QLabel(QStringLiteral("نرم افزار حسابداری پلماران"), this);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    QFont big = Label_Title->font();
    // Relative to the application's font: 10 points become 15.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    Label_Title->setFont(big);

    Label_Version = new QLabel(this);
    Label_Version->setObjectName(QStringLiteral("Label_Version"));
    // Digits and brackets only: laid out left to right so the brackets stay the right way round.
    Label_Version->setLayoutDirection(Qt::LeftToRight);
    // As the label runs left to right, AlignRight is the real right edge, which keeps the text
    // beside its caption in the right-to-left form.
    Label_Version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit_Database = new QLineEdit(this);
    Edit_Database->setObjectName(QStringLiteral("Edit_Database"));
    Edit_Database->setReadOnly(true);
    Edit_Computer = new QLineEdit(this);
    Edit_Computer->setObjectName(QStringLiteral("Edit_Computer"));
    Edit_Computer->setReadOnly(true);
    Edit_Computer->setLayoutDirection(Qt::LeftToRight);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("ويرايش :"), Label_Version);
    form->addRow(QStringLiteral("بانك اطلاعاتي :"), Edit_Database);
    form->addRow(QStringLiteral("رايانه :"), Edit_Computer);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("تائيد"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 18, 24, 14);
    root->setSpacing(12);
    root->addWidget(Label_Title);
    root->addLayout(form);
    root->addWidget(buttons);
    setMinimumWidth(420);
    // Must stay after the three boxes are made, since refresh() writes to each of them.
    refresh();
    // Keeps the focus off the read-only boxes, which were created earlier and would otherwise come
    // first.
    ok->setFocus();
}

void AboutBox::refresh()
{
    Label_Version->setText(AboutVersionLine());
    const ShellHooks &h = shellHooks();
    // The hook is optional; without it the box is emptied, so no older text remains.
    Edit_Database->setText(h.companyListHint ? h.companyListHint() : QString());
    Edit_Computer->setText(ComputerNetworkAddress());
}
