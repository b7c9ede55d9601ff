/*
 * Shows the current state of each flow of one job with the history of its state changes, and sets
 * the state of one flow. OpenWorkState sets TaskID and BustID, and showing the dialog runs
 * Activate, which reads the job's type and has LoadStateGrids fill both grids. Choosing a row runs
 * StateGridClick, which moves BustID to that row's flow and refills the state list, so BustID is
 * both the opener's input and the current choice. Confirm checks the user's rights for that flow
 * and writes the state, comparing the job with what the first grid shows. Closing the dialog
 * clears both public fields.
 */
#include "client/workflow/FrmWorkState.h"
#include "ui_FrmWorkState.h"

#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/OnePress.h"
#include "client/core/Rights.h"
#include "client/core/StateCombo.h"
#include "client/grid/ListLoader.h"
#include "client/workflow/WorkflowRoutines.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vt::workflow {

namespace {
// These names are also keys: flowOfRow turns the text in column 1 back into a flow code, so the
// grid must be filled from these same constants.
const QString kRowJob = QStringLiteral("工作号");
const QString kRowBill = QStringLiteral("提单");
const QString kRowFee = QStringLiteral("费用");
const QString kRowSettle = QStringLiteral("结算");

void workStateInfo(const QString &text, const QString &title = QString())
{
    ui::showMessage(text, ui::Icon::Information, title);
}

QString flowName(const QString &flow)
{
    return core::LookupValue(QStringLiteral("Inf_BusinessFlow"), QStringLiteral("BusID"), QStringLiteral("cname"), flow);
}
} // namespace

