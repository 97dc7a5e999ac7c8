/*
 * Warns when a new name shares a word with names already stored. repeatedNameRefused splits the
 * new text, skips words on the table's exclusion list, searches the table once for each remaining
 * word and hands any hits to the caller's window, whose reply decides whether the loop goes on.
 * The company switch is read separately by companyCheckOn, and its result reaches the check only
 * through the checkOn argument.
 */
#include "data/RepeatedText.h"

#include "data/PickListStore.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"

namespace repeatedtext {

QStringList words(const QString &text)
{
    QStringList out;
    for (const QString &w : text.split(QLatin1Char(' '))) {
        const QString t = w.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

namespace {

// The tables and name columns the check runs on.
bool allowed(const QString &table, const QString &column)
{
    // Table and column are matched as a pair, so PERSON with TNAME is refused although both names
    // occur in the list.
    static const QList<QPair<QString, QString>> list{
        {"PERSON", "NAME"}, {"PERSONTYPE", "NAME"}, {"MOIN", "NAME"}, {"TFSL", "TNAME"}};
    return list.contains({table.toUpper(), column.toUpper()});
}

Warning search(fb::Attachment &db, const Request &r, const QString &word)
{
    QString sql = QStringLiteral("Select * From %1 Where %2 Containing ?")
                      .arg(fb::checkedIdentifier(r.table), fb::checkedIdentifier(r.column));
    // Values are bound by position: the word's marker comes first, then the key parts in the order
    // they are appended. A key of A = 5 and B = null gives "And not (A = ?)" with the values word,
    // 5.
    QVariantList params{word};
    QStringList own;
    for (const auto &k : r.ownKey) {
        if (!k.second.isValid() || k.second.isNull())
            continue;
        own << fb::checkedIdentifier(k.first) + QStringLiteral(" = ?");
        params << k.second;
    }
    if (!own.isEmpty())
        sql += QStringLiteral(" And not (") + own.join(QStringLiteral(" And ")) + QLatin1Char(')');
    Warning w;
    w.table = r.table.toUpper();
    w.word = word;
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        fb::Statement s(db, tr, sql);
        s.execute(params);
        for (int c = 0; c < s.columnCount(); ++c)
            w.columns << s.column(c).name;
        w.rows = s.fetchAll();
    });
    return w;
}

} // namespace

bool companyCheckOn(fb::Attachment &db)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, QStringLiteral("Select RptShrh From Company Rows 1")).toString().trimmed()
               == QLatin1String("Y");
    });
}

bool repeatedNameRefused(fb::Attachment &db, const Request &request, bool checkOn, const WarningWindow &window)
{
    if (!checkOn)
        return false;
    if (!allowed(request.table, request.column))
        throw fb::DbError(QStringLiteral("repeated-text check on an unknown column: %1.%2").arg(request.table, request.column));
    const QString table = request.table.toUpper();
    for (const QString &word : words(request.text)) {
        if (picklists::isExcluded(db, table, word))
            continue;
        const Warning w = search(db, request, word);
        if (w.rows.empty())
            continue;
        const Reply reply = window(w);
        // A refusal ends the check before excludeWord is looked at, while YesToAll still stores
        // the exclusion before it skips the remaining words.
        if (reply.answer == No)
            return true;
        if (reply.excludeWord)
            picklists::exclude(db, table, word);
        if (reply.answer == YesToAll)
            return false;
    }
    return false;
}

} // namespace repeatedtext
