/*
 * Rebuilds missing tables and columns, and outdated views, in a target database from the metadata
 * of a source database. readTableDef turns the RDB$ rows into a TableDef, columnClause and
 * createStatements turn that back into SQL text, and runDdl executes each statement in a
 * transaction of its own. createTableFrom and addColumnFrom follow that path, while renewViewFrom
 * compares two ViewShape values and acts only on a difference. Statement order matters: a table
 * has to be committed before the foreign keys and indices that refer to it.
 */
#include "data/SchemaTemplate.h"

#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"

namespace schema {

namespace {

using fb::checkedIdentifier;

// A constraint or index name the server made up (INTEG_12, RDB$PRIMARY3,
// RDB$FOREIGN7): left out, so that the target makes up its own and no name
// of the target collides.
bool isGeneratedName(const QString &name)
{
    return name.startsWith(QLatin1String("INTEG_")) || name.startsWith(QLatin1String("RDB$"));
}

// Lets through only the rules that need a clause. Any other text, such as RESTRICT, becomes empty,
// and createStatements then writes no ON UPDATE or ON DELETE part.
QString ruleText(const QString &rule)
{
    const QString r = rule.trimmed().toUpper();
    if (r == QLatin1String("CASCADE") || r == QLatin1String("SET NULL") || r == QLatin1String("SET DEFAULT"))
        return r;
    return {};
}

// Maps the numeric type codes of RDB$FIELDS to SQL type names. A code without a mapping throws, so
// a table is never re-created with a guessed type.
QString typeText(int type, int subType, int charLength, int precision, int scale, int segment)
{
    // Exact decimals are stored as integers with a sub type and a negative scale, so this test
    // must come before the switch, which would call them plain integers. Type 16, sub type 1,
    // precision 18 and scale -2 give NUMERIC(18,2).
    if ((type == 7 || type == 8 || type == 16) && (subType == 1 || subType == 2))
        return QStringLiteral("%1(%2,%3)")
            .arg(subType == 1 ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL"))
            .arg(precision)
            .arg(-scale);
    switch (type) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 16: return QStringLiteral("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    case 14: return QStringLiteral("CHAR(%1)").arg(charLength);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(charLength);
    case 261:
        // A segment length of 0, which is also what a NULL is read as, falls back to 80.
        return QStringLiteral("BLOB SUB_TYPE %1 SEGMENT SIZE %2").arg(subType).arg(segment > 0 ? segment : 80);
    default:
        throw fb::DbError(QStringLiteral("unknown column type %1").arg(type));
    }
}

// Column order is part of the result: the columns of a foreign key and those it refers to are
// paired by position. Names are trimmed because the system tables may pad them with blanks.
QStringList indexColumns(fb::Attachment &db, fb::Transaction &tr, const QString &index)
{
    QStringList cols;
    for (const QVariantList &r : fb::queryRows(db, tr,
             QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS "
                            "WHERE RDB$INDEX_NAME = ? ORDER BY RDB$FIELD_POSITION"),
             {index}))
        cols << checkedIdentifier(r[0].toString());
    return cols;
}

QString list(const QStringList &names) { return names.join(QStringLiteral(", ")); }

// Commits each statement before the next one runs, because Firebird completes metadata changes at
// commit and a later ALTER TABLE or CREATE INDEX needs the finished table.
void runDdl(fb::Attachment &db, const QString &sql)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(),
                      [&](fb::Transaction &tr) { fb::executeSql(db, tr, sql); });
}

} // namespace

std::optional<ColumnDef> TableDef::column(const QString &name) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

// The query selects the constant 1, so a valid value means that a row was found. Views have rows
// in RDB$RELATIONS too and count as existing here, unlike in readTableDef.
bool relationExists(fb::Attachment &db, fb::Transaction &tr, const QString &name)
{
    return fb::queryValue(db, tr,
                          QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                          {name.toUpper()})
        .isValid();
}

QStringList relationColumns(fb::Attachment &db, fb::Transaction &tr, const QString &name)
{
    QStringList cols;
    for (const QVariantList &r : fb::queryRows(db, tr,
             QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                            "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"),
             {name.toUpper()}))
        cols << r[0].toString();
    return cols;
}

