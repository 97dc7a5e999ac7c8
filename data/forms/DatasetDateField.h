#pragma once
#include "shell/DatePicking.h"

#include <QString>
#include <functional>

namespace fb {
class Dataset;
}

// The date field of a data-aware edit, or the selected column of a grid,
// for MainWindow::pickDateInto. Attach it to the control:
//     new DatasetDateField(edit, DM->sal, "SDAT");
//     new DatasetDateField(grid, DM->sanad_d, [grid] { return grid->currentField(); });
class DatasetDateField : public DateFieldBinding {
    Q_OBJECT
public:
    DatasetDateField(QWidget *control, fb::Dataset &ds, const QString &field, bool autoEdit = true);
    // A grid: the field is the grid's selected column.
    DatasetDateField(QWidget *grid, fb::Dataset &ds, std::function<QString()> selectedField);

    bool isGrid() const override { return m_grid; }
    qint64 value() const override;
    bool editing() const override;
    bool autoEdit() const override { return m_autoEdit; }
    void write(qint64 date) override;

private:
    QString field() const { return m_field ? m_field() : QString(); }

    fb::Dataset &m_ds;
    std::function<QString()> m_field;
    bool m_autoEdit = true;
    bool m_grid = false;
};
