/*
 * Lets the user adjust paper, margins, fonts, columns and logo of one report, then previews,
 * prints or stores the result. prepare must come first: it keeps a pointer to the caller's source,
 * decides between database and file storage, and loads the settings into the boxes; release drops
 * the pointer again. Text boxes and check boxes are registered by setting key in two maps, so
 * loading and saving are loops over these maps. Columns live in m_columns, row for row with the
 * list widget, and build reads boxes and columns as they stand, saved or not, to lay out the
 * report.
 */
#include "printing/PrintManagerDialog.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "printing/CompanyHeading.h"
#include "printing/CupsPrinting.h"
#include "printing/ModelPrintSource.h"
#include "printing/PreviewWindow.h"
#include "printing/PrintSettingsStore.h"
#include "printing/ReportExport.h"
#include "printing/ReportPrinting.h"
#include "shell/AppPaths.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/HelpContext.h"
#include "shell/ProgramFont.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "shell/TableExport.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include "printing/GuardedCommand.h"

#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Up and Down step a number box within its range, as an up-down control
// beside it would; a box that holds no number counts as 0.
class UpDownKeys : public QObject {
public:
    // The box is the filter's parent and deletes it, which is why callers can create one with new
    // and keep no pointer.
    UpDownKeys(QLineEdit *box, int lowest, int highest) : QObject(box), m_lowest(lowest), m_highest(highest)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const int step = key->key() == Qt::Key_Up ? 1 : key->key() == Qt::Key_Down ? -1 : 0;
        // Arrows of the number pad carry the keypad modifier and still count; with Ctrl, Shift or
        // Alt held the key goes on to the box.
        if (step == 0 || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto *box = static_cast<QLineEdit *>(watched);
        bool ok = false;
        // A fraction is floored before the step: "12.7" becomes 13 on Up and 11 on Down. The
        // result is held to the range, so in a 1 to 2 box an empty text gives 1 on either key.
        const double now = box->text().trimmed().toDouble(&ok);
        const QString text = QString::number(qBound(m_lowest, int(std::floor(ok ? now : 0.0)) + step, m_highest));
        box->setText(text);
        emit box->textEdited(text); // as if typed: the column's editors write back
        return true;
    }

private:
    int m_lowest, m_highest;
};

// File mode: the settings file lies in the folder named by Root/ReportSettingsFileDir
// of the working folder's RptSettings.ini, or in the working folder itself. A
// new folder gets a copy of the shipped defaults (an existing file is kept).
QString settingsFileInForce()
{
    // The folder setting is looked up on each call, so a folder chosen in the dialog takes effect
    // the next time settings are loaded or saved. With no folder named, the working folder's own
    // file is used and nothing is copied.
    const QString dir = ProgramSettings::readRoot(u"ReportSettingsFileDir"_s).toString().trimmed();
    if (dir.isEmpty())
        return AppPaths::settingsFile();
    const QString file = QDir(dir).filePath(u"RptSettings.ini"_s);
    if (!QFile::exists(file) && QFile::exists(AppPaths::reportSettingsSeed()))
        QFile::copy(AppPaths::reportSettingsSeed(), file);
    return file;
}

} // namespace

PrintManagerDialog::PrintManagerDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"HPrintC"_s);
    setWindowTitle(u"مديريت چاپ"_s);
    setLayoutDirection(Qt::RightToLeft);
    buildUi();
    // F1 opens the help at the dialog's own page.
    SetHelpContext(this, 3005);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] {
        if (s_Main)
            s_Main->showHelp(this);
    });
}

QLineEdit *makeEdit(QHash<QString, QLineEdit *> &edits, const QString &key, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // The map entry is what connects a box with its setting: loadInto fills and currentSettings
    // reads the boxes found there. A key must be used for one box only, as a second insert would
    // replace the first.
    e->setObjectName(key);
    edits.insert(key, e);
    return e;
}

// Form rows of settings edited as text: each caption with its setting's box.
void addEditRows(QFormLayout *form, QHash<QString, QLineEdit *> &edits, QWidget *parent,
                 std::initializer_list<std::pair<QString, QString>> captionsAndKeys)
{
    for (const auto &[caption, key] : captionsAndKeys)
        form->addRow(caption, makeEdit(edits, key, parent));
}

// The check box of a yes/no setting (its object name is the setting's key
// unless the dialog's own name differs).
QCheckBox *makeFlag(QHash<QString, QCheckBox *> &flags, const QString &key, const QString &caption, QWidget *parent,
                    const QString &objectName = {})
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(objectName.isEmpty() ? key : objectName);
    flags.insert(key, c);
    return c;
}

