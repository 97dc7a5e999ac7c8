/*
 * Ties the controls of a form to the fields of one dataset. Each bind() records a Binding through
 * add(), shows the field and connects the control's change signal to typed(), which starts an edit
 * if allowed and stores the value. Dataset notices come back through onChange() and refresh(),
 * which redraw the controls and their read-only state. Two members keep these paths apart:
 * m_showing marks changes made by the mapper itself, and m_typing names the control that a refresh
 * must leave alone.
 */
#include "data/FieldMapper.h"
#include "shell/Digits.h"

#include "data/fb/Dataset.h"
#include "data/fb/DatasetModel.h"
#include "shell/BoxHint.h"
#include "shell/ColumnLengthBox.h"
#include "shell/ColumnText.h"
#include "shell/PersianDateEdit.h"
#include "shell/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QSpinBox>

// Live mappers, the newest last.
static QList<FieldMapper *> &liveMappers()
{
    static QList<FieldMapper *> list;
    return list;
}

// The item whose code is the value's text; -1 for none.
static int codeIndex(const QStringList &codes, const QVariant &v)
{
    // Both sides are trimmed, so a value padded with blanks still finds its code.
    const QString text = FieldMapper::plainText(v).trimmed();
    for (int k = 0; k < codes.size(); ++k)
        if (codes[k].trimmed() == text)
            return k;
    return -1;
}

FieldMapper::FieldMapper(fb::Dataset &ds, QObject *parent) : QObject(parent), m_ds(ds), m_lastState(int(ds.state()))
{
    m_observer = m_ds.addObserver([this](const fb::DatasetChange &c) { onChange(int(c.kind)); });
    liveMappers().append(this);
}

FieldMapper::~FieldMapper()
{
    liveMappers().removeAll(this);
    m_ds.removeObserver(m_observer);
}

bool FieldMapper::focusField(fb::Dataset &ds, const QString &field)
{
    const QList<FieldMapper *> &list = liveMappers();
    // Searched from the newest, so when two mappers serve the same dataset the one created last
    // gets the focus; a mapper whose control is hidden or disabled is passed over.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (&(*it)->m_ds != &ds)
            continue;
        if (QWidget *w = (*it)->control(field); w && w->isVisible() && w->isEnabled()) {
            w->setFocus();
            return true;
        }
    }
    return false;
}

QString FieldMapper::plainText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Double) {
        const double x = value.toDouble();
        // A whole double loses its fraction, so 5.0 reads 5 and can match a code; 2.5 goes on to
        // displayText.
        if (x == double(qint64(x)))
            return QString::number(qint64(x));
    }
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return fb::displayText(value);
}

int FieldMapper::textLimit(const fb::Dataset &ds, const QString &field)
{
    const int f = ds.isOpen() ? ds.fieldIndex(field) : -1;
    return f >= 0 ? ds.fieldDef(f).maxLength : 0;
}

void FieldMapper::limitToField(QLineEdit *edit, const fb::Dataset &ds, const QString &field)
{
    const int limit = textLimit(ds, field);
    // The limit is only ever lowered: a box set to 10 for a column of 30 keeps 10, and a limit of
    // 0, meaning unknown or none, changes nothing.
    if (limit > 0 && edit->maxLength() > limit)
        LimitToColumn(edit, limit);
}

void FieldMapper::add(QWidget *w, const QString &field, const QStringList &codes)
{
    m_bindings.insert(w, {field, {}, {}, codes, false, {}});
    m_order << w;
    // The entry goes when its widget dies, so refresh() never meets a dead key; m_order guards
    // itself with QPointer.
    connect(w, &QObject::destroyed, this, [this, w] { m_bindings.remove(w); });
    showControl(w, m_bindings[w]);
}

