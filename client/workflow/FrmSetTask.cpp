/*
 * Edits the states of business flows. Choosing a module builds a tree of root, flows and states;
 * clicking a state reads it into the boxes and keeps both the loaded record and the values as
 * shown, against which a later save or delete is checked. New starts from a flow node and sets
 * NewMode, so the next save inserts under that flow instead of updating the loaded state.
 * Rebuilding the tree destroys its nodes, so the state to show again is carried as a key in
 * m_savedKey, which readStored looks up in the new tree.
 */
#include "client/workflow/FrmSetTask.h"
#include "client/core/OnePress.h"
#include "client/core/RecordLoad.h"
#include "client/workflow/WorkflowRecords.h"
#include "ui_FrmSetTask.h"

#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/workflow/EditorButtons.h"
#include "client/workflow/WorkflowRoutines.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::workflow {

namespace {
// This role holds a node's key: its number followed by a three-letter kind, so "12FID" is flow 12
// and "12SID" is state 12. The root's key "Option" carries no number; its last three letters,
// "ion", serve as its kind in the checks below.
constexpr int kSetTaskKeyRole = Qt::UserRole;
const QString kSetTaskRoot = QStringLiteral("Option");
const QString kSetTaskModule = QStringLiteral("00090015");
const QString kTitleColon = QStringLiteral("系统提示：");

void setTaskWarn(const QString &text, const QString &title = ui::kDefaultTitle)
{
    ui::showMessage(text, ui::Icon::Warning, title);
}

// Normalises typed text before it is compared or stored: trimmed, upper case, and the plain
// apostrophe replaced by a typographic one, so " it's " becomes "IT’S".
QString setTaskText(const QString &s)
{
    QString t = s.trimmed().toUpper();
    t.replace(QLatin1Char('\''), QStringLiteral("’"));
    return t;
}
} // namespace

FrmSetTask::FrmSetTask(QWidget *parent) : QDialog(parent), m_color(kSysWindowBackground)
{
    // The layout is the form's; the buttons are the editors' common row.
    Ui::FrmSetTask form;
    // The Ui object lives only as long as this constructor, while the widgets it creates belong to
    // the dialog; their pointers are therefore copied into members here.
    form.setupUi(this);
    CmboYW = form.CmboYW;
    TVWDB = form.TVWDB;
    Text2 = form.Text2;
    Text1 = form.Text1;
    Combo1 = form.Combo1;
    // Item n stands at index n and carries n as its data, from 0 to 100. showState relies on this
    // when it uses a stored order directly as the index.
    for (int i = 0; i <= 100; ++i)
        Combo1->addItem(QString::number(i), i);
    Text3 = form.Text3;
    TxtColor = form.TxtColor;
    Command1 = form.Command1;
    Check1 = form.Check1;
    Check2 = form.Check2;
    Frame3 = form.Frame3;
    CboYJD = form.CboYJD;
    TxtTS = form.TxtTS;
    Label5 = form.Label5;
    QVBoxLayout *right = form.right;

    const EditorButtons cmds = AddEditorButtons(*this, *right, kSetTaskModule, [this] { NewStateItem(); },
                                                [this] { SaveFlowState(); }, [this] { DeleteFlowState(); });
    CmdNew = cmds.CmdNew;
    CmdOk = cmds.CmdOk;
    CmdDel = cmds.CmdDel;
    CmdExit = cmds.CmdExit;

    // Load.
    Combo1->setCurrentIndex(0);
    setColorNumber(kSysWindowBackground);
    CboYJD->setCurrentIndex(0);
    Check2->setChecked(false);
    Frame3->setVisible(false);
    TxtTS->setText(QStringLiteral("0"));

    connect(CmboYW, &QComboBox::currentTextChanged, this, [this] { LoadStateTree(); });
    // Wired to the click and not to the change of the current item, so the setCurrentItem in
    // showState and a rebuild of the tree do not trigger another read.
    connect(TVWDB, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { NodeClick(n); });
    connect(Check2, &QCheckBox::toggled, Frame3, &QWidget::setVisible);
    connect(Command1, &QPushButton::clicked, this, &FrmSetTask::ChooseColor);
    if (core::IsConnected())
        LoadModuleList();
    m_stored.follow(this, {{QStringLiteral("inf_busiflowstate")}});
}

