/*
 * Shows a two-level tree of code types beside an editable grid and rebinds the grid's query when a
 * tree node is clicked. The constructor builds the widgets, binds the grid with its write check,
 * and then calls loadTypes, which fills the tree and lists the codes of all types. Toolbar keys
 * act on the grid binder, but adding also depends on the tree's current item, because a new row
 * takes its CodeType from there. While the binder has no record source, adding and deleting do
 * nothing.
 */
#include "client/basedata/frmStandardCode.h"

#include "client/basedata/BaseDataFrame.h"
#include "client/basedata/EditorRecords.h"
#include "client/basedata/Inf_StandardCodedetail.h"
#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::basedata {

namespace {

const QString kCodeRootKey = QStringLiteral("StandardCodeFather");
const QString kCodeRootText = QStringLiteral("业务标准代码");
// Ends without a WHERE so that nodeClicked can append the type filter. CodeID and CodeType are not
// grid columns, but the repeat check before a write reads both from the record, so they must stay
// in the list.
const QString kAllCodes = QStringLiteral("SELECT CodeID, CodeType, CodeValue, CodeDesc, AppendValue, SysFlag FROM Inf_StandardCodeDetail");

} // namespace

frmStandardCode::frmStandardCode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStandardCode"));
    setWindowTitle(QStringLiteral("标准代码"));
    Toolbar1 = new BaseDataToolbar(this);
    fraUnder = new QGroupBox(kCodeRootText, this);
    fraUnder->setObjectName(QStringLiteral("fraUnder"));
    tvwOrg = new QTreeWidget(fraUnder);
    tvwOrg->setObjectName(QStringLiteral("tvwOrg"));
    tvwOrg->setHeaderHidden(true);
    lblDesc = new QLabel(kCodeRootText, fraUnder);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    DataGrid1 = new spread::SpreadGrid(fraUnder);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));

    auto *right = new QWidget(fraUnder);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(lblDesc);
    rv->addWidget(DataGrid1, 1);
    auto *split = new QSplitter(fraUnder);
    split->addWidget(tvwOrg);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 580});
    auto *fl = new QHBoxLayout(fraUnder);
    fl->addWidget(split);
    auto *v = new QVBoxLayout(this);
    v->setMenuBar(Toolbar1);
    v->addWidget(fraUnder, 1);
    resize(820, 520);

    Adodc1 = new BoundGrid(DataGrid1, recordKindOf<Inf_StandardCodedetail>(), QStringLiteral("frmStandardCode_DataGrid1"), this);
    Adodc1->setRightsModule(QStringLiteral("00040010"));
    AskBeforeClosingWithPending(this, {Adodc1});
    Adodc1->readBackOwnWrites(QStringLiteral("标准代码"));
    Adodc1->setColumns({{QStringLiteral("CodeValue"), QStringLiteral("代码值"), 24},
                        {QStringLiteral("CodeDesc"), QStringLiteral("描述"), 30},
                        {QStringLiteral("AppendValue"), QStringLiteral("附加值"), 12}});
    // A text is held once within its type: a repeat would break the lookups.
    Adodc1->beforeWrite = [](core::Record &rec, const core::Record *) {
        // A new record has no CodeID yet and passes a typed null. IS DISTINCT FROM then holds for
        // every stored id, so all rows with the same text count, whereas a plain <> against null
        // would match nothing and let repeats through. A stored record with CodeID 7 leaves itself
        // out, so saving it with its text unchanged is not taken for a repeat.
        const QVariant n = core::Db().scalar(
            QStringLiteral("SELECT count(*) FROM Inf_StandardCodeDetail WHERE CodeType = ? AND CodeValue = ? "
                           "AND CodeID IS DISTINCT FROM CAST(? AS bigint)"),
            {rec.value(QStringLiteral("CodeType")), rec.value(QStringLiteral("CodeValue")),
             rec.value(QStringLiteral("CodeID")).isEmpty() ? QVariant(QMetaType::fromType<qlonglong>())
                                                            : QVariant(rec.value(QStringLiteral("CodeID")))});
        // count(*) gives a number even when nothing matches, so an invalid value means the query
        // failed. The write is refused then, since the text could not be checked.
        if (!n.isValid()) {
            ShowBaseDataError(core::Db().lastError().message);
            return false;
        }
        if (n.toLongLong() > 0) {
            ui::showMessage(QStringLiteral("代码值“%1”在该类型中已存在，不能重复！").arg(rec.value(QStringLiteral("CodeValue"))),
                            ui::Icon::Warning, ui::kDefaultTitle);
            return false;
        }
        return true;
    };

    connect(Toolbar1, &BaseDataToolbar::ButtonClick, this, &frmStandardCode::XComplexDataConsumer_ButtonClick);
    AnswerCommonButtons(Toolbar1, this, {Adodc1},
                        QStringLiteral("标准代码：登记各类标准代码（如运费条款、放货方式、成交方式）；在左边选择代码类别，右边列出并编辑该类别的代码。"));
    connect(tvwOrg, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { nodeClicked(item); });
    // The types are read without ORDER BY; expanding a node is what sorts them. This connection
    // must stand before loadTypes, which expands the root and so triggers the first sort.
    connect(tvwOrg, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) { item->sortChildren(0, Qt::AscendingOrder); });
    // The result can be dropped: on failure loadTypes has already shown the message and disabled
    // the frame.
    loadTypes();
}