void FieldMapper::bind(QLineEdit *edit, const QString &field, Display display, Parse parse)
{
    add(edit, field);
    // A text column's length holds from the start when the dataset is open (else from its first refresh).
    limitToField(edit, m_ds, field);
    // A whole-number field shown as it is stored (a code) takes digits only.
    if (!display && !parse && !edit->validator() && edit->inputMask().isEmpty()) {
        const int f = m_ds.fieldIndex(field);
        const fb::FieldDef *def = f >= 0 ? &m_ds.fieldDef(f) : nullptr;
        if (def && def->scale == 0
            && (def->type == fb::ColumnType::SmallInt || def->type == fb::ColumnType::Integer
                || def->type == fb::ColumnType::BigInt))
            AcceptTypedNumbers(edit, TypedNumberValidator::Whole);
    }
    m_bindings[edit].display = std::move(display);
    m_bindings[edit].parse = std::move(parse);
    // add() showed the plain text before the display function was known, so the box is filled
    // again.
    showControl(edit, m_bindings[edit]);
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString &t) {
        if (const Parse &p = m_bindings[edit].parse) {
            // No value from the parse function means the text could not be read; the field keeps
            // its old value and no message is sent while typing goes on.
            if (const std::optional<QVariant> v = p(t))
                typed(edit, *v);
            return;
        }
        // A number or date field reads Persian and Arabic-Indic digits as digits.
        const int f = m_ds.fieldIndex(m_bindings[edit].field);
        const fb::ColumnType type = f >= 0 ? m_ds.fieldDef(f).type : fb::ColumnType::Unknown;
        const bool number = type == fb::ColumnType::SmallInt || type == fb::ColumnType::Integer
            || type == fb::ColumnType::BigInt || type == fb::ColumnType::Numeric || type == fb::ColumnType::Float
            || type == fb::ColumnType::Double;
        typed(edit, t.isEmpty() ? QVariant() : QVariant(number ? ToLatinDigits(t) : t));
    });
}

void FieldMapper::bind(QComboBox *combo, const QString &field, const QStringList &codes)
{
    add(combo, field, codes);
    connect(combo, &QComboBox::activated, this, [this, combo](int i) {
        const Binding &b = m_bindings[combo];
        // Without codes the item's own text is the value; with codes A and B, picking item 1
        // stores B.
        const QString v = b.codes.isEmpty() ? combo->itemText(i) : b.codes.value(i);
        typed(combo, v.isEmpty() ? QVariant() : QVariant(v)); // an empty item clears the field
    });
}

void FieldMapper::bind(QPlainTextEdit *edit, const QString &field)
{
    add(edit, field);
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
        // textChanged also fires when the mapper sets the text, unlike textEdited of a line edit.
        if (m_showing)
            return;
        // A memo has no length limit of its own: what goes past the
        // column's length is taken off as it is typed or pasted, and said.
        const int limit = textLimit(m_ds, m_bindings[edit].field);
        const QString text = edit->toPlainText();
        if (limit > 0 && ColumnText::length(text) > limit) {
            // Setting the shortened text fires textChanged again; the flag makes that nested call
            // return at once. The hint tells the excess: a length of 35 against a limit of 30
            // gives 5.
            const bool was = m_showing;
            m_showing = true;
            edit->setPlainText(ColumnText::left(text, limit));
            edit->moveCursor(QTextCursor::End);
            m_showing = was;
            BoxHint::show(edit, ColumnText::lengthHint(limit, ColumnText::length(text) - limit));
        } else if (limit > 0 && ColumnText::length(text) < limit) {
            // At exactly the limit the hint is left as it is, since that is where a cut leaves the
            // text.
            BoxHint::hide(edit);
        }
        typed(edit, edit->toPlainText());
    });
}

void FieldMapper::bind(RadioGroup *group, const QString &field, const QStringList &codes)
{
    add(group, field, codes);
    connect(group, &RadioGroup::clicked, this, [this, group](int i) { typed(group, m_bindings[group].codes.value(i)); });
}

void FieldMapper::bind(QCheckBox *box, const QString &field, const QString &on, const QString &off)
{
    add(box, field, {on, off});
    connect(box, &QCheckBox::clicked, this, [this, box](bool ticked) {
        typed(box, m_bindings[box].codes.value(ticked ? 0 : 1));
    });
}

void FieldMapper::bind(QSpinBox *spin, const QString &field)
{
    add(spin, field);
    connect(spin, &QSpinBox::valueChanged, this, [this, spin](int v) { typed(spin, v); });
}

void FieldMapper::bind(PersianDateEdit *date, const QString &field)
{
    add(date, field);
    connect(date, &PersianDateEdit::dateChanged, this, [this, date](qint64 d) { typed(date, d); });
}

