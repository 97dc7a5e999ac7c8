#pragma once
// The data module: the one way into the company database. It owns the
// connection, the update transaction, every working table under its own
// name, the scratch queries and the working-dates record, opens all tables
// after login (repairing a missing table or column from the schema template),
// switches the fiscal year and translates database errors into Persian.
//
// It needs no window: messages go through MainWindow::showMessage (answerable in
// tests), and the few things that reach into windows are hooks below.
//
// Rules hang on the tables' events (fb::Dataset::beforePost and the others):
// a rule set takes a DataModule and assigns or chains its handlers, for example
//     AddHandler(dm.sanad_m.beforePost, [&](fb::Dataset &ds) { ... });
// A handler refuses with the silent abort (Abort() of shell/SilentAbort.h)
// after its message. The post and delete errors of the tables are already
// bound to personPostError / sanad_dDeleteError (the chart tables' post
// errors too, until their own handlers replace them); the small tables'
// beforeOpen, sanad_d's and v_sanad's afterOpen and sanad_m's afterRefresh
// are taken by the module itself: chain onto those, do not replace them.
#include "data/SchemaTemplateCopy.h"
#include "data/ScratchQuery.h"
#include "data/WorkingDates.h"
#include "data/fb/Attachment.h"
#include "data/fb/Dataset.h"
#include "data/fb/Transaction.h"

#include <QHash>
#include <optional>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// A data source: the link of grid and edit controls to a table. AutoEdit off
// means typing into a bound control does not start an edit by itself.
struct DataSource {
    fb::Dataset *DataSet = nullptr;
    bool AutoEdit = true;
    int Tag = 0; // snd_ms: -1 makes a voucher cancel run without its question
};

// Chains `handler` after whatever the event already runs.
void AddHandler(fb::Dataset::Event &event, fb::Dataset::Event handler);