FrmWorkState::FrmWorkState(QWidget *parent) : QDialog(parent)
{
    // The form object is local, but setupUi makes the widgets children of the dialog, so the
    // pointers copied out of it stay valid after the constructor.
    Ui::FrmWorkState form;
    form.setupUi(this);
    SSTab1 = form.SSTab1;
    Text1 = form.Text1;
    Text2 = form.Text2;
    Combo1 = form.Combo1; // not editable: a state can only be picked from the list
    fpSpread1 = form.fpSpread1;
    fpSpread2 = form.fpSpread2;
    CmdOK = form.CmdOK;
    CmdCancel = form.CmdCancel;
    Command1 = form.Command1;

    // Both grids are for display; a state is changed through Combo1 and Confirm.
    for (spread::SpreadGrid *g : {fpSpread1, fpSpread2})
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(fpSpread1, &QAbstractItemView::clicked, this, [this](const QModelIndex &) { StateGridClick(); });
    // Confirm does not close the dialog, so the states of several flows can be set in turn; the
    // two buttons below close it.
    connect(CmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads on every show, not just the first. As done clears BustID and TaskID, they must be set
// again before the dialog is shown a second time.
void FrmWorkState::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Activate();
}

// accept and reject both end here, so the fields are cleared whichever way the dialog closes, and
// an opener cannot read them after the modal run.
void FrmWorkState::done(int result)
{
    BustID.clear();
    TaskID.clear();
    QDialog::done(result);
}

// m_openingFlow and m_jobType must be set before LoadStateGrids runs, because flowOfRow uses both
// to decide which flow the job's row stands for.
void FrmWorkState::Activate()
{
    Text1->setText(TaskID);
    // Kept apart from BustID, which moves with the active row, while flowOfRow goes on needing the
    // flow the dialog was opened on.
    m_openingFlow = BustID.trimmed();
    BustID = m_openingFlow;
    m_jobType = core::LookupValue(QStringLiteral("A_GZZB"), QStringLiteral("YWLSH"), QStringLiteral("YWLX"), TaskID);
    Text2->setText(flowName(BustID));
    // A finished or cancelled job, or one locked for this user, takes no
    // state: 确认 is greyed (and still refuses when pressed).
    CmdOK->setEnabled(TaskID.trimmed().isEmpty() || core::JobAllowsCommands(TaskID));
    core::FillStateCombo(Combo1, BustID, 1);
    LoadStateGrids();
    StateColumn col;
    // BustID may no longer be the opening flow: once LoadStateGrids has filled the first grid, it
    // makes the last row active and StateGridClick moves BustID to that row's flow. The state read
    // below is that flow's, matching the list now in Combo1.
    if (!StateColumnOf(BustID, col))
        return;
    // A column name cannot be a bound parameter, so it is joined in from what StateColumnOf gave;
    // the job number is bound.
    auto rs = core::Db().query(QStringLiteral("SELECT ") + col.nameColumn + QStringLiteral(" AS state FROM a_gzzb WHERE ywlsh = ?"),
                               {TaskID});
    if (!rs) {
        workStateInfo(core::Db().lastError().message, QStringLiteral("系统提示"));
        return;
    }
    // A state missing from the list gives -1, which leaves the combo without a choice, and Confirm
    // then refuses to write.
    if (!rs->eof())
        Combo1->setCurrentIndex(Combo1->findText(rs->text(QStringLiteral("state"))));
    core::InitFormLook(this);
}

// Only the job's row needs working out: the opening flow if that is a job flow, else the flow of
// the job's type, else the opening flow after all. Opened on the fee flow, for example, the job's
// row takes its flow from m_jobType while the fee row gives kFeeFlow. An unknown name gives an
// empty string, on which StateGridClick keeps the current flow.
QString FrmWorkState::flowOfRow(const QString &rowName) const
{
    if (rowName == kRowJob) {
        // A dialog opened on another flow still sets the job's own state here.
        if (IsJobFlow(m_openingFlow))
            return m_openingFlow;
        const QString byType = JobFlowOfType(m_jobType);
        return byType.isEmpty() ? m_openingFlow : byType;
    }
    if (rowName == kRowBill)
        return kBillFlow;
    if (rowName == kRowFee)
        return kFeeFlow;
    if (rowName == kRowSettle)
        return kSettleFlow;
    return {};
}

// Fills the current states first and the history second, and is also the reload that m_readBack
// uses. It has a side effect: the settlement row becomes active, so BustID, Text2 and Combo1 move
// to that flow. A false return can leave the first grid filled and the history not.
bool FrmWorkState::LoadStateGrids()
{
    fpSpread1->setMaxRows(0);
    fpSpread1->setMaxCols(2);
    m_stateColumns.clear();
    // Arguments are column, then row; row 0 holds the headings and column 0 the row numbers.
    fpSpread1->SetText(0, 0, QStringLiteral("序号"));
    fpSpread1->SetText(1, 0, QStringLiteral("业务名称"));
    fpSpread1->SetText(2, 0, QStringLiteral("业务状态"));
    fpSpread1->setDataField(1, QStringLiteral("业务名称"));
    fpSpread1->setDataField(2, QStringLiteral("业务状态"));
    fpSpread1->setColWidth(0, 5);
    fpSpread1->setColWidth(1, 15);
    fpSpread1->setColWidth(2, 15);

    // The rows follow the job's kind: import jobs have no bill of lading. A
    // job without a row falls back on the flow the dialog stands on.
    bool import;
    // The stored type decides when there is one; the prefix of the flow code is used only for a
    // job without a type.
    if (!m_jobType.isEmpty())
        import = m_jobType.endsWith(QStringLiteral("进口"));
    else
        import = BustID.startsWith(QStringLiteral("0008")) || BustID.startsWith(QStringLiteral("0028"));
    // Only the yes or no of the lookup matters here. 00210055 is accepted even when StateColumnOf
    // does not know it.
    StateColumn known;
    if (!StateColumnOf(BustID, known) && BustID != QStringLiteral("00210055")) {
        workStateInfo(QStringLiteral("未知的业务流程：") + BustID);
        return false;
    }
    // The two lists must grow together, because the same index picks the row's name and its query
    // column. An import job gets three rows, read from gzhztmc, fyztmc and jsztmc; other jobs get
    // four, with tdztmc second.
    QStringList rows{kRowJob};
    QStringList columns{QStringLiteral("gzhztmc")};
    if (!import) {
        rows << kRowBill;
        columns << QStringLiteral("tdztmc");
    }
    rows << kRowFee << kRowSettle;
    columns << QStringLiteral("fyztmc") << QStringLiteral("jsztmc");
    auto rs = core::Db().query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                                   + QStringLiteral(" FROM a_gzzb WHERE ywlsh = ?"),
                               {TaskID});
    if (!rs) {
        workStateInfo(core::Db().lastError().message);
        return false;
    }
    const bool hasJob = !rs->eof();
    // Stored once the read has succeeded, in grid order: entry r - 1 belongs to row r, which is
    // how Confirm pairs them.
    m_stateColumns = columns;
    fpSpread1->setMaxRows(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        fpSpread1->SetText(1, r, rows[i]);
        fpSpread1->setCellAlignment(1, r, spread::HAlign::Center);
        // Without a job row the state cells stay empty, and the colour goes to the name in column
        // 1 instead.
        const int lastCol = hasJob ? 2 : 1;
        QString state;
        if (hasJob) {
            state = rs->value(i).isNull() ? QString() : rs->value(i).toString();
            fpSpread1->SetText(2, r, state);
            fpSpread1->setCellAlignment(2, r, spread::HAlign::Center);
        }
        // Each state is coloured from its own flow.
        const qint64 color = GetStateColor(fpSpread1->GetText(lastCol, r), flowOfRow(rows[i]));
        fpSpread1->setBlockForeColor(lastCol, r, lastCol, r, StateTextColor(color));
    }

    // Setting the active cell from code is not a mouse click, so the handler is called by hand to
    // bring BustID and the state list into line with the row.
    fpSpread1->setActiveCell(1, fpSpread1->MaxRows());
    StateGridClick();

    fpSpread2->setMaxRows(0);
    fpSpread2->setMaxCols(5);
    const QStringList heads{QStringLiteral("业务名称"), QStringLiteral("业务代码"), QStringLiteral("业务状态"),
                            QStringLiteral("更新人员"), QStringLiteral("更新日期")};
    fpSpread2->SetText(0, 0, QStringLiteral("序号"));
    for (int c = 1; c <= 5; ++c) {
        fpSpread2->SetText(c, 0, heads[c - 1]);
        fpSpread2->setColWidth(c, 15);
    }
    // Hidden from the user but still needed: the colouring loop below reads each history row's
    // flow code from this column.
    fpSpread2->setColHidden(2, true);
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a log of state changes: its rows are added, never changed");
    def.columns = {{QStringLiteral("f.cname"), heads[0]},
                   {QStringLiteral("h.ywdm"), heads[1]},
                   {QStringLiteral("h.ztmc"), heads[2]},
                   {QStringLiteral("h.gxry"), heads[3]},
                   {QStringLiteral("to_char(h.gxsj, 'YYYY-MM-DD HH24:MI:SS')"), heads[4]}};
    def.from = QStringLiteral(" FROM a_kygzhztgxjl h JOIN inf_businessflow f ON f.busid = h.ywdm");
    def.fixed = {QStringLiteral(" WHERE h.gzh = ?"), {TaskID}};
    // Groups the history by flow and puts each flow's changes in time order, with the id settling
    // equal times.
    def.orderBy = QStringLiteral(" ORDER BY lower(h.ywdm::text), h.gxsj, h.id");
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2, 3, 4, 5};
    def.activateFirstRow = false;
    grid::ListLoader history(def);
    if (!history.load(fpSpread2, {}))
        return false;
    // The same state name may be coloured differently in different flows, so the row's own flow
    // code goes along with it.
    for (int r = 1; r <= fpSpread2->MaxRows(); ++r)
        fpSpread2->setBlockForeColor(3, r, 3, r,
                                     StateTextColor(GetStateColor(fpSpread2->GetText(3, r), fpSpread2->GetText(2, r))));
    return true;
}

