/*
 * Writes the customer tables so that one desk does not silently overwrite another's change. Checks
 * on the void flag read the row FOR UPDATE or put the flag into the update's own condition, and a
 * row found gone or already changed becomes a kDeletedElsewhere error. Methods return false and
 * leave the reason in lastError() of the object they were called on, so errors met on helper
 * objects are copied over. Some methods open and commit their own transaction; the SaveEdits
 * methods, SaveGrants, NextNumber, Rename, Put and MoveArea open none and leave that to the
 * caller.
 */
#include "client/basedata/CustomerRecords.h"

#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"

namespace vt::basedata {

namespace {

// The server's time as text; format is a to_char pattern. Empty when the
// server did not answer.
QString customerServerTime(const char *format)
{
    if (!core::IsConnected())
        return {};
    // The pattern is bound as a parameter, so each caller picks its own precision. In PostgreSQL
    // LOCALTIMESTAMP is the start of the current transaction, so two calls within one transaction
    // give the same time.
    const QVariant now = core::Db().scalar(QStringLiteral("SELECT to_char(LOCALTIMESTAMP, ?)"),
                                           {QString::fromLatin1(format)});
    return now.isValid() ? now.toString() : QString();
}

} // namespace

// ---- CustomerState

const core::TableDef &CustomerState::Table()
{
    // A function-local static is built on the first call, so the definition is ready for whoever
    // asks first, and later calls hand back the same object.
    static const core::TableDef def("d_khzb", Columns);
    return def;
}

CustomerState::CustomerState() : Record(Table()) {}

bool CustomerState::Create(const QString &code)
{
    // The code is stored in capitals: ab1 becomes AB1. The other methods here compare the code as
    // given, so a caller must go on with the capital form.
    if (!setValues({{QStringLiteral("KHBM"), code.toUpper()}}))
        return false;
    return Insert();
}

bool CustomerState::SetVoided(const QString &code, bool voided)
{
    // Said before anything is written: a second void (or restore) from a
    // window opened earlier changes nothing.
    db::Transaction tx(core::Db());
    // Each return before the commit at the end leaves with nothing committed.
    if (!tx.started())
        return failWithDbError();
    // FOR UPDATE holds the row until the transaction ends, so the flag tested below is still the
    // flag when the update runs.
    auto rs = core::Db().query(QStringLiteral("SELECT sc FROM d_khzb WHERE khbm = ? FOR UPDATE"), {code});
    if (!rs)
        return failWithDbError();
    if (rs->recordCount() == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("该客户资料已不存在！"));
        return false;
    }
    rs->moveFirst();
    // Refuses when the row is already in the wanted state: sc 1 with voided true, or sc 0 with
    // voided false. With sc 1 and voided false the two sides differ and the restore goes on.
    if ((rs->value(QStringLiteral("sc")).toInt() == 1) == voided) {
        setError(core::kDeletedElsewhere, voided ? QStringLiteral("该客户资料已经作废！")
                                                 : QStringLiteral("该客户资料已经是有效客户！"));
        return false;
    }
    int rows = 0;
    if (!UpdateWhere({{QStringLiteral("SC"), voided ? QStringLiteral("1") : QStringLiteral("0")}},
                     {{QStringLiteral("KHBM"), code}}, &rows))
        return false;
    if (rows == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("该客户资料已不存在！"));
        return false;
    }
    if (!tx.commit())
        return failWithDbError();
    return true;
}

bool CustomerState::Audit(const QString &code, const QString &user, QString &when)
{
    // Milliseconds: the column check takes no finer time.
    const QString now = customerServerTime("YYYY-MM-DD HH24:MI:SS.MS");
    // An empty time has two causes. A closed connection has no server error to report, so it gets
    // SQLSTATE 08003 and its own text; otherwise the database's error is passed on.
    if (now.isEmpty()) {
        if (!core::IsConnected())
            setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        else
            failWithDbError();
        return false;
    }
    int rows = 0;
    // SC = 0 stands in the condition, so the test for a live customer and the write are one
    // statement and no lock is needed beforehand. A voided customer and a missing one both match
    // no row and share the message below.
    if (!UpdateWhere({{QStringLiteral("SH"), QStringLiteral("1")}, {QStringLiteral("SHRY"), user}, {QStringLiteral("SHRQ"), now}},
                     {{QStringLiteral("KHBM"), code}, {QStringLiteral("SC"), QStringLiteral("0")}}, &rows))
        return false;
    if (rows == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("该客户资料不存在，无法审核！"));
        return false;
    }
    // Cuts the fraction off for the caller: the date takes 10 characters, the blank 1 and the time
    // 8, together 19. The column itself was given the milliseconds.
    when = now.left(19);
    return true;
}