QWidget *PrintManagerDialog::paperPage()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    auto *form = new QFormLayout;
    Page_type = new QComboBox(w);
    Page_type->setObjectName(u"Page_type"_s);
    // The index of an entry is the stored PaperType, so the order must stay: A4 is 1, the default,
    // and the continuous forms are 3 to 5, the range applyPaper tests.
    Page_type->addItems({u"A5"_s, u"A4"_s, u"A3"_s, u"سوراخدار 80 ستوني"_s, u"سوراخدار 100 ستوني"_s,
                         u"سوراخدار 132 ستوني"_s, u"قابل تعريف"_s});
    Print_type = new QComboBox(w);
    Print_type->setObjectName(u"Print_type"_s);
    Print_type->addItems({u"عمودي"_s, u"افقي"_s});
    form->addRow(u"نوع كاغذ"_s, Page_type);
    form->addRow(u"جهت چاپ"_s, Print_type);
    addEditRows(form, m_edits, w,
                {{u"طول كاغذ"_s, u"PaperHeight"_s},
                 {u"عرض كاغذ"_s, u"PaperWidth"_s},
                 {u"ارتفاع  سربرگ"_s, u"Header_Height"_s},
                 {u"ارتفاع ته برگ"_s, u"Footer_Height"_s},
                 {u"ارتفاع سطر عناوين"_s, u"ColumnHeader_Height"_s},
                 {u"فاصله بين دو سطر "_s, u"Dist_Bet_Rows"_s},
                 {u"تعداد عناوين هر ستون"_s, u"ColumnHeader_Count"_s},
                 {u"تعداد اقلام هر ستون"_s, u"Column_Fields"_s},
                 {u"تعداد نسخ کپي"_s, u"Copy_Number"_s},
                 {u"بزرگ نمائي عنوان و تيتر گزارش "_s, u"Titr_Size"_s}});
    // Items per column only while one header line per column is chosen.
    connect(m_edits.value(u"ColumnHeader_Count"_s), &QLineEdit::textChanged, this, [this, form](const QString &t) {
        // Only a readable number other than 1 hides the row, so "2" hides it while "1" or an empty
        // box shows it. The hidden box keeps its text and is still saved.
        bool ok = false;
        const int lines = t.trimmed().toInt(&ok);
        form->setRowVisible(m_edits.value(u"Column_Fields"_s), !ok || lines == 1);
    });
    m_tableStyleChoice = new QComboBox(w);
    m_tableStyleChoice->setObjectName(u"RG_Cross"_s);
    m_tableStyleChoice->addItems({u"جدولي"_s, u"ســاده"_s});
    form->addRow(u"نحوة چاپ"_s, m_tableStyleChoice);
    // The lines, the printer and the settings file sit under the fonts, so
    // that the page fits a screen 768 high.
    auto *outputForm = new QFormLayout;
    outputForm->addRow(makeFlag(m_flags, u"HorizonLine"_s, u"خطوط افقي بين سطرها"_s, w, u"CB_horline"_s));
    cbPrinters = new QComboBox(w);
    cbPrinters->setObjectName(u"cbPrinters"_s);
    outputForm->addRow(u"چاپگر"_s, cbPrinters);
    auto *folderRow = new QHBoxLayout;
    auto *folder = new QLineEdit(w);
    folder->setObjectName(u"ReportSettingsFileDir"_s);
    folder->setReadOnly(true);
    auto *chooseFolder = new QPushButton(u"..."_s, w);
    chooseFolder->setObjectName(u"SpeedButton2"_s);
    folderRow->addWidget(folder);
    folderRow->addWidget(chooseFolder);
    m_folderLabel = new QLabel(u"فايل تنظيم گزارش"_s, w);
    outputForm->addRow(m_folderLabel, folderRow);
    m_folderBox = folder;
    m_folderButton = chooseFolder;
    connect(chooseFolder, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), m_folderBox->text(), u"RptSettings.ini"_s);
        if (file.isEmpty())
            return;
        // Only the folder of the chosen file is kept: picking /data/a.ini stores "/data/", and
        // settingsFileInForce looks for RptSettings.ini in it.
        const QString dir = QFileInfo(file).absolutePath() + u'/';
        m_folderBox->setText(dir);
        if (ProgramSettings::writeRoot(u"ReportSettingsFileDir"_s, dir)) {
            MainWindow::showMessage(u"مسير گزارش تغيير يافت"_s, MsgNotice);
            // The boxes still hold what was read from the former folder, so the dialog closes; the
            // next prepare reads from the new one.
            reject();
        }
    });
    g->addLayout(form, 0, 0);

    auto *fonts = new QGroupBox(u"قلم (فونت)"_s, w);
    auto *fg = new QGridLayout(fonts);
    // Each suffix completes two setting keys: "_Title" stands for FontName_Title and
    // FontSize_Title, the empty one for FontName and FontSize, the body font.
    const QList<QPair<QString, QString>> elements = {{u"متن گزارش"_s, QString()},
                                                      {u"عنوان گزارش"_s, u"_Title"_s},
                                                      {u"سرستون"_s, u"_ColumnHeader"_s},
                                                      {u"اقلام سربرگ"_s, u"_PageHeader"_s},
                                                      {u"اقلام ته برگ"_s, u"_PageFooter"_s},
                                                      {u"نام شرکت"_s, u"_Company"_s}};
    for (int i = 0; i < elements.size(); ++i) {
        fg->addWidget(new QLabel(elements[i].first, fonts), i, 0);
        fg->addWidget(makeEdit(m_edits, u"FontName"_s + elements[i].second, fonts), i, 1);
        QLineEdit *size = makeEdit(m_edits, u"FontSize"_s + elements[i].second, fonts);
        size->setMaximumWidth(50);
        fg->addWidget(size, i, 2);
        auto *pick = new QPushButton(u"..."_s, fonts);
        fg->addWidget(pick, i, 3);
        // The handler holds its own copy of the suffix, because the list is gone once the page is
        // built.
        const QString suffix = elements[i].second;
        connect(pick, &QPushButton::clicked, this, [this, suffix] {
            QLineEdit *name = m_edits.value(u"FontName"_s + suffix), *size = m_edits.value(u"FontSize"_s + suffix);
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, QFont(name->text(), qMax(1, size->text().toInt())), this);
            if (!ok)
                return;
            name->setText(ProgramFont::installedPersianFamily(chosen.family()));
            size->setText(QString::number(chosen.pointSize()));
        });
    }
    // The sample of the body font, under the font rows.
    TestLabel = new QLabel(u"نمونه قـلـم متن گزارش"_s, fonts);
    TestLabel->setObjectName(u"TestLabel"_s);
    fg->addWidget(TestLabel, int(elements.size()), 0, 1, 4);
    const auto showBodyFont = [this] { TestLabel->setFont(bodyFont()); };
    // textChanged also fires on setText, so the sample follows a loaded layout and the font dialog
    // as well as typing.
    connect(m_edits.value(u"FontName"_s), &QLineEdit::textChanged, this, showBodyFont);
    connect(m_edits.value(u"FontSize"_s), &QLineEdit::textChanged, this, showBodyFont);
    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(fonts);
    rightColumn->addLayout(outputForm);
    rightColumn->addStretch(1);
    g->addLayout(rightColumn, 0, 1);
    // A continuous form brings its own length and width into the boxes.
    const auto applyPaper = [this] {
        // The other types, 0 to 2 and 6, leave the boxes alone, so their sizes stay as typed or
        // stored. For a continuous form both sizes are cut to whole millimetres, and turning the
        // sheet runs this again to fetch the sizes for the new direction.
        const int type = Page_type->currentIndex();
        if (type < 3 || type > 5)
            return;
        const QSizeF mm = PaperSizeMm(type, Print_type->currentIndex() == 1, 0, 0);
        m_edits.value(u"PaperHeight"_s)->setText(QString::number(int(mm.height())));
        m_edits.value(u"PaperWidth"_s)->setText(QString::number(int(mm.width())));
    };
    connect(Page_type, &QComboBox::currentIndexChanged, this, applyPaper);
    connect(Print_type, &QComboBox::currentIndexChanged, this, applyPaper);
    // The chosen index is kept at the main window, from where listPrinters takes it back for the
    // next report.
    connect(cbPrinters, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (s_Main)
            s_Main->DefaultPrinterSelected = i;
    });
    return w;
}

QWidget *PrintManagerDialog::pageLayoutPage()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    auto *form = new QFormLayout;
    addEditRows(form, m_edits, w,
                {{u"حاشيه راست"_s, u"RightMargin"_s},
                 {u"حاشيه بالا"_s, u"TopMargin"_s},
                 {u"حاشيه پايين"_s, u"BottomMargin"_s},
                 {u"حاشيه چپ"_s, u"LeftMargin"_s},
                 {u"عنوان گزارش"_s, u"E_Onvan"_s},
                 {u"نام شرکت"_s, u"E_CompName"_s},
                 {u"پانوشت گزارش"_s, u"E_ZirNevis"_s}});
    const QStringList ordinals = {u"اول"_s, u"دوم"_s, u"سوم"_s, u"چهارم"_s, u"پنجم"_s};
    for (int i = 0; i < 5; ++i)
        form->addRow(u"عنوان امضاي "_s + ordinals[i], makeEdit(m_edits, u"E_Sign"_s + QString::number(i + 1), w));
    g->addLayout(form, 0, 0);
    auto *boxes = new QVBoxLayout;
    // Each box: its setting's key, its caption and its own name.
    const struct {
        QString key, caption, name;
    } flags[] = {{u"NewPageGroup"_s, u"گروه بندي اقلام ( شروع هر گروه از صفحه جديد )"_s, u"CBNewPage"_s},
                 {u"UserName"_s, u"نام تهيه کننده"_s, u"CBUserName"_s},
                 {u"PrintDate"_s, u"تاريخ تهيه"_s, u"CBPrintDate"_s},
                 {u"PrintSaat"_s, u"درج ساعت"_s, u"CBSaat"_s},
                 {u"Serial"_s, u"چاپ سريال"_s, u"CBSerial"_s},
                 {u"Motlagh"_s, u"چاپ كدمطلق"_s, u"CBMotlagh"_s},
                 {u"PageSum"_s, u"جمع صفحه"_s, u"CBPageSum"_s},
                 {u"ComulateSum"_s, u"جمع تجمعي"_s, u"CBComulateSum"_s},
                 {u"TedadSafhe"_s, u"صفحة # از ##"_s, u"CBTedSaf"_s},
                 {u"ChapSafhe"_s, u"شماره صفحه"_s, u"CB_Safhe"_s},
                 {u"Atf"_s, u"شماره عطف"_s, u"CB_ATF"_s}};
    for (const auto &f : flags)
        boxes->addWidget(makeFlag(m_flags, f.key, f.caption, w, f.name));
    boxes->addStretch();
    g->addLayout(boxes, 0, 1);
    return w;
}

