#pragma once
// Private state of Dataset, shared by its two source files.
#include "data/fb/Attachment.h"
#include "data/fb/Dataset.h"
#include "data/fb/DatasetSql.h"
#include "data/fb/FieldValues.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>

namespace fb {

// One record of a dataset with its pending state.
struct DatasetRow {
    QVariantList values;
    QVariantList original;       // as read from the database; empty for a new row
    std::vector<bool> assigned;  // fields given a value since the row was created (new rows)
    RowStatus status = RowStatus::Unchanged;
    bool deleted = false;        // pending delete (cached mode)
    bool fresh = false;          // the row being inserted, not yet posted
    quint64 seq = 0;             // order of the pending change
    QVariantList applied;        // values re-read while applying; taken over by commitUpdates()
};

struct Dataset::Impl {
    Dataset &self;
    Attachment &db;
    QString name;

    // configuration
    QString table;
    QStringList keys;
    QStringList fieldList;
    QString selectSql;
    QStringList orderBy;
    QString filterCond;
    QVariantList filterParams;
    bool cached = false;
    bool readOnly = false;
    bool refreshAfterWrite = false;
    bool strict = true;
    Transaction *writeTr = nullptr;
    Transaction *readTr = nullptr;
    int tailRows = 0;     // > 0: open and refresh read only the last rows of the order
    bool partial = false; // earlier rows exist that are not read yet
    int unreadRows = -1;  // how many (while partial); -1: not counted since the last read
    QString genField;
    QString generator;
    Dataset *master = nullptr;
    QString masterField;
    QString detailField;
    std::vector<Dataset *> details;
    QHash<QString, QString> labels; // upper name -> label, for fields not yet known
    QHash<QString, bool> requiredSet;
    QHash<QString, bool> readOnlySet;

    // state
    bool open = false;
    std::vector<FieldDef> fields;
    std::vector<int> keyIdx;
    std::vector<std::unique_ptr<DatasetRow>> store;
    std::vector<DatasetRow *> view;
    int cur = -1;
    DatasetState state = DatasetState::Inactive;
    QVariantList backup;
    bool modified = false;
    QVariant linkValue;
    RowPredicate filter;
    QStringList sortFields;
    bool sortDesc = false;
    quint64 seqCounter = 0;
    std::map<int, Observer> observers;
    int nextObserver = 1;

    Impl(Dataset &s, Attachment &a, const QString &n) : self(s), db(a), name(n) {}

    [[noreturn]] void usage(const QString &what) const
    {
        throw DbError(what, name.isEmpty() ? table : name);
    }

    // `row` is a position in `view`; observers get the dataset's row number,
    // or -1 while the rows a tail read left out are not counted yet.
    void notify(DatasetChange::Kind kind, int row = -1)
    {
        if (row >= 0 && partial)
            row = unreadRows < 0 ? -1 : row + unreadRows;
        const DatasetChange c{kind, row};
        // Copy: an observer may remove itself.
        const auto obs = observers;
        for (const auto &[id, fn] : obs)
            fn(c);
    }

    static void fire(const Event &e, Dataset &ds)
    {
        if (e)
            e(ds);
    }

    void requireOpen() const
    {
        if (!open)
            usage(QStringLiteral("dataset is not open"));
    }

    void requireClosed() const
    {
        if (open)
            usage(QStringLiteral("dataset must be closed to change this"));
    }

    void requireWritable() const
    {
        requireOpen();
        if (readOnly || table.isEmpty())
            usage(QStringLiteral("dataset is read-only"));
    }

