// Air quotations: the header record, quoted prices from authorised prices,
// adding rates to a quotation, the other charges and their summary, the
// rate list's search, delete, row limit and rights.
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/rates/FrmQTFYSZ.h"
#include "client/rates/FrmSQJXZ.h"
#include "client/rates/QuotationRecords.h"
#include "client/rates/RateSearchFrame.h"
#include "client/rates/frmPrice.h"
#include "client/core/DatePicker.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmSQJXZ.h"
#include "ui_RateSearchFrame.h"
#include "ui_frmPrice.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QtTest>

using namespace vt;

namespace {

using vt::test::exec;


// A live rate valid from..to with the authorised price of 100KG+ and MIN.
bool addRate(const QString &bh, const QString &from, const QString &to, const QString &sqj100 = QStringLiteral("20.00"),
             const QString &lane = QStringLiteral("EUR"))
{
    // Columns left out take the table's defaults, which must include yx = 1, since the searches
    // below list these rows as live. The authorised MIN price is always 320, while sqj100 sets
    // that of 100KG+. c0bb gets a currency without a price, so addRates() can see that currencies
    // are copied even for empty breaks.
    return exec(QStringLiteral("INSERT INTO e_dj (bh, lxmc, hxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, sxrq, sxrq1, "
                               "c100, c100bb, c100sqj, cm, cmbb, cmsqj, c0bb) VALUES "
                               "(?, '运费', ?, 'CA001', '国航', 'CNSHA', '上海', 'DEHAM', '汉堡', ?::date, ?::date, "
                               "18, 'CNY', ?, 300, 'CNY', 320, 'USD')"),
                {bh, lane, from, to, sqj100});
}

// With sc = 1 the quotation is void, and AddRatesToQuotation() refuses it.
bool addQuotation(const QString &bjbh, int sc = 0)
{
    return exec(QStringLiteral("INSERT INTO e_bjd (bjbh, khdm, khmc, sc) VALUES (?, 'K1', '客户甲', ?)"), {bjbh, sc});
}

rates::OtherCharge charge(const QString &name, const QString &amount, const QString &currency,
                          const QString &remark = QString())
{
    // The first member stays empty, so SaveOtherCharges() has to find the fee code from the name:
    // "X" is stored as T1 through the rows of info_expensetype.
    return {QString(), name, amount, currency, remark};
}

} // namespace

