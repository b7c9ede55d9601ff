#pragma once
// The small ledger of the ledger tests: the year 2030, its first period
// closed through the program, a few accounts in three levels, signed in as
// an administrator.
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/ledger/FrmKJQ.h"
#include "client/ledger/LedgerRecords.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QtTest>

namespace vt::test {

inline bool ledgerExec(const QString &sql, const QVariantList &params = {})
{
    if (core::Db().execute(sql, params))
        return true;
    qWarning() << sql << core::Db().lastError().message;
    return false;
}

inline QString ledgerScalar(const QString &sql, const QVariantList &params = {})
{
    return core::Db().scalar(sql, params).toString();
}

// Closes a period as the user does: the period window's 结帐 on its row.
// Its questions are answered yes.
inline bool closeThroughProgram(const QString &period)
{
    MessageRecorder rec;
    ledger::FrmKJQ w;
    w.CboND()->setCurrentIndex(w.CboND()->findText(period.left(4)));
    if (!w.selectPeriod(period) || !w.ClosePeriod()) {
        qWarning() << "closing" << period << "failed:" << rec.texts();
        return false;
    }
    return true;
}

// The ledger starts in 203001 (the start period, set up as the initial data
// sets it), its year created by the program; 203001 is closed through the
// period window, so that 203002 is the open month.
inline bool setUpLedger()
{
    if (!connectFreshDatabase())
        return false;
    core::editLogin().userId = QStringLiteral("KJ");
    core::editLogin().userName = QStringLiteral("会计老张");
    core::ResetRightsCache();
    ledger::F_KJQ periods;
    return ledgerExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('KJ', '会计老张', '1;', 1)"))
        && ledgerExec(QStringLiteral("DELETE FROM f_kjq"))
        && ledgerExec(QStringLiteral("UPDATE inf_baseinf SET csny = '203001'"))
        && periods.CreateYear(2030)
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('101', 'XJ', '现金', '资产类', 0), "
            "('102', 'YHCK', '银行存款', '资产类', 0), ('1020001', 'GH', '工商银行', '资产类', 0), "
            "('1020001001', 'GHJB', '工行基本户', '资产类', 0), ('600', 'SR', '主营业务收入', '损益类', 0), "
            "('660', 'GLFY', '管理费用', '损益类', 0)"))
        && closeThroughProgram(QStringLiteral("203001"));
}

} // namespace vt::test