void FrmSetTask::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Keeps the number as given for the save and only paints the sample box. A number that is negative
// as a signed 32-bit value is not taken as an RGB colour; it is painted with the window's own
// palette colour.
void FrmSetTask::setColorNumber(qint64 color)
{
    m_color = color;
    QPalette p = TxtColor->palette();
    p.setColor(QPalette::Base, qint32(color) < 0 ? palette().color(QPalette::Window)
                                                   : StateTextColor(color));
    TxtColor->setPalette(p);
}

void FrmSetTask::ChooseColor()
{
    const QColor start = qint32(m_color) < 0 ? QColor(Qt::white) : StateTextColor(m_color);
    const QColor c = ui::chooseColour(start, this);
    if (!c.isValid())
        return;
    // Packed with red in the lowest byte, then green, then blue: red 255, green 128, blue 0 gives
    // 255 + 128 * 256 = 33023.
    setColorNumber(qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16));
}

bool FrmSetTask::LoadModuleList()
{
    auto rs = core::Db().query(QStringLiteral("SELECT DISTINCT \"模块名称\", \"模块编号\" FROM view_inf_businessflow "
                                              "WHERE \"数据有效否\" = '有效' ORDER BY \"模块编号\" ASC, \"模块名称\""));
    if (!rs) {
        ui::showProgramError(QStringLiteral("业务状态下拉框加载失败!"), core::Db().lastError().code,
                             core::Db().lastError().message);
        return false;
    }
    // Clearing and filling the combo changes its current text, and each change would reload the
    // tree through the connected signal; the blocker holds that back until the list is complete.
    QSignalBlocker block(CmboYW);
    CmboYW->clear();
    for (int key = 0; !rs->eof(); rs->moveNext(), ++key)
        CmboYW->addItem(rs->text(QStringLiteral("模块名称")), key);
    block.unblock();
    if (CmboYW->count() > 0) {
        CmboYW->setCurrentIndex(0);
        // Called directly because the first item normally became current while signals were
        // blocked, so setting index 0 again emits nothing.
        LoadStateTree();
    }
    return true;
}

QString FrmSetTask::nodeKind(const QTreeWidgetItem *node) const
{
    return node ? node->data(0, kSetTaskKeyRole).toString().right(3) : QString();
}

QString FrmSetTask::nodeId(const QTreeWidgetItem *node) const
{
    // Cuts off the three-letter kind, leaving the number as text. On the root this would give
    // "Opt", so callers test the kind before they use the result as a number.
    return node ? node->data(0, kSetTaskKeyRole).toString().chopped(3) : QString();
}

QTreeWidgetItem *FrmSetTask::findNode(const QString &key) const
{
    for (QTreeWidgetItemIterator it(TVWDB); *it; ++it)
        if ((*it)->data(0, kSetTaskKeyRole).toString() == key)
            return *it;
    return nullptr;
}

bool FrmSetTask::LoadStateTree()
{
    // Deletes the old nodes, so a node pointer taken before this call must not be used after it;
    // findNode gets the new one by key.
    TVWDB->clear();
    auto *root = new QTreeWidgetItem(TVWDB);
    root->setText(0, QStringLiteral("操作状态设置"));
    root->setData(0, kSetTaskKeyRole, kSetTaskRoot);
    root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    const QString module = CmboYW->currentText();
    auto rs = core::Db().query(QStringLiteral("SELECT \"业务名称\", \"界面编号\", \"状态名称\", \"状态ID\", \"触发顺序\"\n"
                                              "FROM view_inf_businessflow\n"
                                              "WHERE \"模块名称\" = ?\n"
                                              "AND \"数据有效否\" = '有效'\n"
                                              "ORDER BY \"界面编号\" ASC, \"触发顺序\" ASC, \"状态ID\" ASC"),
                               {module});
    if (!rs) {
        ui::showProgramError(QStringLiteral("树型列表框加载失败!"), core::Db().lastError().code,
                             core::Db().lastError().message);
        return false;
    }
    QString previous;
    QTreeWidgetItem *flowNode = nullptr;
    for (; !rs->eof(); rs->moveNext()) {
        const QString flow = rs->text(QStringLiteral("界面编号")).trimmed();
        // The rows come sorted by flow number, so a changed number starts the next flow: rows 5,
        // 5, 7 give two flow nodes, the first with two states. The test for a missing node covers
        // a first row whose flow number is empty and so equals the initial previous.
        if (flow != previous || !flowNode) {
            flowNode = new QTreeWidgetItem(root);
            flowNode->setText(0, QStringLiteral("【") + rs->text(QStringLiteral("业务名称")).trimmed() + QStringLiteral("】"));
            flowNode->setData(0, kSetTaskKeyRole, flow + QStringLiteral("FID"));
            flowNode->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
            previous = flow;
        }
        // Every state gets a node, the flow's first one included.
        auto *state = new QTreeWidgetItem(flowNode);
        state->setText(0, QStringLiteral("【") + rs->text(QStringLiteral("状态名称")).trimmed() + QStringLiteral("】"));
        state->setData(0, kSetTaskKeyRole, rs->text(QStringLiteral("状态ID")).trimmed() + QStringLiteral("SID"));
        state->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    }
    root->setExpanded(true);
    if (module == QStringLiteral("空运出口"))
        Label5->setText(QStringLiteral("在开航日期"));
    else if (module == QStringLiteral("空运进口"))
        Label5->setText(QStringLiteral("在到港日期"));
    return true;
}

