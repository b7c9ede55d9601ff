#pragma once
// The small fixture of the fee tests: two jobs, rates (CNY 1, USD 7.1234,
// JPY 0.048123 per unit) and a few fee types.
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/fees/FeeRecords.h"
#include "platform/spread/SpreadGrid.h"

#include <QDebug>
#include <QTest>
#include <QVariant>

namespace vt::test {

inline bool feeExec(const QString &sql, const QVariantList &params = {})
{
    const bool ok = core::Db().execute(sql, params);
    if (!ok)
        qWarning() << sql << core::Db().lastError().message;
    return ok;
}

inline QString feeValue(const QString &sql, const QVariantList &params = {})
{
    const QVariant v = core::Db().scalar(sql, params);
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

inline int feeCount(const QString &sql, const QVariantList &params = {})
{
    return core::Db().scalar(sql, params).toInt();
}

inline bool feeFixture()
{
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().userName = QStringLiteral("系统管理员");
    core::ResetRightsCache();
    return feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES "
                                  "('J1', 'J1', '海运出口', '新建', 0), ('J2', 'J2', '空运进口', '新建', 0)"))
        && feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq, yjddrq) VALUES "
                                  "('J1', '2026-11-05', '2026-11-20'), ('J2', '2026/11/07', '2026-11-09')"))
        && feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)"
                                  " VALUES ('USD', 'CNY', 100, 712.34, '2026-01-01', '2026-12-31'),"
                                  " ('JPY', 'CNY', 100, 4.8123, '2026-01-01', '2026-12-31'),"
                                  " ('JPY', 'CNY', 100, 4.7000, '2025-01-01', '2025-12-31')"))
        && feeExec(QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, ename) VALUES "
                                  "('31', '运费', 'FREIGHT'), ('3101', '海运费', 'O/F'), ('3102', '空运费', 'A/F'),"
                                  " ('32', '港杂费', 'LOCAL'), ('3201', '文件费', 'DOC')"));
}

// Customer C001, the consignor of every fixture job.
inline bool consignorFixture()
{
    return feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES "
                                  "('C001', '上海远航国际贸易有限公司', 'YUANHANG', 1, 0)"))
        && feeExec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'C001', wtdwmc = '上海远航国际贸易有限公司'"));
}

// A new fee of the job with the values a fee dialog gives; not saved.
inline fees::bus_expense newFee(const QString &id, const QString &job, const QString &currency = QStringLiteral("USD"),
                                const QString &sum = QStringLiteral("100.00"))
{
    fees::bus_expense f;
    f.dr = core::Record::ModeNormal;
    f.setExpenseID(id);
    f.setConsignCode(job);
    f.setBalanceUnitID(QStringLiteral("C001"));
    f.setBalanceUnitName(QStringLiteral("上海远航国际贸易有限公司"));
    f.setBalanceType(QStringLiteral("PREPAID"));
    f.setExpenseTypeID(QStringLiteral("3101"));
    f.setExpenseTypeName(QStringLiteral("海运费"));
    f.setExpenseCurrID(currency);
    f.setMeasureUnitID(QStringLiteral("CTNR"));
    f.setAmount(QStringLiteral("1"));
    f.setUnitPrice(sum);
    f.setExpenseSum(sum);
    f.setCommisionProportion(QStringLiteral("0"));
    f.setCommision(QStringLiteral("0"));
    f.setRate(QStringLiteral("1"));
    f.setOperator(QStringLiteral("ADMIN"));
    f.setbCK(QStringLiteral("1"));
    f.setbSpecial(QStringLiteral("0"));
    f.setbInOrOut(QStringLiteral("0"));
    return f;
}

// The grid row of a fee by its number, 0 when it is not listed.
inline int rowOf(spread::SpreadGrid *g, const QString &feeNo)
{
    const int c = g->columnOfField(QStringLiteral("费用单号"));
    for (int r = 1; c > 0 && r <= g->MaxRows(); ++r)
        if (g->GetText(c, r).trimmed() == feeNo)
            return r;
    return 0;
}

// Leaves a code box as a clerk does: "tab", "enter", "click" (on
// elsewhere), "lose" (the focus goes away) or "save" (a click on save).
inline void leaveBox(QWidget *box, const QString &how, QWidget *elsewhere, QWidget *save)
{
    if (how == u"tab")
        QTest::keyClick(box, Qt::Key_Tab);
    else if (how == u"enter")
        QTest::keyClick(box, Qt::Key_Return);
    else if (how == u"click")
        QTest::mouseClick(elsewhere, Qt::LeftButton);
    else if (how == u"lose")
        box->clearFocus();
    else
        QTest::mouseClick(save, Qt::LeftButton);
}

// Signs in as another user, with that user's rights read afresh.
inline void setUser(const QString &id)
{
    core::editLogin().userId = id;
    core::editLogin().userName = id;
    core::ResetRightsCache();
}

} // namespace vt::test