// ---- Customer

const core::TableDef &Customer::Table()
{
    // This definition and the one of CustomerState describe the same table, and the columns of
    // CustomerState all appear here too. A change to one of those columns belongs in both lists.
    static const core::TableDef def("D_KHZB", Columns);
    return def;
}

Customer::Customer() : Record(Table()) {}

bool Customer::SaveEdits()
{
    // No transaction is opened here, so the row stays locked after this statement only inside one
    // the caller has begun.
    auto rs = core::Db().query(QStringLiteral("SELECT sc FROM d_khzb WHERE khbm = ? FOR UPDATE"),
                                     {value(KHBMCol)});
    if (!rs)
        return failWithDbError();
    // A record that was never loaded has no snapshot to compare its edits with, so it is refused
    // in the same way as a row that is gone.
    if (!hasSnapshot() || rs->recordCount() == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("该客户资料已不存在！"));
        return false;
    }
    rs->moveFirst();
    // Compares the stored flag with the window's copy. Stored 1 against a shown 0 means that
    // another desk voided the customer since, and the save is refused; stored 1 against a shown 1
    // was loaded as voided and may still be edited.
    if (rs->value(QStringLiteral("sc")).toInt() == 1 && value(SCCol) != u"1") {
        setError(core::kDeletedElsewhere, QStringLiteral("该客户资料已被其他用户作废，本次保存未写入！"));
        return false;
    }
    return ObjToDb();
}

// ---- Complaint

const core::TableDef &Complaint::Table()
{
    // The owner ties a complaint to its customer through KHBM; the text passed in is the one for a
    // complaint row that is itself gone.
    static const core::TableDef def("D_KHTSCL", Columns, {}, CustomerRowOwnerOf("该条客户投诉信息已被其他用户删除"));
    return def;
}

Complaint::Complaint() : Record(Table()) {}

bool Complaint::Create(const QString &number, const QString &user)
{
    // To the microsecond, as the server stamps a row.
    const QString now = customerServerTime("YYYY-MM-DD HH24:MI:SS.US");
    if (now.isEmpty()) {
        if (!core::IsConnected())
            setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        else
            failWithDbError();
        return false;
    }
    // Set over whatever the form holds, so a new complaint starts undeleted and carries the user
    // passed in.
    if (!setValues({{QStringLiteral("TSCODE"), number}, {QStringLiteral("SC"), QStringLiteral("0")},
                    {QStringLiteral("LRRY"), user}}))
        return false;
    // The server's own text, finer than the column check reads.
    const qint16 mode = dr;
    // The mode is switched for this one value only, as the others have already gone through
    // setValues in the usual mode.
    dr = ModeDefaults;
    setValue(LRSJCol, now);
    // Put back before the insert, so later values set on this object are handled in the mode it
    // had before.
    dr = mode;
    return Insert();
}

bool Complaint::SaveEdits()
{
    // As with the customer's save, the lock outlasts this statement only within the caller's
    // transaction, which should also cover the write in ObjToDb.
    auto rs = core::Db().query(QStringLiteral("SELECT sc FROM d_khtscl WHERE tscode = ? FOR UPDATE"),
                                     {value(TSCODECol)});
    if (!rs)
        return failWithDbError();
    if (!hasSnapshot() || rs->recordCount() == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("该条客户投诉信息已不存在！"));
        return false;
    }
    // A complaint deleted (voided) at another desk is not written back.
    rs->moveFirst();
    // A complaint loaded as deleted (both flags 1) passes; only a deletion the window has not seen
    // stops the save.
    if (rs->value(QStringLiteral("sc")).toInt() == 1 && value(SCCol) != u"1") {
        setError(core::kDeletedElsewhere, QStringLiteral("该条客户投诉信息已被其他用户删除，本次保存未写入！"));
        return false;
    }
    return ObjToDb();
}

