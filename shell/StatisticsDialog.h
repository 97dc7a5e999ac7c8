#pragma once
// The column statistics dialog ("MohasebeC"): eight read-only figures of a
// grid column and an exit button.
#include "shell/ColumnStatistics.h"

#include <QDialog>

class QLineEdit;

class StatisticsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StatisticsDialog(QWidget *parent = nullptr);

    void showFigures(const ColumnFigures &f);

    QLineEdit *EditSum = nullptr, *EditCnt = nullptr, *EditMean = nullptr, *EditMax = nullptr,
              *EditMin = nullptr, *EditMinNoZero = nullptr, *EditMeanNoZero = nullptr, *EditCntNoZero = nullptr;

    // Default number pattern of the figures: negatives in parentheses, zero blank.
    static QString figurePattern() { return QStringLiteral("###,###,###,###,##0;(###,###,###,###,##0); "); }

    // The width the title needs on the window's frame (the column's caption
    // and the company can be long), never more than the screen.
    int titleWidth() const;

protected:
    void changeEvent(QEvent *e) override;

private:
    void fitTitle();
    QSize m_formSize;
};

// The dialog the program keeps (created on first use).
StatisticsDialog *statisticsDialog();
// The grid's popup item "محاسبه": statistics of the selected column over all
// rows (or the selected rows); nothing when the grid has no current column.
void ShowColumnStatistics(PelGrid *grid);
// "محاسبه از ابتدا تا اين رديف": from the first row down to the current one.
void ShowRunningStatistics(PelGrid *grid);
