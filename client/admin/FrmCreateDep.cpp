/*
 * Shows the departments of inf_depart as a tree and lets a user with the right add, change or
 * withdraw one. A clicked node fills the boxes and leaves its record in m_loaded, which the next
 * save compares with; drawing a new code sets NewMode instead, and the same save then inserts.
 * After a save, readStored rebuilds the tree and clicks the stored department again, so the boxes
 * and m_loaded start from the database. Tree, selection and lookup share one key form: the code
 * with a three-letter suffix, or "Root".
 */
#include "client/admin/FrmCreateDep.h"
#include "ui_FrmCreateDep.h"

#include "client/admin/AdminRoutines.h"
#include "client/admin/UserRecords.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QHash>
#include <QStyle>
#include <QTreeWidgetItem>

namespace vt::admin {

namespace {
constexpr int kDepKeyRole = Qt::UserRole;
const QString kDepRootKey = QStringLiteral("Root");
// Indexed by level - 1, so code 0102 gets the key 0102SID. Each suffix must stay three characters
// long, because findNode, selectedCode and NodeClick get the code back by chopping three.
const QString kDepLevelSuffix[] = {QStringLiteral("FID"), QStringLiteral("SID"), QStringLiteral("TID"),
                                QStringLiteral("FOR")};
// A deeper tree needs more than a larger number here: a further suffix above and the longer code
// length in LoadDepartmentTree's query, or the new departments would be stored but not shown.
constexpr int kDepMaxLevels = 4;

void depMessage(const QString &text)
{
    ui::showMessage(text, ui::Icon::Warning);
}
} // namespace

FrmCreateDep::FrmCreateDep(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::FrmCreateDep>())
{
    ui->setupUi(this);
    ui->formLayout->setColumnStretch(0, 1);
    ui->formLayout->setColumnStretch(1, 2);
    connect(ui->TVWDB1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { NodeClick(item); });
    connect(ui->CmdNew, &QPushButton::clicked, this, &FrmCreateDep::NewDepartment);
    connect(ui->CmdOk, &QPushButton::clicked, this, [this] { SaveDepartment(); });
    connect(ui->CmdDel, &QPushButton::clicked, this, &FrmCreateDep::DeleteDepartment);
    connect(ui->CmdExit, &QPushButton::clicked, this, &FrmCreateDep::Exit);

    // One right, "A", governs adding, saving and withdrawing alike; without it the tree can still
    // be browsed.
    const bool mayEdit = core::IsConnected() && core::HasCmdRight(kDepartmentsModule, QStringLiteral("A"));
    for (QPushButton *b : {ui->CmdNew, ui->CmdOk, ui->CmdDel})
        b->setEnabled(mayEdit);
    if (core::IsConnected())
        LoadDepartmentTree();
    // The code is handed over as a function, so it is taken from the box when asked for; at this
    // point the box is still empty.
    m_stored.follow(this, {{QStringLiteral("inf_depart"), QStringLiteral("code"), [this] { return ui->TxtCode->text(); }}});
}

FrmCreateDep::~FrmCreateDep() = default;

void FrmCreateDep::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

QTreeWidgetItem *FrmCreateDep::findNode(const QString &key) const
{
    QTreeWidgetItemIterator it(ui->TVWDB1);
    for (; *it; ++it) {
        const QString k = (*it)->data(0, kDepKeyRole).toString();
        // Both forms match, "0102SID" and the bare "0102", and only as a whole, so "01" does not
        // find 0102. The root is kept out of the chopping, which would make "R" of it.
        if (k == key || (k != kDepRootKey && k.chopped(3) == key))
            return *it;
    }
    return nullptr;
}

bool FrmCreateDep::LoadDepartmentTree()
{
    // This deletes the nodes and with them the selection: a QTreeWidgetItem pointer from before
    // the call must not be used afterwards, and selectedCode is empty until a node is made current
    // again.
    ui->TVWDB1->clear();
    auto *root = new QTreeWidgetItem(ui->TVWDB1);
    root->setText(0, QStringLiteral("部门设置"));
    root->setData(0, kDepKeyRole, kDepRootKey);
    root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    // The order matters: a parent's code is the beginning of its children's and sorts before them
    // (01, 0102, 02), so the parent's node exists by the time a child looks for it.
    auto rs = core::Db().query(QStringLiteral("SELECT trim(code) AS code, trim(zwjc) AS zwjc FROM inf_depart "
                                              "WHERE yx = 1 AND length(trim(code)) IN (2, 4, 6, 8) ORDER BY code"));
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return false;
    }
    // A department is shown under its parent; one whose parent is
    // withdrawn stays out of the tree with it.
    QHash<QString, QTreeWidgetItem *> byCode;
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = rs->text(QStringLiteral("code"));
        // Two characters make a level: 010203 is level 3 and looks for 0102, while 01 is level 1
        // and hangs from the root.
        const int level = int(code.size() / 2);
        QTreeWidgetItem *parent = level == 1 ? root : byCode.value(code.left(code.size() - 2));
        if (!parent)
            continue;
        auto *node = new QTreeWidgetItem(parent);
        node->setText(0, code + QStringLiteral("【") + rs->text(QStringLiteral("zwjc")) + QStringLiteral("】"));
        node->setData(0, kDepKeyRole, code + kDepLevelSuffix[level - 1]);
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
        // Only placed nodes are entered, so the descendants of a skipped department find no parent
        // either and are skipped in turn.
        byCode.insert(code, node);
    }
    root->setExpanded(true);
    return true;
}

