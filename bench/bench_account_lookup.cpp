// Figures of choosing accounts on a large chart: reading the account tree,
// preparing the account picker and following its cursor, searching names
// (both letter forms, literal text) and the generic picker's filter.
#include "accounts/AccountNameSearch.h"
#include "accounts/AccountPicker.h"
#include "accounts/AccountTree.h"
#include "accounts/ChartWindow.h"
#include "accounts/SearchPopupQuery.h"
#include "bench/BenchCompany.h"
#include "data/DataModule.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Reads the timer without restarting it, so each measurement needs its own restart just before the
// measured call.
double ms(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// 8 head groups, 40 groups, 400 general accounts x 10 subsidiaries x 5
// sub-subsidiaries (24,400 accounts), and 5,000 detail accounts in 5 kinds.
// Half of the names are written with the Arabic letter forms, half with the Persian ones.
void fillChart(fb::Attachment &db)
{
    // One transaction and one prepared statement per table serve the whole chart. Parents are
    // written before their children: head groups, groups, general accounts, subsidiaries, then
    // sub-subsidiaries.
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::Statement head(db, tr, "INSERT INTO GRUPDEF (CODE, NAME) VALUES (?, ?)");
        fb::Statement group(db, tr, "INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (?, ?, ?)");
        fb::Statement general(db, tr, "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (?, ?, ?, 'دائم')");
        fb::Statement sub(db, tr, "INSERT INTO MOIN (KCOD, MCOD, NAME, LINK1) VALUES (?, ?, ?, '01,03')");
        fb::Statement subsub(db, tr, "INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (?, ?, ?, ?)");
        for (int d = 1; d <= 8; ++d)
            head.execute({d, QStringLiteral("سر%1").arg(d)});
        // Groups get codes 11 to 50, and 1 + g % 8 stays within the head codes 1 to 8: g = 8 gives
        // 1.
        for (int g = 1; g <= 40; ++g)
            group.execute({10 + g, QStringLiteral("گروه %1").arg(g), 1 + g % 8});
        for (int k = 0; k < 400; ++k) {
            // Codes run from 1000 to 1399, and k % 40 puts ten general accounts in each group.
            const int kcod = 1000 + k;
            general.execute({kcod, 11 + k % 40, QStringLiteral("حساب كل %1").arg(k)});
            for (int m = 1; m <= 10; ++m) {
                // The number k * 10 + m is unique from 1 to 4000. Odd m takes the Arabic letters,
                // even m the Persian ones.
                const QString name = (m % 2 ? QStringLiteral("بانك ملي شعبه %1") : QStringLiteral("بانک ملی شعبه %1")).arg(k * 10 + m);
                sub.execute({kcod, m, name});
                for (int t = 1; t <= 5; ++t)
                    subsub.execute({kcod, m, t, QStringLiteral("تنخواه %1 - %2").arg(k * 10 + m).arg(t)});
            }
        }
        fb::Statement kind(db, tr, "INSERT INTO PERSONTYPE (CODE, NAME, ACCUSE) VALUES (?, ?, 'N')");
        for (int p = 1; p <= 5; ++p)
            kind.execute({p, QStringLiteral("نوع %1").arg(p)});
        fb::Statement person(db, tr, "INSERT INTO PERSON (CODE, NAME, ATTR, FTYPE, SCUR) VALUES (?, ?, ?, 'حقوقي', 0)");
        fb::Statement blnk(db, tr, "INSERT INTO BLNK (CODE, PTYP) VALUES (?, ?)");
        // Codes run from 100001 to 105000, with 1,000 accounts in each kind: p = 3 gets kind 4, p
        // = 5 kind 1. BLNK repeats the same code and kind.
        for (int p = 1; p <= 5000; ++p) {
            person.execute({100000 + p, QStringLiteral("شركت بازرگاني %1").arg(p), 1 + p % 5});
            blnk.execute({100000 + p, 1 + p % 5});
        }
    });
}

} // namespace

