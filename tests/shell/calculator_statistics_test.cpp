// Column statistics and the calculator tape: exact figures, left-to-right
// evaluation, and the messages for input that cannot be computed.
#include "ShellFixtures.h"
#include "shell/CalculatorDialog.h"
#include "shell/ColumnStatistics.h"
#include "shell/PelGrid.h"
#include "shell/StatisticsDialog.h"

#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

Money cents(qint64 c) { return Money::fromCents(c); }

ColumnFigures figuresOf(std::initializer_list<QVariant> cells)
{
    ColumnStatistics s;
    for (const QVariant &c : cells)
        s.addCell(c);
    return s.figures();
}

} // namespace

TEST(ColumnStatisticsTest, FiguresAreExactToTheRial)
{
    // Large amounts whose double sum would lose the last rial.
    const ColumnFigures f = figuresOf({QVariant(u"9,007,199,254,740,993"_s), QVariant(qlonglong(0)),
                                       QVariant(u"1"_s), QVariant(u"(4)"_s), QVariant(u"1500.50"_s)});
    EXPECT_EQ(f.sum, cents(900719925474099300LL + 100 - 400 + 150050));
    EXPECT_EQ(f.count, 5);
    EXPECT_EQ(f.countNoZero, 4);
    EXPECT_EQ(f.max, cents(900719925474099300LL));
    EXPECT_EQ(f.min, cents(-400));
    EXPECT_EQ(f.minNoZero, cents(-400));
    // Means rounded half away from zero to the hundredth.
    EXPECT_EQ(f.mean, DivideAmount(f.sum, 5));
    EXPECT_EQ(f.mean.cents(), (900719925474099300LL + 100 - 400 + 150050) / 5);
    EXPECT_EQ(f.meanNoZero.cents(), (900719925474099300LL + 100 - 400 + 150050 + 2) / 4);
}

TEST(ColumnStatisticsTest, EdgeCases)
{
    const ColumnFigures empty = figuresOf({});
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(empty.sum.isZero() && empty.mean.isZero() && empty.meanNoZero.isZero());
    EXPECT_TRUE(empty.min.isZero() && empty.minNoZero.isZero() && empty.max.isZero());

    // All negative: the largest is the largest negative, not 0.
    const ColumnFigures neg = figuresOf({QVariant(-5), QVariant(-2), QVariant(-9)});
    EXPECT_EQ(neg.max, cents(-200));
    EXPECT_EQ(neg.min, cents(-900));

    // Text that does not read as a number counts as 0; zeros leave the no-zero figures alone.
    const ColumnFigures text = figuresOf({QVariant(u"abc"_s), QVariant(u"10"_s), QVariant(0)});
    EXPECT_EQ(text.count, 3);
    EXPECT_EQ(text.countNoZero, 1);
    EXPECT_EQ(text.min, Money());
    EXPECT_EQ(text.minNoZero, cents(1000));
    EXPECT_EQ(text.mean, cents(333));
    EXPECT_EQ(text.meanNoZero, cents(1000));

    EXPECT_EQ(DivideAmount(cents(-5), 2), cents(-3));
    EXPECT_EQ(DivideAmount(cents(5), 2), cents(3));
}

