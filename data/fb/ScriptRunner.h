#pragma once
#include "data/fb/DbError.h"
#include "data/fb/ScriptParser.h"

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace fb {

class Attachment;

// A script statement failed (or could not be read). what() names the position.
class ScriptError : public std::runtime_error {
public:
    ScriptError(const QString &message, const ScriptStatement &statement, std::optional<DbError> cause);
    const ScriptStatement &statement() const { return statement_; }
    // The server's error when the statement itself failed.
    const std::optional<DbError> &cause() const { return cause_; }

private:
    ScriptStatement statement_;
    std::optional<DbError> cause_;
};

// The caller stopped a script between two statements (see ScriptProgress).
class ScriptStopped : public std::runtime_error {
public:
    ScriptStopped() : std::runtime_error("script stopped") {}
};

// Called after each statement with the statements done and their number;
// false stops the script: the open transaction is rolled back (work
// committed before stays) and ScriptStopped is thrown.
using ScriptProgress = std::function<bool(int done, int total)>;

// Runs an SQL script against an attached database in a read-write
// transaction, the way isql does with AUTODDL on: each DDL statement is
// committed at once; COMMIT and ROLLBACK statements end the transaction
// (a new one starts with the next statement); the end of the script commits.
// CREATE DATABASE is refused: create the database with Attachment::create()
// and run the rest of the script on it. On the first failure the open
// transaction is rolled back (work committed before stays) and ScriptError
// is thrown. Returns the number of statements sent to the server.
int runScript(Attachment &db, const QString &script, const ScriptProgress &progress = {});
int runScriptFile(Attachment &db, const QString &path, const ScriptProgress &progress = {});

} // namespace fb
