/*
 * Saves and loads sea rates, quotation headers and quotation lines, and reads the container types
 * with their corrections. The saves check the connection first and take the audit time from the
 * server, not from the desk's clock. Rates and headers are inserted from a copy, so the object
 * changes only once the row is stored. Their updates come in two forms: with a loaded row to
 * compare, only differences are written; without one, the row is updated by its number and the
 * affected count tells whether it was there.
 */
#include "client/rates/SeaRateRecords.h"

#include "client/core/DbRoutines.h"
#include "client/core/DocumentLines.h"
#include "client/core/LoginSession.h"

namespace vt::rates {

VT_REGISTER_RECORD_TABLE(seaclsE_DJ)
VT_REGISTER_RECORD_TABLE(seaclsE_BJD)
VT_REGISTER_RECORD_TABLE(seaclsE_BJMX)
// A line saved, added or removed moves its document's lines version.
VT_REGISTER_DOCUMENT_LINES(SeaQuotationPrices, &seaclsE_BJD::Table, &seaclsE_BJMX::Table, "bjbh", "bh", nullptr, "报价明细")
VT_REGISTER_RECORD_TABLE(InfContainer)

namespace {

const QString kSeaNoConnection = QStringLiteral("数据库连接未打开");

// Writes a column that the window does not fill (the audit columns).
void seaSetRaw(core::Record &rec, int column, const QString &value)
{
    // The mode is switched for this one write and then put back, so the caller's later writes to
    // the record work as before.
    const qint16 mode = rec.dr;
    rec.dr = core::Record::ModeDefaults;
    rec.setValue(column, value);
    rec.dr = mode;
}

} // namespace

bool SeaRecord::checkConnected() const
{
    if (core::IsConnected())
        return true;
    setError(QStringLiteral("08003"), kSeaNoConnection);
    return false;
}

bool SeaRecord::serverNow(QString &now) const
{
    now = core::ServerNowText();
    // An empty text is the sign of failure; failWithDbError() then supplies the result.
    return !now.isEmpty() || failWithDbError();
}

QString SeaItemCode(const QString &name)
{
    // The whole trimmed name has to match: " 海运费 " gives 0096, while a longer name that merely
    // contains it gives "".
    const QString n = name.trimmed();
    if (n == kSeaFreightName)
        return kSeaFreightCode;
    if (n == kAirFreightName)
        return kAirFreightCode;
    return {};
}

// ---- seaclsE_DJ

const core::TableDef &seaclsE_DJ::Table()
{
    // The list's delete flags a rate (SC = 1); lists, picker and quotations
    // read live rates only.
    static const core::TableDef def("seaE_DJ", Columns, core::SoftDelete{"SC", "1"});
    return def;
}

seaclsE_DJ::seaclsE_DJ() : SeaRecord(Table()) {}

bool seaclsE_DJ::NewSave()
{
    if (!checkConnected())
        return false;
    if (BH().trimmed().isEmpty()) {
        setError(QStringLiteral("23502"), QStringLiteral("底价编号为空，不能保存！"));
        return false;
    }
    QString now;
    if (!serverNow(now))
        return false;
    // The stamps and the filled-in expiry go into a copy: after a failed insert this object still
    // holds what the window entered, and the save can be tried again.
    seaclsE_DJ row = *this;
    seaSetRaw(row, XGSJCol, now);
    seaSetRaw(row, XGRXMCol, core::login().userName);
    if (row.SXRQ1().trimmed().isEmpty())
        seaSetRaw(row, SXRQ1Col, kNoExpiry);
    return insertCopy(row);
}

bool seaclsE_DJ::ModifySave()
{
    if (!checkConnected())
        return false;
    // Untouched (its stamps aside): nothing is written, not even the time.
    if (isLoadedRow() && WritesOnlyStamps()) {
        // Removes a reason left by an earlier failed call, so that success comes with an empty
        // lastError().
        clearError();
        return true;
    }
    QString now;
    if (!serverNow(now))
        return false;
    // The save's declared stamps, written whatever the loaded copy holds:
    // the clerk who saves is named even where he was named before another
    // desk's save.
    const qint16 mode = dr;
    dr = ModeDefaults;
    const bool stamped = setSaveStamps({{QStringLiteral("XGSJ"), now}, {QStringLiteral("XGRXM"), core::login().userName}});
    // Put back before the result is tested, so the early return cannot leave the record in
    // ModeDefaults.
    dr = mode;
    if (!stamped)
        return false;
    // Has to precede both branches below: an expiry the clerk emptied then goes out as 2100-01-01
    // whichever way the row is written.
    if (SXRQ1().trimmed().isEmpty())
        seaSetRaw(*this, SXRQ1Col, kNoExpiry);
    // A rate as loaded writes what this desk changed, and only while the row
    // still holds what it loaded: another desk's change is never put back.
    // Its delete flag is the delete's, as below.
    if (isLoadedRow()) {
        std::vector<int> columns;
        for (int c = 0; c < ColumnCount; ++c)
            if (c != BHCol && c != SCCol)
                columns.push_back(c);
        return saveColumns(columns);
    }
    // A rate that was not loaded has nothing to compare with, so its columns except BH and SC are
    // written as held, provided a live row has that number.
    ColumnValues values;
    for (int c = 0; c < ColumnCount; ++c) {
        if (c == BHCol || c == SCCol)
            continue;
        values.emplace_back(table().columns[size_t(c)].name, value(c));
    }
    int affected = 0;
    if (!UpdateWhere(values, {{QStringLiteral("BH"), BH()}, {QStringLiteral("SC"), QStringLiteral("0")}},
                     &affected))
        return false;
    // The statement ran but matched no row: the number is unknown or its SC is no longer 0.
    // UpdateWhere() does not report that as a failure, so it is turned into one here.
    if (affected == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("运价“%1”已经不存在或已经删除！").arg(BH()));
        return false;
    }
    clearError();
    return true;
}

