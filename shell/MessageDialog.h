#pragma once
#include "shell/MessageKinds.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The one modal message and question box of the program (S_QUESTION). Use it
// through MainWindow::showMessage / MainWindow::showMessageOver.
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MessageDialog(QWidget *parent = nullptr);

    // Fills the dialog and shows it modally above parentModal, or when none is
    // given above the window it speaks for (speakingWindow());
    // returns 1 Confirm, 6 Yes, 2 No, or 0 at once when the dialog is already showing
    // (its content is then replaced by the new message).
    int ask(const QString &text, int kind, const QString &title, QWidget *parentModal);

    int kind() const { return m_kind; }
    // The window a message without a given owner speaks for: the modal dialog
    // on screen, else the main window's active child window, else the active
    // window (nullptr when the program shows none).
    QWidget *speakingWindow() const;

    // Messages are answered by this function instead of being shown (for tests and
    // unattended runs of other subsystems). The dialog is filled as usual, so the
    // answerer may read Text_label / Label_Title / MsgeText and type an answer.
    using Answerer = std::function<int(int kind, const QString &text, const QString &title)>;
    static void setAnswerer(Answerer answerer);

    QLabel *Label_Title;
    QLabel *pictureLabel;
    QLabel *Text_label;
    QLineEdit *MsgeText;
    QPushButton *BitNo;
    QPushButton *BitConfirm;
    QPushButton *BitOk;
    // One-shot automatic confirmation, armed at creation (10 s).
    QTimer *autoConfirmTimer;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyKind(int kind, const QString &title);
    void applyTitleColours();
    void fitWidthToPaths(const QStringList &paths);
    void focusFirstVisible();
    void clearAfterClose();
    void leaveOwner();
    void autoConfirm();

    int m_kind = -1;
};

// The single instance, created by the start-up (or on first use).
extern MessageDialog *S_QUESTION;
MessageDialog *messageDialog();
