#pragma once
// Persian messages for database errors of posts and deletes on the data
// module's tables. The choice is made by ClassifyDbError (status codes and the
// names they carry), then by the column, constraint or exception name.
#include "data/fb/Dataset.h"

#include <QString>

struct DbErrorMessage {
    QString text;       // empty: nothing is shown
    QString focusField; // field whose control should take the focus
    fb::ErrorAction action = fb::ErrorAction::Abort;
};

// A refused post of `ds`. `db` is asked for the columns and the referenced
// table behind a violated constraint.
DbErrorMessage PostErrorMessage(const fb::DbError &e, const fb::Dataset &ds, fb::Attachment &db);
// A refused delete: a row still in use names the table that uses it.
DbErrorMessage DeleteErrorMessage(const fb::DbError &e);

// The caption of a field for messages: its label, or its name when the
// dataset has no such field.
QString FieldCaption(const fb::Dataset &ds, const QString &field);

// The text field of `ds` holding a value longer than its column, for a
// truncation error (its current row, or any row of a cached dataset); empty
// when none does.
QString TruncatedField(const fb::DbError &e, const fb::Dataset &ds);

// A database error where no table's post or delete is at hand (a command, a
// login): a Persian sentence saying what happened and what to do; the
// engine's text follows as detail only where no sentence of its own fits.
QString DbErrorSentence(const fb::DbError &e);

// Why a company database could not be opened, for the user: the program's
// sign-in refused by the server, the file not found, the server out of reach,
// a file that is no database or one the engine cannot read; any other error
// as DbErrorSentence.
QString ConnectFailureSentence(const fb::DbError &e);
