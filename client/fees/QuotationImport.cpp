#include "client/fees/QuotationImport.h"

#include "client/core/LoginSession.h"
#include "client/core/DbRoutines.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/fees/FeeRates.h"
#include "client/fees/FeeRecords.h"
#include "client/fees/frmFeeYw.h"

#include <algorithm>
#include <optional>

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

QuotationImportOutcome importCancelled()
{
    QuotationImportOutcome o;
    o.cancelled = true;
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

// The weight breaks of a quotation line, lowest first: from this chargeable
// weight on (kg), the price column that applies.
struct WeightBreak {
    int from;
    const char *stem;
};
constexpr WeightBreak kWeightBreaks[] = {{0, "CN"},     {45, "C0"},     {100, "C100"}, {300, "C300"},
                                         {500, "C500"}, {1000, "C1000"}, {3000, "C3000"}};

const QString kAirExport = QStringLiteral("空运出口");

// A step of the import: nothing when it went through, else how the import
// ends (a refusal, a failure, a cancel).
using Step = std::optional<QuotationImportOutcome>;

// What the import has gathered and will write.
struct ImportRun {
    QString job, bjbh;
    bool exportJob = false;
    QDate today;
    QString quoteClient;
    std::vector<ImportItem> items;
    std::optional<db::Recordset> lines; // the lines marked for import, on the chosen one
    QString clientCode, clientName, destination, carrier;
    Decimal chargeable;
    QString lineBh;
    const ImportItem *breakItem = nullptr;
    QHash<QString, Decimal> rates; // to CNY, by currency
    std::vector<bus_expense> planned;
    size_t freightCount = 0;
    QString freightType;               // the fee type of the import's freight
    std::vector<bus_expense> standing; // the job's freight fees the clerk was asked about
    bool replaceStanding = false;
    // After a freight replace: the other charges the job holds already, by
    // the index of the planned fee that replaces each (when the clerk says so).
    std::vector<std::pair<size_t, bus_expense>> standingCharges;
    QStringList replaced; // each fee replaced: its words, old figure → new
    QString now;

    const ImportItem *chosen(const QString &stem) const
    {
        for (const ImportItem &it : items)
            if (it.stem == stem)
                return &it;
        return nullptr;
    }
    Decimal linePrice(const QString &stem) const
    {
        return importDecimal(lines->text(stem.toLower())).round(2, RoundingMode::HalfAwayFromZero);
    }
};

// ------------------------------------------------------------ gather

Step checkJobMayImport(const ImportRun &run)
{
    if (!core::IsConnected())
        return importFailed({QStringLiteral("08003"), QStringLiteral("数据库连接未打开")});
    if (run.job.isEmpty())
        return importRefused(QStringLiteral("请选择工作号码!"));
    if (!core::HasCmdRight(kFeeModule, QStringLiteral("N"), run.job))
        return importRefused(core::RefusalText()); // empty after a failed read, which has been said
    // An air quotation is imported into air-export jobs only.
    const QVariant kind = core::Db().scalar(QStringLiteral("SELECT ywlx FROM a_gzzb WHERE ywlsh = ?"), {run.job});
    if (!kind.isValid() && core::Db().lastError().isError())
        return importFailed(core::Db().lastError());
    const QString refusal = QuotationImportKindRefusal(run.job, kind.toString());
    if (!refusal.isEmpty())
        return importRefused(refusal);
    return {};
}

Step readQuotationHead(ImportRun &run)
{
    auto head = core::Db().query(QStringLiteral("SELECT sh, khqr, sc, khdm, khmc FROM e_bjd WHERE bjbh = ?"), {run.bjbh});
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
        run.quoteClient = head->text(QStringLiteral("khdm")).trimmed();
    }
    if (run.bjbh.isEmpty())
        return importRefused(QStringLiteral("还没有进行关联,请在报价系统中设置关联"));
    return {};
}

