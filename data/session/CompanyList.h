#pragma once
#include "data/session/DatabaseRegistry.h"
#include <QStringList>

// The login's rules over the database registry: building the company list,
// taking a chosen company, where its database is, the label of a newly found
// database and the remembered login written at confirmation.
namespace CompanyList {

// Label of a database found in Data/ without a registry row.
QString unknownLabel(const QString &fileBase); // " نام نامشخص :<" + name + ">"
bool isUnknownLabel(const QString &label);

struct Built {
    QStringList labels;       // in registry order (the box sorts them)
    QString defaultLabel;     // the default company, empty when none
    int defaultYear = 0;
    bool hasDefault = false;
    QStringList missingFiles; // registered local databases whose file is gone
};

// Lists every row with a label whose database is a connection string or an
// existing file Data/<SNam>.gdb. Rows with a blank label or a missing file are
// not listed but stay registered (a missing file may come back: a drive not
// mounted, a folder being restored). Then appends a row for every Data/*.gdb
// that has none and lists it too.
Built build(DatabaseRegistry &reg, const QString &dataDir);

// Takes the company `label`: every earlier row loses its default mark; the
// chosen row gets "*" when `makeDefault`, loses it otherwise. Returns its
// index (-1 when no row has that label) and puts its year in *year.
int choose(DatabaseRegistry &reg, const QString &label, bool makeDefault, int *year);

struct Target {
    QString connection;  // what the database layer opens
    QString alias;       // Label_Alias
    bool network = false;// on another computer
    bool badAddress = false; // names a server without a usable host or path
    QString hint;        // what the status bar shows
};
Target target(const RegistryRow &row, const QString &dataDir);

// A label from the company name that no other row carries: name, name (2), name (3)...
QString freeLabel(const DatabaseRegistry &reg, const QString &companyName);

// Confirmation: the chosen row gets the year and default mark (when
// `makeDefault`) and the remembered login; every other row loses its default mark.
void confirm(DatabaseRegistry &reg, const QString &label, bool makeDefault, int year,
             const QString &ntPath);

} // namespace CompanyList