    int index(const QString &field) const
    {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    int requireIndex(const QString &field) const
    {
        const int i = index(field);
        if (i < 0)
            usage(QStringLiteral("no field %1").arg(field));
        return i;
    }

    DatasetRow *current() const { return cur >= 0 && cur < int(view.size()) ? view[cur] : nullptr; }

    DatasetRow *requireCurrent() const
    {
        DatasetRow *r = current();
        if (!r)
            usage(QStringLiteral("no current row"));
        return r;
    }

    // ---- reading ----

    QVariant masterValue() const
    {
        if (!master || !master->d->open || !master->d->current())
            return {};
        return master->value(masterField);
    }

    // The select with the server filter and the master link, and its values.
    // Reading only the last rows needs a generated select with an order.
    bool canReadTail() const { return tailRows > 0 && selectSql.isEmpty() && !orderBy.isEmpty(); }

    // The server filter and the master link as one condition, its values into `params`.
    QString condition(const QVariant &link, QVariantList &params) const
    {
        QStringList conds;
        if (!filterCond.isEmpty()) {
            conds << u'(' + filterCond + u')';
            params << filterParams;
        }
        if (master) {
            conds << quotedIdentifier(detailField) + QStringLiteral(" = ?");
            params << link;
        }
        return conds.join(QStringLiteral(" AND "));
    }

    SqlWithParams selectStatement(const QVariant &link, bool tail = false) const
    {
        SqlWithParams r;
        const QString cond = condition(link, r.params);
        if (tail) {
            // The last rows: the order turned round, one row more than kept
            // to tell whether earlier rows exist.
            r.sql = buildSelect(table, fieldList, cond, {});
            QStringList desc;
            for (const QString &f : orderBy)
                desc << quotedIdentifier(f) + QStringLiteral(" DESC");
            r.sql += QStringLiteral(" ORDER BY ") + desc.join(QStringLiteral(", "))
                + QStringLiteral(" ROWS %1").arg(tailRows + 1);
            return r;
        }
        r.sql = selectSql.isEmpty() ? buildSelect(table, fieldList, cond, orderBy) : wrapSelect(selectSql, cond);
        return r;
    }

    void describe(const Statement &s)
    {
        fields.clear();
        for (int i = 0; i < s.columnCount(); ++i) {
            const ColumnInfo &c = s.column(i);
            FieldDef f;
            f.name = c.name;
            if (!table.isEmpty() && c.table.compare(table, Qt::CaseInsensitive) == 0 && !c.field.isEmpty())
                f.column = c.field;
            f.type = c.type;
            f.scale = c.scale;
            f.byteLength = c.byteLength;
            f.maxLength = c.charLength;
            f.notNull = !c.nullable;
            f.label = labels.value(c.name.toUpper(), c.name);
            f.required = requiredSet.value(c.name.toUpper(), false);
            f.readOnly = readOnlySet.value(c.name.toUpper(), f.column.isEmpty());
            fields.push_back(f);
        }
        keyIdx.clear();
        for (const QString &k : keys) {
            const int i = index(k);
            if (i < 0)
                usage(QStringLiteral("key field %1 is not selected").arg(k));
            keyIdx.push_back(i);
        }
        if (master && index(detailField) < 0)
            usage(QStringLiteral("link field %1 is not selected").arg(detailField));
        if (!genField.isEmpty() && index(genField) < 0)
            usage(QStringLiteral("generated field %1 is not selected").arg(genField));
    }

    // Runs `work` in the owner's long read transaction when it runs (no
    // transaction to start and commit per read), otherwise in a short one.
    template <typename F> auto reading(F &&work)
    {
        if (readTr && readTr->isActive())
            return work(*readTr);
        Transaction own(db, TransactionOptions::readOnlyCommitted());
        auto result = work(own);
        if (own.isActive())
            own.commit();
        return result;
    }

    // Reads the rows; with `tail`, only the last tailRows of the order (and
    // `partial` tells whether earlier ones were left out).
    std::vector<QVariantList> fetch(const QVariant &link, bool describeFields, bool tail = false)
    {
        std::vector<QVariantList> rows;
        tail = tail && canReadTail();
        const SqlWithParams q = selectStatement(link, tail);
        reading([&](Transaction &tr) {
            Statement s(db, tr, q.sql);
            if (describeFields)
                describe(s);
            // A detail whose master has no row shows nothing: no need to ask.
            if (!(master && link.isNull())) {
                s.execute(q.params);
                rows = s.fetchAll();
            }
            return 0;
        });
        partial = false;
        unreadRows = -1;
        if (tail) {
            partial = rows.size() > size_t(tailRows);
            if (partial)
                rows.resize(size_t(tailRows));
            std::reverse(rows.begin(), rows.end());
        }
        return rows;
    }

    // The dataset's row number of view[0]: the rows a tail read left out
    // before the rows read, counted (not read) once per read.
    int rowOffset()
    {
        if (!partial || !open)
            return 0;
        if (unreadRows < 0) {
            // Only a generated select reads a tail: count its table under its conditions.
            SqlWithParams q;
            const QString cond = condition(linkValue, q.params);
            q.sql = QStringLiteral("SELECT COUNT(*) FROM ") + quotedIdentifier(table)
                + (cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond);
            const qint64 all = reading([&](Transaction &tr) { return queryValue(db, tr, q.sql, q.params); }).toLongLong();
            // Less the rows held that are stored: those read and those this
            // dataset has written since. Rows others wrote since the read
            // only shift the numbers; a partial read has an earlier row.
            const qint64 held = std::count_if(store.begin(), store.end(), [](const auto &r) {
                return !r->fresh && r->status != RowStatus::Inserted;
            });
            unreadRows = int(std::max<qint64>(all - held, 1));
        }
        return unreadRows;
    }

    // The row at the dataset's row number `row`, reading the earlier rows
    // when it is one of them; nullptr when there is none (or they cannot be
    // read now: an edit is in progress).
    DatasetRow *rowAt(int row)
    {
        if (row < 0)
            return nullptr;
        if (row < rowOffset())
            complete();
        const int i = row - rowOffset();
        return i >= 0 && i < int(view.size()) ? view[size_t(i)] : nullptr;
    }

    QString keyOf(const QVariantList &values) const
    {
        QString k;
        for (int i : keyIdx) {
            const QVariant &v = values.value(i);
            k += v.isNull() ? QStringLiteral("\x01")
                            : (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString()
                                                                              : v.toString());
            k += u'\x1f';
        }
        return k;
    }

    // Replaces the unchanged rows by `fetched`, keeping every pending change:
    // a fetched row that is pending (modified or deleted) keeps its pending form.
    void merge(std::vector<QVariantList> fetched)
    {
        std::vector<std::unique_ptr<DatasetRow>> old;
        old.swap(store);
        QHash<QString, size_t> pendingByKey;
        if (!keyIdx.empty())
            for (size_t i = 0; i < old.size(); ++i)
                if (old[i] && !old[i]->original.isEmpty() && (old[i]->status == RowStatus::Modified || old[i]->deleted))
                    pendingByKey.insert(keyOf(old[i]->original), i);
        for (QVariantList &values : fetched) {
            if (!keyIdx.empty()) {
                const auto it = pendingByKey.find(keyOf(values));
                if (it != pendingByKey.end()) {
                    store.push_back(std::move(old[it.value()]));
                    continue;
                }
            }
            auto r = std::make_unique<DatasetRow>();
            r->original = values;
            r->values = std::move(values);
            store.push_back(std::move(r));
        }
        for (auto &r : old)
            if (r && (r->status != RowStatus::Unchanged || r->deleted || r->fresh))
                store.push_back(std::move(r));
        // The rows left in `old` die here: the view must not point at them.
        QSet<const DatasetRow *> kept;
        for (const auto &r : store)
            kept.insert(r.get());
        view.erase(std::remove_if(view.begin(), view.end(), [&](const DatasetRow *r) { return !kept.contains(r); }),
                   view.end());
        if (cur >= int(view.size()))
            cur = int(view.size()) - 1;
    }

    bool visible(const DatasetRow &r) const
    {
        if (r.deleted)
            return false;
        if (r.fresh)
            return true;
        if (master) {
            const int li = index(detailField);
            if (linkValue.isNull() || compareValues(r.values.value(li), linkValue) != 0)
                return false;
        }
        if (filter && !filter(RecordView(self, r.values)))
            return false;
        return true;
    }

    // Rebuilds the visible rows; the current row stays current when visible.
    void rebuildView(DatasetRow *keep)
    {
        DatasetRow *freshRow = nullptr;
        int freshPos = -1;
        for (size_t i = 0; i < view.size(); ++i)
            if (view[i]->fresh) {
                freshRow = view[i];
                freshPos = int(i);
            }
        view.clear();
        for (auto &r : store)
            if (visible(*r) && !r->fresh)
                view.push_back(r.get());
        if (!sortFields.isEmpty()) {
            std::vector<int> idx;
            for (const QString &f : sortFields)
                idx.push_back(requireIndex(f));
            std::stable_sort(view.begin(), view.end(), [&](const DatasetRow *a, const DatasetRow *b) {
                for (int i : idx) {
                    const int c = compareValues(a->values.value(i), b->values.value(i));
                    if (c != 0)
                        return sortDesc ? c > 0 : c < 0;
                }
                return false;
            });
        }
        if (freshRow)
            view.insert(view.begin() + std::clamp(freshPos, 0, int(view.size())), freshRow);
        const auto it = std::find(view.begin(), view.end(), keep);
        if (keep && it != view.end())
            cur = int(it - view.begin());
        else
            cur = std::min(std::max(cur, 0), int(view.size()) - 1);
    }

    // After a post of `r`: when no client filter, order or master link can
    // have moved a row, the view is what rebuildView() would make without
    // walking every loaded row - an edited row stays where it is, a new row
    // (the last of the store) goes to the end. False: rebuild.
    bool settleAfterPost(DatasetRow *r, bool wasFresh)
    {
        if (filter || !sortFields.isEmpty() || master)
            return false;
        const auto it = std::find(view.begin(), view.end(), r);
        if (it == view.end())
            return false;
        if (wasFresh) {
            if (store.empty() || store.back().get() != r)
                return false;
            view.erase(it);
            view.push_back(r);
            cur = int(view.size()) - 1;
        } else {
            cur = int(it - view.begin());
        }
        return true;
    }

    // ---- writing ----

    Transaction &writeTransaction(std::optional<Transaction> &own)
    {
        if (writeTr) {
            writeTr->ensureStarted();
            return *writeTr;
        }
        own.emplace(db, TransactionOptions::readWrite());
        own->start();
        return *own;
    }

    QStringList keyColumns() const
    {
        QStringList k;
        for (int i : keyIdx)
            k << (fields[i].column.isEmpty() ? fields[i].name : fields[i].column);
        return k;
    }

    QVariantList keyValues(const QVariantList &values) const
    {
        QVariantList v;
        for (int i : keyIdx)
            v << values.value(i);
        return v;
    }

    void checkCount(Statement &s, const QString &what)
    {
        if (strict && s.rowsAffected() == 0)
            throw DbError(DbError::LayerKind::RecordNotFound,
                          QStringLiteral("%1: the row was deleted or changed by another user").arg(what), QString(),
                          s.sql());
    }

    void run(Transaction &tr, const SqlWithParams &q, const QString &what, bool counted)
    {
        Statement s(db, tr, q.sql);
        s.execute(q.params);
        if (counted)
            checkCount(s, what);
    }

    void writeInsert(Transaction &tr, DatasetRow &r)
    {
        QStringList cols;
        QVariantList vals;
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields[i];
            // Unassigned NULLs are left out so column defaults and triggers apply.
            if (f.column.isEmpty() || (r.values.value(int(i)).isNull() && !(i < r.assigned.size() && r.assigned[i])))
                continue;
            cols << f.column;
            vals << r.values.value(int(i));
        }
        run(tr, buildInsert(table, cols, vals), QStringLiteral("insert"), false);
        if (refreshAfterWrite)
            reread(tr, r);
    }

