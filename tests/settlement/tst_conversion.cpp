// One conversion between currencies: the database's routine. Every place of
// the program that converts asks it, so a rate entry without a last day
// (open-ended) converts alike everywhere, and no statement of the program,
// its views, functions or print queries reads the rate table on its own.
#include "tests/support/TestMain.h"
#include "client/core/Conversion.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/MainModule.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeRates.h"
#include "client/fees/frmFeeEdit.h"
#include "client/fees/frmFeeYwDetail.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeYwTj.h"
#include "client/invoices/DebitNoteRoutines.h"
#include "client/invoices/InvoiceRoutines.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/SettlementLookups.h"
#include "client/settlement/WriteOffRoutines.h"
#include "client/settlement/WriteOffWindows.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmFee.h"
#include "ui_frmFeeYwDetail.h"
#include "ui_frmFeeYwTj.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace vt;
using test::feeExec;
using test::feeValue;

namespace {

// What reads the rate table: the table, its view, its validity columns.
const QRegularExpression kRateRead(QStringLiteral("\\b(inf_exchangerate|vw_exchgrate|inuredate|lapsedate)\\b"),
                                   QRegularExpression::CaseInsensitiveOption);

// The places allowed to read it, each for its reason.
const QStringList kAllowedFiles = {
    // The rate editor writes the entries and checks their periods.
    QStringLiteral("client/basedata/frmExchangeRate.cpp"),
    QStringLiteral("client/basedata/EditorRecords.h"),
    QStringLiteral("client/basedata/EditorRecords.cpp"),
    // Export and import name the table among the base data they copy whole.
    QStringLiteral("client/admin/TableTransfer.cpp"),
};
const QStringList kAllowedObjects = {
    QStringLiteral("settle_rate_entries"),           // the routine's choice of the entry valid on a day
    QStringLiteral("autoexchgrate"),                 // a fee's kept copy of the entries chosen above
    QStringLiteral("inf_exchangerate_check_period"), // the table's own guard of its periods
    QStringLiteral("vw_exchgrate"),                  // the table's face, for the editor's lists
    QStringLiteral("settle_hold_rates"),             // locks it, reads nothing: a save converts at one set of rates
};

QString conversion(const QString &from, const QString &to)
{
    db::DbError error;
    const auto f = core::ConversionFactor(from, to, core::GetToday(), error);
    return f ? f->round(6, RoundingMode::HalfAwayFromZero).toString(6) : QStringLiteral("none");
}

} // namespace

class TstConversion : public QObject {
    Q_OBJECT