void FrmSetTask::NodeClick(QTreeWidgetItem *node) { showState(node); }

bool FrmSetTask::showState(QTreeWidgetItem *node)
{
    if (!node)
        return true;
    TVWDB->setCurrentItem(node);
    // Dropped before anything can fail or return early. With the root or a flow selected, or after
    // a failed read, no loaded state is left, and an update or delete is refused even though the
    // boxes may still hold older text.
    m_loaded.reset();
    if (nodeKind(node) != QStringLiteral("SID"))
        return true;
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM inf_busiflowstate WHERE bfsid = ?"), {nodeId(node).toInt()});
    if (!rs) {
        setTaskWarn(core::Db().lastError().message);
        return false;
    }
    if (rs->eof())
        return true;
    Text1->setText(rs->text(QStringLiteral("cname")));
    Combo1->setCurrentIndex(qBound(0, rs->value(QStringLiteral("sorder")).toInt(), 100));
    Text3->setText(rs->text(QStringLiteral("statedesc")));
    Check1->setChecked(rs->value(QStringLiteral("isfirst")).toInt() != 0);
    // The flow's name is what a save needs first: a failed read of it is said.
    const std::optional<QString> flow = core::TryLookupValue(QStringLiteral("Inf_BusinessFlow"), QStringLiteral("BusID"),
                                                             QStringLiteral("cname"), nodeId(node->parent()));
    if (!flow) {
        setTaskWarn(core::Db().lastError().message);
        return false;
    }
    Text2->setText(*flow);
    setColorNumber(rs->isNull(QStringLiteral("scolor")) ? kSysWindowBackground
                                                         : rs->value(QStringLiteral("scolor")).toLongLong());
    const bool warn = rs->value(QStringLiteral("islast")).toInt() != 0;
    Check2->setChecked(warn);
    Frame3->setVisible(warn);
    const int warnType = rs->value(QStringLiteral("warntype")).toInt();
    CboYJD->setCurrentIndex(warnType == 1 ? 1 : 0);
    TxtTS->setText(QString::number(rs->value(QStringLiteral("warntime")).toInt()));
    // The state as shown: what a save is checked against.
    m_loaded.emplace();
    m_loaded->Db2Obj(*rs);
    // Taken from the boxes and not from the row, because the boxes may show a value differently. A
    // stored order of 150 appears as 100 and is remembered as "100", so it does not count as a
    // change when the clerk edits only the name.
    m_shown = typedValues(TxtTS->text().toInt());
    // The state shown is the one read again after the desk's commits.
    m_savedKey = node->data(0, kSetTaskKeyRole).toString();
    m_stored.showsStored();
    return true;
}

// The boxes as column values, all as text so that two sets can be compared. Both the snapshot in
// showState and the save go through here and are normalised alike. The day count is passed in
// because the save has already parsed and checked it.
core::Record::ColumnValues FrmSetTask::typedValues(int days) const
{
    return {{QStringLiteral("CNAME"), setTaskText(Text1->text())},
            {QStringLiteral("SORDER"), QString::number(Combo1->currentData().toInt())},
            {QStringLiteral("ISFIRST"), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("STATEDESC"), setTaskText(Text3->text())},
            {QStringLiteral("SCOLOR"), QString::number(m_color)},
            {QStringLiteral("ISLAST"), Check2->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("WARNTYPE"), QString::number(CboYJD->currentIndex())},
            {QStringLiteral("WARNTIME"), QString::number(days)}};
}

