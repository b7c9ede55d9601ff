/*
 * Shows the numbering types in a tree and the rules of the chosen type in a grid, with commands to
 * add, edit and delete a rule. The constructor builds the widgets and ends with FormLoad, which
 * fills the tree and lists the rules of all types. A click on a node goes through NodeClick to
 * ListRules, which remembers the type in m_type and whether the grid holds a valid list in
 * m_listed. The commands check the user's right first, find their rule through currentField or the
 * current node, and then run ListRules again with m_type.
 */
#include "client/admin/frmAutoID.h"

#include "client/admin/frmAutoIDPreview.h"
#include "client/core/BusyCursor.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/NumberingRules.h"
#include "client/core/Rights.h"
#include "client/grid/ListLoader.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::admin {

namespace {

// Key of the tree's root node. The other nodes carry an idtype from the database, so this text
// must not occur there as a type.
const QString kAutoIDRoot = QStringLiteral("AutoIDFather");
const QString kAutoIDModule = QStringLiteral("00090005");
// The key role holds a node's idtype, the tag role its maxnum, which NodeClick shows in the title.
constexpr int kAutoIDKeyRole = Qt::UserRole;
constexpr int kAutoIDTagRole = Qt::UserRole + 1;

// The columns the list may show, as the default layout of "AutoID" names
// them; the layout's field names are checked against these.
const QStringList &autoIdFields()
{
    // These spellings are also the names currentField is asked for, such as IDID and Nullity;
    // ListRules lowers them for the SQL. Their order decides where fields missing from the layout
    // are appended.
    static const QStringList fields{QStringLiteral("IDType"),    QStringLiteral("IDID"),
                                    QStringLiteral("IDRule"),    QStringLiteral("IDPreview"),
                                    QStringLiteral("MaxValue"),  QStringLiteral("IDMode"),
                                    QStringLiteral("IDCounter"), QStringLiteral("Nullity")};
    return fields;
}

// For align, 1 is right and 2 is centre; any other value is left.
struct AutoIDColumn {
    QString field, caption;
    double width = 10;
    bool visible = true;
    int align = 0;
};

// The default layout rows (user '') of the list, known fields only, with
// the columns the commands need added hidden.
QList<AutoIDColumn> autoIdLayout()
{
    // The order of this list matters: ListRules builds its SELECT from it and later matches grid
    // columns to it by position.
    QList<AutoIDColumn> cols;
    auto rs = core::Db().query(QStringLiteral("SELECT fieldname, cname, ename, cename, horizontal, width, visible "
                                              "FROM sys_gridmode WHERE objectname = 'AutoID' AND userid = '' "
                                              "ORDER BY showorder"));
    // A failed query is treated like an empty layout, so the list still appears, with field names
    // as captions.
    if (rs) {
        for (; !rs->eof(); rs->moveNext()) {
            const QString f = rs->text(QStringLiteral("fieldname")).trimmed();
            const auto known = std::find_if(autoIdFields().begin(), autoIdFields().end(),
                                            [&f](const QString &k) { return k.compare(f, Qt::CaseInsensitive) == 0; });
            // Only names from the fixed list reach the SELECT, in that list's spelling whatever
            // the case in the table. Of a field stored twice, the row with the lower showorder
            // counts.
            if (known == autoIdFields().end()
                || std::any_of(cols.begin(), cols.end(), [&](const AutoIDColumn &c) { return c.field == *known; }))
                continue;
            AutoIDColumn c;
            c.field = *known;
            c.caption = rs->text(rs->value(QStringLiteral("cename")).toInt() == 1 ? QStringLiteral("ename")
                                                                                   : QStringLiteral("cname"));
            c.width = rs->text(QStringLiteral("width")).toDouble();
            c.visible = rs->value(QStringLiteral("visible")).toInt() != 0;
            c.align = rs->value(QStringLiteral("horizontal")).toInt();
            cols << c;
        }
    }
    // Must be taken before the loop, which appends to cols and would make it look as if a layout
    // existed.
    const bool noLayout = cols.isEmpty();
    // A layout naming three of the eight fields gets the other five here as hidden columns.
    // DeleteRule, for example, still needs IDID, IDRule and Nullity when the layout leaves them
    // out.
    for (const QString &f : autoIdFields()) {
        if (std::none_of(cols.begin(), cols.end(), [&](const AutoIDColumn &c) { return c.field == f; })) {
            AutoIDColumn c;
            c.field = f;
            c.caption = f;
            // Without any layout every column shows; otherwise the added ones hide.
            c.visible = noLayout;
            cols << c;
        }
    }
    return cols;
}

} // namespace

