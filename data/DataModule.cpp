/*
 * Owns the connection to one company database, its transactions, and the datasets and scratch
 * queries the rest of the program works with. The constructor describes each table through
 * setup(), links details to their masters and binds the common events; Connect then attaches, does
 * the index upkeep and starts ReadTransaction, which the tables read in. Voucher changes stay
 * cached until a save applies them in Upd_Transaction. EnsureConnected restores a lost connection
 * before a voucher is saved or deleted, and Disconnect takes everything down in the reverse
 * direction. Rules installed later add their handlers with AddHandler.
 */
#include "data/DataModule.h"
#include "data/session/CompanyDatabaseKind.h"
#include "data/session/LockWait.h"

#include "data/DbErrorMessages.h"
#include "data/fb/DbErrorLog.h"
#include "data/SessionIdentity.h"
#include "data/TableCaptions.h"
#include "data/company/IndexStatistics.h"
#include "data/company/ScriptIndexes.h"
#include "data/schema/CompanySchema.h"
#include "data/fb/Queries.h"
#include "shell/AppPaths.h"
#include "shell/ProgramEnvironment.h"
#include "shell/PersianDate.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"
#include "data/fb/DbError.h"

using namespace Qt::StringLiterals;

// Set by the first module constructed and cleared by that module's destructor; a further module
// created meanwhile leaves it alone.
DataModule *DM = nullptr;

// Appends a handler without losing those already there: the old event and the new handler are
// moved into one function that calls them in turn. Adding A, B and C gives ((A, B), C), run in
// that order. An exception from an earlier one, such as Abort(), keeps the later ones from
// running, so the order of installation matters.
void AddHandler(fb::Dataset::Event &event, fb::Dataset::Event handler)
{
    if (!event) {
        event = std::move(handler);
        return;
    }
    event = [first = std::move(event), second = std::move(handler)](fb::Dataset &ds) {
        first(ds);
        second(ds);
    };
}

