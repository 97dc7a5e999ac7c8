/*
 * Shows the figures worked out for a grid in one modal dialog that is kept and used again. Each
 * Show function first asks for the figures and returns without a window when there are none.
 * Otherwise it sets the title, fills the boxes and runs the dialog centred on its screen. The
 * title must come before the centring, because changing it resizes the window through changeEvent
 * and fitTitle.
 */
#include "shell/StatisticsDialog.h"

#include "shell/ProgramEnvironment.h"
#include "shell/PelGrid.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

StatisticsDialog::StatisticsDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"MohasebeC"_s);
    setWindowTitle(u"محاسبه مقادير"_s);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setProperty("helpContext", 9058);
    auto *form = new QFormLayout;
    // Makes one labelled row; the dialog owns the box and the caller keeps the pointer. The box is
    // set left-to-right because Qt mirrors AlignLeft to the right in a right-to-left widget.
    auto box = [&](const char *name, const QString &label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        e->setLayoutDirection(Qt::LeftToRight);
        e->setMinimumWidth(200);
        form->addRow(label, e);
        return e;
    };
    EditSum = box("EditSum", u"جـمــع"_s);
    EditCnt = box("EditCnt", u"تـعـداد"_s);
    EditMean = box("EditMean", u"ميانگين"_s);
    EditMax = box("EditMax", u"بيشترين"_s);
    EditMin = box("EditMin", u"كـمترين"_s);
    EditMinNoZero = box("EditMinNoZero", u"كـمترين (بدون صفر)"_s);
    EditMeanNoZero = box("EditMeanNoZero", u"ميانگين (بدون صفر)"_s);
    EditCntNoZero = box("EditCntNoZero", u"تعداد (بدون صفر)"_s);
    auto *exit = new QPushButton(u"خروج   "_s, this);
    exit->setObjectName(u"BitConfirm"_s);
    exit->setDefault(true);
    connect(exit, &QPushButton::clicked, this, [this] { done(1); });
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(exit, 0, Qt::AlignHCenter);
    // Measured only once the form and the button are in the layout. Until here m_formSize is
    // invalid, so the title set earlier in the constructor passes through fitTitle without sizing
    // anything.
    m_formSize = sizeHint();
    setFixedSize(m_formSize);
}

// Words 300 pixels wide need 420; with 1920 pixels available the result stops at 1900.
int StatisticsDialog::titleWidth() const
{
    // The frame's own buttons and margins beside the words.
    constexpr int FrameRoom = 120;
    QFont titleFont = font();
    titleFont.setBold(true); // window managers often draw titles bold
    const int need = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + FrameRoom;
    const int room = screen() ? screen()->availableGeometry().width() - 20 : need;
    return std::min(need, room);
}

// Starts from the form's own width, not the current one, so a short title after a long one lets
// the window narrow again.
void StatisticsDialog::fitTitle()
{
    if (m_formSize.isValid())
        setFixedSize(std::max(m_formSize.width(), titleWidth()), m_formSize.height());
}

void StatisticsDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowTitleChange)
        fitTitle();
}

void StatisticsDialog::showFigures(const ColumnFigures &f)
{
    const QString p = figurePattern();
    EditSum->setText(f.sum.format(p));
    EditCnt->setText(FormatScaledNumber(f.count, 0, p));
    EditMean->setText(f.mean.format(p));
    EditMax->setText(f.max.format(p));
    EditMin->setText(f.min.format(p));
    EditMinNoZero->setText(f.minNoZero.format(p));
    EditMeanNoZero->setText(f.meanNoZero.format(p));
    EditCntNoZero->setText(FormatScaledNumber(f.countNoZero, 0, p));
}

StatisticsDialog *statisticsDialog()
{
    // As a child of the main window the dialog is deleted with it; the QPointer is null then and
    // the next call builds a new one.
    static QPointer<StatisticsDialog> dialog;
    if (!dialog)
        dialog = new StatisticsDialog(programEnvironment().mainWindow());
    return dialog;
}

namespace {

void showCentred(StatisticsDialog *d, PelGrid *grid)
{
    if (QScreen *s = d->screen())
        d->move(s->availableGeometry().center() - d->rect().center());
    // Taken before exec, which returns only when the dialog has closed, so that the same cell can
    // be made current again.
    const QModelIndex current = grid->view()->currentIndex();
    d->exec();
    if (current.isValid())
        grid->view()->setCurrentIndex(current);
}

} // namespace

void ShowColumnStatistics(PelGrid *grid)
{
    ColumnFigures f;
    QString caption;
    if (!GridColumnStatistics(grid, &f, &caption))
        return;
    StatisticsDialog *d = statisticsDialog();
    d->setWindowTitle(caption);
    d->showFigures(f);
    showCentred(d, grid);
}

void ShowRunningStatistics(PelGrid *grid)
{
    ColumnFigures f;
    if (!GridRunningStatistics(grid, &f))
        return;
    StatisticsDialog *d = statisticsDialog();
    d->setWindowTitle(u"محاسبه مقادير کليه رديفها"_s);
    d->showFigures(f);
    showCentred(d, grid);
}