// Makes the active row's flow the one that Confirm will write. showFlow must run before the state
// is looked up, since it refills Combo1 with the states of the new flow. A row below 1 is no data
// row and changes nothing.
void FrmWorkState::StateGridClick()
{
    const int row = fpSpread1->ActiveRow();
    if (row < 1)
        return;
    const QString flow = flowOfRow(fpSpread1->GetText(1, row));
    if (!flow.isEmpty())
        BustID = flow;
    showFlow();
    Combo1->setCurrentIndex(Combo1->findText(fpSpread1->GetText(2, row)));
}

void FrmWorkState::showFlow()
{
    Text1->setText(TaskID);
    Text2->setText(flowName(BustID));
    core::FillStateCombo(Combo1, BustID, 1);
}

// Asks the database rather than the grid whether the job's fees stand at 费用完成, so a change made
// since the grid was filled counts. checkStateRight then demands a further right.
bool FrmWorkState::GetStateCharge()
{
    auto rs = core::Db().query(QStringLiteral("SELECT 1 FROM a_gzzb WHERE fyztmc = '费用完成' AND gzh = ?"), {TaskID});
    if (!rs) {
        workStateInfo(core::Db().lastError().message, ui::kDefaultTitle);
        return false;
    }
    return !rs->eof();
}