// Gives an empty string when nothing is selected, "Root" for the root and otherwise the bare code.
// Callers must sort out the first two before using the result as a code.
QString FrmCreateDep::selectedCode() const
{
    const QTreeWidgetItem *node = ui->TVWDB1->currentItem();
    if (!node)
        return {};
    const QString key = node->data(0, kDepKeyRole).toString();
    return key == kDepRootKey ? key : key.chopped(3);
}

// Empties the boxes only. The tree selection, NewMode and m_loaded stay as they are and are the
// caller's to settle.
void FrmCreateDep::clearDetails()
{
    for (QLineEdit *box : {ui->TxtCode, ui->TxtBMDM, ui->TxtZWJC, ui->TxtCname, ui->TxtEName, ui->TxtEWJC, ui->TxtTEL,
                           ui->TxtFax})
        box->clear();
    ui->TxtBZ->clear();
}

bool FrmCreateDep::NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return false;
    ui->TVWDB1->setCurrentItem(node);
    // A click ends new mode, so that a save never inserts under a code
    // the user did not draw.
    NewMode = false;
    const QString key = node->data(0, kDepKeyRole).toString();
    // The root shows the row stored under 00. When there is no such row the click returns false
    // and the boxes keep their contents.
    const QString code = key == kDepRootKey ? QStringLiteral("00") : key.chopped(3);
    auto rs = core::Db().query(QStringLiteral("SELECT code, bmdm, zwjc, cname, ename, ejc, tel, fax, bz "
                                              "FROM inf_depart WHERE code = ?"),
                               {code});
    if (!rs) {
        depMessage(core::Db().lastError().message);
        return false;
    }
    if (rs->eof())
        return false;
    // Loaded into a local record first: m_loaded and the boxes change only after both reads
    // succeeded, so a failed one leaves them matching each other.
    auto loaded = std::make_unique<Inf_Depart>();
    bool found = false;
    if (!loaded->Load(code, found)) {
        depMessage(loaded->lastError().message);
        return false;
    }
    // Null when the record was not found; SaveDepartment then has nothing to compare with and
    // changes the row by its code alone.
    m_loaded = found ? std::move(loaded) : nullptr;
    ui->TxtCode->setText(rs->text(QStringLiteral("code")).trimmed());
    // From here on the texts go in untrimmed, so that SaveDepartment can tell an untouched box by
    // comparing it with m_loaded.
    ui->TxtBMDM->setText(rs->text(QStringLiteral("bmdm")));
    ui->TxtZWJC->setText(rs->text(QStringLiteral("zwjc")));
    ui->TxtCname->setText(rs->text(QStringLiteral("cname")));
    ui->TxtEName->setText(rs->text(QStringLiteral("ename")));
    ui->TxtEWJC->setText(rs->text(QStringLiteral("ejc")));
    ui->TxtTEL->setText(rs->text(QStringLiteral("tel")));
    ui->TxtFax->setText(rs->text(QStringLiteral("fax")));
    ui->TxtBZ->setPlainText(rs->text(QStringLiteral("bz")));
    // The department shown is the one read again after the desk's commits.
    m_savedCode = code;
    m_stored.showsStored();
    return true;
}

bool FrmCreateDep::readStored()
{
    if (!LoadDepartmentTree())
        return false;
    // Clicking the node in code refills the boxes, renews m_loaded and ends new mode, just as a
    // click by the user does.
    if (QTreeWidgetItem *node = findNode(m_savedCode))
        return NodeClick(node);
    // Withdrawn meanwhile: the tree shows what is stored.
    m_loaded.reset();
    return true;
}