QWidget *PrintManagerDialog::columnsPage()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    auto *choose = new QGroupBox(u"انتخاب و جابجائي ستونهاي گزارش"_s, w);
    auto *cl = new QGridLayout(choose);
    // Row r of this list stands for m_columns[r]. The handlers rely on it, so a change of order
    // has to go through moveColumn, which changes both.
    m_columnsList = new QListWidget(choose);
    m_columnsList->setObjectName(u"CLBox1"_s);
    cl->addWidget(m_columnsList, 0, 0, 1, 4);
    const QList<QPair<QString, QString>> moves = {
        {u"SBFirst"_s, u"اول"_s}, {u"SBPrior"_s, u"بالا"_s}, {u"SBNext"_s, u"پايين"_s}, {u"SBLast"_s, u"آخر"_s}};
    for (int i = 0; i < moves.size(); ++i) {
        auto *b = new QPushButton(moves[i].second, choose);
        // showColumn finds these buttons by object name to enable or disable them, so the names
        // must match its list.
        b->setObjectName(moves[i].first);
        cl->addWidget(b, 1, i);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const int r = m_columnsList->currentRow();
            if (r < 0)
                return;
            // With five columns and row 2 current, the four buttons lead to rows 0, 1, 3 and 4; at
            // the ends the bounds keep the row in place.
            const int to = i == 0 ? 0 : i == 1 ? qMax(0, r - 1) : i == 2 ? qMin(m_columnsList->count() - 1, r + 1)
                                                                           : m_columnsList->count() - 1;
            moveColumn(r, to);
        });
    }
    g->addWidget(choose, 0, 0);

    m_columnGroup = new QGroupBox(u"خصوصيات ستون "_s, w);
    auto *f = new QFormLayout(m_columnGroup);
    Col_Width = new QLineEdit(m_columnGroup);
    Col_FontName = new QLineEdit(m_columnGroup);
    Col_FontSize = new QLineEdit(m_columnGroup);
    Col_Text = new QLineEdit(m_columnGroup);
    Col_Parent = new QLineEdit(m_columnGroup);
    CBCol_Bold = new QCheckBox(u"پررنگ"_s, m_columnGroup);
    // The names of this box and the next do not tell their use: they hold noRepeat and
    // lastInStack. The first keeps equal values of a column from being repeated within a page, the
    // second marks the last item of a stacked column.
    CBCol_Italic = new QCheckBox(u"چاپ موارد مشابه يك ستون در هر صفحه تكرار نشود"_s, m_columnGroup);
    CBCol_Underlined = new QCheckBox(u"قلم آخر در ستون بندي چند رديفي "_s, m_columnGroup);
    CBCol_LeftAlign = new QCheckBox(u"چپ چين"_s, m_columnGroup);
    m_columnColourChoice = new QComboBox(m_columnGroup);
    // The entry index is the colour number plus one: entry 0, "(none)", is colour -1, black is 0
    // and white, the last entry, is 15. showColumn and storeColumnEdits convert with this offset.
    m_columnColourChoice->addItems({u"(هيچ)"_s, u"سياه"_s, u"قهوه اي"_s, u"سبز"_s, u"زيتوني"_s, u"سرمه اي"_s, u"بنفش"_s,
                         u"سبز آبي"_s, u"خاكستري"_s, u"نقره اي"_s, u"قرمز"_s, u"سبز روشن"_s, u"زرد"_s, u"آبي"_s,
                         u"ارغواني"_s, u"فيروزه اي"_s, u"سفيد"_s});
    for (auto [w, name] : {std::pair<QWidget *, const char *>{Col_Width, "Col_Width"}, {Col_FontName, "Col_FontName"},
                           {Col_FontSize, "Col_FontSize"}, {Col_Text, "Col_Text"}, {Col_Parent, "Col_Parent"},
                           {CBCol_Bold, "CBCol_Bold"}, {CBCol_Italic, "CBCol_Italic"},
                           {CBCol_Underlined, "CBCol_Underlined"}, {CBCol_LeftAlign, "CBCol_LeftAlign"},
                           {m_columnColourChoice, "ColorBox1"}})
        w->setObjectName(QLatin1String(name));
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(Col_FontName);
    auto *fontPick = new QPushButton(u"..."_s, m_columnGroup);
    fontPick->setObjectName(u"Col_FontSelect"_s);
    fontRow->addWidget(fontPick);
    Col_SampleFont = new QLabel(u"نمونه قـلـم انتخاب شده "_s, m_columnGroup);
    Col_SampleFont->setObjectName(u"Col_SampleFont"_s);
    f->addRow(u"عرض "_s, Col_Width);
    f->addRow(u"قلم"_s, fontRow);
    f->addRow(u"اندازه قلم"_s, Col_FontSize);
    f->addRow(u"رنگ "_s, m_columnColourChoice);
    f->addRow(u"عنوان ستون"_s, Col_Text);
    f->addRow(u"عنوان گروه ستون"_s, Col_Parent);
    for (QCheckBox *c : {CBCol_Bold, CBCol_Italic, CBCol_Underlined, CBCol_LeftAlign})
        f->addRow(c);
    f->addRow(Col_SampleFont);
    auto *clear = new QPushButton(u"خصوصيات تعريف شده جهت ستون پاك شود"_s, m_columnGroup);
    clear->setObjectName(u"SpeedButton1"_s);
    f->addRow(clear);
    g->addWidget(m_columnGroup, 0, 1);

    connect(m_columnsList, &QListWidget::currentRowChanged, this, &PrintManagerDialog::showColumn);
    // A tick, whether set by the user or by setColumnChecked, is copied to the column here. The
    // bounds check covers a signal that comes while list and columns differ in length.
    connect(m_columnsList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int r = m_columnsList->row(item);
        if (r >= 0 && r < m_columns.size())
            m_columns[r].checked = item->checkState() == Qt::Checked;
    });
    // textEdited does not fire on setText, so filling the boxes in showColumn stores nothing. The
    // check boxes and the colour list signal on any change, and for them storeColumnEdits relies
    // on m_loadingColumn.
    for (QLineEdit *e : {Col_Width, Col_FontName, Col_FontSize, Col_Text, Col_Parent})
        connect(e, &QLineEdit::textEdited, this, &PrintManagerDialog::storeColumnEdits);
    for (QCheckBox *c : {CBCol_Bold, CBCol_Italic, CBCol_Underlined, CBCol_LeftAlign})
        connect(c, &QCheckBox::toggled, this, &PrintManagerDialog::storeColumnEdits);
    connect(m_columnColourChoice, &QComboBox::currentIndexChanged, this, &PrintManagerDialog::storeColumnEdits);
    connect(fontPick, &QPushButton::clicked, this, &PrintManagerDialog::chooseColumnFont);
    // The list's popup.
    m_columnsList->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto popupItem = [this](const char *name, const QString &text, auto command) {
        auto *a = new QAction(text, m_columnsList);
        a->setObjectName(QLatin1String(name));
        m_columnsList->addAction(a);
        connect(a, &QAction::triggered, this, command);
    };
    popupItem("N1", u"انتخاب همه"_s, [this] { setAllColumnsChecked(true); });
    popupItem("N2", u"پاك كردن همه"_s, [this] { setAllColumnsChecked(false); });
    popupItem("N4", u"پاك كردن فونت همه"_s, [this] { clearAllColumnFonts(); });
    connect(clear, &QPushButton::clicked, this, [this] {
        const int r = m_columnsList->currentRow();
        if (r < 0)
            return;
        // clearProperties works on the stored column; showColumn then refills the boxes from it,
        // otherwise the next edit would write the old texts back.
        m_columns[r].clearProperties();
        showColumn(r);
    });
    return w;
}

