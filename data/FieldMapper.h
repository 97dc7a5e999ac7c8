#pragma once
// Plain edit controls bound to the fields of a dataset's current row: the
// controls show the row and follow it; typing writes the field at once
// (starting an edit of a browsing row when the mapper may). Refusals of the
// dataset (an edit start a rule stopped, a text the field cannot take) put
// the control back on the row's value or leave the typed text unwritten.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace fb {
class Dataset;
}
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class PersianDateEdit;
class RadioGroup;
class QWidget;

class FieldMapper : public QObject {
    Q_OBJECT
public:
    using Display = std::function<QString(const QVariant &)>;
    // Typed text to the field's value; nullopt while the text is not a value
    // yet (it is then not written).
    using Parse = std::function<std::optional<QVariant>(const QString &)>;

    explicit FieldMapper(fb::Dataset &ds, QObject *parent = nullptr);
    ~FieldMapper() override;

    fb::Dataset &dataset() const { return m_ds; }
    // Typing into a control of a browsing row starts an edit (default on).
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool autoEdit() const { return m_autoEdit; }

    // A line edit showing the field (as `display` gives it, default: the
    // value's plain text; whole numbers without decimals).
    void bind(QLineEdit *edit, const QString &field, Display display = {}, Parse parse = {});
    // A combo of fixed items: the stored value is the item's text, or the
    // item's entry in `codes` when given (the combo then shows the item of
    // the stored code; an unknown code shows no item).
    void bind(QComboBox *combo, const QString &field, const QStringList &codes = {});
    void bind(QPlainTextEdit *edit, const QString &field);
    // Item i of the radio group stores codes[i].
    void bind(RadioGroup *group, const QString &field, const QStringList &codes);
    // Ticked stores `on`, unticked `off`.
    void bind(QCheckBox *box, const QString &field, const QString &on = QStringLiteral("Y"),
              const QString &off = QStringLiteral("N"));
    void bind(QSpinBox *spin, const QString &field);
    void bind(PersianDateEdit *date, const QString &field);
    // Asked before typing starts an edit of a browsing row; false refuses the
    // edit (after its own message) and the control shows the row again. It
    // may start the edit itself.
    std::function<bool()> mayEdit;
    // What typing into the control runs instead of assigning the field (a
    // rule that assigns it and does more); it may throw to refuse.
    void setWriter(QWidget *control, std::function<void(const QVariant &)> writer);
    // New items of a combo's list (a look-up list read again).
    void setCodes(QWidget *control, const QStringList &codes);

    QWidget *control(const QString &field) const;
    QString fieldOf(const QWidget *control) const;
    QList<QWidget *> controls() const;
    // A control that stays read-only whatever the state.
    void setAlwaysReadOnly(QWidget *control, bool on);

    // Re-reads every control from the current row.
    void refresh();
    // Writes the control's text into its field now; false (after writeFailed)
    // when the field does not take it.
    bool write(QWidget *control);

    // A box bound to a text field takes no more characters than the field's
    // column holds (a smaller limit of the box's own stays).
    static void limitToField(QLineEdit *edit, const fb::Dataset &ds, const QString &field);
    // Characters the field takes; 0 when it is no text field or not known yet.
    static int textLimit(const fb::Dataset &ds, const QString &field);

    // Text of a value as the line edits show it by default.
    static QString plainText(const QVariant &value);
    // Focuses the control bound to the field of the dataset in the mapper
    // made last (the data module's FocusField); false when none shows it.
    static bool focusField(fb::Dataset &ds, const QString &field);
    // Focuses this mapper's control of the field; false when it has none.
    bool focusField(const QString &field) const;

signals:
    void stateChanged();
    // The current row moved, or the rows were read again.
    void rowChanged();
    // A value of the current row changed (by a control or by code).
    void dataChanged();
    // Typing was refused: the edit could not start, or the text does not fit.
    void writeFailed(QWidget *control, const QString &reason);

private:
    struct Binding {
        QString field;
        Display display;
        Parse parse;
        QStringList codes;
        bool alwaysReadOnly = false;
        std::function<void(const QVariant &)> writer;
    };
    void onChange(int kind);
    void showControl(QWidget *w, const Binding &b);
    void typed(QWidget *w, const QVariant &value);
    bool ensureEditing(QWidget *w);
    void add(QWidget *w, const QString &field, const QStringList &codes = {});
    void applyReadOnly();

    fb::Dataset &m_ds;
    QHash<QWidget *, Binding> m_bindings;
    QList<QPointer<QWidget>> m_order;
    int m_observer = 0;
    bool m_autoEdit = true;
    bool m_showing = false;
    int m_lastState = 0; // the dataset's state when last seen
    QWidget *m_typing = nullptr; // the control whose typing is being written
};
