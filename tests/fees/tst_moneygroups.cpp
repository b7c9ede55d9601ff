// Fields that compute together conflict as one field: another desk's change
// to any member of a record class's money group refuses this desk's change
// to any other member, naming it; a field outside the group still stands
// beside a member. The groups are read from the record classes, so a member
// declared later is tried too: the fee through its dialog (desk 2's 币种
// CNY → USD refuses desk 1's 单价), the invoice's and the debit note's
// amount block through their records (the header by its save, the block by
// the grid lines' save).
#include "tests/support/TestMain.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/MoneyGroups.h"
#include "client/fees/frmFeeYwDetail.h"
#include "client/invoices/InvoiceRecords.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OtherDesk.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmFeeYwDetail.h"

#include <QtTest>

using namespace vt;
using namespace vt::fees;
using test::feeExec;
using test::feeValue;

namespace {

// The captions of a table's money group, in declaration order.
QStringList groupCaptions(const core::TableDef &def)
{
    QStringList out;
    for (int c : core::MoneyGroupOf(def))
        out << def.columns[size_t(c)].caption;
    return out;
}

const core::TableDef *registered(const QString &table)
{
    for (core::TableGetter get : core::registeredTables())
        if (get().name.compare(table, Qt::CaseInsensitive) == 0)
            return &get();
    return nullptr;
}

// Another value for a text column of the amount block that keeps the block
// adding up: a figure gets one more decimal, anything else a letter.
QString otherText(const QString &v)
{
    bool number = false;
    v.trimmed().toDouble(&number);
    if (number)
        return v.contains(u'.') ? v + u'0' : v + QStringLiteral(".0");
    return v + u'X';
}

// Another value of column of record, as a desk would type it.
QString otherValue(const core::Record &r, int column)
{
    const auto &c = r.table().columns[size_t(column)];
    if (core::isDecimalType(c.type)) {
        const Decimal d = r.decimalValue(column).value_or(Decimal());
        return (d + Decimal(qint64(1))).toString(2);
    }
    return otherText(r.value(column));
}

} // namespace

class TstMoneyGroups : public QObject {
    Q_OBJECT

    // The fee dialog on the stored fee, as a desk opens it.
    static std::unique_ptr<frmFeeYwDetail> feeDialog(const QString &fee)
    {
        bus_expense::Collection found;
        FeeFilter filter;
        filter.feeNumber = fee;
        if (!bus_expense().Getbus_expense(found, filter) || found.count() != 1)
            return nullptr;
        auto d = std::make_unique<frmFeeYwDetail>();
        d->strYWLSH = QStringLiteral("J1");
        d->EditStatus = 2;
        d->bGetOrSet = 0;
        d->objExpense = found[0];
        d->start();
        return d;
    }

    // A CNY fee of 3 × 100.00 at rate 1, stored.
    static bool storedFee(const QString &fee, const QString &currency = QStringLiteral("CNY"))
    {
        bus_expense f = test::newFee(fee, QStringLiteral("J1"), currency, QStringLiteral("100.00"));
        f.setAmount(QStringLiteral("3"));
        f.setExpenseSum(QStringLiteral("300.00"));
        return f.ObjToDb(f);
    }

