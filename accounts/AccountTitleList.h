#pragma once
// The account title list: the titles of the chart at one level (types,
// groups, general accounts, subsidiaries, sub-subsidiaries or detail
// accounts), narrowed by code ranges, voucher group and by whether the
// account had voucher rows in a period, with heading rows of the levels above
// indented like a tree. The database selects and orders the accounts; the
// headings are made here from the rows read.
#include "accounts/LinkList.h"

#include <QList>
#include <QVariantList>
#include <QString>

namespace fb {
class Attachment;
}

enum class TitleLevel { Types = 0, Groups, General, Subsidiary, SubSubsidiary, Detail };
enum class TurnoverChoice { All, WithTurnover, WithoutTurnover };

// One range of the range grid; a bound counts only when above 0.
struct CodeRange {
    qint64 from = 0;
    qint64 to = 0;
    qint64 startsWith = 0; // the code's decimal text starts with these digits
    bool isSet() const { return from > 0 || to > 0 || startsWith > 0; }
};

struct TitleListRequest {
    TitleLevel level = TitleLevel::Subsidiary;
    bool typeHeadings = false;
    bool groupHeadings = true;
    TurnoverChoice turnover = TurnoverChoice::All; // levels 3-5 only
    int fromDate = 0;  // yyyymmdd, 0: from the start
    int toDate = 0;    // 0: to the end
    CodeRange group, general, subsidiary, subSubsidiary, detail, voucherGroup;
    int detailKind = 0;          // detail level: only accounts of this main kind (0: any)
    BoundCondition detailAccess; // detail level: the security-level condition on PERSON (empty: none)
};

// A list row; a code of 0 is empty (it sorts before any code).
struct TitleRow {
    int type = 0;
    int group = 0;
    int general = 0;
    int subsidiary = 0;
    qint64 subSubsidiary = 0;
    qint64 detail = 0;
    QString name;
    QString groupName;
    QString kind;    // the general account's kind
    bool heading = false;
};

namespace titlelist {

QString levelCaption(TitleLevel level);
// Reads the list from the company database.
QList<TitleRow> build(fb::Attachment &db, const TitleListRequest &request);
// The placeholder name of a subsidiary without sub-subsidiaries (never left in a list).
QString noSubSubsidiaryName();

} // namespace titlelist

namespace titlelist {

// The voucher rows behind a list line, over the voucher view's alias `vs`:
// the rows of the login year whose codes equal the line's codes that are
// above 0 (the type through the groups of that type).
BoundCondition voucherRowsCondition(const TitleRow &row, int fiscalYear);

} // namespace titlelist
