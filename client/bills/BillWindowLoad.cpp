// The bill windows: the number lists, loading a bill and the prefill of a new one.
#include "client/bills/BillWindowPrivate.h"
#include "client/jobs/JobNumbers.h"
#include "client/bills/FrmManifest.h"
#include "ui_BillForm.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/CommandKeys.h"
#include "client/core/DatePicker.h"
#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/jobs/JobSideRecords.h"
#include "client/jobs/JobRecords.h"
#include "controls/ZvCommand.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QSignalBlocker>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace vt::bills {

// ---------------------------------------------------------------- lists

bool BillWindow::IsNumberListed(const QString &number) const
{
    const QString n = number.trimmed().toUpper();
    if (n.isEmpty())
        return true;
    const QComboBox *c = ui->cboHAWB;
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).trimmed().toUpper() == n)
            return true;
    return false;
}

void BillWindow::LoadBillNumbers()
{
    QComboBox *c = ui->cboHAWB;
    auto rs = core::Db().query(QStringLiteral("SELECT AWBNO FROM A_TDFYXX WHERE ywlsh = ? AND DelFlag = 0 ORDER BY AID"),
                               {jobBoxText()});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示 "));
        return;
    }
    c->clear();
    if (rs->recordCount() > 0) {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            c->addItem(rs->text(QStringLiteral("AWBNO")));
        rs->moveFirst();
        c->setEditText(rs->text(QStringLiteral("AWBNO")));
    } else {
        c->setEditText(QString());
    }
    LoadJobLinkNumbers();
}

void BillWindow::LoadJobLinkNumbers()
{
    QComboBox *c = ui->cboHAWB;
    const QString job = jobBoxText();
    auto master = core::Db().query(QStringLiteral("SELECT MAWB FROM A_WTJH2 WHERE ywlsh = ?"), {job});
    if (!master) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (master->recordCount() > 0) {
        master->moveFirst();
        const QString m = master->text(QStringLiteral("MAWB"));
        if (!IsNumberListed(m)) {
            c->addItem(m);
            c->setEditText(m);
        }
    }
    auto links = core::Db().query(QStringLiteral("SELECT HAWB, MAWB, YWLSH FROM A_MAWB2HAWB WHERE ywlsh = ? ORDER BY AID"),
                                  {job});
    if (!links) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (links->recordCount() == 0)
        return;
    links->moveFirst();
    const QString firstMaster = links->text(QStringLiteral("MAWB"));
    if (!IsNumberListed(firstMaster)) {
        c->addItem(firstMaster);
        c->setEditText(firstMaster);
    }
    for (; !links->eof(); links->moveNext()) {
        const QString h = links->text(QStringLiteral("HAWB"));
        if (!IsNumberListed(h))
            c->addItem(h);
        c->setEditText(links->text(QStringLiteral("MAWB")));
    }
}

void BillWindow::ChooseNumber()
{
    if (isManifest())
        return;
    QComboBox *t = ui->cboType;
    auto rs = core::Db().query(QStringLiteral("SELECT MAWB FROM A_WTJH2 WHERE YWLSH = ?"), {XJobCode});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (rs->recordCount() > 0) {
        rs->moveFirst();
        const bool master = rs->text(QStringLiteral("MAWB")).trimmed() == numberText().trimmed();
        t->setCurrentIndex(master ? 0 : 1);
    }
    // Another bill of the job: nothing of the bill shown before is written
    // with it or against it.
    m_state.startNew();
    // A new bill proposes today as its sailing date; a stored one without
    // a date shows none, so that no save stores a date nobody gave.
    const bool stored = CmdLoad_A_TDFYXX(numberText(), jobBoxText());
    if (!stored && m_sailing && m_sailing->isEmpty())
        m_sailing->setValue(core::GetToday());
    takeSnapshot();
}

