// Opening the working tables after login, with the repair of a missing
// table or column from the schema template.
#include "data/DataModule.h"

#include "data/SchemaTemplate.h"
#include "data/SessionIdentity.h"
#include "data/TableCaptions.h"
#include "data/fb/DbErrorLog.h"
#include "data/fb/Queries.h"
#include "data/session/CompanyDatabaseKind.h"
#include "shell/LogCategories.h"
#include "shell/ProgramEnvironment.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

void hint(const QString &text)
{
    programEnvironment().hint(text, QString());
}

} // namespace

// A missing table or column is looked up in the metadata, not by letting a
// probe statement fail.
template <typename F> auto DataModule::inReadTransaction(F &&work)
{
    // Reads share the running read transaction. Without one, the work gets a short read-only
    // transaction of its own, so the metadata look-ups below work in either state.
    if (ReadTransaction.isActive())
        return work(ReadTransaction);
    return fb::inTransaction(DB, fb::TransactionOptions::readOnlyCommitted(), work);
}

QList<fb::Dataset *> DataModule::WorkingTables()
{
    // The order carries meaning: openWorkingTables reads comp before it opens the tables listed
    // after Centers, so comp must stay ahead of Centers and grup directly behind it.
    return {&AccLevel, &Rpt, &Shrh, &sal, &conds, &RptWords, &Tatil, &LockTables, &GSnd, &User, &UserDef,
            &grupdef, &AppVals, &comp, &Arz, &Arz_D, &Centers,
            &grup, &koll, &moin, &Tfsl, &Persontype, &person, &address, &sanad_m, &sanad_d, &FieldProperties};
}

bool DataModule::IsCompanyDatabase()
{
    // Only an answer obtained from an attached database is kept. Without a connection the result
    // is false but nothing is stored, and an exception from the recognition also leaves the value
    // empty, so the next call asks again.
    if (!companyDatabase_) {
        if (!DB.isAttached())
            return false;
        companyDatabase_ = RecogniseCompanyDatabase(DB) != CompanyDatabaseKind::Foreign;
    }
    return *companyDatabase_;
}

bool DataModule::mayRepair()
{
    // A database that cannot be read counts as not repairable. The error stops here, so callers
    // can use this as a plain yes or no before they write.
    try {
        return IsCompanyDatabase();
    } catch (const fb::DbError &) {
        return false;
    }
}

bool DataModule::openWorkingTables()
{
    SchemaRepaired = false;
    // Opening writes (repairs, first rows of empty tables): never into a
    // database of another application.
    if (DB.isAttached() && !mayRepair()) {
        programEnvironment().message(NotACompanyDatabaseMessage(), MsgPlainError);
        return false;
    }
    bool result = false;
    int attempts = 0;
    const QList<fb::Dataset *> tables = WorkingTables();
    // Position of the first table after Centers: Centers has index 16, so this is 17, the place of
    // grup.
    const int firstGroup = tables.indexOf(&Centers) + 1;
    // At most four passes. A table opened in an earlier pass is skipped by the loop condition in
    // openOrRepairTable, so a further pass only works on those still closed.
    while (!result && attempts < 4) {
        StartingProgressEnded = false;
        ++attempts;
        result = true;
        CanEdit = true;
        try {
            systemCopy_.release(System);
            for (int i = 0; i < tables.size(); ++i) {
                // Set once per pass, after comp has had its chance to open and before grup and the
                // tables behind it do. A closed or empty comp gives false.
                if (i == firstGroup)
                    ArzActive = comp.isOpen() && !comp.isEmpty()
                        && comp.asString(u"ARZ"_s).trimmed() == QLatin1String("Y");
                // The headers are read once, already limited to the login year.
                if (tables[i] == &sanad_m && !sanad_m.isOpen() && Session().year() != 0)
                    applyVoucherYearFilter(Session().year());
                // The call stands left of && so that it runs even when an earlier table failed.
                // With the operands swapped, the first failure would keep all later tables of the
                // pass from being opened.
                result = openOrRepairTable(*tables[i]) && result;
                if (tables[i] == &sanad_m)
                    voucherHeadersFresh_ = sanad_m.isOpen();
            }
        } catch (...) {
            // An error other than those handled per table ends the opening. The template must
            // still be let go and the flag set back, or row name look-ups would go on waiting.
            systemCopy_.release(System);
            StartingProgressEnded = true;
            throw;
        }
        systemCopy_.release(System);
        StartingProgressEnded = true;
    }
    if (result)
        renewOutdatedViews();
    FillTableCaptions();
    return result;
}

void DataModule::renewOutdatedViews()
{
    // Unlike attachTemplate, a missing template is passed over without a message: all tables are
    // open by now, and the result of the opening does not depend on this step.
    if (!QFileInfo::exists(TemplatePath))
        return;
    try {
        if (!System.isAttached())
            systemCopy_.attach(System, TemplatePath, Credentials);
        // The chart view of older companies had 32-bit identifiers, too
        // narrow for ten-digit sub-subsidiary codes.
        schema::renewViewFrom(DB, System, u"V_HESAB"_s);
    } catch (const fb::DbError &e) {
        // Most often another workstation has the view in use: the next
        // opening tries again. Nothing is shown, but the log keeps why.
        qCWarning(lcDatabase).noquote() << "the chart view V_HESAB was not renewed from" << TemplatePath << ":"
                                        << e.text();
    }
    systemCopy_.release(System);
}

