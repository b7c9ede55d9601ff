#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/core/DatePicker.h"
#include "client/core/FrmLogin.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/frmGetYWGZH.h"
#include "client/bills/BillWindow.h"
#include "client/fees/frmFeeEdit.h"
#include "client/jobs/FrmConsign.h"
#include "client/jobs/JobRecords.h"
#include "client/jobs/mdlConsign.h"
#include "client/jobs/mdlYW.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/mainwindow/WorkflowOpeners.h"
#include "client/workflow/FrmTaskGait.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WidgetCheck.h"
#include "ui_FrmConsign.h"

#include <QAction>
#include <QFocusEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QPointer>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace vt;
using namespace vt::jobs;

namespace {

using vt::test::exec;


void login(const QString &user)
{
    core::editLogin().userId = user;
    core::editLogin().userName = core::Db().scalar(QStringLiteral("SELECT cname FROM inf_user WHERE userid = ?"), {user}).toString();
    core::ResetRightsCache();
}

// A job list grid with the job numbers in its "工作号" column.
std::unique_ptr<spread::SpreadGrid> jobList(const QStringList &jobs, int activeRow)
{
    auto g = std::make_unique<spread::SpreadGrid>();
    g->setMaxCols(2);
    g->setDataField(1, QStringLiteral("工作号"));
    g->setMaxRows(int(jobs.size()));
    for (int r = 1; r <= jobs.size(); ++r)
        g->SetText(1, r, jobs[r - 1]);
    if (activeRow > 0)
        g->setActiveCell(1, activeRow);
    return g;
}

std::unique_ptr<FrmConsign> openJob(const QString &tag, const QString &job, spread::SpreadGrid *grid = nullptr)
{
    auto w = std::make_unique<FrmConsign>(tag == u"00010020" ? JobFlavour::AirExport : JobFlavour::Consign);
    w->SDFM.Tag = tag;
    w->grd = grid;
    w->IsNew = job.isEmpty();
    w->XJobCode = job;
    w->start();
    return w;
}

template <class T>
T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qWarning() << "no control" << name;
    return c;
}

QString text(QWidget *w, const QString &name) { return FrmConsign::controlText(child<QWidget>(w, name)); }


// Answers the next modal windows with a function, then restores the hook.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<int(QDialog &)> f)
    {
        m_prev = ui::setModalHook([this, f](QDialog &d) {
            ++calls;
            return f(d);
        });
    }
    ~ModalAnswer() { ui::setModalHook(m_prev); }
    int calls = 0;

private:
    ui::ModalHook m_prev;
};

// The job-number dialog answered with a number (empty: cancelled).
std::function<int(QDialog &)> drawJobNumber(const QString &number, QString *tag = nullptr)
{
    return [number, tag](QDialog &d) {
        auto *dlg = qobject_cast<core::frmGetYWGZH *>(&d);
        if (!dlg)
            return 0;
        if (tag)
            *tag = dlg->Tag;
        if (number.isEmpty())
            return 0;
        FrmConsign::setControlText(dlg->mobjTextBoxReturn, number);
        if (dlg->mobjTextBoxReturnHbl)
            FrmConsign::setControlText(dlg->mobjTextBoxReturnHbl, number);
        return 1;
    };
}

using vt::test::stored;

bool isRed(QWidget *w)
{
    const QColor base = w->palette().color(QPalette::Base);
    return base.red() == 255 && base.green() == 0;
}

// Fills what a save needs: client, master bill, a few cargo values.
void fillJob(FrmConsign *w, const QString &job)
{
    Ui::FrmConsign *f = w->form();
    if (!job.isEmpty())
        f->txtYWLSH->setText(job);
    f->TxtWTDWDM->setText(QStringLiteral("K1"));
    f->TxtWTDWMC->setText(QStringLiteral("甲贸易"));
    f->txtMAWB->setText(QStringLiteral("MB-1"));
    FrmConsign::setControlText(f->txtHAWB, QStringLiteral("H1\r\nH2"));
    f->TxtJS->setText(QStringLiteral("12"));
    f->txtHB->setText(QStringLiteral("VOY9"));
    f->txtXHGDM->setText(QStringLiteral("DEHAM"));
    f->txtXHGMC->setText(QStringLiteral("汉堡"));
}

} // namespace

class TstJobWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // SEE holds right "C" of both job modules; PLAIN only opens jobs.
        // ADDER may add jobs but change none; NOBODY has no role at all.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (41, '看全部', 1), (42, '操作', 1), "
                                    "(43, '只录入', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                    "(41, '00210020', ';C0;N0;M0;D0', 1), (41, '00010020', ';C0;N0;M0;D0', 1), "
                                    "(42, '00210020', ';N0;M0', 1), (42, '00010020', ';N0;M0', 1), "
                                    "(43, '00210020', ';N0', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity, issales) VALUES "
                                    "('SEE', '全看员', '41;', '01', 1, 1), ('PLAIN', '操作员甲', '42;', '01', 1, 0), "
                                    "('ADDER', '录入员', '43;', '01', 1, 0), ('NOBODY', '无权限', '', '01', 1, 0), "
                                    "('SEE2', '全看员', '42;', '01', 1, 0)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, skrq, skxyje) "
                                    "VALUES ('K1', '甲贸易', 'JIA', '甲', 1, 0, 1, 0, 0, 0, 0), "
                                    "('K2', '乙物流', 'YI', '乙', 1, 0, 0, 1, 0, 0, 0)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_corelation (actorid, coperatorid) VALUES ('K1', 'K2')")));
        addJob(QStringLiteral("ME0001"), QStringLiteral("海运出口"), QStringLiteral("not a date"), QStringLiteral("0"),
               QStringLiteral("1"));
        addJob(QStringLiteral("ME0002"), QStringLiteral("海运出口"), QStringLiteral("2026-12-05"), QStringLiteral("1"),
               QStringLiteral("0"));
        addJob(QStringLiteral("ME0003"), QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wt_move_is = 1, wt_purpose_id = 'P1', wt_purpose_name = '目的方' "
                                    "WHERE ywlsh = 'ME0002'")));
        login(QStringLiteral("SEE"));
    }

    void cleanup()
    {
        // No command leaves a transaction open behind it.
        QVERIFY(!core::Db().inTransaction());
        login(QStringLiteral("SEE"));
    }

    // Caption, type, buttons and labels follow the list that opens the window.
    void businessTypes_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("bills");      // -1: no tool bar
        QTest::addColumn<int>("containers");
        QTest::addColumn<QString>("label45");
        QTest::addColumn<QString>("label49");
        QTest::addRow("air import") << "00080005" << "空运进口" << "空运进口委托计划" << 1 << 0 << "航班" << "抽单时间";
        QTest::addRow("sea export") << "00210020" << "海运出口" << "海运出口委托计划" << 1 << 1 << "船名航次" << "放仓时间";
        QTest::addRow("sea import") << "00280005" << "海运进口" << "海运进口委托计划" << 0 << 1 << "船名航次" << "放仓时间";
        QTest::addRow("fee list") << "00070005" << "" << "委托计划" << 1 << 1 << "航班/航次" << "放仓时间";
        QTest::addRow("air export") << "00010020" << "空运出口" << "空运出口委托计划" << -1 << -1 << "航班/航次"
                                    << "放仓时间";
    }
    void businessTypes()
    {
        QFETCH(QString, tag);
        QFETCH(QString, type);
        QFETCH(QString, caption);
        QFETCH(int, bills);
        QFETCH(int, containers);
        QFETCH(QString, label45);
        QFETCH(QString, label49);
        test::MessageRecorder rec;
        auto w = openJob(tag, QString());
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(text(w.get(), QStringLiteral("CboYWLX")), type);
        QCOMPARE(w->form()->CboYWLX->count(), 4);
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("Label45"))->text(), label45);
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("Label49"))->text(), label49);
        if (bills < 0) {
            QVERIFY(!w->toolBar());
            QVERIFY(!w->commandButton(60007));
            QVERIFY(w->commandButton(60008));
            QCOMPARE(w->objectName(), QStringLiteral("FrmAirEOperate"));
            QCOMPARE(child<QCheckBox>(w.get(), QStringLiteral("ChkAir"))->text(), QStringLiteral("空运"));
            QVERIFY(child<QPushButton>(w.get(), QStringLiteral("Command19")));
        } else {
            QCOMPARE(w->toolButton(QStringLiteral("CMDTD"))->isVisible(), bool(bills));
            QCOMPARE(w->toolButton(QStringLiteral("ZXCZ"))->isVisible(), bool(containers));
            QVERIFY(w->commandButton(60007));
            QCOMPARE(child<QCheckBox>(w.get(), QStringLiteral("ChkAir"))->text(), QStringLiteral("可转运"));
        }
        // A new job: empty boxes, today's dates, the two units.
        QVERIFY(w->IsNew);
        QVERIFY(w->form()->sxbGetYWLSH->isEnabled());
        QCOMPARE(text(w.get(), QStringLiteral("txtZLDW")), QStringLiteral("KGS"));
        QCOMPARE(text(w.get(), QStringLiteral("txtTJDW")), QStringLiteral("CBM"));
        QCOMPARE(text(w.get(), QStringLiteral("txtYWLSH")), QString());
        QVERIFY(w->datePicker(QStringLiteral("dtKHRQ"))->isEmpty());
        QCOMPARE(w->form()->dtWTRQ->date(), QDate::currentDate());
        QCOMPARE(w->form()->CboFHFS->currentText(), QStringLiteral("CY-CY"));
        QVERIFY(w->form()->txtJSDW->count() >= 6);
    }

    void statusBarAndSalesmen()
    {
        core::editLogin().accountSetName = QStringLiteral("演示帐套");
        auto w = openJob(QStringLiteral("00210020"), QString());
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("StatusPanel1"))->text(),
                 QStringLiteral("当前帐套：演示帐套       当前操作：货代业务操作"));
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("StatusPanel2"))->text(), QStringLiteral("当前用户：全看员"));
        QVERIFY(w->form()->cboXSY->findText(QStringLiteral("全看员")) >= 0);
        QCOMPARE(w->form()->cboXSY->findText(QStringLiteral("操作员甲")), -1);
        QCOMPARE(w->form()->Grid1->MaxCols(), 7);
        QVERIFY(w->form()->Grid1->ColHidden(1));
        QCOMPARE(w->form()->Grid1->headerText(7, 0), QStringLiteral("情况说明"));
    }

    // An empty release-method list stops the control set-up with its
    // message; a failed package-unit query stops the opening.
    void failedCodeLists()
    {
        QVERIFY(exec(QStringLiteral("UPDATE inf_standardcodedetail SET yx = 0 WHERE codetype = 'TranItem'")));
        {
            test::MessageRecorder rec;
            auto w = openJob(QStringLiteral("00210020"), QString());
            QCOMPARE(rec.count(), 1);
            QVERIFY(rec.lastText().endsWith(QStringLiteral(",数据错误发生在控件初始化!")));
            QCOMPARE(rec.last().title, QStringLiteral("提示"));
            QCOMPARE(w->form()->cboXSY->count(), 0);
            QVERIFY(!w->findChild<QLabel *>(QStringLiteral("StatusPanel1")));
            QVERIFY(w->IsNew); // the opening went on
            QCOMPARE(text(w.get(), QStringLiteral("txtZLDW")), QStringLiteral("KGS"));
        }
        QVERIFY(exec(QStringLiteral("UPDATE inf_standardcodedetail SET yx = 1 WHERE codetype = 'TranItem'")));
        QVERIFY(exec(QStringLiteral("ALTER TABLE inf_standardcodedetail RENAME TO inf_standardcodedetail_x")));
        {
            test::MessageRecorder rec;
            auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
            QCOMPARE(rec.count(), 1);
            QVERIFY(rec.lastText().startsWith(QStringLiteral("件数单位加载失败!\n错误码:")));
            QVERIFY(rec.lastText().contains(QStringLiteral("\n错误原因:")));
            QCOMPARE(rec.last().title, QStringLiteral("程序错误"));
            QCOMPARE(text(w.get(), QStringLiteral("txtYWLSH")), QString()); // nothing loaded
        }
        QVERIFY(exec(QStringLiteral("ALTER TABLE inf_standardcodedetail_x RENAME TO inf_standardcodedetail")));
    }

    // The job's rows in the controls; contact details masked without "C".
    void loadAndMask_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("remark");
        QTest::addRow("with C") << "SEE" << "00210020" << "张三" << "备注一";
        QTest::addRow("without C") << "PLAIN" << "00210020" << "***" << "***";
        QTest::addRow("air without C") << "PLAIN" << "00010020" << "***" << "***";
    }
    void loadAndMask()
    {
        QFETCH(QString, user);
        QFETCH(QString, tag);
        QFETCH(QString, contact);
        QFETCH(QString, remark);
        login(user);
        test::MessageRecorder rec;
        auto w = openJob(tag, QStringLiteral("ME0002"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(!w->IsNew);
        QVERIFY(!w->form()->sxbGetYWLSH->isEnabled());
        QCOMPARE(text(w.get(), QStringLiteral("txtYWLSH")), QStringLiteral("ME0002"));
        QCOMPARE(text(w.get(), QStringLiteral("CboYWLX")), QStringLiteral("海运出口")); // the stored type wins
        QCOMPARE(text(w.get(), QStringLiteral("TxtWTDWLXR")), contact);
        QCOMPARE(text(w.get(), QStringLiteral("TxtWTDWDH")), contact == u"***" ? contact : QStringLiteral("021-1"));
        // The consign flavour shows the remark (BZ) after WTDWCZ in the same box.
        QCOMPARE(text(w.get(), QStringLiteral("TxtWTDWCZ")), tag == u"00010020" && remark != u"***"
                                                                 ? QStringLiteral("备注")
                                                                 : remark);
        QCOMPARE(text(w.get(), QStringLiteral("txtMAWB")), QStringLiteral("QT-MAWB"));       // other information
        QCOMPARE(text(w.get(), QStringLiteral("txtHAWB")), QStringLiteral("H1\r\nH2"));     // the header's copy
        QCOMPARE(text(w.get(), QStringLiteral("txtBGBM")), QStringLiteral("BG01"));
        QCOMPARE(text(w.get(), QStringLiteral("txtMFHRMC")), QStringLiteral("发货人二"));
        QCOMPARE(text(w.get(), QStringLiteral("TxtTydgs")), QStringLiteral("通知二"));
        QVERIFY(w->form()->ChkYJ->isChecked());
        QVERIFY(w->form()->chk_trade->isChecked());
        QCOMPARE(text(w.get(), QStringLiteral("txt_PurPose_Name")), QStringLiteral("目的方"));
        // The header's operator (none stored) follows the master's entry user.
        QCOMPARE(text(w.get(), QStringLiteral("TxtCZY")), QString());
    }

    // Dates and flags as stored; another job shown in the same window shows
    // its own dates and leaves nothing of the previous job behind.
    void datesFlagsAndNavigation()
    {
        auto list = jobList({QStringLiteral("ME0001"), QStringLiteral("ME0002"), QStringLiteral("ME0003")}, 1);
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0001"), list.get());
        QCOMPARE(w->mlngListRow, 1);
        QVERIFY(w->datePicker(QStringLiteral("dtKHRQ"))->isEmpty());  // "not a date"
        QVERIFY(w->datePicker(QStringLiteral("dtSISJ"))->isEmpty());  // NULL
        QVERIFY(!w->form()->chkBHZK->isChecked());                    // 0
        QVERIFY(w->form()->ChkAir->isChecked());                      // "1"
        QCOMPARE(text(w.get(), QStringLiteral("TxtJS")), QStringLiteral("10"));
        QVERIFY(!w->form()->chk_trade->isChecked());

        w->toolButton(QStringLiteral("CmdNext"))->trigger();
        QCOMPARE(w->mlngListRow, 2);
        QCOMPARE(list->ActiveRow(), 2);
        QCOMPARE(text(w.get(), QStringLiteral("txtYWLSH")), QStringLiteral("ME0002"));
        QCOMPARE(w->datePicker(QStringLiteral("dtKHRQ"))->text(), QStringLiteral("2026-12-05"));
        QCOMPARE(w->datePicker(QStringLiteral("dtSISJ"))->text(), QStringLiteral("2026-12-01"));
        QVERIFY(w->form()->chkBHZK->isChecked());
        QVERIFY(!w->form()->ChkAir->isChecked());
        QVERIFY(w->form()->chk_trade->isChecked());

        // ME0003 has no header, service or party rows: their controls are empty.
        w->toolButton(QStringLiteral("CmdNext"))->trigger();
        QCOMPARE(text(w.get(), QStringLiteral("txtYWLSH")), QStringLiteral("ME0003"));
        QCOMPARE(text(w.get(), QStringLiteral("TxtJS")), QString());
        QCOMPARE(text(w.get(), QStringLiteral("txtBGBM")), QString());
        QVERIFY(!w->form()->chk_trade->isChecked());
        QCOMPARE(text(w.get(), QStringLiteral("txt_PurPose_Name")), QString());
        QVERIFY(!w->IsNew);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // Previous/next button states by list row.
    void prevNextButtons_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("pre");
        QTest::addColumn<bool>("next");
        QTest::addRow("no rows") << 0 << 0 << false << false;
        QTest::addRow("1 of 1") << 1 << 1 << false << false;
        QTest::addRow("1 of 3") << 3 << 1 << false << true;
        QTest::addRow("2 of 3") << 3 << 2 << true << true;
        QTest::addRow("3 of 3") << 3 << 3 << true << false;
    }
    void prevNextButtons()
    {
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(bool, pre);
        QFETCH(bool, next);
        const QStringList all = {QStringLiteral("ME0001"), QStringLiteral("ME0002"), QStringLiteral("ME0003")};
        auto list = jobList(all.mid(0, rows), row);
        auto w = openJob(QStringLiteral("00210020"), QString(), list.get());
        QCOMPARE(w->toolButton(QStringLiteral("CmdPre"))->isEnabled(), pre);
        QCOMPARE(w->toolButton(QStringLiteral("CmdNext"))->isEnabled(), next);
        // Moving beyond either end loads nothing.
        const QString before = text(w.get(), QStringLiteral("txtYWLSH"));
        if (!pre)
            w->ShowPreviousJob();
        if (!next)
            w->ShowNextJob();
        QCOMPARE(text(w.get(), QStringLiteral("txtYWLSH")), before);
    }

    // Three presses of the house-bill button: three lines, newest first, and
    // three link rows under one master bill.
    void houseBillButton()
    {
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QString());
        w->form()->Command4->click();
        QVERIFY(rec.isEmpty()); // no master bill: nothing at all
        w->form()->txtMAWB->setText(QStringLiteral("MB-9"));
        w->form()->Command4->click();
        QCOMPARE(rec.lastText(), QStringLiteral("请先保存该工作号后，再创建^"));
        rec.clear();
        // A number typed into a new job is no saved job: nothing is drawn for it.
        w->form()->txtYWLSH->setText(QStringLiteral("ME0099"));
        w->form()->Command4->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请先保存该工作号后，再创建^")});
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_mawb2hawb WHERE ywlsh = 'ME0099'")), 0);
        rec.clear();
        w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0003"));
        w->form()->txtMAWB->setText(QStringLiteral("MB-9"));
        FrmConsign::setControlText(w->form()->txtHAWB, QString());
        QStringList drawn;
        for (int i = 0; i < 3; ++i) {
            w->form()->Command4->click();
            drawn.prepend(text(w.get(), QStringLiteral("txtHAWB")).section(QStringLiteral("\r\n"), 0, 0));
        }
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(text(w.get(), QStringLiteral("txtHAWB")), drawn.join(QStringLiteral("\r\n")));
        QCOMPARE(drawn.size(), 3);
        QVERIFY(drawn[0].startsWith(QStringLiteral("KVG")));
        QVERIFY(drawn[0] != drawn[1] && drawn[1] != drawn[2]);
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_mawb2hawb WHERE ywlsh = 'ME0003' AND mawb = 'MB-9'")),
                 3);
        // The second rule draws by its own key.
        w->form()->Option2->setChecked(true);
        w->form()->Command4->click();
        QVERIFY(text(w.get(), QStringLiteral("txtHAWB")).startsWith(QStringLiteral("PWG")) || !rec.isEmpty());
    }

    // The reference number from the job number; the invoice button links.
    void referenceNumber_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("start");
        QTest::addRow("with infix") << "GZKV0815" << "DGKV0815-";
        QTest::addRow("without") << "ME0815" << "DGKV-ME0815-";
        QTest::addRow("lower-case infix") << "gzkv0815" << "DGKV-gzkv0815-";
    }
    void referenceNumber()
    {
        QFETCH(QString, job);
        QFETCH(QString, start);
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QString());
        w->form()->Command2->click();
        QCOMPARE(rec.lastText(), QStringLiteral("请先保存该工作号后，再创建参考号"));
        w->form()->txtYWLSH->setText(job);
        w->form()->Command2->click();
        const QString ref = text(w.get(), QStringLiteral("txtCKH"));
        QVERIFY2(ref.startsWith(start), qPrintable(ref));
        QVERIFY(ref.size() > start.size());
        w->form()->Command2->click();
        QCOMPARE(text(w.get(), QStringLiteral("txtCKH")), ref); // kept, nothing drawn
        // Invoice links are rows of a saved job only.
        rec.clear();
        w->form()->Command1->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请先保存该工作号后，再创建发票号")});
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_rel_invoice WHERE refno = ?"), {ref}), 0);
        w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0003"));
        w->form()->txtCKH->setText(ref);
        w->form()->Command1->click();
        w->form()->Command1->click();
        QCOMPARE(text(w.get(), QStringLiteral("txtFPH")).split(QStringLiteral("\r\n")).size(), 2);
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_rel_invoice WHERE refno = ?"), {ref}), 2);
        QVERIFY(exec(QStringLiteral("DELETE FROM a_rel_invoice WHERE refno = ?"), {ref}));
    }

    // An invoice number is drawn for a job still stored: one another desk
    // deleted since the window opened takes no link.
    void invoiceNumberForADeletedJob()
    {
        if (vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0779'")) == 0)
            addJob(QStringLiteral("ME0779"), QStringLiteral("海运出口"), QString(), QString(), QString());
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0779"));
        w->form()->txtCKH->setText(QStringLiteral("DGKV-ME0779-1"));
        // Another desk deletes the job.
        QVERIFY(jobs::DeleteJob(QStringLiteral("ME0779"), QStringLiteral("00210020")));
        rec.clear();
        w->form()->Command1->click();
        QCOMPARE(rec.lastText(), QStringLiteral("该业务已被其他用户删除"));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_rel_invoice WHERE refno = 'DGKV-ME0779-1'")), 0);
        QCOMPARE(text(w.get(), QStringLiteral("txtFPH")), QString());
    }

    // The chargeable weight follows volume and gross weight in air jobs only.
    void chargeableWeight_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("expected");
        QTest::addRow("volumetric") << "00010020" << "1.2" << "150" << "200";
        QTest::addRow("gross") << "00010020" << "0.6" << "150" << "150";
        QTest::addRow("air import") << "00080005" << "1.2" << "150" << "200";
        QTest::addRow("sea") << "00210020" << "1.2" << "150" << "";
        QTest::addRow("not numeric") << "00010020" << "1.2" << "abc" << "";
    }
    void chargeableWeight()
    {
        QFETCH(QString, tag);
        QFETCH(QString, volume);
        QFETCH(QString, gross);
        QFETCH(QString, expected);
        auto w = openJob(tag, QString());
        w->form()->TxtMZ->setText(gross);
        w->form()->TxtTJ->setText(volume);
        QCOMPARE(text(w.get(), QStringLiteral("TxtJFZL")), expected);
    }

    // The window fits a 1280x720 screen: its body scrolls instead of growing.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addRow("air export") << "00010020";
        QTest::addRow("sea export") << "00210020";
    }
    void fitsTheScreen()
    {
        QFETCH(QString, tag);
        test::MessageRecorder rec;
        auto w = openJob(tag, QString());
        w->show();
        QVERIFY(w->minimumSizeHint().width() <= 1280 && w->minimumSizeHint().height() <= 720);
        QVERIFY(w->width() <= 1280 && w->height() <= 720);
        QVERIFY(w->findChild<QScrollArea *>(QStringLiteral("scrollJob")));
    }

    // A volume too long to divide is an input error, not an abort; a number
    // longer than 38 digits stays as typed (the save refuses it).
    void overflowingVolumeGivesAMessage()
    {
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00010020"), QString());
        w->form()->TxtMZ->setText(QStringLiteral("150"));
        w->form()->TxtTJ->selectAll(); // an empty volume shows 0
        rec.clear();
        QTest::keyClicks(w->form()->TxtTJ, QString(32, u'9'));
        QCOMPARE(w->form()->TxtTJ->text(), QString(32, u'9'));
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("超出了可以计算的范围")));
        QCOMPARE(text(w.get(), QStringLiteral("TxtJFZL")), QString());
        w->form()->TxtMZ->clear();
        QTest::keyClicks(w->form()->TxtMZ, QString(40, u'9'));
        QCOMPARE(w->form()->TxtMZ->text(), QString(40, u'9'));
    }

    // Field entry: copies, partner list and pick, total line, the address
    // dialog's refusal, voyage from the warehouse-entry number.
    void fieldEntry()
    {
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QString());
        Ui::FrmConsign *f = w->form();
        f->txtZYGMC->setText(QStringLiteral("上海"));
        QCOMPARE(f->txtZYGMCBM->text(), QStringLiteral("上海"));
        f->txtXHGMC->setText(QStringLiteral("汉堡"));
        QCOMPARE(f->txtXHGMCPM->text(), QStringLiteral("汉堡"));
        f->TxtWTDWDM->setText(QStringLiteral("K1"));
        QCOMPARE(f->CboSHR->count(), 1);
        QCOMPARE(f->CboSHR->itemText(0), QStringLiteral("乙物流"));
        w->PartnerPicked(QStringLiteral("乙物流"));
        QCOMPARE(f->Txtshrdm->text(), QStringLiteral("K2"));
        f->Txtshrdm->setText(QStringLiteral("K9"));
        w->PartnerPicked(QStringLiteral("无此客户"));
        QCOMPARE(f->TxtTydgs->text(), QStringLiteral("无此客户"));
        QCOMPARE(f->Txtshrdm->text(), QStringLiteral("K9"));

        f->TxtJS->setText(QStringLiteral("125"));
        f->txtJSDW->setEditText(QStringLiteral("CTNS"));
        f->CmdTotal1->click();
        QCOMPARE(f->txtTD_TOTAL->text(), QStringLiteral("ONE HUNDRED  TWENTY - FIVE(125)  CTNS ONLY."));
        f->TxtJS->setText(QStringLiteral("abc"));
        f->CmdTotal1->click();
        QCOMPARE(f->txtTD_TOTAL->text(), QStringLiteral("ONE HUNDRED  TWENTY - FIVE(125)  CTNS ONLY."));

        f->Txtshrdm->clear();
        w->EditAddress(f->TxtWTTZRADDRESS);
        QCOMPARE(rec.lastText(), QStringLiteral("请选择客户信息！"));

        f->txtDCCKH->setText(QStringLiteral("JC-2"));
        w->FillVoyageFromWarehouseNo();
        QCOMPARE(f->txtHB->text(), QStringLiteral("VOY2"));
        QCOMPARE(w->datePicker(QStringLiteral("dtKHRQ"))->text(), QStringLiteral("2026-12-05"));
        f->txtHB->setText(QStringLiteral("mine"));
        f->txtDCCKH->setText(QStringLiteral("none"));
        w->FillVoyageFromWarehouseNo();
        QCOMPARE(f->txtHB->text(), QStringLiteral("mine"));

        // The type cannot be typed, only picked.
        const QString type = f->CboYWLX->currentText();
        QTest::keyClicks(f->CboYWLX, QStringLiteral("x"));
        QCOMPARE(f->CboYWLX->currentText(), type);
        // An apostrophe typed into a filtered box becomes "’".
        f->txtWTBH->clear();
        QTest::keyClicks(f->txtWTBH, QStringLiteral("a'b"));
        QCOMPARE(f->txtWTBH->text(), QStringLiteral("a’b"));
    }

    // The air-export flavour fills the client's phone, contact and fax.
    void airConsignorLookups()
    {
        QVERIFY(exec(QStringLiteral("UPDATE d_khzb SET dhhm = '0571-8', czhm = '0571-9' WHERE khbm = 'K1'")));
        auto w = openJob(QStringLiteral("00010020"), QString());
        w->form()->TxtWTDWDM->setText(QStringLiteral("K1"));
        QCOMPARE(w->form()->TxtWTDWDH->text(), QStringLiteral("0571-8"));
        QCOMPARE(text(w.get(), QStringLiteral("TxtWTDWCZ")), QStringLiteral("0571-9"));
        w->form()->TxtWTDWDM->setText(QStringLiteral("K-none"));
        QCOMPARE(w->form()->TxtWTDWDH->text(), QString());
    }


    // The type must be chosen; nothing is written without it.
    void saveWithoutType()
    {
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00070005"), QString());
        fillJob(w.get(), QStringLiteral("ME0500"));
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统提示：请选择业务类型！")});
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0500'")), 0);
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_wtjh2 WHERE ywlsh = 'ME0500'")), 0);
    }

    // The checks before a save, in order.
    void entryChecks_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("mawb");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("dialogs");
        QTest::addRow("no client") << "" << "ME0600" << "M" << "委托单位输入不正确" << "提示" << 0;
        QTest::addRow("unknown client") << "K-x" << "ME0600" << "M" << "委托单位输入不正确" << "提示" << 0;
        QTest::addRow("problem client") << "K2" << "ME0600" << "M" << "该客户为问题客户，不能发生业务往来！" << "" << 0;
        QTest::addRow("no number") << "K1" << "" << "M" << "请先生成工作号!" << "操作错误" << 1;
        QTest::addRow("number exists") << "K1" << "ME0002" << "M" << "生成的工作号已经存在,请重新生成工作号!" << "操作错误" << 1;
        QTest::addRow("blank master bill") << "K1" << "ME0600" << "   " << "请输入主提单号!" << "提示信息" << 0;
    }
    void entryChecks()
    {
        QFETCH(QString, client);
        QFETCH(QString, job);
        QFETCH(QString, mawb);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, dialogs);
        QVERIFY(exec(QStringLiteral("UPDATE d_khzb SET chkwtkh = 1 WHERE khbm = 'K2'")));
        test::MessageRecorder rec;
        QString tag;
        ModalAnswer answer(drawJobNumber(QString(), &tag));
        auto w = openJob(QStringLiteral("00210020"), QString());
        fillJob(w.get(), job);
        w->form()->TxtWTDWDM->setText(client);
        w->form()->txtMAWB->setText(mawb);
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{message});
        if (!title.isEmpty())
            QCOMPARE(rec.last().title, title);
        QCOMPARE(answer.calls, dialogs);
        if (dialogs)
            QCOMPARE(tag, QStringLiteral("ME"));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0600'")), 0);
    }

    // A blank master bill is asked for in the job's own term, with its
    // tab page shown and the box focused.
    void masterBillAsked_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("message");
        QTest::addRow("sea export") << "00210020" << "请输入主提单号!";
        QTest::addRow("sea import") << "00280005" << "请输入主提单号!";
        QTest::addRow("air import") << "00080005" << "请输入总运单号!";
        QTest::addRow("air export") << "00010020" << "请输入总运单号!";
    }
    void masterBillAsked()
    {
        QFETCH(QString, tag);
        QFETCH(QString, message);
        // The viewer may work on the import lists too, for this test only.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) SELECT 41, m, "
                                    "';C0;N0;M0', 1 FROM unnest(ARRAY['00280005', '00080005']) m WHERE NOT EXISTS "
                                    "(SELECT 1 FROM inf_role_mode WHERE rolecodeid = 41 AND modecode = m)")));
        const auto dropRights = qScopeGuard([] {
            exec(QStringLiteral("DELETE FROM inf_role_mode WHERE rolecodeid = 41 AND modecode IN ('00280005', '00080005')"));
            core::ResetRightsCache();
        });
        core::ResetRightsCache();
        test::MessageRecorder rec;
        auto w = openJob(tag, QString());
        w->resize(1280, 720);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        fillJob(w.get(), QStringLiteral("ME0610"));
        w->form()->txtMAWB->setText(QStringLiteral("  "));
        auto *tabs = w->form()->SSTab1;
        QWidget *page = nullptr;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(w->form()->txtMAWB))
                page = tabs->widget(i);
        QVERIFY(page);
        tabs->setCurrentIndex(tabs->indexOf(page) == 0 ? 1 : 0);
        w->form()->TxtWTDWMC->setFocus();
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(tabs->currentWidget(), page);
        QCOMPARE(w->focusWidget(), w->form()->txtMAWB);
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0610'")), 0);
    }

    // After 新增, on opening and from the button, typing goes into the
    // job's first field.
    void newJobFocus()
    {
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        w->resize(1280, 720);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->form()->TxtWTDWMC->setFocus();
        QVERIFY(w->toolButton(QStringLiteral("CmdNew")));
        {
            test::MessageRecorder rec;
            w->toolButton(QStringLiteral("CmdNew"))->trigger();
        }
        QVERIFY(w->IsNew);
        QCOMPARE(w->focusWidget(), w->form()->txtYWLSH);

        auto fresh = openJob(QStringLiteral("00210020"), QString());
        fresh->show();
        QVERIFY(QTest::qWaitForWindowExposed(fresh.get()));
        QCOMPARE(fresh->focusWidget(), fresh->form()->txtYWLSH);
    }

    // Tab walks the party rows in reading order and stops in every party's
    // address box, the notify party's and the agent's too.
    void tabReachesEveryAddressBox()
    {
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        w->resize(1280, 720);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->form()->txtMFHRDM->setFocus();
        QStringList visited;
        for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const QStringList order = {QStringLiteral("txtMFHRDM"), QStringLiteral("TxtWTFHRADRESS"),
                                   QStringLiteral("txtMSHRDM"), QStringLiteral("TxtWTSHRADRESS"),
                                   QStringLiteral("Txtshrdm"), QStringLiteral("TxtWTTZRADDRESS"),
                                   QStringLiteral("TxtDLRDM"), QStringLiteral("txtDLRADDRESS")};
        qsizetype at = -1;
        for (const QString &name : order) {
            const qsizetype i = visited.indexOf(name);
            QVERIFY2(i > at, qPrintable(name + QStringLiteral(" out of order in: ") + visited.join(u' ')));
            at = i;
        }
    }

    // A new job dates only its consignment; the other dates stay blank
    // until entered, also after 新增 on a shown job, and are saved empty.
    void newJobDates()
    {
        login(QStringLiteral("SEE"));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        w->datePicker(QStringLiteral("dtSISJ"))->setValue(QDate(2026, 3, 4));
        rec.queueAnswer(ui::Answer::No);
        w->toolButton(QStringLiteral("CmdNew"))->trigger();
        QVERIFY(w->IsNew);
        const QStringList blank{QStringLiteral("dtKHRQ"), QStringLiteral("dtYJDDRQ"), QStringLiteral("dtBGSJ"),
                                QStringLiteral("dtSISJ"), QStringLiteral("dtJZSJ"),   QStringLiteral("dtFCSJ"),
                                QStringLiteral("dtBHSJ"), QStringLiteral("dtZHSJ")};
        for (const QString &name : blank) {
            QVERIFY2(w->datePicker(name)->isEmpty(), qPrintable(name));
            QVERIFY2(w->findChild<QDateEdit *>(name)->text().trimmed().isEmpty(), qPrintable(name));
        }
        QCOMPARE(w->form()->dtWTRQ->date(), QDate::currentDate());
        fillJob(w.get(), QStringLiteral("ME0710"));
        // A blank date is typed straight in.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *packed = w->findChild<QDateEdit *>(QStringLiteral("dtJZSJ"));
        packed->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(packed, QStringLiteral("2026-5-6"));
        QCOMPARE(w->datePicker(QStringLiteral("dtJZSJ"))->value(), std::optional<QDate>(QDate(2026, 5, 6)));
        QVERIFY(w->SaveJob());
        QCOMPARE(stored(QStringLiteral("SELECT to_char(wtrq, 'YYYY-MM-DD') || '|' || coalesce(khrq, '-') || '|' || "
                                       "coalesce(yjddrq::text, '-') || '|' || coalesce(sisj::text, '-') || '|' || "
                                       "coalesce(to_char(jzsj, 'YYYY-MM-DD'), '-') || '|' || coalesce(fcsj::text, '-') "
                                       "|| '|' || coalesce(bhsj::text, '-') || '|' || coalesce(zhsj::text, '-') "
                                       "FROM a_wtjh2 WHERE ywlsh = 'ME0710'")),
                 QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("|-|-|-|2026-05-06|-|-|-"));
        QCOMPARE(stored(QStringLiteral("SELECT bgsj FROM a_fwxx WHERE ywlsh = 'ME0710'")), QStringLiteral("<null>"));
    }

    // The numbers of original and copy bills have their boxes: whole
    // numbers as typed, saved with the job and shown again.
    void billCopies()
    {
        login(QStringLiteral("SEE"));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QString());
        fillJob(w.get(), QStringLiteral("ME0720"));
        auto *originals = child<QLineEdit>(w.get(), QStringLiteral("txtZBTDFS"));
        auto *copies = child<QLineEdit>(w.get(), QStringLiteral("txtFBTDFS"));
        QVERIFY(originals && copies);
        QVERIFY(originals->text().isEmpty() && copies->text().isEmpty());
        // What is typed stays; the save refuses what is no count of copies.
        QTest::keyClicks(originals, QStringLiteral("3.a"));
        QTest::keyClicks(copies, QStringLiteral("-2"));
        QCOMPARE(originals->text(), QStringLiteral("3.a"));
        QCOMPARE(copies->text(), QStringLiteral("-2"));
        rec.clear();
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("正本提单份数必须是整数（不能有小数），请重新输入！")});
        originals->setText(QStringLiteral("3"));
        rec.clear();
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("副本提单份数不能是负数，请重新输入！")});
        copies->setText(QStringLiteral("2"));
        QVERIFY(w->SaveJob());
        QCOMPARE(stored(QStringLiteral("SELECT zbtdfs || '|' || fbtdfs FROM a_wtjh2 WHERE ywlsh = 'ME0720'")),
                 QStringLiteral("3|2"));
        auto again = openJob(QStringLiteral("00210020"), QStringLiteral("ME0720"));
        QCOMPARE(text(again.get(), QStringLiteral("txtZBTDFS")), QStringLiteral("3"));
        QCOMPARE(text(again.get(), QStringLiteral("txtFBTDFS")), QStringLiteral("2"));
        // A negative count that came in past the box is refused before the save.
        again->form()->txtFBTDFS->setText(QStringLiteral("-1"));
        rec.clear();
        QVERIFY(!again->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("副本提单份数不能是负数，请重新输入！")});
        QCOMPARE(stored(QStringLiteral("SELECT fbtdfs FROM a_wtjh2 WHERE ywlsh = 'ME0720'")), QStringLiteral("2"));
        // Emptied: nothing asked for.
        again->form()->txtFBTDFS->clear();
        QVERIFY(again->SaveJob());
        QCOMPARE(stored(QStringLiteral("SELECT fbtdfs FROM a_wtjh2 WHERE ywlsh = 'ME0720'")), QStringLiteral("<null>"));
    }

    // A new job: its master row with the first states and the server's
    // time, its records and links; saving again changes no row.
    void saveNewJob()
    {
        login(QStringLiteral("SEE"));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QString());
        fillJob(w.get(), QStringLiteral("ME0700"));
        w->form()->txtBGBM->setText(QStringLiteral("BG7"));
        w->datePicker(QStringLiteral("dtKHRQ"))->clear();
        w->form()->chkBHZK->setChecked(true);
        w->form()->chk_trade->setChecked(true);
        w->form()->txt_Purpose_ID->setText(QStringLiteral(" P7 "));
        QVERIFY(w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(rec.last().title, QStringLiteral("提示信息"));
        QVERIFY(!w->IsNew);
        QVERIFY(!w->form()->sxbGetYWLSH->isEnabled());
        QCOMPARE(stored(QStringLiteral("SELECT gzh || '|' || ywlx || '|' || lrry || '|' || gzhztmc || '|' || tdztmc || '|' "
                                       "|| jsztmc || '|' || fyztmc || '|' || sc FROM a_gzzb WHERE ywlsh = 'ME0700'")),
                 QStringLiteral("ME0700|海运出口|SEE|新建|未制单|未结算|未输入|0"));
        QVERIFY(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0700' AND "
                                         "lrsj BETWEEN LOCALTIMESTAMP - interval '5 minutes' AND LOCALTIMESTAMP")) == 1);
        QCOMPARE(stored(QStringLiteral("SELECT czy || '|' || mawb || '|' || mawbbh || '|' || hawbbh || '|' || bhzk || '|' "
                                       "|| coalesce(khrq, '<null>') || '|' || wt_move_is || '|' || wt_purpose_id "
                                       "FROM a_wtjh2 WHERE ywlsh = 'ME0700'")),
                 QStringLiteral("全看员|MB-1|MB-1|H1\r\nH2|1|<null>|1|P7"));
        QCOMPARE(stored(QStringLiteral("SELECT bgbm FROM a_fwxx WHERE ywlsh = 'ME0700'")), QStringLiteral("BG7"));
        QCOMPARE(stored(QStringLiteral("SELECT mawb FROM a_qtxx WHERE ywlsh = 'ME0700'")), QStringLiteral("MB-1"));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_fyxx2 WHERE ywlsh = 'ME0700'")), 1);
        QCOMPARE(stored(QStringLiteral("SELECT string_agg(hawb, ',' ORDER BY hawb) FROM a_mawb2hawb WHERE ywlsh = 'ME0700' "
                                       "AND mawb = 'MB-1'")),
                 QStringLiteral("H1,H2"));

        // Saved again without a change: no row of the job is rewritten.
        const QString rowVersions = QStringLiteral(
            "SELECT (SELECT xmin::text FROM a_gzzb WHERE ywlsh = 'ME0700') || (SELECT xmin::text FROM a_wtjh2 WHERE "
            "ywlsh = 'ME0700') || (SELECT xmin::text FROM a_fwxx WHERE ywlsh = 'ME0700') || (SELECT xmin::text FROM "
            "a_qtxx WHERE ywlsh = 'ME0700') || (SELECT xmin::text FROM a_fyxx2 WHERE ywlsh = 'ME0700')");
        const QString before = stored(rowVersions);
        rec.clear();
        QVERIFY(w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(rowVersions), before);
    }

    // A new job's party row is the one the job lists, the job picker and
    // the fee pivot join (type 1), on every road, the import ones too.
    void newJobPartyRowIsListed_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("job");
        QTest::newRow("sea import") << QStringLiteral("00280005") << QStringLiteral("MI0701");
        QTest::newRow("air import") << QStringLiteral("00080005") << QStringLiteral("AI0701");
        QTest::newRow("sea export") << QStringLiteral("00210020") << QStringLiteral("ME0701");
        QTest::newRow("air export") << QStringLiteral("00010020") << QStringLiteral("AE0701");
    }
    void newJobPartyRowIsListed()
    {
        QFETCH(QString, tag);
        QFETCH(QString, job);
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) "
                                    "SELECT 41, m, ';C0;N0;M0;D0', 1 FROM (VALUES ('00080005'), ('00280005')) v(m) "
                                    "WHERE NOT EXISTS (SELECT 1 FROM inf_role_mode WHERE rolecodeid = 41 AND modecode = m)")));
        login(QStringLiteral("SEE"));
        test::MessageRecorder rec;
        auto w = openJob(tag, QString());
        fillJob(w.get(), job);
        w->form()->txtMFHRDM->setText(QStringLiteral("K1"));
        w->form()->txtMFHRMC->setText(QStringLiteral("甲贸易"));
        QVERIFY2(w->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(stored(QStringLiteral("SELECT string_agg(type::text, ',') FROM a_fyxx2 WHERE ywlsh = ?"), {job}),
                 QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("SELECT a_fyxx2.fhrmc FROM a_wtjh2 LEFT JOIN a_fyxx2 ON a_fyxx2.ywlsh = a_wtjh2.ywlsh "
                                       "AND a_fyxx2.type = 1 WHERE a_wtjh2.ywlsh = ?"),
                        {job}),
                 QStringLiteral("甲贸易"));
    }

    // Refused values pass their record over; a failing write is rolled
    // back to its savepoint; the rest is committed and the closing message
    // names what was not saved.
    void partialSave()
    {
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET czzg = '主管', tdhwms = '提单货描', hc = 'V1' WHERE ywlsh = 'ME0002'")));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        w->form()->txtMAWB->setText(QString(60, QLatin1Char('M')));
        w->form()->txtBGBM->setText(QStringLiteral("BG-NEW"));
        w->form()->txtMFHRMC->setText(QStringLiteral("新发货人"));
        w->form()->TxtWTDWDM->setText(QStringLiteral("K1"));
        QVERIFY(!w->SaveJob());
        const QStringList t = rec.texts();
        QCOMPARE(t.size(), 3);
        QVERIFY2(t[0].startsWith(QStringLiteral("错误数据,MAWB")) && t[0].endsWith(QStringLiteral("50")), qPrintable(t[0]));
        QCOMPARE(rec.messages()[0].title, QStringLiteral("提示\""));
        QVERIFY2(t[1].startsWith(QStringLiteral("错误数据,MAWBBH")), qPrintable(t[1]));
        QVERIFY(t[2].contains(QStringLiteral("其他信息(A_QTXX)")) && t[2].contains(QStringLiteral("委托信息(A_WTJH2)")));
        QVERIFY(!t.contains(QStringLiteral("保存成功!")));
        QVERIFY(isRed(w->form()->txtMAWB));
        QCOMPARE(stored(QStringLiteral("SELECT mawb FROM a_qtxx WHERE ywlsh = 'ME0002'")), QStringLiteral("QT-MAWB"));
        QCOMPARE(stored(QStringLiteral("SELECT coalesce(mawbbh, '<null>') FROM a_wtjh2 WHERE ywlsh = 'ME0002'")),
                 QStringLiteral("<null>"));
        QCOMPARE(stored(QStringLiteral("SELECT bgbm FROM a_fwxx WHERE ywlsh = 'ME0002'")), QStringLiteral("BG-NEW"));
        QCOMPARE(stored(QStringLiteral("SELECT fhrmc FROM a_fyxx2 WHERE ywlsh = 'ME0002'")), QStringLiteral("新发货人"));

        // A write the server refuses: only that record is lost.
        QVERIFY(exec(QStringLiteral("CREATE FUNCTION t_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$BEGIN RAISE EXCEPTION 'refused by test'; END$$")));
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER t_refuse BEFORE UPDATE ON a_fyxx2 FOR EACH ROW EXECUTE FUNCTION t_refuse()")));
        rec.clear();
        w->form()->txtMAWB->setText(QStringLiteral("MB-OK"));
        w->form()->txtMFHRMC->setText(QStringLiteral("再改发货人"));
        w->form()->txtBGBM->setText(QStringLiteral("BG-2"));
        QVERIFY(!w->SaveJob());
        QVERIFY(exec(QStringLiteral("DROP TRIGGER t_refuse ON a_fyxx2")));
        QVERIFY(exec(QStringLiteral("DROP FUNCTION t_refuse()")));
        QVERIFY2(rec.texts().last().contains(QStringLiteral("收发货人(A_FYXX2)")), qPrintable(rec.texts().join(u'|')));
        QVERIFY(!rec.texts().last().contains(QStringLiteral("A_WTJH2")));
        QCOMPARE(stored(QStringLiteral("SELECT fhrmc FROM a_fyxx2 WHERE ywlsh = 'ME0002'")), QStringLiteral("新发货人"));
        QCOMPARE(stored(QStringLiteral("SELECT bgbm FROM a_fwxx WHERE ywlsh = 'ME0002'")), QStringLiteral("BG-2"));
        QCOMPARE(stored(QStringLiteral("SELECT mawbbh FROM a_wtjh2 WHERE ywlsh = 'ME0002'")), QStringLiteral("MB-OK"));
        // Columns the window does not show are kept.
        QCOMPARE(stored(QStringLiteral("SELECT czzg || tdhwms || hc FROM a_wtjh2 WHERE ywlsh = 'ME0002'")),
                 QStringLiteral("主管提单货描V1"));
    }

    // A masked contact is never written over the stored one.
    void maskedSaveKeepsContact()
    {
        login(QStringLiteral("PLAIN"));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        QCOMPARE(w->form()->TxtWTDWLXR->text(), QStringLiteral("***"));
        w->form()->TxtWTDWDM->setText(QStringLiteral("K1"));
        w->form()->txtMAWB->setText(QStringLiteral("MB-OK"));
        QVERIFY(w->SaveJob());
        QCOMPARE(stored(QStringLiteral("SELECT wtdwlxr || wtdwdh || wtdwcz || bz FROM a_wtjh2 WHERE ywlsh = 'ME0002'")),
                 QStringLiteral("张三021-1备注备注一")); // fax and remark as stored: no save wrote a box unchanged
    }

    // An older or imported job stores its client's code with a blank after
    // it: the job is saved, the code kept as stored.
    void clientCodeEndingInABlank()
    {
        addJob(QStringLiteral("ME0044"), QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1 ', wtdwmc = '甲贸易', mawb = 'MB-44', mawbbh = 'MB-44' "
                                    "WHERE ywlsh = 'ME0044'")));
        QVERIFY(exec(QStringLiteral("UPDATE a_qtxx SET mawb = 'MB-44' WHERE ywlsh = 'ME0044'")));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0044"));
        QCOMPARE(w->form()->txtMAWB->text(), QStringLiteral("MB-44"));
        w->form()->txtHB->setText(QStringLiteral("VOY44"));
        QVERIFY2(w->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT hb || '|' || wtdwdm || '|' FROM a_wtjh2 WHERE ywlsh = 'ME0044'")),
                 QStringLiteral("VOY44|K1 |"));
        // A code typed is still looked up, without its blanks.
        w->form()->TxtWTDWDM->setText(QStringLiteral("K-none "));
        rec.clear();
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("委托单位输入不正确")});
        w->form()->TxtWTDWDM->setText(QStringLiteral(" K1"));
        rec.clear();
        QVERIFY2(w->SaveJob(), qPrintable(rec.texts().join(u'|')));
    }

    // The total line is rebuilt inside the save from the count saved (the
    // count typed and saved at once, its box never left), and passing
    // through the count's box afterwards makes no change: a later save of
    // the reference alone stands beside another desk's total line.
    void totalLineFollowsTheSavedCount()
    {
        addJob(QStringLiteral("ME0045"), QStringLiteral("海运出口"), QString(), QString(), QString());
        const auto line = [](const char *count) {
            return jobs::BuildTotalLine(QString::fromLatin1(count), QStringLiteral("CTNS"), jobs::TotalLineStyle::JobWindow)
                .value_or(QString());
        };
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', wtdwmc = '甲贸易', mawb = 'MB-45', mawbbh = 'MB-45', "
                                    "js = '130', jsdw = 'CTNS', td_total = ? WHERE ywlsh = 'ME0045'"),
                     {line("130")}));
        QVERIFY(exec(QStringLiteral("UPDATE a_qtxx SET mawb = 'MB-45' WHERE ywlsh = 'ME0045'")));
        test::MessageRecorder rec;
        auto a = openJob(QStringLiteral("00210020"), QStringLiteral("ME0045"));
        QCOMPARE(a->form()->txtTD_TOTAL->text(), line("130"));
        a->form()->TxtJS->setText(QStringLiteral("140"));
        QVERIFY2(a->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(stored(QStringLiteral("SELECT js || '|' || td_total FROM a_wtjh2 WHERE ywlsh = 'ME0045'")),
                 QStringLiteral("140|") + line("140"));
        QCOMPARE(a->form()->txtTD_TOTAL->text(), line("140"));

        // Another desk words the line its own way.
        {
            auto b = openJob(QStringLiteral("00210020"), QStringLiteral("ME0045"));
            FrmConsign::setControlText(b->form()->txtTD_TOTAL, QStringLiteral("SAY ONE HUNDRED FORTY CARTONS ONLY."));
            QVERIFY2(b->SaveJob(), qPrintable(rec.texts().join(u'|')));
        }
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(a->form()->TxtJS, &out);
        a->form()->txtWTBH->setText(QStringLiteral("WT-45"));
        rec.clear();
        QVERIFY2(a->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT wtbh || '|' || td_total FROM a_wtjh2 WHERE ywlsh = 'ME0045'")),
                 QStringLiteral("WT-45|SAY ONE HUNDRED FORTY CARTONS ONLY."));
    }

    // Another desk saves the count this window also shows; this window then
    // saves a box of its own: it shows the job as stored afterwards, box by
    // box as a window opened on it afresh, the count and its total line too.
    void saveShowsTheStoredJob()
    {
        addJob(QStringLiteral("ME0046"), QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', wtdwmc = '甲贸易', js = '120', jsdw = 'CTNS' "
                                    "WHERE ywlsh = 'ME0046'")));
        test::MessageRecorder rec;
        auto a = openJob(QStringLiteral("00210020"), QStringLiteral("ME0046"));
        QCOMPARE(a->form()->TxtJS->text(), QStringLiteral("120"));
        {
            auto b = openJob(QStringLiteral("00210020"), QStringLiteral("ME0046"));
            b->form()->TxtJS->setText(QStringLiteral("125"));
            QVERIFY2(b->SaveJob(), qPrintable(rec.texts().join(u'|')));
        }
        a->form()->txtWTBH->setText(QStringLiteral("WT-46"));
        rec.clear();
        QVERIFY2(a->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT js || '|' || wtbh FROM a_wtjh2 WHERE ywlsh = 'ME0046'")),
                 QStringLiteral("125|WT-46"));
        auto fresh = openJob(QStringLiteral("00210020"), QStringLiteral("ME0046"));
        QCOMPARE(fresh->form()->TxtJS->text(), QStringLiteral("125"));
        QCOMPARE(test::shownValues(*a), test::shownValues(*fresh));
    }

    // The job's data goes into its bills: per-job values to all, cargo
    // figures to the master bill and to an only house bill.
    void copyIntoBills()
    {
        // The job's master number is its master bill's, as the bill window
        // keeps them.
        QVERIFY(exec(QStringLiteral("UPDATE a_qtxx SET mawb = 'M1' WHERE ywlsh = 'ME0002'")));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET mawb = 'M1', mawbbh = 'M1' WHERE ywlsh = 'ME0002'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, td_js, td_khrq) VALUES "
                                    "('ME0002', 'M1', 0, 1, '2026-01-01'), ('ME0002', 'H1', 1, 1, '2026-01-01'), "
                                    "('ME0002', 'H2', 1, 1, '2026-01-01'), ('ME0001', 'X1', 0, 1, NULL)")));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        fillJob(w.get(), QString());
        w->form()->txtZYGDM->clear();
        w->form()->txtZYGMC->setText(QStringLiteral("名无码"));
        w->datePicker(QStringLiteral("dtKHRQ"))->clear();
        QVERIFY(w->SaveJob());
        const QString bills = QStringLiteral(
            "SELECT string_agg(awbno || ':' || coalesce(td_hb, '-') || ':' || coalesce(td_xhgmc, '-') || ':' || "
            "coalesce(td_xhgalias, '-') || ':' || coalesce(td_js::int::text, '-') || ':' || coalesce(td_zygmc, '-') || "
            "':' || coalesce(td_khrq::date::text, '-'), ' ' ORDER BY awbno) FROM a_tdfyxx WHERE ywlsh = ?");
        QCOMPARE(stored(bills, {QStringLiteral("ME0002")}),
                 QStringLiteral("H1:VOY9:汉堡:汉堡:1:-:2026-01-01 H2:VOY9:汉堡:汉堡:1:-:2026-01-01 "
                                "MB-1:VOY9:汉堡:汉堡:12:-:2026-01-01"));
        QCOMPARE(stored(QStringLiteral("SELECT awbno FROM a_tdfyxx WHERE ywlsh = 'ME0002' AND type1 = 0")),
                 QStringLiteral("MB-1")); // the master bill number follows the job
        // With one house bill left, it takes the cargo figures too.
        QVERIFY(exec(QStringLiteral("DELETE FROM a_tdfyxx WHERE ywlsh = 'ME0002' AND awbno = 'H2'")));
        w->form()->TxtJS->setText(QStringLiteral("30"));
        w->datePicker(QStringLiteral("dtKHRQ"))->setValue(QDate(2026, 12, 24));
        QVERIFY(w->SaveJob());
        QCOMPARE(stored(bills, {QStringLiteral("ME0002")}),
                 QStringLiteral("H1:VOY9:汉堡:汉堡:30:-:2026-12-24 MB-1:VOY9:汉堡:汉堡:30:-:2026-12-24"));
        QCOMPARE(stored(bills, {QStringLiteral("ME0001")}), QStringLiteral("X1:-:-:-:1:-:-"));
        QVERIFY(exec(QStringLiteral("DELETE FROM a_tdfyxx WHERE ywlsh IN ('ME0001', 'ME0002')")));
    }

    // The copy into the bills is a step of the save: a refused bill write
    // leaves every bill as it was, is named among what was not saved, and
    // the next save copies again.
    void billCopyInsideTheSave()
    {
        addJob(QStringLiteral("ME0041"), QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, td_js) VALUES ('ME0041', 'MB-1', 0, 1)")));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0041"));
        fillJob(w.get(), QString());
        QVERIFY(exec(QStringLiteral("CREATE FUNCTION t_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$BEGIN RAISE EXCEPTION 'refused by test'; END$$")));
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER t_refuse BEFORE UPDATE ON a_tdfyxx FOR EACH ROW EXECUTE FUNCTION t_refuse()")));
        const bool saved = w->SaveJob();
        QVERIFY(exec(QStringLiteral("DROP TRIGGER t_refuse ON a_tdfyxx")));
        QVERIFY(exec(QStringLiteral("DROP FUNCTION t_refuse()")));
        QVERIFY(!saved);
        QVERIFY2(rec.texts().last().contains(QStringLiteral("提单(A_TDFYXX)")), qPrintable(rec.texts().join(u'|')));
        QVERIFY(!rec.texts().contains(QStringLiteral("保存成功!")));
        const QString bill = QStringLiteral("SELECT coalesce(td_hb, '-') || ':' || td_js::int FROM a_tdfyxx WHERE ywlsh = 'ME0041'");
        QCOMPARE(stored(bill), QStringLiteral("-:1"));
        QCOMPARE(stored(QStringLiteral("SELECT hb FROM a_wtjh2 WHERE ywlsh = 'ME0041'")), QStringLiteral("VOY9"));
        rec.clear();
        QVERIFY(w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(bill), QStringLiteral("VOY9:12"));
    }

    // A job window open while a bill was edited elsewhere writes into the
    // bills only what it changed itself; a value it changed that another
    // desk changed in the bill too is refused, the bills kept as they were.
    void staleWindowKeepsBillEdits()
    {
        addJob(QStringLiteral("ME0042"), QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, td_js, td_tdhwms) VALUES "
                                    "('ME0042', 'MB-1', 0, 1, '女式棉质服装'), ('ME0042', 'H1', 1, 1, '女式棉质服装')")));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0042"));
        fillJob(w.get(), QString());
        FrmConsign::setControlText(w->form()->TxtTYDHWMS, QStringLiteral("女式棉质服装"));
        QVERIFY(w->SaveJob());
        const QString bills = QStringLiteral(
            "SELECT string_agg(awbno || ':' || coalesce(td_hb, '-') || ':' || td_js::int || ':' || td_tdhwms, ' ' "
            "ORDER BY awbno) FROM a_tdfyxx WHERE ywlsh = 'ME0042'");
        QCOMPARE(stored(bills), QStringLiteral("H1:VOY9:12:女式棉质服装 MB-1:VOY9:12:女式棉质服装"));

        // The house bill's description edited in its own window.
        QVERIFY(exec(QStringLiteral("UPDATE a_tdfyxx SET td_tdhwms = 'COTTON BLOUSES' WHERE ywlsh = 'ME0042' AND awbno = 'H1'")));
        w->form()->txtHB->setText(QStringLiteral("VOY10"));
        rec.clear();
        QVERIFY(w->SaveJob());
        QCOMPARE(stored(bills), QStringLiteral("H1:VOY10:12:COTTON BLOUSES MB-1:VOY10:12:女式棉质服装"));

        // Changed here and there: nothing of the bills is written.
        QVERIFY(exec(QStringLiteral("UPDATE a_tdfyxx SET td_tdhwms = 'SILK' WHERE ywlsh = 'ME0042' AND awbno = 'H1'")));
        FrmConsign::setControlText(w->form()->TxtTYDHWMS, QStringLiteral("棉质女衫"));
        w->form()->TxtJS->setText(QStringLiteral("13"));
        rec.clear();
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w->SaveJob());
        // Named by the job window's label; nothing of the job is written either.
        QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("提单中以下内容已被其他用户修改：货物描述")),
                 qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(stored(QStringLiteral("SELECT js FROM a_wtjh2 WHERE ywlsh = 'ME0042'")), QStringLiteral("12"));
        QCOMPARE(stored(bills), QStringLiteral("H1:VOY10:12:SILK MB-1:VOY10:12:女式棉质服装"));
        QCOMPARE(w->form()->TxtJS->text(), QStringLiteral("13"));
    }

    // The reference number's invoice links are saved against the links the
    // window loaded: another desk (its own connection) adds, removes or
    // moves links meanwhile; this window's save writes only the numbers it
    // added or removed (a removal only while the link is as loaded), and a
    // changed reference takes the box's links with it.
    void invoiceLinksAgainstLoaded_data()
    {
        QTest::addColumn<QString>("otherDesk"); // on the other connection; {R}, {R2}: the references
        QTest::addColumn<QString>("box");       // the invoice box as saved here; "=": as loaded
        QTest::addColumn<QString>("ref");       // the reference as saved here; empty: as loaded
        QTest::addColumn<QString>("links");     // refno:invoiceno of both references afterwards
        QTest::addColumn<QString>("refused");   // a fragment of the refusal; empty: saved
        QTest::addColumn<bool>("sameRows");     // I1 and I2 keep their rows
        const QString both = QStringLiteral("{R}:I1,{R}:I2");
        QTest::newRow("untouched") << QString() << "=" << QString() << both << QString() << true;
        QTest::newRow("other adds, here untouched")
            << "INSERT INTO a_rel_invoice (refno, invoiceno, delflag) VALUES ('{R}', 'I3', 0)" << "=" << QString()
            << "{R}:I1,{R}:I2,{R}:I3" << QString() << true;
        QTest::newRow("other removes, here untouched")
            << "DELETE FROM a_rel_invoice WHERE refno = '{R}' AND invoiceno = 'I2'" << "=" << QString() << "{R}:I1"
            << QString() << false;
        QTest::newRow("other removes, here one added")
            << "DELETE FROM a_rel_invoice WHERE refno = '{R}' AND invoiceno = 'I2'" << "I4\r\nI1\r\nI2" << QString()
            << "{R}:I1,{R}:I4" << QString() << false;
        QTest::newRow("other adds, here one removed")
            << "INSERT INTO a_rel_invoice (refno, invoiceno, delflag) VALUES ('{R}', 'I3', 0)" << "I1" << QString()
            << "{R}:I1,{R}:I3" << QString() << false;
        QTest::newRow("both add the same")
            << "INSERT INTO a_rel_invoice (refno, invoiceno, delflag) VALUES ('{R}', 'I3', 0)" << "I3\r\ni1\r\nI2"
            << QString() << "{R}:I1,{R}:I2,{R}:I3" << QString() << true;
        QTest::newRow("both remove the same")
            << "DELETE FROM a_rel_invoice WHERE refno = '{R}' AND invoiceno = 'I2'" << "I1" << QString() << "{R}:I1"
            << QString() << false;
        QTest::newRow("other moves the one removed here")
            << "UPDATE a_rel_invoice SET refno = '{R2}' WHERE refno = '{R}' AND invoiceno = 'I2'" << "I1" << QString()
            << "{R}:I1,{R2}:I2" << "发票号 I2：以下内容已被其他用户修改：参考号" << true;
        QTest::newRow("box emptied") << QString() << "" << QString() << QString() << QString() << false;
        QTest::newRow("reference changed")
            << "INSERT INTO a_rel_invoice (refno, invoiceno, delflag) VALUES ('{R}', 'I3', 0)" << "=" << "{R2}"
            << "{R}:I3,{R2}:I1,{R2}:I2" << QString() << true;
        QTest::newRow("reference changed to one that links a number")
            << "INSERT INTO a_rel_invoice (refno, invoiceno, delflag) VALUES ('{R2}', 'I1', 0)" << "I1\r\nI2\r\nI5"
            << "{R2}" << "{R2}:I1,{R2}:I2,{R2}:I5" << QString() << false;
    }
    void invoiceLinksAgainstLoaded()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, box);
        QFETCH(QString, ref);
        QFETCH(QString, links);
        QFETCH(QString, refused);
        QFETCH(bool, sameRows);
        static int n = 0;
        const QString job = QStringLiteral("ME05%1").arg(++n, 2, 10, QLatin1Char('0'));
        const QString r1 = QStringLiteral("R-") + job, r2 = QStringLiteral("R2-") + job;
        const auto refs = [&](QString t) { return t.replace(QStringLiteral("{R2}"), r2).replace(QStringLiteral("{R}"), r1); };
        addJob(job, QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', ckh = ?, fph = E'I1\\r\\nI2' WHERE ywlsh = ?"), {r1, job}));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_rel_invoice (refno, invoiceno, delflag) VALUES (?, 'I1', 0), (?, 'I2', 0)"),
                     {r1, r1}));
        const QString rowsOf = QStringLiteral("SELECT string_agg(aid::text, ',' ORDER BY invoiceno) FROM a_rel_invoice "
                                              "WHERE refno IN (?, ?) AND invoiceno IN ('I1', 'I2')");
        const QString rowsBefore = stored(rowsOf, {r1, r2});
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), job);
        QCOMPARE(text(w.get(), QStringLiteral("txtCKH")), r1);

        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        if (!otherDesk.isEmpty())
            QVERIFY2(other.execute(refs(otherDesk)), qPrintable(other.lastError().message));

        if (box != u"=")
            FrmConsign::setControlText(w->form()->txtFPH, box);
        if (!ref.isEmpty())
            w->form()->txtCKH->setText(refs(ref));
        w->form()->TxtJS->setText(QStringLiteral("11"));
        const bool saved = w->SaveJob();
        QCOMPARE(saved, refused.isEmpty());
        if (saved) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        } else {
            QVERIFY2(rec.texts().join(u'|').contains(refused), qPrintable(rec.texts().join(u'|')));
            QVERIFY2(rec.lastText().contains(QStringLiteral("发票关系(A_REL_INVOICE)")), qPrintable(rec.lastText()));
            QCOMPARE(FrmConsign::controlText(w->form()->txtFPH), box); // the edit stays in the window
        }
        const QString linksOf = QStringLiteral("SELECT coalesce(string_agg(refno || ':' || invoiceno, ',' ORDER BY "
                                               "refno, invoiceno), '') FROM a_rel_invoice WHERE refno IN (?, ?)");
        QCOMPARE(stored(linksOf, {r1, r2}), refs(links));
        if (sameRows)
            QCOMPARE(stored(rowsOf, {r1, r2}), rowsBefore);
        QCOMPARE(stored(QStringLiteral("SELECT js FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("11"));

        // Saved again unchanged: no link is written.
        if (saved) {
            const QString versions = QStringLiteral("SELECT coalesce(string_agg(aid::text || '/' || xmin::text, ',' "
                                                    "ORDER BY aid), '') FROM a_rel_invoice WHERE refno IN (?, ?)");
            const QString before = stored(versions, {r1, r2});
            rec.clear();
            QVERIFY(w->SaveJob());
            QCOMPARE(stored(versions, {r1, r2}), before);
        }
    }

    // Two job windows on one job: the one that added an invoice number by
    // its button and saved keeps it, and its change-bill edits, when the
    // other, loaded before, saves an unrelated change; a window still stale
    // that edits the same box is refused by name, nothing of the other
    // desk's lost.
    void twoWindowsKeepInvoiceLinksAndChangeBill()
    {
        addJob(QStringLiteral("ME0520"), QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', ckh = 'R-ME0520', fph = 'I1' WHERE ywlsh = 'ME0520'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_rel_invoice (refno, invoiceno, delflag) VALUES ('R-ME0520', 'I1', 0)")));
        test::MessageRecorder rec;
        // b is another desk's window; a and c are this desk's.
        auto a = openJob(QStringLiteral("00210020"), QStringLiteral("ME0520"));
        auto b = test::atSecondDesk([] { return openJob(QStringLiteral("00210020"), QStringLiteral("ME0520")); });
        auto c = openJob(QStringLiteral("00210020"), QStringLiteral("ME0520"));
        // c's clerk clears the box while it shows I1 alone.
        FrmConsign::setControlText(c->form()->txtFPH, QString());
        test::atSecondDesk([&] { b->form()->Command1->click(); });
        const QString drawn = text(b.get(), QStringLiteral("txtFPH")).split(QStringLiteral("\r\n")).first();
        QVERIFY(!drawn.isEmpty() && drawn != u"I1");
        b->form()->chk_trade->setChecked(true);
        b->form()->txt_Supply_Name->setText(QStringLiteral("乙供方"));
        QVERIFY(test::atSecondDesk([&] { return b->SaveJob(); }));
        const QString links = QStringLiteral("SELECT string_agg(invoiceno, ',' ORDER BY aid) FROM a_rel_invoice "
                                             "WHERE refno = 'R-ME0520'");
        const QString changeBill = QStringLiteral("SELECT wt_move_is || '|' || coalesce(wt_supply_name, '') FROM a_wtjh2 "
                                                  "WHERE ywlsh = 'ME0520'");
        QCOMPARE(stored(links), QStringLiteral("I1,") + drawn);
        QCOMPARE(stored(changeBill), QStringLiteral("1|乙供方"));

        rec.clear();
        a->form()->TxtJS->setText(QStringLiteral("21"));
        QVERIFY(a->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(links), QStringLiteral("I1,") + drawn);
        QCOMPARE(stored(changeBill), QStringLiteral("1|乙供方"));
        QCOMPARE(stored(QStringLiteral("SELECT fph FROM a_wtjh2 WHERE ywlsh = 'ME0520'")), drawn + QStringLiteral("\r\nI1"));

        // A stale window removes I1 from the box the other desk changed: this
        // desk's save took the other desk's number in, which c never saw.
        rec.clear();
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!c->SaveJob());
        // Named by the box's label in the window.
        QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("以下内容已被其他用户修改：INVOICE")),
                 qPrintable(rec.texts().join(u'|')));
        QCOMPARE(stored(links), QStringLiteral("I1,") + drawn);
        // The window that saved last removes it, against what it saved.
        rec.clear();
        FrmConsign::setControlText(b->form()->txtFPH, drawn);
        QVERIFY(test::atSecondDesk([&] { return b->SaveJob(); }));
        QCOMPARE(stored(links), drawn);
    }

    // One clerk, two windows on a job: the master number and the vessel
    // saved in one show in the other, whose next save of another box is
    // not refused for his own work and writes nothing it showed before.
    void ownSaveInAnotherWindowShown()
    {
        addJob(QStringLiteral("ME0440"), QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', wtdwmc = '甲贸易' WHERE ywlsh = 'ME0440'")));
        test::MessageRecorder rec;
        auto a = openJob(QStringLiteral("00210020"), QStringLiteral("ME0440"));
        auto b = openJob(QStringLiteral("00210020"), QStringLiteral("ME0440"));
        b->form()->txtMAWB->setText(QStringLiteral("MB-530"));
        b->form()->txtHB->setText(QStringLiteral("VOY530"));
        QVERIFY2(b->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCoreApplication::processEvents();
        QCOMPARE(a->form()->txtMAWB->text(), QStringLiteral("MB-530"));
        QCOMPARE(a->form()->txtHB->text(), QStringLiteral("VOY530"));
        rec.clear();
        a->form()->TxtJS->setText(QStringLiteral("31"));
        QVERIFY2(a->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT concat_ws('|', q.mawb, w.mawb, w.hb, w.js) FROM a_qtxx q "
                                       "JOIN a_wtjh2 w USING (ywlsh) WHERE ywlsh = 'ME0440'")),
                 QStringLiteral("MB-530|MB-530|VOY530|31"));
    }

    // A new job links the invoice box's numbers under its reference and
    // takes the change-bill values shown; a copy of it saved as a new job
    // with the same reference adds no second link of a number, and takes the
    // change-bill values too. A number drawn by the button and taken out of
    // the box again before the save is unlinked.
    void newJobAndCopyLinkTheirInvoices()
    {
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QString());
        fillJob(w.get(), QStringLiteral("ME0530"));
        w->form()->txtCKH->setText(QStringLiteral("R-ME0530"));
        FrmConsign::setControlText(w->form()->txtFPH, QStringLiteral("N1\r\nN2\r\nn1"));
        w->form()->chk_trade->setChecked(true);
        w->form()->txt_supply_ID->setText(QStringLiteral("S5"));
        QVERIFY(w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        const QString links = QStringLiteral("SELECT string_agg(invoiceno, ',' ORDER BY invoiceno) FROM a_rel_invoice "
                                             "WHERE refno = 'R-ME0530'");
        QCOMPARE(stored(links), QStringLiteral("N1,N2"));
        const QString changeBill = QStringLiteral("SELECT wt_move_is || '|' || wt_supply_id FROM a_wtjh2 WHERE ywlsh = ?");
        QCOMPARE(stored(changeBill, {QStringLiteral("ME0530")}), QStringLiteral("1|S5"));

        rec.clear();
        {
            ModalAnswer draw(drawJobNumber(QStringLiteral("ME0531")));
            w->SaveJobCopy();
        }
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(links), QStringLiteral("N1,N2"));
        QCOMPARE(stored(changeBill, {QStringLiteral("ME0531")}), QStringLiteral("1|S5"));

        w->form()->Command1->click();
        const QString drawn = text(w.get(), QStringLiteral("txtFPH")).split(QStringLiteral("\r\n")).first();
        QCOMPARE(stored(links), drawn + QStringLiteral(",N1,N2"));
        FrmConsign::setControlText(w->form()->txtFPH, QStringLiteral("N1\r\nN2"));
        rec.clear();
        QVERIFY(w->SaveJob());
        QCOMPARE(stored(links), QStringLiteral("N1,N2"));

        // A copy saved without a reference, given its own later, links the
        // numbers anew: the first job keeps its links.
        w->form()->txtCKH->clear();
        {
            ModalAnswer draw(drawJobNumber(QStringLiteral("ME0532")));
            w->SaveJobCopy();
        }
        w->form()->txtCKH->setText(QStringLiteral("R-ME0532"));
        rec.clear();
        QVERIFY(w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(links), QStringLiteral("N1,N2"));
        QCOMPARE(stored(QStringLiteral("SELECT string_agg(invoiceno, ',' ORDER BY invoiceno) FROM a_rel_invoice "
                                       "WHERE refno = 'R-ME0532'")),
                 QStringLiteral("N1,N2"));
    }

    // The change-bill columns are written only where this window changed
    // them since it loaded them, and only while the row still holds the
    // loaded value: another desk's change of one of them (its own
    // connection) stands, and the same column changed here too is refused by
    // name, the rest of the job saved and the edit kept in the window.
    // A job the window showed stored and another desk deleted since: 尺寸
    // says the job was deleted (never that it is not saved yet) and opens
    // nothing.
    void dimensionsOfAJobDeletedElsewhere()
    {
        const QString job = QStringLiteral("ME0801");
        addJob(job, QStringLiteral("海运出口"), QString(), QString(), QString());
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), job);
        {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            db::Transaction tx(other);
            QVERIFY(tx.started());
            for (const auto &[table, column] : jobs::JobRowTables())
                if (table.compare(QStringLiteral("A_GZZB"), Qt::CaseInsensitive) != 0)
                    QVERIFY2(other.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {job}),
                             qPrintable(other.lastError().message));
            QVERIFY(other.execute(QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = ?"), {job}));
            QVERIFY(tx.commit());
        }
        auto &link = jobs::jobWindowLinks().dimensions;
        const auto before = link;
        int opened = 0;
        link = [&opened](QWidget *, const QString &, const QString &) { ++opened; };
        rec.clear();
        w->OpenDimensions();
        link = before;
        QCOMPARE(opened, 0);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("工作号 %1 已被其他用户删除。").arg(job)});
    }

    // Another desk changed 件数 (and so its total line) while this desk
    // typed a count of its own: the refusal names 件数, the field the clerk
    // knows, not the total line the count wrote.
    void countChangedElsewhereNamedAsTheCount()
    {
        static int n = 0;
        const QString job = QStringLiteral("JSCNT%1").arg(++n);
        addJob(job, QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', td_total = '10 CTNS' WHERE ywlsh = ?"), {job}));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), job);
        {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(QStringLiteral("UPDATE a_wtjh2 SET js = '20', td_total = '20 CTNS' WHERE ywlsh = ?"), {job}),
                     qPrintable(other.lastError().message));
        }
        w->form()->TxtJS->setText(QStringLiteral("12"));
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w->SaveJob());
        const QString said = rec.texts().join(u'|');
        QVERIFY2(said.contains(QStringLiteral("以下内容已被其他用户修改：")) && said.contains(QStringLiteral("件数")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("提单合计")), qPrintable(said));
    }

    void changeBillAgainstLoaded_data()
    {
        QTest::addColumn<QString>("otherDesk"); // the other desk's update of the job's header
        QTest::addColumn<QString>("box");       // the control changed here; empty: none
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("named");     // the field the refusal names by its label; empty: saved
        QTest::addColumn<QString>("result");    // wt_move_is|purpose id|purpose name|supply id|supply name
        QTest::newRow("untouched here")
            << "UPDATE a_wtjh2 SET wt_move_is = 1, wt_supply_id = 'S9' WHERE ywlsh = ?" << QString() << QString()
            << QString() << "1|P1|目的方|S9|供方";
        QTest::newRow("other column")
            << "UPDATE a_wtjh2 SET wt_supply_id = 'S9' WHERE ywlsh = ?" << "txt_Purpose_ID" << "P2" << QString()
            << "0|P2|目的方|S9|供方";
        QTest::newRow("same column") << "UPDATE a_wtjh2 SET wt_purpose_id = 'P8' WHERE ywlsh = ?" << "txt_Purpose_ID"
                                     << "P2" << "实际委托单位" << "0|P8|目的方|S1|供方";
        QTest::newRow("same value") << "UPDATE a_wtjh2 SET wt_purpose_id = 'P2' WHERE ywlsh = ?" << "txt_Purpose_ID"
                                    << " P2 " << QString() << "0|P2|目的方|S1|供方";
        QTest::newRow("check box both ways") << "UPDATE a_wtjh2 SET wt_move_is = 1 WHERE ywlsh = ?" << "chk_trade"
                                             << "1" << QString() << "1|P1|目的方|S1|供方";
        QTest::newRow("name emptied here, changed there")
            << "UPDATE a_wtjh2 SET wt_supply_name = '新供方' WHERE ywlsh = ?" << "txt_Supply_Name" << "" << "供应商名称"
            << "0|P1|目的方|S1|新供方";
        QTest::newRow("nothing there, name emptied here") << QString() << "txt_Supply_Name" << "" << QString()
                                                          << "0|P1|目的方|S1|";
    }
    void changeBillAgainstLoaded()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, named);
        QFETCH(QString, result);
        static int n = 0;
        const QString job = QStringLiteral("ME06%1").arg(++n, 2, 10, QLatin1Char('0'));
        addJob(job, QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', wt_move_is = 0, wt_purpose_id = 'P1', wt_purpose_name = '目的方', "
                                    "wt_supply_id = 'S1', wt_supply_name = '供方' WHERE ywlsh = ?"),
                     {job}));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), job);
        QCOMPARE(w->form()->txt_Purpose_ID->text(), QStringLiteral("P1"));

        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        if (!otherDesk.isEmpty())
            QVERIFY2(other.execute(otherDesk, {job}), qPrintable(other.lastError().message));

        if (box == u"chk_trade")
            w->form()->chk_trade->setChecked(value == u"1");
        else if (!box.isEmpty())
            child<QLineEdit>(w.get(), box)->setText(value);
        w->form()->TxtJS->setText(QStringLiteral("12"));
        if (!named.isEmpty())
            rec.queueAnswer(ui::Answer::No);
        QCOMPARE(w->SaveJob(), named.isEmpty());
        const QString row = QStringLiteral(
            "SELECT wt_move_is || '|' || coalesce(wt_purpose_id, '') || '|' || coalesce(wt_purpose_name, '') || '|' || "
            "coalesce(wt_supply_id, '') || '|' || coalesce(wt_supply_name, '') FROM a_wtjh2 WHERE ywlsh = ?");
        QCOMPARE(stored(row, {job}), result);
        // The rest of the job is saved with it: a part refused as changed
        // elsewhere refuses the whole save.
        QCOMPARE(stored(QStringLiteral("SELECT js FROM a_wtjh2 WHERE ywlsh = ?"), {job}),
                 named.isEmpty() ? QStringLiteral("12") : QStringLiteral("10"));
        if (named.isEmpty()) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
            return;
        }
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("以下内容已被其他用户修改：") + named), qPrintable(rec.lastText()));
        QCOMPARE(child<QLineEdit>(w.get(), box)->text(), value); // kept for the clerk
        QVERIFY(w->hasUnsavedChanges());
        // Loading the other desk's values shows them; saved then, nothing is
        // refused and nothing of the other desk's is undone.
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(!w->SaveJob());
        QCOMPARE(stored(row, {job}), result);
        rec.clear();
        QVERIFY(w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(row, {job}), result);
        QCOMPARE(w->form()->txt_Purpose_ID->text() + u'|' + w->form()->txt_Supply_Name->text(),
                 result.section(u'|', 1, 1) + u'|' + result.section(u'|', 4, 4));
    }

    // A number box keeps every key typed; the save stores exactly that
    // number (a comma read as a thousands separator) or refuses it at its
    // field with a message, writing nothing. The job's quantities are
    // bounded by the bill columns they are copied into.
    void numberBoxesStoreOrRefuse_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("result"); // the stored value, or the message's start
        QTest::addRow("件数 whole") << "TxtJS" << "18" << "js" << "=18";
        QTest::addRow("件数 fraction") << "TxtJS" << "18.75" << "js" << "件数必须是整数";
        QTest::addRow("件数 letters") << "TxtJS" << "1o5" << "js" << "件数必须是整数";
        QTest::addRow("件数 thousands") << "TxtJS" << "1,250" << "js" << "=1250";
        QTest::addRow("毛重 point") << "TxtMZ" << "12.5" << "mz" << "=12.5";
        QTest::addRow("毛重 comma as point") << "TxtMZ" << "12,5" << "mz" << "毛重必须是数字";
        QTest::addRow("毛重 thousands") << "TxtMZ" << "1,234.5" << "mz" << "=1234.5";
        QTest::addRow("体积 five places") << "TxtTJ" << "1.23456" << "tj" << "体积最多4位小数";
        QTest::addRow("体积 second point") << "TxtJFZL" << "1.2.3" << "jfzl" << "计费重量必须是数字";
        QTest::addRow("体积 32 digits") << "TxtTJ" << QString(32, u'9') << "tj" << "体积太大（整数部分最多18位）";
        QTest::addRow("体积 18 digits") << "TxtTJ" << QString(18, u'9') << "tj" << "=" + QString(18, u'9');
    }
    void numberBoxesStoreOrRefuse()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, result);
        login(QStringLiteral("SEE"));
        test::MessageRecorder rec;
        static int n = 0;
        const QString job = QStringLiteral("ME095%1").arg(++n, 1, 10, QLatin1Char('0'));
        auto w = openJob(QStringLiteral("00210020"), QString());
        fillJob(w.get(), job);
        auto *e = child<QLineEdit>(w.get(), box);
        e->clear();
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), typed);
        rec.clear();
        if (result.startsWith(u'=')) {
            QVERIFY2(w->SaveJob(), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(stored(QStringLiteral("SELECT %1 FROM a_wtjh2 WHERE ywlsh = '%2'").arg(column, job)),
                     result.mid(1));
            return;
        }
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().startsWith(result), qPrintable(rec.lastText()));
        QVERIFY(isRed(e));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = '%1'").arg(job)), 0);
        QCOMPARE(e->text(), typed);
    }

    // Pieces, weights and volumes are never below nothing, in the air job as
    // in the sea job: the save refuses them at their box, writing nothing.
    void negativeFiguresRefused_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::addRow("air 毛重") << "00010020" << "TxtMZ" << "毛重";
        QTest::addRow("air 体积") << "00010020" << "TxtTJ" << "体积";
        QTest::addRow("air 计费重量") << "00010020" << "TxtJFZL" << "计费重量";
        QTest::addRow("sea 件数") << "00210020" << "TxtJS" << "件数";
        QTest::addRow("sea 毛重") << "00210020" << "TxtMZ" << "毛重";
    }
    void negativeFiguresRefused()
    {
        QFETCH(QString, tag);
        QFETCH(QString, box);
        QFETCH(QString, caption);
        login(QStringLiteral("SEE"));
        static int n = 0;
        const QString job = QStringLiteral("ME097%1").arg(++n);
        test::MessageRecorder rec;
        auto w = openJob(tag, QString());
        fillJob(w.get(), job);
        auto *e = child<QLineEdit>(w.get(), box);
        e->clear();
        QTest::keyClicks(e, QStringLiteral("-5"));
        QCOMPARE(e->text(), QStringLiteral("-5"));
        rec.clear();
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{caption + QStringLiteral("不能是负数，请重新输入！")});
        QVERIFY(isRed(e));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = ?"), {job}), 0);
    }

    // The server process ends in the middle of a save: one message says
    // so, nothing is written and every edit stays in the window.
    void connectionLostInSaveOneMessage()
    {
        QVERIFY(exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION t_end_own_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.bgbm = 'END' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$")));
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER t_end_own_session BEFORE INSERT OR UPDATE ON a_fwxx "
                                    "FOR EACH ROW EXECUTE FUNCTION t_end_own_session()")));
        const auto drop = qScopeGuard([] { exec(QStringLiteral("DROP TRIGGER IF EXISTS t_end_own_session ON a_fwxx")); });
        login(QStringLiteral("SEE"));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QString());
        fillJob(w.get(), QStringLiteral("ME0961"));
        w->form()->txtBGBM->setText(QStringLiteral("END"));
        QVERIFY(!w->SaveJob());
        QVERIFY2(rec.count() == 1, qPrintable(rec.texts().join(u'|')));
        QVERIFY2(rec.lastText().contains(QStringLiteral("连接")), qPrintable(rec.lastText()));
        QCOMPARE(w->form()->txtBGBM->text(), QStringLiteral("END"));
        QCOMPARE(w->form()->txtYWLSH->text(), QStringLiteral("ME0961"));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0961'")), 0);
    }

    // A command on both bars has one name and one tooltip on both.
    void oneNamePerCommand()
    {
        auto w = openJob(QStringLiteral("00210020"), QString());
        auto *commands = w->findChild<QToolBar *>(QStringLiteral("CommandBars1"));
        auto *tools = w->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        QVERIFY(commands && tools);
        QHash<QString, QString> toolTips;
        QHash<QString, qint64> icons;
        for (QAction *a : tools->actions())
            if (!a->isSeparator()) {
                QVERIFY2(!toolTips.contains(a->text()), qPrintable(a->text()));
                toolTips.insert(a->text(), a->toolTip());
                // Every button of the second bar has its picture too.
                QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
                icons.insert(a->text(), a->icon().cacheKey());
            }
        QCOMPARE(tools->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        for (QAction *a : commands->actions()) {
            if (a->isSeparator())
                continue;
            QVERIFY2(toolTips.contains(a->text()), qPrintable(a->text()));
            QCOMPARE(a->toolTip(), toolTips.value(a->text()));
            QVERIFY2(a->icon().cacheKey() == icons.value(a->text()), qPrintable(a->text()));
        }
        // Both bars fit the window's width at 1280×720.
        QVERIFY2(tools->sizeHint().width() <= 1250, qPrintable(QString::number(tools->sizeHint().width())));
        QCOMPARE(toolTips.value(QStringLiteral("帐单")), QStringLiteral("打印业务帐单"));
    }

    // Alt keys are commands of the window: the box that has the focus never
    // gets the letter, also not in what the save writes.
    void altKeysNeverType_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addRow("委托编号") << "txtWTBH";
        QTest::addRow("船名") << "txtHB";
        QTest::addRow("运费条款") << "cboYFTK";
        QTest::addRow("货物描述") << "TxtTYDHWMS";
    }
    void altKeysNeverType()
    {
        QFETCH(QString, box);
        test::MessageRecorder rec;
        QStringList done;
        JobWindowLinks &links = jobWindowLinks();
        links.notes = [&done](QWidget *, const QString &) { done << QStringLiteral("notes"); };
        if (!vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0043'")))
            addJob(QStringLiteral("ME0043"), QStringLiteral("海运出口"), QString(), QString(), QString());
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0043"));
        w->form()->TxtWTDWDM->setText(QStringLiteral("K1"));
        w->form()->txtMAWB->setText(QStringLiteral("MB-OK"));
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget *c = child<QWidget>(w.get(), box);
        FrmConsign::setControlText(c, QStringLiteral("FREIGHT PREPAID"));
        auto *combo = qobject_cast<QComboBox *>(c);
        QWidget *typed = combo && combo->lineEdit() ? combo->lineEdit() : c;
        typed->setFocus();
        // Letters that are no command do nothing either.
        for (const Qt::Key none : {Qt::Key_Q, Qt::Key_Z, Qt::Key_W, Qt::Key_7})
            QTest::keyClick(typed, none, Qt::AltModifier);
        QCOMPARE(FrmConsign::controlText(c), QStringLiteral("FREIGHT PREPAID"));
        QTest::keyClick(typed, Qt::Key_T, Qt::AltModifier);
        QTest::keyClick(typed, Qt::Key_O, Qt::AltModifier);
        links = JobWindowLinks();
        QCOMPARE(FrmConsign::controlText(c), QStringLiteral("FREIGHT PREPAID"));
        QCOMPARE(done, QStringList{QStringLiteral("notes")});
        QVERIFY2(rec.texts().contains(QStringLiteral("保存成功!")), qPrintable(rec.texts().join(u'|')));
        const QString column = box == u"txtWTBH" ? QStringLiteral("wtbh")
                             : box == u"txtHB"   ? QStringLiteral("hb")
                             : box == u"cboYFTK" ? QStringLiteral("yftk")
                                                 : QStringLiteral("tydhwms");
        QCOMPARE(stored(QStringLiteral("SELECT %1 FROM a_wtjh2 WHERE ywlsh = 'ME0043'").arg(column)),
                 QStringLiteral("FREIGHT PREPAID"));
    }

    void airLeavesBills()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES ('AE0001', 'AE0001', '空运出口', 0)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, td_hb) VALUES ('AE0001', 'A1', 0, 'OLD')")));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00010020"), QStringLiteral("AE0001"));
        fillJob(w.get(), QString());
        QVERIFY(w->SaveJob());
        QCOMPARE(stored(QStringLiteral("SELECT td_hb FROM a_tdfyxx WHERE ywlsh = 'AE0001'")), QStringLiteral("OLD"));
        // The operation information is the remark of the air flavour.
        FrmConsign::setControlText(w->form()->TxtCZXX, QStringLiteral("操作说明"));
        QVERIFY(w->SaveJob());
        QCOMPARE(stored(QStringLiteral("SELECT bz FROM a_wtjh2 WHERE ywlsh = 'AE0001'")), QStringLiteral("操作说明"));
    }

    // An Alt letter that is no command of the air window types nothing
    // into its boxes, so nothing is left to ask about on closing.
    void airWindowAltLettersTypeNothing()
    {
        if (!vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'AE0001'")))
            QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES ('AE0001', 'AE0001', '空运出口', 0)")));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00010020"), QStringLiteral("AE0001"));
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        for (const char *name : {"txtXHGDM", "txtXHGMC"}) {
            auto *box = child<QLineEdit>(w.get(), QLatin1String(name));
            const QString before = box->text();
            box->setFocus();
            for (const Qt::Key key : {Qt::Key_Q, Qt::Key_Z, Qt::Key_W, Qt::Key_S})
                QTest::keyClick(box, key, Qt::AltModifier);
            QCOMPARE(box->text(), before);
        }
        QVERIFY(w->isVisible());
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // Copy as new: a new number from the dialog, the house bill box gets it
    // too, today's consignment date, a new master row.
    void copyAsNew()
    {
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        w->form()->TxtWTDWDM->setText(QStringLiteral("K1"));
        w->form()->txtMAWB->setText(QStringLiteral("MB-C"));
        {
            ModalAnswer cancel(drawJobNumber(QString()));
            w->SaveJobCopy();
            QCOMPARE(rec.texts().first(), QStringLiteral("请先生成工作号!"));
            QVERIFY(w->IsNew);
            QCOMPARE(w->form()->txtYWLSH->text(), QString());
        }
        rec.clear();
        QString tag;
        ModalAnswer draw(drawJobNumber(QStringLiteral("ME0777"), &tag));
        w->SaveJobCopy();
        QCOMPARE(tag, QStringLiteral("ME"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(FrmConsign::controlText(w->form()->txtHAWB), QStringLiteral("ME0777"));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0777' AND gzhztmc = '新建'")), 1);
        QCOMPARE(stored(QStringLiteral("SELECT wtrq::date = current_date FROM a_wtjh2 WHERE ywlsh = 'ME0777'")),
                 QStringLiteral("true"));
        QCOMPARE(stored(QStringLiteral("SELECT bgbm FROM a_fwxx WHERE ywlsh = 'ME0777'")),
                 stored(QStringLiteral("SELECT bgbm FROM a_fwxx WHERE ywlsh = 'ME0002'")));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_wtjh2 WHERE ywlsh = 'ME0002'")), 1);
    }


    // Alt keys press their tool-bar buttons; A, O, D and J only while enabled.
    void altKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        const int alt = Qt::AltModifier;
        QTest::addRow("P") << int(Qt::Key_P) << alt << "print 2002";
        QTest::addRow("C") << int(Qt::Key_C) << alt << "print 1060";
        QTest::addRow("Y") << int(Qt::Key_Y) << alt << "bills sea";
        QTest::addRow("F") << int(Qt::Key_F) << alt << "documents 海运出口";
        QTest::addRow("I") << int(Qt::Key_I) << alt << "state 00210020";
        QTest::addRow("B") << int(Qt::Key_B) << alt << "fees 0 00210020";
        QTest::addRow("T") << int(Qt::Key_T) << alt << "notes";
        QTest::addRow("N") << int(Qt::Key_N) << alt << "job ME0003";
        QTest::addRow("R") << int(Qt::Key_R) << alt << "job ME0001";
        QTest::addRow("A") << int(Qt::Key_A) << alt << "new";
        QTest::addRow("X") << int(Qt::Key_X) << alt << "closed";
        QTest::addRow("Alt+Shift+P") << int(Qt::Key_P) << int(Qt::AltModifier | Qt::ShiftModifier) << "";
        QTest::addRow("Ctrl+Alt+P") << int(Qt::Key_P) << int(Qt::AltModifier | Qt::ControlModifier) << "";
        QTest::addRow("Alt+Q") << int(Qt::Key_Q) << alt << "";
    }
    void altKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        QStringList done;
        JobWindowLinks &links = jobWindowLinks();
        links.print = [&done](const QString &c, const QString &) { done << QStringLiteral("print ") + c; return true; };
        links.bills = [&done](QWidget *, const QString &, bool sea) { done << (sea ? "bills sea" : "bills air"); };
        links.documents = [&done](QWidget *, const QString &, const QString &t) { done << QStringLiteral("documents ") + t; };
        links.jobState = [&done](QWidget *, const QString &, const QString &tag) { done << QStringLiteral("state ") + tag; };
        links.fees = [&done](QWidget *, const QString &, int dir, const QString &code) {
            done << QStringLiteral("fees %1 %2").arg(dir).arg(code);
        };
        links.notes = [&done](QWidget *, const QString &) { done << QStringLiteral("notes"); };
        auto list = jobList({QStringLiteral("ME0001"), QStringLiteral("ME0002"), QStringLiteral("ME0003")}, 2);
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"), list.get());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (expected == u"new")
            done << (w->IsNew && w->jobNumber().isEmpty() ? "new" : "not new");
        else if (expected.startsWith(u"job"))
            done << QStringLiteral("job ") + w->jobNumber();
        else if (expected == u"closed")
            done << (w->isVisible() ? "open" : "closed");
        links = JobWindowLinks();
        QCOMPARE(done, expected.isEmpty() ? QStringList() : QStringList{expected});
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // Every command of both job windows has its own Alt letter, shown on its
    // button; the air window answers them as the sea window does.
    void everyCommandHasItsLetter_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("sea") << "00210020";
        QTest::newRow("air") << "00010020";
    }
    void everyCommandHasItsLetter()
    {
        QFETCH(QString, tag);
        auto w = openJob(tag, QString());
        // Each command's letter by its caption: shown on its button, on the
        // command bar at least (the tool bar shows the letters of the
        // commands the command bar does not carry).
        QHash<QString, QChar> letterOf;
        QStringList bars;
        for (const char *name : {"CommandBars1", "ToolBar1"}) {
            auto *bar = w->findChild<QToolBar *>(QLatin1String(name));
            if (!bar)
                continue;
            bars << QLatin1String(name);
            for (QAction *a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a));
                QVERIFY(button);
                static const QRegularExpression withLetter(QStringLiteral("^(.+)\\(([A-Z])\\)$"));
                const auto m = withLetter.match(button->text());
                if (!m.hasMatch()) {
                    QCOMPARE(button->text(), a->text());
                    QVERIFY2(letterOf.contains(a->text()), qPrintable(button->text()));
                    continue;
                }
                QCOMPARE(m.captured(1), a->text());
                const QChar letter = m.captured(2).at(0);
                // One command, one letter; no letter for two commands.
                QVERIFY2(letterOf.value(a->text(), letter) == letter, qPrintable(button->text()));
                QVERIFY2(letterOf.key(letter, a->text()) == a->text(), qPrintable(button->text()));
                letterOf.insert(a->text(), letter);
            }
            QVERIFY2(bar->sizeHint().width() <= 1250, qPrintable(QString::number(bar->sizeHint().width())));
        }
        QCOMPARE(bars.contains(QStringLiteral("ToolBar1")), tag != u"00010020");
        QVERIFY(letterOf.size() >= 12);
        // Each letter presses its command, with a real key event.
        QStringList done;
        JobWindowLinks &links = jobWindowLinks();
        links.print = [&done](const QString &c, const QString &) { done << QStringLiteral("print ") + c; return true; };
        test::MessageRecorder rec;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key(Qt::Key_A + (letterOf.value(QStringLiteral("帐单")).unicode() - u'A')),
                        Qt::AltModifier);
        links = JobWindowLinks();
        QCOMPARE(done, QStringList{QStringLiteral("print 1060")});
    }

    // The air window's Alt letters press its buttons, with real key events.
    void airAltKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addRow("P") << int(Qt::Key_P) << "print 1030";
        QTest::addRow("C") << int(Qt::Key_C) << "print 1060";
        QTest::addRow("Y") << int(Qt::Key_Y) << "bills air";
        QTest::addRow("B") << int(Qt::Key_B) << "fees 0 00010020";
        QTest::addRow("I") << int(Qt::Key_I) << "state 00010020";
        QTest::addRow("A") << int(Qt::Key_A) << "new";
        QTest::addRow("O") << int(Qt::Key_O) << "saved";
        QTest::addRow("X") << int(Qt::Key_X) << "closed";
        QTest::addRow("Q") << int(Qt::Key_Q) << "";
    }
    void airAltKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        if (!vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'AE0001'")))
            QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES ('AE0001', 'AE0001', '空运出口', 0)")));
        QStringList done;
        JobWindowLinks &links = jobWindowLinks();
        links.print = [&done](const QString &c, const QString &) { done << QStringLiteral("print ") + c; return true; };
        links.bills = [&done](QWidget *, const QString &, bool sea) { done << (sea ? "bills sea" : "bills air"); };
        links.jobState = [&done](QWidget *, const QString &, const QString &tag) { done << QStringLiteral("state ") + tag; };
        links.fees = [&done](QWidget *, const QString &, int dir, const QString &code) {
            done << QStringLiteral("fees %1 %2").arg(dir).arg(code);
        };
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00010020"), QStringLiteral("AE0001"));
        fillJob(w.get(), QString());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->form()->txtHB, Qt::Key(key), Qt::AltModifier);
        if (expected == u"new")
            done << (w->IsNew && w->jobNumber().isEmpty() ? "new" : "not new");
        else if (expected == u"saved")
            done << (rec.texts() == QStringList{QStringLiteral("保存成功!")} ? "saved" : rec.texts().join(u'|'));
        else if (expected == u"closed")
            done << (w->isVisible() ? "open" : "closed");
        links = JobWindowLinks();
        QCOMPARE(done, expected.isEmpty() ? QStringList() : QStringList{expected});
        if (expected != u"new") // a new job starts empty
            QCOMPARE(w->form()->txtHB->text(), QStringLiteral("VOY9"));
    }

    // Which category each print command hands on, and when.
    void printCategories_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::addRow("sea export sheet") << "00210020" << "ME0002" << "CmdPrint" << "2002|ME0002";
        QTest::addRow("sea import sheet") << "00280005" << "ME0002" << "CmdPrint" << "2002|ME0002";
        QTest::addRow("air import sheet") << "00080005" << "ME0002" << "CmdPrint" << "1505|ME0002";
        QTest::addRow("air export sheet") << "00010020" << "ME0002" << "60006" << "1030|ME0002";
        QTest::addRow("fee list sheet") << "00070005" << "ME0002" << "CmdPrint" << "";
        QTest::addRow("new job sheet") << "00210020" << "" << "CmdPrint" << "";
        QTest::addRow("account bill") << "00210020" << "ME0002" << "Cmdcopy" << "1060|ME0002";
        QTest::addRow("account bill bar") << "00010020" << "ME0002" << "60010" << "1060|ME0002";
        QTest::addRow("ship card") << "00210020" << "ME0002" << "CmdCK" << "2003|ME0002,JC-2,VOY9,2026-12-24"; // as the save tests left it
    }
    void printCategories()
    {
        QFETCH(QString, tag);
        QFETCH(QString, job);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QStringList handed;
        jobWindowLinks().print = [&handed](const QString &c, const QString &k) {
            handed << c + QLatin1Char('|') + k;
            return true;
        };
        auto w = openJob(tag, job);
        bool isId = false;
        const int id = command.toInt(&isId);
        if (isId)
            w->commandButton(id)->trigger();
        else
            w->toolButton(command)->trigger();
        jobWindowLinks() = JobWindowLinks();
        QCOMPARE(handed, expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    // The fees command needs a type; without a fee window it says so.
    void feesCommand()
    {
        login(QStringLiteral("ADMIN")); // 新增 below needs the save right
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00070005"), QStringLiteral("ME0002"));
        w->form()->CboYWLX->setCurrentIndex(-1);
        w->commandButton(60009)->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统提示：请选择业务类型！")});
        rec.clear();
        w->form()->CboYWLX->setCurrentIndex(w->form()->CboYWLX->findText(QStringLiteral("空运进口")));
        w->commandButton(60009)->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该功能尚未在本版本中提供。")});
        QStringList opened;
        jobWindowLinks().fees = [&opened](QWidget *, const QString &job, int dir, const QString &code) {
            opened << QStringLiteral("%1 %2 %3").arg(job).arg(dir).arg(code);
        };
        w->commandButton(60009)->trigger();
        jobWindowLinks() = JobWindowLinks();
        QCOMPARE(opened, QStringList{QStringLiteral("ME0002 1 00080005")});
        // A new job has no fees to open.
        rec.queueAnswer(ui::Answer::No); // the changed type is not saved
        w->commandButton(60001)->trigger();
        rec.clear();
        w->commandButton(60009)->trigger();
        QVERIFY(rec.isEmpty());
    }

    // Only the user who entered a step may void it; a voided step stays red.
    void flowTabVoid()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_busid (code, cname) VALUES ('00080005', '空运进口') ON CONFLICT DO NOTHING")));
        // LC3 shows the current user's name but another user (of the same
        // name) entered it: whose step it is goes by user ID.
        QVERIFY(exec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, czry, czrq, yx, czryid) VALUES "
                                    "('LC1', 'ME0002', '00080005', '操作员甲', '2026-12-01 10:00', 1, 'PLAIN'), "
                                    "('LC2', 'ME0002', '00080005', '全看员', '2026-12-01 11:00', 1, 'SEE'), "
                                    "('LC3', 'ME0002', '00080005', '全看员', '2026-12-01 12:00', 1, 'SEE2')")));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        spread::SpreadGrid *g = w->form()->Grid1;
        QCOMPARE(g->MaxRows(), 0); // empty until the first add, edit or void
        w->refillFlowGrid();
        QCOMPARE(g->MaxRows(), 3);
        const auto rowOf = [g](const char *code) {
            for (int r = 1; r <= g->MaxRows(); ++r)
                if (g->GetText(1, r) == QLatin1String(code))
                    return r;
            return 0;
        };
        for (const char *code : {"LC1", "LC3"}) {
            rec.clear();
            g->setActiveCell(2, rowOf(code));
            w->flowMenuCommand(3);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("只能删除本人录入的操作记录！")});
            QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_kyywczlc WHERE yx = 1")), 3);
        }
        rec.clear();
        g->setActiveCell(2, rowOf("LC2"));
        w->flowMenuCommand(3);
        QVERIFY(rec.isEmpty());
        QCOMPARE(stored(QStringLiteral("SELECT yx FROM a_kyywczlc WHERE code = 'LC2'")), QStringLiteral("0"));
        QCOMPARE(g->MaxRows(), 3);
        QCOMPARE(g->cellForeColor(3, rowOf("LC2")), QColor(Qt::red));
        // Without a job number there is no menu at all.
        w->form()->txtYWLSH->clear();
        w->flowMenuCommand(3);
        QVERIFY(rec.isEmpty());
    }

    // A save the server refuses is rolled back whole, says why, and leaves
    // every edit for the next save: nothing counts as saved that was not.
    void failedSaveKeepsEveryEdit()
    {
        addJob(QStringLiteral("ME0801"), QStringLiteral("海运出口"), QString(), QString(), QString());
        // The master bill under the job's master number, as the job loaded it.
        QVERIFY(exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1) VALUES ('ME0801', 'QT-MAWB', 0), "
                                    "('ME0801', 'H1', 1)")));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0801"));
        w->form()->TxtWTDWDM->setText(QStringLiteral("K1"));
        w->form()->txtBGBM->setText(QStringLiteral("BG-NEW"));
        w->form()->txtMAWB->setText(QStringLiteral("H1")); // the house bill's number: the unique key refuses
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("“ME0801, H1”已经存在")), qPrintable(rec.lastText()));
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QCOMPARE(stored(QStringLiteral("SELECT bgbm FROM a_fwxx WHERE ywlsh = 'ME0801'")), QStringLiteral("BG01"));
        QVERIFY(w->hasUnsavedChanges());
        rec.clear();
        w->form()->txtMAWB->setText(QStringLiteral("M1"));
        QVERIFY(w->SaveJob());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT bgbm FROM a_fwxx WHERE ywlsh = 'ME0801'")), QStringLiteral("BG-NEW"));
        QCOMPARE(stored(QStringLiteral("SELECT mawb FROM a_qtxx WHERE ywlsh = 'ME0801'")), QStringLiteral("M1"));
    }

    // 查询 opens only a job the opening list can show; another is as not found.
    void openByNumber_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("opened");
        QTest::addRow("same type") << "00210020" << "ME0001" << true;
        QTest::addRow("air export in the sea window") << "00210020" << "AE0901" << false;
        QTest::addRow("sea import in the sea-export window") << "00210020" << "MI0901" << false;
        QTest::addRow("deleted job") << "00210020" << "ME0902" << false;
        QTest::addRow("air export in its own window") << "00010020" << "AE0901" << true;
        QTest::addRow("sea job in the air-export window") << "00010020" << "ME0001" << false;
        QTest::addRow("fee list, sea import") << "00070005" << "MI0901" << true;
        QTest::addRow("fee list, air export") << "00070005" << "AE0901" << false;
    }
    void openByNumber()
    {
        QFETCH(QString, tag);
        QFETCH(QString, number);
        QFETCH(bool, opened);
        if (!vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'AE0901'"))) {
            addJob(QStringLiteral("AE0901"), QStringLiteral("空运出口"), QString(), QString(), QString());
            addJob(QStringLiteral("AE0903"), QStringLiteral("空运出口"), QString(), QString(), QString());
            addJob(QStringLiteral("MI0901"), QStringLiteral("海运进口"), QString(), QString(), QString());
            addJob(QStringLiteral("ME0902"), QStringLiteral("海运出口"), QString(), QString(), QString());
            QVERIFY(exec(QStringLiteral("UPDATE a_gzzb SET sc = 1 WHERE ywlsh = 'ME0902'")));
        }
        // Another job is shown first, so that a load is seen.
        auto w = openJob(tag, tag == u"00010020" ? QStringLiteral("AE0903") : QStringLiteral("ME0002"));
        test::MessageRecorder rec;
        ModalAnswer answer([number](QDialog &d) {
            auto *input = qobject_cast<QInputDialog *>(&d);
            if (!input)
                return 0;
            input->setTextValue(number);
            return int(QDialog::Accepted);
        });
        w->OpenJobByNumber();
        QCOMPARE(answer.calls, 1);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(w->jobNumber() == number, opened);
    }

    // An untouched job opened by number asks nothing: the number typed into
    // the input is no edit of the job shown.
    void untouchedQueryAsksNothing()
    {
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        QVERIFY(!w->hasUnsavedChanges());
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        const QString before = stored(QStringLiteral("SELECT xmin::text FROM a_wtjh2 WHERE ywlsh = 'ME0002'"));
        ModalAnswer answer([](QDialog &d) {
            auto *input = qobject_cast<QInputDialog *>(&d);
            if (!input)
                return 0;
            input->setTextValue(QStringLiteral("ME0001"));
            return int(QDialog::Accepted);
        });
        w->OpenJobByNumber();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(w->jobNumber(), QStringLiteral("ME0001"));
        QCOMPARE(stored(QStringLiteral("SELECT xmin::text FROM a_wtjh2 WHERE ywlsh = 'ME0002'")), before);
    }

    // The save checks the job's state on its row as it holds it: a state
    // another desk set after the window opened refuses the save, which
    // writes nothing; a job saved again with nothing changed writes no row.
    void saveChecksTheLockedJob_data()
    {
        QTest::addColumn<QString>("stateMeanwhile");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("saved");
        QTest::addRow("finished meanwhile") << QStringLiteral("已结束") << true << false;
        QTest::addRow("cancelled meanwhile") << QStringLiteral("已取消") << true << false;
        QTest::addRow("still open, edited") << QString() << true << true;
        QTest::addRow("still open, nothing changed") << QString() << false << true;
    }
    void saveChecksTheLockedJob()
    {
        QFETCH(QString, stateMeanwhile);
        QFETCH(bool, edit);
        QFETCH(bool, saved);
        static int serial = 0;
        const QString job = QStringLiteral("MK%1").arg(++serial, 3, 10, QLatin1Char('0'));
        addJob(job, QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '新建' WHERE ywlsh = ?"), {job}));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', wtdwmc = '甲贸易' WHERE ywlsh = ?"), {job}));
        login(QStringLiteral("SEE"));
        auto w = openJob(QStringLiteral("00210020"), job);
        const auto stamps = [&job] {
            return stored(QStringLiteral("SELECT string_agg(x, ',') FROM (SELECT xmin::text AS x FROM a_gzzb WHERE ywlsh = ?1"
                                         " UNION ALL SELECT xmin::text FROM a_wtjh2 WHERE ywlsh = ?1"
                                         " UNION ALL SELECT xmin::text FROM a_fwxx WHERE ywlsh = ?1"
                                         " UNION ALL SELECT xmin::text FROM a_qtxx WHERE ywlsh = ?1"
                                         " UNION ALL SELECT xmin::text FROM a_fyxx2 WHERE ywlsh = ?1) s")
                              .replace(QStringLiteral("?1"), QStringLiteral("?")),
                          {job, job, job, job, job});
        };
        // Saved once: what the window writes of its own (the operator, the
        // forms it shows values in) is stored; the next save changes nothing.
        if (!edit) {
            test::MessageRecorder first;
            QVERIFY(w->SaveJob());
        }
        // The second desk.
        if (!stateMeanwhile.isEmpty())
            QVERIFY(exec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = ? WHERE ywlsh = ?"), {stateMeanwhile, job}));
        const QString before = stamps();
        if (edit)
            w->form()->txtWTBH->setText(QStringLiteral("改-") + job);
        test::MessageRecorder rec;
        QCOMPARE(w->SaveJob(), saved);
        QCOMPARE(rec.lastText(), saved ? QStringLiteral("保存成功!")
                                       : QStringLiteral("工作号 %1 的状态为“%2”，不能进行此操作！").arg(job, stateMeanwhile));
        QCOMPARE(stored(QStringLiteral("SELECT wtbh FROM a_wtjh2 WHERE ywlsh = ?"), {job}) == QStringLiteral("改-") + job,
                 saved && edit);
        if (!saved || !edit)
            QCOMPARE(stamps(), before);
        if (!saved) // the edit stays in the window
            QCOMPARE(w->form()->txtWTBH->text(), QStringLiteral("改-") + job);
    }

    // Every write command of the job window asks its right for the job, and
    // a finished job is written by none.
    void writeRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("allowed");
        const QString open = QStringLiteral("新建");
        const QString done = QStringLiteral("已结束");
        const QString cancelled = QStringLiteral("已取消");
        for (const char *command : {"save", "copy", "delete", "flowAdd", "flowEdit", "flowVoid", "houseBill", "invoice"}) {
            const QString c = QString::fromLatin1(command);
            QTest::addRow("%s: with the right", command) << "SEE" << c << open << true;
            QTest::addRow("%s: no roles", command) << "NOBODY" << c << open << false;
            QTest::addRow("%s: finished job", command) << "SEE" << c << done << (c == u"copy");
            QTest::addRow("%s: cancelled job", command) << "SEE" << c << cancelled << (c == u"copy");
        }
        // ADDER adds jobs (a copy is a new job) and flow steps, and changes none.
        QTest::addRow("save: add right only") << "ADDER" << "save" << open << false;
        QTest::addRow("copy: add right only") << "ADDER" << "copy" << open << true;
        QTest::addRow("delete: add right only") << "ADDER" << "delete" << open << false;
        QTest::addRow("new job: add right only") << "ADDER" << "new" << open << true;
        QTest::addRow("new job: no roles") << "NOBODY" << "new" << open << false;
    }
    void writeRights()
    {
        QFETCH(QString, user);
        QFETCH(QString, command);
        QFETCH(QString, state);
        QFETCH(bool, allowed);
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_busid (code, cname) VALUES ('00080005', '空运进口') ON CONFLICT DO NOTHING")));
        static int serial = 0;
        const QString job = QStringLiteral("MR%1").arg(++serial, 3, 10, QLatin1Char('0'));
        addJob(job, QStringLiteral("海运出口"), QString(), QString(), QString());
        QVERIFY(exec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = ? WHERE ywlsh = ?"), {state, job}));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', wtdwmc = '甲贸易', ckh = ? WHERE ywlsh = ?"),
                     {job + QStringLiteral("-R"), job}));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, czry, yx, czryid) VALUES (?, ?, '00080005', ?, 1, ?)"),
                     {job + QStringLiteral("-L"), job, core::Db().scalar(QStringLiteral("SELECT cname FROM inf_user WHERE userid = ?"), {user}), user}));
        login(user);
        auto w = openJob(QStringLiteral("00210020"), command == u"new" ? QString() : job);
        int stepWindows = 0;
        const auto previousStep = jobWindowLinks().taskStep;
        jobWindowLinks().taskStep = [&stepWindows](QWidget *, const QString &, const QString &, const QString &) {
            ++stepWindows;
            return false;
        };
        test::MessageRecorder rec;
        const QString newNumber = job + QStringLiteral("C");
        ModalAnswer draw(drawJobNumber(newNumber));
        bool done = false;
        if (command == u"save") {
            w->form()->txtWTBH->setText(QStringLiteral("改-") + job);
            w->SaveJob();
            done = stored(QStringLiteral("SELECT wtbh FROM a_wtjh2 WHERE ywlsh = ?"), {job}) == QStringLiteral("改-") + job;
        } else if (command == u"new") {
            fillJob(w.get(), newNumber);
            w->SaveJob();
            done = vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = ?"), {newNumber}) == 1;
        } else if (command == u"copy") {
            w->form()->txtMAWB->setText(QStringLiteral("MB-") + job);
            w->SaveJobCopy();
            done = vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = ?"), {newNumber}) == 1;
            if (!done) // a refused copy leaves the window as it was
                QCOMPARE(w->jobNumber(), job);
        } else if (command == u"delete") {
            rec.queueAnswer(ui::Answer::Yes);
            w->DeleteCurrentJob();
            done = vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = ?"), {job}) == 0;
        } else if (command == u"flowAdd" || command == u"flowEdit") {
            w->refillFlowGrid();
            if (command == u"flowAdd")
                w->flowMenuCommand(1);
            else
                w->editFlowStep(1);
            done = stepWindows == 1;
        } else if (command == u"flowVoid") {
            w->refillFlowGrid();
            w->form()->Grid1->setActiveCell(2, 1);
            w->flowMenuCommand(3);
            done = stored(QStringLiteral("SELECT yx FROM a_kyywczlc WHERE code = ?"), {job + QStringLiteral("-L")}) == u"0";
        } else if (command == u"houseBill") {
            w->form()->txtMAWB->setText(QStringLiteral("MB-") + job);
            // Greyed where refused, and refused when pressed all the same.
            QCOMPARE(w->form()->Command4->isEnabled(), allowed);
            emit w->form()->Command4->clicked();
            done = vt::test::count(QStringLiteral("SELECT count(*) FROM a_mawb2hawb WHERE ywlsh = ?"), {job}) == 1;
        } else if (command == u"invoice") {
            QCOMPARE(w->form()->Command1->isEnabled(), allowed);
            emit w->form()->Command1->clicked();
            done = vt::test::count(QStringLiteral("SELECT count(*) FROM a_rel_invoice WHERE refno = ?"), {job + QStringLiteral("-R")}) == 1;
        }
        jobWindowLinks().taskStep = previousStep;
        QCOMPARE(done, allowed);
        if (!allowed) {
            // The one reason that holds: the right, the job's state.
            const QStringList refusals{core::kNoRightText,
                                       QStringLiteral("工作号 %1 属于“海运出口”业务，当前用户没有该业务的权限，不能进行此操作！").arg(job),
                                       QStringLiteral("工作号 %1 的状态为“已结束”，不能进行此操作！").arg(job),
                                       QStringLiteral("工作号 %1 的状态为“已取消”，不能进行此操作！").arg(job),
                                       QStringLiteral("业务 %1 已结束或已取消，不能删除!").arg(job)};
            QVERIFY2(!rec.isEmpty() && refusals.contains(rec.texts().first()), qPrintable(rec.texts().join(u'|')));
            QVERIFY(!rec.texts().contains(QStringLiteral("保存成功!")));
        }
    }

    // A failed master-bill draw keeps the number typed so far.
    void failedMasterBillDraw()
    {
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        w->form()->txtMAWB->setText(QStringLiteral("TYPED-1"));
        QVERIFY(exec(QStringLiteral("ALTER TABLE inf_autoiddetail RENAME TO inf_autoiddetail_x")));
        test::MessageRecorder rec;
        w->GetMasterBillNo();
        QVERIFY(exec(QStringLiteral("ALTER TABLE inf_autoiddetail_x RENAME TO inf_autoiddetail")));
        QVERIFY(!rec.isEmpty()); // the draw said why
        QCOMPARE(w->form()->txtMAWB->text(), QStringLiteral("TYPED-1"));
    }

    // The flow tab adds and edits steps in the step window, in one flow.
    void flowTabOpensStepWindow()
    {
        mainwindow::registerWorkflowOpeners();
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_busid (code, cname) VALUES ('00080005', '空运进口') ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, czry, yx, czryid) VALUES "
                                    "('LC9', 'ME0001', '00080005', '全看员', 1, 'SEE')")));
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0001"));
        test::MessageRecorder rec;
        QStringList seen;
        ModalAnswer answer([&seen](QDialog &d) {
            if (auto *step = qobject_cast<workflow::FrmTaskGait *>(&d))
                seen << (step->IsNew ? QStringLiteral("new ") : QStringLiteral("edit ")) + step->SBustID + QLatin1Char(' ')
                            + step->DJCode;
            return 0;
        });
        w->flowMenuCommand(1);
        w->refillFlowGrid();
        w->editFlowStep(1);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(seen, (QStringList{QStringLiteral("new 00080005 ME0001"), QStringLiteral("edit 00080005 ME0001")}));
    }

    // Delete: refused for a job with a live fee; a deleted job leaves the
    // window, which shows a new job.
    void deleteJob()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, bdelflag) VALUES ('F-ME1', 'ME0001', 0)")));
        test::MessageRecorder rec;
        int reloads = 0;
        {
            auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0001"));
            w->SDFM.mfnGridReload = [&reloads] { ++reloads; };
            w->toolButton(QStringLiteral("CmdDel"))->trigger();
            QVERIFY(rec.texts().contains(QStringLiteral("已经录入费用,不能删除!")));
            QVERIFY(!rec.texts().contains(QStringLiteral("删除成功!")));
            QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0001'")), 1);
            QCOMPARE(reloads, 0);
            QCOMPARE(w->jobNumber(), QStringLiteral("ME0001"));
        }
        rec.clear();
        if (vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0777'")) == 0)
            addJob(QStringLiteral("ME0777"), QStringLiteral("海运出口"), QString(), QString(), QString());
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0777"));
        w->SDFM.mfnGridReload = [&reloads] { ++reloads; };
        w->commandButton(60004)->trigger();
        QVERIFY2(rec.texts().contains(QStringLiteral("删除成功!")), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'ME0777'")), 0);
        QCOMPARE(reloads, 1);
        QVERIFY(w->IsNew);
        QCOMPARE(w->jobNumber(), QString());
        // A job that is gone (deleted at another desk, or never saved) is
        // no success: the delete says what it found and changes nothing.
        for (const QString &gone : {QStringLiteral("ME0778"), QStringLiteral("ME0777")}) {
            rec.clear();
            auto g = openJob(QStringLiteral("00210020"), gone);
            g->SDFM.mfnGridReload = [&reloads] { ++reloads; };
            g->commandButton(60004)->trigger();
            QVERIFY2(!rec.texts().contains(QStringLiteral("删除成功!")), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(rec.texts().size(), 1); // what was found, with nothing asked
            QVERIFY2(rec.lastText().contains(QStringLiteral("已不存在")), qPrintable(rec.lastText()));
            QCOMPARE(reloads, 1);
            QCOMPARE(g->jobNumber(), gone);
        }
    }

    // Tab and Shift+Tab walk every box of the window in the form's order
    // (the focus chain), the type combo included: no box keeps the key.
    void tabWalksEveryBox()
    {
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        w->resize(1280, 720);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const auto takesTab = [&w](QWidget *c) {
            // Radio buttons of one group are one stop: the checked one.
            if (auto *radio = qobject_cast<QRadioButton *>(c); radio && !radio->isChecked() && radio->autoExclusive())
                for (QRadioButton *other : radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
                    if (other->isChecked())
                        return false;
            return c->window() == w.get() && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)
                && !c->focusProxy();
        };
        // The form's order: the focus chain from the type combo round to it,
        // on every page of the window's tabs.
        QWidget *start = w->form()->CboYWLX;
        QVERIFY(takesTab(start));
        const QList<QTabWidget *> tabs = w->findChildren<QTabWidget *>();
        QVERIFY(!tabs.isEmpty());
        for (QTabWidget *tab : tabs)
            for (int page = 0; page < tab->count(); ++page) {
                if (!tab->isVisible() || !tab->isTabEnabled(page))
                    continue;
                tab->setCurrentIndex(page);
                QStringList expected;
                QWidget *c = start;
                do {
                    if (takesTab(c))
                        expected << c->objectName();
                    c = c->nextInFocusChain();
                } while (c != start && expected.size() < 1000);
                QVERIFY(expected.size() > 20);
                for (const bool back : {false, true}) {
                    start->setFocus();
                    QCOMPARE(QApplication::focusWidget(), start);
                    QStringList visited;
                    for (int i = 0; i < expected.size(); ++i) {
                        QWidget *f = QApplication::focusWidget();
                        QVERIFY2(f, qPrintable(visited.join(u' ')));
                        visited << f->objectName();
                        QTest::keyClick(f, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                    }
                    QStringList want = expected;
                    if (back)
                        std::reverse(want.begin() + 1, want.end());
                    QCOMPARE(visited, want);
                    QCOMPARE(QApplication::focusWidget(), start);
                }
            }
        // The type is still picked from the list only: keys type nothing.
        const QString type = w->form()->CboYWLX->currentText();
        start->setFocus();
        QTest::keyClicks(start, QStringLiteral("ab"));
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("空"));
        QCoreApplication::sendEvent(start, &typed);
        QTest::keyClick(start, Qt::Key_Down);
        QCOMPARE(w->form()->CboYWLX->currentText(), type);
    }

    // Leaving a changed job asks whether to save it.
    void unsavedChangesAsk()
    {
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        w->show();
        QVERIFY(!w->hasUnsavedChanges());
        w->close();
        QVERIFY(rec.isEmpty());
        QVERIFY(!w->isVisible());
        w->show();
        w->form()->txtWTBH->setText(QStringLiteral("改过"));
        QVERIFY(w->hasUnsavedChanges());
        rec.queueAnswer(ui::Answer::Cancel);
        w->close();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("工作号“ME0002”的资料已修改，是否保存？")});
        QVERIFY(w->isVisible());
        rec.queueAnswer(ui::Answer::No);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(stored(QStringLiteral("SELECT wtbh FROM a_wtjh2 WHERE ywlsh = 'ME0002'")), QStringLiteral("<null>"));
    }

    // The job lists open the window, modeless beside the list: double click
    // a row, new command.
    void openedFromLists_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addRow("sea export") << "C1101" << "FrmConsign" << "海运出口委托计划";
    }
    void openedFromLists()
    {
        QFETCH(QString, node);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        login(QStringLiteral("ADMIN"));
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(main.selectTreeNode(node));
        QVERIFY(main.Grid()->MaxRows() >= 1);
        const QString first = main.Grid()->GetText(main.Grid()->columnOfField(QStringLiteral("工作号")), 1);
        const auto seen = [](const FrmConsign *w) {
            return QStringList{w->objectName(), w->windowTitle(), w->jobNumber(), w->IsNew ? "new" : "open",
                               QString::number(w->mlngListRow)};
        };
        ModalAnswer answer([](QDialog &) { return 0; });
        main.gridDoubleClick(1, 1);
        QCOMPARE(answer.calls, 0);
        QCOMPARE(main.jobWindows().size(), 1);
        FrmConsign *opened = main.jobWindows().first();
        QVERIFY(opened->isVisible() && !opened->isModal());
        QCOMPARE(seen(opened), (QStringList{window, caption, first, QStringLiteral("open"), QStringLiteral("1")}));
        // Once the window has been painted, the next form is built while the
        // clerk reads it: a job opened beside it takes that form.
        const auto builtAhead = [&main]() -> FrmConsign * {
            for (FrmConsign *w : main.findChildren<FrmConsign *>(Qt::FindDirectChildrenOnly))
                if (!w->isVisible())
                    return w;
            return nullptr;
        };
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        QTRY_VERIFY_WITH_TIMEOUT(builtAhead() != nullptr, 20000);
        QPointer<FrmConsign> besideForm(builtAhead());
        main.executeCommand(100);
        QCOMPARE(main.jobWindows().size(), 2);
        QCOMPARE(main.jobWindows().last(), besideForm.data());
        QCOMPARE(seen(main.jobWindows().last()).mid(0, 4), (QStringList{window, caption, QString(), QStringLiteral("new")}));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Neither is held above the main window, and the second opens a step
        // aside, inside the screen, so each keeps an edge to click.
        for (FrmConsign *w : main.jobWindows())
            QVERIFY(w->windowHandle() && !w->windowHandle()->transientParent());
        const QRect a = main.jobWindows().first()->frameGeometry(), b = main.jobWindows().last()->frameGeometry();
        QVERIFY(b.top() > a.top() && b.left() > a.left());
        QVERIFY(main.jobWindows().last()->screen()->availableGeometry().contains(b));
        // Once the windows are closed, the next one's form is built ahead
        // while the list waits; the next open takes it, and it shows nothing
        // of the last job.
        for (FrmConsign *w : main.jobWindows())
            w->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<FrmConsign *> ahead = main.findChildren<FrmConsign *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(ahead.size(), 1);
        QVERIFY(!ahead.first()->isVisible());
        QPointer<FrmConsign> spare(ahead.first());
        main.executeCommand(100);
        QCOMPARE(main.jobWindows().size(), 1);
        QCOMPARE(main.jobWindows().first(), spare.data());
        QCOMPARE(seen(spare).mid(0, 4), (QStringList{window, caption, QString(), QStringLiteral("new")}));
        spare->close();
        QCoreApplication::processEvents();
        main.gridDoubleClick(1, 1);
        QCOMPARE(main.jobWindows().size(), 1);
        QCOMPARE(seen(main.jobWindows().first()).mid(0, 4), (QStringList{window, caption, first, QStringLiteral("open")}));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // The list follows the job window: a state changed from the window
    // shows in the job's row at once, the search kept; a new job saved is
    // the row chosen, wherever the reload put it.
    void listFollowsTheJob()
    {
        login(QStringLiteral("ADMIN"));
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        QVERIFY(main.selectTreeNode(QStringLiteral("C1101")));
        spread::SpreadGrid *g = main.Grid();
        QVERIFY(g->MaxRows() >= 2);
        const int jobCol = g->columnOfField(QStringLiteral("工作号"));
        const QString job = g->GetText(jobCol, 2);
        const int stateCol = g->columnOfField(QStringLiteral("业务状态"));
        QVERIFY(stateCol > 0);
        QVERIFY(g->GetText(stateCol, 2) != u"已完成");
        const QString other = g->GetText(stateCol, 1);
        ModalAnswer answer([&](QDialog &d) {
            if (d.objectName() == u"FrmWorkState") {
                // What the state window writes when a state is chosen.
                exec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '已完成' WHERE ywlsh = ?"), {job});
            }
            return 0;
        });
        main.gridDoubleClick(1, 2);
        QCOMPARE(main.jobWindows().size(), 1);
        FrmConsign *shown = main.jobWindows().first();
        shown->ShowJobStatus(shown->jobNumber());
        QCOMPARE(g->GetText(stateCol, 2), QStringLiteral("已完成"));
        QCOMPARE(g->GetText(jobCol, 2), job);
        QCOMPARE(g->GetText(stateCol, 1), other);
        QCOMPARE(g->ActiveRow(), 2);

        g->setActiveCell(1, 1);
        main.executeCommand(100);
        QCOMPARE(main.jobWindows().size(), 2);
        FrmConsign *added = main.jobWindows().last();
        QVERIFY(added->IsNew);
        fillJob(added, QStringLiteral("ZZ9990"));
        QVERIFY2(added->SaveJob(), qPrintable(rec.texts().join(u'|')));
        const int saved = added->mlngListRow;
        QVERIFY(saved > 0);
        QCOMPARE(g->GetText(jobCol, saved), QStringLiteral("ZZ9990"));
        QCOMPARE(g->ActiveRow(), saved);
        QVERIFY(saved != 1);
    }

    // Two jobs open at once from the list, each window saving its own job
    // into its own row of the list.
    void twoWindowsBothSave()
    {
        addListJobs();
        login(QStringLiteral("ADMIN"));
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        QVERIFY(main.selectTreeNode(QStringLiteral("C1101")));
        FrmConsign *a = openFromList(main, QStringLiteral("MW0001"));
        FrmConsign *b = openFromList(main, QStringLiteral("MW0002"));
        QVERIFY(a && b && a != b);
        QCOMPARE(main.jobWindows(), (QList<FrmConsign *>{a, b}));
        QVERIFY(a->isVisible() && b->isVisible() && !a->isModal() && !b->isModal());
        for (FrmConsign *w : {a, b}) {
            fillJob(w, QString());
            w->form()->TxtWTDWMC->setText(QStringLiteral("两窗") + w->jobNumber());
        }
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        b->toolButton(QStringLiteral("CmdOk"))->trigger();
        a->toolButton(QStringLiteral("CmdOk"))->trigger();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("保存成功!"), QStringLiteral("保存成功!")}));
        spread::SpreadGrid *g = main.Grid();
        const int clientCol = g->columnOfField(QStringLiteral("委托单位"));
        QVERIFY(clientCol > 0);
        for (FrmConsign *w : {a, b}) {
            const QString job = w->jobNumber();
            QVERIFY(!w->hasUnsavedChanges());
            QCOMPARE(stored(QStringLiteral("SELECT wtdwmc FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("两窗") + job);
            const int row = core::FindSpreadRowByField(g, QStringLiteral("工作号"), job);
            QVERIFY(row > 0);
            QCOMPARE(g->GetText(clientCol, row), QStringLiteral("两窗") + job);
        }
        QCOMPARE(main.jobWindows().size(), 2);
    }

    // A job already open comes to the front instead of a second window: from
    // the list, from another window's previous/next and from its query.
    void oneWindowPerJob()
    {
        addListJobs();
        login(QStringLiteral("ADMIN"));
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        QVERIFY(main.selectTreeNode(QStringLiteral("C1101")));
        FrmConsign *a = openFromList(main, QStringLiteral("MW0002"));
        QVERIFY(a);
        QCOMPARE(openFromList(main, QStringLiteral("MW0002")), a);
        QCOMPARE(main.jobWindows().size(), 1);
        // New jobs are never the same job: each gets its window.
        main.executeCommand(100);
        main.executeCommand(100);
        QCOMPARE(main.jobWindows().size(), 3);
        // Closed (the close command, Escape) they are gone, not kept hidden.
        QPointer<FrmConsign> closed = main.jobWindows().at(1), escaped = main.jobWindows().at(2);
        closed->toolButton(QStringLiteral("CmdExit"))->trigger();
        QTest::keyClick(escaped, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull() && escaped.isNull());
        QCOMPARE(main.jobWindows(), QList<FrmConsign *>{a});

        // The next job of MW0001's window is MW0002, shown in its own window:
        // the step leaves MW0001 where it is, edits and all.
        FrmConsign *b = openFromList(main, QStringLiteral("MW0001"));
        QVERIFY(b && b != a);
        b->form()->txtWTBH->setText(QStringLiteral("未存"));
        b->toolButton(QStringLiteral("CmdNext"))->trigger();
        QCOMPARE(b->jobNumber(), QStringLiteral("MW0001"));
        QVERIFY(b->hasUnsavedChanges());
        QCOMPARE(main.jobWindows().size(), 2);
        // The query of a window likewise.
        {
            ModalAnswer answer([](QDialog &d) {
                auto *input = qobject_cast<QInputDialog *>(&d);
                if (!input)
                    return 0;
                input->setTextValue(QStringLiteral("MW0002"));
                return 1;
            });
            b->toolButton(QStringLiteral("CmdQuery"))->trigger();
            QCOMPARE(answer.calls, 1);
        }
        QCOMPARE(b->jobNumber(), QStringLiteral("MW0001"));
        QCOMPARE(b->form()->txtWTBH->text(), QStringLiteral("未存"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // Previous and next step through the list as it stands now, found again
    // by the job's number after the list reloaded under the window; a job
    // gone from the list, or another list, is said and the job kept.
    void stepsAfterTheListReloads_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("next");     // the job next shows, empty: none
        QTest::addColumn<QString>("previous"); // the job previous shows
        QTest::addColumn<QString>("message");
        QTest::addRow("reloaded") << "reload" << "MW0003" << "MW0001" << "";
        QTest::addRow("sorted the other way") << "sort" << "MW0001" << "MW0003" << "";
        QTest::addRow("a row deleted above") << "delete above" << "MW0003" << "*" << ""; // *: the job above MW0001
        QTest::addRow("searched away")
            << "search" << "" << ""
            << "工作号 MW0002 已不在主窗口的列表中（列表已刷新或该业务已删除），不能翻到上一条或下一条，请在列表中重新选择。";
        QTest::addRow("another list") << "other list" << "" << ""
                                      << "主窗口已换成其他列表，不能按原列表翻到上一条或下一条，请在列表中重新打开业务。";
    }
    void stepsAfterTheListReloads()
    {
        QFETCH(QString, change);
        QFETCH(QString, next);
        QFETCH(QString, previous);
        QFETCH(QString, message);
        addListJobs();
        login(QStringLiteral("ADMIN"));
        mainwindow::MDIFrmMain main;
        QVERIFY(main.selectTreeNode(QStringLiteral("C1101")));
        spread::SpreadGrid *g = main.Grid();
        FrmConsign *w = openFromList(main, QStringLiteral("MW0002"));
        QVERIFY(w);
        const int before = w->mlngListRow;
        QVERIFY(before > 1);
        const auto addedBack = qScopeGuard([] { addListJobs(); });
        const int jobCol = g->columnOfField(QStringLiteral("工作号"));
        if (previous == u"*")
            previous = g->GetText(jobCol, before - 2);
        if (change == u"reload" || change == u"delete above") {
            // Rows come in above the job (new jobs saved elsewhere), or one
            // leaves above it: the job's row number is another one now.
            if (change == u"delete above") {
                QVERIFY(exec(QStringLiteral("DELETE FROM a_wtjh2 WHERE ywlsh = 'MW0001'")));
            } else {
                QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES ('MA0001', 'MA0001', '海运出口', 0), "
                                            "('MA0002', 'MA0002', '海运出口', 0)")));
                QVERIFY(exec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh) VALUES ('MA0001'), ('MA0002')")));
            }
            main.ComboState_Change();
            QVERIFY(g->GetText(jobCol, before) != u"MW0002");
        } else if (change == u"sort") {
            const int col = g->columnOfField(QStringLiteral("工作号"));
            for (int i = 0; i < 2 && g->GetText(col, 1) < g->GetText(col, g->MaxRows()); ++i)
                emit g->HeaderClick(col);
            QVERIFY(g->GetText(col, 1) > g->GetText(col, g->MaxRows()));
        } else if (change == u"search") {
            main.txtSearchCondiction()->setText(QStringLiteral("MW0003"));
            QTest::keyClick(main.txtSearchCondiction(), Qt::Key_Return);
            QCOMPARE(g->MaxRows(), 1);
        } else {
            QVERIFY(main.selectTreeNode(QStringLiteral("C1201")));
        }
        QCoreApplication::processEvents();
        // The buttons follow the list: both enabled where a press says why.
        QVERIFY(w->toolButton(QStringLiteral("CmdNext"))->isEnabled());
        QVERIFY(w->toolButton(QStringLiteral("CmdPre"))->isEnabled());
        test::MessageRecorder rec;
        w->toolButton(QStringLiteral("CmdNext"))->trigger();
        QCOMPARE(w->jobNumber(), next.isEmpty() ? QStringLiteral("MW0002") : next);
        if (!next.isEmpty()) {
            QCOMPARE(g->GetText(g->columnOfField(QStringLiteral("工作号")), g->ActiveRow()), next);
            w->toolButton(QStringLiteral("CmdPre"))->trigger();
            QCOMPARE(w->jobNumber(), QStringLiteral("MW0002"));
        }
        w->toolButton(QStringLiteral("CmdPre"))->trigger();
        QCOMPARE(w->jobNumber(), previous.isEmpty() ? QStringLiteral("MW0002") : previous);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : (QStringList{message, message}));
        QVERIFY(!w->hasUnsavedChanges());
    }

    // Closing the main window asks about every job window with unsaved
    // changes, as closing that window does; a cancel keeps everything.
    void closingTheMainWindowAsks_data()
    {
        QTest::addColumn<QString>("how");
        // One answer a changed window, in the order they opened: C(ancel),
        // N(o) or Y(es); MW0001's window is changed only with two answers.
        QTest::addColumn<QString>("answers");
        QTest::addRow("close, cancel") << "close" << "C";
        QTest::addRow("close, don't save") << "close" << "N";
        QTest::addRow("close, save") << "close" << "Y";
        QTest::addRow("two changed, the second cancelled") << "close" << "NC";
        QTest::addRow("two changed, both saved") << "close" << "YY";
        QTest::addRow("change user, cancel") << "user" << "C";
    }
    void closingTheMainWindowAsks()
    {
        QFETCH(QString, how);
        QFETCH(QString, answers);
        QPointer<mainwindow::MDIFrmMain> guard = closableMainWindow();
        const auto gone = qScopeGuard([&] { delete guard.data(); });
        QVERIFY(guard);
        mainwindow::MDIFrmMain *main = guard.data();
        const QStringList jobs{QStringLiteral("MW0001"), QStringLiteral("MW0003")};
        QList<QPointer<FrmConsign>> windows;
        for (const QString &job : jobs) {
            windows << openFromList(*main, job);
            QVERIFY(windows.last());
        }
        const QString before = stored(QStringLiteral("SELECT wtdwmc FROM a_wtjh2 WHERE ywlsh = 'MW0001'"));
        // The changed windows: the last one, or both.
        const int firstChanged = answers.size() == 2 ? 0 : 1;
        for (int i = firstChanged; i < 2; ++i) {
            fillJob(windows[i], QString());
            windows[i]->form()->TxtWTDWMC->setText(QStringLiteral("关窗前改"));
        }
        test::MessageRecorder rec;
        for (const QChar a : answers)
            rec.queueAnswer(a == u'Y' ? ui::Answer::Yes : a == u'N' ? ui::Answer::No : ui::Answer::Cancel);
        if (how == u"user")
            main->changeUser();
        else
            main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each question names its job: two changed windows are told apart.
        QStringList asked;
        int changed = firstChanged;
        for (const QChar a : answers) {
            asked << QStringLiteral("工作号“%1”的资料已修改，是否保存？").arg(jobs[changed++]);
            if (a == u'Y')
                asked << QStringLiteral("保存成功!");
        }
        QCOMPARE(rec.texts(), asked);
        const bool stays = answers.endsWith(u'C');
        QCOMPARE(guard.isNull(), !stays);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(windows[i].isNull(), !stays);
            const bool saved = i >= firstChanged && answers.at(i - firstChanged) == u'Y';
            QCOMPARE(stored(QStringLiteral("SELECT wtdwmc FROM a_wtjh2 WHERE ywlsh = ?"), {jobs[i]}),
                     saved ? QStringLiteral("关窗前改") : before);
        }
        if (stays) {
            // Every window as it was, an edit answered "no" to included.
            QVERIFY(main->isVisible());
            for (int i = 0; i < 2; ++i) {
                QVERIFY(windows[i]->isVisible());
                QCOMPARE(windows[i]->hasUnsavedChanges(), i >= firstChanged);
                if (i >= firstChanged)
                    QCOMPARE(windows[i]->form()->TxtWTDWMC->text(), QStringLiteral("关窗前改"));
            }
            // No second login window behind the question.
            for (QWidget *top : QApplication::topLevelWidgets())
                QVERIFY(!(top->isVisible() && qobject_cast<core::FrmLogin *>(top)));
        }
    }

    // Closing the main window asks every open window with unsaved edits as
    // its own close would: the job's bill window (modal, asked first) and a
    // fee window opened from the job. Cancel closes nothing and keeps every
    // edit; No closes them all, the edits not written.
    void closingTheMainWindowAsksBillAndFeeWindows()
    {
        QPointer<mainwindow::MDIFrmMain> guard = closableMainWindow();
        const auto gone = qScopeGuard([&] { delete guard.data(); });
        QVERIFY(guard);
        mainwindow::MDIFrmMain *main = guard.data();
        QPointer<FrmConsign> job = openFromList(*main, QStringLiteral("MW0001"));
        QVERIFY(job);
        QPointer<fees::frmFeeEdit> fee = new fees::frmFeeEdit(job);
        fee->setAttribute(Qt::WA_DeleteOnClose);
        fee->setWindowFlag(Qt::Window);
        fee->strYWLSH = QStringLiteral("MW0001");
        fee->startCombined();
        fee->show();
        fee->AddGridRow(0);
        QVERIFY(fee->hasUnsavedChanges());
        const QString billAsk = QStringLiteral("提单信息已修改，是否保存？");
        const QString feeAsk = QStringLiteral("费用信息已修改，是否保存？");
        test::MessageRecorder rec;
        QStringList afterCancel, afterNo;
        bool allStayed = false, billKeptEdit = false, billClosed = false;
        ModalAnswer modal([&](QDialog &d) {
            auto *bill = qobject_cast<bills::BillWindow *>(&d);
            if (!bill)
                return int(QDialog::Rejected);
            bill->setWindowModality(Qt::ApplicationModal);
            bill->show();
            bills::BillWindow::setControlText(bill->control(QStringLiteral("txtTD_HB")), QStringLiteral("关窗前改"));
            rec.queueAnswer(ui::Answer::Cancel);
            main->close();
            afterCancel = rec.texts();
            allStayed = guard && guard->isVisible() && job && job->isVisible() && fee && fee->isVisible() && bill->isVisible();
            billKeptEdit = bills::BillWindow::controlText(bill->control(QStringLiteral("txtTD_HB"))) == QStringLiteral("关窗前改")
                && bill->hasUnsavedChanges() && fee && fee->hasUnsavedChanges();
            rec.clear();
            rec.queueAnswer(ui::Answer::No);
            rec.queueAnswer(ui::Answer::No);
            main->close();
            afterNo = rec.texts();
            billClosed = !bill->isVisible();
            return bill->result();
        });
        job->toolButton(QStringLiteral("CMDTD"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(modal.calls, 1);
        QCOMPARE(afterCancel, QStringList{billAsk});
        QVERIFY(allStayed);
        QVERIFY(billKeptEdit);
        QCOMPARE(afterNo, (QStringList{billAsk, feeAsk}));
        QVERIFY(billClosed);
        QVERIFY(guard.isNull());
        QVERIFY(job.isNull());
        QVERIFY(fee.isNull());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = 'MW0001' AND td_hb = '关窗前改'")), 0);
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = 'MW0001'")), 0);
    }

    // A job saved from a list narrowed by the search box leaves the search
    // as the clerk typed it, and the list still searched.
    void saveKeepsTheMainWindowsSearch()
    {
        addListJobs();
        login(QStringLiteral("ADMIN"));
        mainwindow::MDIFrmMain main;
        main.show();
        QVERIFY(main.selectTreeNode(QStringLiteral("C1101")));
        auto *search = main.findChild<QLineEdit *>(QStringLiteral("txtSearchCondiction"));
        QVERIFY(search);
        search->setText(QStringLiteral("MW0002"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(main.Grid()->MaxRows(), 1);
        FrmConsign *w = openFromList(main, QStringLiteral("MW0002"));
        QVERIFY(w);
        fillJob(w, QString());
        w->form()->TxtWTDWMC->setText(QStringLiteral("搜索中保存"));
        test::MessageRecorder rec;
        w->toolButton(QStringLiteral("CmdOk"))->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(search->text(), QStringLiteral("MW0002"));
        QCOMPARE(main.Grid()->MaxRows(), 1);
        QCOMPARE(core::FindSpreadRowByField(main.Grid(), QStringLiteral("工作号"), QStringLiteral("MW0002")), 1);
        w->closeAnswered();
    }

    // A fee window opened from a job window asks before it closes with it.
    void feeWindowAsksBeforeClosingWithItsJob()
    {
        login(QStringLiteral("ADMIN"));
        auto w = openJob(QStringLiteral("00210020"), QStringLiteral("ME0002"));
        w->show();
        QPointer<fees::frmFeeEdit> fee = new fees::frmFeeEdit(w.get());
        fee->setWindowFlag(Qt::Window);
        fee->strYWLSH = QStringLiteral("ME0002");
        fee->startCombined();
        fee->show();
        test::MessageRecorder rec;
        fee->AddGridRow(1);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        rec.queueAnswer(ui::Answer::Cancel);
        w->close();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("费用信息已修改，是否保存？")});
        QVERIFY(w->isVisible());
        QVERIFY(fee && fee->isVisible() && fee->hasUnsavedChanges());
        rec.clear();
        rec.queueAnswer(ui::Answer::No);
        w->close();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("费用信息已修改，是否保存？")});
        QVERIFY(!w->isVisible());
        QVERIFY(!fee || !fee->isVisible());
    }

    // Deleting a job at the list while its window is open: unsaved edits
    // refuse the delete (the window comes forward); a window without edits
    // closes with its deleted job. A job deleted by another desk under an
    // open window is refused at its save, every edit kept.
    void deleteWithTheWindowOpen()
    {
        addListJobs();
        login(QStringLiteral("ADMIN"));
        mainwindow::MDIFrmMain main;
        QVERIFY(main.selectTreeNode(QStringLiteral("C1101")));
        spread::SpreadGrid *g = main.Grid();
        QPointer<FrmConsign> dirty = openFromList(main, QStringLiteral("MW0004"));
        QPointer<FrmConsign> clean = openFromList(main, QStringLiteral("MW0005"));
        QVERIFY(dirty && clean);
        dirty->form()->txtWTBH->setText(QStringLiteral("删前改"));
        test::MessageRecorder rec;
        g->setActiveCell(1, core::FindSpreadRowByField(g, QStringLiteral("工作号"), QStringLiteral("MW0004")));
        main.toolAction(108)->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("工作号 MW0004 正在业务窗口中修改，尚未保存。\n请先保存或关闭该窗口，再删除此业务。")});
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'MW0004'")), 1);
        QVERIFY(dirty && dirty->isVisible() && dirty->hasUnsavedChanges());

        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        g->setActiveCell(1, core::FindSpreadRowByField(g, QStringLiteral("工作号"), QStringLiteral("MW0005")));
        main.toolAction(108)->trigger();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("是否确认删除此业务?\n工作号：MW0005"), QStringLiteral("删除成功!")}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(clean.isNull());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'MW0005'")), 0);
        QCOMPARE(core::FindSpreadRowByField(g, QStringLiteral("工作号"), QStringLiteral("MW0005")), -1);

        // Another desk deletes MW0004: the save says so and keeps the edits.
        for (const char *t : {"a_fyxx2", "a_fwxx", "a_qtxx", "a_wtjh2", "a_gzzb"})
            QVERIFY(exec(QStringLiteral("DELETE FROM %1 WHERE ywlsh = 'MW0004'").arg(QLatin1String(t))));
        rec.clear();
        fillJob(dirty, QString());
        dirty->form()->txtWTBH->setText(QStringLiteral("删前改"));
        dirty->toolButton(QStringLiteral("CmdOk"))->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该业务已被其他用户删除")});
        QCOMPARE(dirty->form()->txtWTBH->text(), QStringLiteral("删前改"));
        QVERIFY(dirty->hasUnsavedChanges());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'MW0004'")), 0);
        // The window's own delete of a job takes its row off the list too,
        // and its steps go on from where the row was.
        FrmConsign *w = openFromList(main, QStringLiteral("MW0002"));
        QVERIFY(w);
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        w->toolButton(QStringLiteral("CmdDel"))->trigger();
        QVERIFY2(rec.texts().contains(QStringLiteral("删除成功!")), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(core::FindSpreadRowByField(g, QStringLiteral("工作号"), QStringLiteral("MW0002")), -1);
        w->toolButton(QStringLiteral("CmdNext"))->trigger();
        QCOMPARE(w->jobNumber(), QStringLiteral("MW0003"));
        w->toolButton(QStringLiteral("CmdPre"))->trigger();
        QCOMPARE(w->jobNumber(), QStringLiteral("MW0001"));
        addListJobs();
    }

