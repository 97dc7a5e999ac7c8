#include "tests/data/ServiceTestSupport.h"

#include "data/fb/Attachment.h"
#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/Services.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtEndian>

namespace testsupport {

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray anotherProgramsBackup(const QString &folder)
{
    TempDatabase other(QStringLiteral("other"));
    fillTestTable(other.db(), 500);
    other.db().detach();
    const QString file = folder + QStringLiteral("/other.fbk");
    fb::ServiceManager().backup(other.path(), {{file, 0}});
    return readFileBytes(file);
}

void changeCompanyRow(const QString &db)
{
    fb::Attachment a;
    a.attach(db);
    fb::inTransaction(a, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(a, tr, QStringLiteral("UPDATE COMPANY SET F_NAM2 = 'after the backup'"));
    });
}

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
    // The table's pointer pages are read from a copy: this process's engine
    // must not hold pages of the damaged file in memory.
    QList<qint64> pointerPages;
    const QString probe = databaseFile + QStringLiteral(".probe");
    QFile::remove(probe);
    if (!QFile::copy(databaseFile, probe))
        return false;
    {
        fb::Attachment db;
        db.attach(probe);
        fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            for (const QVariantList &r :
                 fb::queryRows(db, tr,
                               QStringLiteral("SELECT p.RDB$PAGE_NUMBER FROM RDB$PAGES p JOIN RDB$RELATIONS r "
                                              "ON r.RDB$RELATION_ID = p.RDB$RELATION_ID "
                                              "WHERE r.RDB$RELATION_NAME = ? AND p.RDB$PAGE_TYPE = 4 "
                                              "ORDER BY p.RDB$PAGE_SEQUENCE"),
                               {table.toUpper()}))
                pointerPages << r.value(0).toLongLong();
        });
    }
    QFile::remove(probe);
    QFile f(databaseFile);
    if (pointerPages.isEmpty() || !f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray head = f.read(32);
    const int pageSize = qFromLittleEndian<quint16>(head.constData() + 0x10);
    // ODS 12 pointer page: slot count at byte 24, data page numbers from byte 32.
    QList<qint64> dataPages;
    for (qint64 pp : pointerPages) {
        f.seek(pp * pageSize);
        const QByteArray page = f.read(pageSize);
        const int count = qFromLittleEndian<quint16>(page.constData() + 24);
        for (int i = 0; i < count && 32 + 4 * i + 4 <= page.size(); ++i)
            if (const quint32 n = qFromLittleEndian<quint32>(page.constData() + 32 + 4 * i))
                dataPages << n;
    }
    if (dataPages.isEmpty())
        return false;
    // Everything after the page header (the record index and the records) is garbage.
    const qint64 page = dataPages[dataPages.size() / 2];
    f.seek(page * pageSize + 24);
    f.write(QByteArray(pageSize - 24, char(0xAB)));
    return true;
}

ToolResult runTool(const QString &program, const QStringList &args)
{
    prepareTestEngine();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), fb::engineRoot());
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ToolResult r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

ToolResult runGbak(const QStringList &args) { return runTool(QStringLiteral("gbak"), args); }

int validationErrors(const QString &databaseFile)
{
    const ToolResult r = runTool(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"),
                                                          QStringLiteral("-n"), databaseFile});
    if (r.exitCode < 0)
        return -1;
    int errors = 0;
    static const QRegularExpression count(QStringLiteral("Number of [a-z ]+ errors\\s*:\\s*([0-9]+)"));
    for (auto it = count.globalMatch(r.output); it.hasNext();)
        errors += it.next().captured(1).toInt();
    return errors;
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


QMap<QString, QString> dumpObjects(const QString &database)
{
    QMap<QString, QString> out;
    fb::Attachment db;
    db.attach(database);
    fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        auto collect = [&](const QString &kind, const QString &sql) {
            for (const QVariantList &r : fb::queryRows(db, tr, sql)) {
                QString &text = out[kind + u' ' + r.value(0).toString().trimmed()];
                QStringList cells;
                for (int i = 1; i < r.size(); ++i)
                    cells << r.value(i).toString().trimmed();
                text += cells.join(u'|') + u'\n';
            }
        };
        collect(QStringLiteral("TABLE"),
                QStringLiteral("SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, "
                               "F.RDB$FIELD_SCALE, RF.RDB$NULL_FLAG FROM RDB$RELATION_FIELDS RF "
                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                               "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                               "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, RF.RDB$FIELD_POSITION, 2"));
        collect(QStringLiteral("PROCEDURE"),
                QStringLiteral("SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        collect(QStringLiteral("TRIGGER"),
                QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_INACTIVE, "
                               "RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        collect(QStringLiteral("CONSTRAINT"),
                QStringLiteral("SELECT RDB$CONSTRAINT_NAME, RDB$RELATION_NAME, RDB$CONSTRAINT_TYPE, RDB$INDEX_NAME "
                               "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME NOT STARTING WITH 'RDB$'"));
        for (const QVariantList &g : fb::queryRows(db, tr, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                                                          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
            out[QStringLiteral("GENERATOR ") + g.value(0).toString()] =
                fb::queryValue(db, tr, QStringLiteral("SELECT GEN_ID(") + fb::checkedIdentifier(g.value(0).toString())
                                           + QStringLiteral(", 0) FROM RDB$DATABASE"))
                    .toString();
    });
    return out;
}

} // namespace testsupport