// Empties the boxes for a new state under the selected flow; nothing is stored yet. The root is
// passed over silently and a state node is answered with a warning. The flow must still be the
// current node at the save, which takes the flow number from it.
void FrmSetTask::NewStateItem()
{
    QTreeWidgetItem *node = TVWDB->currentItem();
    if (!node || nodeKind(node) == QStringLiteral("ion"))
        return;
    if (nodeKind(node) != QStringLiteral("FID")) {
        setTaskWarn(QStringLiteral("请选择相应的功能模块！"), kTitleColon);
        return;
    }
    Combo1->setCurrentIndex(0);
    Text1->clear();
    Text3->clear();
    setColorNumber(kSysWindowBackground);
    Text2->setText(core::LookupValue(QStringLiteral("Inf_BusinessFlow"), QStringLiteral("BusID"), QStringLiteral("cname"),
                                     nodeId(node)));
    Check2->setChecked(false);
    TxtTS->setText(QStringLiteral("0"));
    CboYJD->setCurrentIndex(-1);
    NewMode = true;
}

// Returns true after showing the text when the current node is a state of a job flow and the name
// box holds one of the two reserved names. A selected flow node has the root as its parent, so the
// check does not apply while a new state is being added.
bool FrmSetTask::systemStateRefused(const QString &text)
{
    const QTreeWidgetItem *node = TVWDB->currentItem();
    if (!node || !node->parent() || nodeKind(node->parent()) != QStringLiteral("FID"))
        return false;
    const QString name = Text1->text().trimmed();
    if (IsJobFlow(nodeId(node->parent())) && (name == QStringLiteral("已结束") || name == QStringLiteral("已取消"))) {
        setTaskWarn(text);
        return true;
    }
    return false;
}

bool FrmSetTask::SaveFlowState()
{
    if (!m_stored.readyToWrite(kTitleColon))
        return false;
    // Text2 holds the flow's name, filled by a clicked state or by NewStateItem; empty means
    // neither has supplied one, and the save ends without a message.
    if (Text2->text().isEmpty())
        return false;
    if (Text1->text().trimmed().isEmpty()) {
        setTaskWarn(QStringLiteral("请录入【状态名称】"));
        return false;
    }
    QTreeWidgetItem *node = TVWDB->currentItem();
    if (!node || nodeKind(node) == QStringLiteral("ion"))
        return false;
    if (Combo1->currentIndex() < 0) {
        setTaskWarn(QStringLiteral("请选择【触发顺序】"));
        return false;
    }
    if (systemStateRefused(QStringLiteral("该状态是系统定义状态，不可以更改")))
        return false;
    // The day count is checked here rather than left to fail in the database.
    bool daysOk = false;
    // The whole text has to be a number: "3" passes, while an empty box or "3天" clears daysOk and
    // sends the clerk back to the field.
    const int days = TxtTS->text().trimmed().toInt(&daysOk);
    if (!daysOk) {
        setTaskWarn(QStringLiteral("请录入有效的预警天数！"));
        TxtTS->setFocus();
        return false;
    }
    const QString name = setTaskText(Text1->text());
    const core::Record::ColumnValues values = typedValues(days);
    // The node of the state saved, by its number: what the window shows
    // again once the tree is read anew.
    QString savedKey = node->data(0, kSetTaskKeyRole).toString();
    const QString saved = QStringLiteral("状态【%1】").arg(name);
    // Stored or not, the server cannot yet say: once it does, a stored
    // state is the one the window shows and saves.
    const auto unknown = [this, &saved](const QString &key) {
        // The key is copied into the callback, since that may run after this function has
        // returned. A true result means the case is dealt with here, so the callers show the
        // database error only on false.
        return m_stored.outcomeUnknown(
            saved, [this, key] { m_savedKey = key; NewMode = false; }, kTitleColon);
    };
    if (NewMode) {
        if (nodeKind(node) != QStringLiteral("FID"))
            return false;
        Inf_BusiFlowState state;
        if (!state.Add(nodeId(node), values)) {
            // The key comes from the record's own number, as the current node is the flow and not
            // the new state.
            if (!unknown(state.value(Inf_BusiFlowState::BFSIDCol) + QStringLiteral("SID")))
                setTaskWarn(state.lastError().message);
            return false;
        }
        savedKey = state.value(Inf_BusiFlowState::BFSIDCol) + QStringLiteral("SID");
    } else {
        if (nodeKind(node) != QStringLiteral("SID"))
            return false;
        // Only the boxes the clerk changed, against the state as shown:
        // refused where another desk changed one of them or voided it.
        if (!m_loaded || m_loaded->value(Inf_BusiFlowState::BFSIDCol) != nodeId(node))
            return false;
        // Compares the boxes now with the boxes as last shown, so a column the clerk left alone is
        // not sent and cannot overwrite what another desk stored there.
        const core::Record::ColumnValues changed = core::ChangedSinceShown(values, m_shown);
        db::DbError error;
        if (!core::SaveLoadedValues(*m_loaded, changed, error)) {
            if (!unknown(savedKey))
                setTaskWarn(error.message);
            return false;
        }
    }
    NewMode = false;
    // The next save is checked against the stored state, read again by its
    // number and shown, whatever another desk wrote since.
    m_savedKey = savedKey;
    m_stored.afterSave(QStringLiteral("状态名称：【") + name + QStringLiteral("】保存成功！"), saved, ui::Icon::Information,
                       kTitleColon);
    return true;
}