Step readChosenItems(ImportRun &run)
{
    auto rows = core::Db().query(
        QStringLiteral("SELECT sfileld, xmmc FROM e_bjxm WHERE xz = 1 AND bjbh = ? ORDER BY sorder"), {run.bjbh});
    if (!rows)
        return importFailed(core::Db().lastError());
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        QString stem = rows->text(QStringLiteral("sfileld")).trimmed().toUpper();
        if (stem.isEmpty())
            stem = QStringLiteral("CM");
        const QString name = rows->text(QStringLiteral("xmmc")).trimmed();
        // The stem names a column: only a price column of the line will do.
        if (!kImportStems.contains(stem))
            return importRefused(QStringLiteral("报价项目“%1”的价格列“%2”不存在，不能导入！").arg(name, stem));
        run.items.push_back({stem, name});
    }
    if (run.items.empty())
        return importRefused(QStringLiteral("该报价单没有设置有效的报价项目,或者没有选择有效的报价项目记录，请联系相关报价人员设置有效的报价项目。"));
    return {};
}

Step readImportLines(ImportRun &run)
{
    run.lines = core::Db().query(
        QStringLiteral("SELECT l.*, d.lxmc AS rate_lxmc, d.xhgdm AS rate_xhgdm, d.cgsdm, d.cgsmc, d.ty, d.yj1, d.bzh "
                       "FROM e_bjmx l INNER JOIN e_bjd h ON h.bjbh = l.bjbh INNER JOIN e_dj d ON d.bh = l.bh "
                       "WHERE l.ky = 1 AND h.bjbh = ? ORDER BY l.bh"),
        {run.bjbh});
    if (!run.lines)
        return importFailed(core::Db().lastError());
    if (run.lines->recordCount() > 0)
        return {};
    // Lines that are there but not ticked are not "no freight".
    const QVariant all = core::Db().scalar(QStringLiteral("SELECT count(*) FROM e_bjmx WHERE bjbh = ?"), {run.bjbh});
    if (!all.isValid())
        return importFailed(core::Db().lastError());
    if (all.toLongLong() > 0)
        return importRefused(QStringLiteral("该报价单的运费记录都没有勾选“是否有效报价记录”，请在报价单中勾选要导入的运费后再导入。"));
    return importRefused(QStringLiteral("该报价单没有录入运费，操作无效"));
}

Step readJobForImport(ImportRun &run)
{
    // The fees are the job's client's, at the job's chargeable weight.
    auto jobRow = core::Db().query(
        QStringLiteral("SELECT wtdwdm, wtdwmc, jfzl, xhgdm, hkgsdm FROM a_wtjh2 WHERE ywlsh = ?"), {run.job});
    if (!jobRow)
        return importFailed(core::Db().lastError());
    if (jobRow->recordCount() == 0)
        return importRefused(QStringLiteral("工作号“%1”不存在！").arg(run.job));
    run.clientCode = jobRow->text(QStringLiteral("wtdwdm")).trimmed();
    run.clientName = jobRow->text(QStringLiteral("wtdwmc")).trimmed();
    if (run.clientCode.isEmpty())
        return importRefused(QStringLiteral("该工作号没有委托单位，不能导入报价单应收费用！"));
    if (!run.quoteClient.isEmpty() && !core::SameKey(run.quoteClient, run.clientCode))
        return importRefused(QStringLiteral("报价单“%1”的客户（%2）不是该工作号的委托单位（%3），不能导入！")
                                 .arg(run.bjbh, run.quoteClient, run.clientCode));
    const auto weight = Decimal::parse(jobRow->text(QStringLiteral("jfzl")).trimmed());
    if (!weight || !(Decimal() < *weight))
        return importRefused(QStringLiteral("该工作号没有计费重量，不能按重量段导入运费！"));
    run.chargeable = weight->round(2, RoundingMode::HalfAwayFromZero);
    run.destination = jobRow->text(QStringLiteral("xhgdm")).trimmed();
    run.carrier = jobRow->text(QStringLiteral("hkgsdm")).trimmed();
    return {};
}