bool Complaint::SetVoided(const QString &number)
{
    // Checked on the locked row: a complaint another desk removed or
    // deleted meanwhile is said so and nothing is written.
    db::Transaction tx(core::Db());
    if (!tx.started())
        return failWithDbError();
    auto rs = core::Db().query(QStringLiteral("SELECT sc FROM d_khtscl WHERE tscode = ? FOR UPDATE"), {number});
    if (!rs)
        return failWithDbError();
    if (rs->recordCount() == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("该条客户投诉信息已不存在！"));
        return false;
    }
    rs->moveFirst();
    if (rs->value(QStringLiteral("sc")).toInt() == 1) {
        setError(core::kDeletedElsewhere, QStringLiteral("该条客户投诉信息已经删除！"));
        return false;
    }
    // No row count is asked for: the row was found above and is locked, so it cannot vanish before
    // this update.
    if (!UpdateWhere({{QStringLiteral("SC"), QStringLiteral("1")}}, {{QStringLiteral("TSCODE"), number}}))
        return false;
    return tx.commit() || failWithDbError();
}

// ---- CustomerGrant

const core::TableDef &CustomerGrant::Table()
{
    static const core::TableDef def("D_SQKH", Columns);
    return def;
}

CustomerGrant::CustomerGrant() : Record(Table()) {}

bool CustomerGrant::LoadGrants(const QString &code, std::vector<CustomerGrant> &grants)
{
    // Emptied before the read, so after a failure the caller holds no grants of a customer loaded
    // earlier.
    grants.clear();
    core::RecordCollection<CustomerGrant> coll;
    if (!loadInto(coll, selectWhere({{KHBMCol, code}})))
        return false;
    for (const CustomerGrant &g : coll)
        grants.push_back(g);
    return true;
}

bool CustomerGrant::SaveGrants(const QString &code, const QStringList &users, const std::vector<CustomerGrant> &loaded)
{
    // Builds one line per user, in the order of the list. A value that does not pass its column
    // check ends the call here, before anything is written.
    std::vector<CustomerGrant> lines(size_t(users.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].setValues({{QStringLiteral("KHBM"), code}, {QStringLiteral("YHDM"), users[qsizetype(i)]}})) {
            setError(lines[i].lastError().code, lines[i].lastError().message);
            return false;
        }
    }
    db::DbError error;
    // Names a grant by its user code, for the messages SaveGridLines gives about a single line.
    const std::function<QString(const CustomerGrant &)> name = [](const CustomerGrant &g) {
        return QStringLiteral("授权用户“%1”").arg(g.value(YHDMCol));
    };
    if (core::SaveGridLines(lines, loaded, name, error))
        return true;
    setError(error.code, error.message);
    return false;
}

// ---- numbered detail rows

bool CustomerDetailRow::NextNumber(const QString &code, int &next)
{
    // Desks numbering the same customer's rows of this table take turns
    // until their transactions end: the customer window holds the
    // customer's row, the address picker does not.
    if (!core::Db().inTransaction()) {
        // The lock below lasts as long as its transaction. Outside one it would end with its own
        // statement, and two desks could read the same highest number.
        setError(QString(), QStringLiteral("行号只能在保存的事务中取得。"));
        return false;
    }
    // The lock key is a hash of the table name in small letters and the code in capitals, so ab1
    // and AB1 wait for each other, while contacts and accounts of one customer have separate keys.
    // Two keys that happen to share a hash merely wait without need.
    if (!core::Db().execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('vantorra:' || ? || ':' || upper(?)))"),
                            {table().name.toLower(), code}))
        return failWithDbError();
    // A customer without rows gets 1, since max gives NULL and coalesce turns it into 0. Numbers
    // 1, 2 and 5 give 6: gaps are not filled. The table name is put in as text because a name
    // cannot be a bound parameter.
    const QVariant n = core::Db().scalar(
        QStringLiteral("SELECT coalesce(max(xh), 0) + 1 FROM %1 WHERE khbm = ?").arg(table().name), {code});
    if (!n.isValid())
        return failWithDbError();
    next = n.toInt();
    return true;
}

