/*
 * Looks up one audited fee of a list together with its job row and copies the result into an
 * AccountJobBlock. Both public functions run the same query through one helper and differ only in
 * which unit code they leave in balanceCoNo.
 */
#include "client/settlement/StatementRoutines.h"

#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

namespace vt::settlement {

namespace {

void fillSeaJobBlock(AccountJobBlock &block, const QString &feeList, bool newUnitCode)
{
    const QStringList fees = ParseFeeList(feeList);
    if (fees.isEmpty() || !core::IsConnected())
        return;
    // One placeholder is made per fee number, so three fees give IN (?,?,?) and the numbers
    // themselves are passed as bound values.
    QStringList marks;
    QVariantList params;
    for (const QString &f : fees) {
        marks << QStringLiteral("?");
        params << f;
    }
    // ORDER BY with LIMIT 1 picks the lowest audited fee number whatever the order of the list:
    // 'F2','F1' yields F1 if both are audited. The left join still returns a row for a fee without
    // a job; its job columns are then null.
    const auto rs = core::Db().query(
        QStringLiteral(
            "SELECT c.ywlsh, a.balanceunitname AS 结算单位, a.balanceunitid, "
            "coalesce(c.hb, '') || coalesce(c.hc, '') AS 船名航次, c.hkgsmc AS 船公司, c.total AS 集装箱量, "
            "coalesce(nullif(c.hawbbh, ''), c.mawbbh) AS 提运单号, c.khrq AS 开航日期, c.zygdm, c.zygmc, "
            "c.xhgdm, c.xhgmc, c.yjddrq AS 到港日期, c.wtbh AS 委托编号, c.tydhwms AS 中文品名 "
            "FROM bus_expense a LEFT JOIN a_wtjh2 c ON c.ywlsh = a.consigncode "
            "WHERE a.bauditing = 1 AND a.expenseid IN (%1) ORDER BY a.expenseid LIMIT 1")
            .arg(marks.join(QLatin1Char(','))),
        params);
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
        return;
    }
    if (rs->eof())
        return;
    // Must be read before balanceCoTag is overwritten below. With tag A held and B read, the first
    // form leaves B in balanceCoNo and the second leaves A, while the tag becomes B in both.
    const QString previousCode = block.balanceCoTag;
    block.boatCo = rs->text(QStringLiteral("船公司"));
    block.containerNum = rs->text(QStringLiteral("集装箱量"));
    block.consignCode = rs->text(QStringLiteral("ywlsh"));
    block.balanceCoTag = rs->text(QStringLiteral("balanceunitid"));
    block.balanceCoNo = newUnitCode ? block.balanceCoTag : previousCode;
    block.balanceCo = rs->text(QStringLiteral("结算单位"));
    block.boatLine = rs->text(QStringLiteral("船名航次"));
    block.boatDate = JobDateText(rs->value(QStringLiteral("开航日期")));
    block.loadPortId = rs->text(QStringLiteral("zygdm"));
    block.loadPort = rs->text(QStringLiteral("zygmc"));
    block.distPortId = rs->text(QStringLiteral("xhgdm"));
    block.distPort = rs->text(QStringLiteral("xhgmc"));
    block.arriveDate = JobDateText(rs->value(QStringLiteral("到港日期")));
    block.tdh = rs->text(QStringLiteral("提运单号"));
    block.wtbh = rs->text(QStringLiteral("委托编号"));
    block.cargoDesc = rs->text(QStringLiteral("中文品名"));
}

} // namespace

void FillStatementJobInfo(AccountJobBlock &block, const QString &feeList) { fillSeaJobBlock(block, feeList, true); }
void FillStatementJobInfo2(AccountJobBlock &block, const QString &feeList) { fillSeaJobBlock(block, feeList, false); }

} // namespace vt::settlement
