// Editing and cached updates of Dataset.
#include "data/fb/DatasetImpl.h"

namespace fb {

void Dataset::insert() { d->newRow(false); }
void Dataset::append() { d->newRow(true); }

void Dataset::edit()
{
    d->requireWritable();
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        return;
    // With no row to edit, editing starts a new one, and the insert events fire in place of the
    // edit events.
    if (d->view.empty()) {
        append();
        return;
    }
    Impl::fire(beforeEdit, *this);
    // The row is looked up after beforeEdit, since the handler may have moved. The backup is what
    // cancel() and remove() restore.
    DatasetRow *r = d->requireCurrent();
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
    DatasetRow *r = d->requireCurrent();
    const bool inserting = d->state == DatasetState::Insert;
    // Everything inside the lambda can run again when the handler answers Retry. If the error is
    // passed on, the code below is skipped and the row stays in Edit or Insert with its typed
    // values.
    d->withErrorHandler(onPostError, [&] {
        d->checkRequired(*r);
        if (d->cached) {
            // A pending insert that is edited again stays Inserted, because the table has no row
            // to update yet. An edit without changes leaves an Unchanged row Unchanged.
            if (inserting)
                r->status = RowStatus::Inserted;
            else if (r->status == RowStatus::Unchanged && d->modified)
                r->status = RowStatus::Modified;
            // Posting a pending row again gives it a new number. If A has 1 and B has 2, posting A
            // again makes it 3, behind B.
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
            // own is filled only when no shared write transaction is used; a shared one is left
            // for its owner to commit.
            if (own)
                own->commit();
        } catch (...) {
            r->values = before; // values re-read inside a failed write are not kept
            throw;
        }
        r->original = r->values;
    });
    const bool wasFresh = r->fresh;
    r->fresh = false;
    // A pending row keeps its list of assigned fields, because applyUpdates() has yet to write it.
    if (!r->assigned.empty() && r->status == RowStatus::Unchanged)
        r->assigned.clear();
    d->state = DatasetState::Browse;
    d->modified = false;
    d->backup.clear();
    if (!d->settleAfterPost(r, wasFresh))
        d->rebuildView(r);
    d->notify(DatasetChange::Reset);
    Impl::fire(afterPost, *this);
}

void Dataset::cancel()
{
    if (!d->open || (d->state != DatasetState::Edit && d->state != DatasetState::Insert))
        return;
    Impl::fire(beforeCancel, *this);
    // A new row has no earlier values to go back to, so it is removed. The current row then
    // changes, hence the scroll, which a cancelled edit does not need.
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
    // setValue() may have pointed details at a typed link value, so they are brought back to the
    // restored one.
    d->relinkDetails();
    Impl::fire(afterCancel, *this);
}

void Dataset::checkBrowseMode()
{
    if (!d->open)
        return;
    // Details finish first, at every depth. If posting one throws, the edit here has not been
    // touched.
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
        // The empty case goes through the error handler like a database error, so onDeleteError
        // can decide what happens. Retry only raises it again.
        d->withErrorHandler(onDeleteError, [&] {
            throw DbError(DbError::LayerKind::EmptyDataset, QStringLiteral("operation on an empty dataset"), QString(),
                          d->name);
        });
        return;
    }
    for (Dataset *det : d->details)
        det->checkBrowseMode();
    Impl::fire(beforeDelete, *this);
    DatasetRow *r = d->requireCurrent();
    // The edit is undone only after beforeDelete, so a handler that aborts leaves the typed values
    // in place.
    if (d->state == DatasetState::Edit) {
        r->values = d->backup;
        d->state = DatasetState::Browse;
        d->modified = false;
    }
    d->withErrorHandler(onDeleteError, [&] {
        if (d->cached) {
            // The row is only marked and stays in the store, because applyUpdates() still has to
            // delete it from the table and cancelUpdates() may bring it back.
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
    // r may already be destroyed here; only its address is compared, so it must not be
    // dereferenced from this point on.
    d->view.erase(std::remove(d->view.begin(), d->view.end(), r), d->view.end());
    // The index stays put, so the following row becomes current. Deleting the last of five rows
    // gives min(4, 3), the new last row.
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
    const DatasetRow *r = d->rowAt(row);
    if (!r)
        d->usage(QStringLiteral("row %1 out of range").arg(row));
    return r->status;
}

void Dataset::applyUpdates(Transaction &tr)
{
    d->requireWritable();
    if (d->state != DatasetState::Browse)
        d->usage(QStringLiteral("post or cancel the edit before applying the updates"));
    tr.ensureStarted();
    // Values left by an earlier attempt that was rolled back must not reach commitUpdates().
    for (auto &r : d->store)
        r->applied.clear();
    // Deletes go first so that an update or insert may reuse a key they free. Pending marks are
    // not changed here, and an exception leaves the statements already run for the caller to roll
    // back.
    for (DatasetRow *r : d->pendingInOrder(true, RowStatus::Unchanged))
        if (r->status != RowStatus::Inserted)
            d->writeDelete(tr, *r);
    for (DatasetRow *r : d->pendingInOrder(false, RowStatus::Modified))
        d->writeUpdate(tr, *r);
    for (DatasetRow *r : d->pendingInOrder(false, RowStatus::Inserted))
        d->writeInsert(tr, *r);
}

void Dataset::commitUpdates()
{
    // remove() already took these rows out of the view, so erasing them leaves no dangling entry
    // there.
    d->store.erase(std::remove_if(d->store.begin(), d->store.end(), [](const auto &p) { return p->deleted; }),
                   d->store.end());
    for (auto &r : d->store) {
        if (r->fresh)
            continue;
        if (r->status != RowStatus::Unchanged) {
            // If the write recorded values for the row, they replace the typed ones before
            // becoming the new original.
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
    // An open edit is cancelled first, so keep is never a row that was still being inserted.
    DatasetRow *keep = d->current();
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
        // keep may have been a pending insert that was just erased. Its address is looked up in
        // the store and it is not dereferenced.
        const bool kept = std::any_of(d->store.begin(), d->store.end(), [&](const auto &p) { return p.get() == keep; });
        d->rebuildView(kept ? keep : nullptr);
        d->notify(DatasetChange::Reset);
        d->scrolled();
    }
}

void Dataset::setFilter(RowPredicate predicate)
{
    checkBrowseMode();
    if (predicate)
        d->complete(); // a filter judges every row
    d->filter = std::move(predicate);
    if (d->open) {
        // The current row is offered as the one to stay on, but the filter may hide it, so the
        // move is announced below.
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
    if (!fields.isEmpty())
        d->complete(); // an order needs every row
    d->sortFields = fields;
    d->sortDesc = descending;
    if (d->open) {
        // Sorting hides no row, so the current record can stay the same and only its position
        // changes.
        d->rebuildView(d->current());
        d->notify(DatasetChange::Reset);
    }
}

QVariant Dataset::valueAt(int row, int field) const
{
    const DatasetRow *r = d->rowAt(row);
    // A row out of range gives an empty value here, while rowStatus() treats it as a usage error.
    return r ? r->values.value(field) : QVariant();
}

int Dataset::addObserver(Observer observer)
{
    // Numbers are not reused, so a stale id cannot remove a later observer.
    const int id = d->nextObserver++;
    d->observers.emplace(id, std::move(observer));
    return id;
}

void Dataset::removeObserver(int id)
{
    d->observers.erase(id);
}

} // namespace fb
