/*
 * Edits the steps of each business and the possible results of each step, held as coded rows of
 * inf_busmanager and shown as a three-level tree. A clicked node is read afresh from the database
 * into the boxes, and that record together with the box values of that moment is the baseline for
 * a later save. Adding only fills the boxes and remembers the business; the row is inserted at
 * save. Deleting sets YX to 0 and keeps the row. After a write the tree is rebuilt, so a step is
 * found again by its key in m_savedKey, not by a node pointer.
 */
#include "client/workflow/FrmTDTask.h"
#include "client/core/RecordLoad.h"
#include "client/core/TextUtils.h"
#include "client/workflow/WorkflowRecords.h"

#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Rights.h"
#include "client/workflow/EditorButtons.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::workflow {

namespace {
// The key holds the whole path of a node and is unique in the tree; the tag holds just the node's
// own code, which may recur under another business.
constexpr int kTdKeyRole = Qt::UserRole;
constexpr int kTdTagRole = Qt::UserRole + 1;
const QString kTdModule = QStringLiteral("00090010");
const QString kTdTitleColon = QStringLiteral("系统提示：");

void tdWarn(const QString &text, const QString &title = ui::kDefaultTitle)
{
    ui::showMessage(text, ui::Icon::Warning, title);
}

// Gives the form in which box text is stored: trimmed, upper case, and with the straight
// apostrophe replaced by a typographic one, so " o'k " becomes "O’K".
QString tdText(const QString &s)
{
    QString t = s.trimmed().toUpper();
    t.replace(QLatin1Char('\''), QStringLiteral("’"));
    return t;
}

// The last three characters of the key tell the level: FID for a business, SID for a step, TID for
// a result. The root's key "Option" gives "ion", which is what the callers test for; no node gives
// an empty string.
QString tdKind(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTdKeyRole).toString().right(3) : QString();
}

QString tdTag(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTdTagRole).toString() : QString();
}
} // namespace

FrmTDTask::FrmTDTask(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTDTask"));
    setWindowTitle(QStringLiteral("操作管理"));
    resize(760, 460);
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("业务类型"), this));
    CboBust = new QComboBox(this);
    CboBust->setObjectName(QStringLiteral("CboBust"));
    typeRow->addWidget(CboBust, 1);
    left->addLayout(typeRow);
    TVWDB = new QTreeWidget(this);
    TVWDB->setObjectName(QStringLiteral("TVWDB"));
    TVWDB->setHeaderHidden(true);
    left->addWidget(TVWDB);
    outer->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    const auto box = [this](const char *name, int limit) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (limit > 0)
            e->setMaxLength(limit);
        return e;
    };
    TxtBUSNAME = box("TxtBUSNAME", 0);
    TxtBUSNAME->setReadOnly(true);
    // Six characters hold the longest code: three for the step and three for the result.
    TxtCode = box("TxtCode", 6);
    TxtCode->setReadOnly(true);
    TxtName = box("TxtName", 50);
    CboOrder = new QComboBox(this);
    CboOrder->setObjectName(QStringLiteral("CboOrder"));
    // Row i-1 carries the number i, so the stored order 1 is row 0. showStep relies on this
    // offset, while typedValues reads the number from the item data.
    for (int i = 1; i <= 100; ++i)
        CboOrder->addItem(QString::number(i), i);
    TxtNote = box("TxtNote", 0);
    TxtDate = box("TxtDate", 50);
    form->addRow(QStringLiteral("业务名称"), TxtBUSNAME);
    form->addRow(QStringLiteral("编码"), TxtCode);
    form->addRow(QStringLiteral("流程名称"), TxtName);
    form->addRow(QStringLiteral("触发顺序"), CboOrder);
    form->addRow(QStringLiteral("说明"), TxtNote);
    form->addRow(QStringLiteral("时间要求"), TxtDate);
    right->addLayout(form);
    right->addStretch();
    const EditorButtons cmds = AddEditorButtons(*this, *right, kTdModule, [this] { NewTaskItem(); },
                                                [this] { SaveOperation(); }, [this] { DeleteTaskItem(); });
    CmdNew = cmds.CmdNew;
    CmdOk = cmds.CmdOk;
    CmdDel = cmds.CmdDel;
    CmdExit = cmds.CmdExit;
    outer->addLayout(right, 1);

    CboOrder->setCurrentIndex(0);
    // The row number is itself the business type in the tree query: 0 for the first entry, 1 for
    // the second, so the order of the entries must not change. They are added before the signal is
    // connected, otherwise the first entry would already start a load, even without a connection.
    CboBust->addItems({QStringLiteral("空运出口"), QStringLiteral("空运进口")});
    connect(CboBust, &QComboBox::currentIndexChanged, this, [this] { LoadOperationTree(); });
    connect(TVWDB, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { NodeClick(n); });
    if (core::IsConnected())
        LoadOperationTree();
    // The code is given as a function because TxtCode changes with each step shown; it is read
    // when asked for.
    m_stored.follow(this, {{QStringLiteral("inf_busmanager"), QStringLiteral("code"), [this] { return TxtCode->text(); }}});
}