// One freight fee for the shipment: the line to the job's port of
// discharge, of its carrier when the job names one; when several could
// carry it the clerk picks one.
Step pickFreightLine(ImportRun &run, const PickQuotationLine &pickLine)
{
    db::Recordset &lines = *run.lines;
    QStringList candidates;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        if ((run.destination.isEmpty() || core::SameKey(lines.text(QStringLiteral("rate_xhgdm")), run.destination))
            && (run.carrier.isEmpty() || core::SameKey(lines.text(QStringLiteral("cgsdm")), run.carrier)))
            candidates << lines.text(QStringLiteral("bh")).trimmed();
    const QString &n = run.bjbh;
    if (candidates.isEmpty()) {
        if (run.destination.isEmpty())
            return importRefused(QStringLiteral("报价单“%1”没有航空公司%2的有效运价，不能导入！").arg(n, run.carrier));
        if (run.carrier.isEmpty())
            return importRefused(QStringLiteral("报价单“%1”没有到卸货港%2的有效运价，不能导入！").arg(n, run.destination));
        return importRefused(QStringLiteral("报价单“%1”没有到卸货港%2、航空公司%3的有效运价，不能导入！")
                                 .arg(n, run.destination, run.carrier));
    }
    run.lineBh = candidates.first();
    if (candidates.size() > 1) {
        const QString why =
            run.destination.isEmpty()
                ? QStringLiteral("工作号“%1”没有卸货港，报价单“%2”有%3条运价可以导入，一票只导入一笔运费，请选择其中一条。")
                      .arg(run.job, n)
                      .arg(candidates.size())
                : QStringLiteral("报价单“%1”有%2条到卸货港%3的运价，一票只导入一笔运费，请选择其中一条。")
                      .arg(n)
                      .arg(candidates.size())
                      .arg(run.destination);
        if (!pickLine)
            return importRefused(why);
        run.lineBh = pickLine(why, n, candidates).trimmed();
        if (run.lineBh.isEmpty())
            return importCancelled();
        if (!candidates.contains(run.lineBh, Qt::CaseInsensitive))
            return importRefused(QStringLiteral("运价“%1”不是该工作号可以导入的运价！").arg(run.lineBh));
    }
    lines.moveFirst();
    while (!lines.eof() && !core::SameKey(lines.text(QStringLiteral("bh")), run.lineBh))
        lines.moveNext();
    return {};
}

// A break applies from its weight on: the highest break chosen on the
// quotation and priced on the line at or below the chargeable weight.
Step findWeightBreak(ImportRun &run)
{
    const ImportItem *lowestChosen = nullptr;
    const ImportItem *reached = nullptr;
    for (const WeightBreak &b : kWeightBreaks) {
        const ImportItem *it = run.chosen(QString::fromLatin1(b.stem));
        if (!it)
            continue;
        if (!lowestChosen)
            lowestChosen = it;
        if (run.chargeable < Decimal(qint64(b.from)))
            break;
        reached = it;
        if (!run.linePrice(it->stem).isZero())
            run.breakItem = it;
    }
    if (!lowestChosen)
        return importRefused(QStringLiteral("该报价单没有选择重量段报价项目，不能按计费重量导入运费！"));
    if (!reached)
        return importRefused(QStringLiteral("计费重量%1低于该报价单选择的最低重量段（%2），不能导入！")
                                 .arg(run.chargeable.toString(2), lowestChosen->name));
    if (!run.breakItem)
        return importRefused(QStringLiteral("报价单运价“%1”在计费重量%2所在的重量段（%3）没有价格，不能导入！")
                                 .arg(run.lineBh, run.chargeable.toString(2), reached->name));
    return {};
}

// Each fee takes the day's rate to yuan as a typed fee does: a currency
// without one stops the import before anything is written.
Step takeDayRate(ImportRun &run, const QString &currency)
{
    const QString key = currency.trimmed().toUpper();
    if (run.rates.contains(key))
        return {};
    if (key.isEmpty())
        return importRefused(QStringLiteral("报价单的费用没有币种，不能导入！"));
    db::DbError error;
    const auto rate = DayRateToCny(key, run.today, error);
    if (error.isError())
        return importFailed(error);
    if (!rate)
        return importRefused(NoRateToCnyText(key));
    run.rates.insert(key, *rate);
    return {};
}

