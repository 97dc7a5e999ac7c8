#pragma once
// The options of a report window (its top panel: the range, the states, the
// shape of the report) fold away once a report is built, so the rows take the
// window's height on a small screen. F11, or the button of the slim bar left
// in their place, brings them back; F11 (or the popup's "تمام صفحه") folds
// them again. Folding hands the keyboard to the rows, unfolding to the
// options.
#include <QObject>
#include <QPointer>
#include <QtCore/qnamespace.h>

class PelGrid;
class QAction;
class QBoxLayout;
class QToolButton;
class QWidget;

class ReportOptionsFold : public QObject {
    Q_OBJECT
public:
    // `options` sits in `column` of `window`; the bar goes right after it.
    // `fullGridItem` (the popup's checkable "تمام صفحه", when the window has
    // one) follows the fold and drives it.
    ReportOptionsFold(QWidget *window, QWidget *options, QBoxLayout *column, PelGrid *grid,
                      QAction *fullGridItem = nullptr);

    // The fold of a window (nullptr when it has none).
    static ReportOptionsFold *of(const QWidget *window);

    bool folded() const { return m_folded; }
    void setFolded(bool on);
    void toggle() { setFolded(!m_folded); }
    // A build has ended: when its grid shows rows, the options fold away.
    // `keyboard` (where the keyboard was when the build began) gets it back
    // when they unfold.
    void reportBuilt(QWidget *keyboard = nullptr);

    QToolButton *button() const { return m_button; }

    // The key that folds and unfolds.
    static constexpr Qt::Key Key = Qt::Key_F11;

private:
    QWidget *m_window;
    QWidget *m_options;
    QWidget *m_bar;
    QToolButton *m_button;
    PelGrid *m_grid;
    QPointer<QAction> m_fullGridItem;
    QPointer<QWidget> m_optionsKeyboard; // where the keyboard was in the options
    bool m_folded = false;
};