    void writeUpdate(Transaction &tr, DatasetRow &r)
    {
        QStringList cols;
        QVariantList vals;
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields[i];
            if (f.column.isEmpty())
                continue;
            const QVariant &now = r.values.value(int(i));
            const QVariant &was = r.original.value(int(i));
            if (compareValues(now, was) == 0)
                continue;
            cols << f.column;
            vals << now;
        }
        if (cols.isEmpty())
            return;
        run(tr, buildUpdate(table, cols, vals, keyColumns(), keyValues(r.original)), QStringLiteral("update"), true);
        if (refreshAfterWrite)
            reread(tr, r);
    }

    void writeDelete(Transaction &tr, const DatasetRow &r)
    {
        run(tr, buildDelete(table, keyColumns(), keyValues(r.original)), QStringLiteral("delete"), true);
    }

    // Reads the written row back (trigger-set values) by its new key. In
    // cached mode the values wait in `applied` until the caller commits.
    void reread(Transaction &tr, DatasetRow &r)
    {
        QVariantList &target = cached ? r.applied : r.values;
        if (cached)
            r.applied = r.values;
        QStringList cols;
        std::vector<int> idx;
        for (size_t i = 0; i < fields.size(); ++i)
            if (!fields[i].column.isEmpty()) {
                cols << fields[i].column;
                idx.push_back(int(i));
            }
        const SqlWithParams q = buildRowSelect(table, cols, keyColumns(), keyValues(r.values));
        Statement s(db, tr, q.sql);
        s.execute(q.params);
        if (!s.fetch())
            return;
        for (size_t j = 0; j < idx.size(); ++j)
            target[idx[j]] = s.value(int(j));
        s.closeCursor();
    }

