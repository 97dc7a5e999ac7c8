#pragma once
#include "shell/DatePickerModel.h"

#include <QTableWidget>

// The month grid of the Persian date dialogs (SG1): column 0 the weekday
// names on money green, columns 1..6 the weeks. Fridays and stored holidays
// are drawn red on the tip colour. Not editable; clicking a day selects it.
class PersianMonthGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit PersianMonthGrid(DatePickerModel &model, QWidget *parent = nullptr);

    // Weekday names of column 0, Saturday first.
    static QStringList weekdayNames();
    static QColor moneyGreen();

    // Shows the model's month and selects its selected cell.
    void refresh();
    // Marks the date circled (today) in the popup calendar; 0: none.
    void setCircledDate(qint64 date) { m_circled = date; viewport()->update(); }
    // Size that shows every cell whole in the current font.
    QSize sizeHint() const override;

    DatePickerModel &model() const { return m_model; }

signals:
    // A day cell was chosen by the user (the model is already updated).
    void daySelected();
    void dayActivated(); // double click

private:
    void fitCells();
    void onCellChosen(int row, int column);

    DatePickerModel &m_model;
    qint64 m_circled = 0;
    bool m_filling = false;
    friend class MonthGridDelegate;
};
