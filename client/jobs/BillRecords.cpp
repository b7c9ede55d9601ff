#include "client/jobs/BillRecords.h"

#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/jobs/JobRecords.h"
#include "platform/ui/Messages.h"

namespace vt::jobs {

using namespace core;

namespace {

void showBillError(const QString &text) { ui::showMessage(text, ui::Icon::Information, QStringLiteral("提示")); }

// The refusal of a save whose loaded bill another desk deleted.
QString billGoneText(const BillRecord &loaded)
{
    return QStringLiteral("提单 %1 已被其他用户删除。\n本次保存未写入。").arg(loaded.AWBNO().trimmed());
}

} // namespace

const TableDef &A_TDFYXX::Table()
{
    static const TableDef def("A_TDFYXX", Columns, SoftDelete{"DelFlag", "1"}, JobRowOwner);
    return def;
}

const TableDef &A_TDMBLFYXX::Table()
{
    // The master bill belongs to its consolidation (the rows under its number).
    static const TableDef def("A_TDMBLFYXX", Columns, SoftDelete{"DelFlag", "1"},
                              RowOwner{"Bus_PB", "MawbNo", "YWLSH", "并单号“%1”已被其他用户删除，本次保存未写入。",
                                       "该记录已被其他用户删除"});
    return def;
}

// ---------------------------------------------------------------- shared

BillRecord::BillRecord(const TableDef &def) : Record(def) {}

SqlStatement BillRecord::selectByKey(const BillRecord &keys) const
{
    SqlStatement st = selectWhere({});
    QStringList conditions;
    for (int k : table().keys) {
        conditions << table().columns[size_t(k)].name + QStringLiteral(" = ?");
        st.params << keys.value(k);
    }
    st.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return st;
}

BillRecord::Found BillRecord::loadRow(const SqlStatement &st, BillRecord &into) const
{
    if (!IsConnected()) {
        showBillError(QStringLiteral("数据库连接未打开"));
        return Found::Error;
    }
    clsRecordSet holder;
    if (!holder.getRecordSet(st.text, st.params)) {
        showBillError(Db().lastError().message);
        return Found::Error;
    }
    if (holder.Rs->recordCount() == 0)
        return Found::None;
    into.Db2Obj(*holder.Rs);
    return Found::Row;
}

bool BillRecord::IsStoredAID(const QString &aid)
{
    const QString a = aid.trimmed();
    return !a.isEmpty() && a != u"0";
}

bool BillRecord::ReadByAID(const QString &aid, BillRecord &into, bool &found) const
{
    found = false;
    switch (loadRow(selectWhere({{AIDCol, aid.trimmed()}}), into)) {
    case Found::Error:
        return false;
    case Found::None:
        return true;
    case Found::Row:
        found = true;
        return true;
    }
    return false;
}

bool BillRecord::loadedRowGone(const BillRecord *old)
{
    // A window that loaded a stored bill and finds no row under its number
    // saves a new bill only while the loaded one is still there (a renamed
    // bill); deleted meanwhile, it is not put back.
    const QString aid = old ? old->AID().trimmed() : QString();
    if (aid.isEmpty() || aid == u"0")
        return false;
    const QVariant live = Db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE AID = ? AND DelFlag = 0").arg(table().name),
                                      {aid});
    if (!live.isValid()) {
        failWithDbError();
        return true;
    }
    if (live.toLongLong() > 0)
        return false;
    // Gone with its job: the insert is refused for the job, which says so.
    if (!table().ownerTable.isEmpty()) {
        QStringList where;
        QVariantList key;
        for (int i = 0; i < int(table().ownerKeys.size()); ++i) {
            where << table().ownerKeys[i] + QStringLiteral(" = ?");
            key << old->value(table().ownerColumns[size_t(i)]);
        }
        const QVariant owner = Db().scalar(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table().ownerTable, where.join(QStringLiteral(" AND "))), key);
        if (owner.isValid() && owner.toLongLong() == 0)
            return false;
    }
    setError(core::kDeletedElsewhere, billGoneText(*old));
    return true;
}

