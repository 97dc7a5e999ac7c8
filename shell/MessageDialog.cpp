#include "shell/MessageDialog.h"
#include "shell/BidiText.h"
#include "shell/LayoutTabOrder.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessagePictures.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

MessageDialog *S_QUESTION = nullptr;

namespace {
MessageDialog::Answerer &answererSlot()
{
    static MessageDialog::Answerer a;
    return a;
}

constexpr int kDialogWidth = 420;
constexpr int kTextWidth = 326;

constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowStaysOnTopHint;

// Colours of the title strip per kind: text, background (invalid = the dialog's).
struct StripColours
{
    QColor text;
    QColor back;
};

StripColours stripColours(int kind)
{
    switch (kind) {
    case MsgErrorIn: return {Qt::red, {}};
    case MsgNotice: return {QColor(0xA6, 0xCA, 0xF0), {}};   // sky blue
    case MsgWarningAsk: return {Qt::black, Qt::yellow};
    case MsgConfirmAsk: return {Qt::blue, {}};
    case MsgInput: return {Qt::black, QColor(0x00, 0x80, 0x00)};
    default: return {Qt::black, {}};
    }
}
} // namespace

QString MessageTitle(int kind, const QString &title)
{
    // The kind's word heads the title; a title that is that word itself (a
    // warning titled «هشدار») does not say it twice.
    auto headed = [&title](const QString &word) {
        return QLatin1Char(' ') + word + QLatin1Char(' ') + (title.trimmed() == word ? QString() : title);
    };
    switch (kind) {
    case MsgErrorIn:
        return title.isEmpty() ? QStringLiteral(" اشتباه ") : QStringLiteral(" خطا در قسمت ") + title;
    case MsgNotice: return QStringLiteral(" توجه ");
    case MsgWarningAsk: return headed(QStringLiteral("هشدار"));
    case MsgConfirmAsk: return headed(QStringLiteral("اخذ تائيديه"));
    case MsgCaution: return headed(QStringLiteral("احتياط"));
    case MsgPlainError: return headed(QStringLiteral("خطا"));
    case MsgInput: return headed(QStringLiteral("سوال"));
    default: return {};
    }
}

MessageDialog::MessageDialog(QWidget *parent) : QDialog(parent, kFlags)
{
    setObjectName(QStringLiteral("S_QUESTION"));
    setWindowTitle(QStringLiteral(" "));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Light));
    setPalette(pal);
    setAutoFillBackground(true);

    Label_Title = new QLabel(this);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    Label_Title->setWordWrap(true);
    Label_Title->setAutoFillBackground(true);
    Label_Title->setMargin(4);

    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName(QStringLiteral("Image1"));
    pictureLabel->setFixedSize(48, 48);

    Text_label = new QLabel(this);
    Text_label->setObjectName(QStringLiteral("Text_label"));
    Text_label->setWordWrap(true);
    Text_label->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    Text_label->setMinimumSize(kTextWidth, 71);
    Text_label->setTextFormat(Qt::PlainText);
    // A right-to-left line that ends in Latin letters (a file name) is drawn
    // a little wider than it is measured: room at the line's end keeps its
    // last letters inside the label.
    Text_label->setContentsMargins(QFontMetrics(QApplication::font()).averageCharWidth() * 2, 0, 2, 0);

    MsgeText = new QLineEdit(this);
    MsgeText->setObjectName(QStringLiteral("MsgeText"));
    MsgeText->hide();

    BitNo = new QPushButton(QStringLiteral("خير"), this);
    BitNo->setObjectName(QStringLiteral("BitNo"));
    BitConfirm = new QPushButton(QStringLiteral("تائيد"), this);
    BitConfirm->setObjectName(QStringLiteral("BitConfirm"));
    BitOk = new QPushButton(QStringLiteral("بلي"), this);
    BitOk->setObjectName(QStringLiteral("BitOk"));
    for (QPushButton *b : {BitNo, BitConfirm, BitOk}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        b->hide();
    }
    connect(BitNo, &QPushButton::clicked, this, [this] { done(MsgNo); });
    connect(BitConfirm, &QPushButton::clicked, this, [this] { done(MsgOk); });
    connect(BitOk, &QPushButton::clicked, this, [this] { done(MsgYes); });
    setTabOrder(BitNo, BitConfirm);
    setTabOrder(BitConfirm, BitOk);
    setTabOrder(BitOk, MsgeText);
    LayoutTabOrder::keepOwnOrder(this); // the answer the question opens on comes first

    auto *body = new QHBoxLayout;
    body->addWidget(pictureLabel, 0, Qt::AlignTop);   // first item sits at the right
    body->addWidget(Text_label, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitConfirm);             // right to left: Confirm, Yes, No
    buttons->addWidget(BitOk);
    buttons->addWidget(BitNo);
    buttons->addStretch();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 10);
    root->addWidget(Label_Title);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(12, 8, 12, 0);
    inner->addLayout(body, 1);
    inner->addWidget(MsgeText);
    root->addLayout(inner, 1);
    root->addLayout(buttons);
    setFixedWidth(kDialogWidth);
    setMinimumHeight(224);

    autoConfirmTimer = new QTimer(this);
    autoConfirmTimer->setObjectName(QStringLiteral("Timer1"));
    autoConfirmTimer->setSingleShot(true);
    connect(autoConfirmTimer, &QTimer::timeout, this, &MessageDialog::autoConfirm);
    autoConfirmTimer->start(10000);
}

