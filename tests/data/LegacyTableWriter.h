#pragma once
#include <QString>
#include <QVector>
#include <optional>

// Writes a Paradox company list the way the older program kept it (the six
// registry fields, alpha text in Windows-1256), through pxlib.
namespace testsupport {

struct LegacyRow {
    QString sNam, sLabel;
    std::optional<int> year;
    QString defa, path, ntPath;
};

// `defaSize` lets a test make a table whose Defa field is wider than the registry's.
bool writeLegacyCompanyList(const QString &file, const QVector<LegacyRow> &rows, int defaSize = 1);

} // namespace testsupport