bool BillRecord::saveByKey(BillRecord &record, const BillRecord *old)
{
    BillRecord stored(table());
    // Read for update: what is compared below stays so until the write.
    SqlStatement current = selectByKey(*this);
    current.text += QStringLiteral(" FOR UPDATE");
    switch (loadRow(current, stored)) {
    case Found::Error:
        return false;
    case Found::None:
        if (!loadedRowGone(old))
            return Record::ObjToDb(record, nullptr);
        if (&record != this)
            record.setError(lastError().code, lastError().message);
        return false;
    case Found::Row:
        break;
    }
    const bool oldIsThisBill = old && old->AID() == stored.AID();
    // The loaded bill flagged deleted since: not saved again.
    if (oldIsThisBill && stored.value(DelFlagCol) == u"1" && old->value(DelFlagCol) != u"1") {
        setError(core::kDeletedElsewhere, billGoneText(*old));
        if (&record != this)
            record.setError(lastError().code, lastError().message);
        return false;
    }
    // A new bill (or one renumbered onto another's number) never writes over
    // the stored bill that has its number in the job.
    if (!oldIsThisBill && !record.isLoadedRow() && stored.value(DelFlagCol) != QLatin1String("1")) {
        // The consolidation's master bill is one row under its consolidation.
        const bool master = &table() == &A_TDMBLFYXX::Table();
        setError(core::kKeyExists, (master ? QStringLiteral("并单号 %1 中已有主提单号 %2 的主提单，新提单不能覆盖它。\n本次保存未写入。")
                                           : QStringLiteral("工作号 %1 中已有提单号 %2 的提单，新提单不能覆盖它。\n本次保存未写入。"))
                                       .arg(stored.value(YWLSHCol).trimmed(), stored.value(AWBNOCol).trimmed()));
        if (&record != this)
            record.setError(lastError().code, lastError().message);
        return false;
    }
    // A column the window changed that another desk changed too since the
    // window loaded it is not overwritten: the record layer's save stops and
    // names it (and takes this object's own later save as its loaded copy).
    return Record::ObjToDb(record, oldIsThisBill ? old : &stored);
}

bool BillRecord::UpdateWithObject_MasterBill(BillRecord &record, const QString &aid, const BillRecord *old)
{
    if (&record.table() != &table()) {
        showBillError(QStringLiteral("对象类型不符"));
        return false;
    }
    BillRecord stored(table());
    switch (loadRow(selectWhere({{AIDCol, aid}}), stored)) {
    case Found::Error:
        return false;
    case Found::None:
        return true;
    case Found::Row:
        break;
    }
    // Renaming onto a key another row holds would merge two bills.
    bool renamed = false;
    for (int k : table().keys)
        renamed = renamed || record.value(k).compare(stored.value(k), Qt::CaseInsensitive) != 0;
    if (renamed) {
        BillRecord other(table());
        SqlStatement st = selectByKey(record);
        st.text += QStringLiteral(" AND AID <> ?");
        st.params << stored.AID();
        switch (loadRow(st, other)) {
        case Found::Error:
            return false;
        case Found::Row:
            showBillError(QStringLiteral("提单号") + record.AWBNO() + QStringLiteral("已经存在，不能保存！"));
            return false;
        case Found::None:
            break;
        }
    }
    const bool oldIsThisBill = old && old->AID() == stored.AID();
    // The stored row's own key finds it; the update writes the new one.
    return stored.Record::ObjToDb(record, oldIsThisBill ? old : &stored);
}

// ---------------------------------------------------------------- A_TDFYXX

A_TDFYXX::A_TDFYXX() : BillRecord(Table()) {}

bool A_TDFYXX::DeleteByID(const QString &jobNo)
{
    if (AID().isEmpty())
        return false;
    return Record::DeleteByID(QStringList{QString(), jobNo});
}

bool A_TDFYXX::ObjToDb1(A_TDFYXX &record, const A_TDFYXX *old) { return saveByKey(record, old); }

SqlStatement A_TDFYXX::GetSql1(const QString &awbNo, const QString &jobNo) const
{
    if (awbNo.trimmed().isEmpty())
        return selectWhere({{YWLSHCol, jobNo}});
    SqlStatement st = selectWhere({});
    st.text += QStringLiteral(" WHERE AWBNO = ? AND YWLSH = ?");
    st.params << awbNo << jobNo;
    return st;
}

bool A_TDFYXX::GetA_TDFYXX1(Collection &coll, const QString &awbNo, const QString &jobNo)
{
    return loadInto(coll, GetSql1(awbNo, jobNo));
}

// ---------------------------------------------------------------- A_TDMBLFYXX

A_TDMBLFYXX::A_TDMBLFYXX() : BillRecord(Table()) {}

bool A_TDMBLFYXX::DeleteByID(const QString &code)
{
    if (AID().isEmpty())
        return false;
    return Record::DeleteByID(QStringList{code});
}

bool A_TDMBLFYXX::ObjToDb(A_TDMBLFYXX &record, const A_TDMBLFYXX *old) { return saveByKey(record, old); }

SqlStatement A_TDMBLFYXX::GetSql(const QString &code) const { return selectWhere({{YWLSHCol, code}}); }

bool A_TDMBLFYXX::GetA_TDMBLFYXX(Collection &coll, const QString &code) { return loadInto(coll, GetSql(code)); }

VT_REGISTER_RECORD_TABLE(A_TDFYXX)
VT_REGISTER_RECORD_TABLE(A_TDMBLFYXX)

} // namespace vt::jobs
