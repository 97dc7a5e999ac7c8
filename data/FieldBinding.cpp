/*
 * Carries one field's value between a dataset and a line edit. Dataset notices lead to show(),
 * which fills the box; the end of editing leads to write(), which stores the text and shows the
 * field again. While write() stores the value, m_writing holds back the notices it causes.
 */
#include "data/FieldBinding.h"

#include "data/FieldMapper.h"
#include "data/SharedTableRules.h"
#include "data/fb/Dataset.h"
#include "shell/Digits.h"
#include "shell/SilentAbort.h"

#include <QLineEdit>

FieldBinding::FieldBinding(fb::Dataset &ds, const QString &field, QLineEdit *edit, bool numeric, bool autoEdit)
    : QObject(edit), m_ds(ds), m_field(field), m_edit(edit), m_numeric(numeric), m_autoEdit(autoEdit)
{
    if (m_numeric && !m_edit->validator())
        AcceptTypedNumbers(m_edit, TypedNumberValidator::Whole); // a code takes digits only
    m_observer = m_ds.addObserver([this](const fb::DatasetChange &) {
        if (!m_writing)
            show();
    });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        try {
            write();
        } catch (const SilentAbort &) {
            show();
        }
    });
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (m_autoEdit && m_ds.isOpen() && m_ds.state() == fb::DatasetState::Browse) {
            try {
                m_ds.edit();
            } catch (const SilentAbort &) {
                show();
            }
        }
    });
    show();
}

FieldBinding::~FieldBinding() { m_ds.removeObserver(m_observer); }

void FieldBinding::show()
{
    const bool editing = m_ds.isOpen()
                         && (m_ds.state() == fb::DatasetState::Edit || m_ds.state() == fb::DatasetState::Insert);
    // With auto-edit the box stays writable while browsing, since typing is what starts the edit.
    m_edit->setReadOnly(!editing && !m_autoEdit);
    if (!m_numeric)
        FieldMapper::limitToField(m_edit, m_ds, m_field);
    const QString text = m_ds.isOpen() && !m_ds.isEmpty() ? m_ds.asString(m_field) : QString();
    // Setting equal text would still move the caret.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

bool FieldBinding::write()
{
    if (!m_ds.isOpen() || (m_ds.state() != fb::DatasetState::Edit && m_ds.state() != fb::DatasetState::Insert))
        return false;
    // Unchanged text counts as written, so merely leaving the box does not touch the row.
    if (m_edit->text() == m_ds.asString(m_field))
        return true;
    m_writing = true;
    bool ok = true;
    try {
        if (m_numeric) {
            ok = tablerules::PersontypeCODESetText(m_ds, m_field, m_edit->text().trimmed());
        } else {
            m_ds.setValue(m_field, m_edit->text());
        }
    } catch (...) {
        // Reset before rethrowing, or the box would ignore every later notice.
        m_writing = false;
        throw;
    }
    m_writing = false;
    // This shows what the field now holds, also after a refused number.
    show();
    return ok;
}