frmAutoID::frmAutoID(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoID"));
    setWindowTitle(QStringLiteral("编码规则"));
    resize(960, 560);

    auto *left = new QWidget(this);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    auto *lblList = new QLabel(QStringLiteral("编码列表"), left);
    lblList->setObjectName(QStringLiteral("lblList"));
    tvwOrg = new QTreeWidget(left);
    tvwOrg->setObjectName(QStringLiteral("tvwOrg"));
    tvwOrg->setHeaderHidden(true);
    lv->addWidget(lblList);
    lv->addWidget(tvwOrg);

    auto *right = new QWidget(this);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    lblDesc = new QLabel(QStringLiteral("编码规则"), right);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    DataGrid1 = new spread::SpreadGrid(right);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rv->addWidget(lblDesc);
    rv->addWidget(DataGrid1);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    split->setSizes({240, 720});

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // The object names given here are the same keys that ButtonClick accepts.
    const auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    CmdNew = button("CmdNew", QStringLiteral("新增(&N)"));
    CmdOk = button("CmdOk", QStringLiteral("保存(&S)"));
    CmdDel = button("CmdDel", QStringLiteral("删除(&D)"));
    CmdExit = button("CmdExit", QStringLiteral("退出(&X)"));

    stb = new QStatusBar(this);
    stb->setObjectName(QStringLiteral("stb"));
    stb->setSizeGripEnabled(false);

    auto *v = new QVBoxLayout(this);
    v->addWidget(split, 1);
    v->addLayout(buttons);
    v->addWidget(stb);

    connect(tvwOrg, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { NodeClick(item); });
    // On expanding, the children are sorted by their shown text, which replaces the order the
    // query gave them.
    connect(tvwOrg, &QTreeWidget::itemExpanded, this,
            [](QTreeWidgetItem *item) { item->sortChildren(0, Qt::AscendingOrder); });
    connect(DataGrid1, &spread::SpreadGrid::HeaderClick, this, &frmAutoID::sortByColumn);
    connect(DataGrid1, &QAbstractItemView::doubleClicked, this, [this] { EditRule(); });
    connect(CmdNew, &QPushButton::clicked, this, &frmAutoID::NewRule);
    connect(CmdOk, &QPushButton::clicked, this, &frmAutoID::EditRule);
    connect(CmdDel, &QPushButton::clicked, this, &frmAutoID::DeleteRule);
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because it fills the widgets and expands the root, which relies on the
    // connections above.
    FormLoad();
}

void frmAutoID::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

