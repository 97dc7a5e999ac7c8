#pragma once
#include "data/fb/Attachment.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// Adds a company that a Firebird server serves to this workstation's list of
// databases (ServerCompany): its connection string typed or picked from those
// of the list, checked by connecting; the label proposed from the company's
// name. Opened from the login window.
class ServerCompanyDialog : public QDialog {
    Q_OBJECT
public:
    ServerCompanyDialog(const QString &registryFile, const QStringList &known, QWidget *parent = nullptr);

    // The label the company was listed under (after accept()).
    QString addedLabel() const { return m_added; }
    // The workstation's sign-in (default: the installation settings').
    std::function<fb::Credentials()> credentials;

    QComboBox *ComboPath;
    QLineEdit *EditLabel;
    QPushButton *BtnAdd;
    QPushButton *BtnCancel;

private:
    void add();
    QString m_registryFile;
    QString m_added;
};