bool BillWindow::CmdLoad_A_TDFYXX(const QString &number, const QString &jobNo)
{
    if (number.isEmpty())
        return false;
    jobs::A_TDFYXX::Collection coll;
    jobs::A_TDFYXX loader;
    // The consolidation window reads its member's bill within the member
    // job: a number alone may stand in several jobs.
    const QString job = isManifest() ? defaultMemberJob() : jobNo;
    if (!loader.GetA_TDFYXX1(coll, number, job)) {
        core::ShowRecordError(loader, ui::Icon::None, QString());
        return false;
    }
    if (coll.isEmpty()) {
        if (isManifest())
            return false;
        StartNewBill();
        ui->cboHAWB->setEditText(number);
        return false;
    }
    ObjToForm(coll[0]);
    if (!isManifest()) {
        // The row as read, with when it was read: newer than the window's
        // own save before it.
        objTDFYXXOld = coll[0];
        m_loadedNumber = coll[0].AWBNO();
        noteJobNumbers();
    }
    return true;
}

bool BillWindow::CmdLoad_A_TDMBLFYXX(const QString &code)
{
    if (code.isEmpty())
        return false;
    jobs::A_TDMBLFYXX::Collection coll;
    jobs::A_TDMBLFYXX loader;
    if (!loader.GetA_TDMBLFYXX(coll, code)) {
        core::ShowRecordError(loader, ui::Icon::None, QString());
        return false;
    }
    if (coll.isEmpty())
        return false;
    ObjToForm(coll[0]);
    // The row as read, with when it was read: the copy the next save
    // compares with is newer than the window's own save before it, so
    // another desk's values read with it are not taken for changes since.
    objTDMBLFYXXOld = coll[0];
    m_newMaster = false;
    return true;
}

QString BillWindow::defaultMemberJob() const
{
    const QVariant v = core::Db().scalar(
        QStringLiteral("SELECT OperCode FROM Bus_PB WHERE Mbl = 1 AND MawbNo = ? ORDER BY AID LIMIT 1"),
        {XJobCode.trimmed()});
    return v.toString();
}

bool BillWindow::LoadMasterBill()
{
    auto rs = core::Db().query(QStringLiteral("SELECT AID FROM A_TDMBLFYXX WHERE YWLSH = ?"), {XJobCode});
    if (!rs) {
        ui::showMessage(QStringLiteral("数据加载失败,请与管理员联系!"), ui::Icon::Critical, QStringLiteral("系统出错"));
        return false;
    }
    if (rs->recordCount() > 0)
        return true;
    auto member = core::Db().query(
        QStringLiteral("SELECT a.AWBNO FROM A_TDFYXX a JOIN Bus_PB b ON a.YWLSH = b.OperCode "
                       "WHERE b.MBL = 1 AND a.Type1 = 0 AND b.MawbNo = ? ORDER BY a.AID"),
        {XJobCode});
    if (!member) {
        ui::showMessage(QStringLiteral("数据加载失败,请与管理员联系!"), ui::Icon::Critical, QStringLiteral("系统出错"));
        return false;
    }
    if (member->recordCount() > 0) {
        member->moveFirst();
        ui->cboHAWB->setEditText(member->text(QStringLiteral("AWBNO")));
    }
    return false;
}

void BillWindow::ObjToForm(const jobs::BillRecord &bill)
{
    // Shown as loaded, the record untouched: the save writes what the boxes
    // then hold, checked by the record's columns (the consolidation's master
    // bill may show a member's bill).
    core::Record::ColumnValues values;
    for (const auto &c : bill.table().columns) {
        QString v = bill.value(c.name);
        if (c.name == u"TYPE1") {
            v = v == u"0" ? v : QStringLiteral("1");
        } else if (c.name == u"TD_KHRQ" || c.name == u"TD_QFRQ") {
            // A stored bill without a date shows none: no save stores one
            // nobody gave.
            const QDate d = core::ParseDate(v);
            v = d.isValid() ? d.toString(billparts::kIsoDate) : QString();
        }
        values.emplace_back(c.name, v);
    }
    m_mapper.showValues(&shownRecord(), values, true);
    setControlText(ui->txtYWLSH, bill.YWLSH());
    ui->cboSHRMC->setEditText(bill.SHRMC());
    ui->TxtAID->setText(bill.AID());
}

