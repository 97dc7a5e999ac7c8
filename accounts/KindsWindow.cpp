#include "accounts/KindsWindow.h"

#include "data/DataModule.h"
#include "data/DatasetGridLink.h"
#include "data/FieldMapper.h"
#include "data/fb/DatasetModel.h"
#include "data/session/DatasetNavigable.h"
#include "mainwindow/MainWindow.h"
#include "shell/PelGrid.h"
#include "shell/Rights.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

using namespace Qt::StringLiterals;

DetailKindsWindow::DetailKindsWindow(QWidget *parent)
    : ChildForm(u"B121C"_s, u"انواع حسابهای تفصيلي"_s, 1241, parent), m_mapper(new FieldMapper(DM->Persontype, this)),
      m_nav(new DatasetNavigable(DM->Persontype, this))
{
    codeEdit = new QLineEdit;
    codeEdit->setObjectName(u"CODE"_s);
    descriptionEdit = new QLineEdit;
    descriptionEdit->setObjectName(u"NAME"_s);
    m_mapper->bind(codeEdit, u"CODE"_s);
    m_mapper->bind(descriptionEdit, u"NAME"_s);
    codeEdit->installEventFilter(this);

    auto *model = new fb::DatasetModel(DM->Persontype, this);
    model->setColumns({u"CODE"_s, u"NAME"_s});
    kindsGrid = new PelGrid;
    kindsGrid->setObjectName(u"DBGrid1"_s);
    kindsGrid->setModel(model);
    kindsGrid->setColumnTitle(u"CODE"_s, u"كد"_s);
    kindsGrid->setColumnTitle(u"NAME"_s, u"شرح گروه تفصيلي"_s);
    kindsGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    kindsGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    kindsGrid->view()->setAlternatingRowColors(true);
    kindsGrid->view()->setColumnWidth(0, 100);
    kindsGrid->view()->setColumnWidth(1, 222);
    kindsGrid->setFooterVisible(true);
    new DatasetGridLink(kindsGrid, DM->Persontype, this);
    const auto count = [this, model] { kindsGrid->setFooterText(u"NAME"_s, QString::number(model->rowCount())); };
    connect(model, &QAbstractItemModel::modelReset, this, count);
    connect(model, &QAbstractItemModel::rowsInserted, this, count);
    connect(model, &QAbstractItemModel::rowsRemoved, this, count);
    count();
    connect(m_mapper, &FieldMapper::stateChanged, this, &DetailKindsWindow::stateChanged);

    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(u"كد نوع تفصیلی"_s), 0, 0);
    g->addWidget(codeEdit, 0, 1);
    g->addWidget(new QLabel(u"شرح نوع تفصیلی"_s), 1, 0);
    g->addWidget(descriptionEdit, 1, 1);
    g->addWidget(kindsGrid, 2, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(2, 1);
    resize(420, 480);
}

NavigableDataset *DetailKindsWindow::navigatorDataset() const { return m_nav; }

void DetailKindsWindow::rereadTables() { DM->Persontype.refreshIfIdle(); }

void DetailKindsWindow::activated()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // 100 pixels down, and no lower than the window area's bottom.
        int top = 100;
        int height = sub->height();
        if (QMdiArea *area = sub->mdiArea()) {
            const int room = area->viewport()->height();
            top = std::max(0, std::min(top, room - sub->minimumSizeHint().height()));
            height = std::min(height, room - top);
        }
        sub->setGeometry(sub->x(), top, sub->width(), height);
    }
    ChildForm::activated(); // registers, binds the navigator to navigatorDataset()
    if (!s_Main)
        AccessValues(helpContext());
}

void DetailKindsWindow::stateChanged()
{
    const auto state = DM->Persontype.state();
    const bool typing = state == fb::DatasetState::Insert || state == fb::DatasetState::Edit;
    // While a kind is typed the list is no box to type into (what it took
    // was lost): Return from the description goes round to the code.
    kindsGrid->view()->setFocusPolicy(typing ? Qt::NoFocus : Qt::StrongFocus);
    // A new kind is described first; its proposed code can then be typed over.
    if (state == fb::DatasetState::Insert) {
        descriptionEdit->setFocus();
        descriptionEdit->selectAll();
    } else if (typing && kindsGrid->view()->hasFocus()) {
        codeEdit->setFocus();
    }
}

void DetailKindsWindow::closeEvent(QCloseEvent *e)
{
    // A kind being typed goes with its window: nothing stays pending with no window to save or drop it.
    fb::Dataset &kinds = DM->Persontype;
    if (kinds.state() == fb::DatasetState::Edit || kinds.state() == fb::DatasetState::Insert)
        kinds.cancel();
    ChildForm::closeEvent(e);
}

bool DetailKindsWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == codeEdit && e->type() == QEvent::FocusIn && DM->Persontype.state() == fb::DatasetState::Insert)
        codeEdit->selectAll();
    return ChildForm::eventFilter(o, e);
}
