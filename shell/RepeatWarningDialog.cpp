/*
 * Builds a modal right-to-left question that lists the records already holding a word, and reports
 * the answer as the dialog's result code. One instance is created on the first request and reused,
 * so fill() has to run before each showing to replace the word, the check box and the rows of the
 * time before. The list of excluded words belongs to another layer, reached through a callback
 * installed once for the class.
 */
#include "shell/RepeatWarningDialog.h"

#include "shell/ProgramEnvironment.h"
#include "shell/PelGrid.h"
#include "shell/ProgramFont.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>

RepeatWarningDialog *RepeatFrmC = nullptr;

// A function-local static is built on first use, so the callback can be installed whatever the
// order in which static objects start.
static std::function<void(const QString &)> &showExclusions()
{
    static std::function<void(const QString &)> f;
    return f;
}

void RepeatWarningDialog::setShowExclusions(std::function<void(const QString &)> show) { showExclusions() = std::move(show); }

RepeatWarningDialog *repeatWarningDialog()
{
    // The main window is looked up at the first call and becomes the parent, which also makes it
    // the owner of the dialog.
    if (!RepeatFrmC)
        RepeatFrmC = new RepeatWarningDialog(programEnvironment().mainWindow());
    return RepeatFrmC;
}

RepeatWarningDialog::RepeatWarningDialog(QWidget *parent) : QDialog(parent), m_rows(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("RepeatFrmC"));
    setWindowTitle(QStringLiteral("احتياط در ثبت شرحهاي تکراري"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setFont(ProgramFont::font());

    LabelTbl = new QLabel(this);
    LabelTbl->setObjectName(QStringLiteral("LabelTbl"));
    // The label is never laid out; it carries the table name from fill() to the exclusions button.
    LabelTbl->hide();
    Edit_RepeatedWord = new QLineEdit(this);
    Edit_RepeatedWord->setObjectName(QStringLiteral("Edit_RepeatedWord"));
    Edit_RepeatedWord->setReadOnly(true);
    CB_NoAlarmInFuture = new QCheckBox(this);
    CB_NoAlarmInFuture->setObjectName(QStringLiteral("CB_NoAlarmInFuture"));
    BtnExclusions = new QPushButton(QStringLiteral("مشاهده کلمات مستثني شده"), this);
    rowsGrid = new PelGrid(this);
    rowsGrid->setModel(m_rows);
    rowsGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BitYes = new QPushButton(QStringLiteral("بلي"), this);
    // Enter answers yes unless another button has the focus.
    BitYes->setDefault(true);
    BitAll = new QPushButton(QStringLiteral("تائيد همه موارد"), this);
    BitNo = new QPushButton(QStringLiteral("خير"), this);
    // The number given to done() is what exec() returns. Escape or closing the window gives 0
    // (QDialog::Rejected), so a caller has four results to tell apart.
    connect(BitYes, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitAll, &QPushButton::clicked, this, [this] { done(8); });
    connect(BitNo, &QPushButton::clicked, this, [this] { done(2); });
    connect(BtnExclusions, &QPushButton::clicked, this, [this] {
        // With no callback installed the button does nothing.
        if (showExclusions())
            showExclusions()(LabelTbl->text());
    });

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("کلمه "), this));
    line->addWidget(Edit_RepeatedWord);
    line->addWidget(new QLabel(QStringLiteral(" در شرح موارد زير نيز بصورت تکراري وجود دارد:"), this), 1);
    line->addWidget(picture);
    auto *options = new QHBoxLayout;
    options->addWidget(CB_NoAlarmInFuture, 1);
    options->addWidget(BtnExclusions);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitYes);
    buttons->addWidget(BitAll);
    buttons->addWidget(BitNo);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(line);
    lay->addLayout(options);
    lay->addWidget(rowsGrid, 1);
    auto *question = new QLabel(
        QStringLiteral("آيا نسبت به غير تکراري بودن اطلاعاتي که هم اکنون اضافه و ثبت مي نمائيد اطمينان داريد؟ "), this);
    question->setWordWrap(true);
    lay->addWidget(question);
    lay->addLayout(buttons);
    resize(640, 420);
}

void RepeatWarningDialog::fill(const QString &table, const QString &word, const QStringList &columns,
                       const std::vector<QVariantList> &rows)
{
    LabelTbl->setText(table);
    Edit_RepeatedWord->setText(word);
    CB_NoAlarmInFuture->setChecked(false);
    // The text is joined with + and not with arg(), so a word holding "%1" appears as it is.
    CB_NoAlarmInFuture->setText(QStringLiteral("کلمه '") + word
                                + QStringLiteral("' مستثني بوده و در آينده بعنوان موارد تکراري در نظر گرفته نشود"));
    // clear() drops the columns and headers along with the rows, which is why both are set again
    // before rows go in.
    m_rows->clear();
    m_rows->setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        m_rows->setHeaderData(c, Qt::Horizontal, columns[c]);
        m_rows->setHeaderData(c, Qt::Horizontal, columns[c], Qt::UserRole);
    }
    for (const QVariantList &r : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : r) {
            auto *it = new QStandardItem;
            // Binary values become empty cells. Other values go in as variants and not as text, so
            // numbers and dates keep their type in the model.
            it->setData(v.typeId() == QMetaType::QByteArray ? QVariant() : v, Qt::EditRole);
            items << it;
        }
        // The model takes ownership of the items; a row longer than the headers widens the model.
        m_rows->appendRow(items);
    }
}