bool FrmSetTask::readStored()
{
    if (!LoadStateTree())
        return false;
    // An empty key matches no node, since each key ends in its kind. When the state is not in the
    // tree, the loaded record is dropped and the read still counts as successful; the window then
    // has nothing to update or delete until a node is clicked.
    if (QTreeWidgetItem *node = findNode(m_savedKey))
        return showState(node);
    m_loaded.reset();
    return true;
}

bool FrmSetTask::DeleteFlowState()
{
    if (!m_stored.readyToWrite(kTitleColon))
        return false;
    QTreeWidgetItem *node = TVWDB->currentItem();
    if (Text2->text().isEmpty() || Text1->text().isEmpty() || !node || nodeKind(node) != QStringLiteral("SID"))
        return false;
    if (systemStateRefused(QStringLiteral("该状态是系统定义状态，不可以删除!")))
        return false;
    // The state as the boxes show it, read when its node was clicked: one
    // another desk changed or voided since is named, not voided, before the
    // question.
    if (!m_loaded || m_loaded->value(Inf_BusiFlowState::BFSIDCol) != nodeId(node)) {
        setTaskWarn(QStringLiteral("请重新选择要删除的状态！"));
        return false;
    }
    const core::ShownRow shown = core::ShownRecordRow(*m_loaded, QStringLiteral("状态【%1】").arg(Text1->text().trimmed()));
    const int id = nodeId(node).toInt();
    const QString name = Text1->text().trimmed();
    const QString saved = QStringLiteral("删除状态【%1】").arg(name);
    // The work receives the state number by value, and the question counts as agreed only on Yes.
    // A declined question ends without a message; other failures first go through the
    // unknown-outcome check and are then shown.
    const core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), shown,
        core::RecordWork<Inf_BusiFlowState>([id](Inf_BusiFlowState &state) { return state.Void(id); }),
        [&name] {
            return ui::showMessage(QStringLiteral("系统将删除状态：【") + name + QStringLiteral("】"), ui::Icon::Warning,
                                   kTitleColon, ui::Buttons::YesNo)
                   == ui::Answer::Yes;
        });
    if (done.outcome == core::PressResult::Declined)
        return false;
    if (!done.done()) {
        // Stored or not, the server cannot yet say: once it does, a state
        // deleted is read back as gone.
        if (!m_stored.outcomeUnknown(
                saved, [this] { m_savedKey.clear(); NewMode = false; }, kTitleColon))
            setTaskWarn(done.message);
        return false;
    }
    // Read back, the window stands on no state, as after its first load.
    NewMode = false;
    // Cleared before the read-back so that readStored selects nothing and drops the record of the
    // deleted state.
    m_savedKey.clear();
    m_stored.afterWrite(saved, kTitleColon);
    return true;
}

} // namespace vt::workflow
