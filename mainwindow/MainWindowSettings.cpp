// The main window's settings of the program and of the user: the toolbar
// setting, the background picture and its popup menu, the window-tab
// position and the program font item.
#include "shell/BackgroundPicture.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramFont.h"
#include "shell/ProgramSettings.h"
#include "shell/ShellHooks.h"
#include "shell/UserValues.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// These texts are what the user's value stores, and applyUserValues finds the place by comparing
// with them. Changing one makes places saved earlier unrecognised.
const char *tabPlaceValue(MainWindow::TabPlace p)
{
    switch (p) {
    case MainWindow::TabPlace::Right: return "Right";
    case MainWindow::TabPlace::Left: return "Left";
    case MainWindow::TabPlace::Down: return "Down";
    case MainWindow::TabPlace::Up: return "Up";
    case MainWindow::TabPlace::Disable: return "Disable";
    }
    // Reached only by a value outside the five enumerators. The switch has no default case, so a
    // compiler can warn when a new place is not handled.
    return "Up";
}

// Spaces are trimmed but case counts: " Y " is true, while "y", "N" and an empty text are false.
bool yes(const QString &v) { return v.trimmed() == QLatin1String("Y"); }

} // namespace

// The leading :: is essential in these three: without it the name would resolve to the member
// itself and recurse without end.
QString MainWindow::ReadValue(int XParam, int XUser) { return ::ReadValue(XParam, XUser); }
void MainWindow::WriteValue(int XParam, int XUser, const QString &XVal) { ::WriteValue(XParam, XUser, XVal); }
void MainWindow::DelValue(int XParam, int XUser) { ::DelValue(XParam, XUser); }

// At show: DisplayToolBar 0 or below is written back as "0"; the toolbar is
// visible in every case.
void MainWindow::applyToolbarSetting()
{
    if (ProgramSettings::displayToolBar() <= 0)
        ProgramSettings::writeRoot(u"DisplayToolBar"_s, u"0"_s);
    mainToolBar->setVisible(true);
}

void MainWindow::chooseTabPlace(TabPlace place)
{
    setTabPlace(place);
    // Stored under the user current at this moment, so CurrentUser must be set before a place is
    // chosen.
    WriteValue(UserValue::TabPosition, CurrentUser, QLatin1String(tabPlaceValue(place)));
}

// The tab-bar places as items of a popup's submenu; the background's also
// offers switching the bar off.
void addTabPlaceItems(MainWindow *main, QMenu *place, bool withOff)
{
    place->setObjectName(u"N_TabPlaces"_s);
    const struct { const char *name; QString caption; MainWindow::TabPlace where; } items[] = {
        {"N_TabRight", u"راست"_s, MainWindow::TabPlace::Right}, {"N_TabLeft", u"چپ"_s, MainWindow::TabPlace::Left},
        {"N_TabDown", u"پایین"_s, MainWindow::TabPlace::Down},  {"N_TabUp", u"بالا"_s, MainWindow::TabPlace::Up},
        {"N_TabsOff", u"غیر فعال"_s, MainWindow::TabPlace::Disable}};
    for (const auto &it : items) {
        // Leaving the loop works because the off item is last in the table; an entry placed after
        // it would be dropped too.
        if (it.where == MainWindow::TabPlace::Disable && !withOff)
            break;
        // Copied because the handler runs long after the local table is gone; capturing the loop
        // reference would dangle.
        const MainWindow::TabPlace where = it.where;
        place->addAction(it.caption, main, [main, where] { main->chooseTabPlace(where); })
            ->setObjectName(QLatin1String(it.name));
    }
}

void MainWindow::buildBackgroundPopup()
{
    // MdiArea must already exist here: it is passed to the picture and dereferenced further down.
    backgroundPicture = new BackgroundPicture(MdiArea);
    backgroundPicture->setObjectName(u"Image1"_s);
    backgroundMenu = new QMenu(this);
    backgroundMenu->setObjectName(u"PopupMenu1"_s);

    QMenu *picture = backgroundMenu->addMenu(u"تصوير زمينه"_s);
    picture->setObjectName(u"N_Picture"_s);
    QAction *choose = picture->addAction(u"انتخاب تصوير زمينه"_s, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, u"انتخاب تصوير زمينه"_s, QString(),
            u"All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
            "Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)"_s);
        // Cancelling the dialog returns an empty name, which leaves the present picture alone.
        if (!file.isEmpty())
            choosePicture(file);
    });
    choose->setObjectName(u"N_ChoosePicture"_s);
    QAction *remove = picture->addAction(u"حذف تصوير زمينه"_s, this, &MainWindow::removePicture);
    remove->setObjectName(u"N_RemovePicture"_s);
    QAction *stretch = picture->addAction(u"تصوير تمام زمينه را پوشش دهد"_s, this, &MainWindow::toggleStretch);
    stretch->setObjectName(u"N_Stretch"_s);
    stretch->setCheckable(true);
    QAction *centre = picture->addAction(u"تصوير در مرکز زمينه قرار گيرد"_s, this, &MainWindow::toggleCentre);
    centre->setObjectName(u"N_Centre"_s);
    centre->setCheckable(true);
    // Only a starting state; applyUserValues later sets the tick from the picture itself.
    centre->setChecked(true);
    backgroundMenu->addAction(u"Font        فونت برنامه"_s, this, &MainWindow::chooseProgramFont)->setObjectName(u"N_Font"_s);
    addTabPlaceItems(this, backgroundMenu->addMenu(u"نمایش منوی مدیریت پنجره ها"_s), true);
    // togglePictureOption and applyUserValues look up the stretch and centre items by these names
    // and use the result at once, so the names must match and be registered before either runs.
    m_actions.insert(u"N_Stretch"_s, stretch);
    m_actions.insert(u"N_Centre"_s, centre);
    m_actions.insert(u"N_ChoosePicture"_s, choose);
    m_actions.insert(u"N_RemovePicture"_s, remove);

    // The states are worked out at each opening, since a company may have been opened or closed
    // since the last one.
    connect(backgroundMenu, &QMenu::aboutToShow, this, [picture, choose, remove] {
        const ShellHooks &h = shellHooks();
        // A hook that is not set counts as no connection.
        const bool connected = h.isCompanyConnectionOpen && h.isCompanyConnectionOpen();
        picture->setEnabled(UserValuesOpen());
        choose->setEnabled(connected);
        remove->setEnabled(connected);
    });
    // The area answers for its viewport (the background): its own policy
    // decides. A request from inside a child window is not the background's.
    MdiArea->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in its viewport's coordinates, which is why the child
    // lookup and the global mapping both go through the viewport.
    connect(MdiArea, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QWidget *viewport = MdiArea->viewport();
        if (!viewport->childAt(p))
            backgroundMenu->popup(viewport->mapToGlobal(p));
    });
}

