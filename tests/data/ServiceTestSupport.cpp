#include "tests/data/ServiceTestSupport.h"

#include "data/fb/Attachment.h"
#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>

namespace testsupport {

void fillTestTable(fb::Attachment &db, int rows)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        if (fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T'"))
                .toInt() == 0) {
            fb::executeSql(db, tr, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(200))"));
        }
    });
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        const qint64 first = fb::queryValue(db, tr, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM T")).toLongLong();
        fb::executeSql(db, tr,
                       QStringLiteral("EXECUTE BLOCK (N INTEGER = ?, F INTEGER = ?) AS DECLARE I INTEGER = 1; BEGIN "
                                      "WHILE (I <= N) DO BEGIN INSERT INTO T VALUES (:F + :I, LPAD('', 150, 'x') || :I); "
                                      "I = I + 1; END END"),
                       {rows, first});
    });
}

bool damageDataPage(const QString &databaseFile, const QString &table)
{
    int relationId = -1;
    {
        fb::Attachment db;
        db.attach(databaseFile);
        relationId = fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(db, tr,
                                  QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                                  {table.toUpper()})
                .toInt();
        });
    }
    QFile f(databaseFile);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray head = f.read(32);
    const int pageSize = qFromLittleEndian<quint16>(head.constData() + 0x10);
    const qint64 pages = f.size() / pageSize;
    // ODS 12 data page: type 5 at byte 0; relation id at byte 20.
    QList<qint64> found;
    for (qint64 p = 1; p < pages; ++p) {
        f.seek(p * pageSize);
        const QByteArray h = f.read(24);
        if (h.size() == 24 && h[0] == 5 && qFromLittleEndian<quint16>(h.constData() + 20) == relationId)
            found << p;
    }
    if (found.isEmpty())
        return false;
    const qint64 page = found[found.size() / 2];
    f.seek(page * pageSize + pageSize / 2);
    f.write(QByteArray(1000, char(0xAB)));
    return true;
}

GbakResult runGbak(const QStringList &args)
{
    prepareTestEngine();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), fb::engineRoot());
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("gbak"), args);
    GbakResult r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

QMap<QString, QStringList> dumpTables(const QString &database)
{
    QMap<QString, QStringList> out;
    fb::Attachment db;
    db.attach(database);
    fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        const auto tables = fb::queryRows(db, tr,
                                          QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                         "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"));
        for (const QVariantList &t : tables) {
            const QString table = t.value(0).toString();
            QStringList rows;
            for (const QVariantList &r : fb::queryRows(db, tr, QStringLiteral("SELECT * FROM ") + fb::checkedIdentifier(table))) {
                QStringList cells;
                for (const QVariant &v : r) {
                    if (!v.isValid())
                        cells << QStringLiteral("<null>");
                    else if (v.typeId() == QMetaType::QByteArray)
                        cells << QString::fromLatin1(v.toByteArray().toHex());
                    else if (auto d = fb::toDecimal(v))
                        cells << d->toString();
                    else
                        cells << v.toString();
                }
                rows << cells.join(u'|');
            }
            rows.sort();
            out.insert(table, rows);
        }
    });
    return out;
}

} // namespace testsupport