void FrmTDTask::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Walks the whole tree and returns the first node with exactly this key, or nullptr. Pointers from
// an earlier load must not be kept, as LoadOperationTree deletes all nodes.
QTreeWidgetItem *FrmTDTask::findNode(const QString &key) const
{
    for (QTreeWidgetItemIterator it(TVWDB); *it; ++it)
        if ((*it)->data(0, kTdKeyRole).toString() == key)
            return *it;
    return nullptr;
}

// Climbs from a step or result to its business node and returns that code. The root or a null node
// runs out of parents and gives an empty string.
QString FrmTDTask::businessOf(const QTreeWidgetItem *node) const
{
    while (node && tdKind(node) != QStringLiteral("FID"))
        node = node->parent();
    return tdTag(node);
}

// Rebuilds the tree for the chosen business type. The old nodes go before the query runs, so a
// failed query leaves just the root and returns false.
bool FrmTDTask::LoadOperationTree()
{
    TVWDB->clear();
    auto *root = new QTreeWidgetItem(TVWDB);
    root->setText(0, QStringLiteral("(流程,状态)"));
    root->setData(0, kTdKeyRole, QStringLiteral("Option"));
    root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    root->setExpanded(true);
    // One query for the whole type, walked in the tree's order.
    auto rs = core::Db().query(
        QStringLiteral("SELECT trim(b.code) AS bcode, trim(b.cname) AS bname, trim(m.code) AS mcode, "
                       "trim(m.cname) AS mname, length(trim(m.code)) AS len "
                       "FROM inf_busid b "
                       "LEFT JOIN (inf_busmanager m JOIN inf_busmanager s ON s.busid = m.busid AND s.yx = 1 "
                       "AND length(trim(s.code)) = 3 AND trim(s.code) = left(trim(m.code), 3)) "
                       "ON m.busid = b.code AND m.yx = 1 AND length(trim(m.code)) IN (3, 6) "
                       "WHERE b.type = ? AND b.yx = 1 "
                       "ORDER BY b.sorder, b.code, s.sorder, s.code, length(trim(m.code)), m.sorder, m.code"),
        {CboBust->currentIndex()});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QString());
        return false;
    }
    QTreeWidgetItem *business = nullptr;
    QTreeWidgetItem *step = nullptr;
    for (; !rs->eof(); rs->moveNext()) {
        const QString bcode = rs->text(QStringLiteral("bcode"));
        if (!business || tdTag(business) != bcode) {
            business = new QTreeWidgetItem(root);
            business->setText(0, QStringLiteral("【") + rs->text(QStringLiteral("bname")) + QStringLiteral("】"));
            business->setData(0, kTdKeyRole, bcode + QStringLiteral("FID"));
            business->setData(0, kTdTagRole, bcode);
            business->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
            // A new business starts without a step, so a result can't be hung under the last step
            // of the business before it.
            step = nullptr;
        }
        if (rs->isNull(QStringLiteral("mcode")))
            continue;
        const QString code = rs->text(QStringLiteral("mcode"));
        const QString name = QStringLiteral("【") + rs->text(QStringLiteral("mname")) + QStringLiteral("】");
        if (code.size() == 3) {
            step = new QTreeWidgetItem(business);
            step->setText(0, name);
            // For business 0001 and step 002 the key is "0001FID002SID", and its result 002001
            // gets "0001FID002SID002001TID". SaveOperation builds the same form for a new row, so
            // both places must change together.
            step->setData(0, kTdKeyRole, bcode + QStringLiteral("FID") + code + QStringLiteral("SID"));
            step->setData(0, kTdTagRole, code);
            step->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
        } else if (step && code.left(3) == tdTag(step)) {
            auto *result = new QTreeWidgetItem(step);
            result->setText(0, name);
            result->setData(0, kTdKeyRole, step->data(0, kTdKeyRole).toString() + code + QStringLiteral("TID"));
            result->setData(0, kTdTagRole, code);
            result->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        }
    }
    return true;
}

