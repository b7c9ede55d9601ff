// Invoices as two desks meet them, and the foreign note's party picker
// saying which fees it lists.
#include "tests/support/TestMain.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/db/Connection.h"
#include "client/invoices/DebitNoteWindows.h"
#include "client/invoices/frmInvoice.h"
#include "tests/invoices/InvoiceTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmInvoice.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;
using namespace vt::invoices;
using test::feeCount;
using test::feeExec;
using test::feeValue;

class TstInvoiceDesks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        for (const char *id : {"D1", "D2", "D3"}) {
            fees::bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("J1"), QStringLiteral("USD"),
                                               QStringLiteral("100.00"));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
    }

    // Two desks show one invoice; desk 1 voids it. Desk 2's void says so
    // and deletes nothing; the fee freed by desk 1 stays free.
    void voidTwoDesks()
    {
        test::MessageRecorder rec;
        QCOMPARE(test::saveDocument(QStringLiteral("VD-1"), {QStringLiteral("D1")}).outcome, InvoiceSaveResult::Saved);
        const QString aid = feeValue(QStringLiteral("SELECT aid::text FROM bus_invoice WHERE invoiceid = 'VD-1'"));
        frmInvoice desk1, desk2;
        QVERIFY(desk1.LoadInvoice(aid));
        QVERIFY(desk2.LoadInvoice(aid));
        rec.queueAnswer(ui::Answer::Yes);
        desk1.VoidInvoice();
        QCOMPARE(rec.lastText(), QStringLiteral("作废成功！"));
        // The fee goes onto another desk's invoice meanwhile.
        QCOMPARE(test::saveDocument(QStringLiteral("VD-2"), {QStringLiteral("D1")}).outcome, InvoiceSaveResult::Saved);
        const QString stored = feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = 'D1'"));
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        desk2.VoidInvoice();
        // Refused before its question: nothing is asked of a voided invoice.
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.lastText(), QStringLiteral("该发票已被其他用户作废，本次未作废任何发票！"));
        QVERIFY(!rec.texts().contains(QStringLiteral("作废成功！")));
        QVERIFY(desk2.ui()->chkbCancel->isChecked());
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = 'D1'")), stored);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'VD-2'")), 1);
    }

    // 作废 acts on the invoice as the window shows it: one whose header
    // another desk changed since is named and kept, its fees still on it.
    void voidActsOnTheInvoiceAsShown()
    {
        test::MessageRecorder rec;
        QCOMPARE(test::saveDocument(QStringLiteral("VS-1"), {QStringLiteral("D3")}).outcome, InvoiceSaveResult::Saved);
        const QString aid = feeValue(QStringLiteral("SELECT aid::text FROM bus_invoice WHERE invoiceid = 'VS-1'"));
        frmInvoice desk;
        QVERIFY(desk.LoadInvoice(aid));
        desk.show();
        {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY(other.execute(QStringLiteral("UPDATE bus_invoice SET invoicetitle = '改过的抬头' WHERE aid = ?::bigint"), {aid}));
        }
        const QString fee = feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = 'D3'"));
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        desk.VoidInvoice();
        QVERIFY2(rec.lastText().contains(QStringLiteral("已被其他用户修改")) && rec.lastText().contains(QStringLiteral("改过的抬头")),
                 qPrintable(rec.texts().join(u'|')));
        QVERIFY(!rec.texts().contains(QStringLiteral("作废成功！")));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'VS-1'")), 1);
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = 'D3'")), fee);
    }

    // 作废 frees the fees of every job on the invoice: a user without a
    // job's business is refused, the job named, before the question, and
    // nothing is freed; a finished job's invoice is still voided by a user
    // of its business.
    void voidAsksEachJobsBusiness_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("said");
        QTest::newRow("another business's job") << "J2" << "新建" << "工作号 J2 属于“空运进口”业务，当前用户没有该业务的权限，不能进行此操作！";
        QTest::newRow("a finished job of the user's business") << "J1" << "已结束" << "作废成功！";
    }
    void voidAsksEachJobsBusiness()
    {
        QFETCH(QString, job);
        QFETCH(QString, state);
        QFETCH(QString, said);
        static int n = 0;
        const QString fee = QStringLiteral("VB%1").arg(++n), number = QStringLiteral("VB-%1").arg(n);
        fees::bus_expense f = test::newFee(fee, job, QStringLiteral("USD"), QStringLiteral("100.00"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        test::MessageRecorder rec;
        QCOMPARE(test::saveDocument(number, {fee}).outcome, InvoiceSaveResult::Saved);
        const QString aid = feeValue(QStringLiteral("SELECT aid::text FROM bus_invoice WHERE invoiceid = ?"), {number});
        QVERIFY(feeExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = ? WHERE ywlsh = ?"), {state, job}));
        // A clerk of sea export who may void invoices.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES"
                                       " (931, '00070015', ';D0;F1;F2;F3;N0;P0', 1), (931, '00210020', ';F1', 1)"
                                       " ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('VOIDSEA', '海运', '931;', 1)"
                                       " ON CONFLICT DO NOTHING")));
        const QString was = core::login().userId;
        core::editLogin().userId = QStringLiteral("VOIDSEA");
        core::ResetRightsCache();
        const QString before = feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = ?"), {fee});
        frmInvoice desk;
        QVERIFY(desk.LoadInvoice(aid));
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        desk.VoidInvoice();
        core::editLogin().userId = was;
        core::ResetRightsCache();
        QVERIFY(feeExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '新建' WHERE ywlsh = ?"), {job}));
        QCOMPARE(rec.lastText(), said);
        const bool voided = said == QStringLiteral("作废成功！");
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = ?"), {number}), voided ? 0 : 1);
        if (!voided) {
            QVERIFY2(rec.questions().isEmpty(), qPrintable(rec.questions().join(u'|')));
            QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = ?"), {fee}),
                     before);
        } else {
            QCOMPARE(feeValue(QStringLiteral("SELECT binvoice::text FROM bus_expense WHERE expenseid = ?"), {fee}), QStringLiteral("0"));
        }
    }

    // A refusal names the fields as the window labels them, never by the
    // record's captions: a save over a block another desk changed, and 作废
    // of a note whose amount another desk changed.
    void refusalsSpeakTheWindowsWords_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QStringList>("notNamed");
        QTest::newRow("invoice save, block changed")
            << false << "UPDATE bus_invoiceexpesnecal SET cargodesc = 'TOYS' WHERE aid = ?::bigint" << "货物名称"
            << QStringList{"货物描述"};
        QTest::newRow("note void, header changed")
            << true << "UPDATE bus_invoice SET transno = 'T-9' WHERE aid = ?::bigint" << "分单号" << QStringList{"外运编号"};
    }
    void refusalsSpeakTheWindowsWords()
    {
        QFETCH(bool, note);
        QFETCH(QString, otherDesk);
        QFETCH(QString, named);
        QFETCH(QStringList, notNamed);
        static int n = 0;
        const QString fee = QStringLiteral("DW%1").arg(++n);
        fees::bus_expense f = test::newFee(fee, QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        const QString number = QStringLiteral("WW-%1").arg(n);
        QCOMPARE(test::saveDocument(number, {fee}).outcome, InvoiceSaveResult::Saved);
        const QString aid = feeValue(QStringLiteral("SELECT aid::text FROM bus_invoice WHERE invoiceid = ?"), {number});
        if (note)
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_invoice SET opertype = 'DEBIT NOTE' WHERE aid = ?::bigint"), {aid}));
        test::MessageRecorder rec;
        std::unique_ptr<frmInvoice> desk;
        if (note)
            desk = std::make_unique<FrmYwInvoice>();
        else
            desk = std::make_unique<frmInvoice>();
        QVERIFY(desk->LoadInvoice(aid));
        desk->show();
        {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(otherDesk, {aid}), qPrintable(other.lastError().message));
        }
        rec.clear();
        if (note) {
            rec.queueAnswer(ui::Answer::Yes);
            desk->VoidInvoice();
        } else {
            desk->ui()->txtCargoDesc->setPlainText(QStringLiteral("SHOES"));
            desk->SaveInvoice();
        }
        const QString said = rec.texts().join(u'|');
        QVERIFY2(rec.lastText().contains(QStringLiteral("已被其他用户修改")) && rec.lastText().contains(named), qPrintable(said));
        // A note's amount is no invoice's: its box says so, and so do its refusals.
        if (note)
            QCOMPARE(core::ControlCaption(desk->ui()->txtInvoiceAmount, QStringLiteral("-")), QStringLiteral("帐单金额"));
        for (const QString &caption : notNamed)
            QVERIFY2(!rec.lastText().contains(caption), qPrintable(said));
    }

    // The picker of a foreign note says which fees it lists, and why it is
    // empty when nothing is ready.
    void notePickerSaysWhatItLists_data()
    {
        QTest::addColumn<QString>("audited");
        QTest::addColumn<int>("parties");
        QTest::addColumn<bool>("emptyWord");
        QTest::newRow("nothing audited") << "0" << 0 << true;
        QTest::newRow("audited") << "1" << 1 << false;
    }
    void notePickerSaysWhatItLists()
    {
        QFETCH(QString, audited);
        QFETCH(int, parties);
        QFETCH(bool, emptyWord);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = ?::smallint, validateflag = 1, bspecial = 0"
                                       " WHERE expenseid IN ('D2', 'D3')"),
                        {audited}));
        test::MessageRecorder rec;
        FrmInvoiceConsign picker(QStringLiteral("J1"));
        picker.loadParties();
        QCOMPARE(picker.List1->topLevelItemCount(), parties);
        QVERIFY(picker.lblRule->text().contains(QStringLiteral("已财务审核")));
        QCOMPARE(picker.lblRule->text().startsWith(QStringLiteral("本工作号没有可开国外帐单的费用")), emptyWord);
    }
};

VT_TEST_MAIN(TstInvoiceDesks)
#include "tst_invoicedesks.moc"
