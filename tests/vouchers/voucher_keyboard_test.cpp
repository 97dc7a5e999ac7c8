// The voucher window driven by the keyboard alone, as a bookkeeper enters
// vouchers: keys are sent to the focused widget the way the platform delivers
// them, the questions are answered in the real message dialog.
#include "tests/vouchers/VoucherKeyboardFixture.h"

// Esc while a cell is being typed, and "خير": the window, its voucher and the
// typed row stay. The question's own event loop used to free the cell editor
// while its Esc was still being delivered.
TEST_F(VoucherKeyboardTest, EscWithAnOpenCellAndStayingKeepsTheWindowAndItsRows)
{
    intoRowGrid();
    type(u"1101"_s);
    ASSERT_NE(cellEditor(), nullptr);
    MessageDialog::setAnswerer(nullptr);
    pressInNextQuestion(false);
    key(Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(main->childWindow(u"H1C"_s), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(dm().sanad_d.recordCount(), 1);
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1101);
}

// Esc and "بلي": one question, and the window goes with its frame.
TEST_F(VoucherKeyboardTest, EscAndLeavingAsksOnceAndClosesTheFrame)
{
    intoRowGrid();
    type(u"1101"_s);
    QPointer<QWidget> frame = w->parentWidget();
    ASSERT_NE(frame, nullptr);
    int asked = 0;
    MessageDialog::setAnswerer([&asked](int kind, const QString &, const QString &) {
        asked += kind == MsgWarningAsk;
        return int(MsgYes);
    });
    key(Qt::Key_Escape);
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    testsupport::answerFromQueue(messages, answers);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(main->childWindow(u"H1C"_s), nullptr);
}

// Four rows entered without the mouse: the header by Enter, the rows by
// typing, Enter and Down, an account from the picker by Ctrl+Enter, Persian
// digits in a code and an amount cell, the balancing amount by F7, and the
// voucher saved by Ctrl+W.
TEST_F(VoucherKeyboardTest, FourRowVoucherWithoutTheMouse)
{
    ASSERT_EQ(focus(), w->descriptionEdit) << (focus() ? focus()->objectName().toStdString() : "none");
    type(u"خرید"_s);
    key(Qt::Key_Return); // to the voucher group
    EXPECT_EQ(focus(), w->groupEdit);
    key(Qt::Key_Return);
    key(Qt::Key_Return); // past the group's name: the rows
    ASSERT_EQ(focus(), w->rowsGrid->view());
    EXPECT_FALSE(w->printButton->hasFocus());

    // Row 1: typing starts it; Enter goes from cell to cell.
    type(u"1101"_s);
    ASSERT_EQ(dm().sanad_d.recordCount(), 1);
    key(Qt::Key_Return);
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1101);
    EXPECT_EQ(w->selectedField(), u"MCOD"_s);
    type(u"1"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(w->selectedField(), u"SHRH"_s);
    EXPECT_EQ(w->namesTable->item(1, 1)->text(), u"صندوق ریالی"_s);
    type(u"نقد"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(w->selectedField(), u"BEDH"_s);
    type(u"1500"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(w->selectedField(), u"BEST"_s);
    key(Qt::Key_Down); // the last row: a new one
    ASSERT_EQ(dm().sanad_d.recordCount(), 2) << messages.join('|').toStdString();
    EXPECT_EQ(w->selectedField(), u"KCOD"_s);

    // Row 2: the account from the picker (Ctrl+Enter), then on to the amounts.
    QTimer::singleShot(0, [] {
        AccountPickerWindow *p = accountPicker();
        p->lists().general.locate(QStringList{u"KCOD"_s}, {1102});
        p->lists().subsidiary.locate(QStringList{u"KCOD"_s, u"MCOD"_s}, {1102, 1});
        p->choose();
    });
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1102);
    EXPECT_EQ(dm().sanad_d.asInt("MCOD"), 1);
    EXPECT_EQ(w->selectedField(), u"SHRH"_s);
    EXPECT_EQ(focus(), w->rowsGrid->view()) << focusName();
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(w->selectedField(), u"BEST"_s);
    type(u"1000"_s);
    key(Qt::Key_Down);
    ASSERT_EQ(dm().sanad_d.recordCount(), 3) << messages.join('|').toStdString();

    // Row 3 in Persian digits.
    type(u"۱۱۰۲"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1102);
    type(u"١"_s); // Arabic-Indic one
    key(Qt::Key_Return);
    EXPECT_EQ(dm().sanad_d.asInt("MCOD"), 1);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(w->selectedField(), u"BEST"_s);
    type(u"۲۰۰"_s);
    key(Qt::Key_Down);
    ASSERT_EQ(dm().sanad_d.recordCount(), 4) << messages.join('|').toStdString();
    EXPECT_EQ(voucher::amountOf(dm().sanad_m, u"SUMBEST"_s), Money::fromCents(120000));

    // Row 4: the rest by F7.
    type(u"1102"_s);
    key(Qt::Key_Return);
    type(u"1"_s);
    key(Qt::Key_Return);
    key(Qt::Key_F7);
    EXPECT_EQ(voucher::amountOf(dm().sanad_d, u"BEST"_s), Money::fromCents(30000));
    EXPECT_EQ(w->rowsGrid->footerText(u"SHRH"_s), u"سند تراز است"_s);

    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    const qint64 code = dm().sanad_m.asInt("CODE");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?"_s, {code}), 4);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The names under the grid are those of the row the cursor is on.
TEST_F(VoucherKeyboardTest, NamesFollowTheCurrentRow)
{
    addRow(w, 1101, 1, u"10"_s, {});
    addRow(w, 1102, 1, {}, u"10"_s);
    intoRowGrid();
    EXPECT_EQ(w->namesTable->item(0, 1)->text(), u"بانک"_s);
    key(Qt::Key_Up);
    EXPECT_EQ(dm().sanad_d.recNo(), 0);
    EXPECT_EQ(w->namesTable->item(0, 1)->text(), u"صندوق"_s);
    EXPECT_EQ(w->namesTable->item(1, 1)->text(), u"صندوق ریالی"_s);
    key(Qt::Key_Down);
    EXPECT_EQ(dm().sanad_d.recNo(), 1) << messages.join('|').toStdString();
    EXPECT_EQ(w->namesTable->item(0, 1)->text(), u"بانک"_s);
}

// Letters and symbols in code, amount and date cells are refused where they
// are typed; a code of no account gets its message and the row stays.
TEST_F(VoucherKeyboardTest, BadInputLosesNothing)
{
    intoRowGrid();
    type(u"11"_s);
    ASSERT_NE(cellEditor(), nullptr);
    type(u"x؟"_s);
    EXPECT_EQ(cellEditor()->text(), u"11"_s);
    type(u"99"_s);
    key(Qt::Key_Return); // 1199: no such general account
    EXPECT_EQ(messages.value(0), u"كد حساب كل صحيح نيست !"_s);
    EXPECT_EQ(w->selectedField(), u"KCOD"_s);
    EXPECT_EQ(dm().sanad_d.recordCount(), 1);

    messages.clear();
    dm().sanad_d.setValue("KCOD", 1101);
    dm().sanad_d.setValue("MCOD", 1);
    w->selectField(u"BEDH"_s);
    settle();
    type(u"12a.5"_s);
    ASSERT_NE(cellEditor(), nullptr);
    EXPECT_EQ(cellEditor()->text(), u"12.5"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(voucher::amountOf(dm().sanad_d, u"BEDH"_s), Money::fromCents(1250));

    w->selectField(u"PDAT"_s);
    settle();
    type(u"1403/0x5/10"_s);
    ASSERT_NE(cellEditor(), nullptr);
    EXPECT_EQ(cellEditor()->text(), u"1403/05/10"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(dm().sanad_d.asInt("PDAT"), 14030510);
    // A date that is no date: its message, and the row keeps its date.
    w->selectField(u"PDAT"_s);
    settle();
    type(u"1403/13/40"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(messages.value(0), u"مقدار وارد شده صحيح نيست"_s);
    EXPECT_EQ(dm().sanad_d.asInt("PDAT"), 14030510);
    EXPECT_EQ(dm().sanad_d.recordCount(), 1);
    EXPECT_NE(main->childWindow(u"H1C"_s), nullptr);
}

// A saved voucher seen in browse state: Enter in its rows does nothing.
TEST_F(VoucherKeyboardTest, EnterOnAReadOnlyGridDoesNothing)
{
    addRow(w, 1101, 1, u"10"_s, {});
    addRow(w, 1102, 1, {}, u"10"_s);
    ASSERT_TRUE(save()) << messages.join('|').toStdString();
    intoRowGrid();
    w->selectField(u"KCOD"_s);
    const QModelIndex before = w->rowsGrid->view()->currentIndex();
    key(Qt::Key_Return);
    type(u"5"_s);
    key(Qt::Key_Insert);
    EXPECT_EQ(w->rowsGrid->view()->currentIndex(), before);
    EXPECT_EQ(dm().sanad_d.recordCount(), 2);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_EQ(focus(), w->rowsGrid->view()) << focusName();
}

// Alt+Insert copies the cell of the row above; Alt+C opens the chart tree
// and its send command writes the chosen account into the row.
TEST_F(VoucherKeyboardTest, CopyFromTheRowAboveAndTheChartTree)
{
    addRow(w, 1101, 1, u"10"_s, {});
    run([&] { dm().sanad_d.append(); });
    intoRowGrid();
    w->selectField(u"KCOD"_s);
    key(Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1101);
    EXPECT_EQ(w->selectedField(), u"MCOD"_s);
    key(Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(dm().sanad_d.asInt("MCOD"), 1);

    w->selectField(u"KCOD"_s);
    key(Qt::Key_C, Qt::AltModifier);
    auto *chart = qobject_cast<ChartWindow *>(main->childWindow(u"H20C"_s));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(main->activeChild(), chart);
    chart->RefreshTree();
    qint64 id = 0;
    for (const AccountNode &n : chart->treeNodes())
        if (n.level == AccountNode::Subsidiary && n.kcod == 1102 && n.mcod == 1)
            id = n.id;
    ASSERT_TRUE(chart->selectNode(id));
    chart->sendToVoucherRow();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(main->childWindow(u"H20C"_s), nullptr);
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1102);
    EXPECT_EQ(dm().sanad_d.asInt("MCOD"), 1);
    EXPECT_FALSE(QStringList({u"KCOD"_s, u"MCOD"_s, u"TCOD"_s}).contains(w->selectedField()));
    EXPECT_EQ(focus(), w->rowsGrid->view());
}

// The row grid's columns carry the row fields' captions (the currency
// amounts their own titles).
TEST_F(VoucherKeyboardTest, RowGridIsTitledByTheRowFieldsCaptions)
{
    PelGrid *g = w->rowsGrid;
    const std::pair<const char *, QString> titles[] = {
        {"RADF", u"رديف"_s},          {"KCOD", u"کل"_s},         {"MCOD", u"معين"_s},
        {"SHRH", u"شرح رديف سند"_s},  {"BEDH", u"بدهكار"_s},     {"BEST", u"بستانكار"_s},
        {"PCOD", u"کد پيگيري"_s},     {"PDAT", u"تاريخ پيگيري"_s}, {"VALE", u"مقدار"_s},
        {"TYPZ", u"نوع ارز"_s},       {"NERKHARZ", u"نرخ ارز بريال"_s},
        {"BEDZ", u"بدهكار (ارز)"_s},  {"BESZ", u"بستانكار (ارز)"_s}};
    for (const auto &[field, title] : titles) {
        SCOPED_TRACE(field);
        const int column = g->columnOfField(QLatin1String(field));
        ASSERT_GE(column, 0);
        EXPECT_EQ(g->proxy()->headerData(column, Qt::Horizontal).toString(), title);
    }
}

// The browse page reads as the bookkeeper's list: Persian titles, dates
// yyyy/mm/dd, totals with separators and the creator's name.
TEST_F(VoucherKeyboardTest, BrowsePageShowsTitlesDatesAmountsAndNames)
{
    addRow(w, 1101, 1, u"1500000"_s, {});
    addRow(w, 1102, 1, {}, u"1500000"_s);
    ASSERT_TRUE(save()) << messages.join('|').toStdString();
    PelGrid *g = w->browseGrid;
    QAbstractItemModel *m = g->sourceModel();
    auto cell = [&](const char *field) {
        return m->index(dm().sanad_m.recNo(), g->columnOfField(QString::fromLatin1(field))).data().toString();
    };
    EXPECT_EQ(g->titleOf(g->columnOfField(u"SUMBEDH"_s)), u"جمع بدهكار"_s);
    EXPECT_EQ(g->titleOf(g->columnOfField(u"USRA"_s)), u"كاربرايجادكننده سند"_s);
    EXPECT_EQ(cell("DAT"), u"1403/05/10"_s);
    EXPECT_EQ(cell("SUMBEDH"), u"1,500,000"_s);
    EXPECT_EQ(cell("USRA"), u"حسابدار"_s);
}