void FrmTDTask::NodeClick(QTreeWidgetItem *node) { showStep(node); }

bool FrmTDTask::showStep(QTreeWidgetItem *node)
{
    if (!node)
        return true;
    // readStored comes here without a click, and adding, saving and deleting all work on the
    // current node.
    TVWDB->setCurrentItem(node);
    // The fields now belong to the clicked node, so a pending add ends
    // rather than being saved under another node.
    NewMode = false;
    // Cleared before anything is read: on a failure, a missing row or a business node there is
    // then no baseline, and SaveOperation refuses to update.
    m_loaded.reset();
    const QString kind = tdKind(node);
    if (kind == QStringLiteral("FID")) {
        const std::optional<QString> business =
            core::TryLookupValue(QStringLiteral("INF_BUSID"), QStringLiteral("Code"), QStringLiteral("Cname"), tdTag(node));
        if (!business) {
            tdWarn(core::Db().lastError().message);
            return false;
        }
        TxtBUSNAME->setText(*business);
        return true;
    }
    if (kind != QStringLiteral("SID") && kind != QStringLiteral("TID"))
        return true;
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM inf_busmanager WHERE code = ? AND busid = ?"),
                               {tdTag(node), businessOf(node)});
    if (!rs) {
        tdWarn(core::Db().lastError().message);
        return false;
    }
    if (rs->eof())
        return true;
    // The step as shown: what a save is checked against.
    const std::optional<QString> business = core::TryLookupValue(QStringLiteral("INF_BUSID"), QStringLiteral("Code"),
                                                                 QStringLiteral("Cname"), rs->text(QStringLiteral("busid")));
    if (!business) {
        tdWarn(core::Db().lastError().message);
        return false;
    }
    m_loaded.emplace();
    m_loaded->Db2Obj(*rs);
    TxtBUSNAME->setText(*business);
    TxtDate->setText(rs->text(QStringLiteral("mustdate")));
    TxtCode->setText(rs->text(QStringLiteral("code")).trimmed());
    TxtName->setText(rs->text(QStringLiteral("cname")));
    // An order outside 1 to 100 finds no row and leaves the box without a selection.
    CboOrder->setCurrentIndex(rs->value(QStringLiteral("sorder")).toInt() - 1);
    TxtNote->setText(rs->text(QStringLiteral("bz")));
    // Taken from the filled boxes and not from the record, so both sides of the later comparison
    // have gone through tdText. A stored "abc" reads as "ABC" both times and doesn't count as an
    // edit.
    m_shown = typedValues();
    // The step shown is the one read again after the desk's commits.
    m_savedKey = node->data(0, kTdKeyRole).toString();
    m_stored.showsStored();
    return true;
}

// Without a selected order it gives 1. Called once as the step is shown and again at save; the
// difference is what an update writes.
core::Record::ColumnValues FrmTDTask::typedValues() const
{
    const int order = CboOrder->currentIndex() < 0 ? 1 : CboOrder->currentData().toInt();
    return {{QStringLiteral("CNAME"), tdText(TxtName->text())},
            {QStringLiteral("SORDER"), QString::number(order)},
            {QStringLiteral("BZ"), tdText(TxtNote->text())},
            {QStringLiteral("MUSTDATE"), tdText(TxtDate->text())}};
}