class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject *parent = nullptr);
    ~DataModule() override;

    // ---- connections -------------------------------------------------------
    fb::Attachment DB;     // the company database
    // The schema template (a private copy of it), attached only while a table is repaired.
    fb::Attachment System;
    // Installation settings (the embedded engine needs none).
    fb::Credentials Credentials;
    // The schema template; default: System.gdb in the program's folder.
    QString TemplatePath;

    // Connects DB to a company database ("/path", "host:/path"); closes
    // whatever was open first. Throws fb::DbError.
    void Connect(const QString &connectionString);
    // Closes every table and query and disconnects both databases.
    void Disconnect();
    bool Connected() const { return DB.isAttached(); }
    // For a server that went away and came back: true when DB answers, or
    // when it could be attached again to the same database after the old
    // connection was found lost (tables keep their rows and pending changes
    // and read anew on their next refresh). False when the server does not
    // answer; the dead connection is then dropped. A voucher save or delete
    // asks this first and, on false, refuses with the connection message.
    bool EnsureConnected();
    // Whether DB is a company database of this program (read once per
    // connection). Only such a database is ever repaired or written to by
    // opening; openWorkingTables refuses any other with its message.
    bool IsCompanyDatabase();

    // The default transaction of reading: read-only, read committed, running
    // while DB is connected. Every table reads in it and every scratch query
    // opens in it, so each read sees what others committed and costs no
    // transaction of its own. Writes (posts, ExecSQL) commit at once in
    // transactions of their own.
    fb::Transaction ReadTransaction;

    // The update transaction: read committed; a busy row is waited for in the
    // engine for at most LockWait::EngineWaitSeconds. Started and ended by
    // its users (voucher save, batch changes of vouchers, lock rows).
    fb::Transaction Upd_Transaction;
    ScratchQuery Upd_SQL;   // statements inside Upd_Transaction
    ScratchQuery UPD_Query; // queries inside Upd_Transaction

    // ---- tables (each writes at once, except the two voucher tables, which
    // keep their changes in a cache applied inside Upd_Transaction) --------
    fb::Dataset sanad_m, sanad_d, v_sanad;
    fb::Dataset grupdef, grup, koll, moin, Tfsl;
    fb::Dataset person, address, Persontype;
    fb::Dataset User, UserDef, sal, comp, Arz, Arz_D, GSnd, AccLevel, AppVals;
    fb::Dataset Rpt, RptWords, Shrh, Tatil, LockTables, conds, FieldProperties, Centers;
    DataSource snd_ms, snd_ds, GsndS, comps;

    StoredProcedure VoucherSerialProcedure; // P_SANAD_SHOM, in Upd_Transaction
    StoredProcedure LastRowNumbersProcedure; // P_MAX_SRT (NEWSHOM -> MAX_SRT, MAX_RADIF), in Upd_Transaction

    // Scratch queries on DB: selects open in ReadTransaction, other
    // statements are committed at once.
    ScratchQuery FreeQuery, FreeQuery2, FreeQuery3, FreeQuery4, FreeQuery5, FreeQuery6, QFullName, Q_Tafsil, LockQuery, QCGen;

    // ---- working dates -----------------------------------------------------
    WorkingDates TD;

    // ---- opening -----------------------------------------------------------
    // Set by openOrRepairTable whenever a table failed to open and a repair was tried;
    // cleared by openWorkingTables. Login runs the company maintenance when it is set.
    bool SchemaRepaired = false;
    // False while openWorkingTables opens the tables (row name look-ups wait for it).
    bool StartingProgressEnded = true;

    // Opens every working table in the fixed order; true when all opened.
    bool openWorkingTables();
    // Opens one table, creating it or its missing columns from the template
    // when it does not open; returns whether it is open.
    bool openOrRepairTable(fb::Dataset &XTable);
    // The working tables in the order openWorkingTables opens them.
    QList<fb::Dataset *> WorkingTables();
    // The columns a table component selects (its persistent fields).
    QStringList FieldList(const fb::Dataset &ds) const;
    // A table component by its name (case-insensitive); nullptr when none.
    fb::Dataset *Table(const QString &componentName);

    // ---- fiscal year and working dates ------------------------------------
    // Makes the year current: session year, voucher filter, today's date,
    // working date moved into the year.
    void makeYearCurrent(const QString &X_Sal);
    // Today's date into WorkingDate and TD.CDay (Gregorian when asked).
    void CalcCurrentDay(bool gregorian);
    // TD from WorkingDate and the current year's row: CDay, FDay, TDay, SDay.
    void RefreshWorkingDates();
    // COMPANY.JULIANDATE = "Y" (the company keeps Gregorian dates).
    bool CompanyJulianDate() const;

    // ---- procedures --------------------------------------------------------
    // EXECUTE PROCEDURE XProcedure(XCode) inside Upd_Transaction (in a
    // transaction of its own, committed, when none is active). Errors propagate.
    void Execute_StoredProcedure(const QString &XProcedure, qint64 XCode);

    // ---- database errors ---------------------------------------------------
    fb::ErrorAction personPostError(fb::Dataset &DataSet, const fb::DbError &E);
    fb::ErrorAction sanad_dDeleteError(fb::Dataset &DataSet, const fb::DbError &E);

    // ---- hooks into windows ------------------------------------------------
    // Puts the focus on the control bound to a field (the window's mapper).
    std::function<void(fb::Dataset &, const QString &field)> FocusField;
    // Whether typing into a control bound to this table starts an edit.
    bool AutoEditOf(const fb::Dataset &ds) const;

    // Hands DM's services to the shell's hooks (database open, voucher being
    // edited, working dates, fiscal year, disconnect).
    void InstallShellHooks();

private:
    struct TableDef {
        QString table;
        QStringList keys;
        QStringList order;
        QStringList fields;
        bool autoEdit = true;
    };
    void setup(fb::Dataset &ds, const QString &table, const QString &keys, const QString &order,
               const QString &fields, bool autoEdit = true);
    void bindEvents();
    void createSmallTable(const QString &table, const QStringList &statements);
    void setDetailCaptions(fb::Dataset &ds, bool viewCaptions);
    bool attachTemplate();
    template <typename F> auto inReadTransaction(F &&work);
    int salRowCount();
    bool locateYear(int year);
    // Sets the header table's condition for the year; true when it changed.
    bool applyVoucherYearFilter(int year);

    // Repairs of opening only on a company database (false: not one, or unreadable).
    bool mayRepair();
    // A view whose columns differ from the template's is made again from it.
    void renewOutdatedViews();

    std::optional<bool> companyDatabase_; // per connection
    SchemaTemplateCopy systemCopy_;       // what System is attached to
    QVariantList voucherYearParams_;
    bool voucherHeadersFresh_ = false; // read by openWorkingTables, not yet shown by makeYearCurrent

    QHash<const fb::Dataset *, TableDef> tableDefs_;
    QList<fb::Dataset *> all_;
};

// The one data module of the program.
extern DataModule *DM;