void MessageDialog::setAnswerer(Answerer answerer) { answererSlot() = std::move(answerer); }

void MessageDialog::applyKind(int kind, const QString &title)
{
    MessagePicture pic;
    bool yesNo = false;
    switch (kind) {
    case MsgErrorIn: pic = MessagePicture::Stop; break;
    case MsgNotice: pic = MessagePicture::Info; break;
    case MsgWarningAsk: pic = MessagePicture::Warning; yesNo = true; break;
    case MsgConfirmAsk: pic = MessagePicture::Confirm; yesNo = true; break;
    case MsgCaution: pic = MessagePicture::Warning; break;
    case MsgPlainError: pic = MessagePicture::Error; break;
    case MsgInput: pic = MessagePicture::Confirm; break;
    default: return;   // an unknown kind keeps the previous buttons and picture
    }
    Label_Title->setText(MessageTitle(kind, title));
    BitOk->setVisible(yesNo);
    BitNo->setVisible(yesNo);
    BitConfirm->setVisible(!yesNo);
    pictureLabel->setPixmap(messagePicture(pic));
    if (kind == MsgInput) {
        MsgeText->clear();
        MsgeText->show();
    }
}

void MessageDialog::applyTitleColours()
{
    const StripColours c = stripColours(m_kind);
    QPalette pal = Label_Title->palette();
    pal.setColor(QPalette::WindowText, c.text);
    pal.setColor(QPalette::Window, c.back.isValid() ? c.back : palette().color(QPalette::Window));
    Label_Title->setPalette(pal);
    QFont f = QApplication::font();
    f.setBold(false);
    f.setItalic(false);
    Label_Title->setFont(f);
    Text_label->setFont(f);
}

