/*
 * Parses the whole script before running any of it, so a syntax error leaves the database
 * untouched. The statements then run in order through one Transaction object, which is ended and
 * started again as they demand. A failing statement rolls back the open work and leaves as a
 * ScriptError that holds the statement; runScriptFile only reads the text and hands it on.
 */
#include "data/fb/ScriptRunner.h"

#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"

#include <QFile>

namespace fb {

namespace {

QString describe(const QString &what, const ScriptStatement &st)
{
    return QStringLiteral("%1 (statement %2 at line %3, column %4): %5")
        .arg(what)
        .arg(st.index + 1)
        .arg(st.line)
        .arg(st.column)
        .arg(st.text.left(200));
}

} // namespace

ScriptError::ScriptError(const QString &message, const ScriptStatement &statement, std::optional<DbError> cause)
    : std::runtime_error(describe(message, statement).toStdString()), statement_(statement), cause_(std::move(cause))
{
}

int runScript(Attachment &db, const QString &script, const ScriptProgress &progress)
{
    std::vector<ScriptStatement> statements;
    try {
        statements = parseScript(script);
    } catch (const DbError &e) {
        // No statement exists yet, so the error carries a default one, with the parser's DbError
        // as its cause.
        throw ScriptError(e.text(), ScriptStatement{}, e);
    }

    Transaction tr(db, TransactionOptions::readWrite());
    int executed = 0;
    int done = 0;
    for (const ScriptStatement &st : statements) {
        // Asked before each statement, so the first call gets 0 and the full count is never
        // reported. It stands outside the try below, hence its own rollback.
        if (progress && !progress(done, int(statements.size()))) {
            tr.rollback();
            throw ScriptStopped();
        }
        ++done;
        using K = ScriptStatement::Kind;
        try {
            switch (st.kind) {
            case K::SetTerm:
            case K::IsqlSetting:
                break;
            case K::CreateDatabase:
                throw ScriptError(QStringLiteral("CREATE DATABASE is not run by a script; create the database first"),
                                  st, std::nullopt);
            case K::Commit:
                // A DDL statement just before has already committed, which leaves nothing active
                // here.
                if (tr.isActive())
                    tr.commit();
                break;
            case K::Rollback:
                tr.rollback();
                break;
            case K::Sql: {
                tr.ensureStarted();
                Statement s(db, tr, st.text);
                s.execute();
                // Only SQL counts: SET TERM, one INSERT and COMMIT return 1, while done reaches 3.
                ++executed;
                if (s.kind() == Statement::Kind::Ddl)
                    tr.commit();
                break;
            }
            }
        } catch (const DbError &e) {
            tr.rollback();
            throw ScriptError(e.text(), st, e);
        } catch (const ScriptError &) {
            tr.rollback();
            throw;
        }
    }
    if (tr.isActive())
        tr.commit();
    return executed;
}

int runScriptFile(Attachment &db, const QString &path, const ScriptProgress &progress)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ScriptError(QStringLiteral("cannot read %1").arg(path), ScriptStatement{}, std::nullopt);
    return runScript(db, QString::fromUtf8(f.readAll()), progress);
}

} // namespace fb