QWidget *PrintManagerDialog::otherPage()
{
    auto *w = new QWidget;
    auto *form = new QFormLayout(w);
    Combosave = new QComboBox(w);
    Combosave->setObjectName(u"Combosave"_s);
    // The entry index is the slot number, 0 to 5, which both the signal below and prepare use
    // directly.
    for (int s = 0; s <= 5; ++s)
        Combosave->addItem(PrintSlotCaption(s));
    form->addRow(u"فرم گزارش"_s, Combosave);
    // The company logo: its boxes beside its picture at the printed size.
    auto *picture = new QGroupBox(u"تصوير"_s, w);
    picture->setObjectName(u"GroupBoxPicture"_s);
    auto *pictureRow = new QHBoxLayout(picture);
    auto *logoForm = new QFormLayout;
    logoForm->addRow(makeFlag(m_flags, u"PicDarj"_s, u"درج تصوير در چاپ"_s, picture));
    addEditRows(logoForm, m_edits, picture,
                {{u"عرض:"_s, u"PicArz"_s},
                 {u"ارتفاع:"_s, u"PicErt"_s},
                 {u"محل افقي:"_s, u"PicLeft"_s},
                 {u"محل عمودي:"_s, u"PicTop"_s}});
    auto *choose = new QPushButton(u"انتخاب فايل تصوير"_s, picture);
    logoForm->addRow(choose);
    auto *remove = new QPushButton(u"حذف فايل تصوير"_s, picture);
    logoForm->addRow(remove);
    pictureRow->addLayout(logoForm);
    auto *logoArea = new QScrollArea(picture);
    logoArea->setMinimumSize(180, 180);
    LogoPreview = new QLabel(logoArea);
    LogoPreview->setObjectName(u"LogoPreview"_s);
    LogoPreview->setFrameShape(QFrame::Box);
    LogoPreview->setScaledContents(true);
    logoArea->setWidget(LogoPreview);
    pictureRow->addWidget(logoArea, 1);
    form->addRow(picture);
    for (const QString &key : {u"PicArz"_s, u"PicErt"_s})
        connect(m_edits.value(key), &QLineEdit::textChanged, this, &PrintManagerDialog::showLogo);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, u"انتخاب فايل تصوير"_s, AppPaths::workDir(),
                                                       u"Pictures (*.bmp *.jpg *.png)"_s);
        if (!f.isEmpty())
            setCompanyLogo(f);
    });
    // An empty file name means removal: setCompanyLogo then saves an empty picture.
    connect(remove, &QPushButton::clicked, this, [this] { setCompanyLogo(QString()); });
    // activated fires only on the user's choice, not on setCurrentIndex. That matters because
    // setSlot leads to prepare, which sets this box itself.
    connect(Combosave, &QComboBox::activated, this, [this](int s) { setSlot(s); });
    return w;
}

