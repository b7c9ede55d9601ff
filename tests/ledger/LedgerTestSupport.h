#pragma once
// The small ledger of the ledger tests: two open periods and a closed one,
// a few accounts in three levels, signed in as an administrator.
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "tests/support/TestDatabase.h"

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

inline bool setUpLedger()
{
    if (!connectFreshDatabase())
        return false;
    core::editLogin().userId = QStringLiteral("KJ");
    core::editLogin().userName = QStringLiteral("会计老张");
    core::ResetRightsCache();
    return ledgerExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('KJ', '会计老张', '1;', 1)"))
        && ledgerExec(QStringLiteral("INSERT INTO f_kjq (kjq, kjqmc, jz) VALUES ('203001', '2030年第1期', 1), "
                                     "('203002', '2030年第2期', 0), ('203003', '2030年第3期', 0)"))
        && ledgerExec(QStringLiteral("UPDATE inf_baseinf SET dqny = '203002'"))
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('101', 'XJ', '现金', '资产类', 0), "
            "('102', 'YHCK', '银行存款', '资产类', 0), ('1020001', 'GH', '工商银行', '资产类', 0), "
            "('1020001001', 'GHJB', '工行基本户', '资产类', 0), ('600', 'SR', '主营业务收入', '损益类', 0), "
            "('660', 'GLFY', '管理费用', '损益类', 0)"));
}

} // namespace vt::test
