/*
 * Reads the heading lines, source flag and logo from the COMPANY table and writes the logo back,
 * one SQL statement to a call.
 */
#include "printing/CompanyHeading.h"

#include "data/fb/Queries.h"

using namespace Qt::StringLiterals;

std::optional<CompanyHeading> readCompanyHeading(fb::Attachment &db)
{
    const auto rows = fb::queryRows(db, u"SELECT FIRST 1 F_NAM1, F_NAM2, SPID, PICCOMP FROM COMPANY"_s);
    if (rows.empty())
        return std::nullopt;
    CompanyHeading h;
    h.name1 = rows[0].value(0).toString().trimmed();
    h.name2 = rows[0].value(1).toString().trimmed();
    // The null test is needed because a null SPID does not read as "Y".
    h.fromDatabase = rows[0].value(2).toString().trimmed() == u"Y"_s || rows[0].value(2).isNull();
    h.picture = rows[0].value(3).toByteArray();
    return h;
}

QString readCompanyName(fb::Attachment &db)
{
    return fb::queryValue(db, u"Select First 1 F_NAM1 From COMPANY"_s).toString().trimmed();
}

void saveCompanyPicture(fb::Attachment &db, const QByteArray &picture)
{
    // An empty picture is bound as null, so clearing leaves no zero-length value. The statement
    // has no condition and covers the whole table.
    fb::executeSql(db, u"UPDATE COMPANY SET PICCOMP = ?"_s, {picture.isEmpty() ? QVariant() : QVariant(picture)});
}