void FrmCreateDep::NewDepartment()
{
    // Set before the checks below, so new mode is on and the boxes are empty even when one of them
    // returns early. SaveDepartment refuses as long as the code box is empty.
    NewMode = true;
    clearDetails();
    const QString parent = selectedCode();
    if (parent.isEmpty()) {
        depMessage(QStringLiteral("请选择部门名称"));
        return;
    }
    const QString prefix = parent == kDepRootKey ? QString() : parent;
    // The level of the parent decides: 010203 counts 3 and may have a child, 01020304 counts 4 and
    // may not. The root's empty prefix counts 0.
    if (prefix.size() / 2 >= kDepMaxLevels) {
        depMessage(QStringLiteral("不能再添加下一级部门设置！"));
        return;
    }
    m_newPrefix = prefix;
    // Empty when the level is full or the read failed, after a message from nextChildCode; the
    // code box then stays empty as well.
    m_drawnCode = nextChildCode(prefix);
    ui->TxtCode->setText(m_drawnCode);
}

QString FrmCreateDep::nextChildCode(const QString &prefix)
{
    // The next number after every child, withdrawn ones too, so that a
    // withdrawn department's code is never given again.
    const QVariant last = core::Db().scalar(
        QStringLiteral("SELECT coalesce(max(CAST(substr(trim(code), ?) AS integer)), 0) FROM inf_depart "
                       "WHERE left(trim(code), ?) = coalesce(CAST(? AS text), '') AND length(trim(code)) = ? AND substr(trim(code), ?) ~ '^[0-9]{2}$'"),
        {int(prefix.size()) + 1, int(prefix.size()), prefix, int(prefix.size()) + 2, int(prefix.size()) + 1});
    // Invalid means the read failed. A parent without children gives 0 through coalesce, and its
    // first child gets 01.
    if (!last.isValid()) {
        depMessage(core::Db().lastError().message);
        return {};
    }
    const int next = last.toInt() + 1;
    // 100 would need a third character and break the two per level. The highest number counts, not
    // the number of rows, so a level is full once 99 was given, even with gaps below it.
    if (next > 99) {
        depMessage(QStringLiteral("该级部门已满，不能再添加！"));
        return {};
    }
    return prefix + QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
}