bool seaclsE_DJ::FindRecord(const QString &FindDataID)
{
    return findBy<seaclsE_DJ>(BHCol, FindDataID);
}

bool seaclsE_DJ::SoftDelete(const QString &userName)
{
    if (!checkConnected())
        return false;
    QString now;
    if (!serverNow(now))
        return false;
    int affected = 0;
    // SC = 0 in the condition lets a second delete match no row, so the user and time of the first
    // one stay.
    if (!UpdateWhere({{QStringLiteral("SC"), QStringLiteral("1")},
                      {QStringLiteral("XGRXM"), userName},
                      {QStringLiteral("XGSJ"), now}},
                     {{QStringLiteral("BH"), BH()}, {QStringLiteral("SC"), QStringLiteral("0")}}, &affected))
        return false;
    if (affected == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("运价“%1”已经不存在或已经删除！").arg(BH()));
        return false;
    }
    clearError();
    return true;
}

// ---- seaclsE_BJD

const core::TableDef &seaclsE_BJD::Table()
{
    static const core::TableDef def("seae_bjd", Columns);
    return def;
}

seaclsE_BJD::seaclsE_BJD() : SeaRecord(Table()) {}

bool seaclsE_BJD::NewSave()
{
    if (!checkConnected())
        return false;
    if (BJBH().trimmed().isEmpty()) {
        setError(QStringLiteral("23502"), QStringLiteral("报价编号为空，不能保存！"));
        return false;
    }
    QString now;
    if (!serverNow(now))
        return false;
    seaclsE_BJD row = *this;
    seaSetRaw(row, XGSJCol, now);
    seaSetRaw(row, XGRXMCol, core::login().userName);
    // The three flags are forced to 0 whatever the object holds, so a header filled from an
    // audited or voided quotation still starts live, unconfirmed and unaudited.
    seaSetRaw(row, SCCol, QStringLiteral("0"));
    seaSetRaw(row, KHQRCol, QStringLiteral("0"));
    seaSetRaw(row, SHCol, QStringLiteral("0"));
    return insertCopy(row);
}