void FieldMapper::setWriter(QWidget *control, std::function<void(const QVariant &)> writer)
{
    if (m_bindings.contains(control))
        m_bindings[control].writer = std::move(writer);
}

void FieldMapper::setCodes(QWidget *control, const QStringList &codes)
{
    if (!m_bindings.contains(control))
        return;
    m_bindings[control].codes = codes;
    // The selected item depends on the codes, so the control is shown anew.
    showControl(control, m_bindings[control]);
}

QWidget *FieldMapper::control(const QString &field) const
{
    for (auto it = m_bindings.constBegin(); it != m_bindings.constEnd(); ++it)
        if (it->field.compare(field, Qt::CaseInsensitive) == 0)
            return it.key();
    return nullptr;
}

bool FieldMapper::focusField(const QString &field) const
{
    QWidget *w = control(field);
    if (!w)
        return false;
    w->setFocus();
    return true;
}

QString FieldMapper::fieldOf(const QWidget *control) const
{
    return m_bindings.value(const_cast<QWidget *>(control)).field;
}

QList<QWidget *> FieldMapper::controls() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &w : m_order)
        if (w)
            out << w;
    return out;
}

void FieldMapper::setAlwaysReadOnly(QWidget *control, bool on)
{
    if (m_bindings.contains(control))
        m_bindings[control].alwaysReadOnly = on;
    applyReadOnly();
}

void FieldMapper::refresh()
{
    for (auto it = m_bindings.constBegin(); it != m_bindings.constEnd(); ++it) {
        // The limit is known once the dataset has read its field list.
        if (auto *e = qobject_cast<QLineEdit *>(it.key()))
            limitToField(e, m_ds, it->field);
        // The control being typed into is skipped, or its text and caret could be reset by the
        // notice of its own write.
        if (it.key() != m_typing)
            showControl(it.key(), it.value());
    }
    applyReadOnly();
}

void FieldMapper::onChange(int kind)
{
    // A post or an insert reads the rows anew: the state moves without a
    // state notice of its own.
    const int state = int(m_ds.state());
    // With Insert remembered and Browse found now, a Reset notice emits rowChanged and then
    // stateChanged.
    const bool stateMoved = kind == fb::DatasetChange::StateChanged || state != m_lastState;
    m_lastState = state;
    refresh();
    switch (fb::DatasetChange::Kind(kind)) {
    case fb::DatasetChange::RowChanged: emit dataChanged(); break;
    case fb::DatasetChange::CurrentChanged:
    case fb::DatasetChange::Reset: emit rowChanged(); break;
    case fb::DatasetChange::StateChanged: break;
    }
    if (stateMoved)
        emit stateChanged();
}

void FieldMapper::showControl(QWidget *w, const Binding &b)
{
    // A row being inserted counts as a row even while the dataset is empty, so its values are
    // shown.
    const bool hasRow = m_ds.isOpen() && (!m_ds.isEmpty() || m_ds.state() == fb::DatasetState::Insert);
    const QVariant v = hasRow && m_ds.fieldIndex(b.field) >= 0 ? m_ds.value(b.field) : QVariant();
    // The old flag is restored rather than cleared, so a nested call does not open the guard of
    // the outer one.
    const bool was = m_showing;
    m_showing = true;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        const QString text = b.display ? b.display(v) : plainText(v);
        if (e->text() != text)
            e->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        c->setCurrentIndex(b.codes.isEmpty() ? c->findText(plainText(v).trimmed()) : codeIndex(b.codes, v));
    } else if (auto *r = qobject_cast<RadioGroup *>(w)) {
        r->setItemIndex(codeIndex(b.codes, v));
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        const QString text = plainText(v);
        if (p->toPlainText() != text)
            p->setPlainText(text);
    } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
        box->setChecked(hasRow && plainText(v).trimmed() == b.codes.value(0));
    } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        spin->setValue(v.isNull() ? 0 : v.toInt());
    } else if (auto *date = qobject_cast<PersianDateEdit *>(w)) {
        date->setDate(v.isNull() ? 0 : v.toLongLong());
    }
    m_showing = was;
}