bool FrmCreateDep::SaveDepartment()
{
    if (!m_stored.readyToWrite())
        return false;
    if (ui->TxtZWJC->text().isEmpty()) {
        depMessage(QStringLiteral("请录入中文简称"));
        return false;
    }
    if (ui->TxtCode->text().isEmpty()) {
        depMessage(QStringLiteral("请选择相应的部门级别！"));
        return false;
    }
    QString code = ui->TxtCode->text().trimmed().toUpper();
    // True only while the code box still names the loaded department. With another code typed in,
    // the loaded texts belong to a different row and must not be compared.
    const bool againstLoaded = !NewMode && m_loaded
                               && m_loaded->value(Inf_Depart::CODECol).trimmed().compare(code, Qt::CaseInsensitive) == 0;
    // A box still showing what was loaded keeps the stored text; a typed
    // one is stored trimmed and in capitals.
    const auto up = [&](const QString &s, int column, bool trim = true) {
        // A stored "abc " left alone goes back exactly as it is; edited to "abd " it becomes
        // "ABD". Without this test, saving one field would also alter the case and spaces of the
        // others.
        if (againstLoaded && s == m_loaded->value(column))
            return s;
        return (trim ? s.trimmed() : s).toUpper();
    };
    // CODE is not among the values, so a change leaves the key alone; the insert puts it in front.
    // EJC is the one text passed on untrimmed.
    const core::Record::ColumnValues values{
        {QStringLiteral("BMDM"), up(ui->TxtBMDM->text(), Inf_Depart::BMDMCol)},
        {QStringLiteral("ZWJC"), up(ui->TxtZWJC->text(), Inf_Depart::ZWJCCol)},
        {QStringLiteral("CNAME"), up(ui->TxtCname->text(), Inf_Depart::CNAMECol)},
        {QStringLiteral("ENAME"), up(ui->TxtEName->text(), Inf_Depart::ENAMECol)},
        {QStringLiteral("EJC"), up(ui->TxtEWJC->text(), Inf_Depart::EJCCol, false)},
        {QStringLiteral("TEL"), up(ui->TxtTEL->text(), Inf_Depart::TELCol)},
        {QStringLiteral("FAX"), up(ui->TxtFax->text(), Inf_Depart::FAXCol)},
        {QStringLiteral("BZ"), up(ui->TxtBZ->toPlainText(), Inf_Depart::BZCol)}};
    Inf_Depart department;
    bool ok;
    QString drawnTaken; // the drawn code another desk took meanwhile
    if (NewMode) {
        // The key decides: a code this window drew and another desk saved
        // first is drawn again under the same parent, the typed details
        // kept; a code the clerk typed is the clerk's to change.
        for (int attempt = 0;; ++attempt) {
            core::Record::ColumnValues withCode{{QStringLiteral("CODE"), code}};
            withCode.insert(withCode.end(), values.begin(), values.end());
            ok = department.Add(withCode);
            // 23505 is PostgreSQL's unique violation. Another pass follows only for that error,
            // only while the code is the drawn one, and at most 20 times: if 0105 is taken, 0106
            // may be drawn and tried.
            if (ok || department.lastError().code != QLatin1String("23505") || attempt >= 20
                || code.compare(m_drawnCode, Qt::CaseInsensitive) != 0)
                break;
            const QString next = nextChildCode(m_newPrefix);
            // The reason has been shown already. New mode and the typed details stay, so the clerk
            // can try again.
            if (next.isEmpty())
                return false;
            // Only the first code taken is kept, the one the clerk saw, so the closing message
            // compares it with the code finally stored.
            if (drawnTaken.isEmpty())
                drawnTaken = code;
            code = next;
            // Must move along with code, or the comparison above would take the next collision for
            // a typed code and stop.
            m_drawnCode = next;
            ui->TxtCode->setText(next);
        }
    } else if (againstLoaded) {
        ok = department.ChangeLoaded(*m_loaded, values);
    } else {
        ok = department.Change(code, values);
    }
    // Read back by this code once stored, also when the commit's answer
    // was lost and the server later says it stands.
    m_savedCode = code;
    if (!ok) {
        const db::DbError &e = department.lastError();
        // The mode and the boxes are left as they are, so the entry can be corrected and saved
        // again.
        showDataError(e.code == QLatin1String("23505") ? QStringLiteral("部门编码已存在，请重新新增！") : e.message);
        return false;
    }
    // The next save starts from the stored row, shown.
    NewMode = false;
    m_stored.afterSave(drawnTaken.isEmpty()
                           ? QStringLiteral("系统保存成功！")
                           : QStringLiteral("系统保存成功！\n部门编码 %1 已被其他用户使用，本部门的编码为 %2。").arg(drawnTaken, code),
                       QStringLiteral("部门 %1 ").arg(code));
    return true;
}

void FrmCreateDep::DeleteDepartment()
{
    const QString code = selectedCode();
    if (code.isEmpty()) {
        depMessage(QStringLiteral("请选择部门名称"));
        return;
    }
    if (code == kDepRootKey)
        return;
    if (ui::showMessage(QStringLiteral("确实要删除该部门吗？"), ui::Icon::Warning, ui::kDefaultTitle,
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    Inf_Depart department;
    // The code comes from the tree selection, not from the code box. The row is withdrawn rather
    // than removed, and so still counts when nextChildCode looks for the highest number.
    if (!department.Withdraw(code)) {
        depMessage(department.lastError().message);
        // Already withdrawn elsewhere: the tree shows what is stored.
        if (department.lastError().code == core::kDeletedElsewhere) {
            LoadDepartmentTree();
            clearDetails();
            m_loaded.reset();
        }
        return;
    }
    // Dropped along with the node and the details, so that no later save compares with the
    // withdrawn department.
    m_loaded.reset();
    LoadDepartmentTree();
    clearDetails();
    ui::showMessage(QStringLiteral("系统删除成功！"), ui::Icon::Information);
    NewMode = false;
}

void FrmCreateDep::Exit()
{
    if (NewMode
        && ui::showMessage(QStringLiteral("系统提示：确实要退出该模块吗？"), ui::Icon::Warning, ui::kDefaultTitle,
                           ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    NewMode = false;
    // Named with its class on purpose: this window's own reject calls Exit, and a plain call would
    // go round without end.
    QDialog::reject();
}

// Escape and the title bar's close button arrive here, so they ask the same question as the exit
// button.
void FrmCreateDep::reject()
{
    Exit();
}

} // namespace vt::admin
