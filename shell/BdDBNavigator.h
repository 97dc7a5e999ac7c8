#pragma once
#include <QPointer>
#include <QWidget>

class NavigableDataset;
class QToolButton;

// A record navigator for right-to-left windows (RecordNavigator): ten buttons
// (first, prior, next, last, insert, delete, edit, post, cancel, refresh) over a
// NavigableDataset. Reading right to left, the row of buttons is mirrored, the
// arrows of first/last and prior/next are swapped so they keep pointing the
// way the records go, and the Left and Right keys are exchanged.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

    explicit RecordNavigator(QWidget *parent = nullptr);

    void setDataset(NavigableDataset *ds);
    NavigableDataset *dataset() const { return m_ds; }
    void setHint(Button b, const QString &hint);
    void setVisibleButtons(const QList<Button> &buttons);
    QToolButton *button(Button b) const { return m_buttons[b]; }
    // Which arrow a button shows now (true: pointing left).
    bool arrowPointsLeft(Button b) const;
    // Refreshes the enabled state from the dataset.
    void updateButtons();

signals:
    // A button was pressed (after its command ran).
    void clicked(RecordNavigator::Button button);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void applyGlyphs();
    void press(Button b);
    QToolButton *m_buttons[ButtonCount];
    QPointer<NavigableDataset> m_ds;
    QMetaObject::Connection m_conn;
};