    template <typename F>
    void withErrorHandler(const ErrorEvent &handler, F &&work)
    {
        for (;;) {
            try {
                work();
                return;
            } catch (const DbError &e) {
                const ErrorAction a = handler ? handler(self, e) : ErrorAction::Fail;
                if (a == ErrorAction::Retry)
                    continue;
                if (a == ErrorAction::Abort)
                    throw Abort();
                throw;
            }
        }
    }

    void checkRequired(const DatasetRow &r) const
    {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].required && r.values.value(int(i)).isNull())
                throw DbError(DbError::LayerKind::RequiredField,
                              QStringLiteral("Field '%1' must have a value").arg(fields[i].label), fields[i].name,
                              name);
    }

    // ---- master-detail ----

    // Re-reads this detail when the master's link value changed.
    void relink(bool force = false)
    {
        if (!master || !open)
            return;
        const QVariant v = masterValue();
        if (!force && compareValues(v, linkValue) == 0)
            return;
        if (state != DatasetState::Browse)
            self.cancel();
        linkValue = v;
        merge(fetch(v, false));
        cur = 0;
        rebuildView(nullptr);
        notify(DatasetChange::Reset);
        scrolled();
    }

    void relinkDetails()
    {
        for (Dataset *det : details)
            det->d->relink();
    }

    void scrolled()
    {
        relinkDetails();
        fire(self.afterScroll, self);
        notify(DatasetChange::CurrentChanged, cur);
    }

    // Reads the rows left out by a tail read; the current row stays current.
    // Navigation posts or cancels an edit first (checkBrowseMode) and then
    // calls this.
    void complete()
    {
        // Never while a row is being edited: the merge would drop the edit.
        if (!open || !partial || state != DatasetState::Browse)
            return;
        DatasetRow *keep = current();
        const QString keepKey = keep && !keyIdx.empty() ? keyOf(keep->values) : QString();
        merge(fetch(linkValue, false));
        rebuildView(findKept(keep, keepKey));
        notify(DatasetChange::Reset);
    }

    // After a merge: the kept row object when it survived (pending rows do),
    // otherwise the row with the same key.
    DatasetRow *findKept(DatasetRow *keep, const QString &keepKey) const
    {
        for (auto &r : store)
            if (r.get() == keep)
                return keep;
        if (!keepKey.isEmpty())
            for (auto &r : store)
                if (!r->deleted && keyOf(r->values) == keepKey)
                    return r.get();
        return nullptr;
    }

    void moveCurrent(int row)
    {
        requireOpen();
        self.checkBrowseMode();
        const int target = view.empty() ? -1 : std::clamp(row, 0, int(view.size()) - 1);
        if (target == cur)
            return;
        cur = target;
        scrolled();
    }

    void newRow(bool appendAtEnd)
    {
        requireWritable();
        self.checkBrowseMode();
        fire(self.beforeInsert, self);
        auto row = std::make_unique<DatasetRow>();
        row->values = QVariantList(int(fields.size()));
        row->assigned.assign(fields.size(), false);
        row->fresh = true;
        if (master) {
            const int li = index(detailField);
            row->values[li] = linkValue;
            row->assigned[li] = true;
        }
        if (!genField.isEmpty()) {
            const int gi = index(genField);
            Transaction tr(db, TransactionOptions::readWrite());
            row->values[gi] = *convertForField(fields[gi], nextGeneratorValue(db, tr, generator));
            row->assigned[gi] = true;
            tr.commit();
        }
        DatasetRow *r = row.get();
        const int oldCur = cur;
        const int pos = appendAtEnd || cur < 0 ? int(view.size()) : cur;
        store.push_back(std::move(row));
        view.insert(view.begin() + pos, r);
        cur = pos;
        state = DatasetState::Insert;
        try {
            fire(self.onNewRecord, self);
        } catch (...) {
            dropFresh(oldCur);
            throw;
        }
        modified = false;
        notify(DatasetChange::Reset);
        relinkDetails();
        fire(self.afterInsert, self);
        fire(self.afterScroll, self);
    }

    // Removes the row being inserted; `back` is the current row to return to.
    void dropFresh(int back)
    {
        DatasetRow *r = current();
        view.erase(std::remove(view.begin(), view.end(), r), view.end());
        store.erase(std::remove_if(store.begin(), store.end(), [&](const auto &p) { return p.get() == r; }),
                    store.end());
        state = DatasetState::Browse;
        cur = view.empty() ? -1 : std::clamp(back, 0, int(view.size()) - 1);
    }

    std::vector<DatasetRow *> pendingInOrder(bool wantDeleted, RowStatus status) const
    {
        std::vector<DatasetRow *> out;
        for (const auto &r : store) {
            if (r->fresh)
                continue;
            if (wantDeleted ? r->deleted : (!r->deleted && r->status == status))
                out.push_back(r.get());
        }
        std::stable_sort(out.begin(), out.end(), [](const DatasetRow *a, const DatasetRow *b) { return a->seq < b->seq; });
        return out;
    }
};

} // namespace fb