void PrintManagerDialog::buildUi()
{
    auto *v = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // The pages come first: they fill m_edits and create the column boxes that the arrow-key
    // filters below are attached to.
    m_tabs->addTab(paperPage(), u"  كاغذ "_s);
    m_tabs->addTab(pageLayoutPage(), u"صفحه بندي"_s);
    m_tabs->addTab(columnsPage(), u"ستون بندي"_s);
    m_tabs->addTab(otherPage(), u"ساير"_s);
    // The boxes with up-down controls: 0 to 999, the header lines 1 to 2.
    for (const char *key : {"PaperHeight", "PaperWidth", "Header_Height", "Footer_Height", "ColumnHeader_Height",
                            "Dist_Bet_Rows", "Column_Fields", "Copy_Number", "Titr_Size", "RightMargin", "TopMargin",
                            "BottomMargin", "LeftMargin", "PicArz", "PicErt", "PicLeft", "PicTop"})
        new UpDownKeys(m_edits.value(QLatin1String(key)), 0, 999);
    new UpDownKeys(m_edits.value(u"ColumnHeader_Count"_s), 1, 2);
    for (QLineEdit *box : {Col_Width, Col_FontSize})
        new UpDownKeys(box, 0, 999);
    v->addWidget(m_tabs);
    m_tabs->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *n6 = new QAction(u"تغيير فرم گزارش"_s, m_tabs);
    n6->setObjectName(u"N6"_s);
    auto *n7 = new QAction(u"حذف يک فرم گزارش"_s, m_tabs);
    n7->setObjectName(u"N7"_s);
    m_tabs->addAction(n6);
    m_tabs->addAction(n7);
    connect(n6, &QAction::triggered, this, &PrintManagerDialog::switchSlot);
    connect(n7, &QAction::triggered, this, [this] {
        // Slot 1 is offered first, as deleteSlot refuses the main layout, slot 0. A negative
        // answer means the question was cancelled.
        const int slot = askSlot(u"فرم گزارش مورد نظر جهت حذف"_s, 1);
        if (slot >= 0)
            deleteSlot(slot);
    });
    auto *buttons = new QHBoxLayout;
    const auto button = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *preview = button(u"Bbtn_RepPreview"_s, u" مشاهده خروجي چاپ"_s);
    QPushButton *print = button(u"Bbtn_RepPrint"_s, u"  ارسال بـه چاپگـر"_s);
    m_saveButton = button(u"BitBtn1"_s, u"  ذخيره تنظيم  گزارش"_s);
    QPushButton *reset = button(u"BitBtn3"_s, u"تنظيم چاپ به حالت پيش فرض"_s);
    m_exportAllButton = button(u"BitBtn6"_s, u"ذخيره کل تنظيمات در فايل"_s);
    m_importAllButton = button(u"BitBtn7"_s, u"بازيابي کل تنظيمات از فايل"_s);
    QPushButton *exit = button(u"BitBtn4"_s, u" خروج"_s);
    print->setDefault(true);
    // The buttons' keys, named in their hints.
    for (auto [b, k] : {std::pair{preview, Qt::Key_F5}, std::pair{print, Qt::Key_F6}, std::pair{m_saveButton, Qt::Key_F2},
                        std::pair{reset, Qt::Key_F3}, std::pair{m_exportAllButton, Qt::Key_F7},
                        std::pair{m_importAllButton, Qt::Key_F8}}) {
        // A button's shortcut works only while the button is visible and enabled, so F7 and F8 do
        // nothing in file mode, and F2 does nothing for a user who may not change settings.
        b->setShortcut(QKeySequence(k));
        b->setToolTip(b->text().trimmed() + u" ("_s + QKeySequence(k).toString(QKeySequence::NativeText) + u")"_s);
    }
    exit->setToolTip(exit->text().trimmed() + u" (Esc)"_s);
    v->addLayout(buttons);
    PanelWait = new QLabel(u"محاسبة تعداد صفحات ..."_s, this);
    PanelWait->setObjectName(u"PanelWait"_s);
    PanelWait->setAlignment(Qt::AlignCenter);
    PanelWait->setFrameShape(QFrame::Panel);
    PanelWait->hide();
    v->addWidget(PanelWait);
    connect(preview, &QPushButton::clicked, this, &PrintManagerDialog::preview);
    connect(print, &QPushButton::clicked, this, &PrintManagerDialog::sendToPrinter);
    connect(m_saveButton, &QPushButton::clicked, this, &PrintManagerDialog::saveClicked);
    connect(reset, &QPushButton::clicked, this, &PrintManagerDialog::resetToDefaults);
    connect(m_exportAllButton, &QPushButton::clicked, this, &PrintManagerDialog::exportAll);
    connect(m_importAllButton, &QPushButton::clicked, this, &PrintManagerDialog::importAll);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void PrintManagerDialog::readCompany()
{
    // Names are cleared and database storage is assumed before anything is read, so without a
    // connection or a company record the mode stays database and the names stay empty.
    m_company1.clear();
    m_company2.clear();
    m_database = true;
    if (!DM || !DM->DB.isAttached())
        return;
    guardedDb([&] {
        const std::optional<CompanyHeading> company = readCompanyHeading(DM->DB);
        if (!company)
            return;
        m_company1 = company->name1;
        m_company2 = company->name2;
        m_database = company->fromDatabase;
        // An existing picture is not replaced, so the caller clears m_logo first, as prepare does.
        // Data that is no readable picture leaves it null.
        if (!company->picture.isEmpty() && m_logo.isNull())
            m_logo.loadFromData(company->picture);
    });
}

void PrintManagerDialog::prepare(const PrintSource &source, const PrintRequest &request, int slot)
{
    // Only the address is kept: the source must outlive the dialog's run until release.
    m_source = &source;
    m_request = request;
    m_slot = slot;
    m_logo = QImage();
    // This settles m_database, and the visible buttons, the defaults and the place to load from
    // below all depend on it. The logo is cleared just before, as readCompany loads a picture only
    // into an empty one.
    readCompany();
    setWindowTitle(u"مديريت چاپ - "_s + PrintSlotCaption(slot));
    m_exportAllButton->setVisible(m_database);
    m_importAllButton->setVisible(m_database);
    for (QWidget *w : {static_cast<QWidget *>(m_folderLabel), static_cast<QWidget *>(m_folderBox),
                       static_cast<QWidget *>(m_folderButton)})
        w->setVisible(!m_database);
    if (!m_database) {
        if (!AppPaths::ensureDir(AppPaths::workDir())) {
            MainWindow::showMessage(u"سيستم در هنگام ايجاد دايركتوري "_s + AppPaths::workDir()
                               + u" جهت ذخيره اطلاعات كاربر با مشكل مواجه شد ، عمليات انجام نشد  "_s,
                           MsgPlainError);
            return;
        }
        m_folderBox->setText(QFileInfo(settingsFileInForce()).absolutePath() + u'/');
    }
    // The defaults stand in when the database is not attached or the load does not get as far as
    // assigning s.
    PrintLayoutSettings s = PrintLayoutSettings::defaults(m_database ? PrintLayoutSettings::Mode::Database
                                                                     : PrintLayoutSettings::Mode::File);
    if (m_database && DM && DM->DB.isAttached())
        guardedDb([&] { s = printsettings::load(DM->DB, request.reportId, slot); });
    else if (!m_database)
        s = printsettings::loadFromFile(settingsFileInForce(), request.reportId);
    loadInto(s);
    // Loading refreshes the logo only if a size text changes; this call shows the picture itself,
    // which may be new while the size is the same.
    showLogo();
    PanelWait->hide();
    listPrinters();
    Combosave->setCurrentIndex(slot);
    // The settings tabs and the save button follow the view right of node 117.
    const std::optional<int> mask = shellHooks().rightsMask ? shellHooks().rightsMask(117) : std::nullopt;
    // With no rights hook, or no mask from it for this node, changing is allowed; otherwise bit 1
    // of the mask decides.
    setCanChangeSettings(!mask || MaskBit(*mask, 1));
}

void PrintManagerDialog::release()
{
    m_source = nullptr;
    // The columns go before the rows, so a row change signalled while the list empties finds no
    // column to show.
    m_columns.clear();
    m_columnsList->clear();
    m_slot = 0;
}

void PrintManagerDialog::setSlot(int slot)
{
    // Between prints there is nothing to load, so the slot waits in the print manager.
    if (!m_source) {
        PrintManager::instance().setNextSlot(slot);
        return;
    }
    // The full prepare runs again, so edits that were not saved are lost. An index beyond the
    // range goes to the nearest slot, 7 to 5, unlike takeNextSlot, which turns it into 0.
    prepare(*m_source, m_request, qBound(0, slot, 5));
}

void PrintManagerDialog::loadInto(const PrintLayoutSettings &s)
{
    // A changed text signals its listeners, which is how the font sample, the logo size and the
    // visible rows follow. The order matters: a change of paper type further down runs applyPaper,
    // which replaces the two sizes loaded here when the new type is a continuous form.
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        it.value()->setText(s.value(it.key()));
    // A stored font shows as the installed Persian font the report prints in.
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        if (it.key().startsWith(u"FontName"_s))
            it.value()->setText(ProgramFont::installedPersianFamily(it.value()->text()));
    for (auto it = m_flags.begin(); it != m_flags.end(); ++it)
        it.value()->setChecked(s.flag(it.key()));
    // Unreadable text gives A4, and a number outside the list the nearest entry, so "9" selects 6.
    Page_type->setCurrentIndex(qBound(0, s.number(u"PaperType"_s, 1), 6));
    Print_type->setCurrentIndex(s.number(u"Print_Type"_s, 0) == 1 ? 1 : 0);
    m_tableStyleChoice->setCurrentIndex(s.number(u"CrossType"_s, 0) == 1 ? 1 : 0);
    // Without a group column there is no group to start on a new page, so the box is disabled;
    // database mode also clears it, while file mode keeps the stored tick.
    QCheckBox *newPage = m_flags.value(u"NewPageGroup"_s);
    newPage->setEnabled(!m_request.groupColumn.isEmpty());
    if (m_request.groupColumn.isEmpty() && m_database)
        newPage->setChecked(false);
    // The reference number is a voucher's.
    m_flags.value(u"Atf"_s)->setVisible(m_request.reportId == u"Sanad_Sadeh"_s
                                        || m_request.reportId == u"Sanad_Standard"_s
                                        || m_request.reportId == u"Sanad_Standard_Koll"_s);
    m_columns = m_source ? BuildColumnList(m_source->columns(), s.storedColumns()) : QList<ColumnSpec>();
    fillColumnList();
}

void PrintManagerDialog::fillColumnList()
{
    // Blocked, since adding and ticking items would run the handlers on a half-filled list. The
    // row change is silenced too, which is why showColumn is called by hand at the end; it gets -1
    // for an empty list.
    const QSignalBlocker block(m_columnsList);
    m_columnsList->clear();
    for (const ColumnSpec &c : m_columns) {
        auto *item = new QListWidgetItem(c.label, m_columnsList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (!m_columns.isEmpty())
        m_columnsList->setCurrentRow(0);
    showColumn(m_columnsList->currentRow());
}

void PrintManagerDialog::showColumn(int r)
{
    // Setting check boxes and the colour list fires their signals. While this is true
    // storeColumnEdits returns at once; otherwise the first of them would write the boxes, still
    // half from the previous column, into the new one.
    m_loadingColumn = true;
    const bool valid = r >= 0 && r < m_columns.size();
    m_columnGroup->setTitle(u"خصوصيات ستون "_s + (valid ? m_columns[r].label : QString()));
    const ColumnSpec c = valid ? m_columns[r] : ColumnSpec();
    Col_Width->setText(valid ? QString::number(c.width) : QString());
    Col_FontName->setText(c.fontName);
    Col_FontSize->setText(c.fontSize);
    Col_Text->setText(c.caption);
    Col_Parent->setText(c.groupCaption);
    CBCol_Bold->setChecked(c.bold);
    CBCol_Italic->setChecked(c.noRepeat);
    CBCol_Underlined->setChecked(c.lastInStack);
    CBCol_LeftAlign->setChecked(c.leftAligned);
    m_columnColourChoice->setCurrentIndex(c.colour + 1);
    showColumnSample();
    for (const char *name : {"SBFirst", "SBPrior", "SBNext", "SBLast"}) {
        auto *b = findChild<QPushButton *>(QString::fromLatin1(name));
        const bool up = qstrcmp(name, "SBFirst") == 0 || qstrcmp(name, "SBPrior") == 0;
        // The first row cannot go up and the last cannot go down: of three columns, row 0 has only
        // the two downward buttons enabled and row 2 only the upward ones.
        b->setEnabled(valid && (up ? r > 0 : r < m_columns.size() - 1));
    }
    m_loadingColumn = false;
}

void PrintManagerDialog::storeColumnEdits()
{
    const int r = m_columnsList->currentRow();
    if (m_loadingColumn || r < 0 || r >= m_columns.size())
        return;
    ColumnSpec &c = m_columns[r];
    bool ok = false;
    const int w = Col_Width->text().trimmed().toInt(&ok);
    // Width is held to 0..999, and text that is no whole number counts as 0; the box itself keeps
    // what was typed, so typing is not disturbed.
    c.width = ok ? qBound(0, w, 999) : 0;
    c.fontName = Col_FontName->text();
    c.fontSize = Col_FontSize->text();
    c.caption = Col_Text->text();
    c.groupCaption = Col_Parent->text();
    c.bold = CBCol_Bold->isChecked();
    c.noRepeat = CBCol_Italic->isChecked();
    c.lastInStack = CBCol_Underlined->isChecked();
    c.leftAligned = CBCol_LeftAlign->isChecked();
    c.colour = m_columnColourChoice->currentIndex() - 1;
    showColumnSample();
}

void PrintManagerDialog::showLogo()
{
    // The logo's printed size: the boxes' millimetres at 3.4 pixels each, a box
    // that holds no number counting as 10.
    const auto pixels = [this](const QString &key) {
        bool ok = false;
        const double mm = m_edits.value(key)->text().trimmed().toDouble(&ok);
        // The product is cut down to whole pixels: 20.5 gives 69.7 and so 69.
        return int(std::floor((ok ? mm : 10.0) * 3.4));
    };
    // The upper bound corresponds to 1000 mm and keeps a mistyped size from making a huge label; a
    // negative size becomes 0.
    LogoPreview->setFixedSize(qBound(0, pixels(u"PicArz"_s), 3400), qBound(0, pixels(u"PicErt"_s), 3400));
    LogoPreview->setPixmap(m_logo.isNull() ? QPixmap() : QPixmap::fromImage(m_logo));
}

QFont PrintManagerDialog::bodyFont() const
{
    // The report's body font, without style; a size that is no number reads as 8.
    QFont font(ProgramFont::installedPersianFamily(m_edits.value(u"FontName"_s)->text()));
    bool ok = false;
    const int points = m_edits.value(u"FontSize"_s)->text().trimmed().toInt(&ok);
    // setPointSize needs a value above zero, so "0" and "-3" also fall back to 8.
    font.setPointSize(ok && points > 0 ? points : 8);
    return font;
}

void PrintManagerDialog::showColumnSample()
{
    const int r = m_columnsList->currentRow();
    const ColumnSpec c = r >= 0 && r < m_columns.size() ? m_columns[r] : ColumnSpec();
    QFont font;
    bool ok = false;
    // Bold shows only together with an own font name; a column without one is shown in the body
    // font, which carries no style.
    if (!c.fontName.trimmed().isEmpty()) {
        // The column's own font; a size that is no number reads as 8.
        font = QFont(ProgramFont::installedPersianFamily(c.fontName));
        const int points = c.fontSize.trimmed().toInt(&ok);
        font.setPointSize(ok && points > 0 ? points : 8);
        font.setBold(c.bold);
    } else {
        font = bodyFont();
    }
    Col_SampleFont->setFont(font);
    QPalette p = Col_SampleFont->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(ColumnColourOf(c.colour)));
    Col_SampleFont->setPalette(p);
}

void PrintManagerDialog::chooseColumnFont()
{
    const int r = m_columnsList->currentRow();
    if (r < 0 || r >= m_columns.size())
        return;
    bool ok = false;
    const int points = Col_FontSize->text().trimmed().toInt();
    QFont start(ProgramFont::installedPersianFamily(Col_FontName->text()), points > 0 ? points : 8);
    start.setBold(CBCol_Bold->isChecked());
    const QFont chosen = QFontDialog::getFont(&ok, start, this);
    if (!ok)
        return;
    {
        // setText does not fire textEdited, and the block silences the bold box, so the column is
        // stored once, by the call after this scope, when name, size and bold are all set.
        const QSignalBlocker quiet(CBCol_Bold);
        Col_FontName->setText(ProgramFont::installedPersianFamily(chosen.family()));
        Col_FontSize->setText(QString::number(chosen.pointSize()));
        CBCol_Bold->setChecked(chosen.bold());
    }
    storeColumnEdits();
}

void PrintManagerDialog::setAllColumnsChecked(bool checked)
{
    // Going through the list items lets itemChanged carry each tick into m_columns.
    for (int i = 0; i < m_columnsList->count(); ++i)
        setColumnChecked(i, checked);
}

void PrintManagerDialog::clearAllColumnFonts()
{
    // This resets the columns through the same clearProperties as the button for a single column,
    // then refills the boxes from the current one.
    for (ColumnSpec &c : m_columns)
        c.clearProperties();
    showColumn(m_columnsList->currentRow());
}

void PrintManagerDialog::setColumnChecked(int item, bool checked)
{
    if (item >= 0 && item < m_columnsList->count())
        m_columnsList->item(item)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void PrintManagerDialog::moveColumn(int from, int to)
{
    if (from < 0 || from >= m_columns.size() || to < 0 || to >= m_columns.size())
        return;
    // The column is taken out and put in at its final position: A B C D with 0 to 3 becomes B C D
    // A.
    m_columns.move(from, to);
    fillColumnList();
    // fillColumnList selects the first row, so the moved column is selected again; repeated clicks
    // then keep moving the same column.
    m_columnsList->setCurrentRow(to);
}

PrintLayoutSettings PrintManagerDialog::currentSettings() const
{
    // Starting from the defaults gives a value to any key that has no widget.
    PrintLayoutSettings s = PrintLayoutSettings::defaults(m_database ? PrintLayoutSettings::Mode::Database
                                                                     : PrintLayoutSettings::Mode::File);
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        s.setValue(it.key(), it.value()->text());
    for (auto it = m_flags.begin(); it != m_flags.end(); ++it)
        s.setFlag(it.key(), it.value()->isChecked());
    s.setValue(u"PaperType"_s, QString::number(qMax(0, Page_type->currentIndex())));
    s.setValue(u"Print_Type"_s, QString::number(qMax(0, Print_type->currentIndex())));
    s.setValue(u"CrossType"_s, QString::number(qMax(0, m_tableStyleChoice->currentIndex())));
    s.setValue(u"FontColor"_s, QString::number(m_columnColourChoice->currentIndex() - 1));
    s.setColumnLines(StoredColumnLines(m_columns));
    return s;
}

LayoutOutcome PrintManagerDialog::build()
{
    ReportRequest req;
    req.reportId = m_request.reportId;
    req.title = m_request.title;
    req.groupColumn = m_request.groupColumn;
    req.headerLines = m_request.headerLines;
    req.bands = m_request.bands;
    req.company1 = m_company1;
    req.company2 = m_company2;
    req.userName = Session().Label_User;
    req.dateText = FormatDateInt(WorkingDate);
    req.timeText = QTime::currentTime().toString(u"HH:mm"_s);
    req.logo = m_logo;
    // Taken from the boxes, not from the store, so preview and print show changes that were not
    // saved.
    req.settings = currentSettings();
    req.columns = m_columns;
    if (!m_source)
        return {LayoutOutcome::Refused, PrintManager::emptyReportText(), {}, {}};
    using Choice = ReportLayoutEngine::NarrowPaperChoice;
    // Page "# of ##" counts the pages first: the wait panel says so meanwhile.
    struct WaitPanel {
        // Null when the panel is not to be shown; then the constructor and destructor do nothing.
        // Otherwise the destructor hides it on leaving build, also when the layout throws.
        QLabel *panel;
        explicit WaitPanel(QLabel *p, bool shown) : panel(shown ? p : nullptr)
        {
            if (panel) {
                panel->show();
                // Paints the panel before the layout starts. User input is left out, so no click
                // can start a second build from here.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
        ~WaitPanel()
        {
            if (panel)
                panel->hide();
        }
    } waiting(PanelWait, req.settings.flag(u"TedadSafhe"_s) && req.settings.flag(u"ChapSafhe"_s));
    // The engine calls back with the columns that would be dropped. Yes to the first question
    // drops them; otherwise a second question offers to spread the report over pages side by side,
    // and anything but yes there cancels.
    LayoutOutcome out = ReportLayoutEngine().layOut(*m_source, req, [](const QStringList &dropped) {
        if (MainWindow::showMessage(ReportLayoutEngine::narrowPaperQuestionText(dropped), MsgWarningAsk) == MsgYes)
            return Choice::DropColumns;
        return MainWindow::showMessage(ReportLayoutEngine::pagesAcrossQuestionText(), MsgWarningAsk) == MsgYes
                   ? Choice::PagesAcross
                   : Choice::Cancel;
    });
    // Only a refusal has its message shown; a result that is neither laid nor refused goes back to
    // the caller without one.
    if (out.status == LayoutOutcome::Refused)
        MainWindow::showMessage(out.message, MsgPlainError);
    return out;
}

void PrintManagerDialog::preview()
{
    LayoutOutcome out = build();
    if (out.status != LayoutOutcome::Laid)
        return;
    // The report is moved, not copied, so out.report must not be used after this line. exec blocks
    // until the window closes, which keeps the source passed below valid while the window uses it.
    PreviewWindow form(std::move(out.report), this);
    form.setExportSource(m_source, m_columns, m_request.title);
    form.setExportHeading(exportHeading());
    // An empty or unreadable box gives 1 by the fallback, and "0" or a negative number gives 1 by
    // qMax.
    form.setCopies(qMax(1, currentSettings().number(u"Copy_Number"_s, 1)));
    form.exec();
}

reportexport::SheetHeading PrintManagerDialog::exportHeading() const
{
    const PrintLayoutSettings s = currentSettings();
    reportexport::SheetHeading h;
    h.reportId = m_request.reportId;
    // A title of blanks counts as none: the request's title is used instead, and in the same way
    // the name from the company record replaces a blank company box.
    h.reportName = s.value(u"E_Onvan"_s).trimmed().isEmpty() ? m_request.title : s.value(u"E_Onvan"_s).trimmed();
    h.company = s.value(u"E_CompName"_s).trimmed().isEmpty() ? m_company1 : s.value(u"E_CompName"_s).trimmed();
    h.period = m_request.headerLines;
    return h;
}

void PrintManagerDialog::sendToPrinter()
{
    LayoutOutcome out = build();
    if (out.status != LayoutOutcome::Laid)
        return;
    ReportPrintJob job;
    job.printerIndex = cbPrinters->currentIndex();
    job.printerName = cbPrinters->currentText();
    job.copies = qMax(1, currentSettings().number(u"Copy_Number"_s, 1));
    // The dialog closes only when print reports success; otherwise it stays open for another try
    // or another printer.
    if (reportprinting::print(out.report, job, this))
        accept();
}

void PrintManagerDialog::listPrinters()
{
    // clear and addItems change the current index, and the handler of this box would store each
    // change as the selected printer, so the remembered choice would be lost before it is read
    // below.
    const QSignalBlocker block(cbPrinters);
    cbPrinters->clear();
    const QStringList names = cupsprinting::printerNames();
    const QString defaultName = cupsprinting::defaultPrinterName();
    cbPrinters->addItems(names);
    if (s_Main)
        s_Main->CurrentPrinterName = defaultName;
    if (names.isEmpty()) {
        // No printer on this machine: printing goes to a PDF file instead.
        cbPrinters->setCurrentIndex(-1);
        return;
    }
    int chosen = s_Main ? s_Main->DefaultPrinterSelected : -1;
    // The remembered index counts only if it fits the present list. With three printers a
    // remembered 4 gives way to the default printer's index, and to 0 if the default is not in the
    // list.
    if (chosen < 0 || chosen >= names.size()) {
        chosen = int(names.indexOf(defaultName));
        if (chosen < 0)
            chosen = 0;
    }
    cbPrinters->setCurrentIndex(chosen);
    // Stored by hand, because the signal that does it is blocked.
    if (s_Main)
        s_Main->DefaultPrinterSelected = chosen;
}

int PrintManagerDialog::askSlot(const QString &caption, int selected)
{
    QStringList names;
    // If the names cannot be read, the list stays empty and the fixed captions fill it; the
    // position in the list is the slot number.
    if (DM && DM->DB.isAttached())
        guardedDb([&] { names = printsettings::slotNames(DM->DB, m_request.reportId); });
    if (names.size() != 6)
        for (int s = 0; s <= 5; ++s)
            names << PrintSlotCaption(s);
    QDialog d(this);
    d.setObjectName(u"PrintLoadSaveC"_s);
    d.setWindowTitle(u"دريافت تائيديه"_s);
    auto *v = new QVBoxLayout(&d);
    auto *box = new QGroupBox(caption, &d);
    box->setObjectName(u"RadioGroup1"_s);
    auto *bl = new QVBoxLayout(box);
    auto *group = new QButtonGroup(&d);
    for (int s = 0; s < names.size(); ++s) {
        auto *r = new QRadioButton(names[s], box);
        group->addButton(r, s);
        bl->addWidget(r);
        r->setChecked(s == selected);
        if (s == selected)
            r->setFocus(); // the arrows move the choice from the slot shown chosen
    }
    v->addWidget(box);
    auto *bb = new QDialogButtonBox(&d);
    QPushButton *ok = bb->addButton(u"تائيد"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"BitOK"_s);
    ok->setDefault(true);
    bb->addButton(u"انصراف"_s, QDialogButtonBox::RejectRole)->setObjectName(u"BitCancel"_s);
    connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    v->addWidget(bb);
    // -1 tells cancelling apart from slot 0, the main layout, so callers test for a negative
    // number.
    if (d.exec() != QDialog::Accepted)
        return -1;
    // With no button checked checkedId is -1 and would look like a cancel; it becomes slot 0
    // instead.
    return qMax(0, group->checkedId());
}

bool PrintManagerDialog::saveSettings(int slot)
{
    const PrintLayoutSettings s = currentSettings();
    // A settings file has no slots: the settings are kept under the report identifier alone and
    // the slot argument is not used.
    if (!m_database) {
        QString message;
        if (!printsettings::saveToFile(settingsFileInForce(), m_request.reportId, s, &message)) {
            MainWindow::showMessage(message, MsgPlainError);
            return false;
        }
        return true;
    }
    if (!DM || !DM->DB.isAttached())
        return false;
    QString name;
    if (!guardedDb([&] { name = printsettings::save(DM->DB, m_request.reportId, slot, s); }))
        return false;
    // Slot and title change only after the save has gone through, so a failure leaves the dialog
    // on the layout it had.
    m_slot = slot;
    setWindowTitle(u"مديريت چاپ ("_s + name + u')');
    return true;
}

void PrintManagerDialog::saveClicked()
{
    int slot = 0;
    if (m_database) {
        slot = askSlot(u"ذخيره تنظيم گزارش در محل"_s, m_slot);
        if (slot < 0)
            return;
    }
    saveSettings(slot);
}

void PrintManagerDialog::resetToDefaults()
{
    // This fills the boxes and the column list only. What is stored stays as it is until the user
    // saves, and the slot does not change.
    const PrintLayoutSettings s = printsettings::shippedDefaults(AppPaths::reportSettingsSeed(), m_request.reportId);
    loadInto(s);
}

void PrintManagerDialog::exportAll()
{
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), AppPaths::workDir(), u"ini Files (*.ini)"_s);
    if (chosen.isEmpty() || !DM)
        return;
    const QString path = tableexport::withExtension(chosen, u"ini"_s); // the default extension
    QString message;
    bool ok = false;
    if (guardedDb([&] { ok = printsettings::exportAll(DM->DB, path, &message); }))
        MainWindow::showMessage(ok ? printsettings::exportDoneText() : message, ok ? MsgNotice : MsgPlainError);
}

void PrintManagerDialog::importAll()
{
    // The question comes before the file dialog, as the import replaces all report settings stored
    // in the database.
    if (MainWindow::showMessage(u"در صورت ادامه کليه تنظيمات گزارشها که در بانک اطلاعاتي ذخيره شده پاک خواهد شد، ادامه؟"_s,
                       MsgWarningAsk)
        != MsgYes)
        return;
    const QString path = QFileDialog::getOpenFileName(this, QString(), AppPaths::workDir(), u"ini Files (*.ini)"_s);
    if (path.isEmpty() || !DM)
        return;
    QString message;
    bool ok = false;
    if (guardedDb([&] { ok = printsettings::importAll(DM->DB, path, &message); }))
        MainWindow::showMessage(ok ? printsettings::importDoneText() : message, ok ? MsgNotice : MsgPlainError);
}

bool PrintManagerDialog::setCompanyLogo(const QString &file)
{
    QByteArray bytes;
    if (!file.isEmpty()) {
        QFile f(file);
        QImage picture;
        // The assignment inside the test keeps the raw file bytes, which are what gets saved,
        // while the decoded picture only proves that they can be read.
        if (!f.open(QIODevice::ReadOnly) || !picture.loadFromData(bytes = f.readAll())) {
            MainWindow::showMessage(reportexport::damagedFileText(file), MsgPlainError);
            return false;
        }
    }
    if (!DM || !DM->DB.isAttached())
        return false;
    // The logo is the company's picture: it is kept in the company record at once.
    if (!guardedDb([&] {
            saveCompanyPicture(DM->DB, bytes);
        }))
        return false;
    // The picture in the dialog changes only after the record was written. With empty bytes, the
    // removal, it stays null and showLogo draws an empty frame.
    m_logo = QImage();
    if (!bytes.isEmpty())
        m_logo.loadFromData(bytes);
    showLogo();
    return true;
}

void PrintManagerDialog::switchSlot()
{
    const int slot = askSlot(u"تغيير فرم گزارش به"_s, m_slot);
    if (slot >= 0)
        setSlot(slot);
}

bool PrintManagerDialog::deleteSlot(int slot)
{
    if (slot == 0) {
        MainWindow::showMessage(u"حذف گزارش اصلي امکان پذير نيست"_s, MsgPlainError, u"خطا"_s);
        return false;
    }
    if (!DM || !DM->DB.isAttached())
        return false;
    QStringList names;
    if (!guardedDb([&] { names = printsettings::slotNames(DM->DB, m_request.reportId); }))
        return false;
    if (MainWindow::showMessage(u"آيا نسبت به حذف "_s + names.value(slot) + u" اطمينان داريد؟"_s, MsgWarningAsk) != MsgYes)
        return false;
    // deleted stays false when the slot holds nothing, which gets its own message; a false from
    // guardedDb ends without one.
    bool deleted = false;
    if (!guardedDb([&] { deleted = printsettings::deleteSlot(DM->DB, m_request.reportId, slot); }))
        return false;
    if (!deleted)
        MainWindow::showMessage(u"فرم گزارش مورد نظر وجود ندارد!"_s, MsgPlainError, u"خطا"_s);
    return deleted;
}

void PrintManagerDialog::setCanChangeSettings(bool can)
{
    // The pages are disabled one by one and not the tab widget, so a user without the right can
    // still turn the tabs and read the settings; preview and print stay usable.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->widget(i)->setEnabled(can);
    m_saveButton->setEnabled(can);
}

bool PrintManagerDialog::printModel(const QString &reportId, const QString &title, QAbstractItemModel *model)
{
    if (!model)
        return false;
    try {
        // The source is a local object; that is enough because print is modal and calls release
        // before it returns.
        ModelPrintSource source(*model);
        // Installs this dialog as the one the manager uses, so that print opens it and makes no
        // second one.
        PrintManager::instance().setDialog(this);
        PrintRequest request;
        request.reportId = reportId;
        request.title = title;
        PrintManager::instance().print(source, request, parentWidget());
    } catch (const std::exception &e) {
        MainWindow::showMessage(QString::fromUtf8(e.what()), MsgPlainError);
    }
    return true;
}
