#include "client/fees/QuotationImport.h"

#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/fees/FeeRecords.h"
#include "client/fees/frmFeeYw.h"

namespace vt::fees {

namespace {

// The price columns a quotation line has; an item's stem must be one.
const QStringList kImportStems = {QStringLiteral("CM"),   QStringLiteral("CN"),   QStringLiteral("C0"),
                                QStringLiteral("C100"), QStringLiteral("C300"), QStringLiteral("C500"),
                                QStringLiteral("C1000"), QStringLiteral("C3000")};

QuotationImportOutcome importRefused(const QString &why)
{
    QuotationImportOutcome o;
    o.message = why;
    return o;
}

QuotationImportOutcome importFailed(const db::DbError &e)
{
    QuotationImportOutcome o;
    o.error = e.isError() ? e : db::DbError{QStringLiteral("XX000"), QStringLiteral("导入失败")};
    return o;
}

Decimal importDecimal(const QString &text)
{
    auto d = Decimal::parse(text.trimmed());
    return d ? *d : Decimal::fromMantissa(0, 4);
}

struct ImportItem {
    QString stem, name;
};

} // namespace

QString LinkedQuotation(const QString &job, db::DbError &error)
{
    error = {};
    const QVariant v = core::Db().scalar(QStringLiteral("SELECT bjbh FROM e_bjdtogzh WHERE gzh = ? ORDER BY gzh LIMIT 1"),
                                         {job.trimmed()});
    if (!v.isValid() && core::Db().lastError().isError())
        error = core::Db().lastError();
    return v.toString().trimmed();
}

QuotationImportOutcome ImportQuotation(const QString &job, const QString &bjbh, bool exportJob)
{
    const QString n = bjbh.trimmed();
    const QString j = job.trimmed();
    if (!core::IsConnected())
        return importFailed({QStringLiteral("08003"), QStringLiteral("数据库连接未打开")});
    if (j.isEmpty())
        return importRefused(QStringLiteral("请选择工作号码!"));
    if (!core::HasCmdRight(kFeeModule, QStringLiteral("N"), j))
        return importRefused(core::kJobClosedOrNoRightText);
    auto head = core::Db().query(QStringLiteral("SELECT sh, khqr, sc FROM e_bjd WHERE bjbh = ?"), {n});
    if (!head)
        return importFailed(core::Db().lastError());
    head->moveFirst();
    if (!head->eof()) {
        if (head->text(QStringLiteral("sc")).trimmed() == QLatin1String("1"))
            return importRefused(QStringLiteral("该报价单已经作废，不能导入结算系统！"));
        if (head->text(QStringLiteral("sh")).trimmed() != QLatin1String("1"))
            return importRefused(QStringLiteral("该报价单未经过审核，不能导入结算系统！"));
        if (head->text(QStringLiteral("khqr")).trimmed() != QLatin1String("1"))
            return importRefused(QStringLiteral("该报价单客户未经确认，不能导入结算系统！"));
    }
    if (n.isEmpty())
        return importRefused(QStringLiteral("还没有进行关联,请在报价系统中设置关联"));
    auto itemRows = core::Db().query(
        QStringLiteral("SELECT sfileld, xmmc FROM e_bjxm WHERE xz = 1 AND bjbh = ? ORDER BY sorder"), {n});
    if (!itemRows)
        return importFailed(core::Db().lastError());
    std::vector<ImportItem> items;
    for (itemRows->moveFirst(); !itemRows->eof(); itemRows->moveNext()) {
        QString stem = itemRows->text(QStringLiteral("sfileld")).trimmed().toUpper();
        if (stem.isEmpty())
            stem = QStringLiteral("CM");
        const QString name = itemRows->text(QStringLiteral("xmmc")).trimmed();
        // The stem names a column: only a price column of the line will do.
        if (!kImportStems.contains(stem))
            return importRefused(QStringLiteral("报价项目“%1”的价格列“%2”不存在，不能导入！").arg(name, stem));
        items.push_back({stem, name});
    }
    if (items.empty())
        return importRefused(QStringLiteral("该报价单没有设置有效的报价项目,或者没有选择有效的报价项目记录，请联系相关报价人员设置有效的报价项目。"));
    auto lines = core::Db().query(
        QStringLiteral("SELECT l.*, d.lxmc AS rate_lxmc, d.cgsdm, d.cgsmc, d.ty, d.yj1, d.bzh "
                       "FROM e_bjmx l INNER JOIN e_bjd h ON h.bjbh = l.bjbh INNER JOIN e_dj d ON d.bh = l.bh "
                       "WHERE l.ky = 1 AND h.bjbh = ? ORDER BY l.bh"),
        {n});
    if (!lines)
        return importFailed(core::Db().lastError());
    if (lines->recordCount() == 0)
        return importRefused(QStringLiteral("该报价单没有录入运费，操作无效"));
    auto charges = core::Db().query(
        QStringLiteral("SELECT q.fydm, q.fyje, q.fybb, q.bz, q.yfdf, q.jsdwdm, q.jsdwmc, t.cname "
                       "FROM e_qtfybj q LEFT JOIN info_expensetype t ON t.expensetypeid = q.fydm "
                       "WHERE q.bjbh = ? ORDER BY q.id"),
        {n});
    if (!charges)
        return importFailed(core::Db().lastError());
    const QString now =
        core::Db().scalar(QStringLiteral("SELECT to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')")).toString();
    if (now.isEmpty())
        return importFailed(core::Db().lastError());

    QuotationImportOutcome out;
    db::Transaction tx(core::Db());
    if (!tx.started())
        return importFailed(core::Db().lastError());
    const auto write = [&](bus_expense &fee) {
        fee.setConsignCode(j);
        fee.setConsignID(QStringLiteral(""));
        fee.setCredit(QStringLiteral(""));
        fee.setOccurDate(now);
        fee.setOperateDate(now);
        fee.setValidatedate(now);
        fee.setOperator(core::login().userId);
        fee.setbAuditing(QStringLiteral("0"));
        fee.setBDelFlag(QStringLiteral("0"));
        fee.setbInOrOut(QStringLiteral("0"));
        fee.setbSpecial(QStringLiteral("0"));
        fee.setbCK(exportJob ? QStringLiteral("1") : QStringLiteral("2"));
        fee.setValidateFlag(QStringLiteral("1"));
        fee.setRate(QStringLiteral("0"));
        fee.setApportionAmount(QStringLiteral("0"));
        const QString number = core::GetAutoID(QStringLiteral("Expense"));
        if (number.trimmed().isEmpty()) {
            out.error = {QStringLiteral("XX000"), QStringLiteral("费用单号生成失败，导入取消！")};
            return false;
        }
        fee.setExpenseID(number);
        if (!fee.ObjToDb(fee)) {
            out.error = fee.lastError();
            return false;
        }
        return true;
    };
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        const QString typeName = lines->text(QStringLiteral("rate_lxmc")).trimmed();
        // Rebate kinds of a rate: 1 a percentage, 2 a fixed amount.
        const QString kind = lines->text(QStringLiteral("ty")).trimmed();
        const Decimal rebate = importDecimal(lines->text(QStringLiteral("yj1")));
        for (const ImportItem &it : items) {
            bus_expense fee;
            fee.dr = core::Record::ModeDefaults;
            const Decimal price = importDecimal(lines->text(it.stem.toLower())).round(4, RoundingMode::HalfEven);
            Decimal proportion = Decimal::fromMantissa(0, 8);
            Decimal commission = Decimal::fromMantissa(0, 4);
            if (kind == QLatin1String("1")) {
                proportion = *rebate.divide(Decimal(100), 8, RoundingMode::HalfEven);
                commission = (price * proportion).round(2, RoundingMode::HalfEven);
            } else if (kind == QLatin1String("2")) {
                commission = rebate.round(4, RoundingMode::HalfEven);
            }
            fee.setBalanceUnitID(lines->text(QStringLiteral("cgsdm")).trimmed());
            fee.setBalanceUnitName(lines->text(QStringLiteral("cgsmc")).trimmed());
            fee.setBalanceType(lines->text(QStringLiteral("yfdf")).trimmed() == QStringLiteral("预付")
                                   ? QStringLiteral("PREPAID")
                                   : QStringLiteral("COLLECT"));
            fee.setPayUnitID(lines->text(QStringLiteral("jsdwdm")).trimmed());
            fee.setPayUnitName(lines->text(QStringLiteral("jsdwmc")).trimmed());
            fee.setExpenseTypeID(typeName == QStringLiteral("运费") ? QStringLiteral("3103") : QStringLiteral("3102"));
            fee.setExpenseTypeName(typeName);
            fee.setExpenseCurrID(lines->text(it.stem.toLower() + QStringLiteral("bb")).trimmed());
            fee.setMeasureUnitID(it.name);
            fee.setAmount(QStringLiteral("1"));
            fee.setUnitPrice(price.toString());
            fee.setExpenseSum(price.toString());
            fee.setCommisionProportion(proportion.toString());
            fee.setCommision(commission.toString());
            fee.setExpenseRemark(lines->text(QStringLiteral("bzh")));
            if (!write(fee))
                return out;
            ++out.freightFees;
        }
    }
    for (charges->moveFirst(); !charges->eof(); charges->moveNext()) {
        bus_expense fee;
        fee.dr = core::Record::ModeDefaults;
        const Decimal amount = importDecimal(charges->text(QStringLiteral("fyje"))).round(4, RoundingMode::HalfEven);
        fee.setBalanceUnitID(QStringLiteral(""));
        fee.setBalanceUnitName(QStringLiteral(""));
        fee.setBalanceType(charges->text(QStringLiteral("yfdf")).trimmed() == QStringLiteral("预付")
                               ? QStringLiteral("PREPAID")
                               : QStringLiteral("COLLECT"));
        fee.setPayUnitID(charges->text(QStringLiteral("jsdwdm")).trimmed());
        fee.setPayUnitName(charges->text(QStringLiteral("jsdwmc")).trimmed());
        fee.setExpenseTypeID(charges->text(QStringLiteral("fydm")).trimmed());
        fee.setExpenseTypeName(charges->text(QStringLiteral("cname")).trimmed());
        fee.setExpenseCurrID(charges->text(QStringLiteral("fybb")).trimmed());
        fee.setMeasureUnitID(QStringLiteral("票"));
        // One charge per bill: the customer pays the quoted amount.
        fee.setAmount(QStringLiteral("1"));
        fee.setUnitPrice(amount.toString());
        fee.setExpenseSum(amount.toString());
        fee.setCommisionProportion(QStringLiteral("0"));
        fee.setCommision(QStringLiteral("0"));
        fee.setExpenseRemark(charges->text(QStringLiteral("bz")));
        if (!write(fee))
            return out;
        ++out.otherFees;
    }
    if (!tx.commit()) {
        out.error = core::Db().lastError();
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace vt::fees
