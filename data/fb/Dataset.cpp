#include "data/fb/Dataset.h"

#include "data/fb/Attachment.h"
#include "data/fb/DatasetSql.h"
#include "data/fb/FieldValues.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace fb {

namespace {

struct Row {
    QVariantList values;
    QVariantList original;       // as read from the database; empty for a new row
    std::vector<bool> assigned;  // fields given a value since the row was created (new rows)
    RowStatus status = RowStatus::Unchanged;
    bool deleted = false;        // pending delete (cached mode)
    bool fresh = false;          // the row being inserted, not yet posted
    quint64 seq = 0;             // order of the pending change
    QVariantList applied;        // values re-read while applying; taken over by commitUpdates()
};

} // namespace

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
    std::vector<std::unique_ptr<Row>> store;
    std::vector<Row *> view;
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

    void notify(DatasetChange::Kind kind, int row = -1)
    {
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

    Row *current() const { return cur >= 0 && cur < int(view.size()) ? view[cur] : nullptr; }

    Row *requireCurrent() const
    {
        Row *r = current();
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
    SqlWithParams selectStatement(const QVariant &link) const
    {
        QStringList conds;
        SqlWithParams r;
        if (!filterCond.isEmpty()) {
            conds << u'(' + filterCond + u')';
            r.params << filterParams;
        }
        if (master) {
            conds << quotedIdentifier(detailField) + QStringLiteral(" = ?");
            r.params << link;
        }
        const QString cond = conds.join(QStringLiteral(" AND "));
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

    std::vector<QVariantList> fetch(const QVariant &link, bool describeFields)
    {
        std::vector<QVariantList> rows;
        const SqlWithParams q = selectStatement(link);
        Transaction tr(db, TransactionOptions::readOnlyCommitted());
        Statement s(db, tr, q.sql);
        if (describeFields)
            describe(s);
        // A detail whose master has no row shows nothing: no need to ask.
        if (master && link.isNull()) {
            tr.commit();
            return rows;
        }
        s.execute(q.params);
        rows = s.fetchAll();
        tr.commit();
        return rows;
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
        std::vector<std::unique_ptr<Row>> old;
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
            auto r = std::make_unique<Row>();
            r->original = values;
            r->values = std::move(values);
            store.push_back(std::move(r));
        }
        for (auto &r : old)
            if (r && (r->status != RowStatus::Unchanged || r->deleted || r->fresh))
                store.push_back(std::move(r));
    }

    bool visible(const Row &r) const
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
    void rebuildView(Row *keep)
    {
        Row *freshRow = nullptr;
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
            std::stable_sort(view.begin(), view.end(), [&](const Row *a, const Row *b) {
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

    void writeInsert(Transaction &tr, Row &r)
    {
        QStringList cols;
        QVariantList vals;
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields[i];
            // Unassigned NULLs are left out so column defaults and triggers apply.
            if (f.column.isEmpty() || (r.values.value(int(i)).isNull() && !r.assigned[i]))
                continue;
            cols << f.column;
            vals << r.values.value(int(i));
        }
        run(tr, buildInsert(table, cols, vals), QStringLiteral("insert"), false);
        if (refreshAfterWrite)
            reread(tr, r);
    }

    void writeUpdate(Transaction &tr, Row &r)
    {
        QStringList cols;
        QVariantList vals;
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields[i];
            if (f.column.isEmpty())
                continue;
            const QVariant &now = r.values.value(int(i));
            const QVariant &was = r.original.value(int(i));
            if (now.isNull() == was.isNull() && (now.isNull() || compareValues(now, was) == 0))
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

    void writeDelete(Transaction &tr, const Row &r)
    {
        run(tr, buildDelete(table, keyColumns(), keyValues(r.original)), QStringLiteral("delete"), true);
    }

    // Reads the written row back (trigger-set values) by its new key. In
    // cached mode the values wait in `applied` until the caller commits.
    void reread(Transaction &tr, Row &r)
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

    void checkRequired(const Row &r) const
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
        if (!force && v.isNull() == linkValue.isNull() && (v.isNull() || compareValues(v, linkValue) == 0))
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
        auto row = std::make_unique<Row>();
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
        Row *r = row.get();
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
        Row *r = current();
        view.erase(std::remove(view.begin(), view.end(), r), view.end());
        store.erase(std::remove_if(store.begin(), store.end(), [&](const auto &p) { return p.get() == r; }),
                    store.end());
        state = DatasetState::Browse;
        cur = view.empty() ? -1 : std::clamp(back, 0, int(view.size()) - 1);
    }

    std::vector<Row *> pendingInOrder(bool wantDeleted, RowStatus status) const
    {
        std::vector<Row *> out;
        for (const auto &r : store) {
            if (r->fresh)
                continue;
            if (wantDeleted ? r->deleted : (!r->deleted && r->status == status))
                out.push_back(r.get());
        }
        std::stable_sort(out.begin(), out.end(), [](const Row *a, const Row *b) { return a->seq < b->seq; });
        return out;
    }
};

// ---------------------------------------------------------------------------

QVariant RecordView::value(const QString &field) const
{
    return values_.value(ds_.d->requireIndex(field));
}

Dataset::Dataset(Attachment &db, const QString &name) : d(std::make_unique<Impl>(*this, db, name)) {}

Dataset::~Dataset()
{
    if (d->master) {
        auto &ds = d->master->d->details;
        ds.erase(std::remove(ds.begin(), ds.end(), this), ds.end());
    }
    for (Dataset *det : d->details)
        det->d->master = nullptr;
}

QString Dataset::name() const { return d->name; }
QString Dataset::table() const { return d->table; }
QStringList Dataset::keyFields() const { return d->keys; }
QString Dataset::serverFilter() const { return d->filterCond; }
bool Dataset::cachedUpdates() const { return d->cached; }
Dataset *Dataset::master() const { return d->master; }
bool Dataset::isOpen() const { return d->open; }
DatasetState Dataset::state() const { return d->state; }
int Dataset::recordCount() const { return int(d->view.size()); }
int Dataset::recNo() const { return d->cur; }
bool Dataset::isEmpty() const { return d->view.empty(); }
bool Dataset::bof() const { return d->cur <= 0; }
bool Dataset::eof() const { return d->cur < 0 || d->cur >= int(d->view.size()) - 1; }
bool Dataset::isModified() const { return d->modified; }
int Dataset::fieldCount() const { return int(d->fields.size()); }
int Dataset::fieldIndex(const QString &name) const { return d->index(name); }
bool Dataset::isFiltered() const { return bool(d->filter); }

void Dataset::setTable(const QString &table, const QStringList &keyFields)
{
    d->requireClosed();
    d->table = checkedIdentifier(table);
    d->keys.clear();
    for (const QString &k : keyFields)
        d->keys << checkedIdentifier(k);
}

void Dataset::setFieldList(const QStringList &fields)
{
    d->requireClosed();
    d->fieldList.clear();
    for (const QString &f : fields)
        d->fieldList << checkedIdentifier(f);
}

void Dataset::setSelectSql(const QString &sql)
{
    d->requireClosed();
    d->selectSql = sql;
}

void Dataset::setOrderBy(const QStringList &fields)
{
    d->requireClosed();
    d->orderBy.clear();
    for (const QString &f : fields)
        d->orderBy << checkedIdentifier(f);
}

void Dataset::setServerFilter(const QString &condition, const QVariantList &params)
{
    d->filterCond = condition;
    d->filterParams = params;
}

void Dataset::setCachedUpdates(bool on)
{
    d->requireClosed();
    d->cached = on;
}

void Dataset::setReadOnly(bool on) { d->readOnly = on; }
void Dataset::setWriteTransaction(Transaction *tr) { d->writeTr = tr; }
void Dataset::setRefreshAfterWrite(bool on) { d->refreshAfterWrite = on; }
void Dataset::setStrictUpdate(bool on) { d->strict = on; }

void Dataset::setKeyGenerator(const QString &field, const QString &generator)
{
    d->genField = checkedIdentifier(field);
    d->generator = checkedIdentifier(generator);
}

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &detailField)
{
    d->requireClosed();
    if (d->master) {
        auto &ds = d->master->d->details;
        ds.erase(std::remove(ds.begin(), ds.end(), this), ds.end());
    }
    d->master = master;
    if (master) {
        d->masterField = checkedIdentifier(masterField);
        d->detailField = checkedIdentifier(detailField);
        master->d->details.push_back(this);
    }
}

void Dataset::open()
{
    if (d->open)
        return;
    Impl::fire(beforeOpen, *this);
    if (d->table.isEmpty() && d->selectSql.isEmpty())
        d->usage(QStringLiteral("dataset has neither a table nor a select"));
    const QVariant link = d->masterValue();
    std::vector<QVariantList> rows = d->fetch(link, true);
    d->store.clear();
    d->linkValue = link;
    d->merge(std::move(rows));
    d->open = true;
    d->state = DatasetState::Browse;
    d->cur = 0;
    d->rebuildView(nullptr);
    d->notify(DatasetChange::Reset);
    Impl::fire(afterOpen, *this);
    d->scrolled();
}

void Dataset::close()
{
    if (!d->open)
        return;
    if (d->state == DatasetState::Insert)
        d->dropFresh(d->cur);
    d->store.clear();
    d->view.clear();
    d->cur = -1;
    d->open = false;
    d->state = DatasetState::Inactive;
    d->modified = false;
    d->notify(DatasetChange::Reset);
    d->relinkDetails();
}

void Dataset::refresh()
{
    d->requireOpen();
    checkBrowseMode();
    Row *keep = d->current();
    const QString keepKey = keep && !d->keyIdx.empty() ? d->keyOf(keep->values) : QString();
    d->linkValue = d->masterValue();
    d->merge(d->fetch(d->linkValue, false));
    // The current row object survives only when it is pending; find the others by key.
    Row *found = nullptr;
    for (auto &r : d->store)
        if (r.get() == keep)
            found = keep;
    if (!found && !keepKey.isEmpty())
        for (auto &r : d->store)
            if (!r->deleted && d->keyOf(r->values) == keepKey)
                found = r.get();
    d->rebuildView(found);
    d->notify(DatasetChange::Reset);
    Impl::fire(afterRefresh, *this);
    d->scrolled();
}

const FieldDef &Dataset::fieldDef(int i) const
{
    if (i < 0 || i >= fieldCount())
        d->usage(QStringLiteral("field %1 out of range").arg(i));
    return d->fields[i];
}

void Dataset::setFieldLabel(const QString &name, const QString &label)
{
    d->labels.insert(name.toUpper(), label);
    if (const int i = d->index(name); i >= 0)
        d->fields[i].label = label;
}

void Dataset::setFieldRequired(const QString &name, bool required)
{
    d->requiredSet.insert(name.toUpper(), required);
    if (const int i = d->index(name); i >= 0)
        d->fields[i].required = required;
}

void Dataset::setFieldReadOnly(const QString &name, bool readOnly)
{
    d->readOnlySet.insert(name.toUpper(), readOnly);
    if (const int i = d->index(name); i >= 0)
        d->fields[i].readOnly = readOnly;
}

void Dataset::first() { d->moveCurrent(0); }
void Dataset::last() { d->moveCurrent(int(d->view.size()) - 1); }
void Dataset::next() { d->moveCurrent(d->cur + 1); }
void Dataset::prior() { d->moveCurrent(d->cur - 1); }
void Dataset::moveTo(int row) { d->moveCurrent(row); }

bool Dataset::locate(const QStringList &fields, const QVariantList &values)
{
    d->requireOpen();
    std::vector<int> idx;
    for (const QString &f : fields)
        idx.push_back(d->requireIndex(f));
    for (size_t r = 0; r < d->view.size(); ++r) {
        bool match = true;
        for (size_t j = 0; j < idx.size() && match; ++j) {
            const QVariant &a = d->view[r]->values.value(idx[j]);
            const QVariant &b = values.value(int(j));
            match = a.isNull() == b.isNull() && (a.isNull() || compareValues(a, b) == 0);
        }
        if (match) {
            d->moveCurrent(int(r));
            return true;
        }
    }
    return false;
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    return locate(QStringList{field}, QVariantList{value});
}

QVariant Dataset::value(int index) const
{
    d->requireOpen();
    if (index < 0 || index >= fieldCount())
        d->usage(QStringLiteral("field %1 out of range").arg(index));
    const Row *r = d->current();
    return r ? r->values.value(index) : QVariant();
}

QVariant Dataset::value(const QString &field) const
{
    return value(d->requireIndex(field));
}

QVariant Dataset::oldValue(const QString &field) const
{
    const int i = d->requireIndex(field);
    const Row *r = d->current();
    return r ? r->original.value(i) : QVariant();
}

bool Dataset::isNull(const QString &field) const
{
    return value(field).isNull();
}

qint64 Dataset::asInt(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return 0;
    const auto x = toDecimal(v);
    return x ? x->rescaled(0).value : v.toLongLong();
}

Decimal Dataset::asDecimal(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return Decimal();
    if (const auto x = toDecimal(v))
        return *x;
    d->usage(QStringLiteral("field %1 is not a number").arg(field));
}

double Dataset::asDouble(const QString &field) const
{
    const QVariant v = value(field);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

QString Dataset::asString(const QString &field) const
{
    const QVariant v = value(field);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

void Dataset::setValue(int index, const QVariant &value)
{
    d->requireOpen();
    if (d->state != DatasetState::Edit && d->state != DatasetState::Insert)
        d->usage(QStringLiteral("dataset is not being edited or inserted"));
    const FieldDef &f = fieldDef(index);
    const std::optional<QVariant> v = convertForField(f, value);
    if (!v)
        d->usage(QStringLiteral("value does not fit field %1").arg(f.name));
    Row *r = d->requireCurrent();
    r->values[index] = *v;
    if (!r->assigned.empty())
        r->assigned[index] = true;
    d->modified = true;
    d->notify(DatasetChange::RowChanged, d->cur);
    for (Dataset *det : d->details)
        if (det->d->masterField.compare(f.name, Qt::CaseInsensitive) == 0)
            det->d->relink();
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    setValue(d->requireIndex(field), value);
}

void Dataset::setNull(const QString &field)
{
    setValue(field, QVariant());
}

void Dataset::insert() { d->newRow(false); }
void Dataset::append() { d->newRow(true); }

void Dataset::edit()
{
    d->requireWritable();
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        return;
    if (d->view.empty()) {
        append();
        return;
    }
    Impl::fire(beforeEdit, *this);
    Row *r = d->requireCurrent();
    d->backup = r->values;
    d->state = DatasetState::Edit;
    d->modified = false;
    d->notify(DatasetChange::StateChanged, d->cur);
    Impl::fire(afterEdit, *this);
}

void Dataset::post()
{
    d->requireOpen();
    if (d->state != DatasetState::Edit && d->state != DatasetState::Insert)
        return;
    Impl::fire(beforePost, *this);
    Row *r = d->requireCurrent();
    const bool inserting = d->state == DatasetState::Insert;
    d->withErrorHandler(onPostError, [&] {
        d->checkRequired(*r);
        if (d->cached) {
            if (inserting)
                r->status = RowStatus::Inserted;
            else if (r->status == RowStatus::Unchanged && d->modified)
                r->status = RowStatus::Modified;
            if (r->status != RowStatus::Unchanged)
                r->seq = ++d->seqCounter;
            return;
        }
        std::optional<Transaction> own;
        Transaction &tr = d->writeTransaction(own);
        const QVariantList before = r->values;
        try {
            if (inserting)
                d->writeInsert(tr, *r);
            else
                d->writeUpdate(tr, *r);
            if (own)
                own->commit();
        } catch (...) {
            r->values = before; // values re-read inside a failed write are not kept
            throw;
        }
        r->original = r->values;
    });
    r->fresh = false;
    if (!r->assigned.empty() && r->status == RowStatus::Unchanged)
        r->assigned.clear();
    d->state = DatasetState::Browse;
    d->modified = false;
    d->backup.clear();
    d->rebuildView(r);
    d->notify(DatasetChange::Reset);
    Impl::fire(afterPost, *this);
}

void Dataset::cancel()
{
    if (!d->open || (d->state != DatasetState::Edit && d->state != DatasetState::Insert))
        return;
    Impl::fire(beforeCancel, *this);
    if (d->state == DatasetState::Insert) {
        d->dropFresh(d->cur);
        d->modified = false;
        d->notify(DatasetChange::Reset);
        Impl::fire(afterCancel, *this);
        d->scrolled();
        return;
    }
    d->requireCurrent()->values = d->backup;
    d->backup.clear();
    d->state = DatasetState::Browse;
    d->modified = false;
    d->notify(DatasetChange::RowChanged, d->cur);
    d->notify(DatasetChange::StateChanged, d->cur);
    d->relinkDetails();
    Impl::fire(afterCancel, *this);
}

void Dataset::checkBrowseMode()
{
    if (!d->open)
        return;
    for (Dataset *det : d->details)
        det->checkBrowseMode();
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert) {
        if (d->modified)
            post();
        else
            cancel();
    }
}

void Dataset::remove()
{
    d->requireWritable();
    if (d->state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (d->view.empty()) {
        d->withErrorHandler(onDeleteError, [&] {
            throw DbError(DbError::LayerKind::EmptyDataset, QStringLiteral("operation on an empty dataset"), QString(),
                          d->name);
        });
        return;
    }
    for (Dataset *det : d->details)
        det->checkBrowseMode();
    Impl::fire(beforeDelete, *this);
    Row *r = d->requireCurrent();
    if (d->state == DatasetState::Edit) {
        r->values = d->backup;
        d->state = DatasetState::Browse;
        d->modified = false;
    }
    d->withErrorHandler(onDeleteError, [&] {
        if (d->cached) {
            r->deleted = true;
            r->seq = ++d->seqCounter;
            return;
        }
        std::optional<Transaction> own;
        Transaction &tr = d->writeTransaction(own);
        d->writeDelete(tr, *r);
        if (own)
            own->commit();
    });
    const int pos = d->cur;
    if (!d->cached || r->status == RowStatus::Inserted) {
        // Written at once, or a pending insert that never reached the database.
        d->store.erase(std::remove_if(d->store.begin(), d->store.end(), [&](const auto &p) { return p.get() == r; }),
                       d->store.end());
    }
    d->view.erase(std::remove(d->view.begin(), d->view.end(), r), d->view.end());
    d->cur = d->view.empty() ? -1 : std::min(pos, int(d->view.size()) - 1);
    d->notify(DatasetChange::Reset);
    Impl::fire(afterDelete, *this);
    d->scrolled();
}

bool Dataset::hasPendingUpdates() const
{
    return pendingUpdateCount() > 0;
}

int Dataset::pendingUpdateCount() const
{
    int n = 0;
    for (const auto &r : d->store)
        if (!r->fresh && (r->deleted || r->status != RowStatus::Unchanged))
            ++n;
    return n;
}

RowStatus Dataset::rowStatus(int row) const
{
    if (row < 0 || row >= recordCount())
        d->usage(QStringLiteral("row %1 out of range").arg(row));
    return d->view[row]->status;
}

void Dataset::applyUpdates(Transaction &tr)
{
    d->requireWritable();
    if (d->state != DatasetState::Browse)
        d->usage(QStringLiteral("post or cancel the edit before applying the updates"));
    tr.ensureStarted();
    for (auto &r : d->store)
        r->applied.clear();
    for (Row *r : d->pendingInOrder(true, RowStatus::Unchanged))
        if (r->status != RowStatus::Inserted)
            d->writeDelete(tr, *r);
    for (Row *r : d->pendingInOrder(false, RowStatus::Modified))
        d->writeUpdate(tr, *r);
    for (Row *r : d->pendingInOrder(false, RowStatus::Inserted))
        d->writeInsert(tr, *r);
}

void Dataset::commitUpdates()
{
    d->store.erase(std::remove_if(d->store.begin(), d->store.end(), [](const auto &p) { return p->deleted; }),
                   d->store.end());
    for (auto &r : d->store) {
        if (r->fresh)
            continue;
        if (r->status != RowStatus::Unchanged) {
            if (!r->applied.isEmpty())
                r->values = r->applied;
            r->original = r->values;
            r->status = RowStatus::Unchanged;
            r->assigned.clear();
        }
    }
    d->notify(DatasetChange::Reset);
}

void Dataset::cancelUpdates()
{
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        cancel();
    Row *keep = d->current();
    d->store.erase(std::remove_if(d->store.begin(), d->store.end(),
                                  [](const auto &p) { return p->status == RowStatus::Inserted; }),
                   d->store.end());
    for (auto &r : d->store) {
        r->applied.clear();
        if (r->status == RowStatus::Modified)
            r->values = r->original;
        r->status = RowStatus::Unchanged;
        r->deleted = false;
    }
    if (d->open) {
        const bool kept = std::any_of(d->store.begin(), d->store.end(), [&](const auto &p) { return p.get() == keep; });
        d->rebuildView(kept ? keep : nullptr);
        d->notify(DatasetChange::Reset);
        d->scrolled();
    }
}

void Dataset::setFilter(RowPredicate predicate)
{
    checkBrowseMode();
    d->filter = std::move(predicate);
    if (d->open) {
        d->rebuildView(d->current());
        d->notify(DatasetChange::Reset);
        d->scrolled();
    }
}

void Dataset::clearFilter()
{
    setFilter(nullptr);
}

void Dataset::setSort(const QStringList &fields, bool descending)
{
    checkBrowseMode();
    d->sortFields = fields;
    d->sortDesc = descending;
    if (d->open) {
        d->rebuildView(d->current());
        d->notify(DatasetChange::Reset);
    }
}

QVariant Dataset::valueAt(int row, int field) const
{
    if (row < 0 || row >= recordCount())
        return {};
    return d->view[row]->values.value(field);
}

int Dataset::addObserver(Observer observer)
{
    const int id = d->nextObserver++;
    d->observers.emplace(id, std::move(observer));
    return id;
}

void Dataset::removeObserver(int id)
{
    d->observers.erase(id);
}

int compareValues(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto da = toDecimal(a);
    const auto db = toDecimal(b);
    const bool textA = a.metaType().id() == QMetaType::QString;
    const bool textB = b.metaType().id() == QMetaType::QString;
    if (da && db && !(textA && textB))
        return da->compare(*db);
    if (textA || textB) {
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    return 0;
}

} // namespace fb