bool seaclsE_BJD::ModifySave(const seaclsE_BJD *loaded, bool linesChange)
{
    if (!checkConnected())
        return false;
    QString now;
    if (!serverNow(now))
        return false;
    // FOR UPDATE locks the header until the transaction ends. Within one transaction, therefore,
    // no other desk can void the quotation between this check and the write below.
    if (loaded) {
        // A quotation voided elsewhere since it was loaded takes no edit.
        const QVariant sc =
            core::Db().scalar(QStringLiteral("SELECT sc FROM seae_bjd WHERE bjbh = ? FOR UPDATE"), {loaded->BJBH()});
        // Tested before the value, since a failed query gives no usable flag. A header that no
        // longer exists is no error here; it passes on to ObjToDb().
        if (core::Db().lastError().isError()) {
            setError(core::Db().lastError().code, core::Db().lastError().message);
            return false;
        }
        // One loaded void takes none either.
        if (sc.isValid() && sc.toInt() == 1) {
            // One stored flag, two answers: a copy that was already void when loaded gives P0001,
            // one voided since then gives kDeletedElsewhere, so a caller can tell the cases apart.
            if (loaded->value(SCCol).trimmed() == QLatin1String("1"))
                setError(QStringLiteral("P0001"),
                         QStringLiteral("报价单“%1”已作废，不能修改！").arg(loaded->BJBH().trimmed()));
            else
                setError(core::kDeletedElsewhere,
                         QStringLiteral("报价单“%1”已被其他用户作废，本次保存未写入。").arg(loaded->BJBH().trimmed()));
            return false;
        }
        // Starts from the loaded row and lays only the four editable columns over it, so flags
        // held in this object never reach the update. If just KSY was edited, write differs from
        // loaded in KSY alone until the stamps are added.
        seaclsE_BJD write = *loaded;
        seaSetRaw(write, KHDMCol, KHDM().trimmed());
        seaSetRaw(write, KHMCCol, KHMC());
        seaSetRaw(write, KSYCol, KSY());
        seaSetRaw(write, JSYCol, JSY());
        // Stamped only when something changes (its lines count); an
        // untouched save still finds the header gone or voided elsewhere.
        // A stamp is written whatever the loaded copy holds: the clerk who
        // saves is named even where he was named before another desk's save.
        if (linesChange || !write.WritesNothing(loaded)) {
            const qint16 mode = write.dr;
            write.dr = ModeDefaults;
            const bool stamped =
                write.setSaveStamps({{QStringLiteral("XGSJ"), now}, {QStringLiteral("XGRXM"), core::login().userName}});
            write.dr = mode;
            if (!stamped) {
                setError(write.lastError().code, write.lastError().message);
                return false;
            }
        }
        if (!write.ObjToDb(write, loaded)) {
            setError(write.lastError().code, write.lastError().message);
            return false;
        }
        // This object takes the stamps from write, not from now: after an untouched save they are
        // still the loaded ones.
        seaSetRaw(*this, XGSJCol, write.XGSJ());
        seaSetRaw(*this, XGRXMCol, write.XGRXM());
        clearError();
        return true;
    }
    // Without a loaded copy there is nothing to compare, so customer, texts and stamps are all
    // written by number. No row affected means that the number does not exist.
    int affected = 0;
    if (!UpdateWhere({{QStringLiteral("KSY"), KSY()},
                      {QStringLiteral("JSY"), JSY()},
                      {QStringLiteral("KHDM"), KHDM().trimmed()},
                      {QStringLiteral("KHMC"), KHMC()},
                      {QStringLiteral("XGSJ"), now},
                      {QStringLiteral("XGRXM"), core::login().userName}},
                     {{QStringLiteral("BJBH"), BJBH()}}, &affected))
        return false;
    if (affected == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("报价单“%1”已经不存在！").arg(BJBH()));
        return false;
    }
    seaSetRaw(*this, XGSJCol, now);
    seaSetRaw(*this, XGRXMCol, core::login().userName);
    clearError();
    return true;
}

bool seaclsE_BJD::FindRecord(const QString &FindDataID)
{
    return findBy<seaclsE_BJD>(BJBHCol, FindDataID);
}

