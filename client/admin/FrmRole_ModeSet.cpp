/*
 * Edits one role: its names, its information areas and the commands it may use. buildTree fills
 * two trees from the same query, one with the commands granted and one with those still on offer,
 * and Grant and Revoke write at once and rebuild both. Names and areas wait for SaveRole, which
 * writes them with the role's module rows in one transaction. LoadRole keeps the role and area
 * values it read, so that the save can be checked against them. IsNew blocks granting and the
 * other tabs until a first save has given the role an id.
 */
#include "client/admin/FrmRole_ModeSet.h"
#include "ui_FrmRole_ModeSet.h"

#include "client/admin/AdminRoutines.h"
#include "client/admin/RoleRecords.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QTreeWidgetItem>

namespace vt::admin {

namespace {
// The key names a node of any level; the tag is set on command nodes only and holds the command's
// codeid.
constexpr int kRoleNodeKeyRole = Qt::UserRole;
constexpr int kRoleNodeTagRole = Qt::UserRole + 1;

QTreeWidgetItem *roleAddNode(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    auto *item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setData(0, kRoleNodeKeyRole, key);
    return item;
}

// Called only for types above 0, so the default branch stands for type 3 and higher.
QString roleScopeText(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("【个人】");
    case 2:
        return QStringLiteral("【同组】");
    default:
        return QStringLiteral("【全部】");
    }
}

// Walks the node and everything below it, collecting the codeids of tagged nodes. A command gives
// its own id, a module or group gives those of all its commands, and a bare root gives none.
void roleCollectCommands(QTreeWidgetItem *node, QStringList &tags)
{
    const QVariant tag = node->data(0, kRoleNodeTagRole);
    if (tag.isValid())
        tags << tag.toString();
    for (int i = 0; i < node->childCount(); ++i)
        roleCollectCommands(node->child(i), tags);
}

} // namespace

FrmRole_ModeSet::FrmRole_ModeSet(bool isNew, int roleCodeId, QWidget *parent)
    : QDialog(parent), IsNew(isNew), SRoleCodeID(roleCodeId), ui(std::make_unique<Ui::FrmRole_ModeSet>())
{
    ui->setupUi(this);
    ui->txtCName->setMaxLength(50);
    ui->txtEName->setMaxLength(50);
    for (QLineEdit *box : {ui->txtCName, ui->txtEName, ui->txtNotes})
        connect(box, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    ui->ListView1->header()->setStretchLastSection(true);
    // The rights of a new role are given after its first save.
    connect(ui->SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (IsNew && index != 0)
            ui->SSTab1->setCurrentIndex(0);
    });
    connect(ui->Cmd1, &QPushButton::clicked, this, &FrmRole_ModeSet::Grant);
    connect(ui->Cmd2, &QPushButton::clicked, this, &FrmRole_ModeSet::Revoke);
    connect(ui->CmdOK, &QPushButton::clicked, this, [this] { SaveRole(); });
    connect(ui->CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Without a connection the window opens with empty trees and lists, and m_stored is not told
    // to follow any rows.
    if (!core::IsConnected())
        return;
    // The area list has to be filled before LoadRole, which ticks rows already in it.
    LoadAvailableRights();
    FillAreaList();
    ui->txtCName->clear();
    ui->txtEName->clear();
    ui->txtNotes->clear();
    if (IsNew)
        LoadGrantedRights(); // the root alone
    else
        LoadRole();
    // The id is worked out when the function is called, not here, so a new role gives "-" before
    // its first save and its real id afterwards.
    m_stored.follow(this, {{QStringLiteral("inf_role"), QStringLiteral("codeid"),
                            [this] { return SRoleCodeID ? QString::number(SRoleCodeID) : QStringLiteral("-"); }},
                           {QStringLiteral("inf_role_qy"), QStringLiteral("rolecodeid"),
                            [this] { return SRoleCodeID ? QString::number(SRoleCodeID) : QStringLiteral("-"); }}});
}

FrmRole_ModeSet::~FrmRole_ModeSet() = default;

void FrmRole_ModeSet::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Searches the tree from the top, parents before children, and gives the first node with the key
// or null.
QTreeWidgetItem *FrmRole_ModeSet::findNode(QTreeWidget *tree, const QString &key)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if (nodeKey(*it) == key)
            return *it;
    }
    return nullptr;
}

QString FrmRole_ModeSet::nodeKey(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kRoleNodeKeyRole).toString() : QString();
}

