/*
 * Keeps controls and the current row of a dataset in step. Each bind() stores a closure that shows
 * the field, and the dataset observer runs them all when the dataset reports a change. In the
 * other direction a control's signal goes to write(), which starts an edit if needed and sets the
 * field; text boxes leave that to FieldBinding.
 */
#include "data/forms/FieldMapper.h"

#include "data/FieldBinding.h"

#include "data/fb/Dataset.h"
#include "shell/PersianDateEdit.h"
#include "shell/SilentAbort.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

FieldMapper::FieldMapper(fb::Dataset &ds, QObject *parent) : QObject(parent), m_ds(ds)
{
    m_observer = m_ds.addObserver([this](const fb::DatasetChange &) {
        // Changes reported during the mapper's own write are skipped, so the controls are not
        // reset halfway through it.
        if (!m_writing)
            refresh();
    });
}

FieldMapper::~FieldMapper() { m_ds.removeObserver(m_observer); }

void FieldMapper::add(QWidget *w, const QString &field, std::function<void()> show)
{
    // Keys are upper-cased, so field names match in any case. Binding a field a second time
    // replaces its entry.
    m_bindings.insert(field.toUpper(), {w, std::move(show)});
    m_bindings[field.toUpper()].show();
}

bool FieldMapper::write(const QString &field, const QVariant &value)
{
    const bool editing = m_ds.state() == fb::DatasetState::Edit || m_ds.state() == fb::DatasetState::Insert;
    bool ok = true;
    m_writing = true;
    try {
        if (!editing) {
            if (!m_autoEdit || !m_ds.isOpen() || m_ds.isEmpty() || (mayEdit && !mayEdit()))
                ok = false;
            else
                m_ds.edit();
        }
        if (ok)
            m_ds.setValue(field, value);
    } catch (const SilentAbort &) {
        ok = false;
    } catch (const fb::DbError &) {
        ok = false;
    }
    m_writing = false;
    // A refused write leaves the typed value in the control, so the row's value is shown again.
    // m_writing is already off by then.
    if (!ok)
        refresh();
    return ok;
}

void FieldMapper::bind(QLineEdit *edit, const QString &field)
{
    // Text boxes are the shared field binding's (written when left).
    auto *b = new FieldBinding(m_ds, field, edit, false, m_autoEdit);
    add(edit, field, [b] { b->show(); });
}

void FieldMapper::bind(QCheckBox *box, const QString &field, const QString &on, const QString &off)
{
    add(box, field, [this, box, field, on] {
        const QSignalBlocker b(box);
        box->setChecked(m_ds.isOpen() && !m_ds.isEmpty() && m_ds.asString(field).trimmed() == on);
    });
    connect(box, &QCheckBox::clicked, this, [this, field, on, off](bool ticked) { write(field, ticked ? on : off); });
}

void FieldMapper::bind(QSpinBox *spin, const QString &field)
{
    add(spin, field, [this, spin, field] {
        // Without the blocker, showing a row would fire valueChanged, and write() would put the
        // value back and could start an edit.
        const QSignalBlocker b(spin);
        spin->setValue(m_ds.isOpen() && !m_ds.isEmpty() ? int(m_ds.asInt(field)) : 0);
    });
    connect(spin, &QSpinBox::valueChanged, this, [this, field](int v) { write(field, v); });
}

void FieldMapper::bind(PersianDateEdit *date, const QString &field)
{
    add(date, field, [this, date, field] {
        date->setDate(m_ds.isOpen() && !m_ds.isEmpty() ? m_ds.asInt(field) : 0);
    });
    connect(date, &PersianDateEdit::dateChanged, this, [this, field](qint64 d) { write(field, d); });
}

void FieldMapper::refresh()
{
    for (const Binding &b : std::as_const(m_bindings))
        if (b.widget)
            b.show();
}

QWidget *FieldMapper::control(const QString &field) const
{
    const auto it = m_bindings.constFind(field.toUpper());
    return it == m_bindings.cend() ? nullptr : it->widget.data();
}

bool FieldMapper::focusField(const QString &field) const
{
    QWidget *w = control(field);
    if (!w)
        return false;
    w->setFocus();
    return true;
}