// Decides whether the user may give the flow in BustID this state, and shows the reason when not.
// The job itself is checked first, whatever the flow. A job flow then needs V0 for 已取消 and Z0 for
// other states; the fee and settlement flows use rights of kFeeModule.
bool FrmWorkState::checkStateRight(const QString &state)
{
    const auto refuse = [](const QString &text) {
        workStateInfo(text);
        return false;
    };
    // Every flow's state is the job's: a finished or cancelled job is not
    // re-opened here, and a job its rule has locked (which an earlier state
    // would unlock) moves only for a user who may change locked jobs.
    if (!core::JobAllowsCommands(TaskID)) {
        core::ShowRefusal();
        return false;
    }
    if (IsJobFlow(BustID)) {
        if (state == QStringLiteral("已取消")) {
            if (!core::HasCmdRight(BustID, QStringLiteral("V0")))
                return refuse(QStringLiteral("当前用户没有分配工作号已取消状态权限！"));
        } else if (!core::HasCmdRight(BustID, QStringLiteral("Z0"))) {
            return refuse(QStringLiteral("当前用户没有分配工作号操作状态权限！"));
        }
    } else if (BustID == kFeeFlow) {
        if (state == QStringLiteral("输入完成") && !core::HasCmdRight(kFeeModule, QStringLiteral("U")))
            return refuse(QStringLiteral("当前用户没有分配费用操作状态权限！"));
        if (state == QStringLiteral("费用完成") && !core::HasCmdRight(kFeeModule, QStringLiteral("R")))
            return refuse(QStringLiteral("当前用户没有分配费用操作状态权限！"));
        // The fee checks add up: taking a job from 费用完成 back to 输入完成 needs both U and Y.
        if (GetStateCharge() && !core::HasCmdRight(kFeeModule, QStringLiteral("Y")))
            return refuse(QStringLiteral("当前用户没有分配费用取消操作状态权限！"));
    } else if (BustID == kSettleFlow) {
        if (!core::HasCmdRight(kFeeModule, QStringLiteral("S")))
            return refuse(QStringLiteral("当前用户没有分配结算操作状态权限！"));
    }
    return true;
}

