#pragma once
// Keeps one column of a table view in sight while the view scrolls sideways
// (the row number of a wide grid): a second view over the same rows and
// selection shows that column alone, fixed at the view's start edge, as long
// as the column is the first one shown.
#include <QObject>
#include <QPointer>

class QTableView;

class FrozenColumn : public QObject {
    Q_OBJECT
public:
    FrozenColumn(QTableView *view, int column);

    QTableView *overlay() const { return m_overlay; }
    // Follows the view's columns, widths and place.
    void refresh();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void revealCurrentCell();

    QTableView *m_view;
    QTableView *m_overlay;
    int m_column;
    bool m_refreshing = false;
};
