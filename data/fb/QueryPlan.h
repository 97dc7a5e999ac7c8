#pragma once
#include <QString>

namespace fb {

class Attachment;
class Transaction;

// The engine's access plan of a statement ("PLAN JOIN (M INDEX (...), ...)"),
// prepared and dropped without running it. Errors are DbError.
QString queryPlan(Attachment &db, Transaction &tr, const QString &sql);

} // namespace fb