bool DataModule::attachTemplate()
{
    // The template stays attached between repairs, so several missing tables or columns in one
    // pass share one copy. openWorkingTables releases it at the end of the pass.
    if (System.isAttached())
        return true;
    if (!QFileInfo::exists(TemplatePath)) {
        programEnvironment().message(u"فايل "_s + TemplatePath
                           + u" در مسير صب برنامه وجود ندارد، بروز رساني ساختار فايل بدليل عدم وجود فايل مذکور امکان پذير نيست"_s,
                       MsgPlainError);
        return false;
    }
    try {
        systemCopy_.attach(System, TemplatePath, Credentials);
    } catch (const fb::DbError &e) {
        if (e.primaryCode() == 0) // the copy, not the engine
            qCWarning(lcDatabase).noquote() << "the schema template" << TemplatePath << "could not be read";
        else
            fb::logDbError(e, e.text());
        programEnvironment().message(e.text(), MsgPlainError);
        return false;
    }
    return true;
}

bool DataModule::openOrRepairTable(fb::Dataset &XTable)
{
    // Two limits end the loop: the third failed column addition, or the fourth open, since tries
    // is tested before it is raised (0 to 3). A missing table normally takes two rounds: the first
    // open fails and the table is created, the second open succeeds.
    int repairs = 0; // failed column additions
    int tries = 0;
    const TableDef source = tableDefs_.value(&XTable);
    const QString table = source.table;
    while (!XTable.isOpen() && repairs <= 2 && tries <= 3) {
        ++tries;
        // The error text is not used. Whatever the cause, the metadata below decides whether a
        // table or column is missing; if neither is, the loop just tries the open again until
        // tries runs out.
        try {
            XTable.open();
        } catch (const fb::DbError &) {
        }
        if (XTable.isOpen() || !mayRepair())
            break;
        // Set before the repair is tried, so it stays true even when the repair fails or a later
        // pass opens the table.
        SchemaRepaired = true;
        try {
            const bool exists =
                inReadTransaction([&](fb::Transaction &tr) { return schema::relationExists(DB, tr, table); });
            if (!exists) {
                hint(table + u" :بروز رساني بانک اطلاعاتي، ايجاد ساختار فايل "_s);
                if (!attachTemplate())
                    return false;
                // A template without the table creates nothing; the next
                // tries fail the same way and the table stays closed.
                schema::createTableFrom(DB, System, table);
                continue;
            }
            // Read anew in each round, so columns added in the previous one are not added twice.
            const QStringList present =
                inReadTransaction([&](fb::Transaction &tr) { return schema::relationColumns(DB, tr, table); });
            for (const QString &field : source.fields) {
                if (present.contains(field, Qt::CaseInsensitive))
                    continue;
                hint(table + u" براي فايل "_s + field + u" :بروز رساني بانک اطلاعاتي، ايجاد فيلد "_s);
                bool added = false;
                try {
                    added = attachTemplate() && schema::addColumnFrom(DB, System, table, field);
                } catch (const fb::DbError &) {
                }
                // One failed column ends this round, but the columns added before it remain. With
                // A, B and C missing and B failing, A is kept, repairs becomes 1, and after the
                // next failed open the list starts again at B.
                if (!added) {
                    ++repairs;
                    break;
                }
            }
        } catch (const fb::DbError &) {
            // A failed metadata look-up or table creation ends the work on this table for this
            // pass; column errors do not get here, as they are caught above.
            return XTable.isOpen();
        }
    }
    return XTable.isOpen();
}

void DataModule::createSmallTable(const QString &table, const QStringList &statements)
{
    if (!mayRepair())
        return; // the open then fails: nothing is created in another application's database
    const bool exists =
        inReadTransaction([&](fb::Transaction &tr) { return schema::relationExists(DB, tr, table); });
    if (exists)
        return;
    // The statements run in list order, each in its own transaction, so a later one can build on
    // what an earlier one created. An error goes to the caller and the remaining statements are
    // not run.
    for (const QString &sql : statements)
        fb::inTransaction(DB, fb::TransactionOptions::readWrite(),
                          [&](fb::Transaction &tr) { fb::executeSql(DB, tr, sql); });
}

// Captions of the optional levels, from the ACCLEVEL rows 0 and 1.
void DataModule::setDetailCaptions(fb::Dataset &ds, bool viewCaptions)
{
    if (viewCaptions && !AccLevel.isOpen())
        return;
    // Only rows that were found get an entry. A missing row, or a failed query, leaves the present
    // captions of its fields as they are.
    QHash<int, QString> labels;
    try {
        for (const QVariantList &r : inReadTransaction([&](fb::Transaction &tr) {
                 return fb::queryRows(DB, tr, u"SELECT CODE, LABEL FROM ACCLEVEL WHERE CODE IN (0, 1)"_s);
             }))
            labels.insert(r[0].toInt(), r[1].toString().trimmed());
    } catch (const fb::DbError &) {
        return;
    }
    const QString nameOf = u"نام "_s;
    // Two field sets are served: without viewCaptions only the two BCOD fields are named, from row
    // 1. A label X gives the caption X for the code and "نام X" for the name.
    if (!viewCaptions) {
        if (labels.contains(1)) {
            ds.setFieldLabel(u"BCOD"_s, labels[1]);
            ds.setFieldLabel(u"bcodname"_s, nameOf + labels[1]);
        }
        return;
    }
    // Row 0 names the TCOD pair and row 1 the BCOD pair, each independently of the other.
    if (labels.contains(0)) {
        ds.setFieldLabel(u"TCOD"_s, labels[0]);
        ds.setFieldLabel(u"TFSL_NAME"_s, nameOf + labels[0]);
    }
    if (labels.contains(1)) {
        ds.setFieldLabel(u"BCOD"_s, u"کد"_s + labels[1]);
        ds.setFieldLabel(u"PERSON_NAME"_s, nameOf + labels[1]);
    }
}