// Rebuilds the tree from the root down and binds the grid to all codes. True also covers an empty
// type table, where the grid keeps no record source and the later expand and refresh are skipped.
bool frmStandardCode::loadTypes()
{
    core::BusyCursor busy;
    tvwOrg->clear();
    auto *root = new QTreeWidgetItem(tvwOrg, {kCodeRootText});
    root->setData(0, Qt::UserRole, kCodeRootKey);
    // Disables the tree and grid together through their common frame. The toolbar is not inside
    // that frame, so the window can still be closed from it. Returning false lets a caller fail in
    // one statement.
    auto fail = [this](const QString &text) {
        fraUnder->setEnabled(false);
        ui::showMessage(text + QStringLiteral("\r窗口初始化失败，请重新进入！"), ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    };
    if (!core::IsConnected())
        return fail(QStringLiteral("数据库连接未打开"));
    auto rs = core::Db().query(QStringLiteral("SELECT CodeType, CodeDesc, AppendValue FROM Inf_StandardCode"));
    if (!rs)
        return fail(core::Db().lastError().message);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        auto *node = new QTreeWidgetItem(root, {rs->text(QStringLiteral("CodeDesc"))});
        node->setData(0, Qt::UserRole, rs->text(QStringLiteral("CodeType")));
        // The second role keeps AppendValue, which nodeClicked shows in brackets after the type's
        // name.
        node->setData(0, Qt::UserRole + 1, rs->text(QStringLiteral("AppendValue")));
    }
    if (rs->recordCount() == 0)
        return true; // no types: the grid stays unbound
    root->setExpanded(true);
    // Setting the current item does not emit itemClicked, so the grid has to be bound explicitly
    // below.
    tvwOrg->setCurrentItem(root);
    Adodc1->setRecordSource(kAllCodes);
    if (!Adodc1->refresh())
        return fail(Adodc1->lastError());
    return true;
}

// Looks the type up among the root's children without regard to case. False leaves the selection
// and the grid as they were. True says that the node was found, not that its codes could be read;
// a failed read is reported by nodeClicked.
bool frmStandardCode::selectType(const QString &codeType)
{
    QTreeWidgetItem *root = tvwOrg->topLevelItem(0);
    if (!root)
        return false;
    // With an empty code the root is found at once and the loop condition skips the search.
    QTreeWidgetItem *found = codeType.isEmpty() ? root : nullptr;
    for (int i = 0; !found && i < root->childCount(); ++i)
        if (root->child(i)->data(0, Qt::UserRole).toString().compare(codeType, Qt::CaseInsensitive) == 0)
            found = root->child(i);
    if (!found)
        return false;
    // Both calls are needed: the current item is what addCode reads, and nodeClicked loads the
    // grid, which a selection made in code would not do.
    tvwOrg->setCurrentItem(found);
    nodeClicked(found);
    return true;
}

// The root is recognised by having no parent and lists the codes of all types; a child narrows the
// list to its own CodeType. The source is replaced before the refresh, so a failed read leaves the
// binder on the new query.
void frmStandardCode::nodeClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    core::BusyCursor busy;
    if (!item->parent()) {
        lblDesc->setText(kCodeRootText);
        Adodc1->setRecordSource(kAllCodes);
    } else {
        const QString tag = item->data(0, Qt::UserRole + 1).toString();
        // A type 运费条款 with AppendValue A reads 业务标准代码：运费条款[A]; without an AppendValue the brackets
        // are left out.
        lblDesc->setText(QStringLiteral("业务标准代码：") + item->text(0)
                         + (tag.isEmpty() ? QString() : QStringLiteral("[") + tag + QStringLiteral("]")));
        Adodc1->setRecordSource(kAllCodes + QStringLiteral(" WHERE CodeType = ?"), {item->data(0, Qt::UserRole)});
    }
    if (!Adodc1->refresh())
        ShowBaseDataError(Adodc1->lastError());
}

// Keys without a branch here are passed over.
void frmStandardCode::XComplexDataConsumer_ButtonClick(const QString &key)
{
    core::BusyCursor busy;
    if (key == u"YNew") {
        addCode();
    } else if (key == u"tDrop") {
        dropCode();
    } else if (key == u"tModify") {
        Adodc1->saveAndReadBack();
    } else if (key == u"tQuit") {
        close();
    }
}

// Needs a concrete type as the tree's current item. At the root codes of all types are listed, so
// there would be no CodeType to give the new row.
void frmStandardCode::addCode()
{
    if (!Adodc1->hasRecordSource())
        return;
    QTreeWidgetItem *node = tvwOrg->currentItem();
    if (!node || !node->parent()) {
        ui::showMessage(QStringLiteral("请选择具体代码类型后再行增加！"), ui::Icon::Warning, ui::kDefaultTitle);
        return;
    }
    // CodeType has no grid column for the user to fill, so it is set from the node here. Without
    // it the repeat check would compare against the wrong type.
    Adodc1->addRow({{QStringLiteral("CodeType"), node->data(0, Qt::UserRole).toString()}});
    DataGrid1->setFocus();
}

// Row 0 means that no row is current. mayDeleteRow is asked before the confirmation, so the user
// is not asked to confirm a deletion that is then refused.
void frmStandardCode::dropCode()
{
    const int row = Adodc1->currentRow();
    if (!Adodc1->hasRecordSource() || row == 0)
        return;
    if (!Adodc1->mayDeleteRow(row))
        return;
    const core::Record *rec = Adodc1->record(row);
    if (!ui::askYesNo(QStringLiteral("是否删除此信息（") + rec->value(QStringLiteral("CodeValue"))
                      + rec->value(QStringLiteral("CodeDesc")) + QStringLiteral("）？")))
        return;
    // The callback deletes by the record as it was loaded, not by the text now in the cells.
    Adodc1->deleteAndReadBack(row, [](core::Record &old) { return DeleteLoadedBaseDataRow(old); }, QString(),
                              ui::kDefaultTitle);
}

} // namespace vt::basedata
