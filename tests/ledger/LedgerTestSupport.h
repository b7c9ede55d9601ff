#pragma once
// The small ledger of the ledger tests: the year 2030, its first period
// closed through the program, a few accounts in three levels, signed in as
// an administrator.
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/ledger/FrmKJQ.h"
#include "client/ledger/LedgerRecords.h"
#include "platform/db/Connection.h"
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

// On a database without vouchers: the ledger starts in 203001 (the start
// period, set up as the initial data sets it), its year created by the
// program, a few accounts; 203001 is closed through the period window, so
// that 203002 is the open month.
inline bool ledgerYear()
{
    ledger::F_KJQ periods;
    return ledgerExec(QStringLiteral("DELETE FROM f_kjq"))
        && ledgerExec(QStringLiteral("UPDATE inf_baseinf SET csny = '203001'"))
        && periods.CreateYear(2030)
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('101', 'XJ', '现金', '资产类', 0), "
            "('102', 'YHCK', '银行存款', '资产类', 0), ('1020001', 'GH', '工商银行', '资产类', 0), "
            "('1020001001', 'GHJB', '工行基本户', '资产类', 0), ('600', 'SR', '主营业务收入', '损益类', 0), "
            "('660', 'GLFY', '管理费用', '损益类', 0)"))
        && closeThroughProgram(QStringLiteral("203001"));
}

// The ledger year on a fresh database, signed in as its accountant.
inline bool setUpLedger()
{
    if (!connectFreshDatabase())
        return false;
    core::editLogin().userId = QStringLiteral("KJ");
    core::editLogin().userName = QStringLiteral("会计老张");
    core::ResetRightsCache();
    return ledgerExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('KJ', '会计老张', '1;', 1)"))
        && ledgerYear();
}

// A voucher of cash against income in the period, its lines written in the
// same unit (they balance at the commit), then voided or audited.
inline bool storeVoucher(const QString &number, const QString &period, const QString &amount, bool audited, bool voided)
{
    db::Transaction tx(core::Db());
    return tx.started()
        && ledgerExec(QStringLiteral("INSERT INTO f_pz (pzbh, cjr, cjsj, kjq, xgsj, zt, sh, pzzy, jfhj, dfhj) VALUES "
                                     "(?, '甲', localtimestamp(0), ?, localtimestamp(0), 0, 0, '收现金', ?::numeric, ?::numeric)"),
                      {number, period, amount, amount})
        && ledgerExec(QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfkmmc, jfje, dfkmdm, dfkmmc, dfje) VALUES "
                                     "(?, '收', '101', '现金', ?::numeric, '', '', 0), "
                                     "(?, '收', '', '', 0, '600', '主营业务收入', ?::numeric)"),
                      {number, amount, number, amount})
        && (!voided || ledgerExec(QStringLiteral("UPDATE f_pz SET zt = 1, zfr = '乙', zfsj = localtimestamp(0) WHERE pzbh = ?"),
                                  {number}))
        // Audited once its lines are written: an audited voucher's lines stay.
        && (!audited || ledgerExec(QStringLiteral("UPDATE f_pz SET sh = 1, shr = '乙' WHERE pzbh = ?"), {number}))
        && tx.commit();
}

} // namespace vt::test