// Prepares a new row without touching the database. On a business node it becomes a step, on a
// step node a result of it; a result can have nothing below it, so there nothing happens.
void FrmTDTask::NewTaskItem()
{
    QTreeWidgetItem *node = TVWDB->currentItem();
    if (!node) {
        tdWarn(QStringLiteral("请选择要添加操作流程！"), kTdTitleColon);
        return;
    }
    const QString kind = tdKind(node);
    if (kind == QStringLiteral("ion")) {
        tdWarn(QStringLiteral("请选择要添加的操作流程！"), kTdTitleColon);
        return;
    }
    if (kind == QStringLiteral("TID"))
        return;
    const QString business = businessOf(node);
    // Deleted rows count too, so that a deleted code is never given again.
    QVariant count;
    QString prefix;
    if (kind == QStringLiteral("FID")) {
        count = core::Db().scalar(
            QStringLiteral("SELECT count(*) FROM inf_busmanager WHERE length(trim(code)) = 3 AND busid = ?"), {business});
    } else {
        prefix = tdTag(node);
        count = core::Db().scalar(QStringLiteral("SELECT count(*) FROM inf_busmanager WHERE length(trim(code)) = 6 "
                                                 "AND busid = ? AND left(trim(code), 3) = ?"),
                                  {business, prefix});
    }
    if (!count.isValid()) {
        tdWarn(core::Db().lastError().message);
        return;
    }
    // The next number is the row count plus one, padded to three digits: two steps give 003, and
    // four results under step 001 give 001005.
    TxtCode->setText(prefix + QStringLiteral("%1").arg(count.toInt() + 1, 3, 10, QLatin1Char('0')));
    TxtName->clear();
    TxtNote->clear();
    TxtDate->clear();
    CboOrder->setCurrentIndex(0);
    // Kept apart from the selection, as the current node may move before the save.
    m_newBusiness = business;
    NewMode = true;
}

// Inserts the pending row in NewMode, otherwise updates the step last shown. An empty code or name
// ends it without a message.
bool FrmTDTask::SaveOperation()
{
    if (!m_stored.readyToWrite(kTdTitleColon))
        return false;
    if (TxtCode->text().trimmed().isEmpty() || TxtName->text().trimmed().isEmpty())
        return false;
    QTreeWidgetItem *node = TVWDB->currentItem();
    const QString kind = tdKind(node);
    // A business node has no row of its own to save.
    if (!node || kind == QStringLiteral("ion") || (!NewMode && kind == QStringLiteral("FID"))) {
        tdWarn(QStringLiteral("请选择业务操作名称！"), kTdTitleColon);
        return false;
    }
    const QString name = tdText(TxtName->text());
    const core::Record::ColumnValues values = typedValues();
    // The node of the step saved, by its business and code: what the window
    // shows again once the tree is read anew.
    QString savedKey = node->data(0, kTdKeyRole).toString();
    if (NewMode) {
        const QString code = TxtCode->text().trimmed();
        savedKey = m_newBusiness + QStringLiteral("FID") + code.left(3) + QStringLiteral("SID");
        if (code.size() > 3)
            savedKey += code + QStringLiteral("TID");
    }
    Inf_BusManager step;
    bool ok;
    const QString saved = QStringLiteral("任务【%1】").arg(name);
    // Stored or not, the server cannot yet say: once it does, a stored
    // step is the one the window shows and saves.
    const auto unknown = [this, &saved, &savedKey] {
        return m_stored.outcomeUnknown(
            saved, [this, key = savedKey] { m_savedKey = key; NewMode = false; }, kTdTitleColon);
    };
    if (NewMode) {
        core::Record::ColumnValues all{{QStringLiteral("CODE"), TxtCode->text().trimmed()},
                                       {QStringLiteral("BUSID"), m_newBusiness}};
        all.insert(all.end(), values.begin(), values.end());
        // The tree query takes only rows with YX = 1, so without this the new step would not
        // appear.
        all.push_back({QStringLiteral("YX"), QStringLiteral("1")});
        ok = step.setValues(all) && step.Insert();
    } else {
        // Only the boxes the clerk changed, against the step as shown:
        // refused where another desk changed one of them or voided the step.
        if (!m_loaded || !core::SameKey(m_loaded->value(Inf_BusManager::CODECol), tdTag(node))) {
            tdWarn(QStringLiteral("请选择业务操作名称！"), kTdTitleColon);
            return false;
        }
        db::DbError error;
        const core::Record::ColumnValues changed = core::ChangedSinceShown(values, m_shown);
        if (!core::SaveLoadedValues(*m_loaded, changed, error)) {
            if (!unknown())
                tdWarn(error.message, kTdTitleColon);
            return false;
        }
        ok = true;
    }
    if (!ok) {
        // Asked before the error is shown, since an insert with an unknown outcome must not be
        // reported as failed.
        if (unknown())
            return false;
        const db::DbError &e = step.lastError();
        // 23505 is PostgreSQL's unique violation. Two desks that press add before either has saved
        // count the same rows and can both get 003; the later one has to add again for a fresh
        // number.
        tdWarn(e.code == QLatin1String("23505") ? QStringLiteral("编码已存在，请重新新增！") : e.message, kTdTitleColon);
        return false;
    }
    NewMode = false;
    // The next save is checked against the stored step, read again by its
    // key and shown, whatever another desk wrote since.
    m_savedKey = savedKey;
    m_stored.afterSave(QStringLiteral("任务名称：【") + name + QStringLiteral("】保存成功！"), saved, ui::Icon::Information,
                       kTdTitleColon);
    return true;
}