void BillWindow::LoadConsigneeChoices(const QString &shipperCode)
{
    QComboBox *c = ui->cboSHRMC;
    // Refilling the list changes no name the box shows.
    const QSignalBlocker quiet(c);
    c->clear();
    c->setEditText(QString());
    auto rs = core::Db().query(QStringLiteral("SELECT a.CoperatorID, b.zwqc FROM Inf_CoRelation a "
                                              "LEFT JOIN D_KHZB b ON a.CoperatorID = b.khbm WHERE a.ActorID = ?"),
                               {shipperCode});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (rs->recordCount() == 0) {
        c->hide();
        return;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        c->addItem(rs->text(QStringLiteral("zwqc")));
    QLineEdit *name = ui->txtSHRMC;
    c->setEditText(name->text());
    c->setGeometry(QRect(name->mapTo(c->parentWidget(), QPoint(0, 0)), name->size()));
    c->show();
    c->raise();
}

// ---------------------------------------------------------------- prefill

void BillWindow::StartNewBill()
{
    const QString job = jobBoxText();
    const QString orderNo = ui->TxtWTBH->text();
    const QString client = ui->TxtWTDW->text();
    ClearFormControls();
    setControlText(ui->txtYWLSH, job);
    setControlText(ui->TxtWTBH, orderNo);
    setControlText(ui->TxtWTDW, client);
    // A new bill is a bill of its own: nothing of the bill shown before is
    // written with it or against it.
    m_state.startNew();
    noteJobNumbers();
    FillFromJob();
    if (!isManifest())
        FillCargoFromJob();
}

void BillWindow::FillFromJob()
{
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM Vw_dt_YWCKTJ WHERE 工作号 = ?"), {XJobCode});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (rs->recordCount() == 0)
        return;
    rs->moveFirst();
    setControlText(ui->TxtWTBH, rs->text(QStringLiteral("委托编号")));
    setControlText(ui->TxtWTDW, rs->text(QStringLiteral("委托单位名称")));
    // Into the boxes, not the record: the save checks them like typing.
    core::Record::ColumnValues values;
    for (const auto &[column, billColumn] : billparts::kViewColumns)
        values.emplace_back(QString::fromLatin1(billColumn), rs->text(QString::fromUtf8(column)));
    const QVariant sailing = rs->value(QStringLiteral("开航日期"));
    const QDate d = sailing.isNull() ? QDate() : sailing.toDate();
    // A job without a sailing date leaves the picker blank: the save copies
    // the bill's date back to the job, which must not gain one nobody entered.
    values.emplace_back(QStringLiteral("TD_KHRQ"), d.isValid() ? d.toString(billparts::kIsoDate) : QString());
    m_mapper.showValues(&shownRecord(), values);
}

bool BillWindow::FillCargoFromJob()
{
    auto rs = core::Db().query(
        QStringLiteral("SELECT TYDGS, SHRDM, JS, JSDW, MZ, JFZL, TJ, MAWB, tydhwms, BJMM FROM A_WTJH2 WHERE YWLSH = ?"),
        {jobBoxText()});
    if (!rs) {
        ui::showMessage(QStringLiteral("数据加载失败,请与管理员联系!"), ui::Icon::Critical, QStringLiteral("系统出错"));
        return false;
    }
    if (rs->recordCount() > 0) {
        rs->moveFirst();
        core::Record::ColumnValues values;
        for (const auto &[column, billColumn] : billparts::kCargoColumns)
            values.emplace_back(QString::fromLatin1(billColumn), rs->text(QString::fromLatin1(column)));
        m_mapper.showValues(&shownRecord(), values);
    }
    return true;
}

} // namespace vt::bills
