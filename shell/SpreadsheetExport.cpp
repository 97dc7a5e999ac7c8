/*
 * Turns a grid or tree into a table of texts and typed values, writes it as an xlsx workbook and
 * can hand the file to the desktop. For a grid, exact amounts are read back from their displayed
 * text, stored as numbers and summed per column without floating point. ExportedWorkbook remembers
 * the path and sheets of the last workbook, because adding a sheet means writing the whole file
 * again. It changes that memory only after a write has succeeded, so a failure leaves the earlier
 * state in place.
 */
#include "shell/SpreadsheetExport.h"

#include "shell/ChildForm.h"
#include "shell/GridHelpers.h"
#include "shell/Money.h"
#include "shell/PelGrid.h"

#include "shell/AppPaths.h"
#include "shell/PrivateFiles.h"
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTableView>
#include <QTreeView>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The plain digits of an exact number as a grid shows it: thousands
// separators dropped, a negative in parentheses given its minus
// ("(1,234.50)" -> "-1234.50"); empty when the text is no number.
QString plainNumber(QString text)
{
    static const QRegularExpression plain(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    text = text.trimmed();
    if (text.startsWith(u'(') && text.endsWith(u')'))
        text = u'-' + text.mid(1, text.size() - 2).trimmed();
    // Comma, Arabic thousands separator and Arabic comma go before the match, which allows digits,
    // one point and a leading minus. \d here means 0 to 9, so a text in Persian digits counts as
    // no number.
    text.remove(u',').remove(QChar(0x066C)).remove(QChar(0x060C));
    return plain.match(text).hasMatch() ? text : QString();
}

// An exact sum of plain numbers of any scale, as a count of units at the
// largest scale seen; `held` turns false past 18 digits.
class PlainSum
{
public:
    // Both sides are brought to the larger scale before adding. 1.5 is 15 at scale 1; adding 2.25
    // makes it 150 at scale 2, plus 225 gives 375, and text() returns "3.75".
    void add(const QString &plain)
    {
        if (!held)
            return;
        const qsizetype point = plain.indexOf(u'.');
        const int scale = point < 0 ? 0 : int(plain.size() - point - 1);
        bool ok = false;
        qint64 units = QString(plain).remove(u'.').toLongLong(&ok);
        const int to = qMax(m_scale, scale);
        // Any failing step ends the sum for good. m_units may already be rescaled by then, so the
        // total has no meaning once held is false and callers must test it first.
        if (!ok || !rescale(m_units, m_scale, to) || !rescale(units, scale, to)
            || __builtin_add_overflow(m_units, units, &m_units) || !Money::inRange(m_units)) {
            held = false;
            return;
        }
        m_scale = to;
    }
    // Plain digits with the largest scale seen ("-1234.50").
    QString text() const
    {
        // The format has as many zeros as the scale: "0.00" for 2, plain "0" for whole numbers.
        return FormatScaledNumber(m_units, m_scale, m_scale ? u"0."_s + QString(m_scale, u'0') : u"0"_s);
    }
    bool held = true;

private:
    // `units` at `scale` brought up to `to`; false on overflow.
    static bool rescale(qint64 &units, int scale, int to)
    {
        // 15 going from scale 1 to 3 becomes 1500; the builtin returns true on overflow.
        for (; scale < to; ++scale)
            if (__builtin_mul_overflow(units, qint64(10), &units))
                return false;
        return true;
    }
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace

namespace spreadsheetexport {

PelGrid *gridOf(QWidget *window)
{
    if (!window)
        return nullptr;
    // The grid holding the focus wins over the others. The walk up the parents ends at the window,
    // so a grid around the window is not taken.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *g = qobject_cast<PelGrid *>(w); g && window->isAncestorOf(g))
            return g;
        if (w == window)
            break;
    }
    for (PelGrid *g : window->findChildren<PelGrid *>())
        if (g->isVisibleTo(window))
            return g;
    return nullptr;
}

ExportTable tableOfGrid(const PelGrid *grid)
{
    QList<int> rows;
    for (int r = 0; r < grid->proxy()->rowCount(); ++r)
        rows << r;
    QList<int> shown = grid->visibleColumns();
    // The "heldFields" property names fields to export even when their columns are hidden. Unknown
    // names and columns already listed are skipped, so no column comes out twice.
    for (const QString &field : grid->property("heldFields").toStringList())
        if (const int c = grid->columnOfField(field); c >= 0 && !shown.contains(c))
            shown << c;
    ExportTable t = gridhelpers::tableOf(grid, rows, shown);
    // Values of the data layer's own exact types (amounts, quantities) go out
    // as numbers read from their shown text. A column of such values alone is
    // an amount column and is summed, exactly, under the rows.
    const int columns = int(t.titles.size());
    QList<PlainSum> sums(columns);
    // Two marks are needed: a column of blanks keeps exactOnly true, and only anyExact tells that
    // it held an amount at all.
    QList<bool> exactOnly(columns, true), anyExact(columns, false);
    QList<int> decimals(columns, 0);
    for (int r = 0; r < t.values.size(); ++r)
        for (int c = 0; c < t.values[r].size() && c < columns; ++c) {
            QVariant &v = t.values[r][c];
            const QString plain = v.isValid() && v.typeId() >= QMetaType::User ? plainNumber(t.texts[r][c]) : QString();
            if (!plain.isEmpty()) {
                // The cell gets a double, but the sum takes the digits of the text, so binary
                // rounding does not reach the total.
                v = plain.toDouble();
                sums[c].add(plain);
                anyExact[c] = true;
                const qsizetype point = plain.indexOf(u'.');
                decimals[c] = qMax(decimals[c], point < 0 ? 0 : int(plain.size() - point - 1));
            } else if (!t.texts[r][c].trimmed().isEmpty()) {
                // A non-blank cell that is no exact number, such as a plain text, rules the column
                // out for summing; blank cells do not.
                exactOnly[c] = false;
            }
        }
    // Amount columns keep the look of the grid: separators and as many
    // decimals as it shows (rials none).
    t.numberFormats.resize(columns);
    for (int c = 0; c < columns; ++c)
        if (anyExact[c] && exactOnly[c]) {
            // A sum that overflowed goes out as an empty text and not as a wrong total.
            t.sums.append({c, sums[c].held ? sums[c].text() : QString()});
            t.numberFormats[c] = tableexport::amountNumberFormat(decimals[c]);
        }
    return t;
}

ExportTable tableOfTree(const QTreeView *tree)
{
    ExportTable t;
    const QAbstractItemModel *m = tree->model();
    QList<int> cols;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!tree->isColumnHidden(c)) {
            cols << c;
            t.titles << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    // Walks depth first, so children follow directly under their parent. It is a std::function
    // because the lambda has to call itself.
    const std::function<void(const QModelIndex &, int)> add = [&](const QModelIndex &parent, int depth) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            QStringList texts;
            QVariantList values;
            for (int c : cols) {
                const QModelIndex i = m->index(r, c, parent);
                const QString text = i.data(Qt::DisplayRole).toString();
                // Depth shows as four spaces per level in model column 0, so a node at depth 2
                // gets eight. The value gets the same indented text; other columns keep their edit
                // value and with it their type.
                texts << (c == 0 ? QString(depth * 4, u' ') + text : text);
                values << (c == 0 ? QVariant(texts.last()) : i.data(Qt::EditRole));
            }
            t.texts << texts;
            t.values << values;
            // Children are looked up under column 0, where tree models keep them, even if that
            // column is hidden.
            add(m->index(r, 0, parent), depth + 1);
        }
    };
    add({}, 0);
    return t;
}