// Fills a fresh database, then times each lookup on that same chart with one shared timer. The
// temporary folder, database included, is deleted when main returns.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The engine is prepared before the first attachment, with its files inside the temporary
    // folder.
    fb::prepareEngine(dir.path() + QStringLiteral("/engine"));
    const QString path = dir.path() + QStringLiteral("/chart.fdb");
    if (!QFile::copy(bench::schemaTemplate(), path)) {
        std::fprintf(stderr, "no schema template at %s\n", qPrintable(bench::schemaTemplate()));
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    fb::Attachment db;
    db.attach(path);
    QElapsedTimer t;
    t.start();
    fillChart(db);
    std::printf("chart of 24,400 accounts and 5,000 detail accounts written: %.0f ms\n", ms(t));

    t.restart();
    const QList<AccountNode> nodes = accounttree::load(db);
    std::printf("account tree read (%lld nodes): %.1f ms\n", qlonglong(nodes.size()), ms(t));

    AccountPicker picker(&db);
    LevelSwitches levels;
    levels.tcod = true;
    levels.bcod = {true, false, false};
    t.restart();
    // The starting accounts have to exist in the generated chart: 1200 comes from k = 200,
    // subsidiary 5 and sub-subsidiary 3 are within its ranges, and 100003 is detail account p = 3.
    picker.prepare(QStringLiteral("111100"), levels, 1200, 5, QVariant(3), {QVariant(100003), {}, {}});
    std::printf("picker prepared on 1200-5-3 (%d general, %d detail rows): %.1f ms\n", picker.general.count(),
                picker.detail[0]->count(), ms(t));
    t.restart();
    const int moves = 50;
    // The modulus wraps the cursor round the subsidiary list, which must not be empty or the
    // remainder would divide by zero.
    for (int i = 0; i < moves; ++i)
        picker.subsidiary.setCurrent(i % picker.subsidiary.count());
    std::printf("picker following the subsidiary cursor: %.2f ms a move\n", ms(t) / moves);
    t.restart();
    // Visits rows 1 to 50 once each, so every move lands on a different general account.
    for (int i = 0; i < moves; ++i)
        picker.general.setCurrent(1 + i % 100);
    std::printf("picker following the general cursor: %.2f ms a move\n", ms(t) / moves);

    QueryRows rows(&db);
    // The first text is in Arabic letters, but number 1234 (k = 123, m = 4) was written in Persian
    // ones, so finding it depends on matching both forms. The last text occurs in 555 names: 111
    // numbers begin with 39, each with five sub-subsidiaries.
    for (const QString &text : {QStringLiteral("بانك ملي شعبه 1234"), QStringLiteral("بانک ملی"), QStringLiteral("تنخواه 39")}) {
        std::array<bool, 3> all{true, true, true};
        t.restart();
        namesearch::run(rows, all, text);
        std::printf("name search \"%s\" over general, subsidiary and sub-subsidiary names: %d rows, %.1f ms\n",
                    qPrintable(text), rows.count(), ms(t));
    }

    SearchPopupSource source;
    source.table = QStringLiteral("PERSON");
    source.codeField = QStringLiteral("CODE");
    source.nameField = QStringLiteral("NAME");
    source.condition = linkcond::detailAccountsOfKinds(QStringLiteral("01,03"));
    // Kinds 1 and 3 hold 2,000 of the detail accounts, those with p % 5 equal to 0 or 2. Among
    // them 44 names contain the second text.
    for (const QString &text : {QString(), QStringLiteral("بازرگاني 49")}) {
        // The statement is built before the timer restarts, so the figure covers only opening the
        // rows.
        const searchpopup::Statement st = searchpopup::build(source, text);
        t.restart();
        rows.open(st.sql, st.params);
        std::printf("generic picker on detail accounts of two kinds, filter \"%s\": %d rows, %.1f ms\n",
                    qPrintable(text), rows.count(), ms(t));
    }
    // The direct attachment is closed before the data module connects to the same file.
    db.detach();

    // The chart window's tree page over the same chart.
    DataModule dm;
    dm.TemplatePath = bench::schemaTemplate();
    dm.Connect(path);
    dm.openWorkingTables();
    {
        ChartWindow w;
        // Restarted after the window is constructed, so the figure covers the tree refresh alone.
        t.restart();
        w.RefreshTree();
        std::printf("chart window tree page filled (%lld nodes): %.1f ms\n", qlonglong(w.treeNodes().size()), ms(t));
    }
    return 0;
}