    static std::unique_ptr<fees::frmFeeYwDetail> newFeeDialog()
    {
        auto d = std::make_unique<fees::frmFeeYwDetail>();
        d->strYWLSH = QStringLiteral("J1");
        d->EditStatus = 1;
        d->bGetOrSet = 0;
        d->start();
        return d;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(test::consignorFixture());
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid) VALUES ('HKD'), ('EUR'), ('GBP'), ('SGD')")));
        // Dollars valid around today; Hong Kong dollars from long ago with no
        // last day; euros only to other currencies than the base; Singapore
        // dollars stored only from the base currency.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_exchangerate")));
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate) VALUES "
            "('USD', 'CNY', 100, 712.34, current_date - 30, current_date + 30),"
            "('HKD', 'CNY', 100, 91.3, current_date - 400, NULL),"
            "('HKD', 'CNY', 100, 80, current_date - 800, current_date - 401),"
            "('EUR', 'USD', 1, 1.1, NULL, NULL),"
            "('CNY', 'SGD', 100, 18.5, current_date - 10, NULL)")));
    }

    void init() { test::setUser(QStringLiteral("ADMIN")); }

    // No statement of the program, of its database's views and functions or
    // of its print layouts and print queries reads the rate table but the
    // conversion's own: the list is read from the tree and the database, so
    // a place added later is in it.
    void nothingReadsTheRateTableButTheConversion()
    {
        const QString root = qEnvironmentVariable("VT_SOURCE_DIR");
        QVERIFY2(QDir(root).exists(QStringLiteral("client")), qPrintable(root));
        QStringList found;
        int files = 0;
        for (const char *folder : {"client", "designer"}) {
            QDirIterator it(root + u'/' + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString rel = QDir(root).relativeFilePath(path);
                static const QRegularExpression text(QStringLiteral("\\.(cpp|h|ui|rpx|sql|xml|txt|json)$"));
                if (!text.match(rel).hasMatch())
                    continue;
                QFile f(path);
                QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
                ++files;
                const QString body = QString::fromUtf8(f.readAll());
                if (kRateRead.match(body).hasMatch() && !kAllowedFiles.contains(rel))
                    found << rel;
            }
        }
        QVERIFY(files > 500);
        // Views, functions and the print categories' queries as the
        // database holds them.
        auto rs = core::Db().query(QStringLiteral(
            "SELECT 'view ' || c.relname AS what, c.relname::text AS name, pg_get_viewdef(c.oid) AS body"
            "  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
            " WHERE n.nspname IN ('public', 'vt_internal') AND c.relkind IN ('v', 'm')"
            " UNION ALL SELECT 'function ' || p.proname, p.proname::text, p.prosrc"
            "  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
            " WHERE n.nspname IN ('public', 'vt_internal') AND NOT EXISTS (SELECT 1 FROM pg_depend d"
            "   WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')"
            " UNION ALL SELECT 'print query ' || lxdm, '', sqlyj FROM b_dyfl"));
        QVERIFY2(rs, qPrintable(core::Db().lastError().message));
        QVERIFY(rs->recordCount() > 100);
        for (; !rs->eof(); rs->moveNext())
            if (kRateRead.match(rs->text(QStringLiteral("body"))).hasMatch()
                && !kAllowedObjects.contains(rs->text(QStringLiteral("name"))))
                found << rs->text(QStringLiteral("what"));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("reads the rate table itself: ") + found.join(u", ")));
    }

    // The routine: the entry valid today, an empty last day open-ended,
    // through the base currency when no direct entry exists, none (never 0)
    // when neither.
    void conversionOfTheDay_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("factor");
        QTest::newRow("direct") << "USD" << "CNY" << "7.123400";
        QTest::newRow("open-ended") << "HKD" << "CNY" << "0.913000";
        QTest::newRow("through the base") << "HKD" << "USD" << "0.128169";
        QTest::newRow("back through the base") << "CNY" << "HKD" << "1.095290";
        QTest::newRow("direct, open both ends") << "EUR" << "USD" << "1.100000";
        QTest::newRow("same currency") << "hkd" << "HKD" << "1.000000";
        QTest::newRow("no rate") << "GBP" << "CNY" << "none";
        // Each entry converts both ways, and either way through the base.
        QTest::newRow("inverse of the direct") << "USD" << "EUR" << "0.909091";
        QTest::newRow("from the base, stored from it") << "CNY" << "SGD" << "0.185000";
        QTest::newRow("to the base, stored from it") << "SGD" << "CNY" << "5.405405";
        // 1 / 0.185 / 7.1234 and 0.913 × 0.185.
        QTest::newRow("through the base, first side inverted") << "SGD" << "USD" << "0.758824";
        QTest::newRow("through the base, second side stored from it") << "HKD" << "SGD" << "0.168905";
        QTest::newRow("back through the base, first side inverted") << "SGD" << "HKD" << "5.920488";
        QTest::newRow("no side to the base") << "EUR" << "CNY" << "none";
        QTest::newRow("one side to the base only") << "GBP" << "SGD" << "none";
    }
    void conversionOfTheDay()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, factor);
        QCOMPARE(conversion(from, to), factor);
    }

    // A conversion without a day says so; the invoice and note blocks pass
    // that reason on instead of asking for a rate that exists.
    void conversionWithoutADayIsSaid()
    {
        db::DbError error;
        QVERIFY(!core::ConversionFactor(QStringLiteral("USD"), QStringLiteral("CNY"), QDate(), error));
        QCOMPARE(error.message, QStringLiteral("没有日期，不能将USD换算为CNY！"));
        QVERIFY(!core::ConversionFactorToBase(QStringLiteral("USD"), QDate(), error));
        QCOMPARE(error.message, QStringLiteral("没有日期，不能将USD换算为本位币！"));
        // The same currency needs no day.
        QCOMPARE(core::ConversionFactor(QStringLiteral("USD"), QStringLiteral("usd"), QDate(), error)->toString(0),
                 QStringLiteral("1"));
        QVERIFY(!error.isError());

        invoices::FeeLine l;
        l.feeId = QStringLiteral("I1");
        l.currency = QStringLiteral("USD");
        l.sum = Decimal::parse(u"100.00");
        l.rate = Decimal::parse(u"7.1234");
        const invoices::Conversion invoice = invoices::ConvertFees({l}, QStringLiteral("HKD"), QDate());
        QCOMPARE(invoice.rateMessages, QStringList{QStringLiteral("没有日期，不能将CNY换算为HKD！")});
        QCOMPARE(invoice.converted, QStringList{QString()});
        const invoices::Conversion note = invoices::ConvertNoteFees({l}, QStringLiteral("CNY"), QDate());
        QCOMPARE(note.rateMessages, QStringList{QStringLiteral("没有日期，不能将USD换算为CNY！")});
        QCOMPARE(note.converted, QStringList{QString()});
    }

    // The look-ups of the settlement windows and the shared conversion of
    // an amount take the same open-ended entry.
    void lookupsTakeTheOpenEndedRate()
    {
        test::MessageRecorder rec;
        QCOMPARE(settlement::GetExchangeRate(QStringLiteral("HKD"), QStringLiteral("CNY")).toString(3), QStringLiteral("0.913"));
        QCOMPARE(settlement::GetExchangeRateChecked(QStringLiteral("HKD"), QStringLiteral("USD")).toString(6),
                 QStringLiteral("0.128169"));
        QCOMPARE(core::ConvertAmount(QStringLiteral("HKD"), *Decimal::parse(u"1000"), QStringLiteral("CNY"))->toString(2),
                 QStringLiteral("913.00"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(settlement::GetExchangeRateChecked(QStringLiteral("GBP"), QStringLiteral("CNY")).isZero());
        QCOMPARE(rec.lastText(), QStringLiteral("汇率设置错误，不存在CNY和GBP的换算！"));
    }

    // A new fee in Hong Kong dollars stores the open-ended rate; a fee in a
    // currency without any rate is refused in words, never stored at 0.
    void newFeeStoresTheOpenEndedRate_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("open-ended rate") << "HKD" << "HKD|0.91300000" << "保存成功！";
        QTest::newRow("no rate") << "GBP" << "<null>" << "汇率设置错误，不存在GBP和本位币的换算！";
    }
    void newFeeStoresTheOpenEndedRate()
    {
        QFETCH(QString, currency);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        auto d = newFeeDialog();
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        auto *u = d->ui();
        u->txtBalanceUnit->setText(QStringLiteral("C001"));
        u->txtBalanceUnitID->setText(QStringLiteral("上海远航国际贸易有限公司"));
        u->txtExpenseTypeID->setFocus();
        QTest::keyClicks(u->txtExpenseTypeID, QStringLiteral("3201"));
        QTest::keyClick(u->txtExpenseTypeID, Qt::Key_Return);
        QCOMPARE(u->txtExpenseTypeName->text(), QStringLiteral("文件费"));
        // The clerk picks the currency from the list.
        const int picked = u->cboExpenseCurrID->findText(currency);
        QVERIFY(picked >= 0);
        u->cboExpenseCurrID->setCurrentIndex(picked);
        emit u->cboExpenseCurrID->activated(picked);
        u->cboUnitPrice->setEditText(QStringLiteral("1000"));
        u->cboAmount->setEditText(QStringLiteral("1"));
        d->CalcMinimumSum();
        const QString feeNo = u->txtExpenseID->text();
        d->SaveFee();
        QVERIFY2(rec.texts().contains(message), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(feeValue(QStringLiteral("SELECT expensecurrid || '|' || rate FROM bus_expense WHERE expenseid = ?"), {feeNo}),
                 stored);
    }

    // The combined fee window: a currency typed into a row takes its rate
    // from the conversion; a row without a rate is said, and no total of
    // before stays standing.
    void combinedWindowRates()
    {
        test::MessageRecorder rec;
        fees::frmFeeEdit w;
        w.strYWLSH = QStringLiteral("J2"); // a job without fees
        w.startCombined();
        spread::SpreadGrid *g = w.Grid1();
        w.AddGridRow(0);
        const int row = g->MaxRows();
        const int cur = g->columnOfField(QStringLiteral("币种"));
        QVERIFY(cur > 0);
        core::SetSpreadCellByField(g, row, QStringLiteral("单价"), QStringLiteral("1000"));
        core::SetSpreadCellByField(g, row, QStringLiteral("数量"), QStringLiteral("1"));
        g->SetText(cur, row, QStringLiteral("HKD"));
        emit g->EditMode(cur, row, 0, true);
        QCOMPARE(core::GetSpreadCellByField(g, row, QStringLiteral("汇率")).trimmed(), QStringLiteral("0.913"));
        QCOMPARE(w.ui()->lblyshj->text(), QStringLiteral("913.00"));
        QVERIFY2(!rec.texts().join(u'|').contains(QStringLiteral("汇率")), qPrintable(rec.texts().join(u'|')));
        core::SetSpreadCellByField(g, row, QStringLiteral("汇率"), QStringLiteral("0"));
        w.ShowProfitSummary();
        QVERIFY2(rec.lastText().endsWith(QStringLiteral("HKD--CNY未设置正确的折算汇率!")), qPrintable(rec.lastText()));
        QCOMPARE(w.ui()->lblyshj->text(), QString());
    }

    // The profit window converts each currency's sums by the conversion.
    void profitWindowTakesTheOpenEndedRate()
    {
        test::MessageRecorder rec;
        fees::frmFeeYwTj w;
        w.start();
        auto *u = w.ui();
        u->cboCurrency->setCurrentIndex(u->cboCurrency->findText(QStringLiteral("CNY")));
        QCOMPARE(u->cboCurrency->currentText(), QStringLiteral("CNY"));
        spread::SpreadGrid *g = u->Grid1;
        g->setMaxRows(2);
        const QStringList rows[] = {{"HKD", "1000.00", "200.00"}, {"USD", "10.00", "0"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                g->SetText(c + 1, r + 1, rows[r][c]);
        QVERIFY2(w.CalcProfit(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(u->txtIncome->text().remove(u','), QStringLiteral("984.23"));
        QCOMPARE(u->txtOutcome->text().remove(u','), QStringLiteral("182.60"));
        g->SetText(1, 2, QStringLiteral("GBP"));
        QVERIFY(!w.CalcProfit());
        QVERIFY2(rec.lastText().contains(QStringLiteral("GBP--CNY未设置正确的折算汇率!")), qPrintable(rec.lastText()));
        QCOMPARE(u->txtIncome->text(), QString());
    }

    // The arrears list by party converts each open fee by today's
    // conversion into the base currency; a party whose fee has no rate shows
    // no sum and the currency is named.
    void debtorListTakesTheOpenEndedRate()
    {
        for (const auto &[id, party, currency] : {std::tuple{"CH1", "C0H", "HKD"}, std::tuple{"CH2", "C0H", "HKD"},
                                                  std::tuple{"CG1", "C0G", "GBP"}}) {
            fees::bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("J1"), QString::fromLatin1(currency),
                                               QStringLiteral("1000.05"));
            f.setBalanceUnitID(QString::fromLatin1(party));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid IN ('CH1', 'CH2', 'CG1')")));
        test::MessageRecorder rec;
        settlement::frmExpenseAmortizeCo co;
        co.bInOrOut = 0;
        QVERIFY(co.Refresh());
        QMap<QString, QString> owed;
        for (int r = 1; r <= co.GRID1->MaxRows(); ++r)
            owed.insert(core::GetSpreadCellByField(co.GRID1, r, QStringLiteral("单位代码")).trimmed(),
                        core::GetSpreadCellByField(co.GRID1, r, QStringLiteral("拖欠金额")).trimmed() + u'|'
                            + core::GetSpreadCellByField(co.GRID1, r, QStringLiteral("折算币种")).trimmed());
        // 1,000.05 × 0.913 = 913.04565: 913.05 each, then added.
        QCOMPARE(owed.value(QStringLiteral("C0H")), QStringLiteral("1826.10|CNY"));
        QCOMPARE(owed.value(QStringLiteral("C0G")), QStringLiteral("|CNY"));
        QCOMPARE(rec.lastText(), QStringLiteral("汇率设置错误，不存在GBP和CNY的换算！"));
    }

    // An invoice in Hong Kong dollars takes a dollar fee through the base
    // currency; a debit note in yuan takes a Hong Kong dollar fee.
    void documentsTakeTheOpenEndedRate()
    {
        const auto line = [](const char *id, const char *currency, const char *sum, const char *rate) {
            invoices::FeeLine l;
            l.feeId = QString::fromLatin1(id);
            l.currency = QString::fromLatin1(currency);
            l.sum = Decimal::parse(QString::fromLatin1(sum));
            l.rate = Decimal::parse(QString::fromLatin1(rate));
            return l;
        };
        const invoices::Conversion inHkd =
            invoices::ConvertFees({line("I1", "USD", "100.00", "7.1234")}, QStringLiteral("HKD"), core::GetToday());
        QVERIFY2(inHkd.rateMessages.isEmpty(), qPrintable(inHkd.rateMessages.join(u'|')));
        QCOMPARE(inHkd.totalText, QStringLiteral("780.22"));
        const auto hkd = line("N1", "HKD", "1000.00", "0.913");
        const invoices::Conversion note = invoices::ConvertNoteFees({hkd}, QStringLiteral("CNY"), core::GetToday());
        QVERIFY2(note.rateMessages.isEmpty(), qPrintable(note.rateMessages.join(u'|')));
        QCOMPARE(note.totalText, QStringLiteral("913.00"));
    }

    // Amounts up to what a fee holds convert in every window as the database
    // converts them, to the cent: no abort, no line left out. Into dollars
    // the factors run through the base currency (a product of two rates),
    // so they carry far more decimals than a rate.
    // An invoice fee whose figure in the total currency no money column
    // holds is refused in words naming it, and stays out of the total.
    void invoiceFigureTooLargeIsNamed()
    {
        invoices::FeeLine line;
        line.feeId = QStringLiteral("BIG2");
        line.currency = QStringLiteral("GBP");
        line.sum = Decimal::parse(QStringLiteral("999999999999999.99"));
        line.rate = Decimal::parse(QStringLiteral("9.054321"));
        const invoices::Conversion c = invoices::ConvertFees({line}, QStringLiteral("CNY"), core::GetToday());
        QCOMPARE(c.rateMessages, QStringList{core::FigureTooLargeText(QStringLiteral("费用BIG2折算为CNY的金额"))});
        QCOMPARE(c.totalText, QStringLiteral("0.00"));
    }

    void largeAmountsConvertAsTheDatabase_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("target");
        for (const char *target : {"USD", "CNY"})
            for (const auto &[currency, amount] : {std::pair{"GBP", "2000000.00"}, std::pair{"HKD", "20000000.00"},
                                                   std::pair{"JPY", "1000000000.00"}, std::pair{"JPY", "1000000000000.00"}})
                QTest::addRow("%s %s into %s", currency, amount, target)
                    << QString::fromLatin1(currency) << QString::fromLatin1(amount) << QString::fromLatin1(target);
    }
    void largeAmountsConvertAsTheDatabase()
    {
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QFETCH(QString, target);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid) SELECT 'JPY' WHERE NOT EXISTS "
                                       "(SELECT 1 FROM inf_currencykind WHERE curid = 'JPY')")));
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate) VALUES "
            "('GBP', 'CNY', 100, 905.4321, current_date - 30, NULL),"
            "('JPY', 'CNY', 100, 4.7321, current_date - 30, NULL),"
            "('CNY', 'USD', 1, 0.14038238, current_date - 30, NULL)")));
        const auto cleanUp = qScopeGuard([] {
            feeExec(QStringLiteral("DELETE FROM bus_expense WHERE expenseid = 'BIG1'"));
            feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur IN ('GBP', 'JPY') OR ycur = 'CNY'"));
        });
        const QString expected =
            feeValue(QStringLiteral("SELECT round(CAST(? AS numeric) * settle_conversion(CAST(? AS citext), "
                                    "CAST(? AS citext), current_date), 2)"),
                     {amount, currency, target});
        QVERIFY2(Decimal::parse(expected), qPrintable(expected));
        const Decimal sum = *Decimal::parse(amount);
        test::MessageRecorder rec;

        // The finance fee window's receivable total.
        fees::bus_expense f = test::newFee(QStringLiteral("BIG1"), QStringLiteral("J2"), currency, amount);
        f.setRate(feeValue(QStringLiteral("SELECT round(settle_conversion(CAST(? AS citext), 'CNY', current_date), 8)"),
                           {currency}));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        {
            fees::frmFee w;
            w.strYWLSH = QStringLiteral("J2");
            w.start();
            auto *u = w.ui();
            u->cboCurrency->setCurrentIndex(u->cboCurrency->findText(target));
            QVERIFY2(w.ShowProfitSummary(), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(u->lblyshj->text().remove(u','), expected);
        }
        // The profit window's income.
        {
            fees::frmFeeYwTj w;
            w.start();
            auto *u = w.ui();
            u->cboCurrency->setCurrentIndex(u->cboCurrency->findText(target));
            u->Grid1->setMaxRows(1);
            u->Grid1->SetText(1, 1, currency);
            u->Grid1->SetText(2, 1, amount);
            u->Grid1->SetText(3, 1, QStringLiteral("0"));
            QVERIFY2(w.CalcProfit(), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(u->txtIncome->text().remove(u','), expected);
        }
        // The debit note's total.
        invoices::FeeLine line;
        line.feeId = QStringLiteral("BIG1");
        line.currency = currency;
        line.sum = sum;
        const invoices::Conversion note = invoices::ConvertNoteFees({line}, target, core::GetToday());
        QVERIFY2(note.rateMessages.isEmpty(), qPrintable(note.rateMessages.join(u'|')));
        QCOMPARE(note.totalText, expected);
        // The invoice's total: the fee at its stored rate into the base
        // currency, then the database's conversion into the total currency.
        invoices::FeeLine invoiceLine = line;
        invoiceLine.rate = Decimal::parse(feeValue(QStringLiteral("SELECT rate::text FROM bus_expense WHERE expenseid = 'BIG1'")));
        QVERIFY(invoiceLine.rate);
        const invoices::Conversion invoice = invoices::ConvertFees({invoiceLine}, target, core::GetToday());
        QVERIFY2(invoice.rateMessages.isEmpty(), qPrintable(invoice.rateMessages.join(u'|')));
        QCOMPARE(invoice.totalText,
                 feeValue(QStringLiteral("SELECT round(CAST(? AS numeric) * CAST(? AS numeric) * settle_conversion("
                                         "settle_base_currency(), CAST(? AS citext), current_date), 2)"),
                          {amount, invoiceLine.rate->toString(), target}));
        // A bill's line.
        spread::SpreadGrid g;
        g.setMaxCols(5);
        g.setMaxRows(1);
        const char *fields[] = {"费用号", "币种", "金额", "结算金额", "结算币种"};
        for (int c = 0; c < 5; ++c)
            g.setDataField(c + 1, QString::fromUtf8(fields[c]));
        const QStringList cells = {QStringLiteral("BIG1"), currency, amount, amount, currency};
        for (int c = 0; c < 5; ++c)
            g.SetText(c + 1, 1, cells[c]);
        settlement::ConvertGridToCurrency(&g, target, core::GetToday(), false);
        QCOMPARE(g.GetText(4, 1).remove(u','), expected);
        QCOMPARE(g.GetText(5, 1), target);
        QCOMPARE(settlement::UnconvertedRowMessage(&g, target, core::GetToday()), QString());
        // The write-off workbench: the rate it shows converts the balance to
        // the same figure, and paying that figure closes the fee.
        const Decimal rate = settlement::GetExchangeRateChecked(currency, target);
        QCOMPARE(settlement::ProposedActual(amount, rate), expected);
        const settlement::WriteOffRowResult row = settlement::CalculateWriteOffRow(
            {amount, rate.toString(), expected, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
        QVERIFY2(row.message.isEmpty(), qPrintable(row.message));
        QCOMPARE(row.rest, QStringLiteral("0.00"));
        QCOMPARE(row.feePart, sum);
        QCOMPARE(int(row.colour), int(settlement::WriteOffColour::Green));
        QCOMPARE(settlement::ReceiptSideActual({amount, rate.toString(), QString(), QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0")}),
                 expected);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }
};

VT_TEST_MAIN(TstConversion)
#include "tst_conversion.moc"