// Collects columns, constraints and plain indices within one read-only transaction. A view yields
// nullopt just as a missing table does, since only rows without view code are accepted.
std::optional<TableDef> readTableDef(fb::Attachment &db, const QString &table)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(),
                             [&](fb::Transaction &tr) -> std::optional<TableDef> {
        const QString name = checkedIdentifier(table);
        if (!fb::queryValue(db, tr,
                            QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? "
                                           "AND RDB$VIEW_BLR IS NULL"),
                            {name})
                 .isValid())
            return std::nullopt;
        TableDef t;
        t.name = name;

        // The column's own null flag and default win over those of its domain. Type and length are
        // taken from the domain row, so a column based on a named domain is written out with its
        // base type. The loop below reads these values by position, so the select list and the
        // r[...] indices must change together.
        const auto cols = fb::queryRows(db, tr, QStringLiteral(
            "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
            "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), "
            "COALESCE(F.RDB$FIELD_SCALE, 0), COALESCE(F.RDB$SEGMENT_LENGTH, 0), "
            "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
            "CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) AS VARCHAR(1000)), "
            "IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1) "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"), {name});
        for (const QVariantList &r : cols) {
            // Skipped before typeText is called, so the type of a computed column cannot make the
            // whole read fail.
            if (r[9].toInt() != 0)
                continue; // computed columns are not part of this program's schema
            ColumnDef c;
            c.name = checkedIdentifier(r[0].toString());
            c.type = typeText(r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt(), r[6].toInt());
            c.notNull = r[7].toInt() != 0;
            c.defaultSource = r[8].toString().trimmed();
            t.columns << c;
        }

        const auto constraints = fb::queryRows(db, tr, QStringLiteral(
            "SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$CONSTRAINT_TYPE), TRIM(RDB$INDEX_NAME) "
            "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = ? ORDER BY RDB$CONSTRAINT_NAME"), {name});
        for (const QVariantList &r : constraints) {
            const QString cname = checkedIdentifier(r[0].toString());
            const QString kind = r[1].toString();
            const QString index = r[2].toString();
            // The real name is still needed for the lookups in the system tables below; only the
            // name that goes into the definition is blanked when the server generated it.
            const QString shownName = isGeneratedName(cname) ? QString() : cname;
            if (kind == QLatin1String("PRIMARY KEY")) {
                t.primaryKeyName = shownName;
                t.primaryKey = indexColumns(db, tr, index);
                // An index is recorded only when it was given a name of its own. Constraint PK_A
                // on index PK_A leaves this empty, while PK_A on index IX_A stores IX_A and later
                // yields USING INDEX IX_A.
                if (!isGeneratedName(index) && index != cname)
                    t.primaryKeyIndex = checkedIdentifier(index);
            } else if (kind == QLatin1String("UNIQUE")) {
                IndexDef u;
                u.name = shownName;
                u.columns = indexColumns(db, tr, index);
                u.unique = true;
                t.uniqueConstraints << u;
            } else if (kind == QLatin1String("FOREIGN KEY")) {
                // A foreign key row does not name its target table. The path goes from the
                // constraint through RDB$REF_CONSTRAINTS to the primary or unique constraint it
                // refers to, whose table and index then give the target and its columns.
                const auto ref = fb::queryRows(db, tr, QStringLiteral(
                    "SELECT TRIM(RC.RDB$UPDATE_RULE), TRIM(RC.RDB$DELETE_RULE), TRIM(U.RDB$RELATION_NAME), "
                    "TRIM(U.RDB$INDEX_NAME) FROM RDB$REF_CONSTRAINTS RC "
                    "JOIN RDB$RELATION_CONSTRAINTS U ON U.RDB$CONSTRAINT_NAME = RC.RDB$CONST_NAME_UQ "
                    "WHERE RC.RDB$CONSTRAINT_NAME = ?"), {cname});
                if (ref.empty())
                    continue;
                ForeignKeyDef fk;
                fk.name = shownName;
                fk.columns = indexColumns(db, tr, index);
                fk.updateRule = ruleText(ref[0][0].toString());
                fk.deleteRule = ruleText(ref[0][1].toString());
                fk.refTable = checkedIdentifier(ref[0][2].toString());
                fk.refColumns = indexColumns(db, tr, ref[0][3].toString());
                t.foreignKeys << fk;
            } else if (kind == QLatin1String("CHECK")) {
                // Firebird keeps a check constraint as triggers, one for insert and one for
                // update, that carry the same source text. ROWS 1 takes one of them, so the check
                // is not written twice.
                const QVariant src = fb::queryValue(db, tr, QStringLiteral(
                    "SELECT CAST(T.RDB$TRIGGER_SOURCE AS VARCHAR(8000)) FROM RDB$CHECK_CONSTRAINTS CC "
                    "JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = CC.RDB$TRIGGER_NAME "
                    "WHERE CC.RDB$CONSTRAINT_NAME = ? ORDER BY T.RDB$TRIGGER_TYPE ROWS 1"), {cname});
                const QString text = src.toString().trimmed();
                if (!text.isEmpty())
                    t.checks << (shownName.isEmpty() ? text : QStringLiteral("CONSTRAINT %1 %2").arg(shownName, text));
            }
        }

        // Indices behind a constraint are left out because creating the constraint also creates
        // its index. System indices and those on an expression are left out as well.
        const auto indices = fb::queryRows(db, tr, QStringLiteral(
            "SELECT TRIM(I.RDB$INDEX_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), COALESCE(I.RDB$INDEX_TYPE, 0) "
            "FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = ? AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
            "AND I.RDB$EXPRESSION_BLR IS NULL AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS RC "
            "WHERE RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME) ORDER BY I.RDB$INDEX_NAME"), {name});
        for (const QVariantList &r : indices) {
            IndexDef ix;
            ix.name = checkedIdentifier(r[0].toString());
            ix.unique = r[1].toInt() != 0;
            ix.descending = r[2].toInt() != 0;
            ix.columns = indexColumns(db, tr, ix.name);
            t.indices << ix;
        }
        return t;
    });
}

