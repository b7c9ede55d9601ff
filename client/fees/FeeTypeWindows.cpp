/*
 * Two dialogs for fee types: a modal tree picker that hands its choice back through the shared
 * core pick, and a grid window where the types are edited, added, exported and deleted.
 * PickFeeType runs the picker and copies the pick into the caller's strings. In the grid window
 * the toolbar keys lead to add, save, export or delete, and the beforeWrite hook tests a row's
 * rights, name and id. Both dialogs rest on the id scheme: a level adds two characters, so a
 * parent's id is the child's id without its last two.
 */
#include "client/fees/FeeTypeWindows.h"

#include "client/basedata/BaseDataFrame.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/fees/FeeRecords.h"
#include "client/grid/GridExport.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::fees {

namespace {

const QString kFeeTypeModule = QStringLiteral("00070020");
// Key of the root node. Type keys start with "L", so no type id can collide with it.
const QString kFeeTypeRoot = QStringLiteral("AT");
// The key role holds "L" plus the type's id, the tag role its code.
constexpr int kFeeTypeKeyRole = Qt::UserRole;
constexpr int kFeeTypeTagRole = Qt::UserRole + 1;

} // namespace

// ---------------------------------------------------------------- picker

frmExpenseTypeSelect::frmExpenseTypeSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpenseTypeSelect"));
    setWindowTitle(QStringLiteral("费用选择"));
    Frame1 = new QGroupBox(QStringLiteral("费用选择"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    tvServiceType = new QTreeWidget(Frame1);
    tvServiceType->setObjectName(QStringLiteral("tvServiceType"));
    tvServiceType->setHeaderHidden(true);
    auto *fl = new QVBoxLayout(Frame1);
    fl->addWidget(tvServiceType);
    cmdOk = new QPushButton(QStringLiteral("确认(&Y)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&N)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Frame1, 1);
    v->addLayout(buttons);
    resize(360, 480);
    connect(cmdOk, &QPushButton::clicked, this, &frmExpenseTypeSelect::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExpenseTypeSelect::cmdCancel_Click);
    // The signal's item is dropped: cmdOk_Click reads the current item, which the first click of
    // the double click has set.
    connect(tvServiceType, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOk_Click(); });
    LoadTree();
}

// Walks the whole tree and compares without case. The key needs its prefix, "L0102" for type 0102;
// nullptr when no node has it.
QTreeWidgetItem *frmExpenseTypeSelect::findNode(const QString &key) const
{
    QTreeWidgetItemIterator it(tvServiceType);
    for (; *it; ++it)
        if ((*it)->data(0, kFeeTypeKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

// Reads the types and hangs each under a parent already placed in this run, so parents must come
// before their children in the collection. On a failed read the tree stays empty, and OK then asks
// for a choice.
bool frmExpenseTypeSelect::LoadTree()
{
    tvServiceType->clear();
    m_orphans.clear();
    Info_ExpenseType reader;
    Info_ExpenseType::Collection types;
    if (!core::IsConnected() || !reader.GetInfo_ExpenseType(types, {}, {}, {}, QStringLiteral("0"))) {
        core::ShowRecordError(reader);
        return false;
    }
    auto *root = new QTreeWidgetItem(tvServiceType, {QStringLiteral("全部类型")});
    root->setData(0, kFeeTypeKeyRole, kFeeTypeRoot);
    QHash<QString, QTreeWidgetItem *> nodes;
    for (const Info_ExpenseType &t : types) {
        const QString id = t.ExpenseTypeID();
        const QString key = QStringLiteral("L") + id;
        QTreeWidgetItem *parentNode = root;
        // Two characters hang under the root. Longer ids look up their key less two: "L0102" finds
        // "L01". "L010" would need "L0", which cannot exist because a one-character id gets no
        // parent here and is left out.
        if (id.size() != 2) {
            parentNode = id.size() > 2 ? nodes.value(key.left(key.size() - 2).toCaseFolded()) : nullptr;
        }
        // A type whose parent is withdrawn or missing, or whose id breaks the
        // two-characters rule, is listed for the window to name; the types
        // after it are still shown.
        if (!parentNode || nodes.contains(key.toCaseFolded())) {
            // An id that repeats an earlier one, ignoring case, lands here too, and the first node
            // stays. A skipped type is not entered in nodes, so its own children are skipped after
            // it.
            m_orphans << id;
            continue;
        }
        auto *node = new QTreeWidgetItem(parentNode, {t.CName()});
        node->setData(0, kFeeTypeKeyRole, key);
        node->setData(0, kFeeTypeTagRole, t.ExpenseTypeCode());
        nodes.insert(key.toCaseFolded(), node);
    }
    if (root->childCount() > 0)
        root->setExpanded(true);
    // With the root current, OK without any click picks all types.
    tvServiceType->setCurrentItem(root);
    return true;
}

void frmExpenseTypeSelect::cmdOk_Click()
{
    QTreeWidgetItem *node = tvServiceType->currentItem();
    if (!node) {
        ui::showMessage(QStringLiteral("请选择费用类型！"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    // Emptied first, so that the branch skipped below leaves a blank pick, which PickFeeType
    // reports as nothing chosen.
    core::editPicked().code.clear();
    core::editPicked().text.clear();
    // The root's caption is "全部类型", not "全部", so the root does enter this branch and gives an
    // empty code with its caption as text.
    if (node->text(0) != u"全部") {
        const QString key = node->data(0, kFeeTypeKeyRole).toString();
        // Strips the "L" prefix: "L0102" becomes "0102".
        core::editPicked().code = key == kFeeTypeRoot ? QString() : key.mid(1);
        core::editPicked().text = node->text(0);
    }
    accept();
}

void frmExpenseTypeSelect::cmdCancel_Click()
{
    core::editPicked().code.clear();
    core::editPicked().text.clear();
    reject();
}

// Accept and reject both end here, so the direction is reset whichever way the dialog is closed.
void frmExpenseTypeSelect::done(int r)
{
    bInOrOut = 0;
    QDialog::done(r);
}

// The picker is built anew on each call, so the types are read again each time. Either pointer may
// be null, and neither string is written when the result is false. Picking the root returns true
// with an empty code, which callers must take as no particular type.
bool PickFeeType(QWidget *parent, QString *code, QString *name, int direction)
{
    frmExpenseTypeSelect picker(parent);
    // Set after the constructor has loaded the tree, so the direction has no effect on which types
    // are listed.
    picker.bInOrOut = direction;
    const int r = ui::runModal(picker);
    // The dialog result must be tested as well as the pick: Escape rejects without running
    // cmdCancel_Click, and the shared pick may then still hold an earlier choice.
    if (r != QDialog::Accepted || (core::picked().code.isEmpty() && core::picked().text.isEmpty()))
        return false;
    if (code)
        *code = core::picked().code;
    if (name)
        *name = core::picked().text;
    return true;
}

// ---------------------------------------------------------------- maintenance

frmExpenseTypeNEW::frmExpenseTypeNEW(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpenseTypeNEW"));
    setWindowTitle(QStringLiteral("费用名称维护"));
    Toolbar1 = new basedata::BaseDataToolbar(this);
    Grid = new spread::SpreadGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    auto *v = new QVBoxLayout(this);
    v->setMenuBar(Toolbar1);
    v->addWidget(Grid, 1);
    resize(900, 560);

    Adodc1 = new basedata::BoundGrid(Grid, basedata::recordKindOf<Info_ExpenseType>(),
                                     QStringLiteral("frmExpenseTypeNEW_Grid"), this);
    Adodc1->setRightsModule(kFeeTypeModule);
    Adodc1->setColumns({{QStringLiteral("ExpenseTypeID"), QStringLiteral("费用简称（速记码）"), 14},
                        {QStringLiteral("CName"), QStringLiteral("中文名称"), 18},
                        {QStringLiteral("EName"), QStringLiteral("英文名称"), 22},
                        {QStringLiteral("Describe"), QStringLiteral("说明"), 40}});
    // Returns false to refuse a row, after telling the user why. A null old means a new row, which
    // needs the N right; a stored one needs M. The cast relies on the grid being bound to
    // Info_ExpenseType records above.
    Adodc1->beforeWrite = [](core::Record &rec, const core::Record *old) {
        auto &type = static_cast<Info_ExpenseType &>(rec);
        if (!core::HasCmdRight(kFeeTypeModule, old ? QStringLiteral("M") : QStringLiteral("N"))) {
            core::ShowNoRight();
            return false;
        }
        if (type.CName().trimmed().isEmpty()) {
            ui::showMessage(QStringLiteral("中文名称不能为空"), ui::Icon::Warning, ui::kDefaultTitle);
            return false;
        }
        const QString oldId = old ? old->value(Info_ExpenseType::ExpenseTypeIDCol) : QString();
        // A new row counts as edited, so its code is set below. The comparison is exact: a change
        // of case alone is an edit too.
        const bool idEdited = !old || oldId != type.ExpenseTypeID();
        if (old && idEdited) {
            // Fees name their type by id: a used type keeps it.
            const QVariant used = core::Db().scalar(
                QStringLiteral("SELECT count(*) FROM bus_expense WHERE expensetypeid = ?"), {oldId});
            // A count gives a value even when no fee matches, so an invalid one means the query
            // failed. The write is refused then, since the id's use is unknown.
            if (!used.isValid()) {
                basedata::ShowBaseDataError(core::Db().lastError().message);
                return false;
            }
            if (used.toLongLong() > 0) {
                ui::showMessage(QStringLiteral("费用类别 %1 已经用于录入费用，不能修改费用类别号！").arg(oldId),
                                ui::Icon::Warning, ui::kDefaultTitle);
                return false;
            }
        }
        // The code follows the id whenever the id is typed.
        if (idEdited) {
            // The mode is switched for this one setter and put back, so the record goes on to the
            // write in the mode it came with. Changing 0102 to 0105 makes the code 0105; a change
            // of name alone leaves the code as stored.
            const qint16 mode = type.dr;
            type.dr = core::Record::ModeDefaults;
            type.setExpenseTypeCode(type.ExpenseTypeID());
            type.dr = mode;
        }
        return true;
    };
    Adodc1->readBackOwnWrites(QStringLiteral("费用名称"));
    connect(Toolbar1, &basedata::BaseDataToolbar::ButtonClick, this, &frmExpenseTypeNEW::ButtonClick);
    // Set after the columns and the hook, so both are in place before the first refresh. There is
    // no WHERE, so types with BDelFlag set are listed as well, unlike in a list of live types.
    Adodc1->setRecordSource(QStringLiteral("SELECT ExpenseTypeID, CName, EName, ExpenseTypeCode, defCurrID, Describe,"
                                           " ServiceType, bIncome, bPayOut, BDelFlag, bSpecial FROM Info_ExpenseType"
                                           " ORDER BY ExpenseTypeID"));
    basedata::ShowBaseDataError(Adodc1->refresh() ? QString() : Adodc1->lastError());
}

void frmExpenseTypeNEW::showEvent(QShowEvent *event)
{
    // A button shown here needs a branch in ButtonClick, which ignores keys it does not know.
    Toolbar1->showOnly({QStringLiteral("List"), QStringLiteral("line1"), QStringLiteral("YNew"), QStringLiteral("tModify"),
                        QStringLiteral("tDrop"), QStringLiteral("line3"), QStringLiteral("tExp"), QStringLiteral("line4"),
                        QStringLiteral("tQuit")});
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void frmExpenseTypeNEW::closeEvent(QCloseEvent *event)
{
    // Rows typed but not yet written go to the table, or the window stays.
    if (Adodc1->hasPending() && !Adodc1->writePending()) {
        // The window is deleted on close when ShowExpenseTypeEditor opened it, so closing now
        // would lose the rows that could not be written.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmExpenseTypeNEW::ButtonClick(const QString &key)
{
    if (key == u"YNew") {
        AddType();
    } else if (key == u"tModify" || key == u"List") {
        // No right is tested at this point; beforeWrite tests N or M for the row.
        Adodc1->saveAndReadBack();
    } else if (key == u"tExp") {
        if (!core::HasCmdRight(kFeeTypeModule, QStringLiteral("E"))) {
            core::ShowNoRight();
            return;
        }
        grid::ExportSpreadToExcel(Grid);
    } else if (key == u"tDrop") {
        DropType();
    } else if (key == u"tQuit") {
        // Going through close() runs closeEvent, which writes pending rows first.
        close();
    }
}

void frmExpenseTypeNEW::AddType()
{
    if (!core::HasCmdRight(kFeeTypeModule, QStringLiteral("N"))) {
        core::ShowNoRight();
        return;
    }
    // A sibling of the current row's type; the user may change the id.
    QString parent;
    if (core::Record *cur = Adodc1->currentRecord()) {
        const QString id = cur->value(Info_ExpenseType::ExpenseTypeIDCol);
        // From 0102 the parent is 01, so the new id is sought beside 0102. A two-character id, or
        // no current row, leaves the parent empty: the top level.
        parent = id.size() > 2 ? id.left(id.size() - 2) : QString();
    }
    const QString proposed = Info_ExpenseType().cmnGetExpenseTypeID(parent);
    // The code starts equal to the id and is set again by beforeWrite if the user changes the id.
    // The flags have no column in the grid, so their starting values must be given here.
    Adodc1->addRow({{QStringLiteral("ExpenseTypeID"), proposed},
                    {QStringLiteral("ExpenseTypeCode"), proposed},
                    {QStringLiteral("bIncome"), QStringLiteral("1")},
                    {QStringLiteral("bPayOut"), QStringLiteral("1")},
                    {QStringLiteral("BDelFlag"), QStringLiteral("0")},
                    {QStringLiteral("bSpecial"), QStringLiteral("0")}});
}

// The order matters: the right, then a list that has moved, then the type's use, and the question
// last, so the user is not asked about a deletion that would be refused.
void frmExpenseTypeNEW::DropType()
{
    const int row = Adodc1->currentRow();
    // Row 0 stands for no current row.
    if (row == 0)
        return;
    if (!core::HasCmdRight(kFeeTypeModule, QStringLiteral("D"))) {
        core::ShowNoRight();
        return;
    }
    // A list that moved while a write was pending shows what is stored first.
    if (!Adodc1->mayDeleteRow(row))
        return;
    // A row not yet stored skips the check of its use, but the question is still asked.
    if (!Adodc1->isNewRow(row)) {
        const QString id = Adodc1->text(row, QStringLiteral("ExpenseTypeID"));
        Info_ExpenseType checker;
        QString reason;
        if (!checker.ChkWhetherCanDel(id, reason)) {
            // A reason is a refusal to be shown as it stands; without one the record's own error
            // is shown.
            if (!reason.isEmpty())
                ui::showMessage(reason, ui::Icon::Warning, QStringLiteral("提示"));
            else
                core::ShowRecordError(checker);
            return;
        }
    }
    if (ui::showMessage(QStringLiteral("确定要删除吗？"), ui::Icon::Question, QStringLiteral("提示"), ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    // The callback deletes by the id in the record it is handed, and shows that record's error
    // before it returns false.
    Adodc1->deleteAndReadBack(
        row,
        [](core::Record &old) {
            auto &type = static_cast<Info_ExpenseType &>(old);
            if (type.DeleteByID(type.ExpenseTypeID()))
                return true;
            core::ShowRecordError(type);
            return false;
        },
        QString(), QStringLiteral("提示"));
}

void ShowExpenseTypeEditor(QWidget *parent)
{
    // Deletion on close sets the QPointer to null, so the next call builds a new window. While one
    // is open it is brought forward with its unwritten rows, and the parent passed in is not used.
    static QPointer<frmExpenseTypeNEW> window;
    if (!window) {
        window = new frmExpenseTypeNEW(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vt::fees
