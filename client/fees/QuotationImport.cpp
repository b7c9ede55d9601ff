#include "client/fees/QuotationImport.h"

#include "client/core/LoginSession.h"
#include "client/core/DbRoutines.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/fees/FeeRates.h"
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

namespace {

// The weight breaks of a quotation line, lowest first: from this chargeable
// weight on (kg), the price column that applies.
struct WeightBreak {
    int from;
    const char *stem;
};
constexpr WeightBreak kWeightBreaks[] = {{0, "CN"},     {45, "C0"},     {100, "C100"}, {300, "C300"},
                                         {500, "C500"}, {1000, "C1000"}, {3000, "C3000"}};

const QString kAirExport = QStringLiteral("空运出口");

} // namespace

QString QuotationImportKindRefusal(const QString &job, const QString &kind)
{
    const QString k = kind.trimmed();
    if (k.isEmpty() || k == kAirExport)
        return {};
    if (k.startsWith(QStringLiteral("海运")))
        return QStringLiteral("工作号“%1”是%2业务：报价单只能关联空运出口工作号，海运报价单没有关联，不能导入。"
                              "海运的应收费用请在“应收”中用“增加(A)”逐笔录入。")
            .arg(job.trimmed(), k);
    return QStringLiteral("工作号“%1”是%2业务：报价单只能关联并导入空运出口工作号！").arg(job.trimmed(), k);
}

