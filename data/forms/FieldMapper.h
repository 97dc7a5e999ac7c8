#pragma once
// Binds plain controls to the fields of a dataset's current row: the
// controls show the row and follow it; what the user types is written into
// the field, starting an edit first when the binding allows it. Text boxes
// go through the shared FieldBinding; tick boxes, number boxes and date
// pickers are bound here.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QWidget;
class PersianDateEdit;
namespace fb {
class Dataset;
}

class FieldMapper : public QObject {
    Q_OBJECT
public:
    explicit FieldMapper(fb::Dataset &ds, QObject *parent = nullptr);
    ~FieldMapper() override;

    fb::Dataset &dataset() const { return m_ds; }

    void bind(QLineEdit *edit, const QString &field);
    // Ticked writes `on`, unticked `off`.
    void bind(QCheckBox *box, const QString &field, const QString &on = QStringLiteral("Y"),
              const QString &off = QStringLiteral("N"));
    void bind(QSpinBox *spin, const QString &field);
    void bind(PersianDateEdit *date, const QString &field);

    // Typing into a control of a browsing row starts an edit (the data source's
    // AutoEdit); set it before binding.
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool autoEdit() const { return m_autoEdit; }
    // Asked before the mapper starts an edit; false refuses it (after its message).
    std::function<bool()> mayEdit;

    // Controls show the current row again.
    void refresh();
    QWidget *control(const QString &field) const;
    // Puts the focus on a field's control (the data module's FocusField).
    bool focusField(const QString &field) const;

private:
    struct Binding {
        QPointer<QWidget> widget;
        std::function<void()> show;
    };
    // Writes when the row is being edited (starting the edit when allowed);
    // false when the write did not happen (the control shows the row again).
    bool write(const QString &field, const QVariant &value);
    void add(QWidget *w, const QString &field, std::function<void()> show);

    fb::Dataset &m_ds;
    QHash<QString, Binding> m_bindings;
    bool m_autoEdit = true;
    bool m_writing = false;
    int m_observer = -1;
};