const core::TableDef &CustomerAccount::Table()
{
    static const core::TableDef def("D_JSDWXX", Columns, {}, CustomerRowOwnerOf("该帐号已被其他用户删除"));
    return def;
}

CustomerAccount::CustomerAccount() : CustomerDetailRow(Table()) {}

const core::TableDef &CustomerBillAddress::Table()
{
    static const core::TableDef def("D_KHTDXX", Columns, {}, CustomerRowOwnerOf("该提单地址已被其他用户删除"));
    return def;
}

CustomerBillAddress::CustomerBillAddress() : CustomerDetailRow(Table()) {}

const core::TableDef &CustomerContact::Table()
{
    static const core::TableDef def("D_DWLXR", Columns, {}, CustomerRowOwnerOf("该联系人已被其他用户删除"));
    return def;
}

CustomerContact::CustomerContact() : CustomerDetailRow(Table()) {}

// ---- route areas and their ports

const core::TableDef &RouteArea::Table()
{
    static const core::TableDef def("A_HQMC", Columns, {}, CustomerRowOwnerOf("该航区已被其他用户删除"));
    return def;
}

RouteArea::RouteArea() : Record(Table()) {}

namespace {

QString areaGoneText(const QString &name)
{
    return QStringLiteral("航区“%1”已被其他用户改名或删除，本次操作未执行，请重新载入后再操作。").arg(name.trimmed());
}

} // namespace

bool RouteArea::Add(const QString &code, const QString &name)
{
    // The values are checked and inserted on a separate record, so those held by this object stay
    // as they are; its error is copied here, where the caller looks for it.
    RouteArea area;
    if (!area.setValues({{QStringLiteral("KHBM"), code}, {QStringLiteral("HQMC"), name}})) {
        setError(area.lastError().code, area.lastError().message);
        return false;
    }
    // SQLSTATE 23505 is PostgreSQL's unique violation. Only that error is reworded below; others
    // keep the text they came with.
    if (insertObject(area))
        return true;
    // The customer's areas are keyed by name: another desk named it first.
    if (lastError().code == u"23505")
        setError(core::kKeyExists, QStringLiteral("航区“%1”已经存在！").arg(name.trimmed()));
    return false;
}

bool RouteArea::Rename(const QString &code, const QString &from, const QString &to)
{
    int rows = 0;
    // The area is renamed first, and its ports follow only if a row was changed. If the ports then
    // fail, the new area name is already written, so the caller must roll its transaction back on
    // false.
    if (!UpdateWhere({{QStringLiteral("HQMC"), to}}, {{QStringLiteral("KHBM"), code}, {QStringLiteral("HQMC"), from}},
                     &rows)) {
        if (lastError().code == u"23505")
            setError(core::kKeyExists, QStringLiteral("航区“%1”已经存在！").arg(to.trimmed()));
        return false;
    }
    if (rows == 0) {
        setError(core::kDeletedElsewhere, areaGoneText(from));
        return false;
    }
    // UpdateWhere works on the table of its own class, so the ports need a RoutePort object.
    RoutePort ports;
    if (ports.MoveArea(code, from, to))
        return true;
    setError(ports.lastError().code, ports.lastError().message);
    return false;
}

bool RouteArea::Remove(const QString &code, const QString &name)
{
    // Drops an error left by an earlier call, since much of the work below runs on other objects.
    clearError();
    RouteArea listed;
    if (!listed.setValues({{QStringLiteral("KHBM"), code}, {QStringLiteral("HQMC"), name}})) {
        setError(listed.lastError().code, listed.lastError().message);
        return false;
    }
    // The area as the window listed it, then its ports, or neither.
    db::Transaction tx(core::Db());
    if (!tx.started())
        return failWithDbError();
    int removed = 0;
    db::DbError why;
    // There are two ways to fail: false means an error, described in why, while true with removed
    // at 0 means that the row was no longer there.
    if (!core::RemoveLoadedRow(listed, removed, why)) {
        setError(why.code, why.message);
        return false;
    }
    if (removed == 0) {
        setError(core::kDeletedElsewhere, areaGoneText(name));
        return false;
    }
    RoutePort ports;
    // The ports hold the area's name in HQ, the area itself in HQMC. A failure here returns before
    // the commit, so the area's removal is not committed either.
    if (!ports.DeleteWhere({{QStringLiteral("KHBM"), code}, {QStringLiteral("HQ"), name}})) {
        setError(ports.lastError().code, ports.lastError().message);
        return false;
    }
    return tx.commit() || failWithDbError();
}

