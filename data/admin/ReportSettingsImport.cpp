/*
 * Turns the seed file's text into layouts and writes them to RPTSETTINGS. importFile parses the
 * whole text before it opens a transaction, so an unreadable file or a bad "Tag" line leaves the
 * existing rows as they were.
 */
#include "data/admin/ReportSettingsImport.h"

#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QFile>
#include <QSet>

namespace ReportSettingsImport {

bool parse(const QString &text, std::vector<Layout> *layouts, QString *badLine)
{
    layouts->clear();
    QSet<QPair<QString, int>> saved; // rows written so far (label, slot)
    Layout current;
    bool inserting = false;
    // Closes the open section. The first section for a label and slot wins, and a later one with
    // the same pair is dropped.
    auto finish = [&] {
        if (inserting && !saved.contains({current.label, current.tag})) {
            saved.insert({current.label, current.tag});
            layouts->push_back(current);
        }
        inserting = false;
    };
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the file's closing line break

    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            finish();
            QString label = trimmed;
            label.remove(u'[').remove(u']');
            current = Layout{label, 0, {}};
            // Just slot 0 blocks a repeated label: after (A, 1) a second [A] is still read, after
            // (A, 0) it is skipped whole, its "Tag" lines unchecked.
            inserting = !saved.contains({label, 0});
            continue;
        }
        if (!inserting)
            continue;
        if (trimmed.startsWith(QLatin1String("Tag"))) {
            const QChar slot = trimmed.isEmpty() ? QChar() : trimmed.back();
            // isDigit also accepts digits of other scripts. The upper bound refuses those, so the
            // subtraction below gives 0 to 9: "Tag=3" gives 3.
            if (!slot.isDigit() || slot.unicode() > '9') {
                if (badLine)
                    *badLine = line;
                return false;
            }
            current.tag = slot.unicode() - '0';
            continue;
        }
        // The untrimmed line is stored, so indentation and blank lines inside a layout survive.
        current.lines << line;
    }
    finish();
    return true;
}

bool importFile(fb::Attachment &db, const QString &iniPath, QString *error)
{
    QFile f(iniPath);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("فايل ") + iniPath + QStringLiteral(" قابل دسترسي نيست ، فرمهاي گزارش منتقل نشد");
        return false;
    }
    std::vector<Layout> layouts;
    QString bad;
    if (!parse(QString::fromUtf8(f.readAll()), &layouts, &bad)) {
        *error = QStringLiteral("سطر نادرست در فايل ") + iniPath + QStringLiteral(" : ") + bad;
        return false;
    }
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, QStringLiteral("DELETE FROM RPTSETTINGS"));
        for (const Layout &l : layouts)
            fb::executeSql(db, tr, QStringLiteral("INSERT INTO RPTSETTINGS (LABEL, TAG, XMEMO) VALUES (?, ?, ?)"),
                           {l.label, l.tag, l.lines.join(u'\n').toUtf8()});
    });
    return true;
}

} // namespace ReportSettingsImport
