#pragma once
// The company record as printed pages head with it: the two name lines,
// whether the heading comes from the database, and the company's logo.
#include <QByteArray>
#include <QString>
#include <optional>

namespace fb {
class Attachment;
}

struct CompanyHeading {
    QString name1; // trimmed
    QString name2; // trimmed
    bool fromDatabase = true; // SPID "Y" or not set
    QByteArray picture;       // empty when none
};

// The first company record; nullopt when the table is empty.
std::optional<CompanyHeading> readCompanyHeading(fb::Attachment &db);
// The first line of the first company record's name, trimmed (empty when none).
QString readCompanyName(fb::Attachment &db);
// Keeps the logo in the company record (empty clears it).
void saveCompanyPicture(fb::Attachment &db, const QByteArray &picture);