QString headerOf(const QWidget *view)
{
    for (const QWidget *w = view; w; w = w->parentWidget())
        if (qobject_cast<const ChildForm *>(w) || w->isWindow())
            return w->windowTitle().trimmed();
    return {};
}

bool exportGrid(const PelGrid *grid, const QString &path, QString *error)
{
    ExportTable t = tableOfGrid(grid);
    t.header = headerOf(grid);
    return tableexport::writeXlsx(path, t, QString(), error);
}

namespace {

// A sheet name a spreadsheet program takes: none of []:*?/\, at most 31
// characters, and unlike the names the workbook has.
QString sheetNameFor(QString name, const QList<XlsxSheet> &taken)
{
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name = name.replace(bad, QStringLiteral("_")).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    // Spreadsheet programs treat sheet names that differ only in letter case as the same.
    auto used = [&](const QString &n) {
        for (const XlsxSheet &s : taken)
            if (s.name.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString candidate = name.left(31);
    for (int n = 2; used(candidate); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The name is cut to make room for the suffix: with 31 characters taken, 27 remain before
        // " (2)".
        candidate = name.left(31 - int(suffix.size())) + suffix;
    }
    return candidate;
}

} // namespace

ExportedWorkbook &ExportedWorkbook::session()
{
    static ExportedWorkbook book;
    return book;
}

bool ExportedWorkbook::writeNew(const QString &path, const QString &sheetName, const ExportTable &table, QString *error)
{
    const QList<XlsxSheet> sheets{{sheetNameFor(sheetName, {}), table}};
    if (!tableexport::writeXlsxBook(path, sheets, error))
        return false;
    // The file has to exist before its access can be restricted, and it is done again after each
    // rewrite.
    PrivateFiles::restrict(path);
    m_path = path;
    m_sheets = sheets;
    return true;
}

bool ExportedWorkbook::addSheet(const QString &sheetName, const ExportTable &table, QString *error)
{
    if (error)
        error->clear();
    // False with an empty error text means there is no workbook to add to, either because none was
    // written or because its file is gone; a failed write is reported through error by the writer.
    if (path().isEmpty())
        return false;
    // Works on a copy that replaces m_sheets at the end. The book is written from the sheets in
    // memory and not read back from disk.
    QList<XlsxSheet> sheets = m_sheets;
    sheets.append({sheetNameFor(sheetName, sheets), table});
    if (!tableexport::writeXlsxBook(m_path, sheets, error)) // the file keeps its earlier sheets
        return false;
    PrivateFiles::restrict(m_path);
    m_sheets = sheets;
    return true;
}

QString ExportedWorkbook::path() const { return QFileInfo::exists(m_path) ? m_path : QString(); }

QStringList ExportedWorkbook::sheetNames() const
{
    QStringList names;
    for (const XlsxSheet &s : m_sheets)
        names << s.name;
    return names;
}

// Drops the memory of the workbook; the file itself stays on disk.
void ExportedWorkbook::forget()
{
    m_path.clear();
    m_sheets.clear();
}

QString newApplicationFile()
{
    // The folder name is appended directly, so workDir() has to end with a slash.
    const QString folder = AppPaths::workDir() + QStringLiteral("Excel/");
    AppPaths::ensureDir(folder);
    // Milliseconds keep two exports within the same second apart.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    return folder + QStringLiteral("Export-") + stamp + QStringLiteral(".xlsx");
}

bool openWithDesktop(const QString &path)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    // With xdg-mime at hand, a desktop without a program for workbooks is told as such.
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!mime.isEmpty()) {
        QProcess query;
        query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                           QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
        // Only a query that finished normally with empty output means that no program is set.
        // After a timeout or a crash the opener is still tried.
        if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit
            && query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    // True means that xdg-open was started, not that the workbook was opened.
    return QProcess::startDetached(opener, {path});
}

} // namespace spreadsheetexport
