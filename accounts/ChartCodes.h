#pragma once
#include <QtGlobal>
#include <optional>

namespace fb { class Attachment; }

// Codes the chart window proposes for a new row: the largest code under the
// parent plus one. A parent without children gets no proposal (its first
// child's code is typed), except a subsidiary, whose first sub-subsidiary is
// proposed 1. A parent code of 0 or less proposes nothing.
namespace chartcodes {

std::optional<qint64> proposeGroupCode(fb::Attachment &db, int headGroup);
std::optional<qint64> proposeGeneralCode(fb::Attachment &db, int group);
std::optional<qint64> proposeSubsidiaryCode(fb::Attachment &db, int kcod);
std::optional<qint64> proposeSubSubsidiaryCode(fb::Attachment &db, int kcod, int mcod);

} // namespace chartcodes