private:
    // The list's row of a job double clicked; its window.
    // The sea-export list's main window, as the administrator, that a test
    // closes (deleted on close; null when the list did not open).
    static mainwindow::MDIFrmMain *closableMainWindow()
    {
        addListJobs();
        login(QStringLiteral("ADMIN"));
        QGuiApplication::setQuitOnLastWindowClosed(false);
        auto *main = new mainwindow::MDIFrmMain();
        main->show();
        if (main->selectTreeNode(QStringLiteral("C1101")))
            return main;
        delete main;
        return nullptr;
    }
    static FrmConsign *openFromList(mainwindow::MDIFrmMain &main, const QString &job)
    {
        const int row = core::FindSpreadRowByField(main.Grid(), QStringLiteral("工作号"), job);
        if (row <= 0)
            return nullptr;
        main.gridDoubleClick(1, row);
        for (FrmConsign *w : main.jobWindows())
            if (w->jobNumber() == job)
                return w;
        return nullptr;
    }
    // Five sea-export jobs side by side in the list, as they were at the
    // start (a test that deletes or adds puts them back).
    static void addListJobs()
    {
        for (const char *t : {"a_fyxx2", "a_fwxx", "a_qtxx", "a_wtjh2", "a_gzzb"})
            exec(QStringLiteral("DELETE FROM %1 WHERE ywlsh LIKE 'MW%' OR ywlsh LIKE 'MA%'").arg(QLatin1String(t)));
        for (int i = 1; i <= 5; ++i) {
            const QString no = QStringLiteral("MW%1").arg(i, 4, 10, QLatin1Char('0'));
            exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, sc) VALUES (?, ?, '海运出口', 'OPER', 0)"), {no, no});
            exec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwmc) VALUES (?, '原委托')"), {no});
            exec(QStringLiteral("INSERT INTO a_fwxx (ywlsh) VALUES (?)"), {no});
            exec(QStringLiteral("INSERT INTO a_qtxx (ywlsh) VALUES (?)"), {no});
        }
    }

    void addJob(const QString &no, const QString &type, const QString &khrq, const QString &bhzk, const QString &air)
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, sc) VALUES (?, ?, ?, 'OPER', 0)"),
                     {no, no, type}));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_qtxx (ywlsh, mawb, hawb, sfyj) VALUES (?, 'QT-MAWB', 'QT-HAWB', 1)"),
                     {no}));
        if (no == u"ME0003")
            return;
        QVERIFY(exec(QStringLiteral(
                         "INSERT INTO a_wtjh2 (ywlsh, khrq, bhzk, air, wtdwlxr, wtdwdh, wtdwcz, bz, hawbbh, js, dcckh, hb, "
                         "sisj, tydgs) VALUES (?, ?, ?::smallint, ?::smallint, '张三', '021-1', '备注', '备注一', "
                         "E'H1\\r\\nH2', '10', ?, ?, ?, '通知二')"),
                     {no, khrq.isEmpty() ? QVariant() : QVariant(khrq), bhzk.isEmpty() ? QVariant() : QVariant(bhzk),
                      air.isEmpty() ? QVariant() : QVariant(air), no == u"ME0002" ? QStringLiteral("JC-2") : QString(),
                      no == u"ME0002" ? QStringLiteral("VOY2") : QString(),
                      no == u"ME0002" ? QVariant(QStringLiteral("2026-12-01")) : QVariant()}));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_fwxx (ywlsh, bgbm) VALUES (?, 'BG01')"), {no}));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_fyxx2 (ywlsh, fhrmc, type) VALUES (?, '发货人二', 0)"), {no}));
    }