// An audit vouches for prices: a quotation without a live line is not
// audited.
bool seaclsE_BJD::hasLiveLine()
{
    const QVariant lines =
        core::Db().scalar(QStringLiteral("SELECT count(*) FROM seae_bjmx WHERE bjbh = ? AND sc = 0"), {BJBH()});
    // count(*) yields a row even when nothing matches, so an invalid value means that the query
    // failed, while 0 means there are no live lines.
    if (!lines.isValid()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return false;
    }
    if (lines.toLongLong() == 0) {
        setError(QStringLiteral("P0001"),
                 QStringLiteral("报价单“%1”没有运价记录，不能审核！请先加入运价记录并保存。").arg(BJBH().trimmed()));
        return false;
    }
    return true;
}

bool seaclsE_BJD::CheckAuditable()
{
    // Asks the table, not this object, so saves and voids made at other desks count. The answer
    // holds only for this moment; SetFlag() tests the same conditions again when the audit is
    // really set.
    const QVariant live = core::Db().scalar(QStringLiteral("SELECT count(*) FROM seae_bjd WHERE bjbh = ? AND sc = 0"),
                                            {BJBH()});
    if (!live.isValid()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return false;
    }
    if (live.toLongLong() == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("报价单“%1”已经不存在或已经作废！").arg(BJBH()));
        return false;
    }
    if (!hasLiveLine())
        return false;
    clearError();
    return true;
}

bool seaclsE_BJD::SetFlag(int column)
{
    // The number picks the column name that goes into the update, so anything but the three flags
    // is stopped before it can index the table's columns.
    if (column != SCCol && column != KHQRCol && column != SHCol) {
        setError(QStringLiteral("42703"), QStringLiteral("列名无效"));
        return false;
    }
    if (column == SHCol && !hasLiveLine())
        return false;
    int affected = 0;
    // The SC = 0 condition keeps a void quotation from being confirmed or audited, and makes
    // voiding it a second time end in 02000.
    if (!UpdateWhere({{table().columns[size_t(column)].name, QStringLiteral("1")}},
                     {{QStringLiteral("BJBH"), BJBH()}, {QStringLiteral("SC"), QStringLiteral("0")}},
                     &affected))
        return false;
    if (affected == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("报价单“%1”已经不存在或已经作废！").arg(BJBH()));
        return false;
    }
    // The object follows only after the table has changed, so a refused flag is not shown as set.
    seaSetRaw(*this, column, QStringLiteral("1"));
    clearError();
    return true;
}

// ---- seaclsE_BJMX

const core::TableDef &seaclsE_BJMX::Table()
{
    static const core::TableDef def("seae_bjmx", Columns);
    return def;
}

seaclsE_BJMX::seaclsE_BJMX() : SeaRecord(Table()) {}

bool seaclsE_BJMX::NewSave()
{
    if (!checkConnected())
        return false;
    QString now;
    if (!serverNow(now))
        return false;
    // Fills this object itself, not a copy as the other inserts do, so the time and SC stay set
    // even when Insert() fails.
    seaSetRaw(*this, XGSJCol, now);
    seaSetRaw(*this, SCCol, QStringLiteral("0"));
    return Insert();
}

// ---- InfContainer

const core::TableDef &InfContainer::Table()
{
    static const core::TableDef def("Inf_Container", Columns);
    return def;
}

InfContainer::InfContainer() : Record(Table()) {}

bool InfContainer::GetAll(core::RecordCollection<InfContainer> &coll, db::DbError &error)
{
    // An empty record that only builds the select and runs the load. Its error is copied out,
    // since a static method has no lastError() of its own to leave it in.
    InfContainer probe;
    core::SqlStatement st = probe.selectWhere({});
    // The select has no condition, so DelFlag is not tested; the order is appended to its finished
    // text.
    st.text += QStringLiteral(" ORDER BY cid");
    if (!probe.loadInto(coll, st)) {
        error = probe.lastError();
        return false;
    }
    return true;
}

} // namespace vt::rates
