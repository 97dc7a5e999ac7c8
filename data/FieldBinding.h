#pragma once
#include <QObject>
#include <QString>

namespace fb { class Dataset; }
class QLineEdit;

// Binds a line edit to a field of a dataset: the box shows the current
// row's value and is writable only while the row is edited or inserted;
// leaving it (or Enter) writes the text back, a number through the shared
// typed-number setter. With `autoEdit` typing starts an edit by itself.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    FieldBinding(fb::Dataset &ds, const QString &field, QLineEdit *edit, bool numeric, bool autoEdit = false);
    ~FieldBinding() override;

    // Shows the current value (and the writable state).
    void show();
    // Writes the box's text into the field; false when it was refused.
    bool write();
    QString field() const { return m_field; }
    QLineEdit *edit() const { return m_edit; }

private:
    fb::Dataset &m_ds;
    QString m_field;
    QLineEdit *m_edit;
    bool m_numeric;
    bool m_autoEdit;
    int m_observer = -1;
    bool m_writing = false;
};