// Firebird's grammar wants the default before NOT NULL, as in "QTY INTEGER DEFAULT 0 NOT NULL".
// With withNotNull false the constraint is dropped even if the column has it, which addColumnFrom
// uses for its second attempt.
QString columnClause(const ColumnDef &c, bool withNotNull)
{
    QString s = c.name + u' ' + c.type;
    if (!c.defaultSource.isEmpty())
        s += u' ' + c.defaultSource;
    if (withNotNull && c.notNull)
        s += QStringLiteral(" NOT NULL");
    return s;
}

// Puts columns, primary key, unique constraints and checks inside CREATE TABLE, then adds foreign
// keys and indices as separate statements. The caller must run the list in order, because
// everything after the first entry refers to the new table.
QStringList createStatements(const TableDef &t, const QSet<QString> &existingTables)
{
    QStringList parts;
    for (const ColumnDef &c : t.columns)
        parts << columnClause(c);
    if (!t.primaryKey.isEmpty()) {
        QString pk = t.primaryKeyName.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(t.primaryKeyName);
        pk += QStringLiteral("PRIMARY KEY (%1)").arg(list(t.primaryKey));
        if (!t.primaryKeyIndex.isEmpty())
            pk += QStringLiteral(" USING INDEX ") + t.primaryKeyIndex;
        parts << pk;
    }
    for (const IndexDef &u : t.uniqueConstraints)
        parts << (u.name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(u.name))
                     + QStringLiteral("UNIQUE (%1)").arg(list(u.columns));
    parts << t.checks;

    QStringList out;
    // Both texts go in through a single arg call, which replaces the markers in one pass. Chained
    // calls could mistake a percent sign and digit inside a check or default for a marker.
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, parts.join(QStringLiteral(", ")));
    for (const ForeignKeyDef &fk : t.foreignKeys) {
        // A reference to the table itself is allowed although the set was read before the table
        // existed: the first statement has created it by the time this one runs. Other absent
        // targets are passed over, so the order in which tables are created decides which foreign
        // keys they receive.
        if (fk.refTable != t.name && !existingTables.contains(fk.refTable))
            continue;
        QString s = QStringLiteral("ALTER TABLE %1 ADD ").arg(t.name);
        if (!fk.name.isEmpty())
            s += QStringLiteral("CONSTRAINT %1 ").arg(fk.name);
        s += QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)").arg(list(fk.columns), fk.refTable, list(fk.refColumns));
        if (!fk.updateRule.isEmpty())
            s += QStringLiteral(" ON UPDATE ") + fk.updateRule;
        if (!fk.deleteRule.isEmpty())
            s += QStringLiteral(" ON DELETE ") + fk.deleteRule;
        out << s;
    }
    for (const IndexDef &ix : t.indices)
        out << QStringLiteral("CREATE %1%2INDEX %3 ON %4 (%5)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                        ix.descending ? QStringLiteral("DESCENDING ") : QString(), ix.name, t.name, list(ix.columns));
    return out;
}