// The freight fee type: the live fee type (a leaf) named as the rate's fee
// item (空运费 for 运费), else the codes the import has always used.
bool freightType(const QString &rateType, QString &id, QString &name)
{
    // An air rate's 运费 is air freight.
    const QStringList names =
        rateType == QStringLiteral("运费") ? QStringList{QStringLiteral("空运费"), rateType} : QStringList{rateType};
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
}

QString balanceTypeOf(const QString &yfdf)
{
    return yfdf.trimmed() == QStringLiteral("预付") ? QStringLiteral("PREPAID") : QStringLiteral("COLLECT");
}

// The freight fee of the chosen line at its break; below the quoted
// minimum the minimum is charged, once, a minimum in another currency
// compared at the day's rates.
Step planFreightFee(ImportRun &run)
{
    const db::Recordset &lines = *run.lines;
    const QString rateType = lines.text(QStringLiteral("rate_lxmc")).trimmed();
    // Rebate kinds of a rate: 1 a percentage, 2 a fixed amount.
    const QString kind = lines.text(QStringLiteral("ty")).trimmed();
    const Decimal rebate = importDecimal(lines.text(QStringLiteral("yj1")));
    const QString stem = run.breakItem->stem;
    const Decimal price = run.linePrice(stem);
    const QString currency = lines.text(stem.toLower() + QStringLiteral("bb")).trimmed();
    Decimal quantity = run.chargeable;
    Decimal unitPrice = price;
    Decimal sum = (run.chargeable * price).round(2, RoundingMode::HalfAwayFromZero);
    QString unit = QStringLiteral("KGS");
    QString feeCurrency = currency;
    const Decimal minimum = run.chosen(QStringLiteral("CM")) ? run.linePrice(QStringLiteral("CM")) : Decimal();
    if (!minimum.isZero()) {
        QString minCurrency = lines.text(QStringLiteral("cmbb")).trimmed();
        if (minCurrency.isEmpty())
            minCurrency = currency;
        bool below = sum < minimum;
        if (!core::SameKey(minCurrency, currency)) {
            std::optional<Decimal> toCny[2];
            const QString both[2] = {currency, minCurrency};
            for (int i = 0; i < 2; ++i) {
                db::DbError error;
                toCny[i] = DayRateToCny(both[i], run.today, error);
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
    if (Step s = takeDayRate(run, feeCurrency))
        return s;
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
    run.freightType = typeId;
    bus_expense fee;
    fee.dr = core::Record::ModeDefaults;
    fee.setBalanceUnitID(run.clientCode);
    fee.setBalanceUnitName(run.clientName);
    fee.setBalanceType(balanceTypeOf(lines.text(QStringLiteral("yfdf"))));
    fee.setPayUnitID(lines.text(QStringLiteral("jsdwdm")).trimmed());
    fee.setPayUnitName(lines.text(QStringLiteral("jsdwmc")).trimmed());
    fee.setExpenseTypeID(typeId);
    fee.setExpenseTypeName(typeName);
    fee.setExpenseCurrID(feeCurrency);
    fee.setMeasureUnitID(unit);
    fee.setAmount(quantity.toString());
    fee.setUnitPrice(unitPrice.toString());
    fee.setExpenseSum(sum.toString());
    fee.setCommisionProportion(proportion.toString());
    fee.setCommision(commission.toString());
    fee.setExpenseRemark(lines.text(QStringLiteral("bzh")));
    run.planned.push_back(fee);
    run.freightCount = run.planned.size();
    return {};
}

// One fee per other charge of the quotation: the customer pays the quoted
// amount once per bill.
Step planOtherCharges(ImportRun &run)
{
    auto charges = core::Db().query(
        QStringLiteral("SELECT q.fydm, q.fyje, q.fybb, q.bz, q.yfdf, q.jsdwdm, q.jsdwmc, t.cname "
                       "FROM e_qtfybj q LEFT JOIN info_expensetype t ON t.expensetypeid = q.fydm "
                       "WHERE q.bjbh = ? ORDER BY q.id"),
        {run.bjbh});
    if (!charges)
        return importFailed(core::Db().lastError());
    for (charges->moveFirst(); !charges->eof(); charges->moveNext()) {
        const Decimal amount =
            importDecimal(charges->text(QStringLiteral("fyje"))).round(2, RoundingMode::HalfAwayFromZero);
        const QString currency = charges->text(QStringLiteral("fybb")).trimmed();
        if (Step s = takeDayRate(run, currency))
            return s;
        bus_expense fee;
        fee.dr = core::Record::ModeDefaults;
        fee.setBalanceUnitID(run.clientCode);
        fee.setBalanceUnitName(run.clientName);
        fee.setBalanceType(balanceTypeOf(charges->text(QStringLiteral("yfdf"))));
        fee.setPayUnitID(charges->text(QStringLiteral("jsdwdm")).trimmed());
        fee.setPayUnitName(charges->text(QStringLiteral("jsdwmc")).trimmed());
        fee.setExpenseTypeID(charges->text(QStringLiteral("fydm")).trimmed());
        fee.setExpenseTypeName(charges->text(QStringLiteral("cname")).trimmed());
        fee.setExpenseCurrID(currency);
        fee.setMeasureUnitID(QStringLiteral("票"));
        fee.setAmount(QStringLiteral("1"));
        fee.setUnitPrice(amount.toString());
        fee.setExpenseSum(amount.toString());
        fee.setCommisionProportion(QStringLiteral("0"));
        fee.setCommision(QStringLiteral("0"));
        fee.setExpenseRemark(charges->text(QStringLiteral("bz")));
        run.planned.push_back(fee);
    }
    return {};
}

// ------------------------------------------------------------ check

// The job's live receivables billed to the quotation's customer: the only
// ones an import may take for its own (another party's fee of the same type
// is that party's business).
bool readLiveReceivables(const ImportRun &run, bus_expense::Collection &found, db::DbError &error)
{
    bus_expense reader;
    FeeFilter filter;
    filter.jobNumber = run.job;
    filter.partyCode = run.clientCode;
    filter.direction = QStringLiteral("0");
    filter.deletedFlag = QStringLiteral("0");
    if (reader.Getbus_expense(found, filter))
        return true;
    error = reader.lastError();
    return false;
}

// The job's live freight receivables: fees of the import's freight type.
bool readStandingFreight(const ImportRun &run, std::vector<bus_expense> &standing, db::DbError &error)
{
    standing.clear();
    bus_expense::Collection found;
    if (!readLiveReceivables(run, found, error))
        return false;
    for (int i = 0; i < found.count(); ++i)
        if (core::SameKey(found[i].ExpenseTypeID(), run.freightType))
            standing.push_back(found[i]);
    return true;
}

// Type, currency and amount.
QString feeFigure(const bus_expense &f)
{
    const auto sum = Decimal::parse(f.ExpenseSum().trimmed());
    return QStringLiteral("%1 %2 %3").arg(f.ExpenseTypeName().trimmed(), f.ExpenseCurrID().trimmed(),
                                          sum ? sum->toString(2, RoundingMode::HalfAwayFromZero) : f.ExpenseSum().trimmed());
}

// The figure, the fee's number and whom it is billed to.
QString feeWords(const bus_expense &f)
{
    const QString party = f.BalanceUnitName().trimmed().isEmpty() ? f.BalanceUnitID().trimmed() : f.BalanceUnitName().trimmed();
    return QStringLiteral("%1（费用单号 %2，%3）").arg(feeFigure(f), f.ExpenseID().trimmed(), party);
}

// One freight fee per shipment across imports too: where the job holds
// one, the clerk says whether this import replaces it, adds another or
// stops.
Step askAboutStandingFreight(ImportRun &run, const AskStandingFreight &askFreight)
{
    db::DbError error;
    if (!readStandingFreight(run, run.standing, error))
        return importFailed(error);
    if (run.standing.empty())
        return {};
    QStringList named;
    for (const bus_expense &f : run.standing)
        named << feeWords(f);
    const QString question =
        QStringLiteral("工作号“%1”已有运费：\n%2\n本次导入的运费为 %3。一票只应有一笔运费。\n"
                       "是：替换已有的运费；否：再增加一笔运费；取消：不导入。")
            .arg(run.job, named.join(QLatin1Char('\n')), feeWords(run.planned.front()).section(QStringLiteral("（"), 0, 0));
    if (!askFreight)
        return importRefused(QStringLiteral("工作号“%1”已有运费 %2，一票只导入一笔运费，不能再次导入！")
                                 .arg(run.job, named.join(QStringLiteral("、"))));
    switch (askFreight(question)) {
    case StandingFreight::Replace:
        run.replaceStanding = true;
        return {};
    case StandingFreight::Add:
        return {};
    case StandingFreight::Cancel:
        break;
    }
    return importCancelled();
}

// The other charges the job holds already of the import's charge types
// (a second import, whether it replaces the freight, adds another or finds
// none): asked once whether they take the quotation's figures; neither
// answer adds them a second time, cancels the import or undoes the
// freight's replace. Charges the job does not hold are added with a yes
// only.
Step askAboutStandingCharges(ImportRun &run, const AskImportQuestion &askCharges)
{
    bus_expense::Collection found;
    db::DbError error;
    if (!readLiveReceivables(run, found, error))
        return importFailed(error);
    run.standingCharges.clear();
    QStringList named;
    std::vector<bool> taken(size_t(found.count()), false);
    for (size_t i = run.freightCount; i < run.planned.size(); ++i) {
        for (int k = 0; k < found.count(); ++k) {
            if (taken[size_t(k)] || core::SameKey(found[k].ExpenseTypeID(), run.freightType)
                || !core::SameKey(found[k].ExpenseTypeID(), run.planned[i].ExpenseTypeID()))
                continue;
            taken[size_t(k)] = true;
            run.standingCharges.emplace_back(i, found[k]);
            named << feeWords(found[k]);
            break;
        }
    }
    if (run.standingCharges.empty())
        return {};
    const QString freight = run.replaceStanding   ? QStringLiteral("只替换运费")
                          : run.standing.empty() ? QStringLiteral("只导入运费")
                                                 : QStringLiteral("只增加运费");
    const QString question =
        QStringLiteral("工作号“%1”已有报价单的其它费用：\n%2\n"
                       "是：按报价单替换这些费用（不会重复增加）；否：保留这些费用，%3。")
            .arg(run.job, named.join(QLatin1Char('\n')), freight);
    if (askCharges && askCharges(question))
        return {};
    // Kept as they stand: only the freight is written.
    run.standingCharges.clear();
    run.planned.erase(run.planned.begin() + std::ptrdiff_t(run.freightCount), run.planned.end());
    return {};
}

// ------------------------------------------------------------ lock and write

// The job's row for update, then the freight fees as they stand now: the
// ones the clerk was asked about, unchanged, and no other.
Step lockAndRecheckFreight(ImportRun &run)
{
    const auto job = core::Db().query(QStringLiteral("SELECT 1 FROM a_gzzb WHERE ywlsh = ? FOR UPDATE"), {run.job});
    if (!job)
        return importFailed(core::Db().lastError());
    std::vector<bus_expense> now;
    db::DbError error;
    if (!readStandingFreight(run, now, error))
        return importFailed(error);
    QStringList moved;
    for (const bus_expense &f : now) {
        const auto asked = std::find_if(run.standing.begin(), run.standing.end(), [&](const bus_expense &a) {
            return core::SameKey(a.ExpenseID(), f.ExpenseID());
        });
        if (asked == run.standing.end()) {
            moved << QStringLiteral("新增了运费 ") + feeWords(f);
            continue;
        }
        const auto same = [](const QString &a, const QString &b) {
            const auto x = Decimal::parse(a.trimmed()), y = Decimal::parse(b.trimmed());
            return x && y ? *x == *y : core::SameKey(a, b);
        };
        if (!same(asked->ExpenseSum(), f.ExpenseSum()) || !core::SameKey(asked->ExpenseCurrID(), f.ExpenseCurrID())
            || !core::SameKey(asked->ExpenseTypeID(), f.ExpenseTypeID()))
            moved << QStringLiteral("修改了运费 ") + feeWords(f);
    }
    for (const bus_expense &a : run.standing)
        if (std::none_of(now.begin(), now.end(), [&](const bus_expense &f) { return core::SameKey(a.ExpenseID(), f.ExpenseID()); }))
            moved << QStringLiteral("删除了运费 ") + feeWords(a);
    if (!moved.isEmpty())
        return importRefused(QStringLiteral("导入期间其他用户%1。\n本次导入未写入，请重新导入。").arg(moved.join(QStringLiteral("、"))));
    return {};
}

// The freight fees the clerk chose to replace: the first takes this
// import's freight in place (its number, history and confirmation kept;
// refused as an edit of the fee windows is, for a fee audited, billed,
// invoiced or written off, or one changed since the question), the others
// go as the fee windows delete them.
// A fee the job holds takes the import's figures in place, against the copy
// the clerk was asked about. Its party stays: the fee is billed to whom it
// was billed, whoever the job's client is.
Step replaceFeeInPlace(ImportRun &run, const bus_expense &standing, const bus_expense &with, const QString &what)
{
    bus_expense write = standing;
    write.dr = core::Record::ModeDefaults;
    for (int c : {bus_expense::BalanceTypeCol, bus_expense::PayUnitIDCol, bus_expense::PayUnitNameCol,
                  bus_expense::ExpenseTypeIDCol, bus_expense::ExpenseTypeNameCol, bus_expense::ExpenseCurrIDCol,
                  bus_expense::MeasureUnitIDCol, bus_expense::AmountCol, bus_expense::UnitPriceCol,
                  bus_expense::ExpenseSumCol, bus_expense::CommisionProportionCol, bus_expense::CommisionCol,
                  bus_expense::RateCol, bus_expense::ExpenseRemarkCol})
        write.setValue(c, with.value(c));
    write.dr = core::Record::ModeNormal;
    if (!write.ObjToDb(write, &standing))
        return importRefused(QStringLiteral("%1 %2 不能替换：%3").arg(what, feeWords(standing), write.lastError().message));
    run.replaced << QStringLiteral("%1：%2 → %3").arg(feeWords(standing), feeFigure(standing), feeFigure(write));
    db::DbError rateError;
    if (!AutoExchgRate(standing.ExpenseID().trimmed(), run.today, &rateError))
        return importFailed(rateError);
    return {};
}

Step replaceStandingFreight(ImportRun &run, const bus_expense &freight)
{
    if (Step s = replaceFeeInPlace(run, run.standing.front(), freight, QStringLiteral("运费")))
        return s;
    for (size_t i = 1; i < run.standing.size(); ++i) {
        bus_expense fee = run.standing[i];
        if (!fee.DeleteWithRatesAndWriteOffs(fee.ExpenseID().trimmed()))
            return importRefused(QStringLiteral("运费 %1 不能替换：%2").arg(feeWords(run.standing[i]), fee.lastError().message));
        run.replaced << QStringLiteral("%1：已删除").arg(feeWords(run.standing[i]));
    }
    return {};
}

Step writePlannedFees(ImportRun &run)
{
    for (size_t i = 0; i < run.planned.size(); ++i) {
        bus_expense &fee = run.planned[i];
        fee.setConsignCode(run.job);
        fee.setConsignID(QStringLiteral(""));
        fee.setCredit(QStringLiteral(""));
        // 发生日期 is a day, as for a typed fee.
        fee.setOccurDate(run.now.left(10));
        fee.setOperateDate(run.now);
        fee.setValidatedate(run.now);
        fee.setOperator(core::login().userId);
        fee.setbAuditing(QStringLiteral("0"));
        fee.setBDelFlag(QStringLiteral("0"));
        fee.setbInOrOut(QStringLiteral("0"));
        fee.setbSpecial(QStringLiteral("0"));
        fee.setbCK(run.exportJob ? QStringLiteral("1") : QStringLiteral("2"));
        fee.setValidateFlag(QStringLiteral("1"));
        fee.setRate(run.rates.value(fee.ExpenseCurrID().trimmed().toUpper()).toString());
        fee.setApportionAmount(QStringLiteral("0"));
        if (i < run.freightCount && run.replaceStanding) {
            if (Step s = replaceStandingFreight(run, fee))
                return s;
            continue;
        }
        const auto standing = std::find_if(run.standingCharges.begin(), run.standingCharges.end(),
                                           [i](const auto &c) { return c.first == i; });
        if (standing != run.standingCharges.end()) {
            if (Step s = replaceFeeInPlace(run, standing->second, fee, QStringLiteral("费用")))
                return s;
            continue;
        }
        const QString number = core::GetAutoID(QStringLiteral("Expense"));
        if (number.trimmed().isEmpty())
            return importFailed({QStringLiteral("XX000"), QStringLiteral("费用单号生成失败，导入取消！")});
        fee.setExpenseID(number);
        if (fee.bDirty || !fee.ObjToDb(fee))
            return importFailed(fee.lastError().isError()
                                    ? fee.lastError()
                                    : db::DbError{QStringLiteral("22000"), QStringLiteral("报价单费用的数据无效，导入取消！")});
        // The rates of the day recorded beside the fee, as for a typed fee.
        db::DbError rateError;
        if (!AutoExchgRate(number, run.today, &rateError))
            return importFailed(rateError);
    }
    return {};
}

QuotationImportOutcome writeImport(ImportRun &run)
{
    run.now = core::Db().scalar(QStringLiteral("SELECT to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')")).toString();
    if (run.now.isEmpty())
        return importFailed(core::Db().lastError());
    db::Transaction tx(core::Db());
    if (!tx.started())
        return importFailed(core::Db().lastError());
    for (auto step : {lockAndRecheckFreight, writePlannedFees})
        if (Step s = step(run))
            return *s;
    if (!tx.commit())
        return importFailed(core::Db().lastError());
    QuotationImportOutcome out;
    out.freightFees = int(run.freightCount);
    out.otherFees = int(run.planned.size() - run.freightCount);
    out.replacedFees = run.replaceStanding ? int(run.standing.size()) : 0;
    out.replaced = run.replaced;
    out.ok = true;
    return out;
}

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
                                       const AskImportQuestion &askRepeat, const PickQuotationLine &pickLine,
                                       const AskStandingFreight &askFreight)
{
    ImportRun run;
    run.job = job.trimmed();
    run.bjbh = bjbh.trimmed();
    run.exportJob = exportJob;
    run.today = core::GetToday();
    // Gather what the quotation offers the job, then check with the clerk,
    // then lock and write; nothing is written before the last step.
    if (Step s = checkJobMayImport(run))
        return *s;
    for (auto step : {readQuotationHead, readChosenItems, readImportLines, readJobForImport})
        if (Step s = step(run))
            return *s;
    if (Step s = pickFreightLine(run, pickLine))
        return *s;
    for (auto step : {findWeightBreak, planFreightFee, planOtherCharges})
        if (Step s = step(run))
            return *s;
    if (Step s = askAboutStandingFreight(run, askFreight))
        return *s;
    if (Step s = askAboutStandingCharges(run, askRepeat))
        return *s;
    return writeImport(run);
}

} // namespace vt::fees