bool frmAutoID::FormLoad()
{
    // Declared outside the inner block so that the block can end the busy cursor before a message
    // box opens.
    std::optional<db::Recordset> rs;
    {
        core::BusyCursor busy;
        tvwOrg->clear();
        // Without a connection rs stays empty, so this case and a failed query share the error
        // branch below.
        if (core::IsConnected())
            rs = core::Db().query(QStringLiteral("SELECT idtype, iddesc, maxnum FROM inf_autoid WHERE sysflag = 0 "
                                                 "ORDER BY lower(iddesc::text)"));
    }
    // The root is added before the result is checked, so it stands in the tree even when loading
    // fails.
    auto *root = new QTreeWidgetItem(tvwOrg);
    root->setText(0, QStringLiteral("系统自动编码"));
    root->setData(0, kAutoIDKeyRole, kAutoIDRoot);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    if (!rs) {
        const QString reason = core::IsConnected() ? core::Db().lastError().message : QStringLiteral("数据库连接未打开");
        ui::showMessage(QStringLiteral("窗口初始化失败，请重新进入！\r") + reason, ui::Icon::Critical);
        return false;
    }
    for (; !rs->eof(); rs->moveNext()) {
        auto *node = new QTreeWidgetItem(root);
        node->setText(0, rs->text(QStringLiteral("iddesc")).trimmed());
        node->setData(0, kAutoIDKeyRole, rs->text(QStringLiteral("idtype")).trimmed());
        node->setData(0, kAutoIDTagRole, rs->text(QStringLiteral("maxnum")).trimmed());
        node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    // With no types there is nothing to list, and the grid is left as it is.
    if (root->childCount() > 0) {
        root->setExpanded(true);
        tvwOrg->setCurrentItem(root);
        ListRules();
    }
    return true;
}

// Walks the whole tree, root included, and compares keys without regard to case; null when no node
// has the key.
QTreeWidgetItem *frmAutoID::findNode(const QString &key) const
{
    QTreeWidgetItemIterator it(tvwOrg);
    for (; *it; ++it)
        if ((*it)->data(0, kAutoIDKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

void frmAutoID::ListRules(const QString &idType)
{
    // Kept so that the commands can read the same selection again after a change. An empty type
    // stands for all types.
    m_type = idType;
    // No grid column is 0, so the first header click after a refill sorts ascending.
    m_sortCol = 0;
    // Without a connection there are no columns, which makes the load below be skipped and the
    // count show 0.
    const QList<AutoIDColumn> cols = core::IsConnected() ? autoIdLayout() : QList<AutoIDColumn>();
    QStringList select;
    for (const AutoIDColumn &c : cols)
        select << QStringLiteral("t.") + c.field.toLower();
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("inf_autoiddetail");
    def.rowsOfKey = {{QStringLiteral("idid"), QStringLiteral("t.idid")}};
    def.objectName = QStringLiteral("AutoID");
    def.selectList = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "));
    // The inner query turns codes into the words the grid shows: idmode 1 becomes 按年计数, and any
    // nullity other than 0, null included, becomes 无效. DeleteRule compares against these words, so
    // a change here must be made there too. The join leaves out rules whose type is missing or has
    // a sysflag other than 0, matching the types in the tree.
    def.from = QStringLiteral(
        " FROM (SELECT a.idtype, a.idid, a.idrule, a.idpreview, a.maxvalue,"
        " CASE a.idmode WHEN '3' THEN '按天计数' WHEN '1' THEN '按年计数' WHEN '2' THEN '按月计数' ELSE 'None' END"
        " AS idmode, a.idcounter, CASE a.nullity WHEN 0 THEN '有效' ELSE '无效' END AS nullity"
        " FROM inf_autoiddetail a INNER JOIN inf_autoid b ON a.idtype = b.idtype WHERE b.sysflag = 0) t");
    // Always true, so that the type's condition can be added as a plain AND.
    def.fixed.sql = QStringLiteral(" WHERE true");
    def.orderBy = QStringLiteral(" ORDER BY lower(t.idtype::text), t.idid");
    grid::ListRequest request;
    if (!idType.isEmpty())
        request.condition = {QStringLiteral(" AND t.idtype = ?"), {idType}};
    grid::ListLoader loader(def);
    // An empty column list would give invalid SQL, so the loader is not called for it.
    m_listed = !select.isEmpty() && loader.load(DataGrid1, request);
    if (m_listed) {
        // Grid columns count from 1 and cols from 0, so grid column 1 takes cols[0]. Both limits
        // are checked in case the two counts differ.
        for (int c = 1; c <= DataGrid1->MaxCols() && c <= int(cols.size()); ++c) {
            const AutoIDColumn &col = cols[c - 1];
            // The field name lets currentField find its column wherever the layout has put it.
            DataGrid1->setDataField(c, col.field);
            DataGrid1->SetText(c, 0, col.caption);
            DataGrid1->setColWidth(c, col.width);
            DataGrid1->setColHidden(c, !col.visible);
            DataGrid1->setColAlignment(c, col.align == 1   ? spread::HAlign::Right
                                          : col.align == 2 ? spread::HAlign::Center
                                                           : spread::HAlign::Left);
            DataGrid1->setColLocked(c, true);
        }
    }
    stb->showMessage(QStringLiteral("记录总数：") + QString::number(m_listed ? DataGrid1->MaxRows() : 0));
}

void frmAutoID::NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // NewRule takes its type from the tree's current item, so the clicked node has to become that
    // item.
    tvwOrg->setCurrentItem(node);
    const QString key = node->data(0, kAutoIDKeyRole).toString();
    if (key == kAutoIDRoot) {
        lblDesc->setText(QStringLiteral("编码规则"));
        ListRules();
        return;
    }
    QString title = QStringLiteral("编码规则：") + node->text(0);
    const QString maxNum = node->data(0, kAutoIDTagRole).toString();
    // A type named A with maxnum 5 gives the title 编码规则：A[5]; DeleteRule reuses this title in its
    // question.
    if (!maxNum.isEmpty())
        title += QLatin1Char('[') + maxNum + QLatin1Char(']');
    lblDesc->setText(title);
    ListRules(key);
}

// Clicks on columns 2, 2 and 3 sort ascending, descending and ascending: only a repeated click on
// one column reverses the order.
void frmAutoID::sortByColumn(int col)
{
    if (col < 1 || col > DataGrid1->MaxCols())
        return;
    // The same column again turns the order round.
    m_sortDescending = col == m_sortCol ? !m_sortDescending : false;
    m_sortCol = col;
    DataGrid1->sortRows(col, !m_sortDescending);
}

// Text of the active row in the given field, or empty when no list was loaded, no valid row is
// active or the field has no column. Callers take an empty IDID to mean that no rule is chosen.
QString frmAutoID::currentField(const QString &field) const
{
    const int row = DataGrid1->ActiveRow();
    const int col = DataGrid1->columnOfField(field);
    if (!m_listed || row < 1 || row > DataGrid1->MaxRows() || col < 1)
        return QString();
    return DataGrid1->GetText(col, row).trimmed();
}

// Tells the user about a missing right itself, so callers just return on false.
bool frmAutoID::mayChange() const
{
    if (core::HasCmdRight(kAutoIDModule, QStringLiteral("N0")))
        return true;
    core::ShowNoRight();
    return false;
}

void frmAutoID::NewRule()
{
    if (!mayChange())
        return;
    QTreeWidgetItem *node = tvwOrg->currentItem();
    const QString key = node ? node->data(0, kAutoIDKeyRole).toString() : QString();
    if (key.isEmpty() || key == kAutoIDRoot) {
        ui::showMessage(QStringLiteral("请选择具体类型后再行增加！"), ui::Icon::Warning);
        return;
    }
    frmAutoIDPreview dialog(this);
    // An empty mIDID with a type set asks for a new rule; EditRule does the reverse, giving the
    // rule's id and clearing the type.
    dialog.mIDID.clear();
    dialog.mIDType = key;
    // A dialog that could not load has said why: it is not opened, and the
    // list is read again only after a save.
    if (dialog.FormLoad() && ui::runModal(dialog) == QDialog::Accepted)
        ListRules(m_type);
}

void frmAutoID::EditRule()
{
    if (!mayChange())
        return;
    const QString idid = currentField(QStringLiteral("IDID"));
    if (idid.isEmpty())
        return;
    // Read before the dialog runs, because ListRules refills the grid afterwards.
    const int row = DataGrid1->ActiveRow();
    frmAutoIDPreview dialog(this);
    dialog.mIDID = idid;
    dialog.mIDType.clear();
    if (!dialog.FormLoad() || ui::runModal(dialog) != QDialog::Accepted)
        return;
    ListRules(m_type);
    // The refilled list may be shorter, so the old row number is checked before it is made active
    // again.
    if (row >= 1 && row <= DataGrid1->MaxRows())
        DataGrid1->setActiveCell(1, row);
}

void frmAutoID::DeleteRule()
{
    if (!mayChange())
        return;
    const QString idid = currentField(QStringLiteral("IDID"));
    if (idid.isEmpty())
        return;
    // 有效 is the word ListRules' query gives for nullity 0; such a rule is in use and stays.
    if (currentField(QStringLiteral("Nullity")) == QStringLiteral("有效")) {
        ui::showMessage(QStringLiteral("此规则为当前使用的规则，不能删除！"), ui::Icon::Warning);
        return;
    }
    const QString question = QStringLiteral("删除") + lblDesc->text() + QStringLiteral("（")
                           + currentField(QStringLiteral("IDRule")) + QStringLiteral("）？");
    if (!ui::askYesNo(question))
        return;
    db::DbError error;
    // The rule text as listed goes along with the id. A rule changed or deleted elsewhere gives a
    // warning, any other failure a critical message.
    if (!core::DeleteNumberingRule(idid, currentField(QStringLiteral("IDRule")), &error))
        ui::showMessage(error.message, error.code == core::kChangedElsewhere || error.code == core::kDeletedElsewhere
                                           ? ui::Icon::Warning
                                           : ui::Icon::Critical);
    // Runs after a failure as well, so that the grid shows what is stored now.
    ListRules(m_type);
}

// Runs a command by its button's object name; an unknown key does nothing.
void frmAutoID::ButtonClick(const QString &key)
{
    if (key == QLatin1String("CmdNew"))
        NewRule();
    else if (key == QLatin1String("CmdOk"))
        EditRule();
    else if (key == QLatin1String("CmdDel"))
        DeleteRule();
    else if (key == QLatin1String("CmdExit"))
        reject();
}

} // namespace vt::admin