TEST(ColumnStatisticsTest, GridUsesSelectedRowsOnlyWhenTwoOrMore)
{
    QStandardItemModel model(4, 2);
    const qlonglong amounts[] = {100, 250, 0, 4000};
    for (int r = 0; r < 4; ++r) {
        model.setData(model.index(r, 0), u"row"_s + QString::number(r));
        model.setData(model.index(r, 1), amounts[r]);
    }
    PelGrid grid;
    grid.setModel(&model);
    ColumnFigures f;
    QString caption;
    EXPECT_FALSE(GridColumnStatistics(&grid, &f, &caption)); // no current column

    grid.view()->setCurrentIndex(grid.proxy()->index(1, 1));
    ASSERT_TRUE(GridColumnStatistics(&grid, &f, &caption));
    EXPECT_EQ(caption, u"محاسبه مقادير کليه رديفها"_s);
    EXPECT_EQ(f.sum, cents(435000));
    EXPECT_EQ(f.count, 4);

    auto *sel = grid.view()->selectionModel();
    sel->select(grid.proxy()->index(1, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sel->select(grid.proxy()->index(3, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(GridColumnStatistics(&grid, &f, &caption));
    EXPECT_EQ(caption, u"محاسبه مقادير براي 2 رديف"_s);
    EXPECT_EQ(f.sum, cents(425000));
    EXPECT_EQ(f.min, cents(25000));

    // Running figures: the current row and the rows above it.
    grid.view()->setCurrentIndex(grid.proxy()->index(2, 1));
    ASSERT_TRUE(GridRunningStatistics(&grid, &f));
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.sum, cents(35000));
}

TEST(ColumnStatisticsTest, DialogShowsSeparatorsParenthesesAndBlankZero)
{
    StatisticsDialog d;
    ColumnFigures f;
    f.sum = cents(-123456700);
    f.count = 12;
    f.max = cents(100000000);
    d.showFigures(f);
    EXPECT_EQ(d.EditSum->text(), u"(1,234,567)"_s);
    EXPECT_EQ(d.EditCnt->text(), u"12"_s);
    EXPECT_EQ(d.EditMax->text(), u"1,000,000"_s);
    EXPECT_EQ(d.EditMin->text().trimmed(), QString());
}

// A title as long as a column's caption and the company's name: the dialog
// widens so the frame shows the whole title, never past the screen, and a
// short title keeps the figures' own width.
TEST(ColumnStatisticsTest, DialogIsAsWideAsItsTitle)
{
    StatisticsDialog d;
    d.setWindowTitle(u"محاسبه مقادير"_s);
    const int own = d.width();
    EXPECT_GE(own, d.titleWidth());
    d.setWindowTitle(u"محاسبه مقادیر کل ستون گردش طي دوره بد - شرکت بازرگانی آرین مهر 1404"_s);
    EXPECT_GT(d.width(), own);
    EXPECT_GE(d.width(), d.titleWidth());
    EXPECT_GE(d.width(), QFontMetrics(d.font()).horizontalAdvance(d.windowTitle()));
    if (QScreen *screen = d.screen())
        EXPECT_LE(d.width(), screen->availableGeometry().width());
    d.setWindowTitle(u"محاسبه مقادير"_s);
    EXPECT_EQ(d.width(), own);
}

TEST(CalculatorTest, Expressions)
{
    struct Case {
        QString expression;
        QString result; // as the result box shows it
    } cases[] = {
        {u"5 + 3 × 2"_s, u"16"_s},              // left to right
        {u"5+3*2"_s, u"16"_s},
        {u"1,250,000 - 250,000.5"_s, u"999,999.5"_s},
        {u"10 ÷ 3"_s, u"3.333"_s},
        {u"10 / 3 * 3"_s, u"10"_s},             // nine digits kept inside, three shown
        {u"-4 + 4"_s, u""_s},                   // 0 is an empty text
        {u"۱۲۰ × ۲"_s, u"240"_s},               // Persian digits
        {u"999999999999999 + 1"_s, u"1,000,000,000,000,000"_s},
        {u"0.1 + 0.2"_s, u"0.3"_s},
        {u"7 × 0"_s, u""_s},                    // a zero row is applied
    };
    for (const Case &c : cases) {
        const Calculator::Result r = Calculator::evaluateExpression(c.expression);
        ASSERT_TRUE(r.ok) << c.expression.toStdString() << " " << r.message.toStdString();
        EXPECT_EQ(Calculator::resultText(r.value), c.result) << c.expression.toStdString();
    }
}

TEST(CalculatorTest, BadInputGivesAMessage)
{
    struct Case {
        QString expression;
        QString message;
    } cases[] = {
        {u"12 ÷ 0"_s, u"تقسيم بر صفر امکان پذير نيست"_s},
        {u"5 + abc"_s, u"رقم رديف 2 عدد نيست"_s},
        {u"5 + + 3"_s, u"عبارت محاسبه قابل خواندن نيست"_s},
        {u"5 +"_s, u"عبارت محاسبه قابل خواندن نيست"_s},
        {u""_s, u"عبارت محاسبه قابل خواندن نيست"_s},
        {u"1.2.3"_s, u"رقم رديف 1 عدد نيست"_s},
        {u"999999999999999999 × 10"_s, u"حاصل محاسبه از حد مجاز بزرگتر است"_s},
    };
    for (const Case &c : cases) {
        const Calculator::Result r = Calculator::evaluateExpression(c.expression);
        EXPECT_FALSE(r.ok) << c.expression.toStdString();
        EXPECT_EQ(r.message, c.message) << c.expression.toStdString();
    }
}

TEST(CalculatorTest, TapeSkipsEmptyRowsAndRewritesCells)
{
    const QList<CalculatorRow> tape{{u"1000"_s, u"+"_s}, {u""_s, u"×"_s}, {u" 2,5 "_s, u"÷"_s}, {u"5"_s, u""_s}};
    const Calculator::Result r = Calculator::evaluate(tape);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counted, 3);
    EXPECT_EQ(Calculator::resultText(r.value), u"205"_s);
    EXPECT_EQ(r.cells, (QStringList{u"1,000"_s, QString(), u"25"_s, u"5"_s}));
    EXPECT_EQ(Calculator::plainText(r.value), u"205"_s);
}

TEST(CalculatorTest, DialogKeysBuildTheTapeAndKeepItForTheSameValue)
{
    MessageRecorder messages;
    CalculatorDialog d;
    d.prepare(u"1500.00"_s);
    auto type = [&](const QString &keys) {
        for (QChar c : keys)
            d.tapeKey(0, QString(c));
    };
    type(u"12*3 +"_s); // 12 × 3000 +
    EXPECT_EQ(d.resultBox->text(), u"36,000"_s);
    EXPECT_EQ(d.tape().at(0).op, u"×"_s);
    EXPECT_EQ(d.tapeGrid->item(1, 0)->text(), u"3,000"_s);
    type(u"5="_s);
    EXPECT_EQ(d.resultBox->text(), u"36,005"_s);
    EXPECT_EQ(d.rowCountBox->text(), u"3"_s);
    // Enter on an empty row closes with the result.
    d.tapeKey(Qt::Key_Return, u"\r"_s); // row 2 holds 5: moves down
    d.tapeKey(Qt::Key_Return, u"\r"_s);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(d.resultPlain(), u"36005"_s);

    // The field now holds the result: the tape stays.
    d.prepare(u"36005.00"_s);
    EXPECT_EQ(d.tape().at(0).number, u"12"_s);
    // Another value starts a new tape.
    d.prepare(u"7"_s);
    EXPECT_TRUE(d.tape().at(0).number.isEmpty());
    EXPECT_TRUE(d.resultBox->text().isEmpty());

    // Division by zero on the tape: a message, no result.
    type(u"4/0="_s);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, u"تقسيم بر صفر امکان پذير نيست"_s);
    EXPECT_TRUE(d.resultBox->text().isEmpty());

    // Esc writes nothing back.
    d.tapeKey(Qt::Key_Escape, u"\x1b"_s);
    EXPECT_TRUE(d.resultPlain().isEmpty());
}
