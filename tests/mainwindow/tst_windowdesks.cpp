// Two desks on one row, for every window that saves: desk A loads, desk B
// changes and saves (or deletes), then desk A saves; the desks are two
// clerks, neither of whom last saved the row. Every case then has another
// desk change the row again and desk A save a second time.
//  - both stand: B's field and A's other field are both stored, and again
//    after the second round;
//  - same field: A is refused in one message naming the field as the window
//    calls it, and B's value stays; A's second save never writes over what
//    another desk changed since;
//  - deleted: A is refused and the row is not written back, twice;
//  - untouched: A's save of what it loaded changes no row's version, nor
//    does it after another desk's change.
// The windows come from what the main window opens: every menu id, tree key,
// job, bill and list command it registers is in kEntries, naming the table's
// rows it leads to or why it has none, so a window added later fails here
// until it has its row.
// With VT_OFFICE_PLANS set (the generator's scale) the same desks run on an
// office's volume (bench/generate_office.sql on the demo account set, as the
// load's own statistics leave it), with every print layout's query, and the
// server reports every plan, nested statements included: a read of a whole
// table that grows with the office's work for some of its rows, or of the
// same rows once per row of another, fails the step that ran it.
#include "tests/support/TestMain.h"
#include "client/fees/FeeRecords.h"
#include "db/SchemaUpdater.h"
#include "client/basedata/FrmActor.h"
#include "client/basedata/FrmKHTSCL.h"
#include "client/basedata/FrmPort.h"
#include "client/basedata/frmCountry.h"
#include "client/basedata/BaseDataFrame.h"
#include "client/core/DeskWrites.h"
#include "client/core/LoginSession.h"
#include "client/core/RecordMapper.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/jobs/FrmConsign.h"
#include "client/jobsatellites/FrmFileManager.h"
#include "client/jobsatellites/FrmGZHSM.h"
#include "client/admin/FrmCreateDep.h"
#include "client/admin/FrmModifySet.h"
#include "client/admin/FrmRole_ModeSet.h"
#include "client/admin/FrmUserSet.h"
#include "client/admin/FrmUnitInf.h"
#include "client/admin/frmAutoID.h"
#include "client/admin/frmAutoIDPreview.h"
#include "client/bills/FrmGuide.h"
#include "client/bills/FrmGuideSea.h"
#include "client/bills/FrmManifest.h"
#include "client/basedata/frmExchangeRate.h"
#include "client/cargo/FrmConTainerNEW.h"
#include "client/cargo/FrmPB.h"
#include "client/cargo/frmSeaContainerUp.h"
#include "client/jobsatellites/FrmDCXXSET.h"
#include "client/jobsatellites/frmSize.h"
#include "client/rates/frmBJLB.h"
#include "client/rates/frmConsignSearch.h"
#include "client/workflow/FrmTaskGait.h"
#include "ui_FrmConTainerNEW.h"
#include "ui_frmBJLB.h"
#include "client/fees/FeeTypeWindows.h"
#include "client/fees/frmFeeEdit.h"
#include "client/fees/frmFeeYw.h"
#include "client/fees/frmFeeYwDetail.h"
#include "client/fees/FrmFeeInvoiceSelect.h"
#include "client/invoices/frmInvoiceLy.h"
#include "client/billparts/FrmTdModeSelect1.h"
#include "client/ledger/frmKM.h"
#include "client/workflow/FrmSetTask.h"
#include "client/workflow/FrmTDTask.h"
#include "client/workflow/WorkflowRoutines.h"
#include "client/core/frmGetYWGZH.h"
#include "client/mainwindow/MDIFrmMainPrivate.h"
#include "client/rates/FrmSQJBJXZZ.h"
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/frmAccount.h"
#include "client/settlement/frmStatementAccount.h"
#include "client/invoices/frmInvoice.h"
#include "client/invoices/InvoicePickers.h"
#include "client/basedata/ActorBinders.h"
#include "client/fees/frmFeeYw.h"
#include "client/rates/frmJGBL.h"
#include "client/rates/frmYJSR.h"
#include "client/rates/frmseaYJSR.h"
#include "client/rates/FrmBJDXS.h"
#include "client/rates/frmBJD.h"
#include "client/rates/frmPrice.h"
#include "client/rates/QuotationDialogs.h"
#include "client/rates/FrmQTFYSZ.h"
#include "client/ledger/frmPZ.h"
#include "client/ledger/frmPZLB.h"
#include "client/ledger/FrmFZXMSZLB.h"
#include "platform/office/XlsxWriter.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PlanWatch.h"
#include "tests/support/PrintCheck.h"
#include "tests/support/ReplyCutter.h"
#include "client/billparts/BillPrint.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WidgetCheck.h"
#include "ui_FrmConsign.h"
#include "ui_FrmCreateDep.h"
#include "ui_FrmActor.h"
#include "ui_FrmKHTSCL.h"
#include "ui_FrmModifySet.h"
#include "ui_FrmPortManage.h"
#include "ui_FrmRole_ModeSet.h"
#include "ui_frmYJSR.h"
#include "ui_frmseaYJSR.h"
#include "ui_frmBJD.h"
#include "ui_FrmBJDXS.h"
#include "ui_frmPZ.h"
#include "ui_frmPZLB.h"
#include "ui_FrmUserSet.h"
#include "ui_frmInvoiceLy.h"
#include "ui_frmAccount.h"
#include "ui_frmStatementAccount.h"
#include "ui_frmInvoice.h"
#include "ui_frmKM.h"
#include "ui_frmFeeYwDetail.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QtTest>
#include <ctime>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

using namespace vt;

namespace {

// One desk: the windows it opened (a list and its editor, say) and the one
// that saves.
struct Desk {
    // The editor before the list it may belong to.
    ~Desk()
    {
        while (!windows.empty())
            windows.pop_back();
    }
    std::vector<std::unique_ptr<QWidget>> windows;
    QWidget *editor = nullptr;
    template <class W>
    W *as() const
    {
        return qobject_cast<W *>(editor);
    }
};
using DeskPtr = std::unique_ptr<Desk>;

template <class List, class Editor>
DeskPtr deskOf(std::unique_ptr<List> list, std::unique_ptr<Editor> editor)
{
    auto d = std::make_unique<Desk>();
    d->editor = editor.get();
    if (list)
        d->windows.push_back(std::move(list));
    d->windows.push_back(std::move(editor));
    return d;
}

// A field as the clerk types it and as it is stored.
struct Field {
    QString caption; // the window's word for it
    std::function<void(Desk &, const QString &)> type;
    std::function<QString()> stored;
    QString byA, byB; // what each desk types
};

struct WindowRow {
    QString name;
    std::function<bool()> fixture;     // the row as every case starts
    std::function<DeskPtr()> open;     // a desk on the row, loaded
    // A window on what desk A shows after its saves, where that is not the
    // row open() loads (a row desk A added); open() when empty.
    std::function<DeskPtr(const Desk &)> reopen;
    // Why desk A's window after a save is not compared with a window freshly
    // opened on the row; empty where it is.
    QString notReopened;
    Field one, other;                  // two fields of the row
    std::function<void(Desk &)> save;  // the window's save
    std::function<bool()> remove;      // the row deleted at another desk
    std::function<int()> rowCount;     // 0 once deleted
    std::function<QString()> versions; // of every row the window may write
    // A window that adds rows and changes none takes the deleted case alone
    // (its owner deleted) and the untouched one; why, where so.
    QString addsOnly;
    // Why the typed second round (another desk types again, then A types
    // and saves a second time) does not apply; empty where it does. The
    // untouched and deleted cases save a second time all the same.
    QString onceOnly;
};

QString text(const QString &sql, const QVariantList &params = {}) { return test::stored(sql, params); }

// Row versions of a whole table, in key order.
std::function<QString()> tableVersions(const QString &table, const QString &key)
{
    return [=] {
        return test::scalarText(QStringLiteral("SELECT string_agg(%2::text || ':' || xmin::text, ',' ORDER BY %2) FROM %1")
                                    .arg(table, key));
    };
}
// Row versions of the rows of each "table WHERE condition", '|' between:
// a row written or added shows.
std::function<QString()> versionsWhere(const QStringList &places)
{
    return [=] {
        QStringList v;
        for (const QString &p : places)
            v << test::scalarText(QStringLiteral("SELECT string_agg(xmin::text, ',' ORDER BY xmin::text) FROM ") + p);
        return v.join(u'|');
    };
}
std::function<int()> rowsWhere(const QString &table, const QString &condition, const QVariantList &params)
{
    return [=] { return test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, condition), params); };
}
std::function<QString()> storedAt(const QString &sql, const QVariantList &params)
{
    return [=] { return text(sql, params); };
}
// A bill window's two fields, 货物描述 and 唛头, stored where `at` (a
// statement with %1 for the column) reads them, and its 确定.
void billGoodsAndMarks(WindowRow &w, const QString &at)
{
    const auto box = [](const char *name) {
        return [name](Desk &d, const QString &v) {
            bills::BillWindow::setControlText(d.as<bills::BillWindow>()->control(QLatin1String(name)), v);
        };
    };
    w.one = {QStringLiteral("货物描述"), box("txtTD_TDHWMS"), storedAt(at.arg(QStringLiteral("td_tdhwms")), {}),
             QStringLiteral("A GOODS"), QStringLiteral("B GOODS")};
    w.other = {QStringLiteral("唛头"), box("txtTD_BJMM"), storedAt(at.arg(QStringLiteral("td_bjmm")), {}),
               QStringLiteral("A MARKS"), QStringLiteral("B MARKS")};
    w.save = [](Desk &d) { d.as<bills::BillWindow>()->runToolCommand(QStringLiteral("CmdOk")); };
}

std::function<bool()> run(const QStringList &statements)
{
    return [=] {
        for (const QString &s : statements)
            if (!test::exec(s))
                return false;
        return true;
    };
}

// What a clerk's edit of a grid cell does: the grid's model takes the text.
bool typeCell(spread::SpreadGrid *g, int col, int row, const QString &value)
{
    return row > 0 && g->model()->setData(g->model()->index(row - 1, col - 1), value, Qt::EditRole);
}
int gridRow(spread::SpreadGrid *g, int col, const QString &value)
{
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (g->GetText(col, r).trimmed().compare(value, Qt::CaseInsensitive) == 0)
            return r;
    return 0;
}

// A grid cell of the row whose column keyCol holds key().
std::function<void(Desk &, const QString &)> gridCell(std::function<spread::SpreadGrid *(Desk &)> grid, int keyCol,
                                                      std::function<QString()> key, int col)
{
    return [=](Desk &d, const QString &v) {
        spread::SpreadGrid *g = grid(d);
        typeCell(g, col, gridRow(g, keyCol, key()), v);
    };
}

// The dialog a window's command opened, shown (it loads as it is first
// shown) over the desk of that window.
DeskPtr dialogOver(DeskPtr d, std::unique_ptr<QDialog> dialog)
{
    if (!d || !dialog)
        return DeskPtr();
    dialog->show();
    d->editor = dialog.get();
    d->windows.push_back(std::move(dialog));
    return d;
}

// A desk opens on the row as its fixture made it; a window opened again on
// the stored row after the desks' saves is taken as it opens.
bool gReopening = false;
bool notAsFixture(bool unlike) { return unlike && !gReopening; }

// ---- the windows

// The port editor on a stored port, chosen in the port list.
DeskPtr portDesk(const QString &id)
{
    auto list = std::make_unique<basedata::FrmPort>();
    int row = 0;
    for (int r = 1; r <= list->adoPort->rowCount() && !row; ++r)
        if (list->adoPort->record(r)->value(QStringLiteral("PortID")) == id)
            row = r;
    if (!row)
        return DeskPtr();
    list->adoPort->setCurrentRow(row);
    list->mOperation = QStringLiteral("MODIFY");
    auto editor = std::make_unique<basedata::FrmPortManage>(list.get());
    return deskOf(std::move(list), std::move(editor));
}

WindowRow portDialog()
{
    WindowRow w;
    w.name = QStringLiteral("port editor");
    w.fixture = run({QStringLiteral("DELETE FROM inf_port WHERE portid = 'TWOPORT'"),
                     QStringLiteral("INSERT INTO inf_port (portid, cname, ename, remark) "
                                    "VALUES ('TWOPORT', '两桌港', 'TWO DESK PORT', '原备注')")});
    w.open = [] { return portDesk(QStringLiteral("TWOPORT")); };
    const QString at = QStringLiteral("SELECT %1 FROM inf_port WHERE portid = 'TWOPORT'");
    w.one = {QStringLiteral("英文名称"),
             [](Desk &d, const QString &v) { d.as<basedata::FrmPortManage>()->ui->txtPortEName->setText(v); },
             storedAt(at.arg(QStringLiteral("ename")), {}), QStringLiteral("PORT BY A"), QStringLiteral("PORT BY B")};
    w.other = {QStringLiteral("备注"),
               [](Desk &d, const QString &v) { d.as<basedata::FrmPortManage>()->ui->txtPortRemark->setText(v); },
               storedAt(at.arg(QStringLiteral("remark")), {}), QStringLiteral("A的备注"), QStringLiteral("B的备注")};
    w.save = [](Desk &d) { d.as<basedata::FrmPortManage>()->ui->cmdSave->click(); };
    w.remove = run({QStringLiteral("DELETE FROM inf_port WHERE portid = 'TWOPORT'")});
    w.rowCount = rowsWhere(QStringLiteral("inf_port"), QStringLiteral("portid = 'TWOPORT'"), {});
    w.versions = tableVersions(QStringLiteral("inf_port"), QStringLiteral("portid"));
    return w;
}

// The country editor on a stored country, chosen in the list of every
// region.
DeskPtr countryDesk(const QString &id)
{
    auto list = std::make_unique<basedata::frmCountry>();
    if (!list->clickNode(QStringLiteral("A")))
        return DeskPtr();
    int row = 0;
    for (int r = 1; r <= list->Adodc1->rowCount() && !row; ++r)
        if (list->Adodc1->record(r)->value(QStringLiteral("CouID")) == id)
            row = r;
    if (!row)
        return DeskPtr();
    list->Adodc1->setCurrentRow(row);
    auto editor = std::make_unique<basedata::frmCountryAdd>(QStringLiteral("1"), list.get());
    editor->showCountry(*list->Adodc1->currentRecord());
    return deskOf(std::move(list), std::move(editor));
}

WindowRow countryDialog()
{
    WindowRow w;
    w.name = QStringLiteral("country editor");
    w.fixture = run({QStringLiteral("DELETE FROM inf_country WHERE couid = 'TW'"),
                     QStringLiteral("INSERT INTO inf_country (couid, continent, cname, ename, telarea, remark) "
                                    "VALUES ('TW', '亚洲', '两桌国', 'TWO DESKS', '00', '原备注')")});
    w.open = [] { return countryDesk(QStringLiteral("TW")); };
    const QString at = QStringLiteral("SELECT %1 FROM inf_country WHERE couid = 'TW'");
    w.one = {QStringLiteral("英文名称"),
             [](Desk &d, const QString &v) { d.as<basedata::frmCountryAdd>()->txtCouEName->setText(v); },
             storedAt(at.arg(QStringLiteral("ename")), {}), QStringLiteral("LAND A"), QStringLiteral("LAND B")};
    w.other = {QStringLiteral("备注"),
               [](Desk &d, const QString &v) { d.as<basedata::frmCountryAdd>()->txtCouRemark->setText(v); },
               storedAt(at.arg(QStringLiteral("remark")), {}), QStringLiteral("A的备注"), QStringLiteral("B的备注")};
    w.save = [](Desk &d) { d.as<basedata::frmCountryAdd>()->cmdSave->click(); };
    w.remove = run({QStringLiteral("DELETE FROM inf_country WHERE couid = 'TW'")});
    w.rowCount = rowsWhere(QStringLiteral("inf_country"), QStringLiteral("couid = 'TW'"), {});
    w.versions = tableVersions(QStringLiteral("inf_country"), QStringLiteral("couid"));
    return w;
}

// The account editor on a stored account, as the account list opens it.
DeskPtr accountDesk(const QString &code)
{
    ledger::F_KM km;
    bool found = false;
    if (!km.Load(code, found) || !found)
        return DeskPtr();
    auto editor = std::make_unique<ledger::frmKM>();
    editor->setAccount(km);
    return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
}

// Desk A recodes the account (561 → 569) where desk B renamed it.
WindowRow accountEditor()
{
    WindowRow w;
    w.name = QStringLiteral("account editor");
    w.fixture = run({QStringLiteral("DELETE FROM f_km WHERE kmdm IN ('561', '569', '568')"),
                     QStringLiteral("INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, bz, csz) "
                                    "VALUES ('561', 'LD', '两桌科目', '损益类', '原备注', 0)")});
    const QString live = QStringLiteral("SELECT %1 FROM f_km WHERE kmdm IN ('561', '569', '568') ORDER BY kmdm LIMIT 1");
    // The account under the code it has now: desk A recodes it.
    w.open = [live] { return accountDesk(test::scalarText(live.arg(QStringLiteral("kmdm")))); };
    w.one = {QStringLiteral("科目名称"),
             [](Desk &d, const QString &v) { d.as<ledger::frmKM>()->form()->txtKMMC->setText(v); },
             storedAt(live.arg(QStringLiteral("kmmc")), {}), QStringLiteral("A改的名称"), QStringLiteral("B改的名称")};
    w.other = {QStringLiteral("科目代码"),
               [](Desk &d, const QString &v) { d.as<ledger::frmKM>()->form()->txtKMDM->setText(v); },
               storedAt(live.arg(QStringLiteral("kmdm")), {}), QStringLiteral("569"), QStringLiteral("568")};
    w.save = [](Desk &d) { d.as<ledger::frmKM>()->Save(); };
    w.remove = run({QStringLiteral("DELETE FROM f_km WHERE kmdm = '561'")});
    w.rowCount = rowsWhere(QStringLiteral("f_km"), QStringLiteral("kmdm IN ('561', '569', '568')"), {});
    w.versions = tableVersions(QStringLiteral("f_km"), QStringLiteral("kmdm"));
    w.onceOnly = QStringLiteral("the code is the account's only key: once desk A recodes it, desk B's window holds a "
                                "code no row has, and its refusal (deleted or recoded) is the answer");
    return w;
}

// 授权价比例: the salesman grade 初级's ratio and correction.
WindowRow ratioSettings()
{
    WindowRow w;
    w.name = QStringLiteral("price ratios");
    w.fixture = run({QStringLiteral("DELETE FROM e_sqjlr"),
                     QStringLiteral("DELETE FROM inf_standardcodedetail WHERE codetype = 'SaleGrade'"),
                     QStringLiteral("INSERT INTO inf_standardcodedetail (codeid, codetype, codevalue, appendvalue) VALUES "
                                    "(970001, 'SaleGrade', '初级', '1'), (970002, 'SaleGrade', '高级', '2')"),
                     QStringLiteral("INSERT INTO e_sqjlr (xsydj, xqjbl, xqjzz) VALUES ('初级', 120, 5), ('高级', 110, 3)")});
    w.open = [] {
        auto editor = std::make_unique<rates::frmJGBL>();
        if (!gridRow(editor->Grid1, rates::frmJGBL::ColGrade, QStringLiteral("初级")))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    auto cell = [](int col) {
        return [col](Desk &d, const QString &v) {
            auto *g = d.as<rates::frmJGBL>()->Grid1;
            typeCell(g, col, gridRow(g, rates::frmJGBL::ColGrade, QStringLiteral("初级")), v);
        };
    };
    const QString at = QStringLiteral("SELECT trim_scale(%1)::text FROM e_sqjlr WHERE xsydj = '初级'");
    w.one = {QStringLiteral("授权价比例"), cell(rates::frmJGBL::ColRatio), storedAt(at.arg(QStringLiteral("xqjbl")), {}),
             QStringLiteral("125"), QStringLiteral("130")};
    w.other = {QStringLiteral("授权价修正值"), cell(rates::frmJGBL::ColCorrection),
               storedAt(at.arg(QStringLiteral("xqjzz")), {}), QStringLiteral("7"), QStringLiteral("8")};
    w.save = [](Desk &d) { d.as<rates::frmJGBL>()->Save(); };
    w.remove = run({QStringLiteral("DELETE FROM e_sqjlr WHERE xsydj = '初级'")});
    w.rowCount = rowsWhere(QStringLiteral("e_sqjlr"), QStringLiteral("xsydj = '初级'"), {});
    w.versions = tableVersions(QStringLiteral("e_sqjlr"), QStringLiteral("xsydj"));
    return w;
}

// 箱型授权价与报价修正值: the corrections of 40GP, four decimals stored.
WindowRow containerCorrections()
{
    WindowRow w;
    w.name = QStringLiteral("container corrections");
    w.fixture = run({QStringLiteral("DELETE FROM inf_container WHERE cid IN ('20TD', '40TD')"),
                     QStringLiteral("INSERT INTO inf_container (cid, cname, sqjxzz, bjxzz) VALUES "
                                    "('20TD', '20尺两桌', 55.5, 1), ('40TD', '40尺两桌', 80.1234, 2.5)")});
    w.open = [] {
        auto editor = std::make_unique<rates::FrmSQJBJXZZ>();
        if (!gridRow(editor->Sp1(), rates::FrmSQJBJXZZ::ColCode, QStringLiteral("40TD")))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    auto cell = [](int col) {
        return [col](Desk &d, const QString &v) {
            auto *g = d.as<rates::FrmSQJBJXZZ>()->Sp1();
            typeCell(g, col, gridRow(g, rates::FrmSQJBJXZZ::ColCode, QStringLiteral("40TD")), v);
        };
    };
    const QString at = QStringLiteral("SELECT trim_scale(%1)::text FROM inf_container WHERE cid = '40TD'");
    w.one = {QStringLiteral("授权价修正值"), cell(rates::FrmSQJBJXZZ::ColSQJXZZ),
             storedAt(at.arg(QStringLiteral("sqjxzz")), {}), QStringLiteral("81"), QStringLiteral("82")};
    w.other = {QStringLiteral("报价修正值"), cell(rates::FrmSQJBJXZZ::ColBJXZZ),
               storedAt(at.arg(QStringLiteral("bjxzz")), {}), QStringLiteral("3"), QStringLiteral("4")};
    w.save = [](Desk &d) { d.as<rates::FrmSQJBJXZZ>()->Confirm(); };
    w.remove = run({QStringLiteral("DELETE FROM inf_container WHERE cid = '40TD'")});
    w.rowCount = rowsWhere(QStringLiteral("inf_container"), QStringLiteral("cid = '40TD'"), {});
    w.versions = tableVersions(QStringLiteral("inf_container"), QStringLiteral("cid"));
    return w;
}

// 业务说明: a note added to a job deleted at another desk.
WindowRow jobNote()
{
    WindowRow w;
    w.name = QStringLiteral("job note");
    w.addsOnly = QStringLiteral("adds a note to its job, changes none");
    w.fixture = run({QStringLiteral("DELETE FROM bus_gzhsm WHERE jobcode = 'TWODESKJOB'"),
                     QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'TWODESKJOB'"),
                     QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc) "
                                    "VALUES ('TWODESKJOB', 'TWODESKJOB', '海运出口', '新建')")});
    w.open = [] {
        auto editor = std::make_unique<jobsatellites::FrmYUSMLR>();
        editor->SJobCode = QStringLiteral("TWODESKJOB");
        editor->IsNew = true;
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    w.one = {QStringLiteral("业务说明"),
             [](Desk &d, const QString &v) { d.as<jobsatellites::FrmYUSMLR>()->Text1->setPlainText(v); },
             storedAt(QStringLiteral("SELECT string_agg(bz, ',') FROM bus_gzhsm WHERE jobcode = 'TWODESKJOB'"), {}),
             QStringLiteral("A的说明"), QStringLiteral("B的说明")};
    w.save = [](Desk &d) { d.as<jobsatellites::FrmYUSMLR>()->Confirm(); };
    w.remove = run({QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'TWODESKJOB'")});
    w.rowCount = rowsWhere(QStringLiteral("bus_gzhsm"), QStringLiteral("jobcode = 'TWODESKJOB'"), {});
    w.versions = tableVersions(QStringLiteral("bus_gzhsm"), QStringLiteral("code"));
    return w;
}

// The job window (sea export): its business type and 委托编号.
WindowRow jobWindow()
{
    WindowRow w;
    w.name = QStringLiteral("job window");
    const QString job = QStringLiteral("TWOJOB01");
    QStringList wipe;
    for (const char *t : {"a_fyxx2", "a_fwxx", "a_wtjh2", "a_qtxx", "a_gzzb"})
        wipe << QStringLiteral("DELETE FROM %1 WHERE ywlsh = 'TWOJOB01'").arg(QLatin1String(t));
    w.fixture = run(wipe + QStringList{
        QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, sc) VALUES ('TWOJOB01', 'TWOJOB01', '海运出口', 'OPER', 0)"),
        QStringLiteral("INSERT INTO a_qtxx (ywlsh, mawb, sfyj) VALUES ('TWOJOB01', 'MB-TWO', 1)"),
        QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, skrq, skxyje) "
                       "SELECT 'TWOK1', '两桌贸易', 'TWO TRADING', '两桌', 1, 0, 1, 0, 0, 0, 0 "
                       "WHERE NOT EXISTS (SELECT 1 FROM d_khzb WHERE khbm = 'TWOK1')"),
        // As the job window stores a job it saved.
        QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtbh, js, wtdwdm, wtdwmc, wtrq, czy, mawb, mawbbh, air, sea, truck, freeh, ro, "
                       "viahkg, bhzk, lcl, fcl, bclk, wt_move_is, sfyj) VALUES ('TWOJOB01', 'WT-0', '10', 'TWOK1', '两桌贸易', "
                       "'2026-12-01', '系统管理员', 'MB-TWO', 'MB-TWO', 0, 0, 0, 0, '0', 0, 0, 0, 0, 0, 0, 1)"),
        QStringLiteral("INSERT INTO a_fwxx (ywlsh, bgbm) VALUES ('TWOJOB01', 'BG01')"),
        QStringLiteral("INSERT INTO a_fyxx2 (ywlsh, fhrmc, type) VALUES ('TWOJOB01', '发货人', 0)")});
    w.open = [job] {
        auto editor = std::make_unique<jobs::FrmConsign>(jobs::JobFlavour::Consign);
        editor->SDFM.Tag = QStringLiteral("00210020");
        editor->IsNew = false;
        editor->XJobCode = job;
        editor->start();
        if (notAsFixture(editor->form()->txtWTBH->text() != u"WT-0"))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    w.one = {QStringLiteral("业务类型"),
             [](Desk &d, const QString &v) {
                 auto *box = d.as<jobs::FrmConsign>()->form()->CboYWLX;
                 box->setCurrentIndex(box->findText(v));
             },
             storedAt(QStringLiteral("SELECT ywlx FROM a_gzzb WHERE ywlsh = 'TWOJOB01'"), {}), QStringLiteral("空运出口"),
             QStringLiteral("海运进口")};
    w.other = {QStringLiteral("委托编号"),
               [](Desk &d, const QString &v) { d.as<jobs::FrmConsign>()->form()->txtWTBH->setText(v); },
               storedAt(QStringLiteral("SELECT wtbh FROM a_wtjh2 WHERE ywlsh = 'TWOJOB01'"), {}), QStringLiteral("WT-A"),
               QStringLiteral("WT-B")};
    w.save = [](Desk &d) { d.as<jobs::FrmConsign>()->SaveJob(); };
    w.remove = run(wipe);
    w.rowCount = rowsWhere(QStringLiteral("a_gzzb"), QStringLiteral("ywlsh = 'TWOJOB01'"), {});
    w.versions = [] {
        QStringList v;
        for (const char *t : {"a_gzzb", "a_wtjh2", "a_qtxx", "a_fwxx", "a_fyxx2"})
            v << test::scalarText(
                QStringLiteral("SELECT string_agg(xmin::text, ',') FROM %1 WHERE ywlsh = 'TWOJOB01'").arg(QLatin1String(t)));
        return v.join(u'|');
    };
    return w;
}

// 操作流程设置: one step of 空运出口.
WindowRow taskStep()
{
    WindowRow w;
    w.name = QStringLiteral("flow steps");
    w.fixture = run({QStringLiteral("INSERT INTO inf_busid (code, cname, type, sorder, yx) SELECT '00010020', '空运出口', 0, 1, 1 "
                                    "WHERE NOT EXISTS (SELECT 1 FROM inf_busid WHERE code = '00010020')"),
                     QStringLiteral("UPDATE inf_busid SET yx = 1, type = 0 WHERE code = '00010020'"),
                     QStringLiteral("DELETE FROM inf_busmanager WHERE busid = '00010020' AND code = '091'"),
                     QStringLiteral("INSERT INTO inf_busmanager (code, busid, cname, sorder, bz, mustdate, yx) "
                                    "VALUES ('091', '00010020', '两桌步骤', 1, '原备注', '', 1)")});
    w.open = [] {
        auto editor = std::make_unique<workflow::FrmTDTask>();
        QTreeWidgetItem *node = editor->findNode(QStringLiteral("00010020FID091SID"));
        if (!node)
            return DeskPtr();
        editor->NodeClick(node);
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const QString at = QStringLiteral("SELECT %1 FROM inf_busmanager WHERE busid = '00010020' AND code = '091'");
    w.one = {QStringLiteral("任务名称"),
             [](Desk &d, const QString &v) { d.as<workflow::FrmTDTask>()->TxtName->setText(v); },
             storedAt(at.arg(QStringLiteral("cname")), {}), QStringLiteral("A的步骤"), QStringLiteral("B的步骤")};
    w.other = {QStringLiteral("备注"), [](Desk &d, const QString &v) { d.as<workflow::FrmTDTask>()->TxtNote->setText(v); },
               storedAt(at.arg(QStringLiteral("bz")), {}), QStringLiteral("A的备注"), QStringLiteral("B的备注")};
    w.save = [](Desk &d) { d.as<workflow::FrmTDTask>()->SaveOperation(); };
    // 删除 voids the step.
    w.remove = run({QStringLiteral("UPDATE inf_busmanager SET yx = 0 WHERE busid = '00010020' AND code = '091'")});
    w.rowCount = rowsWhere(QStringLiteral("inf_busmanager"), QStringLiteral("busid = '00010020' AND code = '091' AND yx = 1"), {});
    w.versions = tableVersions(QStringLiteral("inf_busmanager"), QStringLiteral("busid || code"));
    return w;
}

// 状态设置: one state of the 空运出口 flow.
WindowRow flowState()
{
    WindowRow w;
    w.name = QStringLiteral("flow states");
    w.fixture = run({QStringLiteral("DELETE FROM inf_busiflowstate WHERE cname LIKE '%两桌%' OR cname LIKE '_的状态'"),
                     QStringLiteral("INSERT INTO inf_busiflowstate (busid, cname, sorder, isfirst, statedesc, islast, "
                                    "warntype, warntime, nullity) VALUES ('00010020', '两桌状态', 9, 0, '原说明', 0, -1, 0, 1)")});
    const auto key = [] {
        return test::scalarText(QStringLiteral("SELECT bfsid FROM inf_busiflowstate WHERE busid = '00010020' "
                                               "AND statedesc <> '' AND bfsid = (SELECT max(bfsid) FROM inf_busiflowstate)"));
    };
    w.open = [key] {
        auto editor = std::make_unique<workflow::FrmSetTask>();
        QTreeWidgetItem *node = editor->findNode(key() + QStringLiteral("SID"));
        if (!node)
            return DeskPtr();
        editor->NodeClick(node);
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const QString at = QStringLiteral("SELECT %1 FROM inf_busiflowstate WHERE bfsid = (SELECT max(bfsid) FROM inf_busiflowstate)");
    w.one = {QStringLiteral("状态名称"), [](Desk &d, const QString &v) { d.as<workflow::FrmSetTask>()->Text1->setText(v); },
             storedAt(at.arg(QStringLiteral("cname")), {}), QStringLiteral("A的状态"), QStringLiteral("B的状态")};
    w.other = {QStringLiteral("状态说明"), [](Desk &d, const QString &v) { d.as<workflow::FrmSetTask>()->Text3->setText(v); },
               storedAt(at.arg(QStringLiteral("statedesc")), {}), QStringLiteral("A的说明"), QStringLiteral("B的说明")};
    w.save = [](Desk &d) { d.as<workflow::FrmSetTask>()->SaveFlowState(); };
    w.remove = run({QStringLiteral("UPDATE inf_busiflowstate SET nullity = 0 WHERE bfsid = (SELECT max(bfsid) FROM inf_busiflowstate)")});
    w.rowCount = rowsWhere(QStringLiteral("inf_busiflowstate"),
                           QStringLiteral("bfsid = (SELECT max(bfsid) FROM inf_busiflowstate) AND nullity = 1"), {});
    w.versions = tableVersions(QStringLiteral("inf_busiflowstate"), QStringLiteral("bfsid"));
    return w;
}

// 工作号锁定设置: the rule of 空运出口.
WindowRow lockRule()
{
    WindowRow w;
    w.name = QStringLiteral("job-lock rule");
    w.fixture = run({QStringLiteral("DELETE FROM inf_modifyset"),
                     QStringLiteral("INSERT INTO inf_modifyset (busid, stype, skey, bz) VALUES (0, 3, 0, '原备注')")});
    w.open = [] {
        auto editor = std::make_unique<admin::FrmModifySet>();
        editor->form()->Combo3->setCurrentIndex(0);
        if (notAsFixture(editor->form()->TxtBZ->text() != u"原备注"))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const QString at = QStringLiteral("SELECT %1 FROM inf_modifyset WHERE busid = 0");
    w.one = {QStringLiteral("备注"), [](Desk &d, const QString &v) { d.as<admin::FrmModifySet>()->form()->TxtBZ->setText(v); },
             storedAt(at.arg(QStringLiteral("bz")), {}), QStringLiteral("A的备注"), QStringLiteral("B的备注")};
    // 控制类型: 不控制 (0) or 手工锁定 (3).
    w.other = {QStringLiteral("控制类型"),
               [](Desk &d, const QString &v) {
                   auto *f = d.as<admin::FrmModifySet>()->form();
                   (v == u"0" ? f->Option1 : f->Option4)->setChecked(true);
               },
               storedAt(at.arg(QStringLiteral("stype")), {}), QStringLiteral("0"), QStringLiteral("3")};
    w.save = [](Desk &d) { d.as<admin::FrmModifySet>()->SaveLockSetting(); };
    w.remove = run({QStringLiteral("DELETE FROM inf_modifyset WHERE busid = 0")});
    w.rowCount = rowsWhere(QStringLiteral("inf_modifyset"), QStringLiteral("busid = 0"), {});
    w.versions = tableVersions(QStringLiteral("inf_modifyset"), QStringLiteral("busid"));
    return w;
}

// The bill's B/L address picker: address 2 of customer TWOK (address 1
// removed, as the customer window removes by number).
WindowRow addressPicker()
{
    WindowRow w;
    w.name = QStringLiteral("B/L address picker");
    w.fixture = run({QStringLiteral("DELETE FROM d_khtdxx WHERE khbm = 'TWOK'"),
                     QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc) SELECT 'TWOK', '两桌提单客户', "
                                    "'TWO ADDRESS', '两桌提', 1, 0 WHERE NOT EXISTS (SELECT 1 FROM d_khzb WHERE khbm = 'TWOK')"),
                     QStringLiteral("INSERT INTO d_khtdxx (khbm, xh, tddzxx) VALUES ('TWOK', 2, '原地址'), ('TWOK', 3, '第三地址')")});
    w.open = [] {
        auto editor = std::make_unique<billparts::FrmTdModeSelect1>();
        editor->TxtCode->setText(QStringLiteral("TWOK"));
        editor->FillAddressGrid(QStringLiteral("TWOK"));
        const int row = gridRow(editor->GridTDAdress, 1, QStringLiteral("2"));
        if (!row)
            return DeskPtr();
        editor->AddressRowClicked(row);
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    // Address 2 clicked in the list (after 新增 the address added is the
    // chosen one), then typed over.
    w.one = {QStringLiteral("提单地址"),
             [](Desk &d, const QString &v) {
                 auto *p = d.as<billparts::FrmTdModeSelect1>();
                 if (const int row = gridRow(p->GridTDAdress, 1, QStringLiteral("2")))
                     p->AddressRowClicked(row);
                 p->TxtTdModeDis->setPlainText(v);
             },
             storedAt(QStringLiteral("SELECT tddzxx FROM d_khtdxx WHERE khbm = 'TWOK' AND xh = 2"), {}),
             QStringLiteral("A的地址"), QStringLiteral("B的地址")};
    // A new address after the others, numbered after the highest: the
    // address added last.
    w.other = {QStringLiteral("新地址"),
               [](Desk &d, const QString &v) {
                   auto *p = d.as<billparts::FrmTdModeSelect1>();
                   p->TxtTdModeDis->setPlainText(v);
                   p->AddClicked();
               },
               storedAt(QStringLiteral("SELECT tddzxx FROM d_khtdxx WHERE khbm = 'TWOK' AND xh > 3 ORDER BY xh DESC LIMIT 1"),
                        {}),
               QStringLiteral("新加的地址"), QStringLiteral("又加的地址")};
    // The address desk A shows, chosen in a new picker; address 2 where A
    // shows a text no longer stored (a stale window).
    w.reopen = [](const Desk &a) {
        auto editor = std::make_unique<billparts::FrmTdModeSelect1>();
        editor->TxtCode->setText(QStringLiteral("TWOK"));
        editor->FillAddressGrid(QStringLiteral("TWOK"));
        const QString shown = a.as<billparts::FrmTdModeSelect1>()->TxtTdModeDis->toPlainText().toUpper();
        int row = gridRow(editor->GridTDAdress, 2, shown);
        if (!row)
            row = gridRow(editor->GridTDAdress, 1, QStringLiteral("2"));
        if (!row)
            return DeskPtr();
        editor->AddressRowClicked(row);
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    w.save = [other = w.other](Desk &d) {
        auto *p = d.as<billparts::FrmTdModeSelect1>();
        // A new address is saved by its own command, as it is typed.
        const QString typed = p->TxtTdModeDis->toPlainText();
        if (typed != other.byA && typed != other.byB)
            p->UpdateClicked();
    };
    w.remove = run({QStringLiteral("DELETE FROM d_khtdxx WHERE khbm = 'TWOK' AND xh = 2")});
    w.rowCount = rowsWhere(QStringLiteral("d_khtdxx"), QStringLiteral("khbm = 'TWOK' AND xh = 2"), {});
    w.versions = tableVersions(QStringLiteral("d_khtdxx"), QStringLiteral("id"));
    return w;
}

// The editors of stored documents and of the administration windows' rows,
// each as its list or tree opens it.
DeskPtr documentDesk(const QString &job, const QString &code)
{
    auto editor = std::make_unique<jobsatellites::FrmFileManager>();
    editor->SJobCode = job;
    editor->SCode = code;
    editor->IsNew = false;
    editor->LoadForm();
    return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
}
DeskPtr userDesk(const QString &id)
{
    return deskOf(std::unique_ptr<QWidget>(), std::make_unique<admin::FrmUserSet>(false, id));
}
DeskPtr roleDesk(int id) { return deskOf(std::unique_ptr<QWidget>(), std::make_unique<admin::FrmRole_ModeSet>(false, id)); }
DeskPtr departmentDesk(const QString &code)
{
    auto editor = std::make_unique<admin::FrmCreateDep>();
    QTreeWidgetItem *node = editor->findNode(code);
    if (!node)
        return DeskPtr();
    editor->NodeClick(node);
    return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
}
DeskPtr numberingRuleDesk(const QString &idid)
{
    auto d = std::make_unique<admin::frmAutoIDPreview>();
    d->mIDID = idid;
    if (d->mIDID.isEmpty() || !d->FormLoad())
        return DeskPtr();
    return deskOf(std::unique_ptr<QWidget>(), std::move(d));
}

// 文件管理: one document of a job.
WindowRow documentManager()
{
    WindowRow w;
    w.name = QStringLiteral("document manager");
    w.fixture = run({QStringLiteral("DELETE FROM bus_filemanager WHERE jobcode = 'TWODOC'"),
                     QStringLiteral("DELETE FROM a_wtjh2 WHERE ywlsh = 'TWODOC'"),
                     QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'TWODOC'"),
                     QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc) VALUES ('TWODOC', 'TWODOC', '空运出口', '新建')"),
                     QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwmc, wtbh, hb, hkgsmc) "
                                    "VALUES ('TWODOC', '两桌公司', 'WT-DOC', 'CA1', '国航')"),
                     // As the window stores a document it saved.
                     QStringLiteral("INSERT INTO bus_filemanager (code, jobcode, ssgs, fileno, js, sc, th, back, filestate, "
                                    "wtdwmc, wtbh, hb, hkgsmc) VALUES ('WJTWO', 'TWODOC', '原公司', 'NO-0', 0, 0, 0, 0, '', "
                                    "'两桌公司', 'WT-DOC', 'CA1', '国航')")});
    w.open = [] {
        DeskPtr d = documentDesk(QStringLiteral("TWODOC"), QStringLiteral("WJTWO"));
        if (notAsFixture(d->as<jobsatellites::FrmFileManager>()->TxtFileNo->text() != u"NO-0"))
            return DeskPtr();
        return d;
    };
    const QString at = QStringLiteral("SELECT %1 FROM bus_filemanager WHERE code = 'WJTWO'");
    w.one = {QStringLiteral("文件编号"),
             [](Desk &d, const QString &v) { d.as<jobsatellites::FrmFileManager>()->TxtFileNo->setText(v); },
             storedAt(at.arg(QStringLiteral("fileno")), {}), QStringLiteral("NO-A"), QStringLiteral("NO-B")};
    w.other = {QStringLiteral("所属公司"),
               [](Desk &d, const QString &v) { d.as<jobsatellites::FrmFileManager>()->TXTSSGS->setText(v); },
               storedAt(at.arg(QStringLiteral("ssgs")), {}), QStringLiteral("A公司"), QStringLiteral("B公司")};
    w.save = [](Desk &d) { d.as<jobsatellites::FrmFileManager>()->SaveDocument(); };
    w.remove = run({QStringLiteral("DELETE FROM bus_filemanager WHERE code = 'WJTWO'")});
    w.rowCount = rowsWhere(QStringLiteral("bus_filemanager"), QStringLiteral("code = 'WJTWO'"), {});
    w.versions = tableVersions(QStringLiteral("bus_filemanager"), QStringLiteral("code"));
    return w;
}

// The complaint window on a stored complaint, as its list opens it.
DeskPtr complaintDesk(const QString &code)
{
    auto editor = std::make_unique<basedata::FrmKHTSCL>();
    editor->SCode = code;
    editor->IsNew = false;
    editor->start();
    return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
}

// 客户投诉处理: one complaint.
WindowRow complaintWindow()
{
    WindowRow w;
    w.name = QStringLiteral("complaints");
    w.fixture = run({QStringLiteral("DELETE FROM d_khtscl WHERE tscode = 'TSTWO'"),
                     QStringLiteral("INSERT INTO d_khtscl (tscode, khbm, khmc, tslxrxx, tsnr, tssj, jstssj, yjclsj, tssjclsj, "
                                    "tscljg, tsclyj, sc, lrsj, lrry) VALUES ('TSTWO', 'TWOK1', '两桌贸易', '张三', '原内容', "
                                    "'2026-12-01', '2026-12-01', '2026-12-02', '2026-12-03', '', '原意见', 0, "
                                    "'2026-12-01 10:00', 'ADMIN')")});
    w.open = [] {
        DeskPtr d = complaintDesk(QStringLiteral("TSTWO"));
        if (notAsFixture(d->as<basedata::FrmKHTSCL>()->form()->TxtTSNR->text() != u"原内容"))
            return DeskPtr();
        return d;
    };
    const QString at = QStringLiteral("SELECT %1 FROM d_khtscl WHERE tscode = 'TSTWO'");
    w.one = {QStringLiteral("投诉内容"),
             [](Desk &d, const QString &v) { d.as<basedata::FrmKHTSCL>()->form()->TxtTSNR->setText(v); },
             storedAt(at.arg(QStringLiteral("tsnr")), {}), QStringLiteral("A的内容"), QStringLiteral("B的内容")};
    w.other = {QStringLiteral("投诉联系人信息"),
               [](Desk &d, const QString &v) { d.as<basedata::FrmKHTSCL>()->form()->TxtTSLXRXX->setText(v); },
               storedAt(at.arg(QStringLiteral("tslxrxx")), {}), QStringLiteral("李四"), QStringLiteral("王五")};
    w.save = [](Desk &d) { d.as<basedata::FrmKHTSCL>()->SaveComplaint(); };
    // 删除 voids the complaint.
    w.remove = run({QStringLiteral("UPDATE d_khtscl SET sc = 1 WHERE tscode = 'TSTWO'")});
    w.rowCount = rowsWhere(QStringLiteral("d_khtscl"), QStringLiteral("tscode = 'TSTWO' AND sc = 0"), {});
    w.versions = tableVersions(QStringLiteral("d_khtscl"), QStringLiteral("tscode"));
    return w;
}

// 用户设置: one user (department and role as the editor lists them).
WindowRow userEditor()
{
    WindowRow w;
    w.name = QStringLiteral("user editor");
    w.fixture = run({QStringLiteral("DELETE FROM inf_user WHERE userid = 'TWOUSER'"),
                     QStringLiteral("INSERT INTO inf_depart (code, zwjc, yx) SELECT d, '两桌部', 1 FROM (SELECT coalesce(left("
                                    "(SELECT depid FROM inf_user WHERE userid = 'ADMIN'), 2), '') || '7701' AS d) x "
                                    "WHERE NOT EXISTS (SELECT 1 FROM inf_depart WHERE code = x.d)"),
                     QStringLiteral("INSERT INTO inf_user (userid, cname, depid, zw, tel, email, issales, nullity) "
                                    "SELECT 'TWOUSER', '两桌用户', coalesce(left((SELECT depid FROM inf_user WHERE userid = "
                                    "'ADMIN'), 2), '') || '7701', (SELECT min(codeid) FROM inf_standardcodedetail "
                                    "WHERE codetype = 'ZWMC'), '111', 'old@two', 0, 1")});
    w.open = [] {
        DeskPtr d = userDesk(QStringLiteral("TWOUSER"));
        if (notAsFixture(d->as<admin::FrmUserSet>()->form()->TxtTel->text() != u"111"))
            return DeskPtr();
        return d;
    };
    const QString at = QStringLiteral("SELECT %1 FROM inf_user WHERE userid = 'TWOUSER'");
    w.one = {QStringLiteral("电话"), [](Desk &d, const QString &v) { d.as<admin::FrmUserSet>()->form()->TxtTel->setText(v); },
             storedAt(at.arg(QStringLiteral("tel")), {}), QStringLiteral("222"), QStringLiteral("333")};
    w.other = {QStringLiteral("电子邮件"),
               [](Desk &d, const QString &v) { d.as<admin::FrmUserSet>()->form()->TxtEmail->setText(v); },
               storedAt(at.arg(QStringLiteral("email")), {}), QStringLiteral("A@TWO"), QStringLiteral("B@TWO")};
    w.save = [](Desk &d) { d.as<admin::FrmUserSet>()->SaveUser(); };
    w.remove = run({QStringLiteral("DELETE FROM inf_user WHERE userid = 'TWOUSER'")});
    w.rowCount = rowsWhere(QStringLiteral("inf_user"), QStringLiteral("userid = 'TWOUSER'"), {});
    w.versions = tableVersions(QStringLiteral("inf_user"), QStringLiteral("userid"));
    return w;
}

// 角色设置: one role, its area and rights.
WindowRow roleEditor()
{
    WindowRow w;
    w.name = QStringLiteral("role editor");
    w.fixture = run({QStringLiteral("DELETE FROM inf_role_mode WHERE rolecodeid = 970"),
                     QStringLiteral("DELETE FROM inf_role_qy WHERE rolecodeid = 970"),
                     QStringLiteral("DELETE FROM inf_role WHERE codeid = 970"),
                     QStringLiteral("INSERT INTO inf_depart (code, zwjc, yx) SELECT '77', '两桌区', 1 "
                                    "WHERE NOT EXISTS (SELECT 1 FROM inf_depart WHERE code = '77')"),
                     QStringLiteral("INSERT INTO inf_role (codeid, cname, ename, bz, yx) VALUES (970, '两桌角色', 'TWO ROLE', '原备注', 1)"),
                     QStringLiteral("INSERT INTO inf_role_qy (rolecodeid, qy) VALUES (970, ';77')")});
    // As the window stores a role it saved: its rights rows too.
    w.fixture = [make = w.fixture] {
        if (!make())
            return false;
        test::MessageRecorder rec;
        admin::FrmRole_ModeSet editor(false, 970);
        return editor.SaveRole();
    };
    w.open = [] {
        DeskPtr d = roleDesk(970);
        if (notAsFixture(d->as<admin::FrmRole_ModeSet>()->form()->txtNotes->text() != u"原备注"))
            return DeskPtr();
        return d;
    };
    const QString at = QStringLiteral("SELECT %1 FROM inf_role WHERE codeid = 970");
    w.one = {QStringLiteral("备注"),
             [](Desk &d, const QString &v) { d.as<admin::FrmRole_ModeSet>()->form()->txtNotes->setText(v); },
             storedAt(at.arg(QStringLiteral("bz")), {}), QStringLiteral("A的备注"), QStringLiteral("B的备注")};
    w.other = {QStringLiteral("英文名称"),
               [](Desk &d, const QString &v) { d.as<admin::FrmRole_ModeSet>()->form()->txtEName->setText(v); },
               storedAt(at.arg(QStringLiteral("ename")), {}), QStringLiteral("ROLE A"), QStringLiteral("ROLE B")};
    w.save = [](Desk &d) { d.as<admin::FrmRole_ModeSet>()->SaveRole(); };
    // 删除 withdraws the role.
    w.remove = run({QStringLiteral("UPDATE inf_role SET yx = 0 WHERE codeid = 970")});
    w.rowCount = rowsWhere(QStringLiteral("inf_role"), QStringLiteral("codeid = 970 AND yx = 1"), {});
    w.versions = [] {
        return test::scalarText(QStringLiteral("SELECT (SELECT string_agg(xmin::text, ',') FROM inf_role WHERE codeid = 970) || '|' || "
                                               "(SELECT coalesce(string_agg(xmin::text, ',' ORDER BY qy), '') FROM inf_role_qy "
                                               "WHERE rolecodeid = 970) || '|' || (SELECT coalesce(string_agg(xmin::text, ',' "
                                               "ORDER BY modecode), '') FROM inf_role_mode WHERE rolecodeid = 970)"));
    };
    return w;
}

// 部门设置: one department.
WindowRow departmentEditor()
{
    WindowRow w;
    w.name = QStringLiteral("departments");
    w.fixture = run({QStringLiteral("DELETE FROM inf_depart WHERE code = '78'"),
                     QStringLiteral("INSERT INTO inf_depart (code, bmdm, zwjc, cname, tel, fax, bz, yx) "
                                    "VALUES ('78', 'TD', '两桌部门', '两桌部门全称', '111', '222', '原备注', 1)")});
    w.open = [] {
        DeskPtr d = departmentDesk(QStringLiteral("78"));
        if (!d || notAsFixture(d->as<admin::FrmCreateDep>()->form()->TxtTEL->text() != u"111"))
            return DeskPtr();
        return d;
    };
    const QString at = QStringLiteral("SELECT %1 FROM inf_depart WHERE code = '78'");
    w.one = {QStringLiteral("电话"), [](Desk &d, const QString &v) { d.as<admin::FrmCreateDep>()->form()->TxtTEL->setText(v); },
             storedAt(at.arg(QStringLiteral("tel")), {}), QStringLiteral("333"), QStringLiteral("444")};
    w.other = {QStringLiteral("传真"), [](Desk &d, const QString &v) { d.as<admin::FrmCreateDep>()->form()->TxtFax->setText(v); },
               storedAt(at.arg(QStringLiteral("fax")), {}), QStringLiteral("555"), QStringLiteral("666")};
    w.save = [](Desk &d) { d.as<admin::FrmCreateDep>()->SaveDepartment(); };
    // 删除 withdraws the department.
    w.remove = run({QStringLiteral("UPDATE inf_depart SET yx = 0 WHERE code = '78'")});
    w.rowCount = rowsWhere(QStringLiteral("inf_depart"), QStringLiteral("code = '78' AND yx = 1"), {});
    w.versions = tableVersions(QStringLiteral("inf_depart"), QStringLiteral("code"));
    return w;
}

// 费用名称维护: one fee type, a cell typed and written.
int feeTypeRow(fees::frmExpenseTypeNEW *w)
{
    for (int r = 1; r <= w->Adodc1->rowCount(); ++r)
        if (w->Adodc1->record(r)->value(QStringLiteral("ExpenseTypeID")) == u"97")
            return r;
    return 0;
}
WindowRow feeTypes()
{
    WindowRow w;
    w.name = QStringLiteral("fee types");
    w.fixture = run({QStringLiteral("DELETE FROM info_expensetype WHERE expensetypeid = '97'"),
                     QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, ename, expensetypecode, defcurrid, "
                                    "describe, servicetype, bincome, bpayout, bdelflag, bspecial) VALUES ('97', '两桌费', "
                                    "'TWO FEE', '97', 'CNY', '原描述', '', 1, 1, 0, 0)")});
    w.open = [] {
        auto editor = std::make_unique<fees::frmExpenseTypeNEW>();
        if (!feeTypeRow(editor.get()))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const auto cell = [](const char *field) {
        return [field](Desk &d, const QString &v) {
            auto *e = d.as<fees::frmExpenseTypeNEW>();
            e->Adodc1->editCell(feeTypeRow(e), QLatin1String(field), v);
        };
    };
    const QString at = QStringLiteral("SELECT %1 FROM info_expensetype WHERE expensetypeid = '97'");
    w.one = {QStringLiteral("中文名称"), cell("CName"), storedAt(at.arg(QStringLiteral("cname")), {}), QStringLiteral("A的费"),
             QStringLiteral("B的费")};
    w.other = {QStringLiteral("英文名称"), cell("EName"), storedAt(at.arg(QStringLiteral("ename")), {}), QStringLiteral("FEE A"),
               QStringLiteral("FEE B")};
    // 修改: the rows typed are written and the list read again.
    w.save = [](Desk &d) { d.as<fees::frmExpenseTypeNEW>()->ButtonClick(QStringLiteral("tModify")); };
    w.remove = run({QStringLiteral("DELETE FROM info_expensetype WHERE expensetypeid = '97'")});
    w.rowCount = rowsWhere(QStringLiteral("info_expensetype"), QStringLiteral("expensetypeid = '97'"), {});
    w.versions = tableVersions(QStringLiteral("info_expensetype"), QStringLiteral("expensetypeid"));
    return w;
}

// 发票领用: one invoice listed; the clerk's boxes start as the invoice's
// stored receipt, so that each desk changes one field.
WindowRow invoiceRegister()
{
    WindowRow w;
    w.name = QStringLiteral("invoice register");
    w.fixture = run({QStringLiteral("DELETE FROM bus_invoice WHERE invoiceid = 'INV-TWO'"),
                     QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicetitle, invoicecurrtype, invoiceamount, reciveco, "
                                    "receiver, receivedate, receivestatus) VALUES ('INV-TWO', '两桌抬头', 'CNY', 100, '原单位', "
                                    "'原人', '2026-12-01', '1')")});
    w.open = [] {
        auto editor = std::make_unique<invoices::frmInvoiceLy>();
        invoices::PickedInvoice p;
        p.aid = test::scalarText(QStringLiteral("SELECT aid FROM bus_invoice WHERE invoiceid = 'INV-TWO'"));
        p.invoiceId = QStringLiteral("INV-TWO");
        editor->addPicked({p});
        if (editor->ui()->Grid1->MaxRows() != 1)
            return DeskPtr();
        editor->ui()->txtReciveCo->setText(QStringLiteral("原单位"));
        editor->ui()->txtLYMan->setText(QStringLiteral("原人"));
        editor->ui()->dtReceiveDate->setDate(QDate(2026, 12, 1));
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    // The register's boxes are what the clerk gives the picked invoices,
    // not a stored row's: a new register on the same pick, with desk A's
    // boxes, shows the picked invoices as stored.
    w.reopen = [open = w.open](const Desk &a) {
        DeskPtr d = open();
        if (!d)
            return d;
        const auto *shown = a.as<invoices::frmInvoiceLy>()->ui();
        auto *fresh = d->as<invoices::frmInvoiceLy>()->ui();
        fresh->txtReciveCo->setText(shown->txtReciveCo->text());
        fresh->txtLYMan->setText(shown->txtLYMan->text());
        fresh->dtReceiveDate->setDate(shown->dtReceiveDate->date());
        return d;
    };
    const QString at = QStringLiteral("SELECT %1 FROM bus_invoice WHERE invoiceid = 'INV-TWO'");
    w.one = {QStringLiteral("领用单位"),
             [](Desk &d, const QString &v) { d.as<invoices::frmInvoiceLy>()->ui()->txtReciveCo->setText(v); },
             storedAt(at.arg(QStringLiteral("reciveco")), {}), QStringLiteral("A单位"), QStringLiteral("B单位")};
    w.other = {QStringLiteral("领用人"),
               [](Desk &d, const QString &v) { d.as<invoices::frmInvoiceLy>()->ui()->txtLYMan->setText(v); },
               storedAt(at.arg(QStringLiteral("receiver")), {}), QStringLiteral("A人"), QStringLiteral("B人")};
    w.save = [](Desk &d) { d.as<invoices::frmInvoiceLy>()->SaveRegister(); };
    w.remove = run({QStringLiteral("DELETE FROM bus_invoice WHERE invoiceid = 'INV-TWO'")});
    w.rowCount = rowsWhere(QStringLiteral("bus_invoice"), QStringLiteral("invoiceid = 'INV-TWO'"), {});
    w.versions = tableVersions(QStringLiteral("bus_invoice"), QStringLiteral("aid"));
    return w;
}

// 收付款明细: one receipt opened from the receipts list.
WindowRow receiptEditor()
{
    WindowRow w;
    w.name = QStringLiteral("receipts");
    w.fixture = run({QStringLiteral("DELETE FROM bus_income WHERE remark1 = 'TWODESK'"),
                     QStringLiteral("INSERT INTO inf_standardcodedetail (codeid, codetype, codevalue, appendvalue, yx) "
                                    "SELECT 970101, 'IncomeType', '两桌现金', '9', 1 WHERE NOT EXISTS "
                                    "(SELECT 1 FROM inf_standardcodedetail WHERE codeid = 970101)"),
                     QStringLiteral("INSERT INTO bus_income (incometype, balancecoid, currid, incomeamount, apportionamount, "
                                    "balancemanner, occurdate, voucherno, checkno, remark1, delflag) VALUES ('收入', 'TWOK1', "
                                    "'CNY', 100, 0, '970101', '2026-12-01', 'V-0', 'C-0', 'TWODESK', '0')")});
    const auto aid = [] { return test::scalarText(QStringLiteral("SELECT aid FROM bus_income WHERE remark1 = 'TWODESK'")); };
    w.open = [aid] {
        auto editor = std::make_unique<settlement::frmExpenseAmortizeIncome>(settlement::frmExpenseAmortizeIncome::Editor);
        if (!editor->load(aid()) || notAsFixture(editor->txtVoucherNo->text() != u"V-0"))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const QString at = QStringLiteral("SELECT %1 FROM bus_income WHERE remark1 = 'TWODESK'");
    w.one = {QStringLiteral("凭证号"),
             [](Desk &d, const QString &v) { d.as<settlement::frmExpenseAmortizeIncome>()->txtVoucherNo->setText(v); },
             storedAt(at.arg(QStringLiteral("voucherno")), {}), QStringLiteral("V-A"), QStringLiteral("V-B")};
    w.other = {QStringLiteral("支票号码"),
               [](Desk &d, const QString &v) { d.as<settlement::frmExpenseAmortizeIncome>()->txtCheckNo->setText(v); },
               storedAt(at.arg(QStringLiteral("checkno")), {}), QStringLiteral("C-A"), QStringLiteral("C-B")};
    w.save = [](Desk &d) { d.as<settlement::frmExpenseAmortizeIncome>()->Confirm(); };
    // 作废 flags the receipt.
    w.remove = run({QStringLiteral("UPDATE bus_income SET delflag = '1' WHERE remark1 = 'TWODESK'")});
    w.rowCount = rowsWhere(QStringLiteral("bus_income"), QStringLiteral("remark1 = 'TWODESK' AND delflag = '0'"), {});
    w.versions = tableVersions(QStringLiteral("bus_income"), QStringLiteral("aid"));
    return w;
}

// A line edit of a window by its name.
void typeInto(Desk &d, const char *box, const QString &v)
{
    if (auto *e = d.editor->findChild<QLineEdit *>(QLatin1String(box)))
        e->setText(v);
}

WindowRow numberingRuleDialog()
{
    WindowRow w;
    w.name = QStringLiteral("numbering rule dialog");
    w.fixture = run({QStringLiteral("DELETE FROM inf_autoiddetail WHERE idtype = 'TWORULE'"),
                     QStringLiteral("DELETE FROM inf_autoid WHERE idtype = 'TWORULE'"),
                     QStringLiteral("INSERT INTO inf_autoid (idtype, iddesc, maxnum, sysflag) VALUES ('TWORULE', '两桌规则', 12, 0)"),
                     QStringLiteral("INSERT INTO inf_autoiddetail (idtype, idrule, idpreview, idcounter, maxvalue, idmode, "
                                    "idmodekey, nullity) VALUES ('TWORULE', 'R<X>', '', 0, 4, '0', '', 0)")});
    w.open = [] {
        return numberingRuleDesk(test::scalarText(QStringLiteral("SELECT idid FROM inf_autoiddetail WHERE idtype = 'TWORULE'")));
    };
    const QString at = QStringLiteral("SELECT %1 FROM inf_autoiddetail WHERE idtype = 'TWORULE'");
    w.one = {QStringLiteral("规则字串"), [](Desk &d, const QString &v) { typeInto(d, "txtIDRule", v); },
             storedAt(at.arg(QStringLiteral("idrule")), {}), QStringLiteral("A<X>"), QStringLiteral("B<X>")};
    w.other = {QStringLiteral("序号位数"), [](Desk &d, const QString &v) { typeInto(d, "txtMaxValue", v); },
               storedAt(at.arg(QStringLiteral("maxvalue")), {}), QStringLiteral("6"), QStringLiteral("5")};
    w.save = [](Desk &d) { d.as<admin::frmAutoIDPreview>()->SaveRule(); };
    w.remove = run({QStringLiteral("DELETE FROM inf_autoiddetail WHERE idtype = 'TWORULE'")});
    w.rowCount = rowsWhere(QStringLiteral("inf_autoiddetail"), QStringLiteral("idtype = 'TWORULE'"), {});
    w.versions = tableVersions(QStringLiteral("inf_autoiddetail"), QStringLiteral("idid"));
    return w;
}

WindowRow companyInformation()
{
    WindowRow w;
    w.name = QStringLiteral("company information");
    w.fixture = run({QStringLiteral("DELETE FROM inf_baseinf"),
                     QStringLiteral("INSERT INTO inf_baseinf (id, cname, tel, bank) VALUES (1, '两桌公司', '021-1', 'CNSHA')")});
    w.open = [] { return deskOf(std::unique_ptr<QWidget>(), std::make_unique<admin::FrmUnitInf>()); };
    const QString at = QStringLiteral("SELECT %1 FROM inf_baseinf");
    w.one = {QStringLiteral("装运港代码"), [](Desk &d, const QString &v) { typeInto(d, "Text9", v); },
             storedAt(at.arg(QStringLiteral("bank")), {}), QStringLiteral("CNNGB"), QStringLiteral("CNTAO")};
    w.other = {QStringLiteral("公司电话"), [](Desk &d, const QString &v) { typeInto(d, "Text6", v); },
               storedAt(at.arg(QStringLiteral("tel")), {}), QStringLiteral("021-A"), QStringLiteral("021-B")};
    w.save = [](Desk &d) { d.as<admin::FrmUnitInf>()->cmdOk_Click(); };
    w.remove = run({QStringLiteral("DELETE FROM inf_baseinf")});
    w.rowCount = [] { return test::count(QStringLiteral("SELECT count(*) FROM inf_baseinf")); };
    w.versions = tableVersions(QStringLiteral("inf_baseinf"), QStringLiteral("id"));
    return w;
}

// The sea bill window opened from its job: the bill and its copy into the
// job header.
WindowRow seaBillWindow()
{
    WindowRow w;
    w.name = QStringLiteral("sea bill window");
    QStringList wipe;
    for (const char *t : {"a_tdfyxx", "a_mawb2hawb", "a_wtjh2", "a_qtxx", "a_gzzb"})
        wipe << QStringLiteral("DELETE FROM %1 WHERE ywlsh = 'TWOJOB02'").arg(QLatin1String(t));
    w.fixture = run(wipe + QStringList{
        QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, sc) VALUES ('TWOJOB02', 'TWOJOB02', '海运出口', 'OPER', 0)"),
        QStringLiteral("INSERT INTO a_qtxx (ywlsh, mawb) VALUES ('TWOJOB02', 'MB-TWO2')"),
        QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtbh, mawb, mawbbh, hb, khrq, js, mz, tydhwms, bjmm) VALUES ('TWOJOB02', "
                       "'WT-2', 'MB-TWO2', 'MB-TWO2', 'COSCO', '2026-12-01', '10', '100', 'GOODS', 'N/M')"),
        // A live bill without an issue date: the window shows today's, which
        // only a save that writes the bill stores.
        QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, delflag, td_hb, td_khrq, td_js, td_mz, td_tdhwms, "
                       "td_bjmm) VALUES ('TWOJOB02', 'MB-TWO2', 0, 0, 'COSCO', '2026-12-01', 10, 100, 'GOODS', 'N/M')")});
    w.open = [] {
        auto editor = std::make_unique<bills::FrmGuideSea>();
        editor->JRLX = 1;
        editor->XJobCode = QStringLiteral("TWOJOB02");
        editor->start();
        if (notAsFixture(editor->numberText() != u"MB-TWO2"))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const QString at = QStringLiteral("SELECT %1 FROM a_tdfyxx WHERE ywlsh = 'TWOJOB02' AND awbno = 'MB-TWO2'");
    billGoodsAndMarks(w, at);
    w.remove = run({QStringLiteral("DELETE FROM a_tdfyxx WHERE ywlsh = 'TWOJOB02'")});
    w.rowCount = rowsWhere(QStringLiteral("a_tdfyxx"), QStringLiteral("ywlsh = 'TWOJOB02' AND delflag = 0"), {});
    // The bill and every row of the job its save may copy into.
    w.versions = [] {
        QStringList v;
        for (const char *t : {"a_tdfyxx", "a_wtjh2", "a_qtxx", "a_mawb2hawb"})
            v << test::scalarText(
                QStringLiteral("SELECT string_agg(xmin::text, ',') FROM %1 WHERE ywlsh = 'TWOJOB02'").arg(QLatin1String(t)));
        return v.join(u'|');
    };
    return w;
}

// 运价输入: one air rate shown from the rate list.
WindowRow airRateEntry()
{
    WindowRow w;
    w.name = QStringLiteral("air rate entry");
    // Written outside the window: its price breaks empty.
    w.fixture = run({QStringLiteral("DELETE FROM e_dj WHERE bh = 'TWORATE'"),
                     QStringLiteral("INSERT INTO e_dj (bh, yx, xhgdm, xhgmc, sxrq, sxrq1, xyh, hb, mlbl, mlxzz) VALUES "
                                    "('TWORATE', 1, 'TWOPORT', '两桌港', '2030-01-01', '2030-12-31', 'XY-0', 'HB-0', 100, 0)")});
    w.open = [] {
        auto editor = std::make_unique<rates::frmYJSR>();
        editor->mIsNew = false;
        editor->mBH = QStringLiteral("TWORATE");
        editor->Data_Load();
        if (notAsFixture(editor->form()->txtXYH->text() != u"XY-0"))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const QString at = QStringLiteral("SELECT %1 FROM e_dj WHERE bh = 'TWORATE'");
    w.one = {QStringLiteral("协议号"), [](Desk &d, const QString &v) { d.as<rates::frmYJSR>()->form()->txtXYH->setText(v); },
             storedAt(at.arg(QStringLiteral("xyh")), {}), QStringLiteral("XY-A"), QStringLiteral("XY-B")};
    w.other = {QStringLiteral("航班"), [](Desk &d, const QString &v) { d.as<rates::frmYJSR>()->form()->txtHB->setText(v); },
               storedAt(at.arg(QStringLiteral("hb")), {}), QStringLiteral("HB-A"), QStringLiteral("HB-B")};
    w.save = [](Desk &d) { d.as<rates::frmYJSR>()->Save(); };
    // Deleted as the rate list deletes it: flagged.
    w.remove = run({QStringLiteral("UPDATE e_dj SET yx = 0 WHERE bh = 'TWORATE'")});
    w.rowCount = rowsWhere(QStringLiteral("e_dj"), QStringLiteral("bh = 'TWORATE' AND yx = 1"), {});
    w.versions = tableVersions(QStringLiteral("e_dj"), QStringLiteral("bh"));
    return w;
}

// 自定义报表项目: the item CASH of a report whose sheet is in the template.
// 海运运价输入, opened from the sea rate list on a stored rate.
WindowRow seaRateEntry()
{
    WindowRow w;
    w.name = QStringLiteral("sea rate entry");
    w.fixture = run({QStringLiteral("DELETE FROM seae_dj WHERE bh = 'TWOSR'"),
                     QStringLiteral("INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, "
                                    "zygmc, xhgdm, xhgmc, ystk, sxrq, sxrq1, yj1, mlxzz, bjxzz, xyh, bzh) VALUES ('TWOSR', '0096', "
                                    "'海运费', 'EUR', 'EUR', 'MSK', 'MSK船公司', '', '20’GP', 100, 'USD', 'CNSHA', '上海', "
                                    "'NLRTM', '鹿特丹', 'CY-CY', current_date - 1, current_date + 365, 100, 0, 0, 'XY-0', "
                                    "'原备注')")});
    w.open = [] {
        auto editor = std::make_unique<rates::frmseaYJSR>();
        editor->mIsNew = false;
        if (!editor->ShowRate(QStringLiteral("TWOSR")) || notAsFixture(editor->form()->txtXYH->text() != u"XY-0"))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const QString at = QStringLiteral("SELECT %1 FROM seae_dj WHERE bh = 'TWOSR'");
    w.one = {QStringLiteral("协议号"), [](Desk &d, const QString &v) { d.as<rates::frmseaYJSR>()->form()->txtXYH->setText(v); },
             storedAt(at.arg(QStringLiteral("xyh")), {}), QStringLiteral("XY-A"), QStringLiteral("XY-B")};
    w.other = {QStringLiteral("备注"), [](Desk &d, const QString &v) { d.as<rates::frmseaYJSR>()->form()->txtBZH->setText(v); },
               storedAt(at.arg(QStringLiteral("bzh")), {}), QStringLiteral("A的备注"), QStringLiteral("B的备注")};
    w.save = [](Desk &d) { d.as<rates::frmseaYJSR>()->Save(); };
    // Deleted as the sea rate list deletes it: flagged.
    w.remove = run({QStringLiteral("UPDATE seae_dj SET sc = 1 WHERE bh = 'TWOSR'")});
    w.rowCount = rowsWhere(QStringLiteral("seae_dj"), QStringLiteral("bh = 'TWOSR' AND sc = 0"), {});
    w.versions = tableVersions(QStringLiteral("seae_dj"), QStringLiteral("bh"));
    return w;
}

WindowRow reportItems()
{
    WindowRow w;
    w.name = QStringLiteral("ledger report items");
    w.fixture = [] {
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("两桌模板.xlsx"));
        office::XlsxWriter book(path, false);
        book.writeText(book.addSheet(QStringLiteral("TWOBB")), 0, 0, QStringLiteral("现金"));
        return book.close() && test::exec(QStringLiteral("DELETE FROM f_bbxmwz"))
            && test::exec(QStringLiteral("DELETE FROM f_bbpath"))
            && test::exec(QStringLiteral("INSERT INTO f_bbpath (id, path) VALUES (1, ?)"), {path})
            && test::exec(QStringLiteral("INSERT INTO f_bbxmwz (bblx, xmmc, kmdm, excelwz, qusfs, xz, sz, xh) "
                                         "VALUES ('TWOBB', 'CASH', '', 'B3', 'QM', 0, 0, 1)"));
    };
    w.open = [] {
        auto editor = std::make_unique<ledger::FrmFZXMSZLB>();
        if (editor->CboBBLX()->currentText() != u"TWOBB" || notAsFixture(editor->Sp()->GetText(ledger::FrmFZXMSZLB::ColXMMC, 1) != u"CASH"))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    auto cell = [](int col) {
        return [col](Desk &d, const QString &v) { typeCell(d.as<ledger::FrmFZXMSZLB>()->Sp(), col, 1, v); };
    };
    const QString at = QStringLiteral("SELECT %1 FROM f_bbxmwz WHERE bblx = 'TWOBB' AND xmmc = 'CASH'");
    w.one = {QStringLiteral("输出EXCEL位置"), cell(ledger::FrmFZXMSZLB::ColEXCELWZ), storedAt(at.arg(QStringLiteral("excelwz")), {}),
             QStringLiteral("C3"), QStringLiteral("D3")};
    w.other = {QStringLiteral("取数方式"), cell(ledger::FrmFZXMSZLB::ColQUSFS), storedAt(at.arg(QStringLiteral("qusfs")), {}),
               QStringLiteral("JF"), QStringLiteral("DF")};
    w.save = [](Desk &d) { d.as<ledger::FrmFZXMSZLB>()->Save(); };
    w.remove = run({QStringLiteral("DELETE FROM f_bbxmwz WHERE bblx = 'TWOBB' AND xmmc = 'CASH'")});
    w.rowCount = rowsWhere(QStringLiteral("f_bbxmwz"), QStringLiteral("bblx = 'TWOBB' AND xmmc = 'CASH'"), {});
    w.versions = tableVersions(QStringLiteral("f_bbxmwz"), QStringLiteral("xmmc"));
    return w;
}

// 模板路径设置 of the report items window: the template's path, its one box.
WindowRow reportTemplatePath()
{
    WindowRow w;
    w.name = QStringLiteral("report template path");
    w.fixture = reportItems().fixture;
    w.open = [] {
        DeskPtr d = reportItems().open();
        if (!d)
            return DeskPtr();
        std::unique_ptr<ledger::FrmZJYSZ> path = d->as<ledger::FrmFZXMSZLB>()->pathSettings();
        return dialogOver(std::move(d), std::move(path));
    };
    // The report types are the stored template's sheets: a path another
    // desk stored names none, and the dialog opens all the same.
    w.reopen = [](const Desk &) {
        auto items = std::make_unique<ledger::FrmFZXMSZLB>();
        std::unique_ptr<ledger::FrmZJYSZ> path = items->pathSettings();
        return dialogOver(deskOf(std::unique_ptr<QWidget>(), std::move(items)), std::move(path));
    };
    w.one = {QStringLiteral("模板路径"), [](Desk &d, const QString &v) { d.as<ledger::FrmZJYSZ>()->TxtPath()->setText(v); },
             storedAt(QStringLiteral("SELECT coalesce(string_agg(path, ','), '') FROM f_bbpath"), {}),
             QStringLiteral("/两桌/A的模板.xlsx"), QStringLiteral("/两桌/B的模板.xlsx")};
    // No second box: the case that types two fields is left out.
    w.other = w.one;
    w.other.byA = w.other.byB;
    w.save = [](Desk &d) { d.as<ledger::FrmZJYSZ>()->Confirm(); };
    w.remove = run({QStringLiteral("DELETE FROM f_bbpath")});
    w.rowCount = rowsWhere(QStringLiteral("f_bbpath"), QStringLiteral("true"), {});
    w.versions = tableVersions(QStringLiteral("f_bbpath"), QStringLiteral("id"));
    return w;
}

// ---- consolidation

// An LCL sea-export job a consolidation can take.
QStringList consolidationJob(const QString &job)
{
    return {QStringLiteral("DELETE FROM a_wtjh2 WHERE ywlsh = '%1'").arg(job),
            QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = '%1'").arg(job),
            QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, sc) VALUES ('%1', '%1', '海运出口', 'OPER', 0)").arg(job),
            QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtbh, lcl, js, mz, tj) VALUES ('%1', '%1', 1, '1', '10', '0.1')").arg(job)};
}

DeskPtr consolidationDesk(const QString &number)
{
    auto w = std::make_unique<cargo::FrmPB>();
    QTreeWidgetItem *node = w->consolidationNode(number);
    if (!node)
        return DeskPtr();
    w->ConTreeView->setCurrentItem(node);
    w->nodeClicked(node);
    return deskOf(std::unique_ptr<QWidget>(), std::move(w));
}

// 拼箱: the consolidation itself, its default member (设置默认总单) and its
// member jobs (dragged in from the candidates, written at once).
WindowRow consolidationWindow()
{
    WindowRow w;
    w.name = QStringLiteral("consolidation");
    QStringList make{QStringLiteral("DELETE FROM bus_pb WHERE mawbno = 'PBHEAD' OR opercode LIKE 'TWOPJ_'")};
    for (const char *job : {"TWOPJ1", "TWOPJ2", "TWOPJ3", "TWOPJ4"})
        make << consolidationJob(QLatin1String(job));
    make << QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, operinfo, mbl) VALUES ('PBHEAD', '', 'P', 0), "
                           "('PBHEAD', 'TWOPJ1', 'P', 0), ('PBHEAD', 'TWOPJ2', 'P', 0)");
    w.fixture = run(make);
    w.open = [] { return consolidationDesk(QStringLiteral("PBHEAD")); };
    w.one = {QStringLiteral("默认总单"),
             [](Desk &d, const QString &v) {
                 auto *pb = d.as<cargo::FrmPB>();
                 QTreeWidgetItem *node = pb->consolidationNode(QStringLiteral("PBHEAD"));
                 for (int i = 0; node && i < node->childCount(); ++i)
                     if (node->child(i)->text(0) == v)
                         pb->ConTreeView->setCurrentItem(node->child(i));
             },
             storedAt(QStringLiteral("SELECT string_agg(opercode, ',') FROM bus_pb WHERE mawbno = 'PBHEAD' AND mbl = 1"), {}),
             QStringLiteral("TWOPJ1"), QStringLiteral("TWOPJ2")};
    w.other = {QStringLiteral("工作号"),
               [](Desk &d, const QString &v) {
                   auto *pb = d.as<cargo::FrmPB>();
                   const int row = gridRow(pb->ConsolidationView, 1, v);
                   if (!row)
                       return;
                   pb->ConsolidationView->setActiveCell(1, row);
                   pb->dropCandidateOn(pb->consolidationNode(QStringLiteral("PBHEAD")));
               },
               // A member dragged in joins the others: the member added last.
               storedAt(QStringLiteral("SELECT opercode FROM bus_pb WHERE mawbno = 'PBHEAD' "
                                       "AND opercode IN ('TWOPJ3', 'TWOPJ4') ORDER BY aid DESC LIMIT 1"),
                        {}),
               QStringLiteral("TWOPJ3"), QStringLiteral("TWOPJ4")};
    // 设置默认总单 on the member chosen (a member dragged in is stored at once).
    w.save = [](Desk &d) { d.as<cargo::FrmPB>()->setDefaultMember(); };
    w.remove = run({QStringLiteral("DELETE FROM bus_pb WHERE mawbno = 'PBHEAD'")});
    w.rowCount = rowsWhere(QStringLiteral("bus_pb"), QStringLiteral("mawbno = 'PBHEAD'"), {});
    w.versions = tableVersions(QStringLiteral("bus_pb"), QStringLiteral("aid"));
    return w;
}

// 拼箱's master-bill window: the master bill of a consolidation, which the
// window keeps as a copy apart from the record its boxes are bound to.
WindowRow manifestWindow()
{
    WindowRow w;
    w.name = QStringLiteral("consolidation master bill");
    QStringList make{QStringLiteral("DELETE FROM a_tdmblfyxx WHERE ywlsh = 'PBMAST'"),
                     QStringLiteral("DELETE FROM bus_pb WHERE mawbno = 'PBMAST'")};
    make << consolidationJob(QStringLiteral("TWOPM1"))
         << QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, operinfo, mbl) VALUES ('PBMAST', 'TWOPM1', 'P', 1)")
         << QStringLiteral("INSERT INTO a_tdmblfyxx (ywlsh, awbno, type1, td_hb, td_tdhwms, td_bjmm, delflag) "
                           "VALUES ('PBMAST', 'MB-PM', 0, 'HB-PM', 'GOODS', 'N/M', 0)");
    w.fixture = run(make);
    w.open = [] {
        auto editor = std::make_unique<bills::FrmManifest>();
        editor->JRLX = 1;
        editor->XJobCode = QStringLiteral("PBMAST");
        editor->start();
        if (notAsFixture(editor->numberText() != u"MB-PM"))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const QString at = QStringLiteral("SELECT %1 FROM a_tdmblfyxx WHERE ywlsh = 'PBMAST'");
    billGoodsAndMarks(w, at);
    w.remove = run({QStringLiteral("DELETE FROM a_tdmblfyxx WHERE ywlsh = 'PBMAST'")});
    w.rowCount = rowsWhere(QStringLiteral("a_tdmblfyxx"), QStringLiteral("ywlsh = 'PBMAST' AND delflag = 0"), {});
    w.versions = tableVersions(QStringLiteral("a_tdmblfyxx"), QStringLiteral("ywlsh"));
    return w;
}

// 拼箱's container grid: one container of a consolidation.
WindowRow consolidationContainers()
{
    WindowRow w;
    w.name = QStringLiteral("consolidation containers");
    w.fixture = run({QStringLiteral("DELETE FROM c_hyczxjzxmx WHERE jobcode = 'PBBOX'"),
                     QStringLiteral("DELETE FROM bus_pb WHERE mawbno = 'PBBOX'"),
                     QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, operinfo) VALUES ('PBBOX', '', 'P')"),
                     QStringLiteral("INSERT INTO c_hyczxjzxmx (jzxxh, jobcode, jzxh, fh, xxdm, zjs, zmz, zjz, ztj) VALUES "
                                    "('CLPTWO', 'PBBOX', 'TWOU1234565', 'SEAL0', '20GP', 10, 100, 90, 5)")});
    w.open = [] {
        DeskPtr d = consolidationDesk(QStringLiteral("PBBOX"));
        if (!d || !gridRow(d->as<cargo::FrmPB>()->fpSpread2, 1, QStringLiteral("CLPTWO")))
            return DeskPtr();
        return d;
    };
    // The grid's columns 箱号 2, 封号 4, 总件数 6, the key hidden in 1.
    auto cell = [](int col) {
        return [col](Desk &d, const QString &v) {
            auto *g = d.as<cargo::FrmPB>()->fpSpread2;
            typeCell(g, col, gridRow(g, 1, QStringLiteral("CLPTWO")), v);
        };
    };
    const QString at = QStringLiteral("SELECT %1 FROM c_hyczxjzxmx WHERE jzxxh = 'CLPTWO'");
    w.one = {QStringLiteral("封号"), cell(4), storedAt(at.arg(QStringLiteral("fh")), {}), QStringLiteral("SEAL-A"),
             QStringLiteral("SEAL-B")};
    w.other = {QStringLiteral("总件数"), cell(6), storedAt(at.arg(QStringLiteral("trim_scale(zjs)::text")), {}),
               QStringLiteral("11"), QStringLiteral("12")};
    w.save = [](Desk &d) { d.as<cargo::FrmPB>()->SaveContainerGrid(); };
    // 删除记录 of the container at another desk.
    w.remove = run({QStringLiteral("DELETE FROM c_hyczxjzxmx WHERE jzxxh = 'CLPTWO'")});
    w.rowCount = rowsWhere(QStringLiteral("c_hyczxjzxmx"), QStringLiteral("jzxxh = 'CLPTWO'"), {});
    w.versions = tableVersions(QStringLiteral("c_hyczxjzxmx"), QStringLiteral("aid"));
    return w;
}

// ---- quotations

// 报价单管理 (air): quotation TWOQ with one priced line of rate TWOR1, the
// items MIN and 45KG chosen.
bool airQuotationFixture()
{
    return run({QStringLiteral("DELETE FROM e_bjmx WHERE bjbh = 'TWOQ'"), QStringLiteral("DELETE FROM e_bjxm WHERE bjbh = 'TWOQ'"),
                QStringLiteral("DELETE FROM e_bjd WHERE bjbh = 'TWOQ'"), QStringLiteral("DELETE FROM e_dj WHERE bh = 'TWOR1'"),
                QStringLiteral("INSERT INTO e_dj (bh, lxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, sxrq, sxrq1, c100, c100bb, "
                               "c100sqj, cm, cmbb, cmsqj) VALUES ('TWOR1', '运费', 'CA', 'CA航空', 'CNSHA', '上海', 'LAX', "
                               "'LAX港', '2026-01-01', '2030-12-31', 18, 'CNY', 20, 300, 'CNY', 320)"),
                QStringLiteral("INSERT INTO e_bjd (bjbh, khdm, khmc, sh, khqr, sc, ksy, jsy) VALUES "
                               "('TWOQ', 'K1', '客户甲', 0, 0, 0, '原开始语', '原结束语')"),
                QStringLiteral("INSERT INTO e_bjmx (bjbh, bh, cm, cmbb, cn, cnbb, c0, c0bb, c100, c100bb, ky, yfdf) VALUES "
                               "('TWOQ', 'TWOR1', 300, 'CNY', 25, 'CNY', 22, 'CNY', 15, 'CNY', 1, '预付')"),
                QStringLiteral("INSERT INTO e_bjxm (bjbh, xmdm, xmmc, xz, sfileld, bjlist, sorder) SELECT 'TWOQ', xmdm, xmmc, "
                               "CASE WHEN sfileld IN ('CM', 'C0') THEN 1 ELSE 0 END, sfileld, bjlist, sorder FROM e_bjxm "
                               "WHERE bjbh = ''")})();
}
// The air quotation window on a stored quotation, as its list opens it.
DeskPtr airQuotationDeskOn(const QString &number)
{
    auto editor = std::make_unique<rates::frmBJD>();
    editor->IsNew = false;
    editor->MBJBH = number;
    editor->Data_Load();
    return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
}
DeskPtr airQuotationDesk()
{
    DeskPtr d = airQuotationDeskOn(QStringLiteral("TWOQ"));
    if (notAsFixture(d->as<rates::frmBJD>()->form()->TxtKSY->text() != u"原开始语" || d->as<rates::frmBJD>()->g2()->MaxRows() != 1))
        return DeskPtr();
    return d;
}
std::function<QString()> airQuotationVersions()
{
    return [] {
        return test::scalarText(QStringLiteral(
            "SELECT (SELECT string_agg(xmin::text, ',') FROM e_bjd WHERE bjbh = 'TWOQ') || '|' || "
            "(SELECT coalesce(string_agg(xmin::text, ',' ORDER BY bh), '') FROM e_bjmx WHERE bjbh = 'TWOQ') || '|' || "
            "(SELECT coalesce(string_agg(xmin::text, ',' ORDER BY sfileld), '') FROM e_bjxm WHERE bjbh = 'TWOQ')"));
    };
}

WindowRow airQuotation()
{
    WindowRow w;
    w.name = QStringLiteral("air quotation");
    w.fixture = airQuotationFixture;
    w.open = airQuotationDesk;
    const QString at = QStringLiteral("SELECT %1 FROM e_bjd WHERE bjbh = 'TWOQ'");
    w.one = {QStringLiteral("开始语"), [](Desk &d, const QString &v) { d.as<rates::frmBJD>()->form()->TxtKSY->setText(v); },
             storedAt(at.arg(QStringLiteral("ksy")), {}), QStringLiteral("A的开始语"), QStringLiteral("B的开始语")};
    w.other = {QStringLiteral("结束语"), [](Desk &d, const QString &v) { d.as<rates::frmBJD>()->form()->TxtJSY->setText(v); },
               storedAt(at.arg(QStringLiteral("jsy")), {}), QStringLiteral("A的结束语"), QStringLiteral("B的结束语")};
    w.save = [](Desk &d) { d.as<rates::frmBJD>()->SaveQuotation(); };
    // 作废 at another desk.
    w.remove = run({QStringLiteral("UPDATE e_bjd SET sc = 1 WHERE bjbh = 'TWOQ'")});
    w.rowCount = rowsWhere(QStringLiteral("e_bjd"), QStringLiteral("bjbh = 'TWOQ' AND sc = 0"), {});
    w.versions = airQuotationVersions();
    return w;
}

// The air quotation's price grid: the line's MIN and 45KG prices.
WindowRow airQuotationLines()
{
    WindowRow w;
    w.name = QStringLiteral("air quotation lines");
    w.fixture = airQuotationFixture;
    w.open = airQuotationDesk;
    auto cell = [](const char *label) {
        return [label](Desk &d, const QString &v) {
            spread::SpreadGrid *g = d.as<rates::frmBJD>()->g2();
            g->SetText(g->columnOfField(QLatin1String(label)), 1, v);
        };
    };
    const QString at = QStringLiteral("SELECT trim_scale(%1)::text FROM e_bjmx WHERE bjbh = 'TWOQ' AND bh = 'TWOR1'");
    w.one = {QStringLiteral("MINKG"), cell("MINKG"), storedAt(at.arg(QStringLiteral("cm")), {}), QStringLiteral("280"),
             QStringLiteral("290")};
    w.other = {QStringLiteral("45KG"), cell("45KG"), storedAt(at.arg(QStringLiteral("c0")), {}), QStringLiteral("21"),
               QStringLiteral("23")};
    w.save = [](Desk &d) { d.as<rates::frmBJD>()->SaveQuotation(); };
    // The line deleted at once at another desk.
    w.remove = run({QStringLiteral("DELETE FROM e_bjmx WHERE bjbh = 'TWOQ' AND bh = 'TWOR1'")});
    w.rowCount = rowsWhere(QStringLiteral("e_bjmx"), QStringLiteral("bjbh = 'TWOQ' AND bh = 'TWOR1'"), {});
    w.versions = airQuotationVersions();
    return w;
}

// 制作报价单 (sea): the quotation sheet of a saved quotation, as its remake
// opens it over the live rates.
DeskPtr seaQuotationDeskOn(const QString &number)
{
    auto sheet = std::make_unique<rates::FrmBJDXS>();
    QString why;
    if (!rates::BuildSeaQuoteFilter(rates::SeaQuoteCriteria(), sheet->SeachString, why))
        return DeskPtr();
    sheet->XBJBH = number;
    sheet->IsNew = false;
    if (sheet->XBJBH.isEmpty() || !sheet->Open())
        return DeskPtr();
    return deskOf(std::unique_ptr<QWidget>(), std::move(sheet));
}
DeskPtr seaQuotationDesk()
{
    DeskPtr d = seaQuotationDeskOn(test::scalarText(QStringLiteral("SELECT bjbh FROM seae_bjd WHERE khdm = 'TWOSK'")));
    if (!d || notAsFixture(d->as<rates::FrmBJDXS>()->form()->TxtKSY->text() != u"原开始语"))
        return DeskPtr();
    return d;
}
WindowRow seaQuotation()
{
    WindowRow w;
    w.name = QStringLiteral("sea quotation");
    // As the sheet stores a quotation it made.
    w.fixture = [] {
        if (!run({QStringLiteral("DELETE FROM seae_bjmx"), QStringLiteral("DELETE FROM seae_bjd"),
                  QStringLiteral("DELETE FROM seae_dj WHERE bh = 'TWOS1'"),
                  QStringLiteral("INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, "
                                 "zygmc, xhgdm, xhgmc, ystk, sxrq, sxrq1, yj1, bjxzz) VALUES ('TWOS1', '0096', '海运费', 'EUR', "
                                 "'EUR', 'MSK', 'MSK船公司', '', '20’GP', 100, 'USD', 'CNSHA', '上海', 'NLRTM', '鹿特丹', "
                                 "'CY-CY', current_date - 1, current_date + 365, 100, 20)")})())
            return false;
        test::MessageRecorder rec;
        rates::FrmBJDXS sheet;
        QString why;
        if (!rates::BuildSeaQuoteFilter(rates::SeaQuoteCriteria(), sheet.SeachString, why) || !sheet.Open())
            return false;
        sheet.form()->txtKHDM->setText(QStringLiteral("TWOSK"));
        sheet.form()->TxtKHMC->setText(QStringLiteral("两桌客户"));
        sheet.form()->TxtKSY->setText(QStringLiteral("原开始语"));
        sheet.form()->TxtJSY->setText(QStringLiteral("原结束语"));
        return sheet.Save();
    };
    w.open = seaQuotationDesk;
    const QString at = QStringLiteral("SELECT %1 FROM seae_bjd WHERE khdm = 'TWOSK'");
    w.one = {QStringLiteral("开始语"), [](Desk &d, const QString &v) { d.as<rates::FrmBJDXS>()->form()->TxtKSY->setText(v); },
             storedAt(at.arg(QStringLiteral("ksy")), {}), QStringLiteral("A的开始语"), QStringLiteral("B的开始语")};
    w.other = {QStringLiteral("结束语"), [](Desk &d, const QString &v) { d.as<rates::FrmBJDXS>()->form()->TxtJSY->setText(v); },
               storedAt(at.arg(QStringLiteral("jsy")), {}), QStringLiteral("A的结束语"), QStringLiteral("B的结束语")};
    w.save = [](Desk &d) { d.as<rates::FrmBJDXS>()->Save(); };
    // 删除 of the sea list voids the quotation.
    w.remove = run({QStringLiteral("UPDATE seae_bjd SET sc = 1 WHERE khdm = 'TWOSK'")});
    w.rowCount = rowsWhere(QStringLiteral("seae_bjd"), QStringLiteral("khdm = 'TWOSK' AND sc = 0"), {});
    w.versions = [] {
        return test::scalarText(QStringLiteral(
            "SELECT (SELECT string_agg(xmin::text, ',') FROM seae_bjd) || '|' || "
            "(SELECT coalesce(string_agg(xmin::text, ',' ORDER BY bh), '') FROM seae_bjmx)"));
    };
    return w;
}

// ---- dialogs the air quotation window opens, each through the command
// the clerk presses there

// 设置报价规格 and the cross-tab's 报价项目: the item chooser's ticks of
// 100KG and 300KG, neither chosen at first. A tick has one value to change
// to, so both desks tick.
std::function<void(Desk &, const QString &)> itemTick(const QString &item)
{
    return [item](Desk &d, const QString &v) {
        spread::SpreadGrid *g = d.as<rates::FrmBJDXM>()->Sp1;
        typeCell(g, 1, gridRow(g, 3, item), v);
    };
}
void quotationItemsCommon(WindowRow &w)
{
    w.fixture = airQuotationFixture;
    const QString at = QStringLiteral("SELECT xz::text FROM e_bjxm WHERE bjbh = 'TWOQ' AND xmmc = '%1'");
    w.one = {QStringLiteral("100KG"), itemTick(QStringLiteral("100KG")), storedAt(at.arg(QStringLiteral("100KG")), {}),
             QStringLiteral("1"), QStringLiteral("1")};
    w.other = {QStringLiteral("300KG"), itemTick(QStringLiteral("300KG")), storedAt(at.arg(QStringLiteral("300KG")), {}),
               QStringLiteral("1"), QStringLiteral("1")};
    // 作废 at another desk.
    w.remove = run({QStringLiteral("UPDATE e_bjd SET sc = 1 WHERE bjbh = 'TWOQ'")});
    w.rowCount = rowsWhere(QStringLiteral("e_bjd"), QStringLiteral("bjbh = 'TWOQ' AND sc = 0"), {});
}
WindowRow airQuotationItems()
{
    WindowRow w;
    w.name = QStringLiteral("air quotation items");
    quotationItemsCommon(w);
    w.open = [] {
        DeskPtr d = airQuotationDesk();
        if (!d)
            return DeskPtr();
        std::unique_ptr<rates::FrmBJDXM> chooser = d->as<rates::frmBJD>()->itemChooser();
        return dialogOver(std::move(d), std::move(chooser));
    };
    w.save = [](Desk &d) { d.as<rates::FrmBJDXM>()->Confirm(); };
    w.versions = airQuotationVersions();
    return w;
}
// 横表 of the air quotation, its 报价项目: the chooser, then the cross-tab
// built again as the command does once the chooser closed.
WindowRow airQuotationCrossTab()
{
    WindowRow w;
    w.name = QStringLiteral("air quotation cross table");
    quotationItemsCommon(w);
    w.open = [] {
        DeskPtr d = airQuotationDesk();
        if (!d)
            return DeskPtr();
        std::unique_ptr<rates::FRMBJXM> cross = d->as<rates::frmBJD>()->crossTab();
        if (!cross || cross->Sp1->MaxRows() != 1)
            return DeskPtr();
        std::unique_ptr<rates::FrmBJDXM> chooser = cross->itemChooser();
        d = dialogOver(std::move(d), std::move(cross));
        if (!d)
            return DeskPtr();
        return dialogOver(std::move(d), std::move(chooser));
    };
    w.save = [](Desk &d) {
        auto *chooser = d.as<rates::FrmBJDXM>();
        chooser->Confirm();
        qobject_cast<rates::FRMBJXM *>(d.windows[1].get())->itemsChosen(*chooser);
    };
    const auto quotation = airQuotationVersions();
    w.versions = [quotation] {
        return quotation() + u'|'
            + test::scalarText(QStringLiteral("SELECT coalesce(string_agg(xmin::text, ',' ORDER BY codeid), '') FROM e_bjhb "
                                              "WHERE bjbh = 'TWOQ'"));
    };
    return w;
}
// 其它费用 of the air quotation: the charge 两桌文件费's amount and remark.
WindowRow airQuotationCharges()
{
    WindowRow w;
    w.name = QStringLiteral("air quotation other charges");
    w.fixture = [] {
        return airQuotationFixture()
            && run({QStringLiteral("DELETE FROM e_qtfybj WHERE bjbh = 'TWOQ'"),
                    QStringLiteral("DELETE FROM info_expensetype WHERE expensetypeid IN ('T971', 'T972')"),
                    QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, bdelflag) VALUES "
                                   "('T971', '两桌文件费', 0), ('T972', '两桌操作费', 0)"),
                    QStringLiteral("INSERT INTO e_qtfybj (bjbh, fydm, fyje, fybb, bz) VALUES "
                                   "('TWOQ', 'T971', 50, 'CNY', '原备注'), ('TWOQ', 'T972', 30, 'USD', '')"),
                    // As the dialog stores the summary of those charges.
                    QStringLiteral("UPDATE e_bjd SET qtfy = E'两桌文件费:50.00CNY\\t两桌操作费:30.00USD' WHERE bjbh = 'TWOQ'")})();
    };
    w.open = [] {
        DeskPtr d = airQuotationDesk();
        if (!d)
            return DeskPtr();
        std::unique_ptr<rates::FrmQTFYSZ> charges = d->as<rates::frmBJD>()->otherCharges();
        d = dialogOver(std::move(d), std::move(charges));
        if (!d || !gridRow(d->as<rates::FrmQTFYSZ>()->Sp1, rates::FrmQTFYSZ::ColName, QStringLiteral("两桌文件费")))
            return DeskPtr();
        return d;
    };
    const auto grid = [](Desk &d) { return d.as<rates::FrmQTFYSZ>()->Sp1; };
    const auto fee = [] { return QStringLiteral("两桌文件费"); };
    const QString at = QStringLiteral("SELECT %1 FROM e_qtfybj WHERE bjbh = 'TWOQ' AND fydm = 'T971'");
    w.one = {QStringLiteral("费用金额"), gridCell(grid, rates::FrmQTFYSZ::ColName, fee, rates::FrmQTFYSZ::ColAmount),
             storedAt(at.arg(QStringLiteral("trim_scale(fyje)::text")), {}), QStringLiteral("55"), QStringLiteral("60")};
    w.other = {QStringLiteral("备注"), gridCell(grid, rates::FrmQTFYSZ::ColName, fee, rates::FrmQTFYSZ::ColRemark),
               storedAt(at.arg(QStringLiteral("bz")), {}), QStringLiteral("A的备注"), QStringLiteral("B的备注")};
    w.save = [](Desk &d) { d.as<rates::FrmQTFYSZ>()->Save(); };
    // 删除 of the charge at another desk (stored at once).
    w.remove = run({QStringLiteral("DELETE FROM e_qtfybj WHERE bjbh = 'TWOQ' AND fydm = 'T971'")});
    w.rowCount = rowsWhere(QStringLiteral("e_qtfybj"), QStringLiteral("bjbh = 'TWOQ' AND fydm = 'T971'"), {});
    w.versions = versionsWhere({QStringLiteral("e_bjd WHERE bjbh = 'TWOQ'"), QStringLiteral("e_qtfybj WHERE bjbh = 'TWOQ'")});
    return w;
}
// 其它费用 of the air rate list: the default charges, 两桌文件费's amount and
// remark.
WindowRow defaultCharges()
{
    WindowRow w;
    w.name = QStringLiteral("default other charges");
    w.fixture = run({QStringLiteral("DELETE FROM e_qtfy"),
                     QStringLiteral("DELETE FROM info_expensetype WHERE expensetypeid IN ('T971', 'T972')"),
                     QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, bdelflag) VALUES "
                                    "('T971', '两桌文件费', 0), ('T972', '两桌操作费', 0)"),
                     QStringLiteral("INSERT INTO e_qtfy (fydm, fyje, fybb, bz) VALUES "
                                    "('T971', 50, 'CNY', '原备注'), ('T972', 30, 'USD', '')")});
    w.open = [] {
        auto list = std::make_unique<rates::frmPrice>();
        std::unique_ptr<rates::FrmQTFYSZ> charges = list->otherCharges();
        DeskPtr d = dialogOver(deskOf(std::unique_ptr<QWidget>(), std::move(list)), std::move(charges));
        if (!d || !gridRow(d->as<rates::FrmQTFYSZ>()->Sp1, rates::FrmQTFYSZ::ColName, QStringLiteral("两桌文件费")))
            return DeskPtr();
        return d;
    };
    const auto grid = [](Desk &d) { return d.as<rates::FrmQTFYSZ>()->Sp1; };
    const auto fee = [] { return QStringLiteral("两桌文件费"); };
    const QString at = QStringLiteral("SELECT %1 FROM e_qtfy WHERE fydm = 'T971'");
    w.one = {QStringLiteral("费用金额"), gridCell(grid, rates::FrmQTFYSZ::ColName, fee, rates::FrmQTFYSZ::ColAmount),
             storedAt(at.arg(QStringLiteral("trim_scale(fyje)::text")), {}), QStringLiteral("55"), QStringLiteral("60")};
    w.other = {QStringLiteral("备注"), gridCell(grid, rates::FrmQTFYSZ::ColName, fee, rates::FrmQTFYSZ::ColRemark),
               storedAt(at.arg(QStringLiteral("bz")), {}), QStringLiteral("A的备注"), QStringLiteral("B的备注")};
    w.save = [](Desk &d) { d.as<rates::FrmQTFYSZ>()->Save(); };
    // 删除 of the charge at another desk (stored at once).
    w.remove = run({QStringLiteral("DELETE FROM e_qtfy WHERE fydm = 'T971'")});
    w.rowCount = rowsWhere(QStringLiteral("e_qtfy"), QStringLiteral("fydm = 'T971'"), {});
    w.versions = tableVersions(QStringLiteral("e_qtfy"), QStringLiteral("id"));
    return w;
}

// ---- vouchers

// 凭证: a voucher of the open month 2030-06 as the window saved it, two
// lines: 第1行 100 to cash against 第2行's income.
// Another desk deletes the voucher: its lines and header in one transaction.
bool deleteVoucher()
{
    return test::runTransaction(core::Db(),
                                {QStringLiteral("DELETE FROM f_pzmx WHERE pzbh IN (SELECT pzbh FROM f_pz WHERE kjq = '203006')"),
                                 QStringLiteral("DELETE FROM f_pz WHERE kjq = '203006'")})
        .isEmpty();
}
bool voucherFixture()
{
    if (!deleteVoucher()
        || !run({QStringLiteral("INSERT INTO f_kjq (kjq, kjqmc, jz) SELECT '203006', '2030年06月', 0 "
                             "WHERE NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = '203006')"),
              QStringLiteral("INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) SELECT '101', 'XJ', '现金', '资产类', 0 "
                             "WHERE NOT EXISTS (SELECT 1 FROM f_km WHERE kmdm = '101')"),
              QStringLiteral("INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) SELECT '600', 'SR', '主营业务收入', '损益类', 0 "
                             "WHERE NOT EXISTS (SELECT 1 FROM f_km WHERE kmdm = '600')")})())
        return false;
    test::MessageRecorder rec;
    ledger::frmPZ w;
    QComboBox *box = w.form()->CboNY;
    box->setCurrentIndex(box->findData(QStringLiteral("203006")));
    w.form()->TxtPZZY->setPlainText(QStringLiteral("原摘要"));
    w.Sp()->setMaxRows(0);
    const QStringList lines[] = {{QStringLiteral("第1行"), QStringLiteral("101"), QStringLiteral("100"), QString()},
                                 {QStringLiteral("第2行"), QStringLiteral("600"), QString(), QStringLiteral("100")}};
    for (const QStringList &l : lines) {
        w.AddLine();
        const int r = w.Sp()->MaxRows();
        w.editCell(ledger::frmPZ::ColZY, r, l[0]);
        w.editCell(ledger::frmPZ::ColKMDM, r, l[1]);
        w.leaveCell(ledger::frmPZ::ColKMDM, r);
        w.editCell(ledger::frmPZ::ColJFJE, r, l[2]);
        w.leaveCell(ledger::frmPZ::ColJFJE, r);
        w.editCell(ledger::frmPZ::ColDFJE, r, l[3]);
        w.leaveCell(ledger::frmPZ::ColDFJE, r);
    }
    if (!w.Save())
        qWarning() << rec.texts();
    return test::count(QStringLiteral("SELECT count(*) FROM f_pz WHERE kjq = '203006'")) == 1;
}
// The voucher window on a stored voucher, as its list opens it.
DeskPtr voucherDeskOn(const QString &number)
{
    auto w = std::make_unique<ledger::frmPZ>();
    w->mPZBH = number;
    w->Data_Load();
    if (number.isEmpty() || w->form()->txtPZBH->text() != number)
        return DeskPtr();
    return deskOf(std::unique_ptr<QWidget>(), std::move(w));
}
DeskPtr voucherDesk()
{
    DeskPtr d = voucherDeskOn(test::scalarText(QStringLiteral("SELECT pzbh FROM f_pz WHERE kjq = '203006'")));
    if (!d || notAsFixture(d->as<ledger::frmPZ>()->Sp()->MaxRows() != 2
        || d->as<ledger::frmPZ>()->form()->TxtPZZY->toPlainText() != u"原摘要"))
        return DeskPtr();
    return d;
}
// A line's 摘要 typed in the grid, the line found by what it held.
std::function<void(Desk &, const QString &)> voucherLineSummary(int row)
{
    return [row](Desk &d, const QString &v) { d.as<ledger::frmPZ>()->editCell(ledger::frmPZ::ColZY, row, v); };
}
std::function<QString()> voucherLineStored(const QString &account)
{
    return storedAt(QStringLiteral("SELECT zy FROM f_pzmx WHERE pzbh = (SELECT pzbh FROM f_pz WHERE kjq = '203006') "
                                   "AND (jfkmdm = ? OR dfkmdm = ?)"),
                    {account, account});
}
std::function<QString()> voucherVersions()
{
    return [] {
        return test::scalarText(QStringLiteral(
            "SELECT (SELECT string_agg(xmin::text, ',') FROM f_pz WHERE kjq = '203006') || '|' || "
            "(SELECT coalesce(string_agg(xmin::text, ',' ORDER BY bh), '') FROM f_pzmx WHERE pzbh IN "
            "(SELECT pzbh FROM f_pz WHERE kjq = '203006'))"));
    };
}

// The voucher's header (凭证摘要) beside a line's 摘要.
WindowRow voucherWindow()
{
    WindowRow w;
    w.name = QStringLiteral("voucher");
    w.fixture = voucherFixture;
    w.open = voucherDesk;
    w.one = {QStringLiteral("凭证摘要"),
             [](Desk &d, const QString &v) { d.as<ledger::frmPZ>()->form()->TxtPZZY->setPlainText(v); },
             storedAt(QStringLiteral("SELECT pzzy FROM f_pz WHERE kjq = '203006'"), {}), QStringLiteral("A的摘要"),
             QStringLiteral("B的摘要")};
    w.other = {QStringLiteral("摘要"), voucherLineSummary(1), voucherLineStored(QStringLiteral("101")),
               QStringLiteral("A的第1行"), QStringLiteral("B的第1行")};
    w.save = [](Desk &d) { d.as<ledger::frmPZ>()->Save(); };
    w.remove = deleteVoucher;
    w.rowCount = rowsWhere(QStringLiteral("f_pz"), QStringLiteral("kjq = '203006'"), {});
    w.versions = voucherVersions();
    return w;
}

// The voucher's lines: 第1行's and 第2行's 摘要.
WindowRow voucherLines()
{
    WindowRow w;
    w.name = QStringLiteral("voucher lines");
    w.fixture = voucherFixture;
    w.open = voucherDesk;
    w.one = {QStringLiteral("摘要"), voucherLineSummary(1), voucherLineStored(QStringLiteral("101")),
             QStringLiteral("A的第1行"), QStringLiteral("B的第1行")};
    w.other = {QStringLiteral("摘要"), voucherLineSummary(2), voucherLineStored(QStringLiteral("600")),
               QStringLiteral("A的第2行"), QStringLiteral("B的第2行")};
    w.save = [](Desk &d) { d.as<ledger::frmPZ>()->Save(); };
    // 删除 of a line at another desk: the voucher keeps its totals with a
    // line of 100 to income in its place.
    w.remove = [] {
        return test::runTransaction(core::Db(),
                                    {QStringLiteral("DELETE FROM f_pzmx WHERE pzbh = (SELECT pzbh FROM f_pz WHERE kjq = "
                                                    "'203006') AND jfkmdm = '101'"),
                                     QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfkmmc, jfje) SELECT pzbh, "
                                                    "'B的行', '600', '主营业务收入', 100 FROM f_pz WHERE kjq = '203006'")})
            .isEmpty();
    };
    w.rowCount = rowsWhere(QStringLiteral("f_pzmx"),
                           QStringLiteral("pzbh = (SELECT pzbh FROM f_pz WHERE kjq = '203006') AND jfkmdm = '101'"), {});
    w.versions = voucherVersions();
    return w;
}

// ---- documents of fees: bills, statements, invoices

// Every case of these rows gets a job, a party and fees of its own (X1,
// X2 on the document, Y1 open beside it), so that no case meets another
// case's document; the document is made through its own window.
struct Papers {
    int n = 0;
    QString p;      // the case's prefix: its job, party and fee numbers
    QString number; // the document as the fixture saved it (an invoice: its AID)
};
Papers &papers()
{
    static Papers p;
    return p;
}
QString paperFee(const char *f) { return papers().p + QLatin1String(f); }

bool addPaperFee(const char *f)
{
    fees::bus_expense fee = test::newFee(paperFee(f), papers().p, QStringLiteral("CNY"), QStringLiteral("100.00"));
    fee.setBalanceUnitID(papers().p);
    fee.setBalanceUnitName(QStringLiteral("两桌单位") + papers().p);
    if (!fee.ObjToDb(fee))
        return false;
    return test::exec(QStringLiteral("UPDATE bus_expense SET bauditing = 1, validateflag = 1 WHERE expenseid = ?"),
                      {paperFee(f)});
}

// A new case: its job, its party, fees X1 and X2.
bool newPapers(const char *kind)
{
    Papers &s = papers();
    s.p = QStringLiteral("TW%1%2").arg(QLatin1String(kind)).arg(++s.n);
    s.number.clear();
    return test::exec(QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, ename) SELECT '3101', '海运费', "
                                     "'O/F' WHERE NOT EXISTS (SELECT 1 FROM info_expensetype WHERE expensetypeid = '3101')"))
        && test::exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                      {s.p, s.p})
        && test::exec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq, hb) VALUES (?, '2026-11-05', 'COSCO')"), {s.p})
        && test::exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES (?, ?, ?, 1, 0)"),
                      {s.p, QStringLiteral("两桌单位") + s.p, s.p})
        && addPaperFee("X1") && addPaperFee("X2");
}

// Whether a fee has a live line on the case's document: 有 or 无.
std::function<QString()> lineOf(const QString &table, const char *fee)
{
    return [=] {
        return test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE accountid = ? AND expenseid = ? AND bdelflag = 0")
                               .arg(table),
                           {papers().number, paperFee(fee)})
            ? QStringLiteral("有")
            : QStringLiteral("无");
    };
}

// Row versions of the case's rows: the document, its lines, its fees, its job.
std::function<QString()> paperVersions(const QString &header, const QString &lines)
{
    return [=] {
        QStringList v;
        v << test::scalarText(QStringLiteral("SELECT string_agg(xmin::text, ',') FROM %1 WHERE accountid = ?").arg(header),
                              {papers().number})
          << test::scalarText(QStringLiteral("SELECT string_agg(expenseid || ':' || xmin::text, ',' ORDER BY expenseid, aid) "
                                             "FROM %1 WHERE accountid = ?")
                                  .arg(lines),
                              {papers().number})
          << test::scalarText(QStringLiteral("SELECT string_agg(expenseid || ':' || xmin::text, ',' ORDER BY expenseid) "
                                             "FROM bus_expense WHERE consigncode = ?"),
                              {papers().p})
          << test::scalarText(QStringLiteral("SELECT string_agg(xmin::text, ',') FROM a_gzzb WHERE ywlsh = ?"), {papers().p});
        return v.join(u'|');
    };
}

// 移出费用: a fee's grid row taken off.
template <class W>
void takeOff(W *w, const char *fee)
{
    const int row = gridRow(w->Grid1(), w->Grid1()->columnOfField(QStringLiteral("费用号")), paperFee(fee));
    if (!row)
        return;
    w->Grid1()->setActiveCell(1, row);
    w->RemoveFee();
}
// 加入费用: the window's fee picker lists the party's open fee (Y1 alone),
// which is ticked and taken.
template <class W>
void addOpenFee(W *w)
{
    test::ModalScope pick([](QDialog &dialog) {
        if (auto *p = qobject_cast<settlement::frmAccSelect1 *>(&dialog)) {
            p->SelectAll();
            p->Confirm();
        } else if (auto *q = qobject_cast<invoices::frmInvoiceExpenseSelect *>(&dialog)) {
            q->SelectAll();
            q->Confirm();
        }
        return int(QDialog::Accepted);
    });
    w->AddFees();
}

// 帐单: the bill window on a bill the new-bill window saved, opened by
// the hand-off its opener sets (the bill list, or the job's bills).
enum class BillOpener { List, JobBills };
DeskPtr billDesk(BillOpener opener)
{
    fees::editFeeAccount().mode = 2;
    fees::editFeeAccount().context.AccountID = papers().number;
    if (opener == BillOpener::JobBills)
        fees::editFeeAccount().context.ConsignCode = papers().p;
    auto editor = std::make_unique<settlement::frmAccount>();
    editor->cmnInitBasic();
    if (editor->ui()->txtAccountID->text() != papers().number || notAsFixture(editor->Grid1()->MaxRows() != 2))
        return DeskPtr();
    return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
}
bool billFixture()
{
    if (!newPapers("B"))
        return false;
    test::MessageRecorder rec;
    // The new-bill window of the job and party (the menu's 新建帐单).
    fees::editFeeAccount().mode = 1;
    fees::editFeeAccount().context.BalanceUnitID = papers().p;
    fees::editFeeAccount().context.BalanceUnitName = QStringLiteral("两桌单位") + papers().p;
    fees::editFeeAccount().context.ConsignCode = papers().p;
    settlement::frmAccount w;
    w.cmnInitBasic();
    if (w.Save() != settlement::AccountSaveResult::Saved)
        return false;
    papers().number = w.ui()->txtAccountID->text();
    // Y1: an open fee of the party beside the bill.
    return addPaperFee("Y1");
}
void billCommon(WindowRow &w)
{
    w.fixture = billFixture;
    w.open = [] { return billDesk(BillOpener::List); };
    w.save = [](Desk &d) { d.as<settlement::frmAccount>()->ui()->cmdSave->click(); };
    // 作废, as the bill lists void a bill.
    w.remove = [] {
        test::MessageRecorder rec;
        core::SavedReadBack back{[] { return true; }};
        return settlement::VoidAccount(fees::ShownBill(papers().number, [](const QString &) { return QString(); }), back)
            .done();
    };
    w.versions = paperVersions(QStringLiteral("bus_account"), QStringLiteral("bus_accountdetail"));
}
// A header box of a fee document, stored in column of table.
Field documentBox(const QString &caption, const std::function<QLineEdit *(Desk &)> &box, const QString &table,
                  const QString &column, const QString &byA, const QString &byB)
{
    return {caption, [box](Desk &d, const QString &v) { box(d)->setText(v); },
            [=] {
                return text(QStringLiteral("SELECT coalesce(%1, '') FROM %2 WHERE accountid = ?").arg(column, table),
                            {papers().number});
            },
            byA, byB};
}
// The document live, or carrying desk A's typing: a void one is not
// written to.
std::function<int()> liveOrTyped(const QString &table, const QString &column, const QString &typed)
{
    return [=] {
        return test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE accountid = ? AND (delflag = 0 OR %2 = ?)")
                               .arg(table, column),
                           {papers().number, typed});
    };
}
// A document's lines: Y1 added through the window's fee picker, X2 taken
// off; both desks adding Y1 is the same line twice.
template <class W>
WindowRow documentLines(const QString &name, void (*common)(WindowRow &), const QString &header, const QString &lines)
{
    WindowRow w;
    w.name = name;
    common(w);
    w.one = {QStringLiteral("Y1"), [](Desk &d, const QString &) { addOpenFee(d.as<W>()); }, lineOf(lines, "Y1"),
             QStringLiteral("有"), QStringLiteral("有")};
    w.other = {QStringLiteral("X2"), [](Desk &d, const QString &) { takeOff(d.as<W>(), "X2"); }, lineOf(lines, "X2"),
               QStringLiteral("无"), QStringLiteral("无")};
    // Live, or holding a live line again: a void document gets none back.
    w.rowCount = [=] {
        return test::count(QStringLiteral("SELECT count(*) FROM %1 h WHERE accountid = ? AND (delflag = 0 OR EXISTS "
                                          "(SELECT 1 FROM %2 l WHERE l.accountid = h.accountid AND l.bdelflag = 0))")
                               .arg(header, lines),
                           {papers().number});
    };
    return w;
}

WindowRow billWindow(const QString &name, BillOpener opener)
{
    WindowRow w;
    w.name = name;
    billCommon(w);
    w.open = [opener] { return billDesk(opener); };
    const QString table = QStringLiteral("bus_account");
    w.one = documentBox(QStringLiteral("帐单备注"),
                        [](Desk &d) { return d.as<settlement::frmAccount>()->ui()->txtAccountRemark; }, table,
                        QStringLiteral("accountremark"), QStringLiteral("A的备注"), QStringLiteral("B的备注"));
    w.other = documentBox(QStringLiteral("承运公司"), [](Desk &d) { return d.as<settlement::frmAccount>()->ui()->txtYWBoatCo; },
                          table, QStringLiteral("ywboatco"), QStringLiteral("A船公司"), QStringLiteral("B船公司"));
    w.rowCount = liveOrTyped(table, QStringLiteral("accountremark"), QStringLiteral("A的备注"));
    return w;
}

// 对帐单: the statement window on a statement of the party's fees, opened
// as the statement search opens it.
DeskPtr statementDesk()
{
    auto editor = std::make_unique<settlement::frmStatementAccount>();
    editor->FeeAccountMode = 2;
    editor->STLAccountID = papers().number;
    editor->cmnInitBasic();
    if (editor->ui()->txtAccountID->text() != papers().number || notAsFixture(editor->Grid1()->MaxRows() != 2))
        return DeskPtr();
    return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
}
void statementCommon(WindowRow &w)
{
    w.fixture = [] {
        if (!newPapers("S"))
            return false;
        test::MessageRecorder rec;
        settlement::frmStatementAccount s;
        s.FeeAccountMode = 1;
        s.cmnInitBasic();
        s.ui()->txtBalanceCoNO->setText(papers().p);
        s.ui()->txtBalanceCo->setProperty(basedata::kBinderTagProperty, papers().p);
        s.ui()->txtBalanceCo->setText(QStringLiteral("两桌单位") + papers().p);
        s.cmnGetUnitFees(papers().p);
        if (!s.Save())
            return false;
        papers().number = s.ui()->txtAccountID->text();
        return addPaperFee("Y1");
    };
    w.open = statementDesk;
    w.save = [](Desk &d) { d.as<settlement::frmStatementAccount>()->ui()->cmdSave->click(); };
    // 作废, as the statement search voids one.
    w.remove = [] {
        settlement::bus_StatementAccount s;
        return s.DeleteByID(papers().number);
    };
    w.versions = paperVersions(QStringLiteral("bus_statementaccount"), QStringLiteral("bus_statementaccountdetail"));
}
WindowRow statementWindow()
{
    WindowRow w;
    w.name = QStringLiteral("statement window");
    statementCommon(w);
    const QString table = QStringLiteral("bus_statementaccount");
    w.one = documentBox(QStringLiteral("对帐联系人"),
                        [](Desk &d) { return d.as<settlement::frmStatementAccount>()->ui()->txtYWBoatCo; }, table,
                        QStringLiteral("ywboatco"), QStringLiteral("A联系人"), QStringLiteral("B联系人"));
    w.other = documentBox(QStringLiteral("帐单备注"),
                          [](Desk &d) { return d.as<settlement::frmStatementAccount>()->ui()->txtAccountRemark; }, table,
                          QStringLiteral("accountremark"), QStringLiteral("A的备注"), QStringLiteral("B的备注"));
    w.rowCount = liveOrTyped(table, QStringLiteral("ywboatco"), QStringLiteral("A联系人"));
    return w;
}

WindowRow billLines()
{
    return documentLines<settlement::frmAccount>(QStringLiteral("bill window lines"), billCommon,
                                                 QStringLiteral("bus_account"), QStringLiteral("bus_accountdetail"));
}
WindowRow statementLines()
{
    return documentLines<settlement::frmStatementAccount>(QStringLiteral("statement window lines"), statementCommon,
                                                          QStringLiteral("bus_statementaccount"),
                                                          QStringLiteral("bus_statementaccountdetail"));
}

// 发票: the invoice window on an invoice it saved, opened as the invoice
// list (and the job's invoices) open one.
DeskPtr invoiceDesk()
{
    invoices::bus_Invoice header;
    bool found = false;
    if (!header.Load(papers().number, found) || !found)
        return DeskPtr();
    auto editor = std::make_unique<invoices::frmInvoice>();
    editor->objInvoice = header;
    editor->Load();
    if (editor->rememberedAid() != papers().number || notAsFixture(editor->ui()->grdExpense->MaxRows() != 2))
        return DeskPtr();
    return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
}
// Row versions of the invoice's rows, its fees and its job.
QString invoiceVersions()
{
    QStringList v;
    for (const char *t : {"bus_invoice", "bus_invoiceexpesnecal", "bus_invoiceexpense"})
        v << test::scalarText(QStringLiteral("SELECT string_agg(xmin::text, ',' ORDER BY xmin::text) FROM %1 WHERE aid::text = ?")
                                  .arg(QLatin1String(t)),
                              {papers().number});
    v << test::scalarText(QStringLiteral("SELECT string_agg(expenseid || ':' || xmin::text, ',' ORDER BY expenseid) "
                                         "FROM bus_expense WHERE consigncode = ?"),
                          {papers().p})
      << test::scalarText(QStringLiteral("SELECT string_agg(xmin::text, ',') FROM a_gzzb WHERE ywlsh = ?"), {papers().p});
    return v.join(u'|');
}
void invoiceCommon(WindowRow &w)
{
    w.fixture = [] {
        if (!newPapers("I"))
            return false;
        test::MessageRecorder rec;
        invoices::frmInvoice i;
        i.STLExpenseID = {paperFee("X1"), paperFee("X2")};
        i.Load();
        i.ui()->txtInvoiceID->setText(papers().p);
        if (!i.SaveInvoice())
            return false;
        papers().number = i.rememberedAid();
        // As saved on an earlier day: its collection day is not today's.
        return test::exec(QStringLiteral("UPDATE bus_invoice SET receivedate = receivedate - interval '3 days' "
                                         "WHERE aid::text = ?"),
                          {papers().number})
            && addPaperFee("Y1");
    };
    w.open = invoiceDesk;
    w.save = [](Desk &d) { d.as<invoices::frmInvoice>()->action(QStringLiteral("CmdOk"))->trigger(); };
    // 作废.
    w.remove = [] {
        invoices::bus_Invoice voider;
        return voider.DeleteByID(papers().number);
    };
    w.versions = invoiceVersions;
}
std::function<QString()> invoiceField(const char *column)
{
    return [column] {
        return text(QStringLiteral("SELECT coalesce(%1, '') FROM bus_invoice WHERE aid::text = ?").arg(QLatin1String(column)),
                    {papers().number});
    };
}
WindowRow invoiceWindow()
{
    WindowRow w;
    w.name = QStringLiteral("invoice window");
    invoiceCommon(w);
    w.one = {QStringLiteral("提运单号"),
             [](Desk &d, const QString &v) { d.as<invoices::frmInvoice>()->ui()->txtSailNo->setText(v); },
             invoiceField("sailno"), QStringLiteral("TD-A"), QStringLiteral("TD-B")};
    w.other = {QStringLiteral("外运编号"),
               [](Desk &d, const QString &v) { d.as<invoices::frmInvoice>()->ui()->txtTransNo->setText(v); },
               invoiceField("transno"), QStringLiteral("WY-A"), QStringLiteral("WY-B")};
    w.rowCount = [] {
        return test::count(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE aid::text = ? AND (delflag = 0 "
                                          "OR sailno = 'TD-A')"),
                           {papers().number});
    };
    return w;
}
// The invoice's fee lines: a fee added through the window's fee picker.
// Another field is a header box: a line taken off rewrites the printed
// amount block, which is refused while another desk changed the lines.
WindowRow invoiceLines()
{
    WindowRow w;
    w.name = QStringLiteral("invoice window lines");
    invoiceCommon(w);
    w.one = {QStringLiteral("Y1"),
             [](Desk &d, const QString &) { addOpenFee(d.as<invoices::frmInvoice>()); },
             [] {
                 return test::count(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE aid::text = ? AND "
                                                   "expenseid = ? AND delflag = 0"),
                                    {papers().number, paperFee("Y1")})
                     ? QStringLiteral("有")
                     : QStringLiteral("无");
             },
             QStringLiteral("有"), QStringLiteral("有")};
    w.other = {QStringLiteral("外运编号"),
               [](Desk &d, const QString &v) { d.as<invoices::frmInvoice>()->ui()->txtTransNo->setText(v); },
               invoiceField("transno"), QStringLiteral("WY-A"), QStringLiteral("WY-B")};
    w.rowCount = [] {
        return test::count(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE aid::text = ? AND delflag = 0"),
                           {papers().number})
            + test::count(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE aid::text = ? AND delflag = 0"),
                          {papers().number});
    };
    return w;
}

// The customer window on a stored customer, as the customer list opens it.
DeskPtr customerDesk(const QString &code)
{
    auto editor = std::make_unique<basedata::FrmActor>();
    editor->SKHBM = code;
    editor->IsNew = false;
    editor->start();
    return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
}

// 客户资料: one customer with a bank account and a contact; 作废 voids it.
WindowRow customerWindow()
{
    WindowRow w;
    w.name = QStringLiteral("customer window");
    QStringList wipe;
    for (const char *t : {"d_jsdwxx", "d_khtdxx", "d_dwlxr", "d_sqkh", "d_khzb"})
        wipe << QStringLiteral("DELETE FROM %1 WHERE khbm = 'TWOKH'").arg(QLatin1String(t));
    wipe << QStringLiteral("DELETE FROM inf_corelation WHERE actorid = 'TWOKH'");
    w.fixture = run(wipe + QStringList{
        QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, dhhm, sh, sc, chkwtdw) "
                       "VALUES ('TWOKH', '两桌客户', 'TWO DESK CO', '021-0', 0, 0, 1)"),
        QStringLiteral("INSERT INTO d_jsdwxx (khbm, xh, zh) VALUES ('TWOKH', 1, 'ACC-0')"),
        QStringLiteral("INSERT INTO d_dwlxr (khbm, xh, lxrxm) VALUES ('TWOKH', 1, '原联系人')")});
    w.open = [] {
        DeskPtr d = customerDesk(QStringLiteral("TWOKH"));
        auto *name = d->editor->findChild<QLineEdit *>(QStringLiteral("txtZWQC"));
        if (!name || notAsFixture(name->text() != u"两桌客户"))
            return DeskPtr();
        return d;
    };
    const QString at = QStringLiteral("SELECT %1 FROM d_khzb WHERE khbm = 'TWOKH'");
    w.one = {QStringLiteral("英文全称"), [](Desk &d, const QString &v) { typeInto(d, "txtYWQC", v); },
             storedAt(at.arg(QStringLiteral("ywqc")), {}), QStringLiteral("CO BY A"), QStringLiteral("CO BY B")};
    w.other = {QStringLiteral("电话号码"), [](Desk &d, const QString &v) { typeInto(d, "txtDHHM", v); },
               storedAt(at.arg(QStringLiteral("dhhm")), {}), QStringLiteral("021-A"), QStringLiteral("021-B")};
    w.save = [](Desk &d) { d.as<basedata::FrmActor>()->SaveCustomer(); };
    // 作废 flags the customer.
    w.remove = run({QStringLiteral("UPDATE d_khzb SET sc = 1 WHERE khbm = 'TWOKH'")});
    w.rowCount = rowsWhere(QStringLiteral("d_khzb"), QStringLiteral("khbm = 'TWOKH' AND sc = 0"), {});
    // The customer and every row of it the save may write.
    QStringList places;
    for (const char *t : {"d_khzb", "d_jsdwxx", "d_khtdxx", "d_dwlxr", "d_sqkh"})
        places << QStringLiteral("%1 WHERE khbm = 'TWOKH'").arg(QLatin1String(t));
    w.versions = versionsWhere(places << QStringLiteral("inf_corelation WHERE actorid = 'TWOKH'"));
    return w;
}

// A job with one receivable of 300.00 of its client, typed by ADMIN and
// not yet audited: the fee windows' row.
QStringList feeJobFixture(const QString &job, const QString &fee)
{
    QStringList s;
    for (const char *t : {"bus_expensechghistory", "bus_expensechgrate", "bus_expensectl"})
        s << QStringLiteral("DELETE FROM %1 WHERE expenseid = '%2'").arg(QLatin1String(t), fee);
    s << QStringLiteral("DELETE FROM bus_expense WHERE consigncode = '%1'").arg(job);
    for (const char *t : {"a_wtjh2", "a_gzzb"})
        s << QStringLiteral("DELETE FROM %1 WHERE ywlsh = '%2'").arg(QLatin1String(t), job);
    s << QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw) SELECT 'TWOFK', '两桌付款方', "
                        "'TWO PAYER', '两桌付', 1, 0, 1 WHERE NOT EXISTS (SELECT 1 FROM d_khzb WHERE khbm = 'TWOFK')")
      << QStringLiteral("INSERT INTO inf_currencykind (curid) SELECT 'CNY' WHERE NOT EXISTS "
                        "(SELECT 1 FROM inf_currencykind WHERE curid = 'CNY')")
      << QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, ename, bdelflag) SELECT '96', '两桌运费', "
                        "'TWO FREIGHT', 0 WHERE NOT EXISTS (SELECT 1 FROM info_expensetype WHERE expensetypeid = '96')")
      << QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, lrry, sc) VALUES ('%1', '%1', '海运出口', '新建', "
                        "'ADMIN', 0)").arg(job)
      << QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq, wtdwdm, wtdwmc) VALUES ('%1', '2026-12-01', 'TWOFK', "
                        "'两桌付款方')").arg(job)
      << QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, balancetype, "
                        "expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum, "
                        "commisionproportion, commision, rate, occurdate, operatedate, operator, invoiceremark, "
                        "expenseremark, bauditing, bck, bspecial, bdelflag, binorout, apportionamount, validateflag) "
                        "VALUES ('%2', '%1', 'TWOFK', '两桌付款方', 'PREPAID', '96', '两桌运费', 'CNY', 'CTNR', 1, 300, "
                        "300, 0, 0, 1, '2026-12-01', '2026-12-01', 'ADMIN', '原要求', '原备注', 0, 1, 0, 0, 0, 0, 0)")
             .arg(job, fee);
    return s;
}

// 费用录入 (合并): the job's receivables typed in the grid.
WindowRow combinedFeeGrid()
{
    WindowRow w;
    w.name = QStringLiteral("combined fee grid");
    w.fixture = run(feeJobFixture(QStringLiteral("TWOJOB03"), QStringLiteral("TWOFEE3")));
    w.open = [] {
        auto editor = std::make_unique<fees::frmFeeEdit>();
        editor->strYWLSH = QStringLiteral("TWOJOB03");
        editor->startCombined();
        if (gridRow(editor->Grid1(), editor->Grid1()->columnOfField(QStringLiteral("费用单号")), QStringLiteral("TWOFEE3")) < 1)
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const auto cell = [](const char *field) {
        return [field](Desk &d, const QString &v) {
            auto *e = d.as<fees::frmFeeEdit>();
            spread::SpreadGrid *g = e->Grid1();
            const int row = gridRow(g, g->columnOfField(QStringLiteral("费用单号")), QStringLiteral("TWOFEE3"));
            core::SetSpreadCellByField(g, row, QString::fromUtf8(field), v);
            e->RecalcRow(0, row);
        };
    };
    const QString at = QStringLiteral("SELECT %1 FROM bus_expense WHERE expenseid = 'TWOFEE3'");
    w.one = {QStringLiteral("数量"), cell("数量"), storedAt(at.arg(QStringLiteral("trim_scale(amount)::text")), {}),
             QStringLiteral("3"), QStringLiteral("2")};
    w.other = {QStringLiteral("发生日期"), cell("发生日期"), storedAt(at.arg(QStringLiteral("occurdate::date::text")), {}),
               QStringLiteral("2026-12-03"), QStringLiteral("2026-12-02")};
    w.save = [](Desk &d) { d.as<fees::frmFeeEdit>()->SaveGrid(0); };
    // 删除 flags the fee.
    w.remove = run({QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'TWOFEE3'")});
    w.rowCount = rowsWhere(QStringLiteral("bus_expense"), QStringLiteral("expenseid = 'TWOFEE3' AND bdelflag = 0"), {});
    w.versions = versionsWhere({QStringLiteral("bus_expense WHERE consigncode = 'TWOJOB03'"),
                                QStringLiteral("bus_expensechghistory WHERE expenseid = 'TWOFEE3'")});
    return w;
}

// 费用管理 (财务): the fee list of the job and the fee dialog it opens on
// the fee.
// 发票费用选择, the dialog the finance fee window opens: which audited
// receivables go onto invoices. A flag has one value to change to, so
// both desks tick.
WindowRow invoiceFeeChoice()
{
    WindowRow w;
    w.name = QStringLiteral("invoice fee choice");
    QStringList fixture = feeJobFixture(QStringLiteral("TWOJOB07"), QStringLiteral("TWOFEE7"));
    for (const char *t : {"bus_expensechghistory", "bus_expensechgrate", "bus_expensectl"})
        fixture << QStringLiteral("DELETE FROM %1 WHERE expenseid = 'TWOFEE8'").arg(QLatin1String(t));
    fixture << QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, balancetype, "
                              "expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum, "
                              "commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing, bck, "
                              "bspecial, bdelflag, binorout, apportionamount, validateflag) SELECT 'TWOFEE8', consigncode, "
                              "balanceunitid, balanceunitname, balancetype, expensetypeid, expensetypename, expensecurrid, "
                              "measureunitid, amount, unitprice, expensesum, commisionproportion, commision, rate, occurdate, "
                              "operatedate, operator, bauditing, bck, bspecial, bdelflag, binorout, apportionamount, "
                              "validateflag FROM bus_expense WHERE expenseid = 'TWOFEE7'")
            << QStringLiteral("UPDATE bus_expense SET bauditing = 1, binvoice = 0 WHERE consigncode = 'TWOJOB07'");
    w.fixture = run(fixture);
    w.open = [] {
        auto dialog = std::make_unique<fees::FrmFeeInvoiceSelect>();
        dialog->strYWLSH = QStringLiteral("TWOJOB07");
        dialog->start();
        const int col = dialog->GRID1()->columnOfField(QStringLiteral("费用单号"));
        if (!gridRow(dialog->GRID1(), col, QStringLiteral("TWOFEE7")) || !gridRow(dialog->GRID1(), col, QStringLiteral("TWOFEE8")))
            return DeskPtr();
        return deskOf(std::unique_ptr<QWidget>(), std::move(dialog));
    };
    const auto flag = [](const char *fee) {
        return [fee](Desk &d, const QString &v) {
            spread::SpreadGrid *g = d.as<fees::FrmFeeInvoiceSelect>()->GRID1();
            const int row = gridRow(g, g->columnOfField(QStringLiteral("费用单号")), QString::fromLatin1(fee));
            core::SetSpreadCellByField(g, row, QStringLiteral("是否进入发票"), v);
        };
    };
    const QString at = QStringLiteral("SELECT coalesce(binvoice, 0)::text FROM bus_expense WHERE expenseid = '%1'");
    w.one = {QStringLiteral("是否进入发票"), flag("TWOFEE7"), storedAt(at.arg(QStringLiteral("TWOFEE7")), {}),
             QStringLiteral("1"), QStringLiteral("1")};
    w.other = {QStringLiteral("是否进入发票"), flag("TWOFEE8"), storedAt(at.arg(QStringLiteral("TWOFEE8")), {}),
               QStringLiteral("1"), QStringLiteral("1")};
    w.save = [](Desk &d) { d.as<fees::FrmFeeInvoiceSelect>()->Confirm(); };
    w.remove = run({QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'TWOFEE7'")});
    w.rowCount = rowsWhere(QStringLiteral("bus_expense"), QStringLiteral("expenseid = 'TWOFEE7' AND bdelflag = 0"), {});
    w.versions = versionsWhere({QStringLiteral("bus_expense WHERE consigncode = 'TWOJOB07'"),
                                QStringLiteral("bus_expensechghistory WHERE expenseid IN ('TWOFEE7', 'TWOFEE8')")});
    return w;
}

WindowRow financeFeeWindow()
{
    WindowRow w;
    w.name = QStringLiteral("finance fee window");
    w.fixture = run(feeJobFixture(QStringLiteral("TWOJOB04"), QStringLiteral("TWOFEE4")));
    const auto open = [] {
        auto list = std::make_unique<fees::frmFee>();
        list->strYWLSH = QStringLiteral("TWOJOB04");
        list->bCK = true;
        list->start();
        spread::SpreadGrid *g = list->Grid1();
        const int row = gridRow(g, g->columnOfField(QStringLiteral("费用单号")), QStringLiteral("TWOFEE4"));
        if (row < 1)
            return DeskPtr();
        // What 修改 opens on the row: the dialog on the fee as stored now.
        fees::bus_expense::Collection found;
        fees::FeeFilter filter;
        filter.feeNumber = QStringLiteral("TWOFEE4");
        if (!fees::bus_expense().Getbus_expense(found, filter) || found.count() != 1)
            return DeskPtr();
        auto editor = std::make_unique<fees::frmFeeYwDetail>(list.get());
        editor->finance = true;
        editor->frm1 = list.get();
        editor->strYWLSH = QStringLiteral("TWOJOB04");
        editor->EditStatus = 2;
        editor->bGetOrSet = 0;
        editor->bCK = true;
        editor->objExpense = found[0];
        editor->start();
        return deskOf(std::move(list), std::move(editor));
    };
    w.open = open;
    // As the window stores a fee it saved (its 保存 confirms it and takes
    // the day's rates).
    w.fixture = [make = w.fixture, open] {
        if (!make())
            return false;
        test::MessageRecorder rec;
        DeskPtr d = open();
        return d && d->as<fees::frmFeeYwDetail>()->SaveFee();
    };
    const QString at = QStringLiteral("SELECT %1 FROM bus_expense WHERE expenseid = 'TWOFEE4'");
    // The date box first: its label differs from the column's stored
    // caption (发生时间), and a refusal names it as the window does.
    w.one = {QStringLiteral("发生日期"),
             [](Desk &d, const QString &v) {
                 d.editor->findChild<QDateEdit *>(QStringLiteral("txtOccurDate"))->setDate(QDate::fromString(v, Qt::ISODate));
             },
             storedAt(at.arg(QStringLiteral("occurdate::date::text")), {}), QStringLiteral("2026-12-03"),
             QStringLiteral("2026-12-02")};
    w.other = {QStringLiteral("发票要求"), [](Desk &d, const QString &v) { typeInto(d, "txtInvoiceRemark", v); },
               storedAt(at.arg(QStringLiteral("invoiceremark")), {}), QStringLiteral("A的要求"), QStringLiteral("B的要求")};
    w.save = [](Desk &d) { d.as<fees::frmFeeYwDetail>()->SaveFee(); };
    // 删除 flags the fee.
    w.remove = run({QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'TWOFEE4'")});
    w.rowCount = rowsWhere(QStringLiteral("bus_expense"), QStringLiteral("expenseid = 'TWOFEE4' AND bdelflag = 0"), {});
    // The fee, its rates, flags and change log.
    w.versions = versionsWhere({QStringLiteral("bus_expense WHERE consigncode = 'TWOJOB04'"),
                                QStringLiteral("bus_expensechgrate WHERE expenseid = 'TWOFEE4'"),
                                QStringLiteral("bus_expensectl WHERE expenseid = 'TWOFEE4'"),
                                QStringLiteral("bus_expensechghistory WHERE expenseid = 'TWOFEE4'")});
    return w;
}

// 费用核销: the workbench on the party's receivable, paid in CNY. A run
// adds a receipt and its lines and changes no field; what the desks share
// is the fee's balance: each line a desk runs stands while the balance takes
// it, and a stale run for more is refused naming the balance.
WindowRow writeOffWorkbench()
{
    WindowRow w;
    w.name = QStringLiteral("write-off workbench");
    w.fixture = run(QStringList{QStringLiteral("DELETE FROM bus_apportion WHERE expenseid = 'TWOFEE5'"),
                                QStringLiteral("DELETE FROM bus_income WHERE balancecoid = 'TWOFK'")}
                    + feeJobFixture(QStringLiteral("TWOJOB05"), QStringLiteral("TWOFEE5"))
                    + QStringList{QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = 'TWOFEE5'")});
    w.open = [] {
        auto editor = std::make_unique<settlement::frmExpenseAmortize>();
        editor->setFilterKind(1);
        editor->txtBalanceCoID->setText(QStringLiteral("TWOFK"));
        editor->txtBalanceCo->setText(QStringLiteral("两桌付款方"));
        editor->cboCurrID->setCurrentText(QStringLiteral("CNY"));
        if (!editor->loadFees(QStringLiteral("'TWOFEE5'")) || editor->Grid1->MaxRows() != 1)
            return DeskPtr();
        // The receipt dialog's 确认 as the clerk presses it.
        editor->showReceiptPicker = [](settlement::frmIncome &) {};
        editor->showReceiptDialog = [](settlement::frmExpenseAmortizeIncome &d) { d.Confirm(); };
        return deskOf(std::unique_ptr<QWidget>(), std::move(editor));
    };
    const auto paid = [](Desk &d, const QString &v) {
        auto *e = d.as<settlement::frmExpenseAmortize>();
        core::SetSpreadCellByField(e->Grid1, 1, QStringLiteral("实际金额"), v);
    };
    // The lines of the fee in the order they were run.
    const QString line = QStringLiteral("SELECT trim_scale(expenseappamount)::text FROM bus_apportion "
                                        "WHERE expenseid = 'TWOFEE5' AND delflag = 0 ORDER BY aid OFFSET %1 LIMIT 1");
    w.one = {QStringLiteral("余额"), paid, storedAt(line.arg(0), {}), QStringLiteral("300"), QStringLiteral("200")};
    w.other = {QStringLiteral("实际金额"), paid, storedAt(line.arg(1), {}), QStringLiteral("50"), QStringLiteral("60")};
    w.save = [](Desk &d) { d.as<settlement::frmExpenseAmortize>()->Run(); };
    // 删除 in a fee window flags the fee.
    w.remove = run({QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'TWOFEE5'")});
    w.rowCount = [] {
        return test::count(QStringLiteral("SELECT (SELECT count(*) FROM bus_expense WHERE expenseid = 'TWOFEE5' AND bdelflag = 0) "
                                          "+ (SELECT count(*) FROM bus_apportion WHERE expenseid = 'TWOFEE5')"));
    };
    w.versions = versionsWhere({QStringLiteral("bus_expense WHERE consigncode = 'TWOJOB05'"),
                                QStringLiteral("bus_apportion WHERE expenseid = 'TWOFEE5'"),
                                QStringLiteral("bus_income WHERE balancecoid = 'TWOFK'")});
    w.notReopened = QStringLiteral("a run empties the grid: the fees it wrote off leave the workbench");
    w.onceOnly = QStringLiteral("a run empties the grid, so a desk's next run starts from the fee picked again, read "
                                "fresh; and the two desks' amounts share one balance, which cannot both take a "
                                "second run and refuse the stale one");
    return w;
}

// ---- windows opened inside a job window, the consolidation or the
// quotation list, each through the command the clerk presses there

// The job's rows removed as the job list's 删除 removes them, the job's own
// row last.
QStringList jobRowsGone(const QString &job)
{
    QStringList s;
    for (const auto &[table, column] : jobs::JobRowTables())
        s << QStringLiteral("DELETE FROM %1 WHERE %2 = '%3'").arg(table, column, job);
    std::stable_partition(s.begin(), s.end(), [](const QString &d) { return !d.contains(QLatin1String(" A_GZZB ")); });
    return s;
}
// The rows of a job as the job window stores them, of the business type
// given.
QStringList satelliteJob(const QString &job, const QString &type)
{
    QStringList s = jobRowsGone(job);
    s << QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, gzhztmc, sc) VALUES ('%1', '%1', '%2', 'OPER', '新建', 0)")
             .arg(job, type)
      << QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, skrq, skxyje) "
                        "SELECT 'TWOK1', '两桌贸易', 'TWO TRADING', '两桌', 1, 0, 1, 0, 0, 0, 0 "
                        "WHERE NOT EXISTS (SELECT 1 FROM d_khzb WHERE khbm = 'TWOK1')")
      << QStringLiteral("INSERT INTO a_qtxx (ywlsh, mawb, sfyj) VALUES ('%1', 'MB-%1', 1)").arg(job)
      << QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtbh, js, mz, tj, wtdwdm, wtdwmc, wtrq, czy, mawb, mawbbh, air, sea, truck, "
                        "freeh, ro, viahkg, bhzk, lcl, fcl, bclk, wt_move_is, sfyj) VALUES ('%1', 'WT-%1', '10', '100', '5', "
                        "'TWOK1', '两桌贸易', '2026-12-01', '系统管理员', 'MB-%1', 'MB-%1', 0, 0, 0, 0, '0', 0, 0, 0, 0, 0, 0, 1)")
             .arg(job)
      << QStringLiteral("INSERT INTO a_fwxx (ywlsh, bgbm) VALUES ('%1', 'BG01')").arg(job)
      << QStringLiteral("INSERT INTO a_fyxx2 (ywlsh, fhrmc, type) VALUES ('%1', '发货人', 0)").arg(job);
    return s;
}
// The job deleted at another desk.
std::function<bool()> jobDeleted(const QString &job) { return run(jobRowsGone(job)); }

// The job window on a job, as its list opens it.
std::unique_ptr<jobs::FrmConsign> jobWindowOn(const QString &job, bool air)
{
    auto w = std::make_unique<jobs::FrmConsign>(air ? jobs::JobFlavour::AirExport : jobs::JobFlavour::Consign);
    w->SDFM.Tag = air ? QStringLiteral("00010020") : QStringLiteral("00210020");
    w->IsNew = false;
    w->XJobCode = job;
    w->start();
    if (w->jobNumber() != job)
        return nullptr;
    return w;
}

// The dialog a window opened, shown (it loads as it is first shown) beside
// the window it came from.
DeskPtr shownOver(std::unique_ptr<QWidget> from, std::unique_ptr<QDialog> dialog)
{
    if (!from || !dialog)
        return DeskPtr();
    dialog->show();
    return deskOf(std::move(from), std::move(dialog));
}

// A press in the job window that opens a dialog through one of its links:
// for the press the link keeps the dialog its opener builds instead of
// running it.
template <class Link, class Make>
DeskPtr pressedInJobWindow(std::unique_ptr<jobs::FrmConsign> job, Link &link, Make make,
                           const std::function<void(jobs::FrmConsign &)> &press)
{
    if (!job)
        return DeskPtr();
    std::unique_ptr<QDialog> opened;
    const Link before = link;
    const auto back = qScopeGuard([&] { link = before; });
    link = [&opened, make](auto... args) {
        opened = make(args...);
        using R = decltype(std::declval<const Link &>()(args...));
        if constexpr (!std::is_void_v<R>)
            return R();
    };
    press(*job);
    return shownOver(std::move(job), std::move(opened));
}

// 尺寸 (air job): the first dimension line's 件数 and 重量.
WindowRow jobDimensions()
{
    WindowRow w;
    w.name = QStringLiteral("job dimensions");
    w.fixture = run(satelliteJob(QStringLiteral("TWOSZ1"), QStringLiteral("空运出口"))
                    + QStringList{QStringLiteral("INSERT INTO a_cmz (ywlsh, long1, width, height, tj, js, jl) VALUES "
                                                 "('TWOSZ1', 100, 50, 40, 0.2, 10, 120), ('TWOSZ1', 60, 40, 30, 0.072, 5, 50)")});
    w.open = [] {
        return pressedInJobWindow(jobWindowOn(QStringLiteral("TWOSZ1"), true), jobs::jobWindowLinks().dimensions,
                                  jobsatellites::MakeSizeWindow, [](jobs::FrmConsign &j) { j.OpenDimensions(); });
    };
    const QString first = QStringLiteral("(SELECT min(aid) FROM a_cmz WHERE ywlsh = 'TWOSZ1')");
    const auto grid = [](Desk &d) { return d.as<jobsatellites::frmSize>()->Grid2; };
    const auto key = [first] { return test::scalarText(QStringLiteral("SELECT ") + first + QStringLiteral("::text")); };
    const QString at = QStringLiteral("SELECT trim_scale(%1)::text FROM a_cmz WHERE aid = ") + first;
    w.one = {QStringLiteral("件数"), gridCell(grid, 1, key, 6), storedAt(at.arg(QStringLiteral("js")), {}), QStringLiteral("11"),
             QStringLiteral("12")};
    w.other = {QStringLiteral("重量"), gridCell(grid, 1, key, 7), storedAt(at.arg(QStringLiteral("jl")), {}),
               QStringLiteral("130"), QStringLiteral("140")};
    w.save = [](Desk &d) { d.as<jobsatellites::frmSize>()->SaveSizes(); };
    w.remove = jobDeleted(QStringLiteral("TWOSZ1"));
    w.rowCount = rowsWhere(QStringLiteral("a_cmz"), QStringLiteral("ywlsh = 'TWOSZ1'"), {});
    w.versions = versionsWhere({QStringLiteral("a_cmz WHERE ywlsh = 'TWOSZ1'"), QStringLiteral("a_gzzb WHERE ywlsh = 'TWOSZ1'")});
    return w;
}

// 箱型箱量 (sea job): the counts of 20’GP and 40’GP.
WindowRow jobContainerCounts()
{
    WindowRow w;
    w.name = QStringLiteral("job container counts");
    w.fixture = run(satelliteJob(QStringLiteral("TWOSZ2"), QStringLiteral("海运出口"))
                    + QStringList{QStringLiteral("INSERT INTO tb_sea_ywlsh_container_info (vywlsh, vcontainertype, icontainernumber) "
                                                 "VALUES ('TWOSZ2', '20’GP', 2), ('TWOSZ2', '40’GP', 1)")});
    w.open = [] {
        return pressedInJobWindow(jobWindowOn(QStringLiteral("TWOSZ2"), false), jobs::jobWindowLinks().dimensions,
                                  jobsatellites::MakeSizeWindow, [](jobs::FrmConsign &j) { j.OpenDimensions(); });
    };
    const auto grid = [](Desk &d) { return d.as<jobsatellites::frmSize>()->Grid3; };
    const auto type = [](const char *t) { return [t] { return QString::fromUtf8(t); }; };
    const QString at = QStringLiteral("SELECT icontainernumber::text FROM tb_sea_ywlsh_container_info "
                                      "WHERE vywlsh = 'TWOSZ2' AND vcontainertype = '%1'");
    w.one = {QStringLiteral("箱量"), gridCell(grid, 1, type("20’GP"), 2), storedAt(at.arg(QStringLiteral("20’GP")), {}),
             QStringLiteral("3"), QStringLiteral("4")};
    w.other = {QStringLiteral("箱量"), gridCell(grid, 1, type("40’GP"), 2), storedAt(at.arg(QStringLiteral("40’GP")), {}),
               QStringLiteral("5"), QStringLiteral("6")};
    w.save = [](Desk &d) { d.as<jobsatellites::frmSize>()->SaveSizes(); };
    w.remove = jobDeleted(QStringLiteral("TWOSZ2"));
    w.rowCount = rowsWhere(QStringLiteral("tb_sea_ywlsh_container_info"), QStringLiteral("vywlsh = 'TWOSZ2'"), {});
    w.versions = versionsWhere({QStringLiteral("tb_sea_ywlsh_container_info WHERE vywlsh = 'TWOSZ2'"),
                                QStringLiteral("a_gzzb WHERE ywlsh = 'TWOSZ2'")});
    return w;
}

// 多程 (sea export job): the first and second legs' vessels.
WindowRow jobVoyageLegs()
{
    WindowRow w;
    w.name = QStringLiteral("job voyage legs");
    w.fixture = run(satelliteJob(QStringLiteral("TWOVL1"), QStringLiteral("海运出口"))
                    + QStringList{QStringLiteral("INSERT INTO c_hycywcz (ywlsh, cm, hc, eccm, khrq) VALUES "
                                                 "('TWOVL1', 'SHIP-0', 'V01', 'SHIP-00', '2026-12-03')"),
                                  QStringLiteral("INSERT INTO c_hycwt (ywlsh, zygdm, zygmc) VALUES ('TWOVL1', 'CNSHA', '上海')")});
    w.open = [] {
        return pressedInJobWindow(jobWindowOn(QStringLiteral("TWOVL1"), false), jobs::jobWindowLinks().voyageLegs,
                                  jobsatellites::MakeVoyageLegs,
                                  [](jobs::FrmConsign &j) { j.runToolCommand(QStringLiteral("CmdDCXX")); });
    };
    const auto box = [](const char *name) {
        return [name](Desk &d, const QString &v) { d.as<jobsatellites::VoyageLegWindow>()->text(QLatin1String(name))->setText(v); };
    };
    const QString at = QStringLiteral("SELECT %1 FROM c_hycywcz WHERE ywlsh = 'TWOVL1'");
    w.one = {QStringLiteral("一程船名"), box("TxtConNo"), storedAt(at.arg(QStringLiteral("cm")), {}), QStringLiteral("SHIP-A1"),
             QStringLiteral("SHIP-B1")};
    w.other = {QStringLiteral("二程船名"), box("TxtSerlNo"), storedAt(at.arg(QStringLiteral("eccm")), {}),
               QStringLiteral("SHIP-A2"), QStringLiteral("SHIP-B2")};
    w.save = [](Desk &d) { d.as<jobsatellites::VoyageLegWindow>()->Confirm(); };
    w.remove = jobDeleted(QStringLiteral("TWOVL1"));
    w.rowCount = rowsWhere(QStringLiteral("c_hycywcz"), QStringLiteral("ywlsh = 'TWOVL1'"), {});
    w.versions = versionsWhere({QStringLiteral("c_hycywcz WHERE ywlsh = 'TWOVL1'"), QStringLiteral("c_hycwt WHERE ywlsh = 'TWOVL1'"),
                                QStringLiteral("a_gzzb WHERE ywlsh = 'TWOVL1'")});
    return w;
}

// 装箱操作 (sea export job): the first container's 封号 and 箱量.
WindowRow jobStuffing()
{
    WindowRow w;
    w.name = QStringLiteral("job stuffing");
    w.fixture = run(satelliteJob(QStringLiteral("TWOST1"), QStringLiteral("海运出口")) + QStringList{
        QStringLiteral("INSERT INTO tb_sea_zxcz (vywgzh, vcontainerno, vsealno, vcontainerstyle, vcontainertype, igoodsquantity, "
                       "igoodsweight, igoodscubage) VALUES ('TWOST1', 'TWOU1111116', 'SEAL0', '20GP', 'GP', 1, 0, 0), "
                       "('TWOST1', 'TWOU2222227', 'SEAL00', '40GP', 'GP', 1, 0, 0)"),
        // As the window stores the summary of those rows.
        QStringLiteral("INSERT INTO tb_sea_containerup_header (vywgzh, vcontainertotal, iquantitycount, iweightcount, "
                       "icubagecount, t20, t40) VALUES ('TWOST1', E'1X20GP\\r\\n1X40GP\\r\\n', 2, 0, 0, 1, 1)")});
    w.open = [] {
        return pressedInJobWindow(jobWindowOn(QStringLiteral("TWOST1"), false), jobs::jobWindowLinks().containers,
                                  cargo::MakeContainerStuffing,
                                  [](jobs::FrmConsign &j) { j.runToolCommand(QStringLiteral("ZXCZ")); });
    };
    const auto grid = [](Desk &d) { return d.as<cargo::frmSeaContainerUp>()->grid; };
    const auto key = [] { return QStringLiteral("TWOU1111116"); };
    const QString at = QStringLiteral("SELECT %1 FROM tb_sea_zxcz WHERE vcontainerno = 'TWOU1111116'");
    w.one = {QStringLiteral("封号"), gridCell(grid, 1, key, 2), storedAt(at.arg(QStringLiteral("vsealno")), {}),
             QStringLiteral("SEAL-A"), QStringLiteral("SEAL-B")};
    w.other = {QStringLiteral("箱量"), gridCell(grid, 1, key, 5),
               storedAt(at.arg(QStringLiteral("trim_scale(igoodsquantity)::text")), {}), QStringLiteral("2"), QStringLiteral("3")};
    w.save = [](Desk &d) { d.as<cargo::frmSeaContainerUp>()->Confirm(); };
    w.remove = jobDeleted(QStringLiteral("TWOST1"));
    w.rowCount = rowsWhere(QStringLiteral("tb_sea_zxcz"), QStringLiteral("vywgzh = 'TWOST1'"), {});
    w.versions = versionsWhere({QStringLiteral("tb_sea_zxcz WHERE vywgzh = 'TWOST1'"),
                                QStringLiteral("tb_sea_containerup_header WHERE vywgzh = 'TWOST1'")});
    return w;
}

// The load plan (CLP) of a consolidation's container, opened by 预览 in the
// consolidation's container grid: its header, and its cargo lines.
bool loadPlanFixture()
{
    return run({QStringLiteral("DELETE FROM c_hycclphwmx WHERE jzxxh = 'CLPLP'"),
                QStringLiteral("DELETE FROM c_hyczxjzxmx WHERE jobcode = 'PBLP'"),
                QStringLiteral("DELETE FROM bus_pb WHERE mawbno = 'PBLP'"),
                QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, operinfo) VALUES ('PBLP', '', 'P')"),
                QStringLiteral("INSERT INTO c_hyczxjzxmx (jzxxh, jobcode, jzxh, fh, xxdm, pt, tk, rf, pf, ot, hc, fr, ht, bz, zjs, "
                               "zmz, zjz, ztj) VALUES ('CLPLP', 'PBLP', 'LPLU1234567', 'SEAL0', '20GP', 1, 0, 0, 0, 0, 0, 0, 0, "
                               "'原备注', 10, 100, 90, 5)"),
                QStringLiteral("INSERT INTO c_hycclphwmx (jzxxh, xh, tdh, hwmc, bjhm, js, jsdw, mz, mzdw, jz, jzdw, tj, tjdw, hwbm) "
                               "VALUES ('CLPLP', 1, 'HBL1', '货物一', 'N/M', 6, 'CTN(S)', 60, 'KGS', 54, 'KGS', 3, 'CBM', ''), "
                               "('CLPLP', 2, 'HBL2', '货物二', 'N/M', 4, 'CTN(S)', 40, 'KGS', 36, 'KGS', 2, 'CBM', '')")})();
}
// The load plan of a consolidation's container, opened from its grid.
DeskPtr loadPlanDeskOn(const QString &consolidation, const QString &container)
{
    DeskPtr pb = consolidationDesk(consolidation);
    if (!pb)
        return DeskPtr();
    auto *list = pb->as<cargo::FrmPB>();
    const int row = gridRow(list->fpSpread2, 1, container);
    if (!row)
        return DeskPtr();
    auto plan = list->loadPlanOf(row);
    if (!plan)
        return DeskPtr();
    plan->show();
    pb->editor = plan.get();
    pb->windows.push_back(std::move(plan));
    return pb;
}
DeskPtr loadPlanDesk() { return loadPlanDeskOn(QStringLiteral("PBLP"), QStringLiteral("CLPLP")); }
std::function<QString()> loadPlanVersions()
{
    return versionsWhere({QStringLiteral("c_hyczxjzxmx WHERE jobcode = 'PBLP'"), QStringLiteral("c_hycclphwmx WHERE jzxxh = 'CLPLP'"),
                          QStringLiteral("bus_pb WHERE mawbno = 'PBLP'")});
}
// The container deleted at another desk, with its lines.
const QStringList kLoadPlanGone = {QStringLiteral("DELETE FROM c_hycclphwmx WHERE jzxxh = 'CLPLP'"),
                                   QStringLiteral("DELETE FROM c_hyczxjzxmx WHERE jzxxh = 'CLPLP'")};

WindowRow loadPlan()
{
    WindowRow w;
    w.name = QStringLiteral("load plan");
    w.fixture = loadPlanFixture;
    w.open = loadPlanDesk;
    const QString at = QStringLiteral("SELECT %1 FROM c_hyczxjzxmx WHERE jzxxh = 'CLPLP'");
    w.one = {QStringLiteral("封号"), [](Desk &d, const QString &v) { d.as<cargo::FrmConTainerNEW>()->form()->TXTFH->setText(v); },
             storedAt(at.arg(QStringLiteral("fh")), {}), QStringLiteral("SEAL-A"), QStringLiteral("SEAL-B")};
    w.other = {QStringLiteral("备注"), [](Desk &d, const QString &v) { d.as<cargo::FrmConTainerNEW>()->form()->TXTBZ->setText(v); },
               storedAt(at.arg(QStringLiteral("bz")), {}), QStringLiteral("A的备注"), QStringLiteral("B的备注")};
    w.save = [](Desk &d) { d.as<cargo::FrmConTainerNEW>()->SaveLoadPlan(); };
    w.remove = run(kLoadPlanGone);
    w.rowCount = rowsWhere(QStringLiteral("c_hyczxjzxmx"), QStringLiteral("jzxxh = 'CLPLP'"), {});
    w.versions = loadPlanVersions();
    return w;
}

// The load plan's first cargo line: 货物名称 and 标记号码.
WindowRow loadPlanLines()
{
    WindowRow w;
    w.name = QStringLiteral("load plan lines");
    w.fixture = loadPlanFixture;
    w.open = loadPlanDesk;
    const auto grid = [](Desk &d) { return d.as<cargo::FrmConTainerNEW>()->form()->fpSpread1; };
    const auto first = [] { return QStringLiteral("1"); };
    const QString at = QStringLiteral("SELECT %1 FROM c_hycclphwmx WHERE jzxxh = 'CLPLP' AND xh = 1");
    w.one = {QStringLiteral("货物名称"), gridCell(grid, 1, first, 3), storedAt(at.arg(QStringLiteral("hwmc")), {}),
             QStringLiteral("A的货物"), QStringLiteral("B的货物")};
    w.other = {QStringLiteral("标记号码"), gridCell(grid, 1, first, 4), storedAt(at.arg(QStringLiteral("bjhm")), {}),
               QStringLiteral("MARK-A"), QStringLiteral("MARK-B")};
    w.save = [](Desk &d) { d.as<cargo::FrmConTainerNEW>()->SaveLoadPlan(); };
    w.remove = run(kLoadPlanGone);
    w.rowCount = rowsWhere(QStringLiteral("c_hycclphwmx"), QStringLiteral("jzxxh = 'CLPLP'"), {});
    w.versions = loadPlanVersions();
    return w;
}

// 操作流程 of a job window: one step, edited from the flow page (its
// 情况说明 and 录入人员).
WindowRow jobFlowStep()
{
    WindowRow w;
    w.name = QStringLiteral("job flow step");
    w.fixture = run(satelliteJob(QStringLiteral("TWOTG1"), QStringLiteral("海运出口")) + QStringList{
        QStringLiteral("INSERT INTO inf_busid (code, cname, type, sorder, yx) SELECT '00080005', '空运进口', 1, 2, 1 "
                       "WHERE NOT EXISTS (SELECT 1 FROM inf_busid WHERE code = '00080005')"),
        QStringLiteral("DELETE FROM inf_busmanager WHERE busid = '00080005' AND code IN ('091', '091001')"),
        QStringLiteral("INSERT INTO inf_busmanager (code, busid, cname, sorder, bz, mustdate, yx) VALUES "
                       "('091', '00080005', '两桌步骤', 1, '', '', 1), ('091001', '00080005', '已办', 1, '', '', 1)"),
        QStringLiteral("DELETE FROM a_kyywczlc WHERE code = 'TWOLC1'"),
        QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, czrq, yx, czryid) VALUES "
                       "('TWOLC1', 'TWOTG1', '00080005', '091', '091001', '小王', '原说明', '2026-12-01 10:00:00', 1, 'ADMIN')")});
    w.open = [] {
        return pressedInJobWindow(jobWindowOn(QStringLiteral("TWOTG1"), false), jobs::jobWindowLinks().taskStep,
                                  workflow::MakeTaskGait, [](jobs::FrmConsign &j) {
                                      j.refillFlowGrid();
                                      j.editFlowStep(gridRow(j.form()->Grid1, 1, QStringLiteral("TWOLC1")));
                                  });
    };
    const QString at = QStringLiteral("SELECT %1 FROM a_kyywczlc WHERE code = 'TWOLC1'");
    w.one = {QStringLiteral("情况说明"), [](Desk &d, const QString &v) { d.as<workflow::FrmTaskGait>()->TxtQKSM->setText(v); },
             storedAt(at.arg(QStringLiteral("qksm")), {}), QStringLiteral("A的说明"), QStringLiteral("B的说明")};
    w.other = {QStringLiteral("录入人员"), [](Desk &d, const QString &v) { d.as<workflow::FrmTaskGait>()->TxtCZRY->setText(v); },
               storedAt(at.arg(QStringLiteral("czry")), {}), QStringLiteral("甲录入"), QStringLiteral("乙录入")};
    w.save = [](Desk &d) { d.as<workflow::FrmTaskGait>()->Confirm(); };
    w.remove = jobDeleted(QStringLiteral("TWOTG1"));
    w.rowCount = rowsWhere(QStringLiteral("a_kyywczlc"), QStringLiteral("code = 'TWOLC1'"), {});
    w.versions = versionsWhere({QStringLiteral("a_kyywczlc WHERE code = 'TWOLC1'")});
    return w;
}

// 关联 in the air quotation list: the job picker links the ticked jobs to
// the quotation chosen in the list. A desk's value is the quotation its
// picker links to (another one chosen in the list, its picker opened anew).
// The list narrowed to the quotation and its row chosen.
bool chooseQuotation(rates::frmBJLB &list, const QString &quotation)
{
    list.form()->txtBJBH->setText(quotation);
    if (!list.CmdFind())
        return false;
    const int row = gridRow(list.g1(), list.g1()->columnOfField(QStringLiteral("报价编号")), quotation);
    list.g1()->setActiveCell(1, row);
    return row > 0;
}
DeskPtr linkPickerDesk()
{
    auto list = std::make_unique<rates::frmBJLB>();
    if (!chooseQuotation(*list, QStringLiteral("TWOQL")))
        return DeskPtr();
    std::unique_ptr<QDialog> picker = list->linkPicker();
    return shownOver(std::move(list), std::move(picker));
}
std::function<void(Desk &, const QString &)> linkJob(const QString &job)
{
    return [job](Desk &d, const QString &quotation) {
        if (d.as<rates::frmConsignSearch>()->stlBJBH != quotation) {
            auto *list = qobject_cast<rates::frmBJLB *>(d.windows.front().get());
            d.editor = nullptr;
            d.windows.pop_back();
            if (!chooseQuotation(*list, quotation))
                return;
            std::unique_ptr<rates::frmConsignSearch> picker = list->linkPicker();
            picker->show();
            d.editor = picker.get();
            d.windows.push_back(std::move(picker));
        }
        spread::SpreadGrid *g = d.as<rates::frmConsignSearch>()->Grid1;
        typeCell(g, g->columnOfField(QStringLiteral("选择")), gridRow(g, g->columnOfField(QStringLiteral("工作号")), job),
                 QStringLiteral("1"));
    };
}
WindowRow jobPickerLinks()
{
    WindowRow w;
    w.name = QStringLiteral("job picker links");
    QStringList make;
    for (const char *job : {"TWOPK1", "TWOPK2"})
        make << satelliteJob(QLatin1String(job), QStringLiteral("空运出口"));
    make << QStringLiteral("DELETE FROM e_bjd WHERE bjbh IN ('TWOQL', 'TWOQM')")
         << QStringLiteral("INSERT INTO e_bjd (bjbh, khdm, khmc, sh, khqr, sc) VALUES "
                           "('TWOQL', 'TWOK1', '两桌贸易', 0, 0, 0), ('TWOQM', 'TWOK1', '两桌贸易', 0, 0, 0)")
         << QStringLiteral("INSERT INTO inf_busiflowstate (busid, cname, sorder, isfirst, statedesc, islast, warntype, warntime, "
                           "nullity) SELECT '00010020', '新建', 1, 1, '', 0, -1, 0, 1 WHERE NOT EXISTS (SELECT 1 FROM "
                           "inf_busiflowstate WHERE busid = '00010020' AND nullity = 1)");
    w.fixture = run(make);
    w.open = linkPickerDesk;
    const QString at = QStringLiteral("SELECT coalesce(bjbh, '') FROM a_wtjh2 WHERE ywlsh = '%1'");
    w.one = {QStringLiteral("报价单号"), linkJob(QStringLiteral("TWOPK1")), storedAt(at.arg(QStringLiteral("TWOPK1")), {}),
             QStringLiteral("TWOQL"), QStringLiteral("TWOQM")};
    w.other = {QStringLiteral("报价单号"), linkJob(QStringLiteral("TWOPK2")), storedAt(at.arg(QStringLiteral("TWOPK2")), {}),
               QStringLiteral("TWOQL"), QStringLiteral("TWOQM")};
    w.save = [](Desk &d) { d.as<rates::frmConsignSearch>()->cmdSave(); };
    // 作废 of the quotation at another desk.
    w.remove = run({QStringLiteral("UPDATE e_bjd SET sc = 1 WHERE bjbh = 'TWOQL'")});
    w.rowCount = [] {
        return test::count(QStringLiteral("SELECT (SELECT count(*) FROM e_bjd WHERE bjbh = 'TWOQL' AND sc = 0) "
                                          "+ (SELECT count(*) FROM a_wtjh2 WHERE bjbh = 'TWOQL')"));
    };
    w.versions = versionsWhere({QStringLiteral("e_bjd WHERE bjbh IN ('TWOQL', 'TWOQM')"),
                                QStringLiteral("a_wtjh2 WHERE ywlsh IN ('TWOPK1', 'TWOPK2')")});
    return w;
}

const std::vector<WindowRow> &windowRows()
{
    static const std::vector<WindowRow> rows = {portDialog(), countryDialog(), accountEditor(), ratioSettings(),
                                                containerCorrections(), jobNote(), jobWindow(),
                                                taskStep(), flowState(), lockRule(), addressPicker(),
                                                numberingRuleDialog(), companyInformation(), seaBillWindow(), manifestWindow(),
                                                documentManager(), complaintWindow(), userEditor(),
                                                roleEditor(), departmentEditor(), feeTypes(),
                                                invoiceRegister(), receiptEditor(), airRateEntry(),
                                                seaRateEntry(), reportItems(), consolidationWindow(), consolidationContainers(),
                                                airQuotation(), airQuotationLines(), seaQuotation(),
                                                airQuotationItems(), airQuotationCrossTab(), airQuotationCharges(),
                                                defaultCharges(),
                                                reportTemplatePath(),
                                                voucherWindow(), voucherLines(),
                                                billWindow(QStringLiteral("bill window"), BillOpener::List),
                                                billWindow(QStringLiteral("bill window from the job's bills"),
                                                           BillOpener::JobBills),
                                                billLines(), statementWindow(), statementLines(),
                                                invoiceWindow(), invoiceLines(),
                                                customerWindow(), combinedFeeGrid(), financeFeeWindow(), invoiceFeeChoice(),
                                                writeOffWorkbench(),
                                                jobDimensions(), jobContainerCounts(), jobVoyageLegs(), jobStuffing(),
                                                loadPlan(), loadPlanLines(), jobFlowStep(), jobPickerLinks()};
    return rows;
}
// Windows that map boxes to columns and are no harness row, each opened as
// its list opens it.
const std::pair<const char *, std::function<std::unique_ptr<QWidget>()>> kMappedOutsideTheHarness[] = {
    {"sea rate entry", [] { return std::unique_ptr<QWidget>(new rates::frmseaYJSR()); }},
    {"consolidation container", [] { return std::unique_ptr<QWidget>(new cargo::FrmConTainerNEW()); }},
};

// The classes of client/ that hold a member of the core type `type`,
// read from their headers.
QStringList classesHolding(const QString &type)
{
    QStringList out;
    const QRegularExpression member(QStringLiteral("core::%1\\s+m_\\w+\\s*;").arg(type));
    const QRegularExpression cls(QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:[^;{]*\\{"));
    QDirIterator it(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("client")), {QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = member.globalMatch(text); m.hasNext();) {
            const qsizetype at = m.next().capturedStart();
            QString owner;
            for (auto c = cls.globalMatch(text); c.hasNext();) {
                const auto found = c.next();
                if (found.capturedStart() < at)
                    owner = found.captured(1);
            }
            if (!owner.isEmpty() && !out.contains(owner))
                out << owner;
        }
    }
    return out;
}
// The ways to another record a window class offers (新增, 复制, 上条,
// 下条), read from the captions of its buttons: the source and form files
// beside the header that declares it, named after that header.
QStringList recordMeansOffered(const QString &cls)
{
    const QDir client(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("client")));
    const QRegularExpression declares(QStringLiteral("\\bclass\\s+%1\\s*(?:final\\s*)?:").arg(cls));
    const QRegularExpression caption(QStringLiteral("(?:\"|<string>)(新增|增加|复制|上条|下条|上一条|下一条)"
                                                    "(?:\\(&(?:amp;)?[A-Z]\\))?(?:\"|</string>)"));
    static const QHash<QString, QString> means{{QStringLiteral("新增"), QStringLiteral("新增")},
                                               {QStringLiteral("增加"), QStringLiteral("新增")},
                                               {QStringLiteral("复制"), QStringLiteral("复制")},
                                               {QStringLiteral("上条"), QStringLiteral("上条")},
                                               {QStringLiteral("上一条"), QStringLiteral("上条")},
                                               {QStringLiteral("下条"), QStringLiteral("下条")},
                                               {QStringLiteral("下一条"), QStringLiteral("下条")}};
    QStringList out;
    QDirIterator headers(client.path(), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        QFile h(headers.next());
        if (!h.open(QIODevice::ReadOnly) || !declares.match(QString::fromUtf8(h.readAll())).hasMatch())
            continue;
        const QFileInfo info(h);
        const QDir folder = info.dir();
        for (const QString &name : folder.entryList({info.completeBaseName() + QStringLiteral("*.cpp"),
                                                      info.completeBaseName() + QStringLiteral("*.ui")},
                                                     QDir::Files)) {
            QFile f(folder.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (auto m = caption.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
                const QString way = means.value(m.next().captured(1));
                if (!out.contains(way))
                    out << way;
            }
        }
    }
    return out;
}

// The classes that hold a mapper of their boxes.
QStringList mappedWindowClasses() { return classesHolding(QStringLiteral("RecordMapper")); }

const WindowRow *windowRow(const QString &name)
{
    for (const WindowRow &w : windowRows())
        if (w.name == name)
            return &w;
    return nullptr;
}

// ---- the next record made in the same window

// A window that starts a new record (新增, 增加) after saving one: its row
// of the two-desk table (fixture, opening, save, the first record's field),
// how it starts the next record and fills its required boxes and one box
// of each satellite, and where the records are stored.
struct NextRecord {
    const char *cls;  // the class holding the record's state
    const char *row;  // its row of the two-desk table
    std::function<bool()> prepare; // the next record's rows gone
    std::function<void(Desk &)> startNew, fill;
    std::function<QString()> first;   // versions of the first record's rows
    std::function<int()> newStored;   // 1: the next record stored whole
    std::function<QString()> newRows; // versions of the next record's rows
    // The way to the next record: its first word the means (新增, 复制,
    // 上条, 下条; "上条/下条" either), the rest tells cases apart.
    const char *how = "新增";
    std::function<DeskPtr()> open; // else as the row opens
    bool startSaves = false;       // the way itself stores the next record (复制)
};

// The means a case takes, from its how.
QStringList meansOf(const char *how) { return QString::fromUtf8(how).section(u' ', 0, 0).split(u'/'); }

// A second sea rate beside the two-desk one, for the steps.
std::function<bool()> secondSeaRate()
{
    return run({QStringLiteral("DELETE FROM seae_dj WHERE bh = 'TWOSRN'"),
                QStringLiteral("INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, "
                               "zygmc, xhgdm, xhgmc, ystk, sxrq, sxrq1, yj1, mlxzz, bjxzz, xyh, bzh) VALUES ('TWOSRN', '0096', "
                               "'海运费', 'EUR', 'EUR', 'MSK', 'MSK船公司', '', '20’GP', 100, 'USD', 'CNSHA', '上海', "
                               "'TWONEXT', '下一港', 'CY-CY', current_date - 1, current_date + 365, 100, 0, 0, 'XY-0', "
                               "'下条原备注')")});
}
// A second air rate beside the two-desk one, for the steps.
std::function<bool()> secondAirRate()
{
    return run({QStringLiteral("DELETE FROM e_dj WHERE bh = 'TWORATEN'"),
                QStringLiteral("INSERT INTO e_dj (bh, yx, xhgdm, xhgmc, sxrq, sxrq1, xyh, hb, mlbl, mlxzz, bzh) VALUES "
                               "('TWORATEN', 1, 'TWONEXT', '下一港', '2030-01-01', '2030-12-31', 'XY-0', 'HB-0', 100, 0, "
                               "'下条原备注')")});
}
// A second voucher, of the month after the two-desk one's, made as the
// window makes one.
bool secondVoucher()
{
    if (!test::runTransaction(core::Db(),
                              {QStringLiteral("DELETE FROM f_pzmx WHERE pzbh IN (SELECT pzbh FROM f_pz WHERE kjq = '203007')"),
                               QStringLiteral("DELETE FROM f_pz WHERE kjq = '203007'")})
             .isEmpty()
        || !run({QStringLiteral("INSERT INTO f_kjq (kjq, kjqmc, jz) SELECT '203007', '2030年07月', 0 "
                             "WHERE NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = '203007')")})())
        return false;
    test::MessageRecorder rec;
    ledger::frmPZ w;
    QComboBox *box = w.form()->CboNY;
    box->setCurrentIndex(box->findData(QStringLiteral("203007")));
    w.form()->TxtPZZY->setPlainText(QStringLiteral("下条原摘要"));
    w.Sp()->setMaxRows(0);
    for (const auto &[account, debit, credit] : {std::tuple{"101", "70", ""}, std::tuple{"600", "", "70"}}) {
        w.AddLine();
        const int r = w.Sp()->MaxRows();
        w.editCell(ledger::frmPZ::ColZY, r, QStringLiteral("下条行"));
        w.editCell(ledger::frmPZ::ColKMDM, r, QLatin1String(account));
        w.leaveCell(ledger::frmPZ::ColKMDM, r);
        w.editCell(ledger::frmPZ::ColJFJE, r, QLatin1String(debit));
        w.leaveCell(ledger::frmPZ::ColJFJE, r);
        w.editCell(ledger::frmPZ::ColDFJE, r, QLatin1String(credit));
        w.leaveCell(ledger::frmPZ::ColDFJE, r);
    }
    const bool saved = w.Save() && test::count(QStringLiteral("SELECT count(*) FROM f_pz WHERE kjq = '203007'")) == 1;
    if (!saved)
        qWarning() << "second voucher:" << rec.texts();
    return saved;
}
// A window stepping onto the second of two records through the list it
// was opened from, forward (下条) or back (上条).
template <class W> void stepThroughList(Desk &d, const QString &listSql, bool forward)
{
    auto *w = d.as<W>();
    auto rs = core::Db().query(listSql + (forward ? QString() : QStringLiteral(" DESC")));
    if (!rs || rs->recordCount() != 2)
        return;
    forward ? rs->moveFirst() : rs->moveLast();
    w->XReader = std::move(*rs);
    forward ? w->StepNext() : w->StepPrevious();
}
void stepVouchers(Desk &d, bool forward)
{
    stepThroughList<ledger::frmPZ>(
        d, QStringLiteral("SELECT pzbh AS 凭证编号 FROM f_pz WHERE kjq IN ('203006', '203007') ORDER BY kjq"), forward);
}
void stepAirRates(Desk &d, bool forward)
{
    stepThroughList<rates::frmYJSR>(d, QStringLiteral("SELECT bh FROM e_dj WHERE bh IN ('TWORATE', 'TWORATEN') ORDER BY bh"),
                                    forward);
}
// The sea entry stepping onto the second rate through its list.
void stepSeaRates(Desk &d, bool forward)
{
    auto *w = d.as<rates::frmseaYJSR>();
    w->XReader = forward ? QStringList{QStringLiteral("TWOSR"), QStringLiteral("TWOSRN")}
                         : QStringList{QStringLiteral("TWOSRN"), QStringLiteral("TWOSR")};
    w->readerPos = forward ? 0 : 1;
    forward ? w->StepNext() : w->StepPrevious();
}

// A list of the main window with the job numbers in its "工作号" column,
// standing on the row of job.
std::unique_ptr<spread::SpreadGrid> jobList(const QStringList &jobs, const QString &job)
{
    auto g = std::make_unique<spread::SpreadGrid>();
    g->setMaxCols(2);
    g->setDataField(1, QStringLiteral("工作号"));
    g->setMaxRows(int(jobs.size()));
    for (int r = 1; r <= jobs.size(); ++r)
        g->SetText(1, r, jobs[r - 1]);
    g->setActiveCell(1, int(jobs.indexOf(job)) + 1);
    return g;
}
// The two jobs of a list in the order a step from the first reaches the
// second, forward (下条) or back (上条).
QStringList stepOrder(const QString &from, const QString &to, bool forward)
{
    return forward ? QStringList{from, to} : QStringList{to, from};
}
// The job-number dialog answered with a number.
std::function<int(QDialog &)> drawJobNumber(const QString &number)
{
    return [number](QDialog &d) {
        auto *dlg = qobject_cast<core::frmGetYWGZH *>(&d);
        if (!dlg)
            return 0;
        jobs::FrmConsign::setControlText(dlg->mobjTextBoxReturn, number);
        if (dlg->mobjTextBoxReturnHbl)
            jobs::FrmConsign::setControlText(dlg->mobjTextBoxReturnHbl, number);
        return 1;
    };
}
// The job tables' rows of a job, as versions.
std::function<QString()> jobVersions(const QString &job)
{
    QStringList where;
    for (const char *t : {"a_gzzb", "a_wtjh2", "a_fwxx", "a_qtxx", "a_fyxx2"})
        where << QStringLiteral("%1 WHERE ywlsh = '%2'").arg(QLatin1String(t), job);
    return versionsWhere(where);
}
// A job stored whole with the header's 委托编号 and the service row's 报关编码.
std::function<int()> jobStoredWith(const QString &job, const QString &order, const QString &customs)
{
    return [=] {
        return test::count(QStringLiteral("SELECT count(*) FROM a_gzzb g JOIN a_wtjh2 h ON h.ywlsh = g.ywlsh "
                                          "JOIN a_fwxx f ON f.ywlsh = g.ywlsh WHERE g.ywlsh = '%1' "
                                          "AND h.wtbh = '%2' AND f.bgbm = '%3'")
                               .arg(job, order, customs));
    };
}
// A second sea job beside the two-desk one, without a service row.
std::function<bool()> secondJob()
{
    QStringList sql;
    for (const char *t : {"a_fyxx2", "a_fwxx", "a_wtjh2", "a_qtxx", "a_gzzb"})
        sql << QStringLiteral("DELETE FROM %1 WHERE ywlsh = 'TWOJOB1N'").arg(QLatin1String(t));
    sql << QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, sc) VALUES ('TWOJOB1N', 'TWOJOB1N', '海运出口', 'OPER', 0)")
        << QStringLiteral("INSERT INTO a_qtxx (ywlsh, mawb, sfyj) VALUES ('TWOJOB1N', 'MB-TWO1N', 1)")
        << QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtbh, js, wtdwdm, wtdwmc, wtrq, czy, mawb, mawbbh, air, sea, truck, "
                          "freeh, ro, viahkg, bhzk, lcl, fcl, bclk, wt_move_is, sfyj) VALUES ('TWOJOB1N', 'WT-1N', '5', "
                          "'TWOK1', '两桌贸易', '2026-12-01', '系统管理员', 'MB-TWO1N', 'MB-TWO1N', 0, 0, 0, 0, '0', 0, 0, "
                          "0, 0, 0, 0, 1)");
    return run(sql);
}
// The job window stepping onto the second job through the list it was
// opened from.
void stepJobs(Desk &d, bool forward)
{
    auto *w = d.as<jobs::FrmConsign>();
    auto list = jobList(stepOrder(QStringLiteral("TWOJOB01"), QStringLiteral("TWOJOB1N"), forward), QStringLiteral("TWOJOB01"));
    w->grd = list.get();
    d.windows.insert(d.windows.begin(), std::move(list));
    w->runToolCommand(forward ? QStringLiteral("CmdNext") : QStringLiteral("CmdPre"));
}
// A second job of the bill list beside the two-desk bill's, of the
// business type given, with a master bill and a house bill.
std::function<bool()> secondBillJob(const QString &type)
{
    QStringList sql;
    for (const char *t : {"a_tdfyxx", "a_mawb2hawb", "a_wtjh2", "a_qtxx", "a_gzzb"})
        sql << QStringLiteral("DELETE FROM %1 WHERE ywlsh = 'TWOJOB2N'").arg(QLatin1String(t));
    sql << QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, sc) VALUES ('TWOJOB2N', 'TWOJOB2N', '%1', 'OPER', 0)")
               .arg(type)
        << QStringLiteral("INSERT INTO a_qtxx (ywlsh, mawb) VALUES ('TWOJOB2N', 'MB-2N')")
        << QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtbh, mawb, mawbbh, js, mz, tydhwms) VALUES ('TWOJOB2N', 'WT-2N', "
                          "'MB-2N', 'MB-2N', '4', '40', 'GOODS 2N')")
        << QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, delflag, td_js, td_mz, td_tdhwms) VALUES "
                          "('TWOJOB2N', 'MB-2N', 0, 0, 4, 40, 'MASTER 2N')")
        << QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, delflag, td_js, td_mz, td_tdhwms) VALUES "
                          "('TWOJOB2N', 'HB-2N', 1, 0, 4, 40, 'HOUSE 2N')")
        << QStringLiteral("INSERT INTO a_mawb2hawb (ywlsh, mawb, hawb) VALUES ('TWOJOB2N', 'MB-2N', 'HB-2N')");
    return run(sql);
}
// The bill window as a bill list opens it, on the two-desk bill's job,
// its list holding the second job a step away.
std::function<DeskPtr()> billFromList(bool forward)
{
    return [forward] {
        auto list = jobList(stepOrder(QStringLiteral("TWOJOB02"), QStringLiteral("TWOJOB2N"), forward), QStringLiteral("TWOJOB02"));
        auto editor = std::make_unique<bills::FrmGuide>();
        editor->JRLX = 0;
        editor->XJobCode = QStringLiteral("TWOJOB02");
        editor->grd = list.get();
        editor->start();
        if (notAsFixture(editor->numberText() != u"MB-TWO2"))
            return DeskPtr();
        return deskOf(std::move(list), std::move(editor));
    };
}
// A job's bill tables, as versions.
std::function<QString()> billJobVersions(const QString &job)
{
    QStringList where;
    for (const char *t : {"a_tdfyxx", "a_wtjh2", "a_qtxx", "a_mawb2hawb"})
        where << QStringLiteral("%1 WHERE ywlsh = '%2'").arg(QLatin1String(t), job);
    return versionsWhere(where);
}

std::vector<NextRecord> nextRecords()
{
    std::vector<NextRecord> out;
    out.push_back({"FrmConsign", "job window",
                   run({QStringLiteral("DELETE FROM a_kygzhztgxjl WHERE gzh = 'TWONEXT1'"),
                        QStringLiteral("DELETE FROM a_mawb2hawb WHERE ywlsh = 'TWONEXT1'"),
                        QStringLiteral("DELETE FROM a_tdfyxx WHERE ywlsh = 'TWONEXT1'"),
                        QStringLiteral("DELETE FROM a_cmz WHERE ywlsh = 'TWONEXT1'"),
                        QStringLiteral("DELETE FROM a_fwxx WHERE ywlsh = 'TWONEXT1'"),
                        QStringLiteral("DELETE FROM a_wtjh2 WHERE ywlsh = 'TWONEXT1'"),
                        QStringLiteral("DELETE FROM a_qtxx WHERE ywlsh = 'TWONEXT1'"),
                        QStringLiteral("DELETE FROM a_fyxx2 WHERE ywlsh = 'TWONEXT1'"),
                        QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'TWONEXT1'")}),
                   [](Desk &d) { d.as<jobs::FrmConsign>()->runToolCommand(QStringLiteral("CmdNew")); },
                   [](Desk &d) {
                       auto *w = d.as<jobs::FrmConsign>();
                       w->form()->CboYWLX->setCurrentIndex(w->form()->CboYWLX->findText(QStringLiteral("海运出口")));
                       jobs::FrmConsign::setControlText(w->form()->txtYWLSH, QStringLiteral("TWONEXT1"));
                       w->form()->TxtWTDWDM->setText(QStringLiteral("TWOK1"));
                       w->form()->txtMAWB->setText(QStringLiteral("MB-NEXT"));
                       w->form()->txtWTBH->setText(QStringLiteral("WT-N"));
                       w->form()->txtBGBM->setText(QStringLiteral("BG-N"));
                   },
                   versionsWhere({QStringLiteral("a_gzzb WHERE ywlsh = 'TWOJOB01'"), QStringLiteral("a_wtjh2 WHERE ywlsh = 'TWOJOB01'"),
                                  QStringLiteral("a_fwxx WHERE ywlsh = 'TWOJOB01'"), QStringLiteral("a_qtxx WHERE ywlsh = 'TWOJOB01'"),
                                  QStringLiteral("a_fyxx2 WHERE ywlsh = 'TWOJOB01'")}),
                   [] {
                       return test::count(QStringLiteral("SELECT count(*) FROM a_gzzb g JOIN a_wtjh2 h ON h.ywlsh = g.ywlsh "
                                                         "JOIN a_fwxx f ON f.ywlsh = g.ywlsh WHERE g.ywlsh = 'TWONEXT1' "
                                                         "AND h.wtbh = 'WT-N' AND f.bgbm = 'BG-N'"));
                   },
                   versionsWhere({QStringLiteral("a_gzzb WHERE ywlsh = 'TWONEXT1'"), QStringLiteral("a_wtjh2 WHERE ywlsh = 'TWONEXT1'"),
                                  QStringLiteral("a_fwxx WHERE ywlsh = 'TWONEXT1'"), QStringLiteral("a_qtxx WHERE ywlsh = 'TWONEXT1'"),
                                  QStringLiteral("a_fyxx2 WHERE ywlsh = 'TWONEXT1'")})});
    // 复制: the job shown saved as a new job under the number drawn, then
    // changed and saved again as that job.
    out.push_back({"FrmConsign", "job window", out.front().prepare,
                   [](Desk &d) {
                       test::ModalScope draw(drawJobNumber(QStringLiteral("TWONEXT1")));
                       d.as<jobs::FrmConsign>()->runToolCommand(QStringLiteral("AgainSave"));
                   },
                   [](Desk &d) {
                       auto *w = d.as<jobs::FrmConsign>();
                       w->form()->txtWTBH->setText(QStringLiteral("WT-N"));
                       w->form()->txtBGBM->setText(QStringLiteral("BG-N"));
                   },
                   jobVersions(QStringLiteral("TWOJOB01")),
                   jobStoredWith(QStringLiteral("TWONEXT1"), QStringLiteral("WT-N"), QStringLiteral("BG-N")),
                   jobVersions(QStringLiteral("TWONEXT1")), "复制", {}, true});
    // 上条 and 下条 onto another job of the list: it takes the change, its
    // own service row made for it; the job before stays as saved.
    for (const bool forward : {true, false})
        out.push_back({"FrmConsign", "job window", secondJob(), [forward](Desk &d) { stepJobs(d, forward); },
                       [](Desk &d) {
                           auto *w = d.as<jobs::FrmConsign>();
                           w->form()->txtWTBH->setText(QStringLiteral("WT-N"));
                           w->form()->txtBGBM->setText(QStringLiteral("BG-N"));
                       },
                       jobVersions(QStringLiteral("TWOJOB01")),
                       jobStoredWith(QStringLiteral("TWOJOB1N"), QStringLiteral("WT-N"), QStringLiteral("BG-N")),
                       jobVersions(QStringLiteral("TWOJOB1N")), forward ? "下条" : "上条"});
    // The bill window opened from a bill list: 上条 and 下条 onto the next
    // job of the list, sea or air, its master bill as shown or its house
    // bill picked beside the form.
    for (const bool forward : {true, false})
        for (const bool sea : {true, false})
            for (const bool house : {false, true}) {
                static const char *const hows[2][2][2] = {{{"上条 空运 主单", "上条 空运 分单"}, {"上条 海运 主单", "上条 海运 分单"}},
                                                          {{"下条 空运 主单", "下条 空运 分单"}, {"下条 海运 主单", "下条 海运 分单"}}};
                const QString number = house ? QStringLiteral("HB-2N") : QStringLiteral("MB-2N");
                out.push_back({"BillWindow", "sea bill window", secondBillJob(sea ? QStringLiteral("海运出口") : QStringLiteral("空运出口")),
                               [forward](Desk &d) {
                                   d.as<bills::BillWindow>()->runToolCommand(forward ? QStringLiteral("CmdNext")
                                                                                    : QStringLiteral("CmdPre"));
                               },
                               [house](Desk &d) {
                                   auto *w = d.as<bills::BillWindow>();
                                   if (house) {
                                       qobject_cast<QComboBox *>(w->control(QStringLiteral("cboHAWB")))->setEditText(QStringLiteral("HB-2N"));
                                       w->ChooseNumber();
                                   }
                                   bills::BillWindow::setControlText(w->control(QStringLiteral("txtTD_TDHWMS")), QStringLiteral("N GOODS"));
                               },
                               billJobVersions(QStringLiteral("TWOJOB02")),
                               rowsWhere(QStringLiteral("a_tdfyxx"),
                                         QStringLiteral("ywlsh = 'TWOJOB2N' AND awbno = '%1' AND delflag = 0 "
                                                        "AND td_tdhwms = 'N GOODS' AND type1 = %2")
                                             .arg(number, house ? QStringLiteral("1") : QStringLiteral("0")),
                                         {}),
                               billJobVersions(QStringLiteral("TWOJOB2N")), hows[forward][sea][house], billFromList(forward)});
            }
    out.push_back({"BillWindow", "sea bill window", [] { return true; },
                   [](Desk &d) { d.as<bills::BillWindow>()->runToolCommand(QStringLiteral("CMDNEW")); },
                   [](Desk &d) {
                       auto *w = d.as<bills::BillWindow>();
                       auto *type = qobject_cast<QComboBox *>(w->control(QStringLiteral("cboType")));
                       type->setCurrentIndex(type->findData(QStringLiteral("1")));
                       qobject_cast<QComboBox *>(w->control(QStringLiteral("cboHAWB")))->setEditText(QStringLiteral("HB-NEXT"));
                       bills::BillWindow::setControlText(w->control(QStringLiteral("txtTD_TDHWMS")), QStringLiteral("N GOODS"));
                   },
                   versionsWhere({QStringLiteral("a_tdfyxx WHERE awbno = 'MB-TWO2'")}),
                   rowsWhere(QStringLiteral("a_tdfyxx"),
                             QStringLiteral("ywlsh = 'TWOJOB02' AND awbno = 'HB-NEXT' AND type1 = 1 AND delflag = 0 "
                                            "AND td_tdhwms = 'N GOODS'"),
                             {}),
                   versionsWhere({QStringLiteral("a_tdfyxx WHERE awbno = 'HB-NEXT'")})});
    // A stored house bill of the job picked from the number list beside the
    // form: it takes the change, the master bill saved before stays.
    out.push_back({"BillWindow", "sea bill window",
                   run({QStringLiteral("DELETE FROM a_mawb2hawb WHERE hawb = 'HB-PICK'"),
                        QStringLiteral("DELETE FROM a_tdfyxx WHERE awbno = 'HB-PICK'"),
                        QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, delflag, td_js, td_mz, td_tdhwms) VALUES "
                                       "('TWOJOB02', 'HB-PICK', 1, 0, 3, 30, 'PICKED HOUSE')"),
                        QStringLiteral("INSERT INTO a_mawb2hawb (ywlsh, mawb, hawb) VALUES ('TWOJOB02', 'MB-TWO2', 'HB-PICK')")}),
                   [](Desk &d) {
                       auto *w = d.as<bills::BillWindow>();
                       auto *numbers = qobject_cast<QComboBox *>(w->control(QStringLiteral("cboHAWB")));
                       numbers->setCurrentIndex(numbers->findText(QStringLiteral("HB-PICK")));
                       w->ChooseNumber();
                   },
                   [](Desk &d) {
                       bills::BillWindow::setControlText(d.as<bills::BillWindow>()->control(QStringLiteral("txtTD_TDHWMS")),
                                                         QStringLiteral("N GOODS"));
                   },
                   versionsWhere({QStringLiteral("a_tdfyxx WHERE awbno = 'MB-TWO2'")}),
                   rowsWhere(QStringLiteral("a_tdfyxx"),
                             QStringLiteral("ywlsh = 'TWOJOB02' AND awbno = 'HB-PICK' AND type1 = 1 AND delflag = 0 "
                                            "AND td_tdhwms = 'N GOODS' AND td_js = 3"),
                             {}),
                   versionsWhere({QStringLiteral("a_tdfyxx WHERE awbno = 'HB-PICK'")}), "提单号 已有分单"});
    out.push_back({"frmYJSR", "air rate entry", run({QStringLiteral("DELETE FROM e_dj WHERE xhgdm = 'TWONEXT'")}),
                   [](Desk &d) { d.as<rates::frmYJSR>()->NewEntry(); },
                   [](Desk &d) {
                       auto *w = d.as<rates::frmYJSR>();
                       w->AddDestination(QStringLiteral("TWONEXT"), QStringLiteral("下一港"));
                       w->sp1()->SetText(rates::frmYJSR::DestRemark, 1, QStringLiteral("下一备注"));
                       w->sp2()->SetText(rates::frmYJSR::BreakRate, 1, QStringLiteral("30"));
                       w->leaveRateCell(1);
                   },
                   versionsWhere({QStringLiteral("e_dj WHERE bh = 'TWORATE'")}),
                   rowsWhere(QStringLiteral("e_dj"), QStringLiteral("xhgdm = 'TWONEXT' AND bzh = '下一备注' AND yx = 1"), {}),
                   versionsWhere({QStringLiteral("e_dj WHERE xhgdm = 'TWONEXT'")})});
    out.push_back({"frmseaYJSR", "sea rate entry", run({QStringLiteral("DELETE FROM seae_dj WHERE xhgdm = 'TWONEXT'")}),
                   [](Desk &d) { d.as<rates::frmseaYJSR>()->NewEntry(); },
                   [](Desk &d) {
                       auto *w = d.as<rates::frmseaYJSR>();
                       w->form()->TXTZYG->setText(QStringLiteral("上海"));
                       w->form()->txtZYGDM->setText(QStringLiteral("CNSHA"));
                       w->AddPort(QStringLiteral("TWONEXT"), QStringLiteral("下一港"));
                       w->form()->txtXYH->setText(QStringLiteral("XY-N"));
                       w->sp2()->SetText(rates::frmseaYJSR::TypeRate, 1, QStringLiteral("100"));
                       w->typeCellChanged(rates::frmseaYJSR::TypeRate, 1);
                   },
                   versionsWhere({QStringLiteral("seae_dj WHERE bh = 'TWOSR'")}),
                   rowsWhere(QStringLiteral("seae_dj"), QStringLiteral("xhgdm = 'TWONEXT' AND xyh = 'XY-N' AND sc = 0"), {}),
                   versionsWhere({QStringLiteral("seae_dj WHERE xhgdm = 'TWONEXT'")})});
    // 上条 and 下条 onto another stored rate: it takes the change, the one
    // before stays as saved.
    for (const bool forward : {true, false}) {
        out.push_back({"frmYJSR", "air rate entry", secondAirRate(), [forward](Desk &d) { stepAirRates(d, forward); },
                       [](Desk &d) { d.as<rates::frmYJSR>()->form()->txtXYH->setText(QStringLiteral("XY-N")); },
                       versionsWhere({QStringLiteral("e_dj WHERE bh = 'TWORATE'")}),
                       rowsWhere(QStringLiteral("e_dj"),
                                 QStringLiteral("bh = 'TWORATEN' AND xyh = 'XY-N' AND bzh = '下条原备注' AND yx = 1"), {}),
                       versionsWhere({QStringLiteral("e_dj WHERE bh = 'TWORATEN'")}), forward ? "下条" : "上条"});
        out.push_back({"frmseaYJSR", "sea rate entry", secondSeaRate(), [forward](Desk &d) { stepSeaRates(d, forward); },
                       [](Desk &d) { d.as<rates::frmseaYJSR>()->form()->txtXYH->setText(QStringLiteral("XY-N")); },
                       versionsWhere({QStringLiteral("seae_dj WHERE bh = 'TWOSR'")}),
                       rowsWhere(QStringLiteral("seae_dj"),
                                 QStringLiteral("bh = 'TWOSRN' AND xyh = 'XY-N' AND bzh = '下条原备注' AND sc = 0"), {}),
                       versionsWhere({QStringLiteral("seae_dj WHERE bh = 'TWOSRN'")}), forward ? "下条" : "上条"});
    }
    out.push_back({"frmPZ", "voucher", [] { return true; },
                   [](Desk &d) { d.as<ledger::frmPZ>()->form()->cmdXZ->click(); },
                   [](Desk &d) {
                       auto *w = d.as<ledger::frmPZ>();
                       QComboBox *box = w->form()->CboNY;
                       box->setCurrentIndex(box->findData(QStringLiteral("203006")));
                       w->form()->TxtPZZY->setPlainText(QStringLiteral("下一凭证"));
                       w->Sp()->setMaxRows(0);
                       for (const auto &[account, debit, credit] :
                            {std::tuple{"101", "50", ""}, std::tuple{"600", "", "50"}}) {
                           w->AddLine();
                           const int r = w->Sp()->MaxRows();
                           w->editCell(ledger::frmPZ::ColZY, r, QStringLiteral("下一行"));
                           w->editCell(ledger::frmPZ::ColKMDM, r, QLatin1String(account));
                           w->leaveCell(ledger::frmPZ::ColKMDM, r);
                           w->editCell(ledger::frmPZ::ColJFJE, r, QLatin1String(debit));
                           w->leaveCell(ledger::frmPZ::ColJFJE, r);
                           w->editCell(ledger::frmPZ::ColDFJE, r, QLatin1String(credit));
                           w->leaveCell(ledger::frmPZ::ColDFJE, r);
                       }
                   },
                   versionsWhere({QStringLiteral("f_pz WHERE pzzy = '原摘要'"),
                                  QStringLiteral("f_pzmx WHERE pzbh IN (SELECT pzbh FROM f_pz WHERE pzzy = '原摘要')")}),
                   [] {
                       return test::count(QStringLiteral("SELECT count(*) FROM f_pz WHERE pzzy = '下一凭证' AND kjq = '203006' "
                                                         "AND (SELECT count(*) FROM f_pzmx l WHERE l.pzbh = f_pz.pzbh "
                                                         "AND l.zy = '下一行') = 2"));
                   },
                   versionsWhere({QStringLiteral("f_pz WHERE pzzy = '下一凭证'"),
                                  QStringLiteral("f_pzmx WHERE pzbh IN (SELECT pzbh FROM f_pz WHERE pzzy = '下一凭证')")})});
    for (const bool forward : {true, false})
        out.push_back({"frmPZ", "voucher", secondVoucher, [forward](Desk &d) { stepVouchers(d, forward); },
                       [](Desk &d) { d.as<ledger::frmPZ>()->form()->TxtPZZY->setPlainText(QStringLiteral("下条摘要")); },
                       versionsWhere({QStringLiteral("f_pz WHERE kjq = '203006'"),
                                      QStringLiteral("f_pzmx WHERE pzbh IN (SELECT pzbh FROM f_pz WHERE kjq = '203006')")}),
                       [] {
                           return test::count(QStringLiteral("SELECT count(*) FROM f_pz WHERE kjq = '203007' AND pzzy = '下条摘要' "
                                                             "AND (SELECT count(*) FROM f_pzmx l WHERE l.pzbh = f_pz.pzbh "
                                                             "AND l.zy = '下条行') = 2"));
                       },
                       versionsWhere({QStringLiteral("f_pz WHERE kjq = '203007'"),
                                      QStringLiteral("f_pzmx WHERE pzbh IN (SELECT pzbh FROM f_pz WHERE kjq = '203007')")}),
                       forward ? "下条" : "上条"});
    // 上条/下条 onto the job's other fee, whichever way the list has it.
    out.push_back({"frmFeeYwDetail", "finance fee window",
                   run({QStringLiteral("DELETE FROM bus_expensechghistory WHERE expenseid = 'TWOFEE5'"),
                        QStringLiteral("DELETE FROM bus_expensechgrate WHERE expenseid = 'TWOFEE5'"),
                        QStringLiteral("DELETE FROM bus_expensectl WHERE expenseid = 'TWOFEE5'"),
                        QStringLiteral("DELETE FROM bus_expense WHERE expenseid = 'TWOFEE5'"),
                        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, "
                                       "balancetype, expensetypeid, expensetypename, expensecurrid, measureunitid, amount, "
                                       "unitprice, expensesum, commisionproportion, commision, rate, occurdate, operatedate, "
                                       "operator, invoiceremark, expenseremark, bauditing, bck, bspecial, bdelflag, binorout, "
                                       "apportionamount, validateflag) VALUES ('TWOFEE5', 'TWOJOB04', 'TWOFK', '两桌付款方', "
                                       "'PREPAID', '96', '两桌运费', 'CNY', 'CTNR', 1, 200, 200, 0, 0, 1, '2026-12-01', "
                                       "'2026-12-01', 'ADMIN', '下条原要求', '下条原备注', 0, 1, 0, 0, 0, 0, 0)")}),
                   [](Desk &d) {
                       auto *list = qobject_cast<fees::frmFee *>(d.windows.front().get());
                       spread::SpreadGrid *g = list->Grid1();
                       const int col = g->columnOfField(QStringLiteral("费用单号"));
                       const int from = gridRow(g, col, QStringLiteral("TWOFEE4")), to = gridRow(g, col, QStringLiteral("TWOFEE5"));
                       d.as<fees::frmFeeYwDetail>()->StepFee(to > from ? 1 : -1);
                   },
                   [](Desk &d) { typeInto(d, "txtInvoiceRemark", QStringLiteral("下条要求")); },
                   versionsWhere({QStringLiteral("bus_expense WHERE expenseid = 'TWOFEE4'"),
                                  QStringLiteral("bus_expensectl WHERE expenseid = 'TWOFEE4'")}),
                   rowsWhere(QStringLiteral("bus_expense"),
                             QStringLiteral("expenseid = 'TWOFEE5' AND invoiceremark = '下条要求' "
                                            "AND expenseremark = '下条原备注' AND bdelflag = 0"),
                             {}),
                   versionsWhere({QStringLiteral("bus_expense WHERE expenseid = 'TWOFEE5'"),
                                  QStringLiteral("bus_expensectl WHERE expenseid = 'TWOFEE5'")}),
                   "上条/下条"});
    out.push_back({"frmFeeYwDetail", "finance fee window", [] { return true; },
                   [](Desk &d) { d.as<fees::frmFeeYwDetail>()->NewFee(); },
                   [](Desk &d) {
                       auto *u = d.as<fees::frmFeeYwDetail>()->ui();
                       u->cboUnitPrice->setEditText(QStringLiteral("50"));
                       u->txtExpenseTypeID->setFocus();
                       QTest::keyClicks(u->txtExpenseTypeID, QStringLiteral("96"));
                       QTest::keyClick(u->txtExpenseTypeID, Qt::Key_Tab);
                       u->txtInvoiceRemark->setText(QStringLiteral("下一要求"));
                       // Its statistics-flags row: one box unticked.
                       u->chkBLRTJ->setChecked(false);
                   },
                   versionsWhere({QStringLiteral("bus_expense WHERE expenseid = 'TWOFEE4'"),
                                  QStringLiteral("bus_expensectl WHERE expenseid = 'TWOFEE4'")}),
                   [] {
                       return test::count(QStringLiteral("SELECT count(*) FROM bus_expense e JOIN bus_expensectl c ON "
                                                         "c.expenseid = e.expenseid WHERE e.consigncode = 'TWOJOB04' "
                                                         "AND e.invoiceremark = '下一要求' AND e.bdelflag = 0 AND c.blrtj = 0"));
                   },
                   versionsWhere({QStringLiteral("bus_expense WHERE consigncode = 'TWOJOB04' AND expenseid <> 'TWOFEE4'"),
                                  QStringLiteral("bus_expensectl WHERE expenseid IN (SELECT expenseid FROM bus_expense "
                                                 "WHERE consigncode = 'TWOJOB04' AND expenseid <> 'TWOFEE4')")})});
    return out;
}

// ---- deletes made against the loaded copy

// A window's delete of a row it loaded, after another desk changed or
// removed that row.
struct DeleteRow {
    QString name;
    std::function<bool()> fixture;
    std::function<DeskPtr()> open;          // loaded, the row chosen
    std::function<bool()> change;           // another desk changes the row
    QString changed;                        // what the refusal names
    std::function<bool()> remove;           // another desk removes it
    std::function<void(Desk &)> del;        // the window's delete, answered yes
    std::function<int()> rowCount;
};

std::vector<DeleteRow> deleteRows()
{
    std::vector<DeleteRow> rows;
    {
        DeleteRow d;
        d.name = QStringLiteral("port list");
        d.fixture = portDialog().fixture;
        d.open = [] {
            auto list = std::make_unique<basedata::FrmPort>();
            for (int r = 1; r <= list->adoPort->rowCount(); ++r)
                if (list->adoPort->record(r)->value(QStringLiteral("PortID")) == u"TWOPORT") {
                    list->adoPort->setCurrentRow(r);
                    return deskOf(std::unique_ptr<QWidget>(), std::move(list));
                }
            return DeskPtr();
        };
        d.change = run({QStringLiteral("UPDATE inf_port SET ename = 'CHANGED' WHERE portid = 'TWOPORT'")});
        d.changed = QStringLiteral("英文名称");
        d.remove = run({QStringLiteral("DELETE FROM inf_port WHERE portid = 'TWOPORT'")});
        d.del = [](Desk &k) { k.as<basedata::FrmPort>()->XComplexDataConsumer_ButtonClick(QStringLiteral("tDrop")); };
        d.rowCount = rowsWhere(QStringLiteral("inf_port"), QStringLiteral("portid = 'TWOPORT'"), {});
        rows.push_back(d);
    }
    {
        // A currency another desk has just made the base currency.
        DeleteRow d;
        d.name = QStringLiteral("currency");
        // One transaction: there is one base currency at every commit.
        d.fixture = [] {
            return test::runTransaction(
                       core::Db(),
                       {QStringLiteral("UPDATE inf_currencykind SET standardcur = 0 WHERE curid = 'TWD'"),
                        QStringLiteral("UPDATE inf_currencykind SET standardcur = 1 WHERE curid = 'CNY'"),
                        QStringLiteral("DELETE FROM inf_currencykind WHERE curid = 'TWD'"),
                        QStringLiteral("INSERT INTO inf_currencykind (curid, cname, ename, standardcur) VALUES ('TWD', '两桌币', 'TWD', 0)")})
                .isEmpty();
        };
        d.open = [] {
            auto w = std::make_unique<basedata::frmExchangeRate>();
            w->show();
            for (int r = 1; r <= w->Adodc2->rowCount(); ++r)
                if (w->Adodc2->record(r)->value(QStringLiteral("CurID")) == u"TWD") {
                    w->Adodc2->setCurrentRow(r);
                    w->DataGrid2->setFocus();
                    return deskOf(std::unique_ptr<QWidget>(), std::move(w));
                }
            return DeskPtr();
        };
        d.change = [] {
            return test::runTransaction(core::Db(), {QStringLiteral("UPDATE inf_currencykind SET standardcur = 0 WHERE standardcur = 1"),
                                                     QStringLiteral("UPDATE inf_currencykind SET standardcur = 1 WHERE curid = 'TWD'")})
                .isEmpty();
        };
        d.changed = QStringLiteral("本位币");
        d.remove = run({QStringLiteral("DELETE FROM inf_currencykind WHERE curid = 'TWD'")});
        d.del = [](Desk &k) { k.as<basedata::frmExchangeRate>()->XComplexDataConsumer_ButtonClick(QStringLiteral("tDrop")); };
        d.rowCount = rowsWhere(QStringLiteral("inf_currencykind"), QStringLiteral("curid = 'TWD'"), {});
        rows.push_back(d);
    }
    {
        DeleteRow d;
        d.name = QStringLiteral("numbering rule");
        d.fixture = run({QStringLiteral("DELETE FROM inf_autoiddetail WHERE idtype = 'TWOTYPE'"),
                         QStringLiteral("DELETE FROM inf_autoid WHERE idtype = 'TWOTYPE'"),
                         QStringLiteral("INSERT INTO inf_autoid (idtype, iddesc, maxnum, sysflag) VALUES ('TWOTYPE', '两桌编号', 12, 0)"),
                         QStringLiteral("INSERT INTO inf_autoiddetail (idtype, idrule, idpreview, idcounter, maxvalue, idmode, "
                                        "idmodekey, nullity) VALUES ('TWOTYPE', 'TW<X>', '', 0, 4, '0', '', 1), "
                                        "('TWOTYPE', 'USE<X>', '', 0, 4, '0', '', 0)")});
        d.open = [] {
            auto w = std::make_unique<admin::frmAutoID>();
            w->NodeClick(w->findNode(QStringLiteral("TWOTYPE")));
            const QString idid = test::scalarText(
                QStringLiteral("SELECT idid FROM inf_autoiddetail WHERE idtype = 'TWOTYPE' AND idrule = 'TW<X>'"));
            const int row = gridRow(w->DataGrid1, w->DataGrid1->columnOfField(QStringLiteral("IDID")), idid);
            if (!row)
                return DeskPtr();
            w->DataGrid1->setActiveCell(1, row);
            return deskOf(std::unique_ptr<QWidget>(), std::move(w));
        };
        d.change = run({QStringLiteral("UPDATE inf_autoiddetail SET idrule = 'TW2<X>' WHERE idtype = 'TWOTYPE' AND idrule = 'TW<X>'")});
        d.changed = QStringLiteral("规则字串");
        d.remove = run({QStringLiteral("DELETE FROM inf_autoiddetail WHERE idtype = 'TWOTYPE' AND idrule = 'TW<X>'")});
        d.del = [](Desk &k) { k.as<admin::frmAutoID>()->DeleteRule(); };
        d.rowCount = rowsWhere(QStringLiteral("inf_autoiddetail"), QStringLiteral("idtype = 'TWOTYPE' AND nullity = 1"), {});
        rows.push_back(d);
    }
    {
        // A consolidation another desk added a job to.
        DeleteRow d;
        d.name = QStringLiteral("consolidation");
        d.fixture = run({QStringLiteral("DELETE FROM bus_pb WHERE mawbno = 'PBTWO'"),
                         QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, sc) SELECT 'JOBTWO', 'JOBTWO', '海运出口', "
                                        "'OPER', 0 WHERE NOT EXISTS (SELECT 1 FROM a_gzzb WHERE ywlsh = 'JOBTWO')"),
                         QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, operinfo) VALUES ('PBTWO', '', 'P')")});
        d.open = [] {
            auto w = std::make_unique<cargo::FrmPB>();
            QTreeWidgetItem *node = w->consolidationNode(QStringLiteral("PBTWO"));
            if (!node)
                return DeskPtr();
            w->ConTreeView->setCurrentItem(node);
            return deskOf(std::unique_ptr<QWidget>(), std::move(w));
        };
        d.change = run({QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, operinfo) VALUES ('PBTWO', 'JOBTWO', 'P')")});
        d.changed = QStringLiteral("工作号");
        d.remove = run({QStringLiteral("DELETE FROM bus_pb WHERE mawbno = 'PBTWO'")});
        d.del = [](Desk &k) { k.as<cargo::FrmPB>()->DeleteConsolidation(); };
        d.rowCount = rowsWhere(QStringLiteral("bus_pb"), QStringLiteral("mawbno = 'PBTWO'"), {});
        rows.push_back(d);
    }
    {
        // 删除记录 of a container in the consolidation's grid.
        DeleteRow d;
        d.name = QStringLiteral("consolidation container");
        d.fixture = consolidationContainers().fixture;
        d.open = [] {
            DeskPtr k = consolidationContainers().open();
            if (k) {
                auto *g = k->as<cargo::FrmPB>()->fpSpread2;
                g->setActiveCell(2, gridRow(g, 1, QStringLiteral("CLPTWO")));
            }
            return k;
        };
        d.change = run({QStringLiteral("UPDATE c_hyczxjzxmx SET fh = 'CHANGED' WHERE jzxxh = 'CLPTWO'")});
        d.changed = QStringLiteral("封号");
        d.remove = run({QStringLiteral("DELETE FROM c_hyczxjzxmx WHERE jzxxh = 'CLPTWO'")});
        d.del = [](Desk &k) { k.as<cargo::FrmPB>()->DeleteContainerRow(); };
        d.rowCount = rowsWhere(QStringLiteral("c_hyczxjzxmx"), QStringLiteral("jzxxh = 'CLPTWO'"), {});
        rows.push_back(d);
    }
    // The fee windows' 删除 on the fee row of their job.
    const auto feeDelete = [&](const QString &name, const std::function<DeskPtr()> &open,
                               const std::function<void(Desk &)> &del) {
        DeleteRow d;
        d.name = name;
        d.fixture = run(feeJobFixture(QStringLiteral("TWOJOB06"), QStringLiteral("TWOFEE6")));
        d.open = open;
        d.change = run({QStringLiteral("UPDATE bus_expense SET expensesum = 999, unitprice = 999 WHERE expenseid = 'TWOFEE6'")});
        d.changed = QStringLiteral("金额");
        d.remove = run({QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'TWOFEE6'")});
        d.del = del;
        d.rowCount = rowsWhere(QStringLiteral("bus_expense"), QStringLiteral("expenseid = 'TWOFEE6' AND bdelflag = 0"), {});
        rows.push_back(d);
    };
    const auto onFee = [](spread::SpreadGrid *g) {
        const int row = gridRow(g, g->columnOfField(QStringLiteral("费用单号")), QStringLiteral("TWOFEE6"));
        g->setActiveCell(1, row);
        return row > 0;
    };
    feeDelete(QStringLiteral("finance fee window"), [onFee] {
        auto w = std::make_unique<fees::frmFee>();
        w->strYWLSH = QStringLiteral("TWOJOB06");
        w->start();
        return onFee(w->Grid1()) ? deskOf(std::unique_ptr<QWidget>(), std::move(w)) : DeskPtr();
    }, [](Desk &k) { k.as<fees::frmFee>()->DeleteSelectedFee(0); });
    feeDelete(QStringLiteral("combined fee grid"), [onFee] {
        auto w = std::make_unique<fees::frmFeeEdit>();
        w->strYWLSH = QStringLiteral("TWOJOB06");
        w->startCombined();
        return onFee(w->Grid1()) ? deskOf(std::unique_ptr<QWidget>(), std::move(w)) : DeskPtr();
    }, [](Desk &k) { k.as<fees::frmFeeEdit>()->DeleteGridRow(0); });
    feeDelete(QStringLiteral("job fee window"), [onFee] {
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("TWOJOB06");
        auto w = std::make_unique<fees::frmFeeYw>();
        w->start();
        return onFee(w->Grid1()) ? deskOf(std::unique_ptr<QWidget>(), std::move(w)) : DeskPtr();
    }, [](Desk &k) { k.as<fees::frmFeeYw>()->DeleteFeeRow(0); });
    return rows;
}

// ---- what the main window opens

// An entry of the main window (menu id, tree key, job or bill window, a
// list's command) and the table's rows its windows take, or why none.
struct Entry {
    const char *key;
    const char *rows; // row names, ';' between
    // When rows is empty; "=<key>": as that entry (the same window). With
    // rows: "<case>: why" for a case of them that cannot apply.
    const char *why;
};
const Entry kEntries[] = {
    {"menu:109", "", "修改密码: the signed-in user's own password, replaced whole by its owner alone"},
    {"menu:20005", "customer window", ""},
    {"menu:20010", "complaints", ""},
    {"menu:40010", "", "标准代码: a grid saving cell by cell (BoundGrid), each cell against its loaded row"},
    {"menu:40025", "country editor", ""},
    {"menu:40030", "port editor", ""},
    {"menu:40035", "", "航线: a grid saving cell by cell (BoundGrid), each cell against its loaded row"},
    {"menu:40045", "", "汇率/币别: grids saving cell by cell (BoundGrid), each cell against its loaded row"},
    {"menu:50010", "user editor;role editor", ""},
    {"menu:50015", "company information", ""},
    {"menu:50020", "", "打印设计: starts the separate print program (layouts are its own files); no window of this program saves here"},
    {"menu:50025", "", "数据导入导出: copies whole tables to and from a file, no row edited"},
    {"menu:50035", "departments", ""},
    {"menu:50040", "", "帐套设置: this workstation's account-set file, no database row"},
    {"menu:60005", "document manager", ""},
    {"menu:70020", "fee types", ""},
    {"menu:70040", "", "reads only: fee history"},
    {"menu:70050", "", "reads only: fee search fills the list"},
    {"menu:70060", "invoice window;invoice window lines", ""},
    {"menu:70065", "", "reads only: invoice search fills the list"},
    {"menu:70070", "", "=menu:70060"},
    {"menu:70075", "", "reads only: bill search fills the list"},
    {"menu:70077", "bill window;bill window lines", ""},
    {"menu:70078", "bill window from the job's bills", ""},
    // A new bill's window is the bill window once saved; every case's bill is made through it.
    {"menu:70080", "", "=menu:70077"},
    {"menu:70085", "combined fee grid", ""},
    {"menu:70090", "invoice register", ""},
    {"menu:70100", "write-off workbench", "untouched: 执行核销 on the fees as loaded pays the balance the window proposes; "
                                            "a run is always a new receipt and new lines, never a rewrite of a stored row"},
    {"menu:70101", "receipts", ""},
    {"menu:70110", "statement window;statement window lines", ""},
    {"menu:70140", "consolidation;consolidation containers;consolidation master bill;load plan;load plan lines", ""},
    {"menu:70150", "", "reads only: write-off records"},
    {"menu:90005", "numbering rule dialog", ""},
    {"menu:90010", "flow steps", ""},
    {"menu:90015", "flow states", ""},
    {"menu:90020", "job-lock rule", ""},
    {"menu:90025", "", "邮件设置: this workstation's mail settings file, no database row"},
    {"menu:100005", "air rate entry;default other charges", ""},
    {"menu:100015", "air quotation;air quotation lines;job picker links;air quotation other charges", ""},
    {"menu:100020", "price ratios", ""},
    {"menu:100025", "", "reads only: rate query"},
    {"menu:110005", "account editor", ""},
    {"menu:110010", "voucher;voucher lines", ""},
    {"menu:110015", "", "reads only: account summary"},
    {"menu:110020", "", "会计期: no field to edit; its commands (create a year, close, reopen a period) are each one server call that checks the period as stored, closing also against the state shown"},
    {"menu:110025", "ledger report items", ""},
    {"menu:110030", "", "月度结转: no field to edit; 结转/反结转 send the month shown and the server refuses when the open period moved meanwhile"},
    {"menu:140005", "", "reads only: statistics"},
    {"menu:140010", "", "reads only: statistics"},
    {"menu:140015", "", "reads only: statistics"},
    {"menu:140020", "", "reads only: day report"},
    {"menu:200005", "container corrections;sea rate entry", ""},
    // The sea sheet's lines are the live rates, not typed: its header is the
    // clerk's, the lines' versions are in the row's untouched case.
    {"menu:200015", "sea quotation", ""},
    {"tree:A0101", "", "=menu:40010"},
    {"tree:A0102", "", "=menu:40025"},
    {"tree:A0103", "", "=menu:40030"},
    {"tree:A0104", "", "=menu:40035"},
    {"tree:A0201", "", "=menu:40045"},
    {"tree:C13", "", "=menu:70140"},
    {"tree:C2101", "", "=menu:20005"},
    {"tree:C2102", "", "=menu:20010"},
    {"tree:E0101", "", "=menu:100005"},
    // The same window as menu:100015: its item chooser, whose ticks have
    // one value to change to.
    {"tree:E0102", "air quotation items;air quotation cross table",
     "same field: a tick has one value to change to; two desks ticking one item agree, and the tick stands"},
    {"tree:E0201", "", "=menu:200005"},
    {"tree:E0202", "", "=menu:200015"},
    {"tree:F0101", "", "=menu:60005"},
    {"tree:H0101", "", "=menu:70020"},
    {"tree:H0108", "", "=menu:70100"},
    {"tree:H0109", "", "=menu:70101"},
    {"tree:H0112", "", "=menu:70040"},
    {"tree:H0114", "", "=menu:70050"},
    {"tree:H0115", "", "=menu:70085"},
    {"tree:J0101", "", "=menu:140005"},
    {"tree:J0102", "", "=menu:140010"},
    {"tree:J0103", "", "=menu:140015"},
    {"tree:J0104", "", "=menu:140020"},
    {"tree:K0101", "", "=menu:110005"},
    {"tree:K0102", "", "=menu:110010"},
    {"tree:K0103", "", "=menu:110015"},
    {"tree:K0201", "", "=menu:110020"},
    // The same window as menu:110025: its template path dialog, one box.
    {"tree:K0202", "report template path", "both stand: the dialog has one box, the template's path"},
    {"tree:K0203", "", "=menu:110030"},
    {"list:00070005#0", "finance fee window;invoice fee choice", ""},
    {"list:00070010#0", "", "=menu:70077"},
    {"list:00070010#100", "", "=menu:70080"},
    {"list:00070010#121", "", "=menu:70075"},
    {"list:frmAmortizeHistory3_Grid1#121", "", "reads only: write-off search fills the list"},
    {"list:frmExpenseSearch_Grid1#121", "", "reads only: fee query fills the list"},
    {"list:frmInvoiceSearch_Grid1#0", "", "=menu:70060"},
    {"list:frmInvoiceSearch_Grid1#100", "", "=menu:70060"},
    {"list:frmInvoiceSearch_Grid1#121", "", "=menu:70065"},
    // The copies between a bill of lading and its job (the job's figures into
    // its bills, a bill's into its job) are rows of these two entries too.
    {"job", "job window;job note;sea bill window;job dimensions;job container counts;job voyage legs;job stuffing;job flow step", ""},
    {"bill", "B/L address picker", ""},
    {"list settings", "", "列设置: the signed-in user's own list layout, replaced whole by its owner"},
    {"search fields", "", "查询字段: the signed-in user's own search fields, replaced whole by its owner"},
};

// ---- the windows and dialogs that write, read from the code

// Every window or dialog class of client/, designer/ and settingslibs/
// whose code writes a stored row
// (a record write, a statement of its own, or a call of a routine that
// writes, however deep), with the harness rows that drive it ("delete:"
// for the stale-delete table) or why it has none. A class that writes and
// is not here fails everyWriterListed by name, a dialog opened inside
// another window too.
struct WritingWindow {
    const char *cls;
    const char *rows; // ';' between
    const char *why;  // when rows is empty
};
const WritingWindow kWritingWindows[] = {
    {"BillWindow", "sea bill window;consolidation master bill", ""},
    {"FrmActor", "customer window", ""},
    {"FrmConsign", "job window", ""},
    {"FrmCreateDep", "departments", ""},
    {"FrmFileManager", "document manager", ""},
    {"FrmFZXMSZLB", "ledger report items", ""},
    {"FrmKHTSCL", "complaints", ""},
    {"FrmModifySet", "job-lock rule", ""},
    {"FrmPB", "consolidation;consolidation containers;delete:consolidation;delete:consolidation container", ""},
    {"FrmPort", "delete:port list", ""},
    {"FrmPortManage", "port editor", ""},
    {"FrmRole_ModeSet", "role editor", ""},
    {"FrmSQJBJXZZ", "container corrections", ""},
    {"FrmSetTask", "flow states", ""},
    {"FrmTDTask", "flow steps", ""},
    {"FrmTdModeSelect1", "B/L address picker", ""},
    {"FrmUnitInf", "company information", ""},
    {"FrmUserSet", "user editor", ""},
    {"FrmYUSMLR", "job note", ""},
    {"FrmBJDXS", "sea quotation", ""},
    {"frmAccount", "bill window;bill window lines", ""},
    {"frmAutoID", "delete:numbering rule", ""},
    {"frmAutoIDPreview", "numbering rule dialog", ""},
    {"frmBJD", "air quotation;air quotation lines", ""},
    {"frmCountryAdd", "country editor", ""},
    {"frmExchangeRate", "delete:currency", ""},
    {"frmExpenseAmortize", "write-off workbench", ""},
    {"frmExpenseAmortizeIncome", "receipts", ""},
    {"frmExpenseTypeNEW", "fee types", ""},
    {"frmFee", "delete:finance fee window", ""},
    {"frmFeeEdit", "combined fee grid;delete:combined fee grid", ""},
    {"frmFeeYw", "delete:job fee window", ""},
    // The finance fee window's fee dialog; the job fee window opens it too.
    {"frmFeeYwDetail", "finance fee window", ""},
    {"FrmFeeInvoiceSelect", "invoice fee choice", ""},
    {"frmInvoice", "invoice window;invoice window lines", ""},
    {"frmInvoiceLy", "invoice register", ""},
    {"frmJGBL", "price ratios", ""},
    {"frmKM", "account editor", ""},
    {"frmPZ", "voucher;voucher lines", ""},
    {"frmStatementAccount", "statement window;statement window lines", ""},
    {"frmYJSR", "air rate entry", ""},
    {"frmseaYJSR", "sea rate entry", ""},
    // Dialogs a job window, the consolidation or the quotation list opens.
    {"frmSize", "job dimensions;job container counts", ""},
    {"VoyageLegWindow", "job voyage legs", ""},
    {"frmSeaContainerUp", "job stuffing", ""},
    {"FrmConTainerNEW", "load plan;load plan lines", ""},
    {"FrmTaskGait", "job flow step", ""},
    {"frmConsignSearch", "job picker links", ""},
    // One-press commands on a listed row: tst_onepress reads every call of
    // their writes from the code and fails one that bypasses the routine.
    {"MDIFrmMain", "", "业务列表 删除: a one-press command (DeleteJob), read by tst_onepress"},
    {"frmAccSelect", "", "帐单作废: a one-press command (VoidAccount), read by tst_onepress"},
    {"frmConsignAcc", "", "帐单作废: a one-press command (VoidAccount), read by tst_onepress"},
    {"frmBJLB", "", "报价单 审核/确认/作废: one-press commands (SetQuotationFlag), read by tst_onepress"},
    {"frmPZLB", "", "凭证 审核/作废: one-press commands on the listed voucher (ChangeState), read by tst_onepress"},
    {"frmIncome", "", "作废收付: a one-press command on the listed receipt, read by tst_onepress"},
    {"frmStatementAccountSearch", "", "作废对帐单: a one-press command on the listed statement, read by tst_onepress"},
    {"frmseaBJLB", "", "海运报价单 审核/确认/作废: one-press commands on the listed quotation, tst_onepress.cpp::rateListCommands"},
    {"frmseaPrice", "", "海运运价 删除: a one-press command on the listed rate, tst_onepress.cpp::rateListCommands"},
    {"frmPrice", "", "空运运价 删除: a one-press command on the listed rates, tst_onepress.cpp::rateListCommands"},
    {"FrmGZHSM", "", "业务说明 作废: a one-press command on the listed note, tst_onepress.cpp::jobNoteCommands"},
    {"FrmKHLL", "", "客户资料 作废/启用, 客户投诉 作废: one-press commands on the listed row, tst_onepress.cpp::customerListCommands"},
    {"frmAmortizeHistory1", "", "取消核销: a one-press command on each marked line as listed, tst_settlementdesks.cpp::undoTwoDesks"},
    {"frmAmortizeHistory2", "", "取消核销: a one-press command on the listed line, tst_settlementdesks.cpp::undoTwoDesks"},
    {"frmKMLB", "", "科目 删除: a one-press command on the listed account, tst_onepress.cpp::accountListCommands"},
    {"FrmYHJSLB", "", "用户/角色 删除: the chosen user or role withdrawn, no field typed"},
    {"FrmWorkState", "", "业务状态 确认: a one-press command on the job's states as shown, tst_onepress.cpp::jobStateCommands"},
    {"FrmYDJZ", "", "月度结转 删除记录: a one-press command on the listed log line, tst_onepress.cpp::closingLogCommands"},
    // Base data kept in bound grids: each cell is saved against its loaded
    // row by the grid (BoundGrid), a delete against the loaded row.
    {"frmCountry", "", "国家 list: deletes against the loaded row (DeleteLoadedBaseDataRow); edits in country editor"},
    {"frmLane", "", "航线: a bound grid saving cell by cell against its loaded row (BoundGrid)"},
    {"frmStandardCode", "", "标准代码: a bound grid saving cell by cell against its loaded row (BoundGrid)"},
    // Rows added, none changed.
    {"frmSearchSmall", "", "快速增加: inserts a new code row, changes none"},
    {"FrmSQJXZ", "", "选择运价: adds the chosen rates to the quotation as new lines, changes none"},
    {"FrmImage", "", "附件 删除/作废: one-press commands on the listed attachment, tst_onepress.cpp::attachmentCommands"},
    {"FrmImage1", "", "图象: stores and clears a document's scan, no field of a stored row typed"},
    // The signed-in user's or the workstation's settings, replaced whole.
    {"FrmListSet", "", "列设置: list layouts, states and tips, replaced whole by the one who sets them"},
    {"ListColumnsPage", "", "列设置: the user's list columns, replaced whole by their owner"},
    {"FrmMHJS", "", "模糊查询设置: the user's fuzzy-search fields, replaced whole by their owner"},
    {"frmSearchSet", "", "查询字段: the user's search fields, replaced whole by their owner"},
    // Dialogs the air quotation window and the report items window open.
    {"FrmBJDXM", "air quotation items;air quotation cross table", ""},
    {"FRMBJXM", "air quotation cross table", ""},
    {"FrmQTFYSZ", "air quotation other charges;default other charges", ""},
    {"FrmZJYSZ", "report template path", ""},
    // The statement bill windows' base: its header write is theirs.
    {"BillWindowBase", "bill window;bill window lines", ""},
    {"FrmExp", "", "数据导入导出: copies whole tables to and from a file, no row edited"},
    {"frmStatistics", "", "统计报表: hands the chosen report's parameters to its print run through the report's parameter "
                          "row, written whole before each print; no clerk's record"},
    // settingslibs: the signed-in user's own settings, replaced whole by their owner.
    {"frmQuickFields", "", "快速字段: the user's quick fields, replaced whole by their owner"},
    {"frmSearch", "", "查询: the user's search return fields, replaced whole by their owner"},
    {"frmUserSetting", "", "列设置: the user's grid columns, replaced whole by their owner"},
};

// The window and dialog classes whose code writes, each with a file and
// function it writes in, as scripts/writers.py reads them from the source
// (the reader docs/writes.md comes from too).
QMap<QString, QString> writingWindows()
{
    const QString root = qEnvironmentVariable("VT_SOURCE_DIR");
    QProcess reader;
    reader.start(QStringLiteral("python3"), {QDir(root).filePath(QStringLiteral("scripts/writers.py")),
                                             QStringLiteral("windows"), QStringLiteral("--root"), root});
    QMap<QString, QString> out;
    if (!reader.waitForFinished(600000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning() << "scripts/writers.py:" << reader.readAllStandardError();
        return out;
    }
    for (const QString &line : QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() == 2)
            out.insert(parts[0], parts[1]);
    }
    return out;
}

QString entryKeyText(const QString &kind, const QString &key) { return kind + u':' + key; }

const char *const kCases[] = {"both stand", "same field", "deleted", "untouched"};

// Why a case cannot apply to a row, as its entry says; empty when it applies.
// Whether a case saves a second time: a row whose fields take no typed
// value (a line added or taken off) has no second value to type.
// Rows whose second round fails today, each with what it shows: a desk's
// copy after its own save is not the stored row in these windows yet.
// None now; a row put here says why.
const std::vector<std::pair<const char *, const char *>> kSecondRoundOpen = {};
// Rows one clerk's two windows do not take, and why: a save that is no
// change of a stored value, or a window that cannot stay stale.
const std::pair<const char *, const char *> kTwoWindowsApart[] = {
    {"write-off workbench", "each save writes off part of the fee's balance anew: a second window's save writes "
                            "off again what is left, never the first window's value"},
};
// Windows that do not yet show the clerk's save made in his other window:
// their next save there is not refused and writes only what he changed.
// None now; a row put here says why.
const std::vector<std::pair<const char *, const char *>> kTwoWindowsNotShown = {
};
// Windows whose typing after a save of unknown outcome is read over once
// the save is found stored: their read-back does not know the window (it
// does not follow its desk's commits), so it cannot tell what was typed.
const std::vector<std::pair<const char *, const char *>> kTypingLostAtUnknown = {
    {"job-lock rule", "its read-back does not know the window"},
    {"B/L address picker", "its read-back does not know the window"},
    {"sea bill window", "its read-back does not know the window"},
    {"consolidation master bill", "its read-back does not know the window"},
    {"complaints", "its read-back does not know the window"},
    {"fee types", "its read-back does not know the window"},
    {"receipts", "its read-back does not know the window"},
    {"air rate entry", "its read-back does not know the window"},
    {"sea rate entry", "its read-back does not know the window"},
    {"air quotation items", "its read-back does not know the window"},
    {"air quotation cross table", "its read-back does not know the window"},
    {"report template path", "its read-back does not know the window"},
    {"bill window", "its read-back does not know the window"},
    {"bill window from the job's bills", "its read-back does not know the window"},
    {"bill window lines", "its read-back does not know the window"},
    {"statement window", "its read-back does not know the window"},
    {"statement window lines", "its read-back does not know the window"},
    {"invoice window", "its read-back does not know the window"},
    {"invoice window lines", "its read-back does not know the window"},
    {"customer window", "its read-back does not know the window"},
    {"finance fee window", "its read-back does not know the window"},
    {"invoice fee choice", "its read-back does not know the window"},
    {"job dimensions", "its read-back does not know the window"},
    {"consolidation", "its other field is the default member, set by a command that writes at once"},
};
const std::pair<const char *, const char *> kNeverStale[] = {
    {"job picker links", "choosing another quotation opens a new picker on the jobs as stored"},
};
template <class List>
bool listedIn(const List &list, const QString &row)
{
    return std::any_of(std::begin(list), std::end(list), [&row](const auto &l) { return row == QString::fromUtf8(l.first); });
}

// Whether a row saves a second time after another desk's change: every
// untouched and deleted case does, the cases that type do when each desk
// has its own value to type.
bool secondSave(const WindowRow &w)
{
    for (const auto &[row, why] : kSecondRoundOpen)
        if (w.name == QString::fromUtf8(row))
            return false;
    return true;
}
// What desk A's window shows and a window freshly opened on the stored row
// does not, and the other way round: empty when A shows what is stored.
QString unlikeFresh(const WindowRow &w, const Desk &a)
{
    if (!w.notReopened.isEmpty())
        return {};
    test::MessageRecorder quiet;
    gReopening = true;
    const DeskPtr fresh = w.reopen ? w.reopen(a) : w.open();
    gReopening = false;
    if (!fresh)
        return QStringLiteral("no window opens on the stored row");
    const QStringList mine = test::shownValues(*a.editor), stored = test::shownValues(*fresh->editor);
    QStringList out;
    for (const QString &v : mine)
        if (!stored.contains(v))
            out << QStringLiteral("shown ") + v;
    for (const QString &v : stored)
        if (!mine.contains(v))
            out << QStringLiteral("stored ") + v;
    return out.join(QStringLiteral("; "));
}

bool secondRound(const WindowRow &w)
{
    return secondSave(w) && w.onceOnly.isEmpty() && w.one.byA != w.one.byB && w.other.byA != w.other.byB;
}

QString caseLeftOut(const QString &row, const QString &kind)
{
    for (const Entry &e : kEntries) {
        const QString why = QString::fromUtf8(e.why);
        if (QString::fromUtf8(e.rows).split(u';', Qt::SkipEmptyParts).contains(row)
            && why.startsWith(kind + QStringLiteral(": ")))
            return why;
    }
    return QString();
}

// Every entry the main window registers.
QStringList registeredEntries()
{
    QStringList keys;
    for (auto it = mainwindow::mainMenuHandlers().cbegin(); it != mainwindow::mainMenuHandlers().cend(); ++it)
        keys << entryKeyText(QStringLiteral("menu"), QString::number(it.key()));
    for (auto it = mainwindow::mainTreeHandlers().cbegin(); it != mainwindow::mainTreeHandlers().cend(); ++it)
        keys << entryKeyText(QStringLiteral("tree"), it.key());
    for (auto it = mainwindow::mainListCommandHandlers().cbegin(); it != mainwindow::mainListCommandHandlers().cend();
         ++it)
        keys << entryKeyText(QStringLiteral("list"), it.key());
    if (mainwindow::mainJobWindowHandler())
        keys << QStringLiteral("job");
    if (mainwindow::mainBillWindowHandler())
        keys << QStringLiteral("bill");
    if (mainwindow::mainListSettingsHandler())
        keys << QStringLiteral("list settings");
    if (mainwindow::mainSearchFieldsHandler())
        keys << QStringLiteral("search fields");
    keys.sort();
    return keys;
}

// The messages that are no question, and a refusal's one box that offers
// to load the row again (its question is the refusal).
QStringList told(const test::MessageRecorder &rec)
{
    QStringList out;
    for (const ui::Message &m : rec.messages())
        if (m.buttons == ui::Buttons::Ok || m.text.contains(QStringLiteral("是否重新载入")))
            out << m.text;
    return out;
}

// A refusal of another desk's change.
bool isRefusal(const QString &t)
{
    return t.contains(QStringLiteral("其他用户")) || t.contains(QStringLiteral("已不存在"))
        || t.contains(QStringLiteral("已经不存在")) || t.contains(QStringLiteral("已被删除"))
        || t.contains(QStringLiteral("已经删除"));
}

// Every row's version of the tables a fee document's or a bill of
// lading's save may write, table by table.
QString documentTablesVersions()
{
    QStringList v;
    for (const char *t : {"bus_account", "bus_accountdetail", "bus_statementaccount", "bus_statementaccountdetail",
                          "bus_invoice", "bus_invoiceexpense", "bus_invoiceexpesnecal", "bus_expense", "a_gzzb", "a_wtjh2",
                          "a_qtxx", "a_tdfyxx", "a_mawb2hawb"})
        v << QLatin1String(t) + u':'
                 + test::scalarText(QStringLiteral("SELECT string_agg(xmin::text, ',' ORDER BY ctid) FROM %1").arg(QLatin1String(t)));
    return v.join(u'\n');
}
// The tables whose versions differ between two snapshots.
QStringList changedTables(const QString &before, const QString &after)
{
    const QStringList a = before.split(u'\n'), b = after.split(u'\n');
    QStringList out;
    for (int i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            out << a[i].section(u':', 0, 0);
    return out;
}

// The office-volume run: the generator's scale, 0 for the plain run.
double officeScale() { return qEnvironmentVariable("VT_OFFICE_PLANS").toDouble(); }

test::PlanWatch &planWatch()
{
    static test::PlanWatch w;
    return w;
}

// The demo account set's tables that hold rows the planner has no
// statistics of ("name: rows"), as the setup left them.
QStringList tablesWithoutStatistics()
{
    const test::PlanQuiet own;
    QStringList out;
    auto rs = core::Db().query(QStringLiteral(
        "SELECT c.relname::text, s.n FROM pg_class c CROSS JOIN LATERAL (SELECT (xpath('/row/n/text()', "
        "query_to_xml(format('SELECT count(*) AS n FROM public.%I', c.relname), false, true, '')))[1]::text::bigint AS n) s "
        "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r' AND c.reltuples < 0 AND s.n > 0 ORDER BY 1"));
    if (!rs)
        return {test::dbErrorText()};
    for (int r = 0; r < rs->recordCount(); ++r)
        out << rs->at(r, 0).toString() + QStringLiteral(": ") + rs->at(r, 1).toString();
    return out;
}

// The rows of an office on the run's database, a copy of the demo account
// set (the planner's statistics of its rows taken as the setup loaded it):
// a job of many house bills (its manifest), then the generator in psql
// (which analyses what it loaded).
bool loadOffice(QString *why)
{
    const QStringList unplanned = tablesWithoutStatistics();
    if (!unplanned.isEmpty()) {
        *why = QStringLiteral("the demo set loaded, tables without statistics: ") + unplanned.join(QStringLiteral(", "));
        return false;
    }
    if (!test::exec(QStringLiteral("INSERT INTO a_tdfyxx (aid, ywlsh, awbno, type1, delflag) "
                                   "SELECT (SELECT max(aid) FROM a_tdfyxx) + g, 'AE26110004', 'HBMANY' || lpad(g::text, 4, '0'), 1, 0 "
                                   "FROM generate_series(1, 400) AS g"))
        || !test::exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('a_tdfyxx', 'aid'), (SELECT max(aid) FROM a_tdfyxx))"))) {
        *why = test::dbErrorText();
        return false;
    }
    const QDir bench(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("bench")));
    QProcess psql;
    psql.setWorkingDirectory(bench.path());
    psql.setProcessChannelMode(QProcess::MergedChannels);
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-v"), QStringLiteral("scale=%1").arg(officeScale()), QStringLiteral("-h"),
                qEnvironmentVariable("VT_TEST_PGHOST"), QStringLiteral("-p"), qEnvironmentVariable("VT_TEST_PGPORT"),
                QStringLiteral("-U"), qEnvironmentVariable("VT_TEST_PGUSER"), QStringLiteral("-d"),
                core::Db().scalar(QStringLiteral("SELECT current_database()")).toString(), QStringLiteral("-f"),
                QStringLiteral("generate_office.sql")});
    psql.waitForFinished(30 * 60 * 1000);
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0) {
        *why = QStringLiteral("generate_office.sql: ") + psql.errorString() + u' ' + QString::fromUtf8(psql.readAll().right(2000));
        return false;
    }
    return planWatch().readTableRows(core::Db(), why);
}

// The request keys each print layout is run with: the demo account set's
// documents, as the windows send them (the manifest's job holds the many
// house bills); "?" for a layout this table does not know yet.
QString layoutKeys(const QString &file)
{
    QString awbCategory, awbKeys;
    billparts::BillPrintRequest(QStringLiteral("FrmGuide"), QStringLiteral("00010055"), QString(), QStringLiteral("HBAE26110004A"),
                                QStringLiteral("AE26110004"), QStringLiteral("AE26110004"), awbCategory, awbKeys);
    const std::pair<const char *, QString> keys[] = {
        {"Templet/1003", QStringLiteral("BJ25010001")},           {"Templet/1005", QStringLiteral("BJ25010001")},
        {"空运/报价", QStringLiteral("BJ25010001")},              {"Templet/2040", QStringLiteral("BJS0001")},
        {"海运/海运报价单", QStringLiteral("BJS0001")},           {"Templet/2002", QStringLiteral("ME26110006")},
        {"海运/海运委托单", QStringLiteral("ME26110006")},        {"Templet/1060", QStringLiteral("ME26110006")},
        {"空运/业务帐单", QStringLiteral("ME26110006")},          {"Templet/1505", QStringLiteral("AE26110006")},
        {"空运委托/", QStringLiteral("AE26110006")},              {"Templet/1030", QStringLiteral("AE26110006")},
        {"空运/空运操作单", QStringLiteral("AE26110006")},        {"Templet/1050", awbKeys},
        {"空运/空运提单", awbKeys},                               {"Templet/1055", QStringLiteral("AE26110004,MBAE26110004")},
        {"空运/舱单", QStringLiteral("AE26110004,MBAE26110004")}, {"发票/国外帐单", QStringLiteral("9101")},
        {"发票/", QStringLiteral("9001")},                        {"Templet/2003", QStringLiteral("ME26110002,HBME26110002")},
        {"海运/提单加长", QStringLiteral("ME26110002,HBME26110002")}, {"Templet/2001", QStringLiteral("HBME26110002,ME26110002")},
        {"海运/海运提单", QStringLiteral("HBME26110002,ME26110002")}, {"Templet/35", QStringLiteral("ZD26120001,ME26110003")},
        {"帐单/", QStringLiteral("ZD26120001,ME26110003")},       {"对帐单/", QStringLiteral("DZ26120001")},
        {"单证/", QStringLiteral("WJ26110001;WJ26110004")},        {"统计报表/", test::statisticsKeys()},
        {"Templet/2020", QStringLiteral("CL26110001")},           {"海运/集装箱装箱单", QStringLiteral("CL26110001")}};
    for (const auto &[prefix, k] : keys)
        if (file.startsWith(QString::fromUtf8(prefix)))
            return k;
    return QStringLiteral("?");
}
} // namespace

// A fresh account set as the process-wide connection: the demo's, or the
// shapes set (the money shapes of shapes_account_set.sql and the copies'
// shapes of shapes_copies.sql) in place of the demo rows.
QString loadAccountSet(const QString &set, const QString &suffix)
{
    if (set == u"demo")
        return test::connectFreshDemoDatabase(QStringLiteral("_") + suffix + set) ? QString() : QStringLiteral("no database");
    if (!test::connectFreshDatabase(QStringLiteral("_") + suffix + set))
        return QStringLiteral("no database");
    QTemporaryDir dir;
    const QString support = QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("tests/support/"));
    if (!dir.isValid()
        || !QFile::copy(support + QStringLiteral("shapes_account_set.sql"), dir.filePath(QStringLiteral("0001_shapes.sql")))
        || !QFile::copy(support + QStringLiteral("shapes_copies.sql"), dir.filePath(QStringLiteral("0002_copies.sql"))))
        return QStringLiteral("the shapes files are not there");
    const schema::UpdateResult shapes = schema::updateFrom(core::Db(), schema::Stream::Demo, dir.path());
    return shapes.ok ? QString() : shapes.error;
}

// The clerks: the one who last saved every fixture row, and the two desks.
struct Clerk {
    const char *id, *name;
};
const Clerk kLastSaver{"ADMIN", "系统管理员"};
const Clerk kDeskA{"DESKA", "甲桌业务员"};
const Clerk kDeskB{"DESKB", "乙桌管理员"};

void signInAs(const Clerk &c)
{
    core::editLogin().userId = QString::fromUtf8(c.id);
    core::editLogin().userName = QString::fromUtf8(c.name);
    core::ResetRightsCache();
}

// Every table's rows as count and sum of versions: a row written, added or
// removed anywhere shows.
QString everyTableVersions()
{
    static QString sql;
    if (sql.isEmpty()) {
        // A window's remembered choices (sys_selectmode) are the clerk's
        // settings, not rows of the account set.
        // It runs after every save of the untouched-rows sweep: the table
        // left out is a bound value, so the statement is prepared once and
        // its plan kept (planning its hundred and fifty tables cost as much
        // as reading them).
        auto rs = core::Db().query(QStringLiteral("SELECT table_name::text FROM information_schema.tables WHERE "
                                                  "table_schema = 'public' AND table_type = 'BASE TABLE' ORDER BY 1"));
        QStringList parts;
        for (int r = 0; rs && r < rs->recordCount(); ++r)
            parts << QStringLiteral("SELECT '%1' AS t, '%1' || ':' || count(*) || ':' || coalesce(sum(xmin::text::bigint), 0) FROM %1")
                         .arg(rs->at(r, 0).toString());
        sql = QStringLiteral("SELECT string_agg(v, ',' ORDER BY v) FROM (") + parts.join(QStringLiteral(" UNION ALL "))
            + QStringLiteral(") x(t, v) WHERE t <> ?");
    }
    return test::scalarText(sql, {QStringLiteral("sys_selectmode")});
}
QStringList changedOf(const QString &before, const QString &after)
{
    const QStringList a = before.split(u','), b = after.split(u',');
    QStringList out;
    for (int i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            out << a[i].section(u':', 0, 0);
    return out;
}


// ---- the link lost after a save's commit

// One press of a window and what it left: whether it wrote, the row's
// count, the two fields as stored, what the clerk was told.
struct PressTrace {
    bool wrote = false;
    int rows = 0;
    QString one, other;
    QStringList boxes;
};
QString traceText(const std::vector<PressTrace> &t)
{
    QStringList out;
    for (const PressTrace &p : t)
        out << QStringLiteral("%1 rows %2 [%3] [%4] told [%5]")
                   .arg(p.wrote ? QStringLiteral("wrote") : QStringLiteral("kept"))
                   .arg(p.rows)
                   .arg(p.one, p.other, p.boxes.join(u'+'));
    return out.join(QStringLiteral(" / "));
}
// Words that call a press failed or invite it again.
bool saysFailedOrRetry(const QString &t)
{
    for (const char *w : {"失败", "未保存", "重试", "无法连接", "错误码", "已存在"})
        if (t.contains(QString::fromUtf8(w)))
            return true;
    return isRefusal(t);
}

class TstWindowDesks : public QObject {
    Q_OBJECT

    ui::ModalHook m_before;
    // The program's link through a socket that can drop it, and the run's
    // own link kept straight to the server for the checks.
    test::CutDesk m_cut;

private slots:
    void initTestCase()
    {
        QVERIFY(officeScale() > 0 ? test::connectFreshDemoDatabase() : test::connectFreshDatabase());
        // The desks' clerks hold the administrator's roles.
        for (const Clerk &c : {kDeskA, kDeskB})
            QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, password, runrolecodeid, rolecode, "
                                              "issales, nullity) SELECT '%1', '%2', password, runrolecodeid, rolecode, "
                                              "issales, 1 FROM inf_user WHERE userid = 'ADMIN'")
                                   .arg(QString::fromUtf8(c.id), QString::fromUtf8(c.name))));
        signInAs(kDeskA);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A window a save opens (a question's own dialog) is closed unanswered.
        m_before = ui::setModalHook([](QDialog &) { return 0; });
        if (officeScale() > 0) {
            QString why;
            QVERIFY2(loadOffice(&why), qPrintable(why));
            QVERIFY2(planWatch().start(core::Db(), &why), qPrintable(why));
        }
    }
    void cleanupTestCase()
    {
        // A watch that was told of no plan checked nothing.
        if (officeScale() > 0)
            QVERIFY2(planWatch().plansRead() > 1000, qPrintable(QString::number(planWatch().plansRead())));
        planWatch().stop(core::Db());
        ui::setModalHook(m_before);
    }
    void init()
    {
        planWatch().setPath(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(": ")
                            + QString::fromUtf8(QTest::currentDataTag()));
    }
    // Each step's reads, checked as it ends.
    void cleanup()
    {
        planWatch().setPath({});
        const QStringList faults = planWatch().takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(u'\n' + faults.join(u'\n')));
    }

    // Every print layout's query run with its keys on the office's rows.
    void printLayouts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("keys");
        if (officeScale() <= 0) {
            QTest::newRow("plain run") << QString() << QString();
            return;
        }
        for (const QString &f : test::shippedLayouts())
            QTest::newRow(qPrintable(f)) << f << layoutKeys(f);
    }
    void printLayouts()
    {
        if (officeScale() <= 0)
            QSKIP("the office-volume run only");
        QFETCH(QString, file);
        QFETCH(QString, keys);
        QVERIFY2(keys != u"?", qPrintable(file + QStringLiteral(" has no keys in this test")));
        report::Layout l;
        QString why;
        QVERIFY2(report::loadLayoutFile(
                     QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("designer/Print/") + file), &l, &why),
                 qPrintable(why));
        if (!l.hasDataControl || l.source.trimmed().isEmpty())
            QSKIP("a layout without a query");
        QString detail;
        auto rows = report::QueryRowSource::open(core::Db(), l.source, report::requestParameters(keys, QStringLiteral("系统管理员")),
                                                 &why, &detail);
        QVERIFY2(rows, qPrintable(why + u' ' + detail));
        while (rows->next()) {
        }
        QVERIFY2(rows->error().isEmpty(), qPrintable(rows->error()));
    }

    // The watch finds a list's first rows taken from all its rows sorted
    // (no index of its order) and passes those an index orders, and a whole
    // list sorted to be shown whole.
    void sortedForFirstRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("fault");
        QTest::newRow("first rows, no index of the order")
            << QStringLiteral("SELECT pzbh FROM f_pz ORDER BY pzzy, cjsj LIMIT 20") << QStringLiteral("Sort of ");
        QTest::newRow("first rows, the key's index")
            << QStringLiteral("SELECT pzbh FROM f_pz ORDER BY lower(pzbh::text) DESC LIMIT 20") << QString();
        QTest::newRow("every row") << QStringLiteral("SELECT pzbh FROM f_pz ORDER BY pzzy, cjsj") << QString();
    }
    void sortedForFirstRows()
    {
        if (officeScale() <= 0)
            QSKIP("the office-volume run only");
        QFETCH(QString, sql);
        QFETCH(QString, fault);
        QVERIFY(core::Db().query(sql));
        const QStringList faults = planWatch().takeFaults();
        if (fault.isEmpty())
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        else
            QVERIFY2(faults.size() == 1 && faults[0].contains(fault) && faults[0].contains(QStringLiteral("f_pz")),
                     qPrintable(faults.join(u'\n')));
    }

    // The voucher list's search, its headers and their lines, at the shown
    // rows' count and at one past every voucher.
    void voucherList_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::newRow("the window's count") << QString();
        QTest::newRow("every voucher") << QStringLiteral("100000");
    }
    void voucherList()
    {
        if (officeScale() <= 0)
            QSKIP("the office-volume run only");
        QFETCH(QString, rows);
        ledger::frmPZLB list;
        if (!rows.isEmpty())
            list.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(rows);
        QVERIFY(list.Search());
        QVERIFY(list.sp2()->MaxRows() > 0);
    }

    // Every entry of the main window is in the table, every row named
    // exists, every row is reached from an entry.
    // A refusal names a changed field by its box. Two columns of one table
    // that share a caption must therefore be boxes of one label: where the
    // labels differ, the caption names the wrong box. Read from each
    // window's own field table as its desk opens it; every window class
    // that maps boxes to columns (read from the source) is reached by a
    // harness row or by kMappedOutsideTheHarness.
    void fieldCaptionsNameTheirBoxes()
    {
        if (officeScale() > 0)
            QSKIP("the plain run's check");
        test::MessageRecorder rec;
        QSet<QString> reached;
        QStringList clashes;
        const auto check = [&](const QString &name, const std::vector<QWidget *> &windows) {
            std::vector<core::MappedField> fields;
            for (QWidget *window : windows) {
                const auto inside = core::RecordMapper::fieldsInside(window);
                fields.insert(fields.end(), inside.begin(), inside.end());
                for (const QMetaObject *m = window->metaObject(); m; m = m->superClass())
                    reached << QString::fromLatin1(m->className()).section(QStringLiteral("::"), -1);
            }
            // table + caption -> column -> the name its box gives it
            QMap<QString, QMap<QString, QString>> named;
            for (const core::MappedField &f : fields) {
                const QString label = core::ControlCaption(f.control, QString());
                named[f.table.toUpper() + QStringLiteral(" “") + f.caption + QStringLiteral("”")]
                    .insert(f.column.toUpper(), label.isEmpty() ? f.caption : label);
            }
            for (auto it = named.cbegin(); it != named.cend(); ++it) {
                const QStringList names = it.value().values();
                if (QSet<QString>(names.cbegin(), names.cend()).size() < 2)
                    continue;
                QStringList columns;
                for (auto c = it.value().cbegin(); c != it.value().cend(); ++c)
                    columns << c.key() + QStringLiteral("=") + c.value();
                clashes << name + QStringLiteral(": ") + it.key() + QStringLiteral(" ") + columns.join(QStringLiteral(", "));
            }
        };
        for (const WindowRow &w : windowRows()) {
            QVERIFY2(w.fixture(), qPrintable(w.name));
            const DeskPtr d = w.open();
            QVERIFY2(d, qPrintable(w.name + QStringLiteral(": not opened")));
            std::vector<QWidget *> windows;
            for (const auto &window : d->windows)
                windows.push_back(window.get());
            check(w.name, windows);
        }
        for (const auto &[name, open] : kMappedOutsideTheHarness) {
            const std::unique_ptr<QWidget> window = open();
            check(QString::fromLatin1(name), {window.get()});
        }
        QStringList missing;
        for (const QString &cls : mappedWindowClasses())
            if (!reached.contains(cls))
                missing << cls;
        QVERIFY2(mappedWindowClasses().size() > 10, "no window class with a mapper found in the source");
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("window classes no row opens: ") + missing.join(u' ')));
        QVERIFY2(clashes.isEmpty(), qPrintable(u'\n' + clashes.join(u'\n')));
    }

    void everyEntryListed()
    {
        if (officeScale() > 0)
            QSKIP("the plain run's check");
        { mainwindow::MDIFrmMain frame{mainwindow::MDIFrmMain::FrameOnly{}}; }
        const QStringList registered = registeredEntries();
        QVERIFY(registered.size() > 40);
        QSet<QString> listed, reached;
        QStringList wrong;
        for (const Entry &e : kEntries) {
            const QString key = QString::fromUtf8(e.key);
            listed << key;
            if (!registered.contains(key))
                wrong << QStringLiteral("listed, not registered: ") + key;
            QString why = QString::fromUtf8(e.why).trimmed();
            const char *rowText = e.rows;
            if (why.startsWith(u'=')) {
                const Entry *same = nullptr;
                for (const Entry &o : kEntries)
                    if (QString::fromUtf8(o.key) == why.mid(1))
                        same = &o;
                if (!same) {
                    wrong << QStringLiteral("no such entry: ") + why + QStringLiteral(" (") + key + u')';
                    continue;
                }
                rowText = same->rows;
                why = QString::fromUtf8(same->why);
            }
            const QStringList rows = QString::fromUtf8(rowText).split(u';', Qt::SkipEmptyParts);
            if (rows.isEmpty() && why.isEmpty())
                wrong << QStringLiteral("no row and no reason: ") + key;
            if (!rows.isEmpty() && !why.isEmpty() && !why.startsWith(u'=')
                && std::none_of(std::begin(kCases), std::end(kCases),
                                [&](const char *c) { return why.startsWith(QLatin1String(c) + QStringLiteral(": ")); }))
                wrong << QStringLiteral("a reason beside rows names no case: ") + key;
            for (const QString &r : rows) {
                if (!windowRow(r.trimmed()))
                    wrong << QStringLiteral("no such row: ") + r + QStringLiteral(" (") + key + u')';
                reached << r.trimmed();
            }
        }
        for (const QString &key : registered)
            if (!listed.contains(key))
                wrong << QStringLiteral("not in the table: ") + key;
        for (const WindowRow &w : windowRows())
            if (!reached.contains(w.name))
                wrong << QStringLiteral("reached from no entry: ") + w.name;
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
    }

    // Every window and dialog class whose code writes is in kWritingWindows, with
    // rows of the harness or why none; every row it names exists; every
    // class listed still writes.
    void everyWriterListed()
    {
        if (officeScale() > 0)
            QSKIP("the plain run's check");
        const QMap<QString, QString> found = writingWindows();
        QVERIFY2(found.size() > 40, qPrintable(QStringList(found.keys()).join(u',')));
        QSet<QString> deletes;
        for (const DeleteRow &d : deleteRows())
            deletes << d.name;
        QStringList wrong;
        QSet<QString> listed;
        for (const WritingWindow &w : kWritingWindows) {
            const QString cls = QString::fromLatin1(w.cls);
            if (listed.contains(cls))
                wrong << QStringLiteral("listed twice: ") + cls;
            listed << cls;
            if (!found.contains(cls))
                wrong << QStringLiteral("listed, writes nothing: ") + cls;
            const QStringList rows = QString::fromUtf8(w.rows).split(u';', Qt::SkipEmptyParts);
            if (rows.isEmpty() == QString::fromUtf8(w.why).isEmpty())
                wrong << QStringLiteral("rows or a reason, one of them: ") + cls;
            for (const QString &r : rows) {
                const bool ok = r.startsWith(QLatin1String("delete:")) ? deletes.contains(r.mid(7)) : windowRow(r) != nullptr;
                if (!ok)
                    wrong << QStringLiteral("no such row: ") + r + QStringLiteral(" (") + cls + u')';
            }
        }
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            if (!listed.contains(it.key()))
                wrong << QStringLiteral("writes, not in the table: ") + it.key() + QStringLiteral(" (") + it.value() + u')';
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
    }

    void staleDelete_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("removed");
        const auto rows = deleteRows();
        for (int i = 0; i < int(rows.size()); ++i) {
            QTest::newRow(qPrintable(rows[size_t(i)].name + QStringLiteral(": changed elsewhere"))) << i << false;
            QTest::newRow(qPrintable(rows[size_t(i)].name + QStringLiteral(": removed elsewhere"))) << i << true;
        }
    }
    // The delete goes only as the window loaded the row: changed elsewhere,
    // it is refused naming what changed and the row stays; removed
    // elsewhere, the window says so and reports no success.
    void staleDelete()
    {
        QFETCH(int, index);
        QFETCH(bool, removed);
        const DeleteRow d = deleteRows()[size_t(index)];
        QVERIFY(d.fixture());
        test::MessageRecorder rec;
        DeskPtr desk = d.open();
        QVERIFY2(desk, "the window opens on the row");
        QVERIFY(removed ? d.remove() : d.change());
        const int before = d.rowCount();
        rec.clear();
        d.del(*desk);
        const QStringList said = told(rec);
        QVERIFY2(said.size() == 1 && !said.last().contains(QStringLiteral("成功")), qPrintable(rec.texts().join(u'|')));
        if (removed) {
            QVERIFY2(isRefusal(said.last()) || said.last().contains(QStringLiteral("已被其他用户删除")),
                     qPrintable(said.last()));
        } else {
            QVERIFY2(said.last().contains(d.changed), qPrintable(said.last()));
            QCOMPARE(d.rowCount(), before);
        }
    }

    void twoDesks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("kind");
        for (const WindowRow &w : windowRows())
            for (const char *kind : kCases) {
                if (!w.addsOnly.isEmpty() && (qstrcmp(kind, "both stand") == 0 || qstrcmp(kind, "same field") == 0))
                    continue;
                if (!caseLeftOut(w.name, QString::fromLatin1(kind)).isEmpty())
                    continue;
                QTest::newRow(qPrintable(w.name + QStringLiteral(": ") + QString::fromLatin1(kind)))
                    << w.name << QString::fromLatin1(kind);
            }
    }
    void twoDesks()
    {
        QFETCH(QString, window);
        QFETCH(QString, kind);
        const WindowRow &w = *windowRow(window);
        signInAs(kLastSaver);
        QVERIFY(w.fixture());
        signInAs(kDeskA);
        test::MessageRecorder rec;
        DeskPtr a = w.open();
        QVERIFY2(a, "desk A opens on the row");
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Desk B, its own clerk, types v into f and saves: true when it was
        // stored. B opens the row once and keeps its window, so that its
        // second save follows its first.
        DeskPtr b;
        // Desk B is another desk of this program: its own commits are not
        // desk A's (a clerk's own work on one desk is his in every window of
        // that desk only).
        static const int deskB = core::NewDesk();
        const auto otherDesk = [&](const Field &f, const QString &v) {
            signInAs(kDeskB);
            const core::DeskScope asB(deskB);
            const auto back = qScopeGuard([] { signInAs(kDeskA); });
            rec.clear();
            if (!b)
                b = w.open();
            if (!b)
                return false;
            f.type(*b, v);
            w.save(*b);
            return !isRefusal(rec.texts().join(u'|')) && f.stored() == v;
        };
        const auto said = [&] { return rec.texts().join(u'|'); };
        if (kind == u"untouched") {
            const QString before = w.versions();
            w.save(*a);
            QVERIFY2(!said().contains(QStringLiteral("失败")), qPrintable(said()));
            QCOMPARE(w.versions(), before);
            if (!secondSave(w))
                return;
            QVERIFY2(otherDesk(w.one, w.one.byB), qPrintable(said()));
            const QString changed = w.versions();
            rec.clear();
            w.save(*a);
            QVERIFY2(!said().contains(QStringLiteral("失败")), qPrintable(said()));
            QCOMPARE(w.versions(), changed);
            QCOMPARE(w.one.stored(), w.one.byB);
            QVERIFY2(unlikeFresh(w, *a).isEmpty(), qPrintable(unlikeFresh(w, *a)));
            return;
        }
        if (kind == u"deleted") {
            QVERIFY(w.remove());
            w.one.type(*a, w.one.byA);
            for (int round = 0; round < (secondSave(w) ? 2 : 1); ++round) {
                rec.clear();
                w.save(*a);
                QCOMPARE(w.rowCount(), 0);
                QVERIFY2(told(rec).size() == 1 && isRefusal(told(rec).last()), qPrintable(said()));
            }
            return;
        }
        QVERIFY2(otherDesk(w.one, w.one.byB), qPrintable(said()));
        rec.clear();
        if (kind == u"both stand") {
            w.other.type(*a, w.other.byA);
            w.save(*a);
            QVERIFY2(!isRefusal(said()), qPrintable(said()));
            QCOMPARE(w.one.stored(), w.one.byB);
            QCOMPARE(w.other.stored(), w.other.byA);
            QVERIFY2(unlikeFresh(w, *a).isEmpty(), qPrintable(unlikeFresh(w, *a)));
            if (!secondRound(w))
                return;
            // Again after another desk's change: A's copy is the row as A
            // stored it, its second save as safe as its first.
            QVERIFY2(otherDesk(w.one, w.one.byA), qPrintable(said()));
            rec.clear();
            w.other.type(*a, w.other.byB);
            w.save(*a);
            QVERIFY2(!isRefusal(said()), qPrintable(said()));
            QCOMPARE(w.one.stored(), w.one.byA);
            QCOMPARE(w.other.stored(), w.other.byB);
            QVERIFY2(unlikeFresh(w, *a).isEmpty(), qPrintable(unlikeFresh(w, *a)));
            return;
        }
        const QString other = w.other.stored();
        w.one.type(*a, w.one.byA);
        w.save(*a);
        QVERIFY2(told(rec).size() == 1 && isRefusal(told(rec).last()) && told(rec).last().contains(w.one.caption),
                 qPrintable(said()));
        QCOMPARE(w.one.stored(), w.one.byB);
        QCOMPARE(w.other.stored(), other);
        if (!secondRound(w))
            return;
        // Another desk changes the other field; A, refused once, saves
        // again: refused as before, or (having taken the stored row) storing
        // its own field; never writing over the other desk's.
        QVERIFY2(otherDesk(w.other, w.other.byB), qPrintable(said()));
        rec.clear();
        w.one.type(*a, w.one.byA);
        w.save(*a);
        QCOMPARE(w.other.stored(), w.other.byB);
        if (isRefusal(said()))
            QCOMPARE(w.one.stored(), w.one.byB);
        else
            QCOMPARE(w.one.stored(), w.one.byA);
    }

    // One clerk, two windows of his desk on one row: a save in either is
    // his own work to the other, which saves its next change without a
    // refusal and never writes back what it showed before; both end
    // showing the stored row. "stale": a window of his desk that loaded the
    // row before another desk changed a field, which his desk then saved
    // again in a third window: the stale window's save of that field is
    // refused unless it took the stored row before its typing.
    void oneClerkTwoWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("stale");
        for (const WindowRow &w : windowRows()) {
            if (!w.addsOnly.isEmpty() || w.one.byA == w.one.byB || w.other.byA == w.other.byB
                || !caseLeftOut(w.name, QStringLiteral("both stand")).isEmpty()
                || listedIn(kTwoWindowsApart, w.name))
                continue;
            QTest::newRow(qPrintable(w.name)) << w.name << false;
            if (caseLeftOut(w.name, QStringLiteral("same field")).isEmpty() && !listedIn(kNeverStale, w.name))
                QTest::newRow(qPrintable(w.name + QStringLiteral(": stale"))) << w.name << true;
        }
    }
    void oneClerkTwoWindows()
    {
        QFETCH(QString, window);
        QFETCH(bool, stale);
        const WindowRow &w = *windowRow(window);
        signInAs(kLastSaver);
        QVERIFY(w.fixture());
        signInAs(kDeskA);
        test::MessageRecorder rec;
        const auto said = [&] { return rec.texts().join(u'|'); };
        DeskPtr a = w.open();
        QVERIFY2(a, "the first window opens on the row");
        DeskPtr b = w.open();
        QVERIFY2(b, "the second window opens on the row");
        rec.clear();
        // Between presses the clerk's event loop runs: what a window does
        // once another's work is over is done before he types.
        const auto saveIn = [&](Desk &d, const Field &f, const QString &v) {
            QCoreApplication::processEvents();
            rec.clear();
            f.type(d, v);
            w.save(d);
        };
        if (stale) {
            // Another desk changes the field; a window of this desk opened
            // since saves it again; the stale one (a) types it.
            static const int deskB = core::NewDesk();
            {
                signInAs(kDeskB);
                const core::DeskScope asB(deskB);
                const auto back = qScopeGuard([] { signInAs(kDeskA); });
                DeskPtr other = w.open();
                QVERIFY(other);
                saveIn(*other, w.one, w.one.byB);
                QVERIFY2(!isRefusal(said()), qPrintable(said()));
            }
            QCOMPARE(w.one.stored(), w.one.byB);
            gReopening = true;
            DeskPtr fresh = w.reopen ? w.reopen(*a) : w.open();
            gReopening = false;
            QVERIFY(fresh);
            const QStringList shownBefore = test::shownValues(*a->editor);
            saveIn(*fresh, w.one, w.one.byA);
            QVERIFY2(!isRefusal(said()), qPrintable(said()));
            QCOMPARE(w.one.stored(), w.one.byA);
            // Whether the stale window took this desk's save: a box of it
            // now shows the value.
            QCoreApplication::processEvents();
            bool tookStored = false;
            for (const QString &v : test::shownValues(*a->editor))
                tookStored = tookStored || (!shownBefore.contains(v) && v.section(u'=', 1).contains(w.one.byA));
            saveIn(*a, w.one, w.one.byB);
            if (tookStored) {
                QVERIFY2(!isRefusal(said()), qPrintable(said()));
                QCOMPARE(w.one.stored(), w.one.byB);
            } else {
                QVERIFY2(isRefusal(said()), qPrintable(said()));
                QCOMPARE(w.one.stored(), w.one.byA);
            }
            return;
        }
        saveIn(*a, w.one, w.one.byA);
        QVERIFY2(!isRefusal(said()), qPrintable(said()));
        QCOMPARE(w.one.stored(), w.one.byA);
        saveIn(*b, w.other, w.other.byA);
        QVERIFY2(!isRefusal(said()), qPrintable(said()));
        QCOMPARE(w.one.stored(), w.one.byA);
        QCOMPARE(w.other.stored(), w.other.byA);
        saveIn(*a, w.other, w.other.byB);
        QVERIFY2(!isRefusal(said()), qPrintable(said()));
        QCOMPARE(w.one.stored(), w.one.byA);
        QCOMPARE(w.other.stored(), w.other.byB);
        saveIn(*b, w.one, w.one.byB);
        QVERIFY2(!isRefusal(said()), qPrintable(said()));
        QCOMPARE(w.one.stored(), w.one.byB);
        QCOMPARE(w.other.stored(), w.other.byB);
        QCoreApplication::processEvents();
        QVERIFY2(unlikeFresh(w, *b).isEmpty(), qPrintable(unlikeFresh(w, *b)));
        if (!listedIn(kTwoWindowsNotShown, w.name))
            QVERIFY2(unlikeFresh(w, *a).isEmpty(), qPrintable(unlikeFresh(w, *a)));
    }

    // One clerk, two windows on a row that one of them keeps as a copy apart
    // from its record (the bill window's loaded bill, the air rate entry's
    // loaded rate), which its command compares: after his save in the
    // second window, the first window's command acts on what it then shows,
    // never refused for his own work. A change another desk made before his
    // save is refused where the first window does not show it, and acted on
    // where it took the stored row with his save.
    void commandAfterOwnSaveElsewhere_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("otherDeskFirst");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("own"); // the caption a refusal would name his own save under
        QTest::newRow("sea bill window 清空") << "sea bill window" << false << true << "提单货物描述";
        QTest::newRow("sea bill window 清空, another desk first") << "sea bill window" << true << false << "提单货物描述";
        QTest::newRow("air rate entry 删除") << "air rate entry" << false << true << "协议号";
        QTest::newRow("air rate entry 删除, another desk first") << "air rate entry" << true << true << "协议号";
    }
    void commandAfterOwnSaveElsewhere()
    {
        QFETCH(QString, window);
        QFETCH(bool, otherDeskFirst);
        QFETCH(bool, done);
        QFETCH(QString, own);
        const WindowRow &w = *windowRow(window);
        signInAs(kLastSaver);
        QVERIFY(w.fixture());
        signInAs(kDeskA);
        test::MessageRecorder rec;
        const auto said = [&] { return rec.texts().join(u'|'); };
        DeskPtr a = w.open();
        QVERIFY(a);
        if (otherDeskFirst) {
            static const int deskB = core::NewDesk();
            signInAs(kDeskB);
            const core::DeskScope asB(deskB);
            const auto back = qScopeGuard([] { signInAs(kDeskA); });
            DeskPtr other = w.open();
            QVERIFY(other);
            w.other.type(*other, w.other.byB);
            w.save(*other);
            QVERIFY2(!isRefusal(said()), qPrintable(said()));
            QCOMPARE(w.other.stored(), w.other.byB);
        }
        {
            DeskPtr b = w.open();
            QVERIFY(b);
            w.one.type(*b, w.one.byA);
            w.save(*b);
            QVERIFY2(!isRefusal(said()), qPrintable(said()));
            QCOMPARE(w.one.stored(), w.one.byA);
        }
        // The clerk turns to his first window.
        QCoreApplication::processEvents();
        const bool shows = test::shownValues(*a->editor).join(u'|').contains(w.other.byB);
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        if (window == u"sea bill window")
            a->as<bills::BillWindow>()->ClearBill();
        else
            a->as<rates::frmYJSR>()->DeleteShown();
        QVERIFY2(isRefusal(said()) != done, qPrintable(said()));
        QCOMPARE(w.rowCount(), done ? 0 : 1);
        if (!done) {
            // Named for what the window never showed, not for his own save.
            QVERIFY2(!shows && !said().contains(own), qPrintable(said()));
        } else if (otherDeskFirst) {
            QVERIFY2(shows, "the window shows the stored row it acts on");
        }
    }

    // One clerk, two windows: what he typed in one and has not saved stays
    // there while his other window saves another field of the row, and his
    // save of it then stores both.
    void typingStaysWhileOtherWindowSaves_data()
    {
        QTest::addColumn<QString>("window");
        for (const WindowRow &w : windowRows())
            if (w.addsOnly.isEmpty() && w.one.byA != w.one.byB && w.other.byA != w.other.byB
                && caseLeftOut(w.name, QStringLiteral("both stand")).isEmpty() && !listedIn(kTwoWindowsApart, w.name))
                QTest::newRow(qPrintable(w.name)) << w.name;
    }
    void typingStaysWhileOtherWindowSaves()
    {
        QFETCH(QString, window);
        const WindowRow &w = *windowRow(window);
        signInAs(kLastSaver);
        QVERIFY(w.fixture());
        signInAs(kDeskA);
        test::MessageRecorder rec;
        DeskPtr a = w.open();
        QVERIFY(a);
        DeskPtr b = w.open();
        QVERIFY(b);
        w.one.type(*a, w.one.byA);
        w.other.type(*b, w.other.byA);
        w.save(*b);
        QVERIFY2(!isRefusal(rec.texts().join(u'|')), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(w.other.stored(), w.other.byA);
        QCoreApplication::processEvents();
        rec.clear();
        w.save(*a);
        QVERIFY2(!isRefusal(rec.texts().join(u'|')), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(w.one.stored(), w.one.byA);
        QCOMPARE(w.other.stored(), w.other.byA);
    }

    // The clerk who saves is stamped on every save that writes, also where
    // his window loaded him as the stamp and another desk saved since.
    void saverStamped_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("stamp"); // table|row|column
        QTest::newRow("air rate entry") << "air rate entry" << "e_dj|bh = 'TWORATE'|xgrxm";
        QTest::newRow("sea rate entry") << "sea rate entry" << "seae_dj|bh = 'TWOSR'|xgrxm";
        QTest::newRow("voucher") << "voucher" << "f_pz|kjq = '203006'|xgr";
        QTest::newRow("sea quotation") << "sea quotation" << "seae_bjd|khdm = 'TWOSK'|xgrxm";
    }
    void saverStamped()
    {
        QFETCH(QString, window);
        QFETCH(QString, stamp);
        const QStringList p = stamp.split(u'|');
        const QString at = QStringLiteral("SELECT %3 FROM %1 WHERE %2").arg(p[0], p[1], p[2]);
        const WindowRow &w = *windowRow(window);
        signInAs(kLastSaver);
        QVERIFY(w.fixture());
        QVERIFY(test::exec(QStringLiteral("UPDATE %1 SET %3 = ? WHERE %2").arg(p[0], p[1], p[2]),
                           {QString::fromUtf8(kDeskA.name)}));
        signInAs(kDeskA);
        test::MessageRecorder rec;
        DeskPtr a = w.open();
        QVERIFY(a);
        {
            signInAs(kDeskB);
            const auto back = qScopeGuard([] { signInAs(kDeskA); });
            DeskPtr b = w.open();
            QVERIFY(b);
            w.one.type(*b, w.one.byB);
            w.save(*b);
        }
        QCOMPARE(w.one.stored(), w.one.byB);
        QCOMPARE(text(at), QString::fromUtf8(kDeskB.name));
        w.other.type(*a, w.other.byA);
        w.save(*a);
        QCOMPARE(w.other.stored(), w.other.byA);
        QCOMPARE(text(at), QString::fromUtf8(kDeskA.name));
    }

    // A command of the fee dialog ends as its save does: the dialog shows
    // the fee as stored, what another desk changed beside the command's own
    // column included (its stamp, its statistics flag).
    void commandShowsStored_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("fee dialog 审核") << false;
        QTest::newRow("fee dialog 取消审核") << true;
    }
    void commandShowsStored()
    {
        QFETCH(bool, cancel);
        const WindowRow w = financeFeeWindow();
        signInAs(kLastSaver);
        QVERIFY(w.fixture());
        if (cancel)
            QVERIFY(test::exec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = 'TWOFEE4'")));
        signInAs(kDeskA);
        test::MessageRecorder rec;
        DeskPtr a = w.open();
        QVERIFY(a);
        QVERIFY(run({QStringLiteral("UPDATE bus_expense SET operator = 'DESKB' WHERE expenseid = 'TWOFEE4'"),
                     QStringLiteral("DELETE FROM bus_expensectl WHERE expenseid = 'TWOFEE4'"),
                     QStringLiteral("INSERT INTO bus_expensectl (expenseid, blrtj, bystj) VALUES ('TWOFEE4', 0, 1)")})());
        rec.clear();
        auto *fee = a->as<fees::frmFeeYwDetail>();
        if (cancel)
            fee->CancelAuditFee();
        else
            fee->AuditFee();
        QVERIFY2(told(rec).size() == 1 && told(rec).first().contains(QStringLiteral("完成")), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(text(QStringLiteral("SELECT bauditing::text FROM bus_expense WHERE expenseid = 'TWOFEE4'")),
                 cancel ? QStringLiteral("0") : QStringLiteral("1"));
        QVERIFY(!fee->ui()->chkBLRTJ->isChecked());
        QVERIFY2(unlikeFresh(w, *a).isEmpty(), qPrintable(unlikeFresh(w, *a)));
    }

    // Every window that starts a new record after saving one, read from
    // the code (each class holding a core::RecordState): the next record
    // starts clean. Saved, it is stored whole with its satellites, the
    // record before stays as its own save left it, the clerk is told once
    // and truly; saved again untouched, nothing is written.
    void nextRecordListed()
    {
        const QStringList holders = classesHolding(QStringLiteral("RecordState"));
        QStringList listed, missing;
        for (const NextRecord &n : nextRecords())
            listed << QString::fromLatin1(n.cls);
        for (const QString &cls : holders)
            if (!listed.contains(cls))
                missing << cls;
        QVERIFY2(holders.size() >= 5, qPrintable(holders.join(u' ')));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no next-record case: ") + missing.join(u' ')));
        // Each way to another record a holder's buttons offer, read from its
        // files (the tool and button tables, the forms), has a case.
        QStringList uncovered;
        for (const QString &cls : holders) {
            QSet<QString> covered;
            for (const NextRecord &n : nextRecords())
                if (QString::fromLatin1(n.cls) == cls)
                    for (const QString &m : meansOf(n.how))
                        covered << m;
            const QStringList offered = recordMeansOffered(cls);
            QVERIFY2(!offered.isEmpty(), qPrintable(QStringLiteral("no means read for ") + cls));
            for (const QString &m : offered)
                if (!covered.contains(m))
                    uncovered << cls + u' ' + m;
        }
        QVERIFY2(uncovered.isEmpty(), qPrintable(QStringLiteral("no next-record case: ") + uncovered.join(u", ")));
    }
    void nextRecord_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("how");
        for (const NextRecord &n : nextRecords())
            QTest::newRow(qPrintable(QString::fromLatin1(n.cls) + u' ' + QString::fromUtf8(n.how)))
                << QString::fromLatin1(n.cls) << QString::fromUtf8(n.how);
    }
    void nextRecord()
    {
        if (officeScale() > 0)
            QSKIP("the plain run's check");
        QFETCH(QString, cls);
        QFETCH(QString, how);
        NextRecord n;
        for (const NextRecord &c : nextRecords())
            if (QString::fromLatin1(c.cls) == cls && QString::fromUtf8(c.how) == how)
                n = c;
        const WindowRow &w = *windowRow(QString::fromUtf8(n.row));
        signInAs(kLastSaver);
        QVERIFY(w.fixture() && n.prepare());
        signInAs(kDeskA);
        test::MessageRecorder rec;
        DeskPtr a = n.open ? n.open() : w.open();
        QVERIFY(a);
        w.other.type(*a, w.other.byA);
        w.save(*a);
        QCOMPARE(w.other.stored(), w.other.byA);
        const QString first = n.first();
        rec.clear();
        n.startNew(*a);
        if (n.startSaves) {
            // The way itself stored the next record: once, truly said, the
            // first untouched.
            QVERIFY2(told(rec).size() == 1 && told(rec).first().contains(QStringLiteral("成功")),
                     qPrintable(rec.texts().join(u'|')));
            QCOMPARE(n.first(), first);
            rec.clear();
        }
        n.fill(*a);
        w.save(*a);
        const auto wrong = [](const QString &t) {
            return t.contains(QStringLiteral("失败")) || isRefusal(t) || t.contains(QStringLiteral("未写入"));
        };
        QVERIFY2(told(rec).size() == 1 && told(rec).first().contains(QStringLiteral("成功")) && !wrong(told(rec).first()),
                 qPrintable(rec.texts().join(u'|')));
        QVERIFY2(n.newStored() == 1, qPrintable(rec.texts().join(u'|')));
        QCOMPARE(n.first(), first);
        const QString stored = n.newRows();
        rec.clear();
        w.save(*a);
        QVERIFY2(!wrong(rec.texts().join(u'|')), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(n.newRows(), stored);
        QCOMPARE(n.first(), first);
    }


    // A stamp a save writes (a time, a date the window sets itself) is the
    // server's, whatever the desk's clock says: the desk's zone is moved so
    // far that its date is not the server's, and each stamp must still be
    // the server's own, within ten minutes (dates: the server's date then).
    void stampsTakeTheServersClock_data()
    {
        QTest::addColumn<QString>("what");
        for (const char *what : {"flow state change", "new voucher", "job copy"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }
    void stampsTakeTheServersClock()
    {
        if (officeScale() > 0)
            QSKIP("the plain run's check");
        QFETCH(QString, what);
        signInAs(kDeskA);
        test::MessageRecorder rec;
        const QByteArray zone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        const auto restore = qScopeGuard([&] {
            hadZone ? qputenv("TZ", zone) : qunsetenv("TZ");
            tzset();
        });
        // The desk 12 hours behind UTC (Etc/GMT+12) before noon UTC, else 14
        // ahead (Etc/GMT-14): either way on another day than the server's.
        const int hour = core::Db().scalar(QStringLiteral("SELECT extract(hour FROM now() AT TIME ZONE 'UTC')::int")).toInt();
        qputenv("TZ", hour < 12 ? "Etc/GMT+12" : "Etc/GMT-14");
        tzset();
        const QDate serverDay = core::Db().scalar(QStringLiteral("SELECT current_date")).toDate();
        QVERIFY2(QDate::currentDate() != serverDay, "the desk's clock is not off");
        QString check;
        if (what == u"flow state change") {
            QVERIFY(jobWindow().fixture());
            const auto wipe = run({QStringLiteral("DELETE FROM a_kygzhztgxjl WHERE gzh = 'TWOJOB01'")});
            QVERIFY(wipe());
            // The job's other cases wipe it whole.
            const auto after = qScopeGuard([wipe] { wipe(); });
            QString error;
            QVERIFY2(workflow::SetJobFlowState(QStringLiteral("TWOJOB01"), QStringLiteral("00210020"), QStringLiteral("已报关"), 0,
                                               error),
                     qPrintable(error));
            QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_kygzhztgxjl WHERE gzh = 'TWOJOB01' "
                                                "AND abs(extract(epoch FROM localtimestamp - gxsj::timestamp)) < 600")),
                     1);
            return;
        } else if (what == u"new voucher") {
            QVERIFY(voucherWindow().fixture() && secondVoucher());
            check = QStringLiteral("SELECT count(*) FROM f_pz WHERE kjq = '203007' "
                                   "AND abs(extract(epoch FROM localtimestamp - cjsj::timestamp)) < 600 "
                                   "AND abs(extract(epoch FROM localtimestamp - xgsj::timestamp)) < 600");
        } else {
            QVERIFY(jobWindow().fixture() && nextRecords().front().prepare());
            DeskPtr a = jobWindow().open();
            QVERIFY(a);
            test::ModalScope draw(drawJobNumber(QStringLiteral("TWONEXT1")));
            a->as<jobs::FrmConsign>()->runToolCommand(QStringLiteral("AgainSave"));
            check = QStringLiteral("SELECT count(*) FROM a_wtjh2 w JOIN a_gzzb g ON g.ywlsh = w.ywlsh WHERE w.ywlsh = 'TWONEXT1' "
                                   "AND w.wtrq::date BETWEEN '%1' AND current_date "
                                   "AND abs(extract(epoch FROM localtimestamp - g.lrsj::timestamp)) < 600")
                        .arg(serverDay.toString(Qt::ISODate));
        }
        QCOMPARE(test::count(check), 1);
    }

    // Every row's window saves one change; the server answers the COMMIT,
    // then the link drops and the server stays away while the window reads
    // back what it stored (or the answer to the COMMIT itself is lost). The
    // same window then saves again untouched, then with one more change,
    // with the server back. Compared with the same presses uncut: stored
    // once, never twice; one true box for the first press (a stored save
    // never said failed nor offered a retry; an unknown outcome said alone);
    // the later saves stand. Where the answer was lost, a second untouched
    // save follows the first.
    void committedThenCut_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("answerLost");
        for (const WindowRow &w : windowRows()) {
            QTest::newRow(qPrintable(w.name + QStringLiteral(": link cut after the commit"))) << w.name << false;
            QTest::newRow(qPrintable(w.name + QStringLiteral(": commit's answer lost"))) << w.name << true;
        }
    }
    void committedThenCut()
    {
        if (officeScale() > 0)
            QSKIP("the plain run's check");
        QFETCH(QString, window);
        QFETCH(bool, answerLost);
        const WindowRow &w = *windowRow(window);
        QVERIFY(m_cut.ready());
        // The window's steps run on the program's link through the cutter,
        // the checks on the run's own.
        const auto onDesk = [this](const std::function<void()> &step) { m_cut.onDesk(step); };
        const bool third = w.other.type && w.onceOnly.isEmpty();
        // The commits of the first press uncut: the cut comes after the
        // last, the save's own.
        int commits = 0;
        const auto presses = [&](bool cut, std::vector<PressTrace> *trace) {
            signInAs(kLastSaver);
            if (!w.fixture())
                return false;
            signInAs(kDeskA);
            test::MessageRecorder rec;
            DeskPtr a;
            onDesk([&] { a = w.open(); });
            if (!a)
                return false;
            const auto press = [&](const std::function<void()> &type, bool cutNow) {
                PressTrace t;
                const QString before = w.versions();
                const int seen = m_cut.cutter->commitsSeen();
                // The save's own commit is the last that wrote: a read the
                // window runs in a transaction of its own after it commits
                // too, and its answer is no answer to the save.
                int lastWriting = 0;
                const db::Connection *through = m_cut.link.get();
                const int listener = db::Connection::addCommitListener(
                    [&](db::Connection &c, const std::vector<db::WrittenRow> &) {
                        if (&c == through)
                            lastWriting = m_cut.cutter->commitsSeen() - seen;
                    });
                onDesk([&] {
                    type();
                    rec.clear();
                    if (cutNow)
                        m_cut.cutter->cutAfterCommit(commits, answerLost);
                    w.save(*a);
                });
                db::Connection::removeCommitListener(listener);
                if (trace->empty() && !cut)
                    commits = lastWriting > 0 ? lastWriting : m_cut.cutter->commitsSeen() - seen;
                if (cutNow)
                    m_cut.cutter->startServer();
                t.boxes = told(rec);
                // A press that leaves its transaction open holds the desk.
                if (m_cut.link->inTransaction()) {
                    t.boxes << QStringLiteral("<a transaction left open>");
                    onDesk([] { core::Db().rollback(); });
                }
                t.wrote = w.versions() != before;
                t.rows = w.rowCount();
                t.one = w.one.stored();
                t.other = w.other.stored ? w.other.stored() : QString();
                trace->push_back(t);
            };
            press([&] { w.one.type(*a, w.one.byA); }, cut);
            if (cut && !m_cut.cutter->cutDone())
                trace->front().boxes << QStringLiteral("<no commit was cut>");
            m_cut.cutter->cutAfterCommit(0);
            press([] {}, false);
            // After an unknown outcome the first untouched press asks the
            // server and writes nothing: the next one shows whether the
            // window then holds what is stored.
            if (answerLost)
                press([] {}, false);
            if (third)
                press([&] { w.other.type(*a, w.other.byA); }, false);
            onDesk([&] { a.reset(); });
            return true;
        };
        std::vector<PressTrace> uncut, cut;
        QVERIFY2(presses(false, &uncut), "the window opens on the row");
        QVERIFY2(presses(true, &cut), "the window opens on the row");
        const QString where = QStringLiteral("\nuncut: ") + traceText(uncut) + QStringLiteral("\ncut:   ") + traceText(cut);
        QStringList wrong, rewrote;
        for (size_t i = 0; i < cut.size(); ++i) {
            const PressTrace &u = uncut[i], &c = cut[i];
            if (c.rows != u.rows || c.one != u.one || c.other != u.other)
                wrong << QStringLiteral("press %1 stored otherwise").arg(i + 1);
            if (c.wrote != u.wrote)
                rewrote << QStringLiteral("press %1 %2").arg(i + 1).arg(c.wrote ? QStringLiteral("wrote") : QStringLiteral("wrote nothing"));
            if (c.boxes.size() > 1)
                wrong << QStringLiteral("press %1: more than one box").arg(i + 1);
        }
        for (const auto *trace : {&uncut, &cut})
            for (const PressTrace &p : *trace)
                for (const QString &b : p.boxes)
                    if (b.startsWith(QStringLiteral("<a transaction")) || b.startsWith(QStringLiteral("<no commit")))
                        wrong << b;
        const QString first = cut.front().boxes.join(u'+');
        if (!uncut.front().boxes.isEmpty() && cut.front().boxes.isEmpty())
            wrong << QStringLiteral("press 1 said nothing");
        if (answerLost) {
            if (!first.contains(QStringLiteral("无法告知")))
                wrong << QStringLiteral("press 1 does not say the outcome is unknown");
            for (const char *word : {"保存失败", "未保存", "失败", "出错", "错误码", "成功"})
                if (first.contains(QString::fromUtf8(word)))
                    wrong << QStringLiteral("press 1 wraps the unknown outcome in ") + QString::fromUtf8(word);
        } else if (saysFailedOrRetry(first)) {
            wrong << QStringLiteral("press 1 calls a stored save failed");
        }
        for (size_t i = 1; i < cut.size(); ++i)
            if (saysFailedOrRetry(cut[i].boxes.join(u'+')))
                wrong << QStringLiteral("press %1 refused or failed").arg(i + 1);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; ")) + where));
        // The window knows what it stored: its untouched save writes nothing,
        // as uncut (a window that wrote again would write over another
        // desk's change made meanwhile).
        QVERIFY2(rewrote.isEmpty(), qPrintable(rewrote.join(QStringLiteral("; ")) + where));
    }

    // Every row's window saves one change and the answer to its COMMIT is
    // lost; while the server is away the clerk types the other field. With
    // the server back, his next press learns the save stands and writes
    // nothing; the press after it stores what he typed. Compared with the
    // same typing saved uncut: the same stored row, nothing typed lost.
    void typingAfterAnUnknownSaveStays_data()
    {
        QTest::addColumn<QString>("window");
        for (const WindowRow &w : windowRows())
            if (w.other.type && w.onceOnly.isEmpty())
                QTest::newRow(qPrintable(w.name)) << w.name;
    }
    void typingAfterAnUnknownSaveStays()
    {
        if (officeScale() > 0)
            QSKIP("the plain run's check");
        QFETCH(QString, window);
        const WindowRow &w = *windowRow(window);
        QVERIFY(m_cut.ready());
        const auto onDesk = [this](const std::function<void()> &step) { m_cut.onDesk(step); };
        // The commits of the first save uncut: the cut comes after the
        // last, the save's own.
        int commits = 0;
        // What each press stored, and the boxes of the last.
        const auto presses = [&](bool cut, QStringList *stored, QStringList *boxes) {
            signInAs(kLastSaver);
            if (!w.fixture())
                return false;
            signInAs(kDeskA);
            test::MessageRecorder rec;
            DeskPtr a;
            onDesk([&] { a = w.open(); });
            if (!a)
                return false;
            const auto save = [&](bool cutNow) {
                const int seen = m_cut.cutter->commitsSeen();
                int lastWriting = 0;
                const db::Connection *through = m_cut.link.get();
                const int listener = db::Connection::addCommitListener(
                    [&](db::Connection &c, const std::vector<db::WrittenRow> &) {
                        if (&c == through)
                            lastWriting = m_cut.cutter->commitsSeen() - seen;
                    });
                onDesk([&] {
                    rec.clear();
                    if (cutNow)
                        m_cut.cutter->cutAfterCommit(commits, true);
                    w.save(*a);
                });
                db::Connection::removeCommitListener(listener);
                if (!cut && stored->isEmpty())
                    commits = lastWriting > 0 ? lastWriting : m_cut.cutter->commitsSeen() - seen;
                if (cutNow) {
                    m_cut.cutter->cutAfterCommit(0);
                    m_cut.cutter->startServer();
                }
                if (m_cut.link->inTransaction())
                    onDesk([] { core::Db().rollback(); });
                *stored << w.one.stored() + u'/' + w.other.stored();
                *boxes << QStringLiteral("press %1: ").arg(stored->size()) + told(rec).join(u'|');
            };
            onDesk([&] { w.one.type(*a, w.one.byA); });
            save(cut);
            // Typed after the first box.
            onDesk([&] { w.other.type(*a, w.other.byA); });
            // Cut: this press asks the server and writes nothing.
            if (cut)
                save(false);
            save(false);
            onDesk([&] { a.reset(); });
            return true;
        };
        QStringList uncut, cut, uncutBoxes, cutBoxes;
        QVERIFY2(presses(false, &uncut, &uncutBoxes), "the window opens on the row");
        QVERIFY2(presses(true, &cut, &cutBoxes), "the window opens on the row");
        const QString where = QStringLiteral("\nuncut: ") + uncut.join(QStringLiteral(" ; ")) + QStringLiteral("\ncut:   ")
                            + cut.join(QStringLiteral(" ; ")) + QStringLiteral(" told [") + cutBoxes.join(u'|') + u']';
        QVERIFY2(cut.size() == 3 && uncut.size() == 2, qPrintable(where));
        QStringList wrong;
        if (cut.at(0) != uncut.at(0))
            wrong << QStringLiteral("the unknown save stored otherwise");
        if (cut.at(1) != uncut.at(0))
            wrong << QStringLiteral("the press that asks wrote");
        if (cut.at(2) != uncut.at(1))
            wrong << QStringLiteral("the typing after the unknown box is lost");
        for (const QString &b : std::as_const(cutBoxes))
            if (saysFailedOrRetry(b))
                wrong << QStringLiteral("a box says failed: ") + b;
        if (listedIn(kTypingLostAtUnknown, window)) {
            QVERIFY2(!wrong.isEmpty(), "listed in kTypingLostAtUnknown but keeps the typing: take it off the list");
            QSKIP("listed in kTypingLostAtUnknown");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; ")) + where));
    }

    // A save stored, and its read-back then failing for a reason of its own
    // (the table it reads gone for a moment, the link still up): one box says
    // the save is stored and not shown; the window writes nothing until it
    // has read the stored rows, so its next press, untouched, only reads
    // them; a press with a change then stands, and the window ends as a
    // fresh one on the row.
    void readBackFailsAfterTheCommit_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");  // the one the read-back finds gone
        QTest::addColumn<QString>("before"); // run after the row's fixture
        QTest::addColumn<bool>("fresh");     // a new record made in the window
        QTest::newRow("container corrections") << "container corrections" << "inf_container" << "" << false;
        QTest::newRow("job voyage legs") << "job voyage legs" << "c_hycywcz" << "" << false;
        QTest::newRow("job voyage legs, none stored yet")
            << "job voyage legs" << "c_hycywcz" << "DELETE FROM c_hycywcz WHERE ywlsh = 'TWOVL1'" << false;
        QTest::newRow("sea quotation, new") << "sea quotation" << "seae_bjd"
                                            << "DELETE FROM seae_bjmx; DELETE FROM seae_bjd" << true;
    }
    void readBackFailsAfterTheCommit()
    {
        if (officeScale() > 0)
            QSKIP("the plain run's check");
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, before);
        QFETCH(bool, fresh);
        const WindowRow &w = *windowRow(window);
        signInAs(kLastSaver);
        QVERIFY(w.fixture());
        for (const QString &s : before.split(u';', Qt::SkipEmptyParts))
            QVERIFY(test::exec(s.trimmed()));
        signInAs(kDeskA);
        test::MessageRecorder rec;
        DeskPtr a;
        if (fresh) {
            // A quotation made in the sheet, as the fixture made the stored one.
            auto sheet = std::make_unique<rates::FrmBJDXS>();
            QString why;
            QVERIFY2(rates::BuildSeaQuoteFilter(rates::SeaQuoteCriteria(), sheet->SeachString, why), qPrintable(why));
            QVERIFY(sheet->Open());
            sheet->form()->txtKHDM->setText(QStringLiteral("TWOSK"));
            sheet->form()->TxtKHMC->setText(QStringLiteral("两桌客户"));
            sheet->form()->TxtJSY->setText(QStringLiteral("原结束语"));
            a = deskOf(std::unique_ptr<QWidget>(), std::move(sheet));
        } else {
            a = w.open();
        }
        QVERIFY(a);
        // The save's own commit takes the table away from the read after it.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        bool away = false;
        const int listener = db::Connection::addCommitListener([&](db::Connection &c, const std::vector<db::WrittenRow> &rows) {
            if (away || &c != &core::Db()
                || std::none_of(rows.begin(), rows.end(), [&](const db::WrittenRow &r) {
                       return r.table.compare(table, Qt::CaseInsensitive) == 0;
                   }))
                return;
            away = other.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(table));
        });
        const auto back = qScopeGuard([&] {
            db::Connection::removeCommitListener(listener);
            if (away)
                other.execute(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(table));
            away = false;
        });
        const auto said = [&] { return told(rec).join(u'|'); };
        QCoreApplication::processEvents();
        rec.clear();
        w.one.type(*a, w.one.byA);
        w.save(*a);
        QVERIFY2(away, "the save's commit came");
        db::Connection::removeCommitListener(listener);
        QVERIFY(other.execute(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(table)));
        away = false;
        QCOMPARE(w.one.stored(), w.one.byA);
        QVERIFY2(told(rec).size() == 1 && said().contains(QStringLiteral("已保存")), qPrintable(said()));
        // Untouched: the stored rows read, nothing written.
        const QString stored = w.versions();
        QCoreApplication::processEvents();
        rec.clear();
        w.save(*a);
        QCOMPARE(w.versions(), stored);
        QVERIFY2(told(rec).size() == 1 && !isRefusal(said()) && !said().contains(QStringLiteral("失败")), qPrintable(said()));
        // A change then stands over what the window read.
        QCoreApplication::processEvents();
        rec.clear();
        w.other.type(*a, w.other.byA);
        w.save(*a);
        QVERIFY2(told(rec).size() == 1 && !saysFailedOrRetry(said()), qPrintable(said()));
        QCOMPARE(w.one.stored(), w.one.byA);
        QCOMPARE(w.other.stored(), w.other.byA);
        QCoreApplication::processEvents();
        QVERIFY2(unlikeFresh(w, *a).isEmpty(), qPrintable(unlikeFresh(w, *a)));
    }

    // The demo account set's stored documents, each opened as its list
    // opens it and saved untouched: no row of any table changes (a value the
    // window shows in place of an empty stored one is no change of the
    // clerk's). Bills, statements, invoices and notes, bills of lading; on
    // the demo set and on the shapes set (copies that differ, bills without
    // dates, a master renamed in its job).
    void untouchedDemoDocuments_data()
    {
        QTest::addColumn<QString>("set");
        QTest::newRow("demo") << QStringLiteral("demo");
        QTest::newRow("shapes") << QStringLiteral("shapes");
    }
    void untouchedDemoDocuments()
    {
        if (officeScale() > 0)
            QSKIP("the plain run's check: the office's every document is the generator's");
        QFETCH(QString, set);
        const QString loaded = loadAccountSet(set, QStringLiteral("doc"));
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
        // A clerk other than those who saved the demo rows.
        signInAs(kLastSaver);
        QStringList wrong;
        int saved = 0;
        const auto check = [&](const QString &what, const std::function<void()> &save) {
            const QString before = documentTablesVersions();
            test::MessageRecorder rec;
            save();
            ++saved;
            const QStringList changed = changedTables(before, documentTablesVersions());
            if (!changed.isEmpty() || rec.texts().join(u'|').contains(QStringLiteral("失败")))
                wrong << what + QStringLiteral(": ") + changed.join(u',') + u' ' + rec.texts().join(u'|');
        };
        const auto each = [](const QString &sql) {
            QStringList out;
            auto rs = core::Db().query(sql);
            for (int r = 0; rs && r < rs->recordCount(); ++r)
                out << rs->at(r, 0).toString();
            return out;
        };
        for (const QString &bill : each(QStringLiteral("SELECT accountid FROM bus_account WHERE delflag = 0 ORDER BY 1")))
            check(QStringLiteral("bill ") + bill, [&] {
                fees::editFeeAccount().mode = 2;
                fees::editFeeAccount().context.AccountID = bill;
                settlement::frmAccount w;
                w.cmnInitBasic();
                w.Save();
            });
        for (const QString &st : each(QStringLiteral("SELECT accountid FROM bus_statementaccount WHERE delflag = 0 ORDER BY 1")))
            check(QStringLiteral("statement ") + st, [&] {
                settlement::frmStatementAccount w;
                w.FeeAccountMode = 2;
                w.STLAccountID = st;
                w.cmnInitBasic();
                w.Save();
            });
        for (const QString &aid : each(QStringLiteral("SELECT aid::text FROM bus_invoice WHERE delflag = 0 ORDER BY aid")))
            check(QStringLiteral("invoice ") + aid, [&] {
                invoices::bus_Invoice h;
                bool found = false;
                if (!h.Load(aid, found) || !found)
                    return;
                std::unique_ptr<invoices::frmInvoice> w = invoices::IsNoteHeader(h) ? std::make_unique<invoices::FrmYwInvoice>()
                                                                                   : std::make_unique<invoices::frmInvoice>();
                w->objInvoice = h;
                w->Load();
                w->SaveInvoice();
            });
        auto bl = core::Db().query(QStringLiteral("SELECT b.ywlsh, b.awbno, g.ywlx FROM a_tdfyxx b JOIN a_gzzb g ON g.ywlsh = "
                                                  "b.ywlsh WHERE b.delflag = 0 ORDER BY b.ywlsh, b.awbno"));
        QVERIFY(bl);
        for (int r = 0; r < bl->recordCount(); ++r) {
            const QString job = bl->at(r, 0).toString(), number = bl->at(r, 1).toString();
            const bool sea = bl->at(r, 2).toString().startsWith(QStringLiteral("海运"));
            check(QStringLiteral("bill of lading ") + job + u'/' + number, [&] {
                std::unique_ptr<bills::BillWindow> w;
                if (sea)
                    w = std::make_unique<bills::FrmGuideSea>();
                else
                    w = std::make_unique<bills::FrmGuide>();
                w->JRLX = 1;
                w->XJobCode = job;
                w->start();
                if (w->numberText() != number) {
                    bills::BillWindow::setControlText(w->control(QStringLiteral("cboHAWB")), number);
                    w->ReloadShownBill();
                }
                w->runToolCommand(QStringLiteral("CmdOk"));
            });
        }
        QVERIFY2(saved > (set == u"demo" ? 10 : 8), qPrintable(QString::number(saved)));
        for (const QString &w : wrong)
            qWarning().noquote() << w;
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 untouched saves wrote").arg(wrong.size()).arg(saved)));
    }

    // Every live row of the demo set that a window loads and saves on its
    // own (jobs, fees, receipts, air and sea rates), opened as its list
    // opens it and saved untouched by a clerk who did not store it: no row
    // of any table changes, stamps included. The demo set and the shapes
    // set (a job without 委托日期, header copies that differ from the other
    // information's, receipts without 结算方式, a fee never confirmed).
    void untouchedDemoRows_data()
    {
        QTest::addColumn<QString>("set");
        QTest::newRow("demo") << QStringLiteral("demo");
        QTest::newRow("shapes") << QStringLiteral("shapes");
    }
    void untouchedDemoRows()
    {
        // Its own demo and shapes sets, unwatched: the office run would
        // repeat the plain run's work.
        if (officeScale() > 0)
            QSKIP("the plain run's check");
        QFETCH(QString, set);
        const QString loaded = loadAccountSet(set, QStringLiteral("rows"));
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
        signInAs(kLastSaver);
        QStringList wrong;
        int saved = 0;
        const auto each = [](const QString &sql) {
            std::vector<QStringList> out;
            auto rs = core::Db().query(sql);
            for (int r = 0; rs && r < rs->recordCount(); ++r) {
                QStringList row;
                for (int c = 0; c < rs->fieldCount(); ++c)
                    row << rs->at(r, c).toString();
                out.push_back(row);
            }
            return out;
        };
        // Between two saves nothing writes: one's versions after are the
        // next one's before.
        QString versions = everyTableVersions();
        const auto check = [&](const QString &what, const std::function<bool()> &save) {
            const QString before = versions;
            test::MessageRecorder rec;
            const bool opened = save();
            ++saved;
            versions = everyTableVersions();
            const QStringList changed = changedOf(before, versions);
            if (!opened || !changed.isEmpty() || rec.texts().join(u'|').contains(QStringLiteral("失败")))
                wrong << what + QStringLiteral(": ") + (opened ? changed.join(u',') : QStringLiteral("not opened")) + u' '
                             + rec.texts().join(u'|');
        };
        for (const QStringList &job : each(QStringLiteral("SELECT ywlsh, ywlx FROM a_gzzb WHERE sc = 0 ORDER BY 1")))
            check(QStringLiteral("job ") + job[0], [&] {
                const bool air = job[1] == u"空运出口";
                jobs::FrmConsign w(air ? jobs::JobFlavour::AirExport : jobs::JobFlavour::Consign);
                w.SDFM.Tag = air ? QStringLiteral("00010020") : QStringLiteral("00210020");
                w.IsNew = false;
                w.XJobCode = job[0];
                w.start();
                w.SaveJob();
                return w.jobNumber() == job[0];
            });
        for (const QStringList &fee : each(QStringLiteral("SELECT expenseid, consigncode, binorout, bck FROM bus_expense "
                                                           "WHERE bdelflag = 0 ORDER BY 1")))
            check(QStringLiteral("fee ") + fee[0], [&] {
                fees::bus_expense::Collection found;
                fees::FeeFilter filter;
                filter.feeNumber = fee[0];
                if (!fees::bus_expense().Getbus_expense(found, filter) || found.count() != 1)
                    return false;
                fees::frmFeeYwDetail w;
                w.strYWLSH = fee[1];
                w.EditStatus = 2;
                w.bGetOrSet = fee[2].toInt();
                w.bCK = fee[3] == u"1";
                w.objExpense = found[0];
                w.start();
                w.SaveFee(false);
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT aid::text FROM bus_income WHERE delflag = '0' ORDER BY aid")))
            check(QStringLiteral("receipt ") + r[0], [&] {
                settlement::frmExpenseAmortizeIncome w(settlement::frmExpenseAmortizeIncome::Editor);
                if (!w.load(r[0]))
                    return false;
                w.Confirm();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT bh FROM e_dj WHERE yx = 1 ORDER BY 1")))
            check(QStringLiteral("air rate ") + r[0], [&] {
                rates::frmYJSR w;
                w.mIsNew = false;
                w.mBH = r[0];
                w.Data_Load();
                w.Save();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT bh FROM seae_dj WHERE sc = 0 ORDER BY 1")))
            check(QStringLiteral("sea rate ") + r[0], [&] {
                rates::frmseaYJSR w;
                w.mIsNew = false;
                if (!w.ShowRate(r[0]))
                    return false;
                w.Save();
                return true;
            });
        // An audited voucher, or one of a closed period, is refused by its
        // window as it stands: no change either.
        for (const QStringList &r : each(QStringLiteral("SELECT pzbh FROM f_pz WHERE zt = 0 ORDER BY 1")))
            check(QStringLiteral("voucher ") + r[0], [&] {
                DeskPtr d = voucherDeskOn(r[0]);
                if (!d || d->as<ledger::frmPZ>()->Sp()->MaxRows() == 0)
                    return false;
                d->as<ledger::frmPZ>()->Save();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT khbm FROM d_khzb WHERE sc = 0 ORDER BY 1")))
            check(QStringLiteral("customer ") + r[0], [&] {
                DeskPtr d = customerDesk(r[0]);
                if (d->as<basedata::FrmActor>()->form()->TxtKHBM->text().trimmed() != r[0].trimmed())
                    return false;
                d->as<basedata::FrmActor>()->SaveCustomer();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT bjbh FROM e_bjd WHERE sc = 0 ORDER BY 1")))
            check(QStringLiteral("air quotation ") + r[0], [&] {
                DeskPtr d = airQuotationDeskOn(r[0]);
                if (d->as<rates::frmBJD>()->form()->TxtBJBH->text().trimmed() != r[0])
                    return false;
                d->as<rates::frmBJD>()->SaveQuotation();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT bjbh FROM seae_bjd WHERE sc = 0 ORDER BY 1")))
            check(QStringLiteral("sea quotation ") + r[0], [&] {
                DeskPtr d = seaQuotationDeskOn(r[0]);
                if (!d)
                    return false;
                d->as<rates::FrmBJDXS>()->Save();
                return true;
            });
        // 拼箱 saves a consolidation's container grid.
        for (const QStringList &r : each(QStringLiteral("SELECT DISTINCT mawbno FROM bus_pb ORDER BY 1")))
            check(QStringLiteral("consolidation ") + r[0], [&] {
                DeskPtr d = consolidationDesk(r[0]);
                if (!d)
                    return false;
                d->as<cargo::FrmPB>()->SaveContainerGrid(true);
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT jobcode, jzxxh FROM c_hyczxjzxmx WHERE jobcode IN "
                                                         "(SELECT mawbno FROM bus_pb) ORDER BY 1, 2")))
            check(QStringLiteral("load plan ") + r[0] + u'/' + r[1], [&] {
                DeskPtr d = loadPlanDeskOn(r[0], r[1]);
                if (!d)
                    return false;
                d->as<cargo::FrmConTainerNEW>()->SaveLoadPlan();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT portid FROM inf_port ORDER BY 1")))
            check(QStringLiteral("port ") + r[0], [&] {
                DeskPtr d = portDesk(r[0]);
                if (!d)
                    return false;
                d->as<basedata::FrmPortManage>()->ui->cmdSave->click();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT couid FROM inf_country ORDER BY 1")))
            check(QStringLiteral("country ") + r[0], [&] {
                DeskPtr d = countryDesk(r[0]);
                if (!d)
                    return false;
                d->as<basedata::frmCountryAdd>()->cmdSave->click();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT kmdm FROM f_km ORDER BY 1")))
            check(QStringLiteral("account ") + r[0], [&] {
                DeskPtr d = accountDesk(r[0]);
                if (!d)
                    return false;
                d->as<ledger::frmKM>()->Save();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT tscode FROM d_khtscl WHERE sc = 0 ORDER BY 1")))
            check(QStringLiteral("complaint ") + r[0], [&] {
                DeskPtr d = complaintDesk(r[0]);
                d->as<basedata::FrmKHTSCL>()->SaveComplaint();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT jobcode, code FROM bus_filemanager WHERE sc = 0 ORDER BY 1, 2")))
            check(QStringLiteral("document ") + r[1], [&] {
                DeskPtr d = documentDesk(r[0], r[1]);
                d->as<jobsatellites::FrmFileManager>()->SaveDocument();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT userid FROM inf_user ORDER BY 1")))
            check(QStringLiteral("user ") + r[0], [&] {
                DeskPtr d = userDesk(r[0]);
                d->as<admin::FrmUserSet>()->SaveUser();
                return true;
            });
        // A role without its areas' row is given an empty one as the role
        // window opens it (no area, the same rights): those are left out.
        for (const QStringList &r : each(QStringLiteral("SELECT codeid::text FROM inf_role WHERE yx = 1 AND codeid IN "
                                                         "(SELECT rolecodeid FROM inf_role_qy) ORDER BY codeid")))
            check(QStringLiteral("role ") + r[0], [&] {
                DeskPtr d = roleDesk(r[0].toInt());
                d->as<admin::FrmRole_ModeSet>()->SaveRole();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT code FROM inf_depart WHERE yx = 1 ORDER BY 1")))
            check(QStringLiteral("department ") + r[0], [&] {
                DeskPtr d = departmentDesk(r[0]);
                if (!d)
                    return false;
                d->as<admin::FrmCreateDep>()->SaveDepartment();
                return true;
            });
        for (const QStringList &r : each(QStringLiteral("SELECT idid::text FROM inf_autoiddetail ORDER BY idid")))
            check(QStringLiteral("numbering rule ") + r[0], [&] {
                DeskPtr d = numberingRuleDesk(r[0]);
                if (!d)
                    return false;
                d->as<admin::frmAutoIDPreview>()->SaveRule();
                return true;
            });
        check(QStringLiteral("company information"), [&] {
            DeskPtr d = companyInformation().open();
            d->as<admin::FrmUnitInf>()->cmdOk_Click();
            return true;
        });
        QVERIFY2(saved > (set == u"demo" ? 50 : 20), qPrintable(QString::number(saved)));
        for (const QString &w : wrong)
            qWarning().noquote() << w;
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 untouched saves wrote").arg(wrong.size()).arg(saved)));
    }
};

VT_TEST_MAIN(TstWindowDesks)
#include "tst_windowdesks.moc"
