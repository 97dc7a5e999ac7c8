#pragma once
// Small tables for the print engine's tests.
#include "printing/PreparedReport.h"
#include "printing/PrintSource.h"

#include "tests/common/FbTestSupport.h" // readable QString values in failures

#include <QString>
#include <memory>

inline PrintColumn textColumn(const QString &name, const QString &caption, int width = 20)
{
    PrintColumn c;
    c.name = name;
    c.caption = caption;
    c.displayWidth = width;
    return c;
}

inline PrintColumn amountColumn(const QString &name, const QString &caption)
{
    PrintColumn c = textColumn(name, caption, 15);
    c.kind = PrintColumnKind::Amount;
    c.printTag = 1501;
    c.scale = 2;
    c.alignment = Qt::AlignTrailing;
    return c;
}

// `rows` rows: a Persian description, a code, and amounts whose cents vary
// with the row, some of them negative.
std::unique_ptr<TablePrintSource> LedgerLikeSource(int rows, int amountColumns = 2);

// The report of LedgerLikeSource(rows) laid out with every column and the
// default settings, for the preview's tests.
PreparedReport LedgerLikeReport(int rows);