// Relies on the query's order by group, module and type: a new parent node is opened whenever a
// row's key differs from that of the last one. With another order the same group or module would
// appear several times.
void FrmRole_ModeSet::buildTree(QTreeWidget *tree, bool granted)
{
    tree->clear();
    auto *root = new QTreeWidgetItem(tree);
    root->setText(0, QStringLiteral("角色权限列表"));
    root->setData(0, kRoleNodeKeyRole, QStringLiteral("Option"));
    root->setExpanded(true);

    // The live commands of live modules of live groups, split between the
    // role's grants and the rest. A role that has never been saved is
    // offered the modules that any role has rows for.
    bool fresh = IsNew;
    // A saved role without any module rows is treated like a new one here, as it would otherwise
    // be offered nothing.
    if (!granted && !fresh) {
        const QVariant n = core::Db().scalar(QStringLiteral("SELECT count(*) FROM inf_role_mode WHERE rolecodeid = ?"),
                                             {SRoleCodeID});
        if (!n.isValid()) {
            showDataError(core::Db().lastError().message, QString());
            return;
        }
        fresh = n.toLongLong() == 0;
    }
    // A new role has no id to look up, so its granted tree is the root node alone.
    if (granted && IsNew)
        return;
    // A module code has 8 characters and its first 4 are the code of its group: module 01020003
    // belongs to group 0102. A command is left out as soon as it, its module or its group is not
    // live.
    const QString base = QStringLiteral(
        "SELECT g.code AS gcode, g.cname AS gname, m.code AS mcode, m.cname AS mname,"
        "       c.type, c.cmdkey, c.cmdname, c.codeid"
        "  FROM inf_modecmd c"
        "  JOIN inf_mode m ON m.code = c.modecode AND m.yx = 1 AND length(m.code) = 8"
        "  JOIN inf_mode g ON g.code = left(m.code, 4) AND g.yx = 1"
        " WHERE c.yx = 1 AND %1"
        " ORDER BY g.code, m.code, c.type, c.cmdkey");
    std::optional<db::Recordset> rs;
    if (granted) {
        rs = core::Db().query(base.arg(QStringLiteral(
                                  "EXISTS (SELECT 1 FROM inf_qxtemp q WHERE q.cmdcodeid = c.codeid AND q.roleid = ?)")),
                              {SRoleCodeID});
    } else {
        // When fresh is true both OR conditions hold at once: any module with a row for some role
        // is offered, and no command is held back as already granted. When it is false, both tests
        // apply to this role alone.
        rs = core::Db().query(
            base.arg(QStringLiteral(
                "EXISTS (SELECT 1 FROM inf_role_mode rm WHERE rm.modecode = m.code AND (? OR rm.rolecodeid = ?))"
                " AND (? OR NOT EXISTS (SELECT 1 FROM inf_qxtemp q WHERE q.cmdcodeid = c.codeid AND q.roleid = ?))")),
            {fresh, SRoleCodeID, fresh, SRoleCodeID});
    }
    if (!rs) {
        showDataError(core::Db().lastError().message, QString());
        return;
    }
    QTreeWidgetItem *group = nullptr, *module = nullptr, *scope = nullptr;
    for (; !rs->eof(); rs->moveNext()) {
        const QString g = rs->text(QStringLiteral("gcode")).trimmed();
        const QString m = rs->text(QStringLiteral("mcode")).trimmed();
        const int type = rs->value(QStringLiteral("type")).toInt();
        const QString key = rs->text(QStringLiteral("cmdkey")).trimmed();
        if (!group || nodeKey(group) != g + QStringLiteral("FID")) {
            group = roleAddNode(root, g + QStringLiteral("FID"),
                            QStringLiteral("【") + rs->text(QStringLiteral("gname")).trimmed() + QStringLiteral("】"));
            // A new group must not reuse the module node of the one before; the module change in
            // turn clears the scope node.
            module = nullptr;
        }
        if (!module || nodeKey(module) != m + QStringLiteral("SID")) {
            module = roleAddNode(group, m + QStringLiteral("SID"),
                             QStringLiteral("【") + rs->text(QStringLiteral("mname")).trimmed() + QStringLiteral("】"));
            scope = nullptr;
        }
        QTreeWidgetItem *parent = module;
        // Commands of type 0 hang directly under the module, the others under a scope node. For
        // module 01020003, type 2 and command key N, the scope key is 010200032TID and the command
        // key 010200032NFOR.
        if (type > 0) {
            const QString scopeKey = m + QString::number(type) + QStringLiteral("TID");
            if (!scope || nodeKey(scope) != scopeKey)
                scope = roleAddNode(module, scopeKey, roleScopeText(type));
            parent = scope;
        }
        QTreeWidgetItem *cmd = roleAddNode(parent, m + QString::number(type) + key + QStringLiteral("FOR"),
                                       QStringLiteral("【") + rs->text(QStringLiteral("cmdname")).trimmed()
                                           + QStringLiteral("】"));
        // Only this level gets a tag, which is what roleCollectCommands looks for.
        cmd->setData(0, kRoleNodeTagRole, rs->value(QStringLiteral("codeid")).toInt());
    }
}