// The scratch queries are divided by transaction. Upd_SQL, UPD_Query and the two procedures work
// in Upd_Transaction and so see changes of a save that are not committed yet; the Free queries,
// QFullName, Q_Tafsil, LockQuery and QCGen read in ReadTransaction.
DataModule::DataModule(QObject *parent)
    : QObject(parent),
      TemplatePath(AppPaths::programDir() + QStringLiteral("System.gdb")),
      ReadTransaction(DB, fb::TransactionOptions::readOnlyCommitted()),
      Upd_Transaction(DB, fb::TransactionOptions::update(LockWait::EngineWaitSeconds)),
      Upd_SQL(DB, QStringLiteral("Upd_SQL"), &Upd_Transaction),
      UPD_Query(DB, QStringLiteral("UPD_Query"), &Upd_Transaction),
      sanad_m(DB, QStringLiteral("sanad_m")), sanad_d(DB, QStringLiteral("sanad_d")),
      v_sanad(DB, QStringLiteral("v_sanad")), grupdef(DB, QStringLiteral("grupdef")),
      grup(DB, QStringLiteral("grup")), koll(DB, QStringLiteral("koll")), moin(DB, QStringLiteral("moin")),
      Tfsl(DB, QStringLiteral("Tfsl")), person(DB, QStringLiteral("person")),
      address(DB, QStringLiteral("address")), Persontype(DB, QStringLiteral("Persontype")),
      User(DB, QStringLiteral("User")), UserDef(DB, QStringLiteral("UserDef")), sal(DB, QStringLiteral("sal")),
      comp(DB, QStringLiteral("comp")), Arz(DB, QStringLiteral("Arz")), Arz_D(DB, QStringLiteral("Arz_D")),
      GSnd(DB, QStringLiteral("GSnd")), AccLevel(DB, QStringLiteral("AccLevel")),
      AppVals(DB, QStringLiteral("AppVals")), Rpt(DB, QStringLiteral("Rpt")),
      RptWords(DB, QStringLiteral("RptWords")), Shrh(DB, QStringLiteral("Shrh")), Tatil(DB, QStringLiteral("Tatil")),
      LockTables(DB, QStringLiteral("LockTables")), conds(DB, QStringLiteral("conds")),
      FieldProperties(DB, QStringLiteral("FieldProperties")), Centers(DB, QStringLiteral("Centers")),
      VoucherSerialProcedure(DB, Upd_Transaction, QStringLiteral("P_SANAD_SHOM")),
      LastRowNumbersProcedure(DB, Upd_Transaction, QStringLiteral("P_MAX_SRT")),
      FreeQuery(DB, QStringLiteral("Q_Free"), nullptr, &ReadTransaction), FreeQuery2(DB, QStringLiteral("Q_Free2"), nullptr, &ReadTransaction),
      FreeQuery3(DB, QStringLiteral("Q_Free3"), nullptr, &ReadTransaction), FreeQuery4(DB, QStringLiteral("Q_Free4"), nullptr, &ReadTransaction),
      FreeQuery5(DB, QStringLiteral("Q_Free5"), nullptr, &ReadTransaction), FreeQuery6(DB, QStringLiteral("Q_Free6"), nullptr, &ReadTransaction),
      QFullName(DB, QStringLiteral("QFullName"), nullptr, &ReadTransaction), Q_Tafsil(DB, QStringLiteral("Q_Tafsil"), nullptr, &ReadTransaction),
      LockQuery(DB, QStringLiteral("LockQuery"), nullptr, &ReadTransaction), QCGen(DB, QStringLiteral("QCGen"), nullptr, &ReadTransaction)
{
    // Persistent fields: the columns this program's schema gives each table,
    // so that columns of other modules sharing the database stay out.
    setup(sanad_m, u"SANAD_M"_s, u"CODE"_s, u"FYEAR SHOM"_s,
          u"CODE COMP FYEAR SHOM DAT SHRH ATTR FTYPE USRA USRC SUMBEDH SUMBEST LUPD GSND SATF"_s, false);
    // A row is identified by voucher and SRT but listed by RADF, so the displayed order can change
    // without touching the key.
    setup(sanad_d, u"SANAD_D"_s, u"SHOM SRT"_s, u"RADF"_s,
          u"SHOM SRT RADF BCOD KCOD MCOD TCOD PCOD BEDH BEST VALE USR LUPD SYST SYSC ZCOD SYSR ZCOD2 ZCOD3 "
          "KALA BEDZ BESZ TYPZ TIC PDAT TICK SYSP BCOD2 BCOD3 NERKHARZ SHRH SHRH2"_s);
    // With keys, order and fields empty, setup() sets neither a field list nor an order for the
    // view.
    setup(v_sanad, u"V_SANAD"_s, {}, {}, {});
    setup(grupdef, u"GRUPDEF"_s, u"CODE"_s, u"CODE"_s, u"CODE NAME"_s, false);
    setup(grup, u"GRUP"_s, u"CODE"_s, u"CODE"_s, u"CODE NAME FTYPE LUPD NAM1 NAM2"_s, false);
    setup(koll, u"KOLL"_s, u"KCOD"_s, u"KCOD"_s, u"KCOD GCOD NAME FTYPE LUPD NAM1 NAM2 GSND NOETEBAR"_s, false);
    setup(moin, u"MOIN"_s, u"KCOD MCOD"_s, u"KCOD MCOD"_s,
          u"KCOD MCOD NAME HASBCOD HASMRKZ HASTFSL LUPD HASMRKZ2 HASMRKZ3 ARZ NAM1 NAM2 ATTR GSND HASBCOD2 "
          "HASBCOD3 LINK1 LINK2 LINK3 HASCODEPEIGIRI HASDATEPEIGIRI"_s, false);
    setup(Tfsl, u"TFSL"_s, u"KCOD MCOD TCOD"_s, u"KCOD MCOD TCOD"_s,
          u"KCOD MCOD TCOD TNAME LUPD ARZ EMTZ NAM1 NAM2 GSND HASBCOD HASMRKZ HASMRKZ2 HASMRKZ3 HASBCOD2 "
          "HASBCOD3 HASCODEPEIGIRI HASDATEPEIGIRI HASRELATION LINK1 LINK2 LINK3"_s, false);
    setup(person, u"PERSON"_s, u"CODE"_s, u"CODE"_s,
          u"CODE NAME KCOD MCOD TCOD ZCOD FTYPE LNAM NFLT ETEB BANK FCOD ATTR SANADNAME MTYPE MLOC SCOD PCOD "
          "ECOD FNAM ENAM FATN IDNO IDPL BDAT BLOC IDAT MASIR LUPD SCUR NAM1 NAM2 KKCOD KMCOD KTCOD GSND MELI "
          "GVNO GVDT CARD LINK FWAY BLACK S_SABT FBCOD CMNT STATUS SABT_SHAHR MODAMEL RHMOD MODMALI FARDRABET "
          "SEMTRABET BRAND SDAT"_s, false);
    setup(address, u"ADDRESS"_s, u"CODE FTYPE"_s, u"CODE FTYPE"_s,
          u"CODE TEL1 TEL2 FAX TLX PCOD FTYPE SHAHR EMAIL MOBILE OSTAN ADDR ADDR2"_s);
    setup(Persontype, u"PERSONTYPE"_s, u"CODE"_s, u"CODE"_s,
          u"CODE NAME KCOD MCOD TCOD ACCUSE LUPD INVUSE SALEUSE BUYUSE PAYUSE"_s, false);
    // The key is the user's name, while the list is ordered by code; UserDef is linked through the
    // code, not through this key.
    setup(User, u"USERS"_s, u"U_NAME"_s, u"U_CODE"_s, u"U_NAME P_WORD DEFA SAVEPASS U_CODE ISMANAGER LUPD SCUR"_s,
          false);
    setup(UserDef, u"USERDEF"_s, u"U_CODE IMAGEINDEX"_s, u"IMAGEINDEX"_s, u"U_CODE IMAGEINDEX SELECTEDINDEX"_s);
    setup(sal, u"SAL_MALI"_s, u"SAL"_s, u"SAL"_s, u"SAL SDAT EDAT DEFA LOCKED ISLOCKED LUPD"_s);
    setup(comp, u"COMPANY"_s, u"F_NAM1"_s, {},
          u"F_NAM1 F_NAM2 F_TEL F_ADDRESS F_FAC_TEL F_FACADDR F_SALADDR FTYPE F_ECOCODE LOCNO SSH1 ARZ PICCOMP "
          "F_SABT SCUR SPID RPTSHRH HKGHM NOSANADDARJ SATF SNDSAVEMINUTE NODARJTAEED ACTIVEYEAR "
          "UNBALANCEDDOCUMENTS TFSLHASNAME EMAIL URL FAXNO F_OSTAN F_SHAHR CNTRLPG JULIANDATE NOAUTOLOCK "
          "DATABASEVERSION"_s);
    setup(Arz, u"ARZ"_s, u"CODE"_s, u"CODE"_s, u"CODE NAME ZRIB LUPD CENT ZCENT"_s, false);
    // The key allows one rate per currency and day; the fiscal year is an ordinary column and does
    // not make a second rate for the same day possible.
    setup(Arz_D, u"ARZ_D"_s, u"CODE DAT"_s, u"CODE DAT"_s, u"CODE DAT ZARIB FYEAR"_s);
    setup(GSnd, u"GSND"_s, u"CODE"_s, {}, u"CODE NAME"_s, false);
    setup(AccLevel, u"ACCLEVEL"_s, u"CODE"_s, u"CODE"_s, u"CODE NAME LABEL ATTR"_s);
    setup(AppVals, u"APPVALS"_s, u"PARAM U_CODE"_s, {}, u"PARAM VALS U_CODE"_s);
    setup(Rpt, u"RPTSETTINGS"_s, u"LABEL TAG"_s, {}, u"LABEL TAG XMEMO NAME"_s);
    setup(RptWords, u"RPTWORDS"_s, u"TBLNAME KEYWRD"_s, {}, u"TBLNAME KEYWRD"_s);
    setup(Shrh, u"SHRHSETTINGS"_s, u"LABEL"_s, {}, u"LABEL XMEMO"_s);
    setup(Tatil, u"TATIL"_s, u"DAT"_s, u"DAT"_s, u"DAT"_s);
    setup(LockTables, u"LOCKTABLES"_s, u"TABLENAME FYEAR"_s, {}, u"TABLENAME FYEAR LOCKED"_s);
    setup(conds, u"CONDS"_s, {}, {}, u"CODE RADIF ANDOR PO FLD COND VAL PC YESNO FLDNAM"_s);
    setup(FieldProperties, u"FIELDPROPERTIES"_s, u"XFIELD XPROPERTY"_s, {},
          u"XFIELD XPROPERTY XVALUE XRESULT XUSER"_s);
    setup(Centers, u"CENTERS"_s, u"CODE"_s, {}, u"CODE NAME EMAIL"_s);

    // The voucher tables keep their changes until the save applies them
    // inside Upd_Transaction; a new header takes its code from the generator.
    sanad_m.setCachedUpdates(true);
    sanad_m.setKeyGenerator(u"CODE"_s, u"GEN_SANAD_SHOM"_s);
    sanad_m.setStrictUpdate(false);
    // A year may hold a hundred thousand vouchers: opening reads the latest
    // ones (the year switch shows the last voucher) and the earlier ones when
    // the user moves back to them or a grid lists them.
    sanad_m.setFetchTail(500);
    // The header's captions, which messages name its fields by.
    for (const auto &[field, label] : {std::pair{u"SHOM"_s, u"سريال سند"_s}, {u"CODE"_s, u"شماره مطلق"_s},
                                       {u"DAT"_s, u"تاريخ سند"_s}, {u"SATF"_s, u"شماره عطف"_s},
                                       {u"COMP"_s, u"كد شركت"_s}, {u"SHRH"_s, u"شرح خلاصه سند"_s},
                                       {u"ATTR"_s, u"وضعيت"_s}, {u"FTYPE"_s, u"نوع سند"_s},
                                       {u"USRA"_s, u"كاربرايجادكننده سند"_s}, {u"USRC"_s, u"كاربرتغييردهنده سند"_s},
                                       {u"SUMBEDH"_s, u"جمع بدهكار"_s}, {u"SUMBEST"_s, u"جمع بستانكار"_s},
                                       {u"FYEAR"_s, u"سال مالي"_s}, {u"GSND"_s, u"گروه سند"_s}})
        sanad_m.setFieldLabel(field, label);
    // The row's captions (the search window's field lists and the messages
    // name the fields by them; the detail caption follows the company's level).
    for (const auto &[field, label] :
         {std::pair{u"KCOD"_s, u"کل"_s}, {u"MCOD"_s, u"معين"_s}, {u"TCOD"_s, u"جزءمعين"_s},
          {u"BCOD"_s, u"کدتفصيلي"_s}, {u"SHRH"_s, u"شرح رديف سند"_s}, {u"BEDH"_s, u"بدهكار"_s},
          {u"BEST"_s, u"بستانكار"_s}, {u"PCOD"_s, u"کد پيگيري"_s}, {u"PDAT"_s, u"تاريخ پيگيري"_s},
          {u"VALE"_s, u"مقدار"_s}, {u"SRT"_s, u"سورت"_s}, {u"RADF"_s, u"رديف"_s}, {u"USR"_s, u"كد كاربر"_s},
          {u"SYST"_s, u"كد 1"_s}, {u"SYSC"_s, u"كد 2"_s}, {u"SYSR"_s, u"كد 3"_s}, {u"SYSP"_s, u"تکرار سند"_s},
          {u"BEDZ"_s, u"بدهكار(ارز)"_s}, {u"BESZ"_s, u"بستانكار(ارز)"_s}, {u"TYPZ"_s, u"نوع ارز"_s},
          {u"NERKHARZ"_s, u"نرخ ارز بريال"_s}, {u"TICK"_s, u"تيك"_s}, {u"SHOM"_s, u"شماره مطلق"_s}})
        sanad_d.setFieldLabel(field, label);
    Tatil.setFieldLabel(u"DAT"_s, u"روز تعطيل"_s);
    sanad_d.setCachedUpdates(true);
    // SHOM means two things: in a row it holds the CODE of its header, in the header it is the
    // serial number of the voucher. The link must go through CODE, since serials move when a
    // voucher is inserted before others.
    sanad_d.setMaster(&sanad_m, u"CODE"_s, u"SHOM"_s);
    sanad_d.setRefreshAfterWrite(true);
    sanad_d.setStrictUpdate(false);
    v_sanad.setReadOnly(true);
    conds.setReadOnly(true); // no key: opened only
    // Details such as this one are set up after their master above. Disconnect relies on that
    // order when it closes the tables from the end of the list.
    address.setMaster(&person, u"CODE"_s, u"CODE"_s);
    UserDef.setMaster(&User, u"U_CODE"_s, u"U_CODE"_s);
    Arz_D.setMaster(&Arz, u"CODE"_s, u"CODE"_s);

    snd_ms = {&sanad_m, false, 0};
    snd_ds = {&sanad_d, true, 0};
    GsndS = {&GSnd, false, 0};
    comps = {&comp, true, 0};
    QCGen.setSQL(u"select max(code) MaxCode from Person"_s);

    // Must run before rules are installed: bindEvents assigns several events directly, which would
    // throw away handlers added earlier.
    bindEvents();
    // The reader goes through the global DM instead of capturing this module, and answers false as
    // long as there is none.
    SetJulianDateReader([] { return DM && DM->CompanyJulianDate(); });
    if (!DM)
        DM = this;
}

