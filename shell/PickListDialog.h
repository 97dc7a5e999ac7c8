#pragma once
#include "shell/PickList.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;
class QPushButton;

// The description pick list (P_ShrhC): per purpose (the key in Label_Type) a
// user-edited list of ready texts. The caller sets the key and the start
// text, shows it modally and on OK (1) takes Edit_Text's text. The list is
// read when the dialog opens and written back whenever it closes.
class PickListDialog : public QDialog {
    Q_OBJECT
public:
    explicit PickListDialog(QWidget *parent = nullptr);

    // Where lists live and whose folder is checked; set by the data layer.
    struct Store {
        std::function<QStringList(const QString &key)> load;
        std::function<void(const QString &key, const QStringList &items)> save;
        std::function<QString()> userName;
    };
    static void setStore(const Store &store);

    // Runs the opening steps and the dialog; 2 without showing when the
    // user's folder cannot be made.
    int exec() override;
    // The opening steps alone (font, user folder, list, selection, focus);
    // false after the folder message.
    bool prepare();
    void done(int r) override;

    const PickList &list() const { return m_list; }

    // Commands of the buttons and the popup menu.
    void addText();
    void deleteItem();
    void moveFirst();
    void moveUp();
    void moveDown();
    void moveLast();
    void updateButtons();

    QLabel *Label_Type;
    QLineEdit *Edit_Text;
    QListWidget *itemsList;
    QToolButton *SBPost;
    QToolButton *SBDelete;
    QToolButton *SBFirst;
    QToolButton *SBPrior;
    QToolButton *SBNext;
    QToolButton *SBLast;
    QPushButton *SBMove;
    QPushButton *cancelButton;
    QMenu *listMenu;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showList();
    PickList m_list;
    bool m_prepared = false;
};

extern PickListDialog *P_ShrhC;
// The one instance, created on first use.
PickListDialog *pickListDialog();