void FrmRole_ModeSet::LoadAvailableRights()
{
    buildTree(ui->TVWDB2, false);
}

void FrmRole_ModeSet::LoadGrantedRights()
{
    buildTree(ui->TVWDB1, true);
}

void FrmRole_ModeSet::FillAreaList()
{
    ui->ListView1->clear();
    auto rs = core::Db().query(
        QStringLiteral("SELECT code, zwjc FROM inf_depart WHERE yx = 1 AND length(code) = 2 ORDER BY code"));
    if (!rs) {
        showDataError(core::Db().lastError().message, QString());
        return;
    }
    // Column 0 has the tick, column 1 the short name and column 2 the code. LoadRole and SaveRole
    // match and collect areas by column 2.
    for (; !rs->eof(); rs->moveNext()) {
        auto *item = new QTreeWidgetItem(ui->ListView1);
        item->setCheckState(0, Qt::Unchecked);
        item->setText(1, rs->text(QStringLiteral("zwjc")).trimmed());
        item->setText(2, rs->text(QStringLiteral("code")).trimmed());
    }
}

bool FrmRole_ModeSet::LoadRole()
{
    if (SRoleCodeID == 0)
        return false;
    auto rs = core::Db().query(QStringLiteral("SELECT cname, ename, bz FROM inf_role WHERE codeid = ?"), {SRoleCodeID});
    if (!rs) {
        showDataError(core::Db().lastError().message);
        return false;
    }
    {
        bool found = false;
        m_loadedRole = std::make_unique<Inf_Role>();
        // If the record cannot be read or is gone, no loaded copy is kept, and SaveRole then has
        // no row to compare with.
        if (!m_loadedRole->Load(SRoleCodeID, found) || !found) {
            m_loadedRole.reset();
            return false;
        }
    }
    // Unset means the areas have not been read; an empty string means they were read and there are
    // none. SaveRoleRights treats the two differently.
    m_loadedAreas.reset();
    if (!rs->eof()) {
        // Shown untrimmed, because SaveRole compares the box text with the loaded value and keeps
        // it as stored only when the two are equal.
        ui->txtCName->setText(rs->text(QStringLiteral("cname")));
        ui->txtEName->setText(rs->text(QStringLiteral("ename")));
        ui->txtNotes->setText(rs->text(QStringLiteral("bz")));
    }
    LoadGrantedRights();
    // LoadRole may find ticks from an earlier state, and the code below only sets ticks, so all
    // are cleared first.
    for (int i = 0; i < ui->ListView1->topLevelItemCount(); ++i)
        ui->ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    auto qy = core::Db().query(QStringLiteral("SELECT qy FROM inf_role_qy WHERE rolecodeid = ?"), {SRoleCodeID});
    if (!qy) {
        showDataError(core::Db().lastError().message);
        return false;
    }
    // A role without an areas row is given one through Ensure. The loaded areas then count as read
    // and empty, so a later save is still checked against them.
    if (qy->eof()) {
        Inf_Role_Qy areas;
        if (!areas.Ensure(SRoleCodeID)) {
            showDataError(areas.lastError().message);
            return false;
        }
        m_loadedAreas = QString();
        return true;
    }
    m_loadedAreas = qy->text(QStringLiteral("qy"));
    // Stored text such as ";01;02" splits into an empty piece, 01 and 02. The empty piece matches
    // no two-character area code.
    const QStringList areas = qy->text(QStringLiteral("qy")).split(QLatin1Char(';'));
    for (int i = 0; i < ui->ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ui->ListView1->topLevelItem(i);
        if (areas.contains(item->text(2), Qt::CaseInsensitive))
            item->setCheckState(0, Qt::Checked);
    }
    return true;
}

void FrmRole_ModeSet::Grant()
{
    QTreeWidgetItem *node = ui->TVWDB2->currentItem();
    if (!node || IsNew)
        return;
    QStringList tags;
    roleCollectCommands(node, tags);
    // The right is asked for only when there is something to grant, so choosing an empty branch
    // does not raise a refusal.
    if (tags.isEmpty() || !requireUsersRight(QStringLiteral("M")))
        return;
    Inf_QxTemp grants;
    if (!grants.Grant(SRoleCodeID, tags))
        showDataError(grants.lastError().message);
    // Both trees are read again even after an error, so they show what is stored and not what was
    // attempted.
    LoadGrantedRights();
    LoadAvailableRights();
}

void FrmRole_ModeSet::Revoke()
{
    QTreeWidgetItem *node = ui->TVWDB1->currentItem();
    if (!node || IsNew || !requireUsersRight(QStringLiteral("M")))
        return;
    Inf_QxTemp grants;
    bool ok = true;
    // The root stands for all grants of the role and goes to RevokeAll, not through the codeids
    // found in the tree.
    if (nodeKey(node) == QLatin1String("Option")) {
        ok = grants.RevokeAll(SRoleCodeID);
    } else {
        QStringList tags;
        roleCollectCommands(node, tags);
        if (tags.isEmpty())
            return;
        ok = grants.Revoke(SRoleCodeID, tags);
    }
    if (!ok)
        showDataError(grants.lastError().message);
    LoadGrantedRights();
    LoadAvailableRights();
}