private slots:
    // A job without one of its rows gets none from a save that leaves that
    // row's boxes as shown; a box of it typed gives it its row.
    void missingRowInsertedOnlyWhenTyped_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("typed"); // "", "header" or "row"
        for (const char *t : {"a_fwxx", "a_fyxx2"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, untouched").arg(QLatin1String(t)))) << t << "";
            QTest::newRow(qPrintable(QStringLiteral("%1, a header box typed").arg(QLatin1String(t)))) << t << "header";
            QTest::newRow(qPrintable(QStringLiteral("%1, its own box typed").arg(QLatin1String(t)))) << t << "row";
        }
    }
    void missingRowInsertedOnlyWhenTyped()
    {
        QFETCH(QString, table);
        QFETCH(QString, typed);
        static int run = 0;
        const QString job = QStringLiteral("MJ7%1").arg(++run, 2, 10, QLatin1Char('0'));
        addJob(job, QStringLiteral("海运出口"), QStringLiteral("2026-12-05"), QStringLiteral("0"), QStringLiteral("0"));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1', wtdwmc = '甲贸易' WHERE ywlsh = ?"), {job}));
        QVERIFY(exec(QStringLiteral("DELETE FROM %1 WHERE ywlsh = ?").arg(table), {job}));
        login(QStringLiteral("SEE"));
        test::MessageRecorder rec;
        auto w = openJob(QStringLiteral("00210020"), job);
        if (typed == u"header")
            w->form()->txtHB->setText(QStringLiteral("VOY-NEW"));
        else if (typed == u"row" && table == u"a_fwxx")
            w->form()->txtBGBM->setText(QStringLiteral("BG8"));
        else if (typed == u"row")
            FrmConsign::setControlText(w->form()->txtMFHRMC, QStringLiteral("新发货人"));
        QVERIFY2(w->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE ywlsh = ?").arg(table), {job}),
                 typed == u"row" ? 1 : 0);
    }

    // The saver is stamped as the header's operator with every save that
    // writes it, also when his window loaded him as the operator and
    // another user saved since.
    void saverStampedOverAnotherDesksStamp()
    {
        const QString job = QStringLiteral("MJ750");
        addJob(job, QStringLiteral("海运出口"), QStringLiteral("2026-12-05"), QStringLiteral("0"), QStringLiteral("0"));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET czy = '全看员', wtdwdm = 'K1', wtdwmc = '甲贸易' WHERE ywlsh = ?"),
                     {job}));
        test::MessageRecorder rec;
        login(QStringLiteral("SEE"));
        auto a = openJob(QStringLiteral("00210020"), job);
        login(QStringLiteral("PLAIN"));
        auto b = openJob(QStringLiteral("00210020"), job);
        b->form()->txtHB->setText(QStringLiteral("VOY-B"));
        QVERIFY2(b->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(stored(QStringLiteral("SELECT czy FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("操作员甲"));
        login(QStringLiteral("SEE"));
        a->form()->TxtJS->setText(QStringLiteral("15"));
        QVERIFY2(a->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(stored(QStringLiteral("SELECT czy || '|' || hb || '|' || js FROM a_wtjh2 WHERE ywlsh = ?"), {job}),
                 QStringLiteral("全看员|VOY-B|15"));
    }

    // A window that can't read what it shows does not open, and says so once.
    void unreadableDataOpensNoWindow_data()
    {
        QTest::addColumn<bool>("serverGone");
        QTest::newRow("server gone") << true;
        QTest::newRow("the job's tables unreadable") << false;
    }
    void unreadableDataOpensNoWindow()
    {
        QFETCH(bool, serverGone);
        login(QStringLiteral("SEE"));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES ('UR0001', 'UR0001', '海运出口', 0) "
                                    "ON CONFLICT DO NOTHING")));
        const QStringList tables{QStringLiteral("a_gzzb"), QStringLiteral("a_fwxx"), QStringLiteral("a_qtxx"),
                                 QStringLiteral("a_wtjh2"), QStringLiteral("a_fyxx2")};
        std::unique_ptr<db::Connection> kept;
        if (serverGone) {
            const db::ConnectionParams lost = test::freshDatabase(QStringLiteral("_lost"));
            QVERIFY(!lost.server.isEmpty());
            kept = std::move(core::editLogin().connection);
            core::editLogin().connection = std::make_unique<db::Connection>();
            QVERIFY(core::login().connection->open(lost));
            db::Connection admin;
            QVERIFY(admin.open(test::serverParams()));
            QVERIFY(admin.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(lost.database)));
        } else {
            for (const QString &t : tables)
                QVERIFY(exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(t)));
        }
        const auto restore = qScopeGuard([&] {
            if (kept)
                core::editLogin().connection = std::move(kept);
            else
                for (const QString &t : tables)
                    exec(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(t));
        });
        test::MessageRecorder rec;
        FrmConsign w(JobFlavour::Consign);
        w.SDFM.Tag = QStringLiteral("00210020");
        w.IsNew = false;
        w.XJobCode = QStringLiteral("UR0001");
        QVERIFY(!w.start());
        QCOMPARE(rec.count(), 1);
        if (serverGone)
            QVERIFY2(rec.lastText().contains(QStringLiteral("无法连接数据库服务器")), qPrintable(rec.lastText()));
    }
};

VT_TEST_MAIN(TstJobWindow)
#include "tst_jobwindow.moc"