const core::TableDef &RoutePort::Table()
{
    static const core::TableDef def("A_HQGK", Columns, {}, RouteAreaRowOwner);
    return def;
}

RoutePort::RoutePort() : Record(Table()) {}

bool RoutePort::Put(const QString &code, const QString &area, const QString &port, const QString &name)
{
    // Checked in full before the lock and the delete, so a bad value costs the stored port
    // nothing.
    RoutePort row;
    if (!row.setValues({{QStringLiteral("HQ"), area},
                        {QStringLiteral("KHBM"), code},
                        {QStringLiteral("GKDM"), port},
                        {QStringLiteral("GKMC"), name}})) {
        setError(row.lastError().code, row.lastError().message);
        return false;
    }
    // Into the area as the window shows it: one renamed or removed by
    // another desk takes no port (the owner's check, before anything is
    // written).
    if (!LockOwnerKey({code, area}))
        return false;
    // The delete leaves GKMC out of its condition, so a port stored under an older name is
    // replaced as well. Delete and insert stand or fall together only in the caller's transaction,
    // as none is opened here.
    if (DeleteWhere({{QStringLiteral("KHBM"), code}, {QStringLiteral("HQ"), area}, {QStringLiteral("GKDM"), port}})
        && insertObject(row))
        return true;
    if (lastError().code == u"23505")
        setError(core::kKeyExists, QStringLiteral("港口“%1”已在航区“%2”中！").arg(port.trimmed(), area.trimmed()));
    return false;
}

bool RoutePort::Remove(const QString &code, const QString &area, const QString &port, const QString &name)
{
    clearError();
    RoutePort shown;
    // GKMC is filled in as well, so the removal is judged against the name the window shows and
    // not by the key alone.
    if (!shown.setValues({{QStringLiteral("HQ"), area},
                          {QStringLiteral("KHBM"), code},
                          {QStringLiteral("GKDM"), port},
                          {QStringLiteral("GKMC"), name}})) {
        setError(shown.lastError().code, shown.lastError().message);
        return false;
    }
    db::Transaction tx(core::Db());
    if (!tx.started())
        return failWithDbError();
    // The area first, as a port's insert and the area's delete take it.
    if (!LockOwnerKey({code, area}))
        return false;
    int removed = 0;
    db::DbError why;
    if (!core::RemoveLoadedRow(shown, removed, why)) {
        setError(why.code, why.message);
        return false;
    }
    // The area was found just before, so nothing removed here means that the port itself is gone,
    // and the message names the port.
    if (removed == 0) {
        setError(core::kDeletedElsewhere,
                 QStringLiteral("港口“%1”已被其他用户删除，请重新载入后再操作。").arg(port.trimmed()));
        return false;
    }
    return tx.commit() || failWithDbError();
}

bool RoutePort::MoveArea(const QString &code, const QString &from, const QString &to)
{
    // HQ is the only column written, so the ports keep their codes and names under the new area
    // name.
    return UpdateWhere({{QStringLiteral("HQ"), to}}, {{QStringLiteral("KHBM"), code}, {QStringLiteral("HQ"), from}});
}

// CustomerDetailRow is left out of this list because it is only a base: it has no columns or
// Table() of its own.
VT_REGISTER_RECORD_TABLE(CustomerState)
VT_REGISTER_RECORD_TABLE(Customer)
VT_REGISTER_RECORD_TABLE(Complaint)
VT_REGISTER_RECORD_TABLE(CustomerGrant)
VT_REGISTER_RECORD_TABLE(CustomerAccount)
VT_REGISTER_RECORD_TABLE(CustomerBillAddress)
VT_REGISTER_RECORD_TABLE(CustomerContact)
VT_REGISTER_RECORD_TABLE(RouteArea)
VT_REGISTER_RECORD_TABLE(RoutePort)

} // namespace vt::basedata
