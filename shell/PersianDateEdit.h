#pragma once
#include "shell/DatePickerModel.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class PersianMonthGrid;

// The Persian date picker control of the windows (fiscal-year dates, the
// working date): a "yyyy/mm/dd" box that may stay blank and a drop-down
// button with the month calendar (Fridays bold in red, today circled, month
// and year moves). Keys of the shared date handler: Ctrl+Enter drops the
// calendar down, Enter moves to the next control.
class PersianDateEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool popupOpen READ popupOpen)
public:
    explicit PersianDateEdit(QWidget *parent = nullptr);

    // The date typed or picked: yyyymmdd; 0 when blank; a partly typed date
    // gives the number of its digits (not a date).
    qint64 date() const;
    // Shows a date (0: blank) without counting as a change.
    void setDate(qint64 date);
    bool popupOpen() const;
    QLineEdit *lineEdit() const { return m_edit; }
    QFrame *popup() const { return m_popup; }
    PersianMonthGrid *popupGrid() const { return m_grid; }

    void setReadOnly(bool on);
    // Typed digits that make no date (1403/13/40, a half-typed date).
    bool hasImpossibleDate() const;
    // The message shown when such a date is left.
    static QString impossibleDateText();

public slots:
    Q_INVOKABLE void openPicker();

signals:
    // The user typed into the box (a partly typed date is no date) or picked a day.
    void dateChanged(qint64 date);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildPopup();
    void showPopupMonth();
    void pickFromPopup();
    void refuseImpossibleDate();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QFrame *m_popup = nullptr;
    QLabel *m_title = nullptr;
    PersianMonthGrid *m_grid = nullptr;
    DatePickerModel m_model;
    bool m_refusing = false;
};
