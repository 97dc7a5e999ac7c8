/*
 * Implements the configuration, opening, navigation, searching and field access of a row set held
 * in memory. Loaded rows live in a store, while a separate view lists the visible ones in display
 * order, and the current row is an index into that view. open() and refresh() fetch rows, merge
 * them into the store, rebuild the view and then notify observers and fire events. A tail read
 * leaves earlier rows unread, so moves and searches that may need them complete the read first.
 * Masters and details point at each other, and both ends are updated together.
 */
#include "data/fb/DatasetImpl.h"

namespace fb {

QVariant RecordView::value(const QString &field) const
{
    // requireIndex() reports an unknown field name, whereas the overload taking an index returns
    // an empty QVariant when out of range.
    return values_.value(ds_.d->requireIndex(field));
}

Dataset::Dataset(Attachment &db, const QString &name) : d(std::make_unique<Impl>(*this, db, name)) {}

Dataset::~Dataset()
{
    // Both directions of the link are cut, so neither the master's list nor a surviving detail
    // keeps a pointer to this object.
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
QVariantList Dataset::serverFilterParams() const { return d->filterParams; }
bool Dataset::cachedUpdates() const { return d->cached; }
Dataset *Dataset::master() const { return d->master; }
bool Dataset::isOpen() const { return d->open; }
DatasetState Dataset::state() const { return d->state; }
// Counting and numbering rows count the rows a tail read left out; they
// are read only when one of them is wanted.
int Dataset::recordCount() const { return d->rowOffset() + int(d->view.size()); }
// cur indexes the loaded view only. With 200 earlier rows unread and cur at 3, the row number is
// 203.
int Dataset::recNo() const { return d->cur < 0 ? -1 : d->rowOffset() + d->cur; }
RowStatus Dataset::currentRowStatus() const
{
    const DatasetRow *r = d->current();
    return r ? r->status : RowStatus::Unchanged;
}
bool Dataset::isEmpty() const { return d->view.empty(); }
bool Dataset::bof() const { return d->cur <= 0 && !d->partial; }
// A tail read holds the end of the row set, so unlike bof() this needs no check for unread rows.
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
void Dataset::setReadTransaction(Transaction *tr) { d->readTr = tr; }
void Dataset::setRefreshAfterWrite(bool on) { d->refreshAfterWrite = on; }
void Dataset::setStrictUpdate(bool on) { d->strict = on; }
// A negative count becomes 0, which means all rows.
void Dataset::setFetchTail(int rows) { d->tailRows = std::max(rows, 0); }
bool Dataset::isPartial() const { return d->partial; }

void Dataset::setKeyGenerator(const QString &field, const QString &generator)
{
    d->genField = checkedIdentifier(field);
    d->generator = checkedIdentifier(generator);
}

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &detailField)
{
    d->requireClosed();
    // Leave the old master first. Otherwise it would go on relinking this dataset, and setting the
    // same master twice would list it twice.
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
    // The handler runs before the check and the fetch and while the dataset still counts as
    // closed, so it can still set the table, the filter or the master.
    Impl::fire(beforeOpen, *this);
    if (d->table.isEmpty() && d->selectSql.isEmpty())
        d->usage(QStringLiteral("dataset has neither a table nor a select"));
    const QVariant link = d->masterValue();
    // Fetch before touching the store: if the select fails, the exception leaves the dataset
    // closed as it was.
    std::vector<QVariantList> rows = d->fetch(link, true, true);
    d->store.clear();
    d->linkValue = link;
    d->merge(std::move(rows));
    // The state is complete before observers and handlers run, because they may read rows or move
    // at once.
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
    // A row still being inserted is dropped, and an edit in progress is discarded with the store.
    // close() does not post; call checkBrowseMode() first to keep typed values.
    if (d->state == DatasetState::Insert)
        d->dropFresh(d->cur);
    d->store.clear();
    d->view.clear();
    d->cur = -1;
    d->partial = false;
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
    DatasetRow *keep = d->current();
    // The key is copied as text before the merge, since the merge may replace or drop the row it
    // came from. Without key fields it stays empty and the second, full read below is not tried.
    const QString keepKey = keep && !d->keyIdx.empty() ? d->keyOf(keep->values) : QString();
    d->linkValue = d->masterValue();
    // A tail read stays a tail read, unless the current row is older.
    d->merge(d->fetch(d->linkValue, false, d->partial));
    DatasetRow *found = d->findKept(keep, keepKey);
    // With a tail of 100 and the current row 100th from the end, one row added after it elsewhere
    // pushes it out of the tail. Only a full read can tell that from a deleted row.
    if (!found && !keepKey.isEmpty() && d->partial) {
        d->merge(d->fetch(d->linkValue, false));
        found = d->findKept(keep, keepKey);
    }
    d->rebuildView(found);
    d->notify(DatasetChange::Reset);
    Impl::fire(afterRefresh, *this);
    d->scrolled();
}

bool Dataset::isIdle() const
{
    // Pending cached changes count as unsaved work even in Browse state. Details are asked
    // recursively, and closed ones are passed over.
    if (!d->open || d->state != DatasetState::Browse || hasPendingUpdates())
        return false;
    for (const Dataset *det : d->details)
        if (det->isOpen() && !det->isIdle())
            return false;
    return true;
}

bool Dataset::refreshIfIdle()
{
    if (!isIdle())
        return false;
    refresh();
    return true;
}

bool locateOrReread(Dataset &ds, const QStringList &fields, const QVariantList &values)
{
    // The first locate() already posts or cancels an open edit, even when it finds nothing. The
    // re-read happens only after a miss, and a pending cached change prevents it.
    return ds.locate(fields, values) || (ds.refreshIfIdle() && ds.locate(fields, values));
}

const FieldDef &Dataset::fieldDef(int i) const
{
    if (i < 0 || i >= fieldCount())
        d->usage(QStringLiteral("field %1 out of range").arg(i));
    return d->fields[i];
}

void Dataset::setFieldLabel(const QString &name, const QString &label)
{
    // The setting is stored by upper-cased name even if no such field is loaded, so it can be made
    // before open(). A field already loaded is changed at once. The two setters below work the
    // same way.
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

void Dataset::first()
{
    checkBrowseMode();
    // In a tail read index 0 is only the first row loaded, so the earlier rows must be there
    // before moving to it.
    d->complete();
    d->moveCurrent(0);
}
void Dataset::last() { d->moveCurrent(int(d->view.size()) - 1); }
void Dataset::next() { d->moveCurrent(d->cur + 1); }
void Dataset::prior()
{
    checkBrowseMode();
    // Stepping back from the first loaded row needs the unread ones. cur is used again only after
    // complete(), which may have shifted it.
    if (d->cur == 0)
        d->complete();
    d->moveCurrent(d->cur - 1);
}
void Dataset::moveTo(int row)
{
    checkBrowseMode();
    // With 200 rows unread, moveTo(250) goes to view index 50. moveTo(10) reads the rest first,
    // after which the offset is 0 and the index is 10.
    if (row < d->rowOffset())
        d->complete();
    d->moveCurrent(row - d->rowOffset());
}

bool Dataset::locate(const QStringList &fields, const QVariantList &values)
{
    d->requireOpen();
    std::vector<int> idx;
    // Names are resolved before checkBrowseMode(), so an unknown field is reported without posting
    // an edit.
    for (const QString &f : fields)
        idx.push_back(d->requireIndex(f));
    // Among the rows of a tail read a match is the first one only when the
    // fields hold the whole key; otherwise read the rest first.
    bool byKey = !d->keyIdx.empty();
    for (int k : d->keyIdx)
        byKey = byKey && std::find(idx.begin(), idx.end(), k) != idx.end();
    // This must precede the search, because posting or cancelling can rebuild the view and change
    // the indexes.
    checkBrowseMode();
    if (!byKey)
        d->complete();
    // The first pass searches the loaded rows. A second one follows only if the read was still
    // partial, and then covers the whole set.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t r = 0; r < d->view.size(); ++r) {
            bool match = true;
            for (size_t j = 0; j < idx.size() && match; ++j) {
                const QVariant &a = d->view[r]->values.value(idx[j]);
                // A value missing from a list that is too short arrives as an empty QVariant and
                // so matches only NULL.
                const QVariant &b = values.value(int(j));
                match = compareValues(a, b) == 0;
            }
            if (match) {
                d->moveCurrent(int(r));
                return true;
            }
        }
        if (!d->partial)
            break;
        d->complete(); // not among the last rows: look at the earlier ones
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
    const DatasetRow *r = d->current();
    return r ? r->values.value(index) : QVariant();
}

QVariant Dataset::value(const QString &field) const
{
    return value(d->requireIndex(field));
}

QVariant Dataset::oldValue(const QString &field) const
{
    const int i = d->requireIndex(field);
    const DatasetRow *r = d->current();
    // Reads the values kept from the last read or write; a row with none yields an empty QVariant.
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
    // A Decimal holds a scaled integer, so 12.50 is stored as 1250 at scale 2. Rescaling to 0
    // gives whole units. Text that is no number ends as 0 through toLongLong().
    return x ? x->rescaled(0).value : v.toLongLong();
}

Decimal Dataset::asDecimal(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return Decimal();
    if (const auto x = toDecimal(v))
        return *x;
    // Unlike asInt(), a value that is not numeric is an error here and not a zero.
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
    // Conversion comes before any change, so a rejected value leaves the row and the modified flag
    // alone.
    const std::optional<QVariant> v = convertForField(f, value);
    if (!v)
        d->usage(QStringLiteral("value does not fit field %1").arg(f.name));
    DatasetRow *r = d->requireCurrent();
    r->values[index] = *v;
    // An empty list means that assignments are not tracked for this row; otherwise the field is
    // marked as set explicitly, even when set to NULL.
    if (!r->assigned.empty())
        r->assigned[index] = true;
    d->modified = true;
    d->notify(DatasetChange::RowChanged, d->cur);
    // Details follow the master's value while it is being typed, before any post, but only when
    // their link field is the one changed.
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

int compareValues(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto da = toDecimal(a);
    const auto db = toDecimal(b);
    const bool textA = a.metaType().id() == QMetaType::QString;
    const bool textB = b.metaType().id() == QMetaType::QString;
    // Two texts are never compared as numbers: "10" sorts before "9". If only one side is text and
    // it converts, the numbers decide, so Decimal 10 is greater than "9".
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
    // Values that QVariant cannot order count as equal, so a sort leaves them in their existing
    // order.
    return 0;
}

} // namespace fb