// The slots share one database, one login and the global picked text. init() empties the quotation
// and rate tables before each slot and each data row, so the same numbers (R1, BJ8) can be used
// again. Whatever else a slot changes, such as the login, the modal hook or a table constraint, it
// has to put back itself.
class TstAirQuotes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // The user name matters as well as the id: headerNewSave() expects it as the creator, and
        // listDeleteSelectedRows() as the last editor of deleted rates.
        core::editLogin().userId = QStringLiteral("YJ");
        core::editLogin().userName = QStringLiteral("运价员小周");
        // Rights are cached, so the cache is dropped whenever the login changes; otherwise answers
        // kept for an earlier user could still apply.
        core::ResetRightsCache();
        // YJ holds role 1 and may change rates. XS has no role and serves listWithoutRightN() as
        // the user who may only look.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity, issales) VALUES "
                                    "('YJ', '运价员小周', '1;', 1, 1), ('XS', '销售小吴', '', 1, 1)")));
        // The codes T1 to T3 are what the charge tests expect in fydm, while the windows and
        // summaries show the names X, Y and 测试文件费.
        QVERIFY(exec(QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, bdelflag) VALUES "
                                    "('T1', 'X', 0), ('T2', 'Y', 0), ('T3', '测试文件费', 0) "
                                    "ON CONFLICT DO NOTHING")));
        // Only A级 and 空级 become grade codes. 撤销级 gets a ratio row below but no code, so
        // gradeRatio() can tell a valid grade from a leftover row.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue, yx) VALUES ('KHDJ', 'A级', 1), "
                                    "('KHDJ', '空级', 1)")));
        // 撤销级: a grade whose code was removed, its row left behind.
        QVERIFY(exec(QStringLiteral("INSERT INTO e_bjlr (khdj, bjbl, bjxzz) VALUES ('A级', 90, 5), ('空级', NULL, NULL), "
                                    "('撤销级', 80, 3)")));
    }

    // QtTest runs this before every test function and every data row. The grades, fee types and
    // users of initTestCase() are kept.
    void init()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM e_bjmx")));
        QVERIFY(exec(QStringLiteral("DELETE FROM e_qtfybj")));
        QVERIFY(exec(QStringLiteral("DELETE FROM e_qtfy")));
        QVERIFY(exec(QStringLiteral("DELETE FROM e_bjd")));
        QVERIFY(exec(QStringLiteral("DELETE FROM e_dj")));
    }

    // ---- header record

    void headerNewSave()
    {
        rates::clsE_BJD h;
        h.setBJBH(QStringLiteral("BJ1"));
        h.setKHMC(QStringLiteral("客户甲"));
        h.setKSY(QStringLiteral("您好"));
        // Apostrophes are only text.
        h.setBZ(QStringLiteral("O'Brien's 货"));
        QVERIFY2(h.NewSave(), qPrintable(h.lastError().message));
        // None of the three flags nor the creator was set on the record: NewSave() itself writes
        // 0,0,0 and the login's user name. A NULL in any of the columns would make the whole
        // concatenation NULL, so this also shows that all five are filled.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sc || ',' || khqr || ',' || sh || ',' || cjry || ',' || bz FROM e_bjd")),
                 QStringLiteral("0,0,0,运价员小周,O'Brien's 货"));
        // The creation time is compared on the server, so a clock difference between client and
        // database cannot fail the test.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT cjsj > localtimestamp(0) - interval '1 minute' FROM e_bjd")),
                 QStringLiteral("true"));
        // This record has no quotation number, and such a header must be refused with an error
        // set.
        rates::clsE_BJD again;
        QVERIFY(!again.NewSave());
        QVERIFY(again.lastError().isError());
    }

    void headerModifySave_data()
    {
        // The three digits are sc, khqr and sh, in the order in which the insert below binds them.
        QTest::addColumn<QString>("flags");
        QTest::newRow("new") << "0,0,0";
        QTest::newRow("audited and confirmed") << "0,1,1";
        QTest::newRow("void") << "1,0,0";
    }
    void headerModifySave()
    {
        QFETCH(QString, flags);
        const QStringList f = flags.split(QLatin1Char(','));
        // Creator and creation time are set to values the login and today's clock could not
        // produce, so a save that wrote them anew would show.
        QVERIFY(exec(QStringLiteral("INSERT INTO e_bjd (bjbh, ksy, sc, khqr, sh, cjsj, cjry) VALUES "
                                    "('BJ2', '开始', ?, ?, ?, '2024-03-01 08:00', '原创建人')"),
                     {f[0].toInt(), f[1].toInt(), f[2].toInt()}));
        rates::clsE_BJD h;
        // FindRecord() fills the record from the stored row, so ModifySave() below starts from the
        // stored values and the setters change only single fields.
        QVERIFY(h.FindRecord(QStringLiteral("BJ2")));
        QCOMPARE(h.KSY(), QStringLiteral("开始"));
        // The window's boxes may show other flags: they are not written.
        h.setSC(f[0] == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
        // In the "audited and confirmed" row the stored sh is 1, so writing this 0 would turn the
        // flags from 0,1,1 into 0,1,0 and fail the comparison.
        h.setSH(QStringLiteral("0"));
        h.setJSY(QStringLiteral("结束"));
        h.setQTFY(QStringLiteral("X:1.00CNY\t"));
        QVERIFY2(h.ModifySave(), qPrintable(h.lastError().message));
        // The flags must come out as they went in, sc included, although it was set to its
        // opposite. The "void" row shows as well that ModifySave() does not itself refuse a void
        // quotation.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sc || ',' || khqr || ',' || sh FROM e_bjd")), flags);
        // 开始 was loaded and never set again, 结束 is new, and creator and creation time keep their
        // old values.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT ksy || '|' || jsy || '|' || cjry || '|' || cjsj FROM e_bjd")),
                 QStringLiteral("开始|结束|原创建人|2024-03-01 08:00:00"));
        // Changing a quotation that does not exist has to fail rather than pass as an update of no
        // rows.
        rates::clsE_BJD gone;
        gone.setBJBH(QStringLiteral("NONE"));
        QVERIFY(!gone.ModifySave());
    }

    // ---- quoted prices

    void quotedPrice_data()
    {
        QTest::addColumn<QString>("authorised");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("price");
        // The ratio is applied before the correction: 20.00 x 90 % = 18.00, plus 5 gives 23.00.
        // The other order would give 25.00 x 90 % = 22.50.
        QTest::newRow("90 and 5") << "20.00" << "90" << "5" << "23.0000";
        QTest::newRow("empty ratio is 100") << "20.00" << "" << "" << "20.0000";
        // Zero means there is no price, so the correction is not added either; otherwise this
        // would quote 5.00.
        QTest::newRow("no authorised price quotes 0") << "0" << "90" << "5" << "0.0000";
        // A quoted price is money: kept to cents, halves away from zero.
        QTest::newRow("to cents") << "14.0745" << "100" << "0" << "14.0700";
        // 12.3456 x 85 % = 10.49376, plus 0.5 gives 10.99376, kept as 10.99.
        QTest::newRow("rounded") << "12.3456" << "85" << "0.5" << "10.9900";
        // Rounding comes after the ratio: 354.005 x 90 % = 318.6045, which gives 318.60. Rounding
        // the authorised price to 354.01 first would lead to 318.609 and so to 318.61.
        QTest::newRow("90 % of 354.005") << "354.005" << "90" << "0" << "318.6000";
        // 10.005 has no exact binary form, so this half cent comes out right only when the
        // arithmetic is decimal.
        QTest::newRow("a half cent up") << "10.005" << "100" << "0" << "10.0100";
        // 100 x 110 % = 110, less 2.5 gives 107.50: a ratio above 100 and a correction below zero
        // are both allowed.
        QTest::newRow("negative correction") << "100" << "110" << "-2.5" << "107.5000";
    }
    void quotedPrice()
    {
        QFETCH(QString, authorised);
        QFETCH(QString, ratio);
        QFETCH(QString, correction);
        QFETCH(QString, price);
        // Both parsers take the text as typed in the window and give nothing for text they refuse,
        // hence the check before they are dereferenced. Empty text is accepted and stands for 100
        // and 0.
        const auto r = rates::ParseQuoteRatio(ratio);
        const auto z = rates::ParseQuoteCorrection(correction);
        QVERIFY(r && z);
        // toString(4) only pads the result to the four decimals of the expected text; the value
        // itself has been rounded to cents.
        QCOMPARE(rates::ComputeQuotedPrice(*Decimal::parse(authorised), *r, *z).toString(4), price);
    }

    void gradeRatio_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("correction");
        QTest::newRow("grade row") << "A级" << "90" << "5";
        QTest::newRow("no row") << "无此等级" << "100" << "0";
        // The grade is a valid code, but its ratio and correction are NULL, so each falls back to
        // its default instead of showing an empty box.
        QTest::newRow("row without values") << "空级" << "100" << "0";
        // The row holds 80 and 3, yet the window must show 100 and 0 because the grade is missing
        // from the code table.
        QTest::newRow("row of a grade no longer a code") << "撤销级" << "100" << "0";
    }
    void gradeRatio()
    {
        QFETCH(QString, grade);
        QFETCH(QString, ratio);
        QFETCH(QString, correction);
        // Data_Load() alone fills the two boxes from the grade; no quotation number is needed for
        // that.
        rates::FrmSQJXZ w;
        w.STRKHDJ = grade;
        w.Data_Load();
        QCOMPARE(w.form()->TxtBJBL->text(), ratio);
        QCOMPARE(w.form()->TxtXZZ->text(), correction);
    }

    void addRates()
    {
        QVERIFY(addQuotation(QStringLiteral("BJ3")));
        QVERIFY(addRate(QStringLiteral("R1"), QStringLiteral("2030-01-01"), QStringLiteral("2030-03-01")));
        QVERIFY(addRate(QStringLiteral("R2"), QStringLiteral("2030-01-01"), QStringLiteral("2030-03-01"),
                        QStringLiteral("0")));
        QVERIFY(addRate(QStringLiteral("R3"), QStringLiteral("2030-01-01"), QStringLiteral("2030-03-01")));
        // Deleted after it was listed: not added, named with the missing ones
        // (it would be imported as fees).
        QVERIFY(exec(QStringLiteral("UPDATE e_dj SET yx = 0 WHERE bh = 'R3'")));
        // Collects the quotation numbers passed to the FillsPREAD callback, through which the
        // window tells its opener to show the lines again.
        QStringList refreshed;
        rates::FrmSQJXZ w;
        w.STRKHDJ = QStringLiteral("A级");
        w.strBJBH = QStringLiteral("BJ3");
        w.FillsPREAD = [&](const QString &n) { refreshed << n; };
        w.Data_Load();
        // The grid is filled by hand after Data_Load() instead of by a search. AddRates() reads
        // the tick in column 1 and the rate number in column 2, so rates can be listed here that a
        // search would not return.
        w.g1()->setMaxCols(2);
        w.g1()->setMaxRows(4);
        for (int r = 1; r <= 4; ++r)
            w.g1()->SetText(1, r, QStringLiteral("1"));
        w.g1()->SetText(2, 1, QStringLiteral("R1"));
        w.g1()->SetText(2, 2, QStringLiteral("R2"));
        w.g1()->SetText(2, 3, QStringLiteral("R3"));
        w.g1()->SetText(2, 4, QStringLiteral("GONE"));
        test::MessageRecorder rec;
        // The call succeeds although R3 and GONE cannot be added: the two good rates are stored,
        // and the others are only named in the message.
        QVERIFY(w.AddRates());
        // One refresh for the whole batch, not one for each rate.
        QCOMPARE(refreshed, QStringList{QStringLiteral("BJ3")});
        QVERIFY2(rec.lastText().contains(QStringLiteral("R3")), qPrintable(rec.lastText()));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_bjmx WHERE bh = 'R3'")), QStringLiteral("0"));
        // With the grade's 90 and 5, 100KG+ becomes 20 x 0.9 + 5 = 23 and MIN becomes 320 x 0.9 +
        // 5 = 293. Both start from the authorised prices, not from the 18 and 300 beside them. The
        // ratio is stored as a fraction, 0.9, and ky starts at 0.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT c100 || '|' || cm || '|' || bjbl || '|' || bjxzz || '|' || c100bb || '|' "
                                       "|| c0bb || '|' || ky FROM e_bjmx WHERE bh = 'R1'")),
                 QStringLiteral("23.0000|293.0000|0.900000|5.0000|CNY|USD|0"));
        // A break without authorised price quotes nothing, not the correction.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT c100 || '|' || c300 FROM e_bjmx WHERE bh = 'R2'")),
                 QStringLiteral("0.0000|0.0000"));
        QVERIFY(rec.lastText().contains(QStringLiteral("GONE")));
        // 确定 says what it added: the window stays open for more.
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("已将2条运价加入报价单“BJ3”。")), qPrintable(rec.lastText()));

        // Added again: priced anew, import flag and remark back to their defaults.
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET ky = 1, bz = '改过', c100 = 1 WHERE bh = 'R1'")));
        // Empty boxes count as ratio 100 and correction 0, so R1 should go from 23.00 to its plain
        // authorised price of 20.00.
        w.form()->TxtBJBL->setText(QString());
        w.form()->TxtXZZ->setText(QString());
        // Only R1 stays ticked, so the message must speak of one rate and name no missing ones.
        for (int r = 2; r <= 4; ++r)
            w.g1()->SetText(1, r, QStringLiteral("0"));
        // Cleared so that the comparison below sees only the messages of the second adding.
        rec.clear();
        w.show();
        // Goes through the button this time instead of calling AddRates(), to cover its connection
        // and to see that the window stays open afterwards.
        QTest::mouseClick(w.form()->CmdOK, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("已将1条运价加入报价单“BJ3”。")});
        QVERIFY(w.isVisible());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT c100 || '|' || ky || '|' || bz || '|' || bjbl FROM e_bjmx WHERE bh = 'R1'")),
                 QStringLiteral("20.0000|0||1.000000"));
        // Still the lines of R1 and R2: adding R1 again replaced its line instead of making a
        // second one, and the unticked R2 was not removed.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_bjmx")), QStringLiteral("2"));
    }

    // Adding rates writes only their lines, each against the line as
    // stored: a line another desk edited meanwhile stays as it is, a rate
    // added again at its prices writes nothing, and a line another desk
    // removed meanwhile is added anew.
    void addRatesWritesOnlyTheirLines()
    {
        QVERIFY(addQuotation(QStringLiteral("BJ8")));
        QVERIFY(addRate(QStringLiteral("R1"), QStringLiteral("2030-01-01"), QStringLiteral("2030-03-01")));
        QVERIFY(addRate(QStringLiteral("R2"), QStringLiteral("2030-01-01"), QStringLiteral("2030-03-01")));
        const auto first = rates::AddRatesToQuotation(QStringLiteral("BJ8"), {QStringLiteral("R1"), QStringLiteral("R2")},
                                                      QStringLiteral("90"), QStringLiteral("5"));
        QVERIFY2(first.ok, qPrintable(first.message + first.error.message));
        QCOMPARE(first.added, 2);
        // xmin is the PostgreSQL transaction that wrote the row's present version. It changes even
        // when an update stores the same values, so an equal xmin proves that the line was not
        // written at all.
        const auto version = [] {
            return vt::test::scalarText(QStringLiteral("SELECT xmin::text FROM e_bjmx WHERE bjbh = 'BJ8' AND bh = 'R1'"));
        };
        const QString r1 = version();

        // A second connection plays the other desk, so its changes reach the database without
        // passing through anything the first connection may hold.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY(other.execute(QStringLiteral("UPDATE e_bjmx SET bz = '乙改', ky = 1 WHERE bjbh = 'BJ8' AND bh = 'R2'")));
        // The same rate twice in the list is one line.
        const auto again = rates::AddRatesToQuotation(QStringLiteral("BJ8"), {QStringLiteral("R1"), QStringLiteral("r1")},
                                                      QStringLiteral("90"), QStringLiteral("5"));
        QVERIFY2(again.ok, qPrintable(again.message + again.error.message));
        // "R1" and "r1" are one rate, as case does not count. It is reported as added although its
        // line already had these prices and nothing had to be written.
        QCOMPARE(again.added, 1);
        QCOMPARE(version(), r1);
        // The other desk's remark and flag survive, since R2 was not in the list this time.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT bz || '|' || ky FROM e_bjmx WHERE bh = 'R2'")),
                 QStringLiteral("乙改|1"));

        QVERIFY(other.execute(QStringLiteral("DELETE FROM e_bjmx WHERE bjbh = 'BJ8' AND bh = 'R1'")));
        const auto third = rates::AddRatesToQuotation(QStringLiteral("BJ8"), {QStringLiteral("R1")}, QStringLiteral("100"),
                                                      QStringLiteral("0"));
        QVERIFY2(third.ok, qPrintable(third.message + third.error.message));
        // The new line is priced with the values of this call: 20.00 x 100 % + 0 = 20.00, not the
        // 23.00 of the removed line.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT c100 || '|' || bjbl FROM e_bjmx WHERE bh = 'R1'")),
                 QStringLiteral("20.0000|1.000000"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_bjmx WHERE bjbh = 'BJ8'")), QStringLiteral("2"));
    }

    void addRatesRefused_data()
    {
        QTest::addColumn<QString>("bjbh");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("message");
        // BJ4 is a valid quotation, so the ratio alone is the reason for this refusal.
        QTest::newRow("ratio no number") << "BJ4" << "九十" << "报价比例必须是数字！";
        QTest::newRow("void quotation") << "BJ5" << "90" << "报价单“BJ5”已作废，不能修改！";
        QTest::newRow("no quotation") << "BJ6" << "90" << "报价单“BJ6”不存在！";
        QTest::newRow("not saved yet") << "" << "90" << "请先保存报价单后再配置价格明细！";
    }
    void addRatesRefused()
    {
        QFETCH(QString, bjbh);
        QFETCH(QString, ratio);
        QFETCH(QString, message);
        // BJ4 is live and BJ5 void. BJ6 is deliberately not created, and the empty number stands
        // for a quotation that has not been saved.
        QVERIFY(addQuotation(QStringLiteral("BJ4")));
        QVERIFY(addQuotation(QStringLiteral("BJ5"), 1));
        QVERIFY(addRate(QStringLiteral("R1"), QStringLiteral("2030-01-01"), QStringLiteral("2030-03-01")));
        const rates::QuoteAddOutcome out =
            rates::AddRatesToQuotation(bjbh, {QStringLiteral("R1")}, ratio, QStringLiteral("5"));
        QVERIFY(!out.ok);
        QCOMPARE(out.message, message);
        // A refusal comes before any line is written, though the rate itself could have been
        // added.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_bjmx")), QStringLiteral("0"));
    }

    // ---- other charges

    void chargesSummary()
    {
        QVERIFY(addQuotation(QStringLiteral("BJ7")));
        // The second charge has an amount but no name. Such a row is skipped without an error, so
        // two of the three are saved.
        const rates::ChargesSaveOutcome out = rates::SaveOtherCharges(
            QStringLiteral("BJ7"), {charge(QStringLiteral("X"), QStringLiteral("50"), QStringLiteral("CNY")),
                                    charge(QString(), QStringLiteral("9"), QStringLiteral("CNY")),
                                    charge(QStringLiteral("Y"), QStringLiteral("30.5"), QStringLiteral("USD"), QStringLiteral("O'k"))},
            {});
        QVERIFY2(out.ok, qPrintable(out.message + out.error.message));
        // Each charge is name, colon, amount with two decimals and currency, closed by a tab, the
        // last one included. Remarks are not part of the summary.
        QCOMPARE(out.summary, QStringLiteral("X:50.00CNY\tY:30.50USD\t"));
        // Stored as every text column is, without the blanks around it.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT qtfy FROM e_bjd WHERE bjbh = 'BJ7'")), out.summary.trimmed());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(fydm || ':' || fyje || fybb || bz, ',' ORDER BY fydm) FROM e_qtfybj")),
                 QStringLiteral("T1:50.00CNY,T2:30.50USDO'k"));

        // Through the window: the summary comes back in PickedText.
        test::MessageRecorder rec;
        rates::FrmQTFYSZ w;
        // SYX = 0 edits the charges of the quotation in XBJBH, kept in e_qtfybj; -1, used further
        // down, edits the default list in e_qtfy.
        w.SYX = 0;
        w.XBJBH = QStringLiteral("BJ7");
        QVERIFY(w.Data_Load());
        QCOMPARE(w.Sp1->MaxRows(), 2);
        // Old text is put in first, so the check shows that Save() replaced it. The text returned
        // keeps its closing tab, unlike the column in e_bjd.
        core::editPicked().text = QStringLiteral("旧的");
        QVERIFY2(w.Save(), qPrintable(rec.lastText()));
        QCOMPARE(core::picked().text, QStringLiteral("X:50.00CNY\tY:30.50USD\t"));
        QVERIFY(w.summarySaved());

        // An empty list saves an empty summary.
        rates::FrmQTFYSZ e;
        e.SYX = 0;
        e.XBJBH = QStringLiteral("BJ7");
        QVERIFY(e.Data_Load());
        // Saving replaces the whole stored list, so a grid without rows deletes the two charges
        // saved above.
        e.Sp1->setMaxRows(0);
        QVERIFY(e.Save());
        QCOMPARE(core::picked().text, QString());
        QVERIFY(e.summarySaved());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_qtfybj")), QStringLiteral("0"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT qtfy FROM e_bjd WHERE bjbh = 'BJ7'")), QString());
    }

    void chargesDeleteOnlyThatRow()
    {
        // Both rows carry the same fee code, so a delete that went by code alone would remove the
        // two together.
        QVERIFY(exec(QStringLiteral("INSERT INTO e_qtfy (fydm, fyje, fybb, bz) VALUES ('T1', 50, 'CNY', '一'), "
                                    "('T1', 60, 'CNY', '二')")));
        test::MessageRecorder rec;
        rates::FrmQTFYSZ w;
        w.SYX = -1;
        QVERIFY(w.Data_Load());
        QCOMPARE(w.Sp1->MaxRows(), 2);
        w.Sp1->setActiveCell(1, 1);
        QVERIFY(w.DeleteRow());
        QCOMPARE(w.Sp1->MaxRows(), 1);
        // The row is gone from the table at once; Save() has not been called yet.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(bz, ',') FROM e_qtfy")), QStringLiteral("二"));
        // The default list stays open after its save.
        w.AddRows();
        // One row was left after the delete, so the row from AddRows() is number 2. Its currency
        // stays empty, which returns in the last summary as "测试文件费:12.50" with nothing after the
        // amount.
        w.Sp1->SetText(rates::FrmQTFYSZ::ColName, 2, QStringLiteral("测试文件费"));
        w.Sp1->SetText(rates::FrmQTFYSZ::ColAmount, 2, QStringLiteral("12.5"));
        QVERIFY(w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功，请继续……"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(fydm || ':' || fyje, ',' ORDER BY fydm) FROM e_qtfy")),
                 QStringLiteral("T1:60.00,T3:12.50"));
        QCOMPARE(w.Sp1->MaxRows(), 2);

        // A quotation's 新增 shows the default charges; nothing is written until 确定.
        QVERIFY(addQuotation(QStringLiteral("BJ9")));
        rates::FrmQTFYSZ q;
        q.SYX = 0;
        q.XBJBH = QStringLiteral("BJ9");
        QVERIFY(q.Data_Load());
        QCOMPARE(q.Sp1->MaxRows(), 0);
        // The quotation has no charges yet, so its grid is filled from the default list saved just
        // above: T1 with 60.00 and T3 with 12.50.
        q.AddRows();
        QCOMPARE(q.Sp1->MaxRows(), 2);
        QCOMPARE(q.Sp1->GetText(rates::FrmQTFYSZ::ColName, 2), QStringLiteral("测试文件费"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_qtfybj")), QStringLiteral("0"));
        QVERIFY(q.Save());
        // The defaults now belong to the quotation, named by fee name instead of code.
        QCOMPARE(core::picked().text, QStringLiteral("X:60.00CNY\t测试文件费:12.50\t"));
    }

    void chargesFailedSaveKeepsList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("remark");
        // The three rows fail at different points: a name without a fee type, an amount finer than
        // cents, and a row that is valid for the client but refused by the constraint added below.
        QTest::newRow("unknown fee name") << "没有的费用" << "1" << "";
        QTest::newRow("three decimals") << "X" << "1.005" << "";
        QTest::newRow("server refuses a row") << "Y" << "1" << "BOOM";
    }
    void chargesFailedSaveKeepsList()
    {
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(QString, remark);
        QVERIFY(addQuotation(QStringLiteral("BJ8")));
        QVERIFY(exec(QStringLiteral("INSERT INTO e_qtfybj (bjbh, fydm, fyje, fybb) VALUES ('BJ8', 'T1', 50, 'CNY')")));
        // Gives the server a reason to refuse that the client cannot know, so the save fails only
        // once it is writing.
        QVERIFY(exec(QStringLiteral("ALTER TABLE e_qtfybj ADD CONSTRAINT test_no_boom CHECK (bz <> 'BOOM')")));
        test::MessageRecorder rec;
        rates::FrmQTFYSZ w;
        w.SYX = 0;
        w.XBJBH = QStringLiteral("BJ8");
        QVERIFY(w.Data_Load());
        // The new row goes below the stored T1 charge, so a save that is undone only in part would
        // show up as a lost or changed T1.
        w.Sp1->setMaxRows(w.Sp1->MaxRows() + 1);
        const int r = w.Sp1->MaxRows();
        w.Sp1->SetText(rates::FrmQTFYSZ::ColName, r, name);
        w.Sp1->SetText(rates::FrmQTFYSZ::ColAmount, r, amount);
        w.Sp1->SetText(rates::FrmQTFYSZ::ColRemark, r, remark);
        core::editPicked().text.clear();
        QVERIFY(!w.Save());
        // Dropped before the remaining checks, because a failing check leaves the function at once
        // and init() clears only rows. A constraint left behind would make the next data row's
        // ALTER TABLE fail.
        QVERIFY(exec(QStringLiteral("ALTER TABLE e_qtfybj DROP CONSTRAINT test_no_boom")));
        QVERIFY(!rec.isEmpty());
        // What was typed stays in the grid, so the user can correct it and save again.
        QCOMPARE(w.Sp1->GetText(rates::FrmQTFYSZ::ColName, r), name);
        // The stored list is exactly the old one: the replacement happens as a whole or not at
        // all.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(fydm || ':' || fyje, ',') FROM e_qtfybj")),
                 QStringLiteral("T1:50.00"));
        QVERIFY(!w.summarySaved());
    }

    // ---- rate list

    void rowLimit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("error");
        // Text that is no number brings a message and puts the limit back to 500.
        QTest::newRow("text") << "abc" << "500" << true;
        QTest::newRow("whole") << " 250 " << "250" << false;
        // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. This differs from
        // quoted prices, where a half cent is rounded away from zero.
        QTest::newRow("half down to even") << "2.5" << "2" << false;
        QTest::newRow("half up to even") << "3.5" << "4" << false;
        QTest::newRow("too large") << "40000" << "500" << true;
        // A negative number is left standing without a message.
        QTest::newRow("negative") << "-3" << "-3" << false;
    }
    void rowLimit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, error);
        test::MessageRecorder rec;
        rates::frmPrice w;
        w.form()->Text1->setText(typed);
        // Called directly, because setting the text in code does not move the focus out of the
        // box.
        w.leaveRowLimit();
        QCOMPARE(w.form()->Text1->text(), shown);
        QCOMPARE(!rec.isEmpty(), error);
    }

    void listDates_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("listed");
        // R2 runs from 05-10 to 05-15, wholly between the two dates, and is still not listed: a
        // rate has to be valid on a date searched for, and overlapping the period is not enough.
        QTest::newRow("valid on the first day") << "2030-05-01" << "2030-05-20" << "R1,R3";
        // R2 covers 05-12, R3 covers both dates, and R1 ended on 05-05.
        QTest::newRow("valid on the second day") << "2030-05-12" << "2030-05-20" << "R2,R3";
        QTest::newRow("neither") << "2030-07-01" << "2030-07-02" << "";
        // "!" is this test's mark for a search that must be refused: the dates are given both or
        // not at all.
        QTest::newRow("only the first date") << "2030-05-01" << "" << "!";
        QTest::newRow("no dates") << "" << "" << "R1,R2,R3";
    }
    void listDates()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, listed);
        QVERIFY(addRate(QStringLiteral("R1"), QStringLiteral("2030-04-20"), QStringLiteral("2030-05-05")));
        QVERIFY(addRate(QStringLiteral("R2"), QStringLiteral("2030-05-10"), QStringLiteral("2030-05-15")));
        QVERIFY(addRate(QStringLiteral("R3"), QStringLiteral("2030-05-01"), QStringLiteral("2030-06-01")));
        QVERIFY(addRate(QStringLiteral("R4"), QStringLiteral("2030-05-01"), QStringLiteral("2030-06-01")));
        // R4 has the same dates as R3 but is deleted, so it must be absent from every result, even
        // without dates.
        QVERIFY(exec(QStringLiteral("UPDATE e_dj SET yx = 0 WHERE bh = 'R4'")));
        test::MessageRecorder rec;
        rates::frmPrice w;
        const auto date = [](const QString &t) {
            return t.isEmpty() ? std::optional<QDate>() : QDate::fromString(t, Qt::ISODate);
        };
        w.searchFrame()->dateFrom()->setValue(date(from));
        w.searchFrame()->dateTo()->setValue(date(to));
        if (listed == QLatin1String("!")) {
            QVERIFY(!w.CmdFind());
            QCOMPARE(rec.lastText(), QStringLiteral("请选择有效的日期区间"));
            return;
        }
        QVERIFY(w.CmdFind());
        // Column 1 holds the rate number and is hidden, as checked below; its text can still be
        // read.
        QStringList numbers;
        for (int r = 1; r <= w.g1()->MaxRows(); ++r)
            numbers << w.g1()->GetText(1, r);
        QCOMPARE(numbers.join(QLatin1Char(',')), listed);
        QCOMPARE(w.form()->lblCount->text(), QString::number(numbers.size()));
        QVERIFY(w.g1()->ColHidden(1));
        // Column 5 joins currency and price of 100KG+. It shows the price of 18, not the
        // authorised price of 20.00.
        if (!numbers.isEmpty())
            QCOMPARE(w.g1()->GetText(5, 1), QStringLiteral("CNY:18.00"));
    }

    void listLaneAndLimit()
    {
        QVERIFY(addRate(QStringLiteral("R1"), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-01")));
        QVERIFY(addRate(QStringLiteral("R2"), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-01"),
                        QStringLiteral("1"), QStringLiteral("USA")));
        QVERIFY(addRate(QStringLiteral("R3"), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-01"),
                        QStringLiteral("1"), QStringLiteral("USA")));
        test::MessageRecorder rec;
        rates::frmPrice w;
        // With both dates empty there is no date condition, so only the lane chosen below narrows
        // the list.
        w.searchFrame()->dateFrom()->setValue(std::nullopt);
        w.searchFrame()->dateTo()->setValue(std::nullopt);
        w.searchFrame()->form()->cboHX->setCurrentText(QStringLiteral("USA"));
        QVERIFY(w.CmdFind());
        QCOMPARE(w.g1()->MaxRows(), 2);
        // Two rates match, so the limit of 1 cuts the list and R2 is the one that stays.
        w.form()->Text1->setText(QStringLiteral("1"));
        QVERIFY(w.CmdFind());
        QCOMPARE(w.g1()->MaxRows(), 1);
        QCOMPARE(w.g1()->GetText(1, 1), QStringLiteral("R2"));
        // A limit of 0 lists nothing; it does not mean unlimited.
        w.form()->Text1->setText(QStringLiteral("0"));
        QVERIFY(w.CmdFind());
        QCOMPARE(w.g1()->MaxRows(), 0);
        QCOMPARE(w.form()->lblCount->text(), QStringLiteral("0"));
    }

    void listDeleteSelectedRows()
    {
        for (int i = 1; i <= 6; ++i)
            QVERIFY(addRate(QStringLiteral("R%1").arg(i), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-01")));
        test::MessageRecorder rec;
        rates::frmPrice w;
        w.searchFrame()->dateFrom()->setValue(std::nullopt);
        w.searchFrame()->dateTo()->setValue(std::nullopt);
        QVERIFY(w.CmdFind());
        QCOMPARE(w.g1()->MaxRows(), 6);
        auto *model = w.g1()->model();
        w.g1()->setActiveCell(2, 3);
        // Model rows count from 0 and grid rows from 1, so model rows 2 to 4 are grid rows 3 to 5,
        // which hold R3, R4 and R5. The active cell set before lies in the first of them.
        w.g1()->selectionModel()->select(QItemSelection(model->index(2, 0), model->index(4, 0)),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.DeleteRates());
        // Asked with the same words whether one row or several are selected.
        QCOMPARE(rec.texts().first(), QStringLiteral("删除当前运价数据？"));
        // Deleting keeps the row: yx goes to 0 and the login's user name is entered as the last
        // editor.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(bh, ',' ORDER BY bh) FROM e_dj WHERE yx = 0 "
                                       "AND xgrxm = '运价员小周'")),
                 QStringLiteral("R3,R4,R5"));
        // The grid has dropped the deleted rows without a new CmdFind() from the test.
        QStringList left;
        for (int r = 1; r <= w.g1()->MaxRows(); ++r)
            left << w.g1()->GetText(1, r);
        QCOMPARE(left.join(QLatin1Char(',')), QStringLiteral("R1,R2,R6"));

        // The current row alone, and No deletes nothing.
        w.g1()->selectionModel()->clearSelection();
        // With nothing selected the active cell decides: grid row 1, which is R1.
        w.g1()->setActiveCell(2, 1);
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.DeleteRates());
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.DeleteRates());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(bh, ',' ORDER BY bh) FROM e_dj WHERE yx = 1")),
                 QStringLiteral("R2,R6"));
    }

    void listWithoutRightN()
    {
        QVERIFY(addRate(QStringLiteral("R1"), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-01")));
        // The windows below must be built after this switch and the cache reset, so that they take
        // up the rights of XS.
        core::editLogin().userId = QStringLiteral("XS");
        core::ResetRightsCache();
        test::MessageRecorder rec;
        QStringList opened;
        // Records every dialog that is opened and closes it at once. The list must stay empty to
        // the end, which shows that neither the double click nor Return opened the entry window.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            opened << d.objectName();
            return 0;
        });
        {
            rates::frmPrice w;
            for (QPushButton *b : {w.form()->cmdNew, w.form()->cmdModify, w.form()->cmdDelete})
                QVERIFY(!b->isEnabled());
            for (const char *key : {"New", "Modify", "Del"})
                QVERIFY(!w.button(QString::fromLatin1(key))->isEnabled());
            w.searchFrame()->dateFrom()->setValue(std::nullopt);
            w.searchFrame()->dateTo()->setValue(std::nullopt);
            // Searching needs no such right: the user still sees the rate but cannot change it.
            QVERIFY(w.CmdFind());
            QCOMPARE(w.g1()->MaxRows(), 1);
            w.g1()->setActiveCell(2, 1);
            emit w.g1()->doubleClicked(w.g1()->model()->index(0, 1));
            QTest::keyClick(w.g1(), Qt::Key_Return);
            QVERIFY(!w.DeleteRates());
            rates::FrmSQJXZ lookup;
            lookup.Data_Load();
            QVERIFY(!lookup.form()->CmdOK->isEnabled());
            rates::FrmQTFYSZ charges;
            charges.SYX = -1;
            charges.Data_Load();
            QVERIFY(!charges.Cmd3->isEnabled());
            // The routine refuses too, not only the window's button.
            QVERIFY(exec(QStringLiteral("INSERT INTO e_bjd (bjbh, khdm, khmc) VALUES ('Q9', 'K1', '客户甲')")));
            const rates::QuoteAddOutcome added =
                rates::AddRatesToQuotation(QStringLiteral("Q9"), {QStringLiteral("R1")}, QStringLiteral("100"),
                                           QStringLiteral("0"));
            // The refusal comes back as the outcome's message, the same text the rights module
            // defines, and no line is written.
            QCOMPARE(added.message, core::kNoRightText);
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_bjmx")), QStringLiteral("0"));
        }
        // Hook, login and rights cache go back before the last checks, since the slots that follow
        // run as YJ.
        ui::setModalHook(before);
        core::editLogin().userId = QStringLiteral("YJ");
        core::ResetRightsCache();
        QVERIFY(opened.isEmpty());
        // The rate is still live after the refused DeleteRates().
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT yx FROM e_dj WHERE bh = 'R1'")), QStringLiteral("1"));
    }

    void listQueryDialogSearch()
    {
        QVERIFY(addRate(QStringLiteral("R1"), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-01")));
        QVERIFY(addRate(QStringLiteral("R2"), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-01")));
        QVERIFY(exec(QStringLiteral("UPDATE e_dj SET yx = 0 WHERE bh = 'R2'")));
        test::MessageRecorder rec;
        rates::frmPrice w;
        QStringList opened;
        // The query dialog cancelled: every live rate, every column.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            opened << d.objectName();
            return int(QDialog::Rejected);
        });
        // The search succeeds although the dialog was cancelled. The dates of the search frame are
        // not cleared here first, so the rate of 2030 is found because this path runs without
        // conditions.
        QVERIFY(w.cmdSearch());
        ui::setModalHook(before);
        QCOMPARE(opened, QStringList{QStringLiteral("frmDJCX")});
        QCOMPARE(w.g1()->MaxRows(), 1);
        QCOMPARE(w.g1()->GetText(1, 1), QStringLiteral("R1"));
        QVERIFY(w.g1()->ColHidden(1));
        // Every column under its caption, never the table's column name.
        QVERIFY(w.g1()->columnOfField(QStringLiteral("100KG+授权价")) > 0);
        // A field named only in small letters, digits and underscores would be a raw table column
        // such as c100sqj that was given no caption.
        for (int c = 1; c <= w.g1()->MaxCols(); ++c)
            QVERIFY2(!w.g1()->DataField(c).contains(QRegularExpression(QStringLiteral("^[a-z0-9_]+$"))),
                     qPrintable(w.g1()->DataField(c)));
        QCOMPARE(w.form()->lblCount->text(), QStringLiteral("1"));
    }

    void listOpensEntryOnRow()
    {
        QVERIFY(addRate(QStringLiteral("R1"), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-01")));
        QVERIFY(addRate(QStringLiteral("R2"), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-01")));
        test::MessageRecorder rec;
        rates::frmPrice w;
        w.searchFrame()->dateFrom()->setValue(std::nullopt);
        w.searchFrame()->dateTo()->setValue(std::nullopt);
        QVERIFY(w.CmdFind());
        QString shown;
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            shown = d.objectName();
            return 0;
        });
        // Grid row 2 and model row 1 are the same row, R2. The active cell is set as well because
        // emitting the signal does not move it.
        w.g1()->setActiveCell(2, 2);
        emit w.g1()->doubleClicked(w.g1()->model()->index(1, 1));
        ui::setModalHook(before);
        // The object name shows only which window opened; the hook returned before anything in it
        // was used.
        QCOMPARE(shown, QStringLiteral("frmYJSR"));
    }
};

// The include below it is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
VT_TEST_MAIN(TstAirQuotes)
#include "tst_airquotes.moc"