// Rebuilds the tree and shows the node of m_savedKey again. If it is gone, or the key was cleared
// by a delete, the boxes keep their text but the baseline is dropped, so that text can't be saved
// as an update.
bool FrmTDTask::readStored()
{
    if (!LoadOperationTree())
        return false;
    if (QTreeWidgetItem *node = findNode(m_savedKey))
        return showStep(node);
    m_loaded.reset();
    return true;
}

bool FrmTDTask::DeleteTaskItem()
{
    if (!m_stored.readyToWrite(kTdTitleColon))
        return false;
    QTreeWidgetItem *node = TVWDB->currentItem();
    const QString kind = tdKind(node);
    if (TxtCode->text().trimmed().isEmpty() || TxtName->text().trimmed().isEmpty() || !node
        || kind == QStringLiteral("ion"))
        return false;
    if (ui::showMessage(QStringLiteral("系统将删除：【") + TxtName->text().trimmed() + QStringLiteral("】"),
                        ui::Icon::Warning, kTdTitleColon, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return false;
    // A business node voids every step of the business.
    Inf_BusManager step;
    // Step 001 of business 0001 is matched by CODE, BUSID and YX = 1; a business node leaves CODE
    // out. Voiding a step changes its own row only: its results keep YX = 1 but leave the tree,
    // because the query needs a live step above them.
    core::Record::ColumnValues filters{{QStringLiteral("BUSID"), kind == QStringLiteral("FID") ? tdTag(node) : businessOf(node)}};
    if (kind != QStringLiteral("FID"))
        filters.insert(filters.begin(), {QStringLiteral("CODE"), tdTag(node)});
    // Only live rows are voided: none left means another desk did it first.
    filters.push_back({QStringLiteral("YX"), QStringLiteral("1")});
    const QString saved = QStringLiteral("删除【%1】").arg(TxtName->text().trimmed());
    int rows = 0;
    if (!step.UpdateWhere({{QStringLiteral("YX"), QStringLiteral("0")}}, filters, &rows)) {
        // Stored or not, the server cannot yet say: once it does, what was
        // deleted is read back as gone.
        if (!m_stored.outcomeUnknown(
                saved, [this] { m_savedKey.clear(); NewMode = false; }, kTdTitleColon))
            tdWarn(step.lastError().message);
        return false;
    }
    if (rows == 0) {
        tdWarn(QStringLiteral("【") + TxtName->text().trimmed() + QStringLiteral("】已经删除，未作任何修改。"), kTdTitleColon);
        // Nothing was written, so the tree is just loaded again to drop the node that another desk
        // voided.
        LoadOperationTree();
        return false;
    }
    // Read back, the window stands on no node: a business node would take
    // the next 删除 for all of its steps.
    NewMode = false;
    m_savedKey.clear();
    m_stored.afterWrite(saved, kTdTitleColon);
    return true;
}

} // namespace vt::workflow