    // An invoice or debit note header and its amount block, stored; its AID.
    static QString storedDocument(const QString &number, const QString &kind)
    {
        const QString aid = feeValue(QStringLiteral(
            "INSERT INTO bus_invoice (invoiceid, opertype, invoicecurrtype, invoiceamount, boatinf, invoiceremark, delflag)"
            " VALUES (?, ?, 'USD', 100.00, 'BOAT', 'J1', 0) RETURNING aid::text"), {number, kind});
        if (!feeExec(QStringLiteral(
                "INSERT INTO bus_invoiceexpesnecal (aid, invoiceid, cargodesc, expensetypename, price, amount, expensecurr,"
                " expensesum, calamount, printremark, hzje, hzcurr, hzje1, hzcurr1, delflag) VALUES (CAST(? AS bigint), ?,"
                " 'GOODS', 'O/F', '100.00', '1', 'USD', '100.00', '100.00', 'REMARK', 'SAY US DOLLARS ONE HUNDRED ONLY',"
                " 'USD', '100.00', 'USD', 0)"),
                     {aid, number}))
            return {};
        return aid;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(test::consignorFixture());
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid) SELECT c FROM (VALUES ('CNY'), ('USD'))"
                                       " AS v (c) WHERE NOT EXISTS (SELECT 1 FROM inf_currencykind k WHERE k.curid = v.c)")));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'CNY'")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate,"
                                       " lapsedate) VALUES ('USD', 'CNY', 100, 712.50, current_date - 30, NULL)")));
    }

    void init() { test::setUser(QStringLiteral("ADMIN")); }

    // The money groups the record classes declare: the fee's currency,
    // rate, quantity, price and amount (with the commission made from it),
    // the invoice's (and debit note's) currency and amount, its amount
    // block; every group holds at least two fields.
    void groupsOfTheRecordClasses()
    {
        const core::TableDef *fee = registered(QStringLiteral("Bus_Expense"));
        QVERIFY(fee);
        for (const QString &c : {QStringLiteral("币种"), QStringLiteral("折算汇率"), QStringLiteral("数量"),
                                 QStringLiteral("单价"), QStringLiteral("金额")})
            QVERIFY2(groupCaptions(*fee).contains(c), qPrintable(c));
        const core::TableDef *header = registered(QStringLiteral("bus_Invoice"));
        QVERIFY(header);
        QCOMPARE(groupCaptions(*header), (QStringList{QStringLiteral("发票币种"), QStringLiteral("发票金额")}));
        const core::TableDef *block = registered(QStringLiteral("bus_InvoiceExpesneCal"));
        QVERIFY(block);
        for (const QString &c : {QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("币种"), QStringLiteral("金额"),
                                 QStringLiteral("折算金额"), QStringLiteral("金额合计"), QStringLiteral("换算币种")})
            QVERIFY2(groupCaptions(*block).contains(c), qPrintable(c));
        QVERIFY(!groupCaptions(*block).contains(QStringLiteral("备注")));
        for (core::TableGetter get : core::registeredTables())
            QVERIFY2(core::MoneyGroupOf(get()).size() != 1, qPrintable(get().name));
    }

    // The two desks: desk 2 changes the fee's 币种 CNY → USD in its
    // dialog and saves; desk 1, whose dialog was open before, changes 单价
    // to 150: refused naming 币种 as its dialog labels it, nothing of desk 1
    // written, desk 2's currency and rate standing.
    void feeCurrencyRefusesPrice()
    {
        QVERIFY(storedFee(QStringLiteral("MG-CUR")));
        auto desk1 = feeDialog(QStringLiteral("MG-CUR"));
        decltype(desk1) desk2;
        {
            const test::AtSecondDesk atDesk2;
            desk2 = feeDialog(QStringLiteral("MG-CUR"));
        }
        QVERIFY(desk1 && desk2);
        {
            const test::AtSecondDesk atDesk2;
            test::MessageRecorder rec;
            QComboBox *c = desk2->ui()->cboExpenseCurrID;
            const int usd = c->findText(QStringLiteral("USD"));
            QVERIFY(usd >= 0);
            c->setCurrentIndex(usd);
            emit c->activated(usd);
            QVERIFY2(desk2->SaveFee(false), qPrintable(rec.texts().join(u'|')));
        }
        QCOMPARE(feeValue(QStringLiteral("SELECT expensecurrid || ' ' || trim_scale(rate) FROM bus_expense WHERE expenseid = 'MG-CUR'")),
                 QStringLiteral("USD 7.125"));
        test::MessageRecorder rec;
        desk1->ui()->cboUnitPrice->setEditText(QStringLiteral("150"));
        QVERIFY(!desk1->SaveFee(false));
        const QString said = rec.texts().join(u'|');
        QVERIFY2(!said.contains(QStringLiteral("保存成功")), qPrintable(said));
        const QString label = core::ControlCaption(desk1->ui()->cboExpenseCurrID, QStringLiteral("币种"));
        QVERIFY2(said.contains(QStringLiteral("以下内容已被其他用户修改：")) && said.contains(label), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("单价")), qPrintable(said));
        QCOMPARE(feeValue(QStringLiteral("SELECT expensecurrid || ' ' || trim_scale(amount) || ' × ' || trim_scale(unitprice)"
                                         " || ' = ' || trim_scale(expensesum) FROM bus_expense WHERE expenseid = 'MG-CUR'")),
                 QStringLiteral("USD 3 × 100 = 300"));
    }

    // Every other member of the fee's group, changed at desk 2 through the
    // fee's record, refuses desk 1's 单价 in its dialog, naming the member;
    // a field outside the group (发票要求) leaves desk 1's 单价 standing.
    void feeMemberRefusesPrice_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("refused");
        const core::TableDef &def = bus_expense::Table();
        for (int c : core::MoneyGroupOf(def))
            if (c != bus_expense::UnitPriceCol && c != bus_expense::ExpenseCurrIDCol)
                QTest::addRow("%s", def.columns[size_t(c)].name.toUtf8().constData()) << c << true;
        QTest::addRow("outside the group") << int(bus_expense::InvoiceRemarkCol) << false;
    }
    void feeMemberRefusesPrice()
    {
        QFETCH(int, column);
        QFETCH(bool, refused);
        const QString fee = QStringLiteral("MG-%1").arg(column);
        // A base-currency fee's rate is 1 whatever is written: the rate is
        // changed on a dollar fee.
        QVERIFY(storedFee(fee, column == bus_expense::RateCol ? QStringLiteral("USD") : QStringLiteral("CNY")));
        auto desk1 = feeDialog(fee);
        QVERIFY(desk1);
        // Desk 2 through the fee's record, against the fee as it loaded it.
        bus_expense::Collection found;
        FeeFilter filter;
        filter.feeNumber = fee;
        QVERIFY(bus_expense().Getbus_expense(found, filter) && found.count() == 1);
        const bus_expense loaded = found[0];
        bus_expense desk2 = loaded;
        desk2.dr = core::Record::ModeNormal;
        const QString typed = otherValue(desk2, column);
        QVERIFY(desk2.setValue(column, typed));
        {
            const test::AtSecondDesk atDesk2;
            QVERIFY2(desk2.ObjToDb(desk2, &loaded), qPrintable(desk2.lastError().message));
        }
        test::MessageRecorder rec;
        desk1->ui()->cboUnitPrice->setEditText(QStringLiteral("150"));
        const bool saved = desk1->SaveFee(false);
        const QString said = rec.texts().join(u'|');
        QCOMPARE(saved, !refused);
        const QString price = feeValue(QStringLiteral("SELECT trim_scale(unitprice)::text FROM bus_expense WHERE expenseid = ?"), {fee});
        if (!refused) {
            QCOMPARE(price, QStringLiteral("150"));
            return;
        }
        QCOMPARE(price, QStringLiteral("100"));
        const auto &c = bus_expense::Table().columns[size_t(column)];
        // Named as the dialog labels its box, or by the caption where no box shows it.
        static const QHash<QString, QString> boxes = {{QStringLiteral("Amount"), QStringLiteral("cboAmount")},
                                                      {QStringLiteral("ExpenseSum"), QStringLiteral("txtExpenseSum")},
                                                      {QStringLiteral("Commision"), QStringLiteral("txtCommision")}};
        const QWidget *box = desk1->findChild<QWidget *>(boxes.value(c.name, QStringLiteral("-")));
        const QString name = box ? core::ControlCaption(box, c.caption) : c.caption;
        QVERIFY2(said.contains(QStringLiteral("以下内容已被其他用户修改：")), qPrintable(said));
        QVERIFY2(said.contains(name), qPrintable(said + QStringLiteral(" / ") + name));
    }

    // A currency stored in lower case in a column that ignores case: desk 1
    // changes only 备注 in its dialog while desk 2 changed 数量; the dialog
    // shows the currency as "CNY", which is the stored "cny", so nothing of
    // the group is written and desk 1's remark stands beside desk 2's
    // quantity, the stored currency untouched.
    void lowerCaseCurrencyIsNoChange()
    {
        const QString fee = QStringLiteral("MG-LC");
        QVERIFY(storedFee(fee));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET expensecurrid = 'cny' WHERE expenseid = ?"), {fee}));
        auto desk1 = feeDialog(fee);
        QVERIFY(desk1);
        {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY(other.execute(QStringLiteral("UPDATE bus_expense SET amount = 4, expensesum = 400 WHERE expenseid = ?"), {fee}));
        }
        test::MessageRecorder rec;
        desk1->ui()->txtExpenseRemark->setText(QStringLiteral("甲桌备注"));
        QVERIFY2(desk1->SaveFee(false), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(feeValue(QStringLiteral("SELECT expensecurrid || ' ' || trim_scale(amount) || ' ' || trim_scale(expensesum)"
                                         " || ' ' || expenseremark FROM bus_expense WHERE expenseid = ?"),
                          {fee}),
                 QStringLiteral("cny 4 400 甲桌备注"));
    }

    // The invoice's and the debit note's header and amount block: desk 2
    // changes one member, desk 1 (loaded before) the next: refused naming
    // desk 2's member, nothing of desk 1 written. A field outside the group
    // stands beside a member.
    void documentBlocks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("desk2");
        QTest::addColumn<int>("desk1");
        QTest::addColumn<bool>("refused");
        for (const QString &kind : {QStringLiteral("INVOICE"), QStringLiteral("DEBIT NOTE")}) {
            for (bool header : {true, false}) {
                const core::TableDef &def = header ? invoices::bus_Invoice::Table() : invoices::bus_InvoiceExpesneCal::Table();
                const std::vector<int> &g = core::MoneyGroupOf(def);
                for (size_t i = 0; i < g.size(); ++i)
                    QTest::addRow("%s %s: %s, then %s", qPrintable(kind), header ? "header" : "block",
                                  qPrintable(def.columns[size_t(g[i])].name),
                                  qPrintable(def.columns[size_t(g[(i + 1) % g.size()])].name))
                        << kind << header << g[i] << g[(i + 1) % g.size()] << true;
                const int outside = header ? int(invoices::bus_Invoice::BoatInfCol)
                                           : int(invoices::bus_InvoiceExpesneCal::PrintRemarkCol);
                QTest::addRow("%s %s: outside the group", qPrintable(kind), header ? "header" : "block")
                    << kind << header << outside << g.front() << false;
            }
        }
    }
    void documentBlocks()
    {
        QFETCH(QString, kind);
        QFETCH(bool, header);
        QFETCH(int, desk2);
        QFETCH(int, desk1);
        QFETCH(bool, refused);
        static int n = 0;
        const QString number = QStringLiteral("MG-DOC-%1").arg(++n);
        const QString aid = storedDocument(number, kind);
        QVERIFY(!aid.isEmpty());
        db::DbError error;
        QString refusal;
        QStringList named;
        const core::TableDef &def = header ? invoices::bus_Invoice::Table() : invoices::bus_InvoiceExpesneCal::Table();
        const auto stored = [&](int column) {
            return feeValue(QStringLiteral("SELECT %1::text FROM %2 WHERE aid = CAST(? AS bigint)")
                                .arg(def.columns[size_t(column)].name, def.name),
                            {aid});
        };
        QString before;
        if (header) {
            invoices::bus_Invoice loaded;
            bool found = false;
            QVERIFY(loaded.Load(aid, found) && found);
            invoices::bus_Invoice other = loaded, mine = loaded;
            other.dr = mine.dr = core::Record::ModeNormal;
            QVERIFY(other.setValue(desk2, otherValue(other, desk2)));
            QString key = aid;
            invoices::bus_Invoice writer;
            {
                const test::AtSecondDesk atDesk2;
                QVERIFY2(writer.ObjToDb(other, key, &loaded), qPrintable(other.lastError().message));
            }
            before = stored(desk1);
            QVERIFY(mine.setValue(desk1, otherValue(mine, desk1)));
            QCOMPARE(writer.ObjToDb(mine, key, &loaded), !refused);
            refusal = mine.lastError().message;
            named = mine.changedElsewhere();
        } else {
            invoices::bus_InvoiceExpesneCal loaded;
            bool found = false;
            QVERIFY(loaded.Load(aid, found) && found);
            const std::function<QString(const invoices::bus_InvoiceExpesneCal &)> name =
                [](const invoices::bus_InvoiceExpesneCal &l) { return QStringLiteral("金额栏 %1").arg(l.InvoiceID()); };
            const auto saveLine = [&](int column) {
                invoices::bus_InvoiceExpesneCal line = loaded;
                line.dr = core::Record::ModeNormal;
                if (!line.setValue(column, otherValue(line, column)))
                    return false;
                db::Transaction tx(core::Db());
                return tx.started()
                    && core::SaveGridLines(std::vector<invoices::bus_InvoiceExpesneCal>{line},
                                           std::vector<invoices::bus_InvoiceExpesneCal>{loaded}, name, error)
                    && tx.commit();
            };
            {
                const test::AtSecondDesk atDesk2;
                QVERIFY2(saveLine(desk2), qPrintable(error.message));
            }
            before = stored(desk1);
            QCOMPARE(saveLine(desk1), !refused);
            refusal = error.message;
        }
        if (!refused) {
            QVERIFY(stored(desk1) != before);
            return;
        }
        // Nothing of desk 1 written; desk 2's member named.
        QCOMPARE(stored(desk1), before);
        const QString caption = def.columns[size_t(desk2)].caption;
        QVERIFY2(refusal.contains(QStringLiteral("以下内容已被其他用户修改：")) && refusal.contains(caption), qPrintable(refusal));
        if (header)
            QVERIFY2(named.contains(caption), qPrintable(named.join(u',')));
    }
};

VT_TEST_MAIN(TstMoneyGroups)
#include "tst_moneygroups.moc"
