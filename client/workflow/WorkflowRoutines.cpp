/*
 * Maps a flow code to the job columns that hold its state, turns stored state colours into
 * drawable ones, and writes a state change with its history row. SetJobFlowState drives the write:
 * StateColumnOf picks the columns, JobGoneText checks and locks the job, then the update and the
 * history insert run before a single commit. The queries go through core::Db(), the connection the
 * transaction is opened on, which is what lets JobGoneText's lock last until that transaction
 * ends.
 */
#include "client/workflow/WorkflowRoutines.h"
#include "client/jobs/JobSideRecords.h"

#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QDateTime>
#include <QPalette>

namespace vt::workflow {

bool IsJobFlow(const QString &flowCode)
{
    static const QStringList flows{QStringLiteral("00010020"), QStringLiteral("00080005"), QStringLiteral("00210020"),
                                   QStringLiteral("00280005")};
    // Blanks around the code are ignored, as they are in StateColumnOf.
    return flows.contains(flowCode.trimmed());
}

QString JobFlowOfType(const QString &businessType)
{
    // A job's flow is its business's job module.
    return core::BusinessModuleOfType(businessType);
}

bool StateColumnOf(const QString &flowCode, StateColumn &out)
{
    const QString f = flowCode.trimmed();
    // Cleared first, so a reused struct keeps nothing from an earlier flow. The flows that set
    // only nameColumn leave the other two empty, which SetJobFlowState takes as no id to write and
    // no business type to check.
    out = {};
    const QString seaExport = QStringLiteral("海运出口");
    const QString seaImport = QStringLiteral("海运进口");
    if (IsJobFlow(f))
        out.nameColumn = QStringLiteral("gzhztmc");
    else if (f == kBillFlow)
        out.nameColumn = QStringLiteral("tdztmc");
    else if (f == kFeeFlow)
        out.nameColumn = QStringLiteral("fyztmc");
    else if (f == kSettleFlow)
        out.nameColumn = QStringLiteral("jsztmc");
    else if (f == QStringLiteral("00010025"))
        out = {QStringLiteral("dcztmc"), QStringLiteral("dcztdm"), seaExport};
    else if (f == QStringLiteral("00010035"))
        out = {QStringLiteral("zxztmc"), QStringLiteral("zxztdm"), seaExport};
    else if (f == QStringLiteral("00010045"))
        out = {QStringLiteral("bjztmc"), QStringLiteral("bjztdm"), seaExport};
    else if (f == QStringLiteral("00010050"))
        out = {QStringLiteral("bgztmc"), QStringLiteral("bgztdm"), seaExport};
    else if (f == QStringLiteral("00080010"))
        out = {QStringLiteral("lyztmc"), QStringLiteral("lyztdm"), seaImport};
    else if (f == QStringLiteral("00080015"))
        out = {QStringLiteral("bgztmc"), QStringLiteral("bgztdm"), seaImport};
    else if (f == QStringLiteral("00080020"))
        out = {QStringLiteral("bjztmc"), QStringLiteral("bjztdm"), seaImport};
    return !out.nameColumn.isEmpty();
}

qint64 GetStateColor(const QString &stateName, const QString &flowCode, bool *ok)
{
    if (ok)
        *ok = true;
    // Live states (nullity 1) sort before voided ones (0), and the lowest bfsid settles a tie. A
    // voided state's colour is used only when no live state has the name.
    auto rs = core::Db().query(
        QStringLiteral("SELECT scolor FROM inf_busiflowstate WHERE busid = ? AND cname = ? ORDER BY nullity DESC, bfsid LIMIT 1"),
        {flowCode.trimmed(), stateName.trimmed()});
    if (!rs) {
        // 0 is also the number of plain black, so only ok tells a failed query from a real colour.
        if (ok)
            *ok = false;
        return 0;
    }
    if (rs->eof() || rs->isNull(QStringLiteral("scolor")))
        return kSysMenuText;
    // The column is 64 bits wide, so a system colour may arrive as a positive number: 2147483653
    // (0x80000005) narrows to -2147483643 and then equals kSysWindowBackground.
    const qint32 v = qint32(rs->value(QStringLiteral("scolor")).toLongLong());
    return v == kSysWindowBackground ? kSysMenuText : v;
}

QColor StateTextColor(qint64 colorNumber)
{
    // The high bit that marks a system colour makes the 32-bit value negative.
    if (qint32(colorNumber) < 0)
        return QApplication::palette().color(QPalette::Text);
    // Red is in the lowest byte and blue in the third: 255 gives pure red, 16711680 (0xFF0000)
    // pure blue.
    return QColor(int(colorNumber & 0xFF), int((colorNumber >> 8) & 0xFF), int((colorNumber >> 16) & 0xFF));
}

QString JobGoneText(const QString &jobNumber)
{
    // Locked for the caller's transaction: the job stays as found until it
    // ends.
    auto rs = core::Db().query(QStringLiteral("SELECT coalesce(sc, 0) AS sc FROM a_gzzb WHERE ywlsh = ? FOR SHARE"),
                               {jobNumber.trimmed()});
    if (!rs)
        return core::Db().lastError().message;
    if (!rs->eof()) {
        rs->moveFirst();
        if (rs->value(QStringLiteral("sc")).toInt() == 0)
            return {};
    }
    // Reached both when no row has the number and when its sc is not 0; a null sc was read as 0
    // and counts as on file.
    return QStringLiteral("该业务（%1）已被其他用户删除，未作任何修改。").arg(jobNumber.trimmed());
}

bool SetJobFlowState(const QString &jobNumber, const QString &flowCode, const QString &stateName, int stateId,
                     QString &error)
{
    StateColumn col;
    if (!StateColumnOf(flowCode, col)) {
        error = QStringLiteral("该业务没有可设置的状态。");
        return false;
    }
    db::Connection &c = core::Db();
    db::Transaction tx(c);
    if (!tx.started()) {
        error = c.lastError().message;
        return false;
    }
    // A job another desk deleted takes no state: said, not passed over.
    error = JobGoneText(jobNumber);
    // The check runs inside tx, so its share lock keeps the job from being changed by others
    // between here and the commit.
    if (!error.isEmpty())
        return false;
    // Column names come from the fixed table above, never from data.
    core::Record::ColumnValues values{{col.nameColumn, stateName}};
    // For flows without an id column stateId is ignored.
    if (!col.idColumn.isEmpty())
        values.push_back({col.idColumn, QString::number(stateId)});
    // The business type matters because flows share columns: 00010050 and 00080015 both write
    // bgztmc and bgztdm, and only YWLX keeps a sea import job from taking a sea export state.
    core::Record::ColumnValues filters{{QStringLiteral("YWLSH"), jobNumber}};
    if (!col.businessType.isEmpty())
        filters.push_back({QStringLiteral("YWLX"), col.businessType});
    jobs::A_GZZBFlowState state;
    int rows = 0;
    if (!state.UpdateWhere(values, filters, &rows)) {
        error = state.lastError().message;
        return false;
    }
    // An update that matches no row is not a database error, so the count is checked; otherwise
    // the history would record a change that never took place.
    if (rows == 0) {
        error = QStringLiteral("该业务不属于此流程，状态未保存。");
        return false;
    }
    {
        const QString user = core::login().userName.isEmpty() ? core::login().userId : core::login().userName;
        // The change's time by the server's clock, as every desk reads it.
        const QString now = core::ServerNowText();
        if (now.isEmpty()) {
            error = c.lastError().message;
            return false;
        }
        jobs::A_KYGZHZTGXJL change;
        if (!change.setValues({{QStringLiteral("GZH"), jobNumber},
                               {QStringLiteral("YWDM"), flowCode.trimmed()},
                               {QStringLiteral("ZTMC"), stateName},
                               {QStringLiteral("GXRY"), user},
                               {QStringLiteral("GXSJ"), now}})
            || !change.Insert()) {
            error = change.lastError().message;
            return false;
        }
    }
    if (!tx.commit()) {
        error = c.lastError().message;
        return false;
    }
    return true;
}

} // namespace vt::workflow