// An exception leaving a destructor would end the program, so errors while disconnecting are
// swallowed. The global pointer and the date reader are reset only by the module that DM points
// to.
DataModule::~DataModule()
{
    try {
        Disconnect();
    } catch (...) {
    }
    if (DM == this) {
        DM = nullptr;
        SetJulianDateReader({});
    }
}

// Describes one table to its dataset and remembers the description. Names come as one string
// separated by spaces: "CODE DAT" becomes the two keys CODE and DAT, and an empty string gives an
// empty list. An empty field list or order is not passed on to the dataset.
void DataModule::setup(fb::Dataset &ds, const QString &table, const QString &keys, const QString &order,
                const QString &fields, bool autoEdit)
{
    TableDef s;
    s.table = table;
    s.keys = keys.split(u' ', Qt::SkipEmptyParts);
    s.order = order.split(u' ', Qt::SkipEmptyParts);
    s.fields = fields.split(u' ', Qt::SkipEmptyParts);
    s.autoEdit = autoEdit;
    ds.setTable(table, s.keys);
    ds.setReadTransaction(&ReadTransaction);
    if (!s.fields.isEmpty())
        ds.setFieldList(s.fields);
    if (!s.order.isEmpty())
        ds.setOrderBy(s.order);
    // The description is stored under the address of the dataset, so a dataset must stay where it
    // is; the members of this class do. The list all_ keeps the order of the setup calls, which
    // Disconnect walks backwards.
    tableDefs_.insert(&ds, s);
    all_ << &ds;
}

