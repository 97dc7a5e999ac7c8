/*
 * Shows a prepared report one page at a time and lets the user zoom, print, export and reload it.
 * The window owns the report and the page widget reads it through a pointer, so replacing the
 * report's contents needs no rewiring. Page moves go through goToPage and zoom changes through
 * setZoom; both clamp the value and end in refresh, which brings the page widget, the move
 * buttons, the label and the zoom box into line. Menu entries and shortcut keys press the buttons
 * instead of calling the methods, so a disabled button also disables its key.
 */
#include "printing/PreviewWindow.h"
#include "shell/LogCategories.h"
#include "printing/CupsPrinting.h"
#include "printing/ReportExport.h"
#include "printing/ReportPrinting.h"
#include "data/SessionIdentity.h"
#include "shell/AppPaths.h"
#include "shell/GridLayouts.h"
#include "mainwindow/MainWindow.h"
#include "shell/PrivateFiles.h"
#include "shell/MessageDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// One page of the report at a zoom, on white paper.
class ReportPageView : public QWidget {
public:
    // Set left-to-right here, since the widget would otherwise inherit the window's right-to-left
    // direction.
    explicit ReportPageView(QWidget *parent) : QWidget(parent) { setLayoutDirection(Qt::LeftToRight); }
    const PreparedReport *report = nullptr;
    int page = 0;
    int zoom = 100;
    void relayout()
    {
        if (!report)
            return;
        const QSizeF s = report->pageUnits() * zoom / 100.0;
        // Two pixels more than the page leave room for the frame. A4 portrait is 793.8 by 1122.66
        // units, so at 100% the widget is 796 by 1125.
        setFixedSize(s.toSize() + QSize(2, 2));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::gray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (!report)
            return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The page's layout units are 1/96 inch; the screen takes them as pixels.
        p.scale(zoom / 100.0, zoom / 100.0);
        report->paintPage(p, page);
    }
};

// Makes the user's folder and puts a first copy of ReportSettings.ini in it. False means the
// folder could not be made, after a message to the user; a missing original or a failed copy still
// returns true.
bool PreviewWindow::prepareUserFolder(const QString &userName)
{
    const QString folder = AppPaths::userDir(userName);
    if (!AppPaths::ensureDir(folder)) {
        MainWindow::showMessage(gridlayouts::folderFailureMessage(folder), MsgErrorIn);
        return false;
    }
    const QString copy = QDir(folder).filePath(u"ReportSettings.ini"_s);
    // workDir() is joined as plain text, so it has to end in a separator, while filePath above
    // adds its own.
    const QString original = AppPaths::workDir() + u"ReportSettings.ini"_s;
    // An existing copy stays as it is, so settings kept there survive; only a fresh copy goes on
    // to restrict.
    if (!QFile::exists(copy) && QFile::exists(original) && QFile::copy(original, copy))
        PrivateFiles::restrict(copy);
    return true;
}

// Runs at each show while the main window has no printer chosen (-1). The result is ignored, so
// the preview stays usable after the folder's error message.
void PreviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (s_Main && s_Main->DefaultPrinterSelected == -1)
        prepareUserFolder(Session().Label_User);
}

