#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

// The About box: program name, version text with the build date, the company
// databases (hint of the login window's company list) and this computer's address.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);
    // Fills the boxes again (called before every show).
    void refresh();

    QLabel *Label_Title;
    QLabel *Label_Version;
    QLineEdit *Edit_Database;
    QLineEdit *Edit_Computer;
};

// "ويرايش" line of the About box: version text + "   ( " + build date + " )".
QString AboutVersionLine();