// A dataset that never went through setup() yields an empty list, not an error.
QStringList DataModule::FieldList(const fb::Dataset &ds) const { return tableDefs_.value(&ds).fields; }

bool DataModule::AutoEditOf(const fb::Dataset &ds) const { return tableDefs_.value(&ds).autoEdit; }

// Searches by the name of the dataset, not of the database table: "User" finds the dataset of
// USERS and "sal" that of SAL_MALI. Upper and lower case are equal, and an unknown name gives
// null, which the caller has to test.
fb::Dataset *DataModule::Table(const QString &componentName)
{
    for (fb::Dataset *ds : all_)
        if (ds->name().compare(componentName, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

// Leaves any earlier connection first, so it can be called to change companies. An error while
// attaching reaches the caller; a database error in the upkeep that follows does not.
void DataModule::Connect(const QString &connectionString)
{
    Disconnect();
    DB.attach(connectionString, Credentials);
    // Forgets what was known of the previous database. If recognising the new one fails, the value
    // stays empty, which differs from a definite "not a company database".
    companyDatabase_.reset();
    // Indexes the schema gained since the company was made, and index
    // statistics that no longer fit its size: only in a company database of
    // the current schema (an older one is upgraded first, any other file is
    // left alone). Neither may stop a login: what fails now is tried again at
    // the next one.
    try {
        const CompanyDatabaseKind kind = RecogniseCompanyDatabase(DB);
        // True for a company database of an older schema as well, although the index upkeep below
        // is done for the current schema alone.
        companyDatabase_ = kind != CompanyDatabaseKind::Foreign; // read once per connection
        if (kind == CompanyDatabaseKind::Current) {
            ScriptIndexes::createMissing(DB, schema::companyScriptPath());
            IndexStatistics::refreshWhenStale(DB);
        }
    } catch (const fb::DbError &) {
    }
    // Outside the try block, so reading starts even when the upkeep failed.
    ReadTransaction.start();
}

// Tests the connection and, if it was lost, makes a new one to the same database. Returns false
// when there was no database to go back to or attaching fails; an error that is not a lost
// connection is thrown on, as attaching again would not cure it. The tables are not closed on the
// way, so a voucher being typed survives.
bool DataModule::EnsureConnected()
{
    // Taken before detaching, so that the way back does not depend on what DB still knows
    // afterwards.
    const QString target = DB.connectionString();
    if (DB.isAttached()) {
        try {
            // An attachment that looks open may have lost its server. Starting and committing an
            // empty transaction makes the engine answer without reading any table.
            fb::Transaction probe(DB, fb::TransactionOptions::readOnlyCommitted());
            probe.start();
            probe.commit();
            return true;
        } catch (const fb::DbError &e) {
            if (!e.isConnectionLost())
                throw;
        }
        // Rollback and detach let go of a lost connection without an error.
        Upd_Transaction.rollback();
        ReadTransaction.rollback();
        // The copy is released while DB is still attached, the same order as in Disconnect.
        systemCopy_.release(System);
        DB.detach();
    }
    if (target.isEmpty())
        return false;
    try {
        DB.attach(target, Credentials);
        // The old read transaction went with the lost connection; the tables need a running one
        // before they can read again.
        ReadTransaction.start();
        return true;
    } catch (const fb::DbError &) {
        return false;
    }
}

// Takes the connection down from the inside out: uncommitted update work is rolled back, tables
// and scratch queries are closed, the read transaction ends, and only then is the database
// detached. Connect and the destructor call it without asking first, so it must also work when
// nothing is connected.
void DataModule::Disconnect()
{
    if (Upd_Transaction.isActive())
        Upd_Transaction.rollback();
    // Details first: closing a master re-reads nothing then.
    for (auto it = all_.rbegin(); it != all_.rend(); ++it)
        (*it)->close();
    for (ScratchQuery *q : {&Upd_SQL, &UPD_Query, &FreeQuery, &FreeQuery2, &FreeQuery3, &FreeQuery4, &FreeQuery5, &FreeQuery6, &QFullName,
                      &Q_Tafsil, &LockQuery, &QCGen})
        q->Close();
    if (ReadTransaction.isActive()) {
        // A read-only transaction has nothing to lose, so a failed commit is followed by a
        // rollback and the shutdown goes on to the detach.
        try {
            ReadTransaction.commit();
        } catch (const fb::DbError &) {
            ReadTransaction.rollback(); // the server is gone: let go of the connection all the same
        }
    }
    systemCopy_.release(System);
    if (DB.isAttached())
        DB.detach();
}

// Runs a procedure that takes one code. With an update transaction already running, the call joins
// it and takes effect when its owner commits; otherwise it gets a transaction of its own.
void DataModule::Execute_StoredProcedure(const QString &XProcedure, qint64 XCode)
{
    // SQL has no parameter for a name, so the procedure's name is put into the text, after
    // checkedIdentifier; the code is bound as a parameter. P_X would give "Execute Procedure
    // P_X(?)".
    const QString sql = QStringLiteral("Execute Procedure %1(?)").arg(fb::checkedIdentifier(XProcedure));
    if (Upd_Transaction.isActive()) {
        Upd_SQL.ExecSQL(sql, {XCode});
        // No commit here: ending the transaction is left to whoever started it, or part of an
        // unfinished save would become permanent.
        return;
    }
    // Nobody started the update transaction: run in one of its own and commit.
    fb::inTransaction(DB, fb::TransactionOptions::update(),
                      [&](fb::Transaction &tr) { fb::executeSql(DB, tr, sql, {XCode}); });
}

// Answers false while the company table is closed or empty, so it may be asked before a company is
// open.
bool DataModule::CompanyJulianDate() const
{
    return comp.isOpen() && !comp.isEmpty() && comp.asString(u"JULIANDATE"_s).trimmed() == QLatin1String("Y");
}

// ---- database errors ------------------------------------------------------

fb::ErrorAction DataModule::personPostError(fb::Dataset &DataSet, const fb::DbError &E)
{
    // Despite its name, the common handler for the tables listed in bindEvents. DB is passed along
    // with the error and the dataset for choosing the message; the result names the text, the
    // field to go to and what the dataset does next.
    const DbErrorMessage m = PostErrorMessage(E, DataSet, DB);
    if (!m.text.isEmpty())
        programEnvironment().message(m.text, MsgErrorIn, tableCaption(DataSet.name()));
    if (!m.focusField.isEmpty() && FocusField)
        FocusField(DataSet, m.focusField);
    // The action comes with the message, so a post error need not always end in the same way,
    // unlike a delete error.
    return m.action;
}

// Shared by the tables in bindEvents' second list. Whatever the error, the delete is aborted; an
// error without a text is aborted without a message.
fb::ErrorAction DataModule::sanad_dDeleteError(fb::Dataset &DataSet, const fb::DbError &E)
{
    const DbErrorMessage m = DeleteErrorMessage(E);
    if (!m.text.isEmpty())
        programEnvironment().message(m.text, MsgErrorIn, tableCaption(DataSet.name()));
    return fb::ErrorAction::Abort;
}

// Binds what holds for the tables whatever rules are installed later: error messages, creation of
// small tables, captions, the connection test and the re-reading of rows. Most events are assigned
// and not chained, so this belongs in the constructor, ahead of the rule installers.
void DataModule::bindEvents()
{
    const auto postError = [this](fb::Dataset &ds, const fb::DbError &e) { return personPostError(ds, e); };
    const auto deleteError = [this](fb::Dataset &ds, const fb::DbError &e) { return sanad_dDeleteError(ds, e); };
    // The chart tables get their own post-error handlers with the chart rules;
    // until then they share the common one.
    for (fb::Dataset *ds : {&sanad_m, &sanad_d, &person, &address, &User, &sal, &comp, &Persontype, &AppVals, &Arz,
                            &GSnd, &AccLevel, &Arz_D, &grupdef, &grup, &koll, &moin, &Tfsl})
        ds->onPostError = postError;
    for (fb::Dataset *ds : {&sanad_m, &sanad_d, &grupdef, &grup, &koll, &moin, &Tfsl, &person, &address, &User, &sal,
                            &comp, &Persontype, &Arz, &GSnd, &Arz_D})
        ds->onDeleteError = deleteError;

    // Small tables that older databases lack create themselves when opened.
    Centers.beforeOpen = [this](fb::Dataset &) {
        createSmallTable(u"CENTERS"_s, {u"Create Table Centers (Code SmallInt Not Null,Name Char(30),EMail "
                                         "Varchar(100), Primary Key (Code))"_s});
    };
    RptWords.beforeOpen = [this](fb::Dataset &) {
        createSmallTable(u"RPTWORDS"_s, {u"Create Table RptWords (TblName Char(15) Not Null, Keywrd Char(25) Not "
                                          "Null, Primary Key(TblName,Keywrd))"_s});
    };
    Shrh.beforeOpen = [this](fb::Dataset &) {
        createSmallTable(u"SHRHSETTINGS"_s, {u"CREATE TABLE ShrhSETTINGS (LABEL CHAR(30) NOT NULL, XMEMO BLOB "
                                              "SUB_TYPE 0 SEGMENT SIZE 80, Primary Key(Label))"_s});
    };
    Tatil.beforeOpen = [this](fb::Dataset &) {
        createSmallTable(u"TATIL"_s, {u"Create Table Tatil (Dat Integer Not Null, Primary Key(dat))"_s});
    };
    LockTables.beforeOpen = [this](fb::Dataset &) {
        createSmallTable(u"LOCKTABLES"_s, {u"Create Table LockTables (TableName Char(20) Not Null,FYear SmallInt "
                                            "Not Null, Locked Char(1), Primary Key(TableName,FYear))"_s});
    };
    Arz_D.beforeOpen = [this](fb::Dataset &) {
        // Two statements: the table first, then the link to ARZ, which needs both tables. Its
        // cascades carry a changed currency code over to the rates and delete the rates together
        // with their currency.
        createSmallTable(u"ARZ_D"_s,
                         {u"CREATE TABLE ARZ_D (CODE SMALLINT NOT NULL, DAT INTEGER NOT NULL, ZARIB DOUBLE PRECISION "
                          "NOT NULL, FYEAR SMALLINT NOT NULL, Primary Key (Code, Dat))"_s,
                          u"Alter Table Arz_D add Constraint INTEG_575 Foreign key (Code) References Arz (Code) On "
                          "Update Cascade on Delete Cascade"_s});
    };

    // The flag tells the two apart: false for the voucher rows, true for the view.
    sanad_d.afterOpen = [this](fb::Dataset &ds) { setDetailCaptions(ds, false); };
    v_sanad.afterOpen = [this](fb::Dataset &ds) { setDetailCaptions(ds, true); };
    // A voucher save or delete first makes sure the server is there (and
    // attaches again after it was lost and came back); the voucher stays as
    // typed when it is not.
    const auto serverThere = [this](fb::Dataset &) {
        // Abort leaves by exception from a "before" event, so the post or delete itself is not
        // reached.
        if (!EnsureConnected()) {
            programEnvironment().message(u"امكان اتصال به بانک اطلاعاتي وجود ندارد !"_s, MsgErrorIn);
            Abort();
        }
    };
    // Chained in the constructor, this test stands ahead of handlers that rules add to the same
    // events later, so their queries find a working connection.
    AddHandler(sanad_m.beforePost, serverThere);
    AddHandler(sanad_m.beforeDelete, serverThere);
    // When the header is read again its rows are too, so that both show the same state of the
    // voucher.
    sanad_m.afterRefresh = [this](fb::Dataset &) {
        if (sanad_d.isOpen())
            sanad_d.refresh();
    };
}

// ---- shell hooks ------------------------------------------------------------

void DataModule::InstallShellHooks()
{
    // Gives the shell its answers without the shell knowing this class. Most hooks capture this
    // module, so it must stay alive for as long as they can be called.
    ShellHooks &h = shellHooks();
    // Asks whether the person table is open, which is more than being attached: between Connect
    // and the opening of the tables this is false while the next hook already answers true.
    h.isDatabaseOpen = [this] { return person.isOpen(); };
    h.isCompanyConnectionOpen = [this] { return DB.isAttached(); };
    h.voucherHeaderEditing = [this] {
        return sanad_m.state() == fb::DatasetState::Edit || sanad_m.state() == fb::DatasetState::Insert;
    };
    h.refreshWorkingDates = [this] { RefreshWorkingDates(); };
    // An error that does not come from the database gives an empty text, which leaves the wording
    // to the caller. A database error is also logged here, so asking twice for the same error logs
    // it twice.
    h.errorText = [](const std::exception &e) {
        const auto *db = dynamic_cast<const fb::DbError *>(&e);
        if (!db)
            return QString();
        const QString sentence = DbErrorSentence(*db);
        fb::logDbError(*db, sentence);
        return sentence;
    };
    h.fiscalYear = [] { return Session().Label_Year; };
    h.fiscalYearLocked = [] { return Session().Label_Lock == QLatin1String("Y"); };
    // Both hooks do the same: closing the database here means a full disconnect.
    h.disconnectDatabase = [this] { Disconnect(); };
    h.closeDatabase = [this] { Disconnect(); };
    h.printLayoutCaptions = [this](const QString &reportName) {
        QList<QPair<int, QString>> captions;
        if (!DB.isAttached())
            return captions;
        // Pairs each tag with its caption, in tag order. The name is trimmed because a
        // fixed-length column is padded with blanks; without a connection the list was returned
        // empty above.
        for (const QVariantList &r : fb::queryRows(DB, QStringLiteral("Select Tag, Name From RptSettings Where Label = ? Order By Tag"),
                                                   {reportName}))
            captions.append({r.value(0).toInt(), r.value(1).toString().trimmed()});
        return captions;
    };
}