void MainWindow::choosePicture(const QString &fileName)
{
    // A missing file is ignored without a message; one that exists but cannot be loaded is
    // reported. Both return before the write, so the stored choice stays as it was.
    if (!QFile::exists(fileName))
        return;
    if (!backgroundPicture->load(fileName)) {
        showMessage(u"تصوير انتخاب شده قابل نمايش نيست"_s, MsgErrorIn);
        return;
    }
    backgroundPicture->setVisible(true);
    // Only the path is stored, not the image, so a file moved or deleted later is no longer shown
    // after login.
    WriteValue(UserValue::BackgroundPicture, CurrentUser, fileName);
}

void MainWindow::removePicture()
{
    backgroundPicture->clear();
    // The stored path is deleted, while the stretch and centre values stay for the next picture.
    DelValue(UserValue::BackgroundPicture, CurrentUser);
}

namespace {
// Stretch and centre: the item follows, the background shows, the user's value is kept.
void togglePictureOption(MainWindow *m, bool on, void (BackgroundPicture::*set)(bool), const QString &item, int param)
{
    (m->backgroundPicture->*set)(on);
    // setChecked emits toggled but not triggered, and the items are connected to triggered, so
    // this does not call the toggle again. It also brings the item in line when the toggle was not
    // started from the menu.
    m->action(item)->setChecked(on);
    m->backgroundPicture->setVisible(true);
    MainWindow::WriteValue(param, m->CurrentUser, on ? u"Y"_s : u"N"_s);
}
} // namespace

void MainWindow::toggleStretch()
{
    // The new state is the opposite of the picture's, not of the item's tick, which Qt has already
    // flipped when the item is clicked. With stretching off, the call turns it on, ticks the item
    // and stores "Y".
    togglePictureOption(this, !backgroundPicture->stretch(), &BackgroundPicture::setStretch, u"N_Stretch"_s,
                        UserValue::PictureStretched);
}

void MainWindow::toggleCentre()
{
    togglePictureOption(this, !backgroundPicture->centre(), &BackgroundPicture::setCentre, u"N_Centre"_s,
                        UserValue::PictureCentred);
}

void MainWindow::applyUserValues()
{
    const int user = CurrentUser;
    const QString file = ReadValue(UserValue::BackgroundPicture, user);
    const QString stretch = ReadValue(UserValue::PictureStretched, user);
    const QString centre = ReadValue(UserValue::PictureCentred, user);
    // An empty text means no stored choice and keeps the picture's present setting; passing it to
    // yes() would switch the option off.
    if (!stretch.isEmpty())
        backgroundPicture->setStretch(yes(stretch));
    if (!centre.isEmpty())
        backgroundPicture->setCentre(yes(centre));
    // Read back from the picture after both settings, so the ticks are right even when nothing was
    // stored.
    action(u"N_Stretch"_s)->setChecked(backgroundPicture->stretch());
    action(u"N_Centre"_s)->setChecked(backgroundPicture->centre());
    // A picture that is gone or unreadable leaves the background empty.
    if (file.isEmpty() || !QFile::exists(file) || !backgroundPicture->load(file))
        backgroundPicture->clear();
    // Clearing above leaves the stored path in place, so a file that is available again at a later
    // login is shown again.
    backgroundPicture->setVisible(true);
    const QString place = ReadValue(UserValue::TabPosition, user).trimmed();
    // A stored "Down" matches one place, which is applied and written back in the same form. An
    // empty or unknown text matches none, and the bar stays where it is.
    for (TabPlace p : {TabPlace::Right, TabPlace::Left, TabPlace::Down, TabPlace::Up, TabPlace::Disable})
        if (place == QLatin1String(tabPlaceValue(p)))
            chooseTabPlace(p);
}

void MainWindow::chooseProgramFont()
{
    bool ok = false;
    // The dialog starts from the present program font. On cancel it still returns a font, so only
    // ok tells whether one was chosen.
    const QFont chosen = QFontDialog::getFont(&ok, ProgramFont::font(), this, u"فونت برنامه"_s);
    if (ok)
        ProgramFont::choose(chosen);
}