void MessageDialog::focusFirstVisible()
{
    for (QWidget *w : {static_cast<QWidget *>(BitNo), static_cast<QWidget *>(BitConfirm),
                       static_cast<QWidget *>(BitOk), static_cast<QWidget *>(MsgeText)}) {
        if (!w->isHidden()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QWidget *MessageDialog::speakingWindow() const
{
    // A modal dialog on screen speaks first; otherwise the main window's
    // active child window, or the active window of the program.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this)
        return modal;
    const ProgramEnvironment &program = programEnvironment();
    QWidget *main = program.mainWindow();
    if (main && main->isVisible())
        if (QWidget *child = program.activeChild())
            return child;
    if (QWidget *active = QApplication::activeWindow(); active && active != this)
        return active;
    return main && main->isVisible() ? main : nullptr;
}

int MessageDialog::ask(const QString &text, int kind, const QString &title, QWidget *parentModal)
{
    const bool showing = isVisible();
    // The message opens in front of the window it speaks for, modal to it:
    // never behind the main window, where the next key would answer it unseen.
    if (!showing && !parentModal)
        parentModal = speakingWindow();
    if (!showing && parentWidget() != parentModal) {
        setParent(parentModal, kFlags);
        if (parentModal)
            // A window closed under the message does not take the dialog with it.
            connect(parentModal, &QObject::destroyed, this, &MessageDialog::leaveOwner, Qt::UniqueConnection);
    }
    const QString shown = IsolateLeftToRightRuns(text);
    Text_label->setText(KeepIsolatedPathsWhole(shown));
    fitWidthToPaths(IsolatedPaths(shown));
    // The title bar carries the program's name (the company and year) alone:
    // a blank caption would read as a stray dash before it.
    const QString programName = QGuiApplication::applicationDisplayName();
    setWindowTitle(programName.isEmpty() ? QStringLiteral(" ") : programName);
    if (kind >= MsgErrorIn && kind <= MsgInput)
        m_kind = kind;
    MsgeText->hide();
    applyKind(kind, title);
    update();
    if (showing)
        return MsgNotShown;

    int result;
    if (answererSlot()) {
        result = answererSlot()(m_kind, text, title);
    } else {
        applyTitleColours();
        adjustSize();
        if (!parentModal) {
            if (QScreen *s = QGuiApplication::primaryScreen())
                move(s->availableGeometry().center() - rect().center());
        }
        focusFirstVisible();
        // The keyboard stays with the message until it is answered.
        QTimer::singleShot(0, this, [this] {
            raise();
            activateWindow();
        });
        result = exec();
    }
    clearAfterClose();
    leaveOwner();
    // The window under the message is drawn again at once.
    if (QWidget *main = programEnvironment().mainWindow()) {
        if (QWidget *child = programEnvironment().activeChild())
            child->update();
        else
            main->update();
    }
    return result;
}

void MessageDialog::fitWidthToPaths(const QStringList &paths)
{
    // A path never wraps: the dialog widens (up to the screen) when one is
    // longer than the text line.
    const QFontMetrics metrics(QApplication::font()); // the text's font once shown
    int widest = 0;
    for (const QString &path : paths)
        widest = std::max(widest, metrics.horizontalAdvance(path) + 2 * metrics.averageCharWidth());
    const QMargins room = Text_label->contentsMargins();
    int width = std::max(kDialogWidth, kDialogWidth - kTextWidth + widest + room.left() + room.right());
    if (const QScreen *s = screen())
        width = std::min(width, s->availableGeometry().width());
    setFixedWidth(width);
}

void MessageDialog::leaveOwner()
{
    if (QWidget *owner = parentWidget()) {
        disconnect(owner, &QObject::destroyed, this, &MessageDialog::leaveOwner);
        setParent(nullptr, kFlags);
    }
}

void MessageDialog::clearAfterClose()
{
    BitNo->hide();
    BitConfirm->hide();
    BitOk->hide();
    MsgeText->hide();   // the typed answer stays in MsgeText
    Text_label->clear();
}

void MessageDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        if (focused && !focused->isHidden())
            focused->click();
        else
            BitConfirm->click();
        return;
    }
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Esc (and any other request to close): No when it is offered, else Confirm.
void MessageDialog::reject()
{
    if (!BitNo->isHidden())
        done(MsgNo);
    else
        done(MsgOk);
}

// The first tick, 10 s after creation, confirms a message still on screen. It
// never answers a question or a typed-answer request: those wait for the user.
void MessageDialog::autoConfirm()
{
    if (!isVisible())
        return;
    if (m_kind == MsgWarningAsk || m_kind == MsgConfirmAsk || m_kind == MsgInput)
        return;
    BitConfirm->click();
}

MessageDialog *messageDialog()
{
    if (!S_QUESTION) {
        S_QUESTION = new MessageDialog;
        QObject::connect(S_QUESTION, &QObject::destroyed, [] { S_QUESTION = nullptr; });
    }
    return S_QUESTION;
}