bool FrmRole_ModeSet::SaveRole()
{
    if (!m_stored.readyToWrite())
        return false;
    if (ui->txtCName->text().isEmpty())
        return false;
    // Each ticked code is added behind a semicolon, so areas 01 and 03 give ";01;03" with a
    // leading separator. No tick gives an empty text, which is refused below.
    QString areas;
    for (int i = 0; i < ui->ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ui->ListView1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            areas += QLatin1Char(';') + item->text(2);
    }
    if (areas.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择信息区域！"), ui::Icon::Warning);
        return false;
    }
    if (!requireUsersRight(IsNew ? QStringLiteral("N") : QStringLiteral("M")))
        return false;
    // Names, areas and rights strings stand or fall together.
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        showDataError(core::Db().lastError().message);
        return false;
    }
    // A box still showing what was loaded keeps the stored text.
    const auto typed = [this](const QLineEdit *box, int column) {
        const QString text = box->text();
        if (m_loadedRole && !IsNew && text == m_loadedRole->value(column))
            return text;
        return text.toUpper();
    };
    const core::Record::ColumnValues names{{QStringLiteral("CNAME"), typed(ui->txtCName, Inf_Role::CNAMECol)},
                                           {QStringLiteral("ENAME"), typed(ui->txtEName, Inf_Role::ENAMECol)},
                                           {QStringLiteral("BZ"), typed(ui->txtNotes, Inf_Role::BZCol)}};
    Inf_Role role;
    int roleId = SRoleCodeID;
    bool ok;
    // A new role gets its id from Add. An existing one is changed against the loaded copy where
    // there is one, otherwise by id alone.
    if (IsNew) {
        const std::optional<int> id = role.Add(names);
        ok = id.has_value();
        roleId = id.value_or(0);
    } else if (m_loadedRole) {
        ok = role.ChangeLoaded(*m_loadedRole, names);
    } else {
        ok = role.Change(roleId, names);
    }
    if (!ok) {
        showDataError(role.lastError().message);
        return false;
    }
    // SaveRoleRights takes the role from SRoleCodeID, so the new id must be in place before the
    // call. Each failure from here on puts the previous id back, or the window would refer to a
    // role that was not committed.
    const int previousId = SRoleCodeID;
    SRoleCodeID = roleId;
    if (!SaveRoleRights(areas)) {
        SRoleCodeID = previousId;
        return false;
    }
    // Asked after names, areas and module rows are written but before the commit, so a refusal
    // still stops the whole save.
    const QString refusal = lockOutText();
    if (!refusal.isEmpty()) {
        SRoleCodeID = previousId;
        showDataError(refusal);
        return false;
    }
    // IsNew is still unchanged here: after a failed commit the next attempt adds the role again
    // instead of changing one that is not there.
    if (!tx.commit()) {
        SRoleCodeID = previousId;
        showDataError(core::Db().lastError().message);
        return false;
    }
    // The next save starts from the stored row, shown.
    IsNew = false;
    m_stored.afterSave(QStringLiteral("系统保存成功！"), QStringLiteral("角色 %1 ").arg(ui->txtCName->text().trimmed()),
                       ui::Icon::Information, QStringLiteral("系统提示："));
    emit saved();
    return true;
}

bool FrmRole_ModeSet::SaveRoleRights(const QString &areas)
{
    Inf_Role_Qy roleAreas;
    // Against the areas loaded: the same ticks write nothing (another
    // desk's change stands), other ticks only while the stored areas are
    // still those loaded.
    const auto areaSet = [](const QString &text) {
        QStringList list = text.toUpper().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        list.sort();
        return list;
    };
    bool ok = true;
    // A new role, or one whose areas were not read, has nothing to compare with, so its areas are
    // set directly.
    if (IsNew || !m_loadedAreas)
        ok = roleAreas.Set(SRoleCodeID, areas);
    else if (areaSet(areas) != areaSet(*m_loadedAreas))
        ok = roleAreas.SetAgainstLoaded(SRoleCodeID, *m_loadedAreas, areas);
    if (!ok) {
        showDataError(roleAreas.lastError().message);
        return false;
    }
    Inf_Role_Mode modes;
    // Runs on every save, even when the areas are unchanged, and a failure here makes SaveRole
    // give up before its commit.
    if (!modes.Rebuild(SRoleCodeID)) {
        showDataError(modes.lastError().message);
        return false;
    }
    return true;
}

} // namespace vt::admin