// Makes sure the dataset is in Edit or Insert before a write. From Browse it starts an edit only
// with auto-edit on, a row present and mayEdit, if set, agreeing. On refusal the controls are
// refreshed, except the one being typed into, which is left to typed().
bool FieldMapper::ensureEditing(QWidget *w)
{
    const fb::DatasetState st = m_ds.state();
    if (st == fb::DatasetState::Edit || st == fb::DatasetState::Insert)
        return true;
    if (st == fb::DatasetState::Browse && m_autoEdit && !m_ds.isEmpty()) {
        try {
            if (mayEdit && !mayEdit()) {
                refresh();
                return false;
            }
            // mayEdit may have started the edit itself, so the state is read again.
            if (m_ds.state() != fb::DatasetState::Edit && m_ds.state() != fb::DatasetState::Insert)
                m_ds.edit();
            return true;
        } catch (const std::exception &e) {
            refresh();
            emit writeFailed(w, QString::fromLocal8Bit(e.what()));
            return false;
        }
    }
    refresh();
    return false;
}

void FieldMapper::typed(QWidget *w, const QVariant &value)
{
    // Drops signals caused by showControl() and those of a control whose binding is gone.
    if (m_showing || !m_bindings.contains(w))
        return;
    // The typing control keeps its text (and caret) while the others follow.
    m_typing = w;
    const bool editing = ensureEditing(w);
    if (editing) {
        try {
            const Binding &b = m_bindings[w];
            // A writer replaces the direct store, so it alone has to pass the value on.
            if (b.writer)
                b.writer(value);
            else
                m_ds.setValue(b.field, value);
        } catch (const std::exception &e) {
            // Cleared before the message goes out, so a refresh caused by its handler reaches this
            // control too.
            m_typing = nullptr;
            const fb::DatasetState st = m_ds.state();
            // A box that is not typed into shows the field again; a text box
            // keeps the refused text unless the edit ended meanwhile.
            const bool textBox = qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
            if (!textBox || (st != fb::DatasetState::Edit && st != fb::DatasetState::Insert))
                showControl(w, m_bindings.value(w));
            emit writeFailed(w, QString::fromLocal8Bit(e.what()));
            return;
        }
    }
    m_typing = nullptr;
    // ensureEditing() skipped this control in its refresh, so the refused input is undone here.
    if (!editing)
        showControl(w, m_bindings.value(w));
}

// Stores a line edit's text on demand, whether or not it changed; other controls send their
// changes through typed() as they happen and just report true.
bool FieldMapper::write(QWidget *control)
{
    if (auto *e = qobject_cast<QLineEdit *>(control)) {
        const QString t = e->text();
        const Parse &parse = m_bindings[control].parse;
        const std::optional<QVariant> v = parse ? parse(t) : std::optional<QVariant>(t.isEmpty() ? QVariant() : QVariant(t));
        if (!v) {
            // An empty message marks text that could not be parsed, while a refusal by the dataset
            // carries the exception's text.
            emit writeFailed(control, QString());
            return false;
        }
        if (!ensureEditing(control))
            return false;
        try {
            m_ds.setValue(fieldOf(control), *v);
            return true;
        } catch (const std::exception &ex) {
            emit writeFailed(control, QString::fromLocal8Bit(ex.what()));
            return false;
        }
    }
    return true;
}

void FieldMapper::applyReadOnly()
{
    const fb::DatasetState st = m_ds.state();
    const bool editing = st == fb::DatasetState::Edit || st == fb::DatasetState::Insert;
    // Follows the conditions of ensureEditing() except mayEdit, which is asked only when an edit
    // is about to start.
    const bool canType = editing || (st == fb::DatasetState::Browse && m_autoEdit && !m_ds.isEmpty());
    for (auto it = m_bindings.constBegin(); it != m_bindings.constEnd(); ++it) {
        const bool ro = !canType || it->alwaysReadOnly
            || (m_ds.fieldIndex(it->field) >= 0 && m_ds.fieldDef(m_ds.fieldIndex(it->field)).readOnly);
        // Only text controls are made read-only here; the others stay operable and are put back by
        // typed() when no edit may start.
        if (auto *e = qobject_cast<QLineEdit *>(it.key()))
            e->setReadOnly(ro);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(it.key()))
            p->setReadOnly(ro);
    }
}
