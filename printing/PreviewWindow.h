#pragma once
// The preview window "مشاهده گزارش": pages through a prepared report,
// zooms, prints a page range, saves it as a report file, PDF or
// spreadsheet, and loads a saved report file.
#include "printing/ColumnSpec.h"
#include "printing/PreparedReport.h"
#include "printing/ReportExport.h"
#include "printing/PrintSource.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class ReportPageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(PreparedReport report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // The table behind the report, for the spreadsheet export (a loaded
    // report file has none).
    void setExportSource(const PrintSource *source, const QList<ColumnSpec> &columns, const QString &title);
    // What the spreadsheet puts above the table (the title alone unless set).
    void setExportHeading(const reportexport::SheetHeading &heading) { m_heading = heading; }
    void setCopies(int copies) { m_copies = copies; }

    int page() const { return m_page; }
    int pageCount() const { return m_report.pageCount(); }
    int zoom() const;
    QString pageText() const;
    void goToPage(int page);
    void setZoom(int percent);
    void zoomToWholePage();
    void zoomToPageWidth();
    // The page a typed answer of the go-to box means: 1 for anything unusable.
    static int pageFromAnswer(const QString &answer, int pageCount);
    // Save by the chosen filter: 0 report file, 1 PDF, 2 spreadsheet.
    bool saveAs(const QString &path, int filter);
    bool load(const QString &path);
    const PreparedReport &report() const { return m_report; }

    // Before the first printer is chosen: the user's folder under the working
    // folder is made and gets a copy of the working folder's ReportSettings.ini
    // (an existing copy is kept). False, with the message shown, when the folder
    // cannot be made.
    static bool prepareUserFolder(const QString &userName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void refresh();
    void printClicked();
    void saveClicked();
    void loadClicked();
    void goToClicked();

    PreparedReport m_report;
    int m_page = 1;
    int m_copies = 1;
    const PrintSource *m_source = nullptr;
    QList<ColumnSpec> m_columns;
    QString m_title;
    reportexport::SheetHeading m_heading;
    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel = nullptr;
    QSpinBox *m_zoomBox = nullptr;
    QLineEdit *PageStart = nullptr, *PageEnd = nullptr;
    QComboBox *cbPrinters = nullptr;
    QCheckBox *CB_LandScape = nullptr, *CB_Center = nullptr;
    QPushButton *Speed_First = nullptr, *Speed_Prior = nullptr, *Speed_Next = nullptr, *Speed_Last = nullptr,
                *Print = nullptr;
};