// Rights and the choice are checked first, then the shown states are compared, the user is asked,
// the state is written and the grids are read back. The flow written is the one in BustID, so it
// depends on the row last made active.
bool FrmWorkState::Confirm()
{
    if (!m_readBack.readyToWrite(QStringLiteral("系统提示：")))
        return false;
    const QString state = Combo1->currentText();
    if (!checkStateRight(state))
        return false;
    // An empty choice would blank the stored state.
    if (Combo1->currentIndex() < 0) {
        workStateInfo(QStringLiteral("状态更新失败！请选择状态。"), QStringLiteral("系统提示："));
        return false;
    }
    // The job as the dialog shows it: a state another desk set since is
    // named and nothing written; a job deleted since is said; both before
    // the question.
    core::ShownRow shown;
    shown.name = QStringLiteral("工作号 %1").arg(TaskID);
    shown.table = QStringLiteral("a_gzzb");
    shown.keyColumns = {QStringLiteral("ywlsh")};
    shown.keyValues = {TaskID};
    // A job row can still exist and count as deleted: sc = 1 marks that, and goneText is the
    // message for it.
    shown.goneColumn = QStringLiteral("sc");
    shown.goneValue = QStringLiteral("1");
    shown.goneText = QStringLiteral("该业务（%1）已被其他用户删除，未作任何修改。").arg(TaskID.trimmed());
    // Hands over every state shown, not just the one being set, so another user's change to a
    // different flow of this job also stops the write. Row 1 pairs with gzhztmc; row 2 is tdztmc,
    // or fyztmc for an import job.
    for (int r = 1; r <= fpSpread1->MaxRows() && r <= m_stateColumns.size(); ++r)
        shown.fields.push_back({fpSpread1->GetText(1, r) + QStringLiteral("状态"), QStringLiteral("r.") + m_stateColumns[r - 1],
                                fpSpread1->GetText(2, r)});
    // Comes from the same combo item as the state's name, so the id and the name passed to
    // SetJobFlowState belong together.
    const int stateId = Combo1->currentData().toInt();
    // The first callback does the write and gives its reason in why; the second puts the question,
    // and only Yes counts as consent.
    core::PressResult done =
        core::PressOnShownRow(QStringLiteral("确认"), shown, [this, &state, stateId](QString &why) {
            return SetJobFlowState(TaskID, BustID, state, stateId, why);
        },
        [] {
            return ui::showMessage(QStringLiteral("系统将保存该业务的状态设置，确信吗？"), ui::Icon::Information,
                                   QStringLiteral("系统提示："), ui::Buttons::YesNo)
                   == ui::Answer::Yes;
        });
    if (!core::EndPress(m_readBack, done, QStringLiteral("工作号 %1的状态").arg(TaskID.trimmed()), {},
                        QStringLiteral("系统提示："))) {
        // A quiet result ends without a message box; otherwise the reason is shown after the
        // general failure text.
        if (!done.quiet())
            workStateInfo(QStringLiteral("状态更新失败！") + done.message, QStringLiteral("系统提示："));
        return false;
    }
    return true;
}

// The number is trimmed here, so the lookups, the comparison and the write use the same key.
// Nothing is returned, so an opener that shows the state must read it again itself.
void OpenWorkState(QWidget *parent, const QString &jobNumber, const QString &flowCode)
{
    FrmWorkState w(parent);
    w.BustID = flowCode;
    w.TaskID = jobNumber.trimmed();
    ui::runModal(w);
}

// Takes the flow from the job's stored type; a type that leads to no flow falls back on 00010020.
void OpenWorkState(QWidget *parent, const QString &jobNumber)
{
    const QString type =
        core::LookupValue(QStringLiteral("A_GZZB"), QStringLiteral("YWLSH"), QStringLiteral("YWLX"), jobNumber.trimmed());
    QString flow = JobFlowOfType(type);
    if (flow.isEmpty())
        flow = QStringLiteral("00010020");
    OpenWorkState(parent, jobNumber, flow);
}

} // namespace vt::workflow
