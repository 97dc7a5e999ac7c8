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
