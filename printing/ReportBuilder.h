#pragma once
// The report builder's query: an ad-hoc list over the table of the active
// window, with chosen columns, conditions typed in Persian words, sorting and
// grouping. Every identifier comes from the table's own field list (checked
// against it), every typed value becomes a bound parameter, so no typed text
// ever changes the statement. No window is needed.
#include "data/fb/Dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

enum class ReportFieldKind { Text, Number, Date, Amount };

// A field shown from another table: `resultField` of the row of `table`
// whose `keyFields` equal the source row's `sourceFields`, pair by pair.
struct ReportLookup {
    QString table;
    QStringList keyFields;
    QStringList sourceFields;
    QString resultField;
};

struct ReportField {
    QString name;  // the column in the source table (a look-up field's own name)
    QString label; // the display label the user picks
    ReportFieldKind kind = ReportFieldKind::Text;
    ReportLookup lookup; // empty table: a column of the source itself
    bool isLookup() const { return !lookup.table.isEmpty(); }
};

// One row of the conditions grid, as typed.
struct ReportCondition {
    QString conjunction;   // "", "و" (and) or "يا" (or)
    QString openBrackets;  // "", "(" .. "((((("
    QString fieldLabel;    // display label of an offered field
    QString relation = QStringLiteral("=");
    QString value;         // the value(s) as typed
    bool negated = false;  // "نباشد"
    QString closeBrackets; // "", ")" .. ")))))"
};

enum class ReportAggregate { Count, Sum, Maximum, Minimum };

struct ReportColumnChoice {
    int field = 0;         // index into the builder's fields
    bool grouped = false;  // a grouping column (taken as it is)
    ReportAggregate aggregate = ReportAggregate::Count; // when others group
};

struct ReportBuilderQuery {
    bool ok = false;
    QString message; // why not, in the program's words
    QString sql;
    QVariantList params;
    QList<int> resultFields; // result column i shows this field
    QList<ReportFieldKind> resultKinds; // what result column i holds (a count is a number)
};

class ReportBuilder {
public:
    // `table` and the fields' names are identifiers of the database; they are
    // used only when they are plain names (letters, digits, "_", "$").
    ReportBuilder(QString table, QList<ReportField> fields);
    // The offered fields of a data-layer table, with its display labels,
    // followed by the look-up fields the program defines for that table.
    static ReportBuilder forDataset(const fb::Dataset &dataset);
    static QList<ReportField> lookupFieldsOf(const QString &table);
    static ReportFieldKind kindOf(const fb::FieldDef &field);

    const QString &table() const { return m_table; }
    const QList<ReportField> &fields() const { return m_fields; }
    int fieldByLabel(const QString &label) const;

    // The source table's own condition (its filter), already parameterised;
    // it holds for every row of the list.
    void setSourceFilter(const QString &condition, const QVariantList &params);

    // The statement for the chosen columns (in order), conditions and sort
    // fields. With any grouped column the sort fields are not used: the rows
    // come in the order of `groupOrder` (the grouped fields; by default in
    // column order).
    ReportBuilderQuery build(const QList<ReportColumnChoice> &columns, const QList<ReportCondition> &conditions,
                             const QList<int> &sortFields = {}, const QList<int> &groupOrder = {}) const;

    static QStringList relations();
    static QString notFoundText();
    static QString badConditionsText();

private:
    // The look-up tables a statement joins, each once per key.
    struct Joins {
        QStringList keys;    // table and key pairs of alias n + 1
        QStringList clauses; // its LEFT JOIN
    };
    // The column expression of field `index`; empty for an identifier that is no plain name.
    QString columnOf(int index, Joins *joins) const;
    bool conditionSql(const ReportCondition &c, Joins *joins, QString *sql, QVariantList *params,
                      QString *message) const;
    bool valueOf(const ReportField &f, const QString &typed, QVariant *out) const;

    QString m_table;
    QList<ReportField> m_fields;
    QString m_filter;
    QVariantList m_filterParams;
};