PreviewWindow::PreviewWindow(PreparedReport report, QWidget *parent) : QDialog(parent), m_report(std::move(report))
{
    setObjectName(u"HPreviewForm"_s);
    setWindowTitle(u"مشاهده گزارش"_s);
    setLayoutDirection(Qt::RightToLeft);
    // Must come first: setZoom and goToPage both work on the widgets it makes.
    buildUi();
    setZoom(100);
    goToPage(1);
    setWindowState(windowState() | Qt::WindowMaximized);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildUi()
{
    auto *v = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Adds the button to the bar as it is made, so the order of the calls is the order on screen.
    const auto button = [&](const QString &name, const QString &text, const QString &hint = {}) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    // The arrows given here are mirrored below, with # as a temporary mark so that the second swap
    // does not undo the first: |< becomes |# and then |>.
    Speed_First = button(u"Speed_First"_s, u"|<"_s, u"اولين صفحه"_s);
    Speed_Prior = button(u"Speed_Prior"_s, u"<"_s, u"صفحه قبلي"_s);
    Speed_Next = button(u"Speed_Next"_s, u">"_s, u"صفحه بعدي"_s);
    Speed_Last = button(u"Speed_Last"_s, u">|"_s, u"آخرين صفحه"_s);
    // In a right-to-left window the arrows point the reading way.
    for (QPushButton *b : {Speed_First, Speed_Prior, Speed_Next, Speed_Last})
        b->setText(b->text().replace(u'<', u'#').replace(u'>', u'<').replace(u'#', u'>'));
    QPushButton *in = button(u"SpeedButton5"_s, u"+"_s, u"بزرگ نمائي"_s);
    QPushButton *out = button(u"SpeedButton6"_s, u"-"_s, u"كوچك نمائي"_s);
    QPushButton *full = button(u"SpeedButton7"_s, u"100%"_s, u"اندازه   %  100"_s);
    QPushButton *whole = button(u"SpeedButton8"_s, u"صفحه كامل"_s, u"تنظيم اندازه  با مشاهده كامل صفحه"_s);
    QPushButton *width = button(u"SpeedButton9"_s, u"عرض صفحه"_s, u"تنظيم اندازه با حداكثر استفاده از عرض"_s);
    m_zoomBox = new QSpinBox(this);
    m_zoomBox->setObjectName(u"Edit1"_s);
    // The box accepts 0 to 999 but setZoom holds 10 to 999: a value of 5 sets the zoom to 10, and
    // refresh writes the 10 back into the box.
    m_zoomBox->setRange(0, 999);
    bar->addWidget(m_zoomBox);
    QPushButton *goTo = button(u"SpeedButton4"_s, u"برو به صفحه"_s);
    QPushButton *save = button(u"SpeedButton2"_s, u"ذخیره"_s, u"ذخیره گزارش در فایل"_s);
    QPushButton *loadButton = button(u"SpeedButton3"_s, u"بازيابي"_s, u"بازیابی گزارش از فایل"_s);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(u"Label1"_s);
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    v->addLayout(bar);

    auto *printBar = new QHBoxLayout;
    printBar->addWidget(new QLabel(u"چاپ از صفحه "_s, this));
    PageStart = new QLineEdit(this);
    PageStart->setObjectName(u"PageStart"_s);
    PageStart->setMaximumWidth(60);
    printBar->addWidget(PageStart);
    printBar->addWidget(new QLabel(u"تا"_s, this));
    PageEnd = new QLineEdit(this);
    PageEnd->setObjectName(u"PageEnd"_s);
    PageEnd->setMaximumWidth(60);
    printBar->addWidget(PageEnd);
    printBar->addWidget(new QLabel(u"چاپگر"_s, this));
    cbPrinters = new QComboBox(this);
    cbPrinters->setObjectName(u"cbPrinters"_s);
    // The print manager's list of printers, so that the chosen index means
    // the same printer in both windows; the first while none is chosen.
    cbPrinters->addItems(cupsprinting::printerNames());
    if (s_Main && s_Main->DefaultPrinterSelected >= 0 && s_Main->DefaultPrinterSelected < cbPrinters->count())
        cbPrinters->setCurrentIndex(s_Main->DefaultPrinterSelected);
    printBar->addWidget(cbPrinters);
    auto *setup = new QPushButton(u"تنظيم چاپگر"_s, this);
    // load finds the button by this name to disable it; with another name here that lookup would
    // fail silently.
    setup->setObjectName(u"PrintSetup"_s);
    setup->setEnabled(cbPrinters->count() > 0);
    printBar->addWidget(setup);
    connect(setup, &QPushButton::clicked, this, [this] {
        const QStringList printers = cupsprinting::printerNames();
        if (printers.isEmpty())
            return;
        QPrinter printer(QPrinterInfo::printerInfo(printers.value(qMax(0, cbPrinters->currentIndex()))));
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const int chosen = int(printers.indexOf(printer.printerName()));
        if (s_Main)
            s_Main->DefaultPrinterSelected = chosen;
        cbPrinters->setCurrentIndex(qMax(0, chosen));
    });
    CB_LandScape = new QCheckBox(u"چاپ در امتداد پهناي كاغذ ( LandScape )"_s, this);
    CB_LandScape->setObjectName(u"CB_LandScape"_s);
    CB_Center = new QCheckBox(u"چاپ در وسط صفحه"_s, this);
    CB_Center->setObjectName(u"CB_Center"_s);
    printBar->addWidget(CB_LandScape);
    printBar->addWidget(CB_Center);
    Print = new QPushButton(u"چاپ"_s, this);
    Print->setObjectName(u"Print"_s);
    printBar->addWidget(Print);
    auto *close = new QPushButton(u"خروج"_s, this);
    close->setObjectName(u"BitBtn1"_s);
    printBar->addWidget(close);
    printBar->addStretch();
    v->addLayout(printBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new ReportPageView(m_scroll);
    // Points at the member, whose address stays the same when load moves another report into it.
    m_view->report = &m_report;
    m_scroll->setWidget(m_view);
    v->addWidget(m_scroll, 1);

    connect(Speed_First, &QPushButton::clicked, this, [this] { goToPage(1); });
    connect(Speed_Prior, &QPushButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(Speed_Next, &QPushButton::clicked, this, [this] { goToPage(m_page + 1); });
    connect(Speed_Last, &QPushButton::clicked, this, [this] { goToPage(pageCount()); });
    connect(in, &QPushButton::clicked, this, [this] { setZoom(zoom() + 20); });
    connect(out, &QPushButton::clicked, this, [this] { setZoom(zoom() - 20); });
    connect(full, &QPushButton::clicked, this, [this] { setZoom(100); });
    connect(whole, &QPushButton::clicked, this, &PreviewWindow::zoomToWholePage);
    connect(width, &QPushButton::clicked, this, &PreviewWindow::zoomToPageWidth);
    connect(m_zoomBox, &QSpinBox::valueChanged, this, [this](int z) {
        if (z != m_view->zoom)
            setZoom(z);
    });
    connect(goTo, &QPushButton::clicked, this, &PreviewWindow::goToClicked);
    connect(save, &QPushButton::clicked, this, &PreviewWindow::saveClicked);
    connect(loadButton, &QPushButton::clicked, this, &PreviewWindow::loadClicked);
    connect(Print, &QPushButton::clicked, this, &PreviewWindow::printClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbPrinters, &QComboBox::currentIndexChanged, this, [this] { cbPrinters->setToolTip(cbPrinters->currentText()); });
    // Every button has its key, named in its hint.
    save->setToolTip(u"ذخیره گزارش در فایل"_s);
    goTo->setToolTip(u"برو به صفحه"_s);
    Print->setToolTip(u"چاپ"_s);
    close->setToolTip(u"خروج"_s);
    setup->setToolTip(u"تنظيم چاپگر"_s);
    // The window's popup moves between pages; its keys work without it too.
    auto *pages = new QMenu(this);
    pages->setObjectName(u"PMMove"_s);
    const struct {
        const char *name;
        QString caption;
        QKeySequence key;
        QPushButton *button;
    } moves[] = {{"PMMoveFirst", u"اولين صفحه"_s, QKeySequence(Qt::CTRL | Qt::Key_Home), Speed_First},
                 {"PMMovePrior", u"صفحه قبل"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp), Speed_Prior},
                 {"PMMoveNext", u"صفحه بعد"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown), Speed_Next},
                 {"PMMoveLast", u" آخرين صفحه"_s, QKeySequence(Qt::CTRL | Qt::Key_End), Speed_Last}};
    for (const auto &m : moves) {
        QAction *a = pages->addAction(m.caption);
        a->setObjectName(QLatin1String(m.name));
        a->setShortcut(m.key);
        a->setShortcutVisibleInContextMenu(true);
        addAction(a);
        // click() does nothing on a disabled button, so Ctrl+Home is idle on the first page.
        connect(a, &QAction::triggered, m.button, &QPushButton::click);
        m.button->setToolTip(m.button->toolTip() + u" ("_s + m.key.toString(QKeySequence::NativeText) + u")"_s);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, pages](const QPoint &at) { pages->popup(mapToGlobal(at)); });
    const QList<QPair<QKeySequence, QPushButton *>> keys = {{QKeySequence(Qt::CTRL | Qt::Key_Equal), in},
                                                           {QKeySequence(Qt::CTRL | Qt::Key_Minus), out},
                                                           {QKeySequence(Qt::CTRL | Qt::Key_0), full},
                                                           {QKeySequence(Qt::CTRL | Qt::Key_1), whole},
                                                           {QKeySequence(Qt::CTRL | Qt::Key_2), width},
                                                           {QKeySequence(Qt::CTRL | Qt::Key_G), goTo},
                                                           {QKeySequence(Qt::CTRL | Qt::Key_S), save},
                                                           {QKeySequence(Qt::CTRL | Qt::Key_O), loadButton},
                                                           {QKeySequence(Qt::CTRL | Qt::Key_T), setup},
                                                           {QKeySequence(Qt::CTRL | Qt::Key_P), Print}};
    for (const auto &[key, b] : keys) {
        connect(new QShortcut(key, this), &QShortcut::activated, b, &QPushButton::click);
        // Appends to the hint, so the hints have to be complete before this loop runs; Ctrl+S ends
        // up in brackets after the save hint.
        b->setToolTip(b->toolTip() + u" ("_s + key.toString(QKeySequence::NativeText) + u")"_s);
    }
    close->setToolTip(close->toolTip() + u" (Esc)"_s);
    // Tab walks the page boxes, the printer, its switches and the buttons in
    // reading order (right to left).
    QWidget *order[] = {m_zoomBox, PageStart, PageEnd, cbPrinters, setup, CB_LandScape, CB_Center, Print, close};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Supplies what the spreadsheet export needs. Only the address of the source is kept, so it must
// stay alive until the window is done with it or load clears it.
void PreviewWindow::setExportSource(const PrintSource *source, const QList<ColumnSpec> &columns, const QString &title)
{
    m_source = source;
    m_columns = columns;
    m_title = title;
    m_heading.reportName = title;
}

int PreviewWindow::zoom() const { return m_view->zoom; }

QString PreviewWindow::pageText() const { return m_pageLabel->text(); }

// Brings the widgets into line with m_page and the view's zoom. Pages count from 1 here and from 0
// in the view. An empty report has page 1 and a count of 0: the four move buttons are off and
// paintPage draws nothing.
void PreviewWindow::refresh()
{
    m_view->page = m_page - 1;
    m_view->relayout();
    Speed_First->setEnabled(m_page > 1);
    Speed_Prior->setEnabled(m_page > 1);
    Speed_Next->setEnabled(m_page < pageCount());
    Speed_Last->setEnabled(m_page < pageCount());
    m_pageLabel->setText(u" صفحه "_s + QString::number(m_page) + u" از "_s + QString::number(pageCount()));
    const QSignalBlocker block(m_zoomBox);
    m_zoomBox->setValue(m_view->zoom);
}

void PreviewWindow::goToPage(int page)
{
    // The inner qMax keeps the upper bound at 1 for an empty report, as qBound needs a maximum no
    // lower than its minimum. With 12 pages, 13 gives 12 and 0 gives 1.
    m_page = qBound(1, page, qMax(1, pageCount()));
    refresh();
}

void PreviewWindow::setZoom(int percent)
{
    // The floor of 10 stops the minus button from reaching zero or below: 20 less 20 gives 10.
    m_view->zoom = qBound(10, percent, 999);
    refresh();
}

void PreviewWindow::zoomToWholePage()
{
    const QSizeF page = m_report.pageUnits();
    const QSize room = m_scroll->viewport()->size();
    // The tighter direction decides, and int() cuts the fraction so the zoom is not rounded up
    // past the room. A4 portrait in a 1600 by 900 viewport gives 2.01 across and 0.80 down, so
    // 80%.
    setZoom(int(qMin(room.width() / page.width(), room.height() / page.height()) * 100));
}

// Height is ignored: A4 portrait in a viewport 1600 wide gives 201%, and the rest of the page is
// reached by scrolling.
void PreviewWindow::zoomToPageWidth() { setZoom(int(m_scroll->viewport()->width() / m_report.pageUnits().width() * 100)); }

// Answers out of range are not clamped as in goToPage but fall back to the first page: of 12
// pages, " 7 " gives 7, while 13, 0 and plain words give 1.
int PreviewWindow::pageFromAnswer(const QString &answer, int pageCount)
{
    bool ok = false;
    const int n = answer.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= pageCount ? n : 1;
}

void PreviewWindow::goToClicked()
{
    bool ok = false;
    const QString answer = QInputDialog::getText(
        this, u"لطفا يک صفحه بين 1 تا %1 انتخاب نمائيد"_s.arg(pageCount()), u"           << برو به صفحه"_s,
        QLineEdit::Normal, u"1"_s, &ok);
    // A cancelled dialog counts as the answer 1, so it shows the first page.
    goToPage(pageFromAnswer(ok ? answer : u"1"_s, pageCount()));
    // refresh begins the label with a blank; the text stays trimmed until the next refresh.
    m_pageLabel->setText(m_pageLabel->text().trimmed());
}

void PreviewWindow::printClicked()
{
    // A disabled button ignores clicks, those from Ctrl+P included, so the button cannot start
    // another print before this one returns.
    Print->setEnabled(false);
    ReportPrintJob job;
    // An empty box and unreadable text give different numbers: in a 12-page report an empty
    // PageEnd gives 0 and "abc" gives 12. Numbers go into the job as typed, with no range check
    // here.
    const auto number = [](QLineEdit *e, int empty, int bad) {
        if (e->text().trimmed().isEmpty())
            return empty;
        bool ok = false;
        const int n = e->text().trimmed().toInt(&ok);
        return ok ? n : bad;
    };
    job.firstPage = number(PageStart, 0, 1);
    job.lastPage = number(PageEnd, 0, pageCount());
    job.copies = qMax(1, m_copies);
    job.centre = CB_Center->isChecked();
    job.landscape = CB_LandScape->isChecked();
    // The printer is the one chosen in the print manager or the printer set-up.
    job.printerIndex = s_Main ? s_Main->DefaultPrinterSelected : cbPrinters->currentIndex();
    reportprinting::print(m_report, job, this);
    Print->setEnabled(true);
}

// filter is the position in saveClicked's list: 0 for the report file, 1 for PDF, anything else
// for the spreadsheet. The first two write the prepared pages, the last goes back to the export
// source. Failures of all three meet in ok and message, so they are logged and shown in one place.
bool PreviewWindow::saveAs(const QString &path, int filter)
{
    QString message;
    bool ok = false;
    switch (filter) {
    case 0: ok = reportexport::writeReportFile(m_report, path, &message); break;
    case 1: ok = reportexport::writePdf(m_report, path, &message); break;
    default:
        // load clears the source, so a report read from a file has pages but nothing to fill a
        // spreadsheet with; ok stays false and the message is shown below.
        if (!m_source) {
            message = u"خروجي صفحه گسترده براي گزارش بازيابي شده از فايل ممکن نيست"_s;
            break;
        }
        ok = reportexport::writeSpreadsheet(*m_source, m_columns, m_heading, path, &message);
    }
    if (!ok) {
        qCWarning(lcPrinting).noquote() << "saving the report as" << path << "failed:" << message;
        MainWindow::showMessage(message, MsgPlainError);
    }
    return ok;
}

void PreviewWindow::saveClicked()
{
    const QStringList filters = {u"Report (*.QRP)"_s, u"PDF (*.pdf)"_s, u"Excel (*.xlsx)"_s};
    QString chosen;
    QString path = QFileDialog::getSaveFileName(this, u"ذخيره گزارش"_s, QString(), filters.join(u";;"_s), &chosen);
    if (path.isEmpty())
        return;
    // A filter text that is not in the list gives -1, which is raised to 0, the report file.
    const int filter = qMax(0, int(filters.indexOf(chosen)));
    const QStringList ext = {u".QRP"_s, u".pdf"_s, u".xlsx"_s};
    // An ending in other letter case is kept, as in a.qrp, while a.pdf under the report filter
    // becomes a.pdf.QRP.
    if (!path.endsWith(ext[filter], Qt::CaseInsensitive))
        path += ext[filter];
    saveAs(path, filter);
}

bool PreviewWindow::load(const QString &path)
{
    // Read into a local first, so a file that fails leaves the report on screen and its source
    // unchanged.
    PreparedReport loaded;
    QString message;
    if (!reportexport::readReportFile(path, &loaded, &message)) {
        qCWarning(lcPrinting).noquote() << "reading the report file" << path << "failed:" << message;
        MainWindow::showMessage(message, MsgPlainError);
        return false;
    }
    m_report = std::move(loaded);
    m_source = nullptr;
    // A loaded report prints on the printer already chosen.
    if (auto *setup = findChild<QPushButton *>(u"PrintSetup"_s))
        setup->setEnabled(false);
    Print->setEnabled(true);
    // m_page may still lie past the end of the new report here; goToPage settles it before the
    // repaint, as update() only queues one.
    setZoom(100);
    goToPage(1);
    m_pageLabel->setText(m_pageLabel->text().trimmed());
    return true;
}

void PreviewWindow::loadClicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, u"بازيابي گزارش"_s, QString(), u"Report (*.QRP *.qrp)"_s);
    if (!path.isEmpty())
        load(path);
}