// Reads the definition from the source but the list of existing tables from the target, since
// foreign keys can only point at what the target holds. A table whose columns are all computed
// counts as not defined. Statements that ran before a failing one stay committed.
bool createTableFrom(fb::Attachment &target, fb::Attachment &source, const QString &table)
{
    const std::optional<TableDef> def = readTableDef(source, table);
    if (!def || def->columns.isEmpty())
        return false;
    QSet<QString> existing;
    fb::inTransaction(target, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        for (const QVariantList &r : fb::queryRows(target, tr, QStringLiteral(
                 "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL")))
            existing.insert(r[0].toString());
    });
    for (const QString &sql : createStatements(*def, existing))
        runDdl(target, sql);
    return true;
}

bool addColumnFrom(fb::Attachment &target, fb::Attachment &source, const QString &table, const QString &column)
{
    const std::optional<TableDef> def = readTableDef(source, table);
    if (!def)
        return false;
    const std::optional<ColumnDef> c = def->column(column);
    if (!c)
        return false;
    const QString head = QStringLiteral("ALTER TABLE %1 ADD ").arg(def->name);
    try {
        runDdl(target, head + columnClause(*c));
    } catch (const fb::DbError &) {
        // A second attempt makes sense only if dropping NOT NULL changes the statement and no
        // default could have filled the existing rows. Otherwise the first error is passed on. If
        // the cause was a different one, the second attempt throws in its turn.
        if (!c->notNull || !c->defaultSource.isEmpty())
            throw;
        // Existing rows have no value for it: keep the column nullable.
        runDdl(target, head + columnClause(*c, false));
    }
    return true;
}

namespace {

// A view's columns as "NAME TYPE LENGTH SCALE" in position order, and its source.
struct ViewShape {
    // Checked names, used as the column list of the CREATE OR ALTER VIEW statement.
    QStringList columns;
    // Used only for comparison. A VARCHAR column N that grows from 30 to 60 changes its entry from
    // "N 37 30 0" to "N 37 60 0", so the shapes differ.
    QStringList signature;
    QString source;
};

// Returns nullopt when the name is unknown or belongs to a table. Both queries run in the same
// transaction.
std::optional<ViewShape> readViewShape(fb::Attachment &db, const QString &view)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr)
                                                                                  -> std::optional<ViewShape> {
        const QVariant source = fb::queryValue(
            db, tr, QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? "
                                   "AND RDB$VIEW_BLR IS NOT NULL"),
            {view.toUpper()});
        if (!source.isValid())
            return std::nullopt;
        ViewShape shape;
        shape.source = source.toString();
        for (const QVariantList &r : fb::queryRows(
                 db, tr,
                 QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE "
                                "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"),
                 {view.toUpper()})) {
            shape.columns << fb::checkedIdentifier(r.value(0).toString());
            shape.signature << QStringLiteral("%1 %2 %3 %4")
                                   .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                        r.value(3).toString());
        }
        return shape;
    });
}

} // namespace

bool renewViewFrom(fb::Attachment &target, fb::Attachment &source, const QString &view)
{
    const std::optional<ViewShape> wanted = readViewShape(source, view);
    // Without source text there is nothing to build the view from, so the target is left as it is.
    if (!wanted || wanted->source.trimmed().isEmpty())
        return false;
    const std::optional<ViewShape> present = readViewShape(target, view);
    // Entries are compared in position order, so reordered columns count as a difference too. The
    // view's source text is not compared: a change that keeps names, types, lengths and scales
    // does not renew the view. A view absent from the target has no shape and goes on to be
    // created.
    if (present && present->signature == wanted->signature)
        return false;
    runDdl(target, QStringLiteral("CREATE OR ALTER VIEW %1 (%2) AS %3")
                       .arg(fb::checkedIdentifier(view.toUpper()), wanted->columns.join(QStringLiteral(", ")),
                            wanted->source.trimmed()));
    return true;
}

} // namespace schema
