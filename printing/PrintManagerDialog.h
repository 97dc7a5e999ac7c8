#pragma once
// The print manager dialog "مديريت چاپ": columns, paper, margins, band
// heights, fonts, logo, printer and page decorations of one report
// identifier, remembered per identifier and slot; preview, print, export.
#include "printing/ColumnSpec.h"
#include "printing/PrintLayoutSettings.h"
#include "printing/PrintManager.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"

#include <QDialog>
#include <QHash>
#include <QImage>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QFont;
class QLabel;

class PrintManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintManagerDialog(QWidget *parent = nullptr);

    // Loads the identifier's settings of `slot` and the source's columns.
    void prepare(const PrintSource &source, const PrintRequest &request, int slot);
    // Forgets the source (the dialog outlives the caller's data).
    void release();

    // The settings as the boxes hold them now, the column list included.
    PrintLayoutSettings currentSettings() const;
    QList<ColumnSpec> columnList() const { return m_columns; }
    void setColumnChecked(int item, bool checked);
    // The column list's popup: every item checked or unchecked; every
    // column's font, flags, colour and captions cleared.
    void setAllColumnsChecked(bool checked);
    void clearAllColumnFonts();
    void moveColumn(int from, int to);
    // Lays the report out with the boxes' settings; asks when the paper is too narrow.
    LayoutOutcome build();
    // The report's name, company and range lines over its spreadsheet.
    reportexport::SheetHeading exportHeading() const;
    // Saves into `slot` (database mode) or the settings file; false after a message.
    bool saveSettings(int slot);
    // The shipped defaults of the identifier into the boxes (nothing saved).
    void resetToDefaults();
    bool settingsInDatabase() const { return m_database; }
    int slot() const { return m_slot; }
    const QString &reportId() const { return m_request.reportId; }
    QLineEdit *edit(const QString &key) const { return m_edits.value(key); }
    QCheckBox *flag(const QString &key) const { return m_flags.value(key); }
    void setCanChangeSettings(bool can);
    // The top panel's popup: load another slot, or delete one (database mode).
    void switchSlot();
    // false after the program's message: slot 0 or a slot without a row.
    bool deleteSlot(int slot);
    // Loads the company logo from a picture file (empty: removes it); false after a message.
    bool setCompanyLogo(const QString &file);
    const QImage &logo() const { return m_logo; }

public slots:
    // The chart tree and other model-based windows print through this.
    bool printModel(const QString &reportId, const QString &title, QAbstractItemModel *model);
    void setSlot(int slot);

private:
    void buildUi();
    QWidget *paperPage();
    QWidget *pageLayoutPage();
    QWidget *columnsPage();
    QWidget *otherPage();
    void loadInto(const PrintLayoutSettings &s);
    void fillColumnList();
    void showColumn(int item);
    void storeColumnEdits();
    void showColumnSample();
    QFont bodyFont() const; // the body font boxes' font
    void showLogo();        // the logo's preview at its printed size
    void chooseColumnFont();
    void listPrinters();
    void preview();
    void sendToPrinter();
    void saveClicked();
    void exportAll();
    void importAll();
    int askSlot(const QString &caption, int selected);
    void readCompany();

    const PrintSource *m_source = nullptr;
    PrintRequest m_request;
    int m_slot = 0;
    bool m_database = true;
    bool m_loadingColumn = false;
    QList<ColumnSpec> m_columns;
    QString m_company1, m_company2;
    QImage m_logo;

    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QCheckBox *> m_flags;
    QComboBox *Page_type = nullptr, *Print_type = nullptr, *m_tableStyleChoice = nullptr, *cbPrinters = nullptr,
              *Combosave = nullptr, *m_columnColourChoice = nullptr;
    QTabWidget *m_tabs = nullptr;
    QListWidget *m_columnsList = nullptr;
    QGroupBox *m_columnGroup = nullptr;
    QLineEdit *Col_Width = nullptr, *Col_FontName = nullptr, *Col_FontSize = nullptr, *Col_Text = nullptr,
              *Col_Parent = nullptr;
    QCheckBox *CBCol_Bold = nullptr, *CBCol_Italic = nullptr, *CBCol_Underlined = nullptr, *CBCol_LeftAlign = nullptr;
    QLabel *Col_SampleFont = nullptr, *PanelWait = nullptr;
    QLabel *TestLabel = nullptr; // the paper tab's sample of the body font
    QLabel *LogoPreview = nullptr;
    QPushButton *m_saveButton = nullptr, *m_exportAllButton = nullptr, *m_importAllButton = nullptr, *m_folderButton = nullptr;
    QLabel *m_folderLabel = nullptr;
    QLineEdit *m_folderBox = nullptr;
};
