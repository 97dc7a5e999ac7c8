#pragma once
// Conversions between typed field values and what callers assign.
#include "data/fb/Dataset.h"

#include <QVariant>
#include <optional>

namespace fb {

// The value in the field's own type (see Statement for the types), or
// nullopt when it does not convert. NULL stays NULL.
std::optional<QVariant> convertForField(const FieldDef &field, const QVariant &value);

} // namespace fb
