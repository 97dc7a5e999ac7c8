#pragma once
#include <QString>
#include <vector>

namespace fb {

// One statement of an SQL script as isql would see it.
struct ScriptStatement {
    enum class Kind {
        Sql,            // sent to the server
        Commit,         // COMMIT [WORK]
        Rollback,       // ROLLBACK [WORK]
        SetTerm,        // SET TERM: already applied by the parser
        IsqlSetting,    // SET NAMES / SQL DIALECT 3 / AUTODDL / ECHO ...: nothing to do here
        CreateDatabase, // CREATE DATABASE / SCHEMA: not run by a script
    };
    Kind kind = Kind::Sql;
    QString text;  // without the terminator, leading comments or outer blanks
    int line = 0;  // 1-based position of its first character in the script
    int column = 0;
    int index = 0; // 0-based number among all statements
};

// Splits a script on its terminator (";" at first). Understands SET TERM,
// '--' and '/* */' comments, '...' and "..." quoting with doubled quotes and
// Q'x...x' strings, so a terminator inside any of them does not end a
// statement. A last statement without a terminator is kept.
// Throws DbError for an unterminated string or comment, for SET TERM
// without a terminator and for a dialect other than 3.
std::vector<ScriptStatement> parseScript(const QString &script);

} // namespace fb