QuotationImportOutcome ImportQuotation(const QString &job, const QString &bjbh, bool exportJob,
                                       const std::function<bool(int)> &askRepeat, const PickQuotationLine &pickLine)
{
    const QString n = bjbh.trimmed();
    const QString j = job.trimmed();
    if (!core::IsConnected())
        return importFailed({QStringLiteral("08003"), QStringLiteral("数据库连接未打开")});
    if (j.isEmpty())
        return importRefused(QStringLiteral("请选择工作号码!"));
    if (!core::HasCmdRight(kFeeModule, QStringLiteral("N"), j))
        return importRefused(core::kJobClosedOrNoRightText);
    // An air quotation is imported into air-export jobs only.
    {
        const QVariant kind = core::Db().scalar(QStringLiteral("SELECT ywlx FROM a_gzzb WHERE ywlsh = ?"), {j});
        if (!kind.isValid() && core::Db().lastError().isError())
            return importFailed(core::Db().lastError());
        const QString refusal = QuotationImportKindRefusal(j, kind.toString());
        if (!refusal.isEmpty())
            return importRefused(refusal);
    }
    auto head = core::Db().query(QStringLiteral("SELECT sh, khqr, sc, khdm, khmc FROM e_bjd WHERE bjbh = ?"), {n});
    if (!head)
        return importFailed(core::Db().lastError());
    head->moveFirst();
    QString quoteClient;
    if (!head->eof()) {
        if (head->text(QStringLiteral("sc")).trimmed() == QLatin1String("1"))
            return importRefused(QStringLiteral("该报价单已经作废，不能导入结算系统！"));
        if (head->text(QStringLiteral("sh")).trimmed() != QLatin1String("1"))
            return importRefused(QStringLiteral("该报价单未经过审核，不能导入结算系统！"));
        if (head->text(QStringLiteral("khqr")).trimmed() != QLatin1String("1"))
            return importRefused(QStringLiteral("该报价单客户未经确认，不能导入结算系统！"));
        quoteClient = head->text(QStringLiteral("khdm")).trimmed();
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
    const auto chosen = [&](const QString &stem) -> const ImportItem * {
        for (const ImportItem &it : items)
            if (it.stem == stem)
                return &it;
        return nullptr;
    };
    auto lines = core::Db().query(
        QStringLiteral("SELECT l.*, d.lxmc AS rate_lxmc, d.xhgdm AS rate_xhgdm, d.cgsdm, d.cgsmc, d.ty, d.yj1, d.bzh "
                       "FROM e_bjmx l INNER JOIN e_bjd h ON h.bjbh = l.bjbh INNER JOIN e_dj d ON d.bh = l.bh "
                       "WHERE l.ky = 1 AND h.bjbh = ? ORDER BY l.bh"),
        {n});
    if (!lines)
        return importFailed(core::Db().lastError());
    if (lines->recordCount() == 0) {
        // Lines that are there but not ticked are not "no freight".
        const QVariant all = core::Db().scalar(QStringLiteral("SELECT count(*) FROM e_bjmx WHERE bjbh = ?"), {n});
        if (!all.isValid())
            return importFailed(core::Db().lastError());
        if (all.toLongLong() > 0)
            return importRefused(QStringLiteral("该报价单的运费记录都没有勾选“是否有效报价记录”，请在报价单中勾选要导入的运费后再导入。"));
        return importRefused(QStringLiteral("该报价单没有录入运费，操作无效"));
    }
    // The fees are the job's client's, at the job's chargeable weight.
    auto jobRow = core::Db().query(QStringLiteral("SELECT wtdwdm, wtdwmc, jfzl, xhgdm, hkgsdm FROM a_wtjh2 WHERE ywlsh = ?"), {j});
    if (!jobRow)
        return importFailed(core::Db().lastError());
    if (jobRow->recordCount() == 0)
        return importRefused(QStringLiteral("工作号“%1”不存在！").arg(j));
    const QString clientCode = jobRow->text(QStringLiteral("wtdwdm")).trimmed();
    const QString clientName = jobRow->text(QStringLiteral("wtdwmc")).trimmed();
    if (clientCode.isEmpty())
        return importRefused(QStringLiteral("该工作号没有委托单位，不能导入报价单应收费用！"));
    if (!quoteClient.isEmpty() && quoteClient.compare(clientCode, Qt::CaseInsensitive) != 0)
        return importRefused(QStringLiteral("报价单“%1”的客户（%2）不是该工作号的委托单位（%3），不能导入！")
                                 .arg(n, quoteClient, clientCode));
    const auto weight = Decimal::parse(jobRow->text(QStringLiteral("jfzl")).trimmed());
    if (!weight || !(Decimal() < *weight))
        return importRefused(QStringLiteral("该工作号没有计费重量，不能按重量段导入运费！"));
    const Decimal chargeable = weight->round(2, RoundingMode::HalfAwayFromZero);
    const QDate today = core::GetToday();
    // One freight fee for the shipment: the line to the job's port of
    // discharge, of its carrier when the job names one; when several could
    // carry it the clerk picks one.
    const QString destination = jobRow->text(QStringLiteral("xhgdm")).trimmed();
    const QString carrier = jobRow->text(QStringLiteral("hkgsdm")).trimmed();
    const auto same = [](const QString &a, const QString &b) { return a.trimmed().compare(b, Qt::CaseInsensitive) == 0; };
    QStringList candidates;
    for (lines->moveFirst(); !lines->eof(); lines->moveNext())
        if ((destination.isEmpty() || same(lines->text(QStringLiteral("rate_xhgdm")), destination))
            && (carrier.isEmpty() || same(lines->text(QStringLiteral("cgsdm")), carrier)))
            candidates << lines->text(QStringLiteral("bh")).trimmed();
    if (candidates.isEmpty()) {
        if (destination.isEmpty())
            return importRefused(QStringLiteral("报价单“%1”没有航空公司%2的有效运价，不能导入！").arg(n, carrier));
        if (carrier.isEmpty())
            return importRefused(QStringLiteral("报价单“%1”没有到卸货港%2的有效运价，不能导入！").arg(n, destination));
        return importRefused(
            QStringLiteral("报价单“%1”没有到卸货港%2、航空公司%3的有效运价，不能导入！").arg(n, destination, carrier));
    }
    QString lineBh = candidates.first();
    if (candidates.size() > 1) {
        const QString why =
            destination.isEmpty()
                ? QStringLiteral("工作号“%1”没有卸货港，报价单“%2”有%3条运价可以导入，一票只导入一笔运费，请选择其中一条。")
                      .arg(j, n)
                      .arg(candidates.size())
                : QStringLiteral("报价单“%1”有%2条到卸货港%3的运价，一票只导入一笔运费，请选择其中一条。")
                      .arg(n)
                      .arg(candidates.size())
                      .arg(destination);
        if (!pickLine)
            return importRefused(why);
        lineBh = pickLine(why, n, candidates).trimmed();
        if (lineBh.isEmpty()) {
            QuotationImportOutcome cancelled;
            cancelled.cancelled = true;
            return cancelled;
        }
        if (!candidates.contains(lineBh, Qt::CaseInsensitive))
            return importRefused(QStringLiteral("运价“%1”不是该工作号可以导入的运价！").arg(lineBh));
    }
    lines->moveFirst();
    while (!lines->eof() && !same(lines->text(QStringLiteral("bh")), lineBh))
        lines->moveNext();

    // A break applies from its weight on: the highest break chosen on the
    // quotation and priced on the line at or below the chargeable weight.
    const auto linePrice = [&](const QString &stem) {
        return importDecimal(lines->text(stem.toLower())).round(2, RoundingMode::HalfAwayFromZero);
    };
    const ImportItem *lowestChosen = nullptr;
    const ImportItem *reached = nullptr;
    const ImportItem *breakItem = nullptr;
    for (const WeightBreak &b : kWeightBreaks) {
        const ImportItem *it = chosen(QString::fromLatin1(b.stem));
        if (!it)
            continue;
        if (!lowestChosen)
            lowestChosen = it;
        if (chargeable < Decimal(qint64(b.from)))
            break;
        reached = it;
        if (!linePrice(it->stem).isZero())
            breakItem = it;
    }
    if (!lowestChosen)
        return importRefused(QStringLiteral("该报价单没有选择重量段报价项目，不能按计费重量导入运费！"));
    if (!reached)
        return importRefused(QStringLiteral("计费重量%1低于该报价单选择的最低重量段（%2），不能导入！")
                                 .arg(chargeable.toString(2), lowestChosen->name));
    if (!breakItem)
        return importRefused(QStringLiteral("报价单运价“%1”在计费重量%2所在的重量段（%3）没有价格，不能导入！")
                                 .arg(lineBh, chargeable.toString(2), reached->name));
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

    // Each fee takes the day's rate to yuan as a typed fee does: a currency
    // without one stops the import before anything is written.
    QHash<QString, Decimal> rates;
    const auto rateOf = [&](const QString &currency, QuotationImportOutcome &refusal) {
        const QString key = currency.trimmed().toUpper();
        if (rates.contains(key))
            return true;
        if (key.isEmpty()) {
            refusal = importRefused(QStringLiteral("报价单的费用没有币种，不能导入！"));
            return false;
        }
        db::DbError error;
        const auto rate = DayRateToCny(key, today, error);
        if (error.isError()) {
            refusal = importFailed(error);
            return false;
        }
        if (!rate) {
            refusal = importRefused(NoRateToCnyText(key));
            return false;
        }
        rates.insert(key, *rate);
        return true;
    };
    // The freight fee type: the live fee type (a leaf) named as the rate's
    // fee item (空运费 for 运费), else the codes the import has always used.
    const auto freightType = [&](const QString &rateType, QString &id, QString &name) {
        // An air rate's 运费 is air freight.
        const QStringList names = rateType == QStringLiteral("运费")
                                      ? QStringList{QStringLiteral("空运费"), rateType}
                                      : QStringList{rateType};
        for (const QString &candidate : names) {
            if (candidate.isEmpty())
                break;
            auto rs = core::Db().query(QStringLiteral("SELECT expensetypeid, cname FROM info_expensetype"
                                                      " WHERE cname = ? AND bdelflag = 0 AND isend = 1"
                                                      " ORDER BY expensetypeid LIMIT 1"),
                                       {candidate});
            if (!rs)
                return false;
            if (rs->recordCount() > 0) {
                id = rs->text(QStringLiteral("expensetypeid")).trimmed();
                name = rs->text(QStringLiteral("cname")).trimmed();
                return true;
            }
        }
        id = rateType == QStringLiteral("运费") ? QStringLiteral("3103") : QStringLiteral("3102");
        name = rateType;
        return true;
    };

    std::vector<bus_expense> planned;
    const auto common = [&](bus_expense &fee) {
        fee.setBalanceUnitID(clientCode);
        fee.setBalanceUnitName(clientName);
    };
    {
        const QString rateType = lines->text(QStringLiteral("rate_lxmc")).trimmed();
        // Rebate kinds of a rate: 1 a percentage, 2 a fixed amount.
        const QString kind = lines->text(QStringLiteral("ty")).trimmed();
        const Decimal rebate = importDecimal(lines->text(QStringLiteral("yj1")));
        const QString stem = breakItem->stem;
        const Decimal price = linePrice(stem);
        const QString currency = lines->text(stem.toLower() + QStringLiteral("bb")).trimmed();
        Decimal quantity = chargeable;
        Decimal unitPrice = price;
        Decimal sum = (chargeable * price).round(2, RoundingMode::HalfAwayFromZero);
        QString unit = QStringLiteral("KGS");
        QString feeCurrency = currency;
        // Below the quoted minimum the minimum is charged, once; a minimum in
        // another currency is compared at the day's rates.
        const Decimal minimum = chosen(QStringLiteral("CM")) ? linePrice(QStringLiteral("CM")) : Decimal();
        if (!minimum.isZero()) {
            QString minCurrency = lines->text(QStringLiteral("cmbb")).trimmed();
            if (minCurrency.isEmpty())
                minCurrency = currency;
            bool below = sum < minimum;
            if (!same(minCurrency, currency)) {
                std::optional<Decimal> toCny[2];
                const QString both[2] = {currency, minCurrency};
                for (int i = 0; i < 2; ++i) {
                    db::DbError error;
                    toCny[i] = DayRateToCny(both[i], today, error);
                    if (error.isError())
                        return importFailed(error);
                    if (!toCny[i])
                        return importRefused(
                            QStringLiteral("最低收费的币种（%1）与重量段运价的币种（%2）不同，当天没有%3和本位币的汇率，"
                                           "无法比较最低收费，不能导入！")
                                .arg(minCurrency, currency, both[i].isEmpty() ? QStringLiteral("空币种") : both[i]));
                }
                below = sum * *toCny[0] < minimum * *toCny[1];
            }
            if (below) {
                quantity = Decimal(qint64(1));
                unitPrice = minimum;
                sum = minimum;
                unit = QStringLiteral("MIN");
                feeCurrency = minCurrency;
            }
        }
        QuotationImportOutcome refusal;
        if (!rateOf(feeCurrency, refusal))
            return refusal;
        Decimal proportion = Decimal::fromMantissa(0, 8);
        Decimal commission = Decimal::fromMantissa(0, 4);
        if (kind == QLatin1String("1")) {
            proportion = *rebate.divide(Decimal(100), 8, RoundingMode::HalfEven);
            commission = (sum * proportion).round(2, RoundingMode::HalfAwayFromZero);
        } else if (kind == QLatin1String("2")) {
            commission = rebate.round(2, RoundingMode::HalfAwayFromZero);
        }
        QString typeId, typeName;
        if (!freightType(rateType, typeId, typeName))
            return importFailed(core::Db().lastError());
        bus_expense fee;
        fee.dr = core::Record::ModeDefaults;
        common(fee);
        fee.setBalanceType(lines->text(QStringLiteral("yfdf")).trimmed() == QStringLiteral("预付")
                               ? QStringLiteral("PREPAID")
                               : QStringLiteral("COLLECT"));
        fee.setPayUnitID(lines->text(QStringLiteral("jsdwdm")).trimmed());
        fee.setPayUnitName(lines->text(QStringLiteral("jsdwmc")).trimmed());
        fee.setExpenseTypeID(typeId);
        fee.setExpenseTypeName(typeName);
        fee.setExpenseCurrID(feeCurrency);
        fee.setMeasureUnitID(unit);
        fee.setAmount(quantity.toString());
        fee.setUnitPrice(unitPrice.toString());
        fee.setExpenseSum(sum.toString());
        fee.setCommisionProportion(proportion.toString());
        fee.setCommision(commission.toString());
        fee.setExpenseRemark(lines->text(QStringLiteral("bzh")));
        planned.push_back(fee);
    }
    const size_t freightCount = planned.size();
    for (charges->moveFirst(); !charges->eof(); charges->moveNext()) {
        const Decimal amount = importDecimal(charges->text(QStringLiteral("fyje"))).round(2, RoundingMode::HalfAwayFromZero);
        const QString currency = charges->text(QStringLiteral("fybb")).trimmed();
        QuotationImportOutcome refusal;
        if (!rateOf(currency, refusal))
            return refusal;
        bus_expense fee;
        fee.dr = core::Record::ModeDefaults;
        common(fee);
        fee.setBalanceType(charges->text(QStringLiteral("yfdf")).trimmed() == QStringLiteral("预付")
                               ? QStringLiteral("PREPAID")
                               : QStringLiteral("COLLECT"));
        fee.setPayUnitID(charges->text(QStringLiteral("jsdwdm")).trimmed());
        fee.setPayUnitName(charges->text(QStringLiteral("jsdwmc")).trimmed());
        fee.setExpenseTypeID(charges->text(QStringLiteral("fydm")).trimmed());
        fee.setExpenseTypeName(charges->text(QStringLiteral("cname")).trimmed());
        fee.setExpenseCurrID(currency);
        fee.setMeasureUnitID(QStringLiteral("票"));
        // One charge per bill: the customer pays the quoted amount.
        fee.setAmount(QStringLiteral("1"));
        fee.setUnitPrice(amount.toString());
        fee.setExpenseSum(amount.toString());
        fee.setCommisionProportion(QStringLiteral("0"));
        fee.setCommision(QStringLiteral("0"));
        fee.setExpenseRemark(charges->text(QStringLiteral("bz")));
        planned.push_back(fee);
    }

    // Fees the job already holds as this import would write them: asked first.
    int repeated = 0;
    for (const bus_expense &fee : planned) {
        const QVariant v = core::Db().scalar(
            QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ? AND binorout = 0 AND bdelflag = 0"
                           " AND expensetypeid = ? AND expensecurrid = ? AND expensesum = ?::numeric"
                           " AND balanceunitid = ?"),
            {j, fee.ExpenseTypeID(), fee.ExpenseCurrID(), fee.ExpenseSum(), fee.BalanceUnitID()});
        if (!v.isValid())
            return importFailed(core::Db().lastError());
        repeated += v.toLongLong() > 0 ? 1 : 0;
    }
    if (repeated > 0 && !(askRepeat && askRepeat(repeated))) {
        QuotationImportOutcome cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }

    QuotationImportOutcome out;
    db::Transaction tx(core::Db());
    if (!tx.started())
        return importFailed(core::Db().lastError());
    for (bus_expense &fee : planned) {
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
        fee.setRate(rates.value(fee.ExpenseCurrID().trimmed().toUpper()).toString());
        fee.setApportionAmount(QStringLiteral("0"));
        const QString number = core::GetAutoID(QStringLiteral("Expense"));
        if (number.trimmed().isEmpty()) {
            out.error = {QStringLiteral("XX000"), QStringLiteral("费用单号生成失败，导入取消！")};
            return out;
        }
        fee.setExpenseID(number);
        if (fee.bDirty || !fee.ObjToDb(fee)) {
            out.error = fee.lastError().isError()
                            ? fee.lastError()
                            : db::DbError{QStringLiteral("22000"), QStringLiteral("报价单费用的数据无效，导入取消！")};
            return out;
        }
        // The rates of the day recorded beside the fee, as for a typed fee.
        db::DbError rateError;
        if (!AutoExchgRate(number, today, &rateError)) {
            out.error = rateError;
            return out;
        }
    }
    if (!tx.commit()) {
        out.error = core::Db().lastError();
        return out;
    }
    out.freightFees = int(freightCount);
    out.otherFees = int(planned.size() - freightCount);
    out.ok = true;
    return out;
}

} // namespace vt::fees
