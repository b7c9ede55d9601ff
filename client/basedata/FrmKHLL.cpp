/*
 * Lists customers or complaints in one grid and runs the commands pressed on its rows. XFrmCode
 * picks the mode and has to be set before start(), which sets the buttons by right and the
 * starting SQLString. CboKHLX_Click adds the type condition to SQLString and passes it to
 * ListCustomers, which loads the grid through listDefinition. The grid then feeds the rest:
 * openRow and resultRows take keys from it for the detail windows, while voidRow and reactivateRow
 * turn the active row into a ShownRow for the press. m_stored reads the list back through
 * CboKHLX_Click.
 */
#include "client/basedata/FrmKHLL.h"

#include "client/basedata/CustomerCommon.h"
#include "client/basedata/CustomerRecords.h"
#include "client/basedata/FrmActor.h"
#include "client/basedata/FrmKHTSCL.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/grid/ShownListRow.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace vt::basedata {

namespace {

// The conditions of the type filter, by position.
const char *const kTypeConditions[] = {"", " AND d_khzb.chkwtdw = 1", " AND d_khzb.chkshr = 1",
                                       " AND d_khzb.chkhkgs = 1", " AND d_khzb.chkhwdl = 1",
                                       " AND d_khzb.chkqt = 1", " AND d_khzb.chkcydl = 1"};

// The list's columns; the captions also name the data fields.
std::vector<grid::ListColumn> customerColumns()
{
    // The order matters: shownRow and voidRow take the key from column 1, and ListCustomers turns
    // column 4 and those after it into check boxes, so a new text column has to go before the
    // flags and that start moved with it. The coalesce makes a null flag count as not set. The
    // caption 客户编码 is also what keyField() looks up.
    return {{QStringLiteral("khbm"), QStringLiteral("客户编码")},
            {QStringLiteral("zwqc"), QStringLiteral("中文全称")},
            {QStringLiteral("ywqc"), QStringLiteral("英文全称")},
            {QStringLiteral("coalesce(sh, 0) = 1"), QStringLiteral("审核")},
            {QStringLiteral("coalesce(chkwtdw, 0) = 1"), QStringLiteral("委托单位")},
            {QStringLiteral("coalesce(chkshr, 0) = 1"), QStringLiteral("收货人")},
            {QStringLiteral("coalesce(chkhkgs, 0) = 1"), QStringLiteral("承运人")},
            {QStringLiteral("coalesce(chkcydl, 0) = 1"), QStringLiteral("承运代理")},
            {QStringLiteral("coalesce(chkhwdl, 0) = 1"), QStringLiteral("海外代理")},
            {QStringLiteral("coalesce(chkqt, 0) = 1"), QStringLiteral("其它")}};
}

std::vector<grid::ListColumn> complaintColumns()
{
    // The complaint number has to stay in column 1, where shownRow and voidRow read it. The third
    // column comes from the joined customer, and shownRow searches for exactly the text
    // d_khzb.khbm to redirect it, so the spelling here and there must agree.
    return {{QStringLiteral("d_khtscl.tscode"), QStringLiteral("流水号")},
            {QStringLiteral("d_khtscl.tscljg"), QStringLiteral("投诉处理结果")},
            {QStringLiteral("d_khzb.khbm"), QStringLiteral("客户编码")},
            {QStringLiteral("d_khtscl.khmc"), QStringLiteral("客户名称")},
            {QStringLiteral("d_khtscl.tslxrxx"), QStringLiteral("投诉联系人信息")},
            {QStringLiteral("d_khtscl.tsnr"), QStringLiteral("投诉内容")},
            {QStringLiteral("d_khtscl.tssj"), QStringLiteral("投诉时间")},
            {QStringLiteral("d_khtscl.jstsrxx"), QStringLiteral("接受投诉联系人信息")},
            {QStringLiteral("d_khtscl.jstssj"), QStringLiteral("接受投诉时间")},
            {QStringLiteral("d_khtscl.yjclsj"), QStringLiteral("预计投诉处理时间")},
            {QStringLiteral("d_khtscl.tscllxrxx"), QStringLiteral("投诉处理联系人信息")},
            {QStringLiteral("d_khtscl.tssjclsj"), QStringLiteral("投诉实际处理时间")},
            {QStringLiteral("d_khtscl.tsclyj"), QStringLiteral("投诉处理意见")},
            {QStringLiteral("d_khtscl.lrsj"), QStringLiteral("录入时间")},
            {QStringLiteral("d_khtscl.lrry"), QStringLiteral("录入人员")}};
}

// Adds one toolbar action. Captions such as 查询(S) hold no ampersand, so the letter in brackets
// works only through the shortcut set here; empty keys leave the action without one.
QAction *listAction(QToolBar *bar, const char *name, const QString &text, const QString &tip, const QString &keys)
{
    QAction *a = bar->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(tip);
    if (!keys.isEmpty()) {
        a->setShortcut(QKeySequence(keys));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    return a;
}

} // namespace

FrmKHLL::FrmKHLL(QWidget *parent) : QDialog(parent), XFrmCode(kCustomerModule)
{
    setObjectName(QStringLiteral("FrmKHLL"));
    setWindowTitle(QStringLiteral("客户资料"));
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tFind = listAction(Toolbar1, "tFind", QStringLiteral("查询(S)"), QStringLiteral("查询"), QStringLiteral("Alt+S"));
    YNew = listAction(Toolbar1, "YNew", QStringLiteral("添加(A)"), QStringLiteral("添加"), QStringLiteral("Alt+A"));
    tDrop = listAction(Toolbar1, "tDrop", QStringLiteral("删除(D)"), QStringLiteral("删除"), QStringLiteral("Alt+D"));
    CmdQXZF = listAction(Toolbar1, "CmdQXZF", QStringLiteral("启用(&C)"), QStringLiteral("取消作废"), QString());
    tModify = listAction(Toolbar1, "tModify", QStringLiteral("修改(M)"), QStringLiteral("修改"), QStringLiteral("Alt+M"));
    tExp = listAction(Toolbar1, "tExp", QStringLiteral("导出(E)"), QStringLiteral("导出"), QStringLiteral("Alt+E"));
    thelp = listAction(Toolbar1, "thelp", QStringLiteral("帮助(H)"), QStringLiteral("帮助"), QStringLiteral("Alt+H"));
    tQuit1 = listAction(Toolbar1, "tQuit1", QStringLiteral("退出(X)"), QStringLiteral("退出系统"), QStringLiteral("Alt+X"));

    CboKHLX = new QComboBox(this);
    CboKHLX->setObjectName(QStringLiteral("CboKHLX"));
    Text2 = new QLineEdit(QStringLiteral("1000"), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaximumWidth(90);
    Text1 = new QLineEdit(QStringLiteral("0"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setMaximumWidth(90);
    Grid1 = new spread::SpreadGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // Lets eventFilter see the grid's key presses first, so that Enter opens the active row.
    Grid1->installEventFilter(this);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("客户类型："), this));
    filters->addWidget(CboKHLX);
    filters->addSpacing(16);
    filters->addWidget(new QLabel(QStringLiteral("最大记录数："), this));
    filters->addWidget(Text2);
    filters->addSpacing(16);
    filters->addWidget(new QLabel(QStringLiteral("记录总数："), this));
    filters->addWidget(Text1);
    filters->addStretch();
    auto *box = new QVBoxLayout(this);
    box->addWidget(Toolbar1);
    box->addLayout(filters);
    box->addWidget(Grid1, 1);
    resize(1100, 640);

    connect(tFind, &QAction::triggered, this, &FrmKHLL::search);
    connect(YNew, &QAction::triggered, this, &FrmKHLL::addNew);
    connect(tDrop, &QAction::triggered, this, &FrmKHLL::voidRow);
    connect(CmdQXZF, &QAction::triggered, this, &FrmKHLL::reactivateRow);
    connect(tModify, &QAction::triggered, this, [this] { openRow(Grid1->ActiveRow()); });
    connect(tExp, &QAction::triggered, this, [this] { grid::ExportSpreadToExcel(Grid1); });
    connect(tQuit1, &QAction::triggered, this, &QDialog::close);
    // Model indexes count from 0 and the grid's rows from 1, so a double click on the first line,
    // i.row() = 0, opens row 1.
    connect(Grid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { openRow(i.row() + 1); });
    // activated is sent for a user's choice and not for setCurrentIndex, which is why start()
    // calls CboKHLX_Click itself for the first list.
    connect(CboKHLX, &QComboBox::activated, this, [this] { CboKHLX_Click(); });
}

bool FrmKHLL::complaintMode() const { return XFrmCode == kComplaintModule; }
QString FrmKHLL::keyField() const { return complaintMode() ? QStringLiteral("流水号") : QStringLiteral("客户编码"); }

// Expects XFrmCode to be set already: the title, the rights, the starting condition and the first
// load all depend on it. Calling it again drops a search's condition and puts the type filter back
// to the first entry.
void FrmKHLL::start()
{
    if (complaintMode())
        setWindowTitle(QStringLiteral("客户投诉"));
    // Complaints take the rights of their own module.
    const QString module = complaintMode() ? kComplaintModule : kCustomerModule;
    YNew->setEnabled(core::HasCmdRight(module, QStringLiteral("N")));
    tModify->setEnabled(YNew->isEnabled());
    const bool d = core::HasCmdRight(module, QStringLiteral("D"));
    tDrop->setEnabled(d);
    // Reactivating undoes a void and needs the same right.
    CmdQXZF->setEnabled(d && !complaintMode());
    CmdQXZF->setVisible(!complaintMode());
    tFind->setEnabled(core::HasCmdRight(module, QStringLiteral("F")));
    // The starting condition keeps rows with sc = 0, which leaves out voided ones. It begins with
    // AND because listDefinition supplies the WHERE, and the empty braces mean that it binds no
    // values.
    SQLString = {complaintMode() ? QStringLiteral(" AND d_khtscl.sc = 0") : QStringLiteral(" AND d_khzb.sc = 0"), {}};
    CboKHLX->clear();
    // The positions must match kTypeConditions, which is indexed by them: entry 4, 海外代理, selects
    // chkhwdl and entry 6, 承运代理, selects chkcydl. This is not the order of the grid's flag
    // columns, so add an entry at the same place in both lists.
    CboKHLX->addItems({QStringLiteral("(全部)"), QStringLiteral("委托单位"), QStringLiteral("收货人"),
                       QStringLiteral("承运人"), QStringLiteral("海外代理"), QStringLiteral("其它"),
                       QStringLiteral("承运代理")});
    CboKHLX->setCurrentIndex(0);
    CboKHLX_Click();
}

bool FrmKHLL::CboKHLX_Click()
{
    const int i = CboKHLX->currentIndex();
    // An empty combo box, as before start(), has index -1, which must not reach the condition
    // table.
    if (i < 0)
        return false;
    // The grid is emptied before the load, so when the row limit is refused the old rows do not
    // stay under a newly chosen type.
    Grid1->setMaxRows(0);
    Grid1->setMaxCols(0);
    // The type is added to a copy, so choices replace one another instead of piling up. With the
    // starting customer condition and entry 2 the copy reads " AND d_khzb.sc = 0 AND d_khzb.chkshr
    // = 1". The d_khzb prefix works for complaints as well, because their list joins that table.
    CustomerCondition c = SQLString;
    c.sql += QLatin1String(kTypeConditions[i]);
    return ListCustomers(c);
}

// Describes the list for the current mode. Loading, listStatement and shownRow all use it, so a
// changed column or table reaches the statement and the shown row together. Each fixed part opens
// with WHERE, even if just WHERE TRUE, because the conditions added to it begin with AND.
grid::ListDefinition FrmKHLL::listDefinition(int limit) const
{
    grid::ListDefinition def;
    if (complaintMode()) {
        def.columns = complaintColumns();
        // The inner join drops a complaint whose khbm has no row in d_khzb. It also gives the type
        // filter its d_khzb columns.
        def.from = QStringLiteral(" FROM d_khtscl INNER JOIN d_khzb ON d_khzb.khbm = d_khtscl.khbm");
        def.fixed.sql = QStringLiteral(" WHERE TRUE");
        def.orderBy = grid::OrderByCaseless({QStringLiteral("d_khtscl.tscode")});
        def.rowsOf = QStringLiteral("d_khtscl");
        def.rowsOfKey = {{QStringLiteral("流水号"), QStringLiteral("d_khtscl.tscode")}};
    } else {
        def.columns = customerColumns();
        def.from = QStringLiteral(" FROM d_khzb");
        // Without the right "B" the user gets the rows that customer_visible_if admits, judged
        // from the row's chkwtdw and whether its code is among the user's grants. The SQL has one
        // placeholder and fixed.values one entry, and the two must stay in step.
        if (core::HasCmdRight(kCustomerModule, QStringLiteral("B"))) {
            def.fixed.sql = QStringLiteral(" WHERE TRUE");
        } else {
            // The grants are read once for the statement, not once per row.
            def.fixed.sql = QStringLiteral(" WHERE customer_visible_if(chkwtdw, khbm IN (SELECT customer_granted(?)))");
            def.fixed.values << core::login().userId;
        }
        def.orderBy = grid::OrderByCaseless({QStringLiteral("khbm")});
        def.rowsOf = QStringLiteral("d_khzb");
        def.rowsOfKey = {{QStringLiteral("客户编码"), QStringLiteral("khbm")}};
    }
    def.rowLimit = limit;
    def.activateFirstRow = false;
    return def;
}

// Builds the statement from the same definition that ListCustomers loads with, and returns the SQL
// together with the values for its placeholders. The grid is not touched.
CustomerCondition FrmKHLL::listStatement(const CustomerCondition &condition, int limit) const
{
    grid::ListLoader loader(listDefinition(limit));
    grid::ListRequest request;
    request.condition = {condition.sql, condition.values};
    CustomerCondition st;
    loader.buildStatement(request, &st.sql, &st.values);
    return st;
}

// Loads the grid for a condition used as given; the type filter is in it only if the caller added
// it. False means a refused limit or a failed load, and the count in Text1 then keeps its earlier
// value.
bool FrmKHLL::ListCustomers(const CustomerCondition &condition)
{
    bool ok = false;
    const int limit = Text2->text().trimmed().toInt(&ok);
    // Spaces around the number are accepted, so " 1000 " gives 1000, while an empty box, "abc", 0
    // and 100001 are refused before anything is read.
    if (!ok || limit < 1 || limit > 100000) {
        showCustomerNote(QStringLiteral("最大记录数必须是1到100000之间的整数！"));
        return false;
    }
    grid::ListLoader loader(listDefinition(limit));
    grid::ListRequest request;
    request.condition = {condition.sql, condition.values};
    if (!loader.load(Grid1, request))
        return false;
    // The first three customer columns are the code and two names; columns 4 to 10 are the yes/no
    // expressions. Complaint columns are all text or times and get no check boxes.
    if (!complaintMode()) {
        for (int col = 4; col <= Grid1->MaxCols(); ++col)
            Grid1->setColCellType(col, spread::CellType::CheckBox);
    }
    // Locks the columns after each load, check boxes included, so a row is changed through its
    // window or a command and not in the list.
    for (int col = 1; col <= Grid1->MaxCols(); ++col)
        Grid1->setColLocked(col, true);
    Grid1->model()->setHeaderData(0, Qt::Vertical, QStringLiteral("序号"));
    // Counts the rows now in the grid, so it does not tell how many more would match beyond the
    // limit.
    Text1->setText(QString::number(Grid1->MaxRows()));
    return true;
}

// Copies the key column into a recordset with one field, named by its caption, for stepping
// through in the detail window. It is a snapshot: a later reload of the grid changes neither its
// order nor its contents.
std::shared_ptr<db::Recordset> FrmKHLL::resultRows(int row) const
{
    const int col = Grid1->columnOfField(keyField());
    std::vector<QVariant> values;
    values.reserve(size_t(Grid1->MaxRows()));
    // Each grid row gives one value, an empty string if the key column is missing, so positions in
    // the recordset keep matching the grid.
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        values.emplace_back(col > 0 ? Grid1->GetText(col, r) : QString());
    auto rs = std::make_shared<db::Recordset>(QStringList{keyField()}, std::move(values));
    // The grid counts from 1 and the move from 0: row 3 becomes move(2). With no active row the
    // recordset is left where it starts.
    if (row >= 1)
        rs->move(row - 1);
    return rs;
}

void FrmKHLL::search()
{
    frmActorSearch dlg(this);
    ui::runModal(dlg);
    if (dlg.Tag != u"1")
        return;
    // The search's condition replaces SQLString as a whole, so later type choices and the reload
    // after a command work within this search and no longer from the starting condition.
    SQLString = dlg.SQLString;
    Grid1->setMaxRows(0);
    ListCustomers(SQLString);
}

// The active row goes along even for a new record: once a new complaint is saved, its window can
// step through the list from there.
void FrmKHLL::addNew()
{
    if (core::CheckCmdRight(complaintMode() ? kComplaintModule : kCustomerModule, QStringLiteral("N")))
        openWindow(true, QString(), Grid1->ActiveRow());
}

// Shared by the modify button, a double click and Enter. A row outside the list, such as an empty
// grid's, is ignored without a message.
void FrmKHLL::openRow(int row)
{
    if (row < 1 || row > Grid1->MaxRows())
        return;
    const int col = Grid1->columnOfField(keyField());
    openWindow(false, col > 0 ? Grid1->GetText(col, row) : QString(), row);
}

// Opens the complaint or the customer window for the mode. The fields are set before start(),
// because the complaint window reads IsNew and SCode there. Passing this as SDFrm is sound since
// the window is modal and gone before this method returns; a saved complaint uses it to reload
// this list.
void FrmKHLL::openWindow(bool isNew, const QString &key, int row)
{
    if (complaintMode()) {
        FrmKHTSCL w(this);
        w.SDFrm = this;
        w.SCode = key;
        w.IsNew = isNew;
        w.ADORST = resultRows(row);
        w.start();
        ui::runModal(w);
        return;
    }
    FrmActor w(this);
    w.SDFrm = this;
    w.SKHBM = key;
    w.IsNew = isNew;
    w.ADORST = resultRows(row);
    w.start();
    ui::runModal(w);
}

// Describes a list row by what the grid shows, its table and its key, so that a command can tell
// whether the stored row still agrees. Column 1 is the key in both modes.
core::ShownRow FrmKHLL::shownRow(int row) const
{
    const QString key = Grid1->GetText(1, row).trimmed();
    if (complaintMode()) {
        // The complaint's own row; the customer code it shows is its own
        // column (the list joins the customer on it).
        core::ShownRow shown = grid::ShownListRow(Grid1, row, listDefinition(0), QStringLiteral("客户投诉 %1").arg(key),
                                                  QStringLiteral("d_khtscl"), {QStringLiteral("tscode")}, {key});
        // The complaint columns are written with the prefix d_khtscl, so the alias has to be that
        // same name. The customer columns carry no prefix and need no alias.
        shown.alias = QStringLiteral("d_khtscl");
        for (core::ShownField &f : shown.fields)
            f.expression.replace(QStringLiteral("d_khzb.khbm"), QStringLiteral("d_khtscl.khbm"));
        return shown;
    }
    return grid::ShownListRow(Grid1, row, listDefinition(0), QStringLiteral("客户资料“%1”").arg(key), QStringLiteral("d_khzb"),
                              {QStringLiteral("khbm")}, {key});
}

void FrmKHLL::voidRow()
{
    // First thing at the press: a list its last command could not read back
    // is read before any row of it is taken.
    if (!m_stored.readyToWrite(QStringLiteral("系统提示：")))
        return;
    const int row = Grid1->ActiveRow();
    if (row < 1 || row > Grid1->MaxRows())
        return;
    // The key is copied before the press, because the read-back at its end refills the grid.
    const QString key = Grid1->GetText(1, row);
    const bool complaint = complaintMode();
    if (!core::CheckCmdRight(complaint ? kComplaintModule : kCustomerModule, QStringLiteral("D")))
        return;
    // The row as the list shows it: one another desk changed since is
    // named and kept, one voided or removed since is no longer there; both
    // before the question.
    core::ShownRow shown = shownRow(row);
    // A row whose sc has become 1 counts as gone, the same as one that was removed, and gets the
    // text set here.
    shown.goneColumn = QStringLiteral("sc");
    shown.goneValue = QStringLiteral("1");
    shown.goneText = complaint ? QStringLiteral("该条客户投诉信息已不存在！") : QStringLiteral("该客户资料已不存在！");
    // Both record objects are created so that one callback serves both modes, but just the one for
    // the current mode writes. On failure its message goes into why, and from there to the user.
    core::PressResult done = core::PressOnShownRow(QStringLiteral("作废"), shown, [&key, complaint](QString &why) {
        Complaint complaintRow;
        CustomerState customerRow;
        if (complaint ? complaintRow.SetVoided(key) : customerRow.SetVoided(key, true))
            return true;
        why = (complaint ? complaintRow.lastError() : customerRow.lastError()).message;
        return false;
    }, [complaint] {
        return askCustomer(complaint ? QStringLiteral("确实要作废该条客户投诉资料吗？") : QStringLiteral("确实要作废该客户资料吗？"));
    });
    const QString saved = complaint ? QStringLiteral("客户投诉 %1 的作废").arg(key.trimmed())
                                    : QStringLiteral("客户资料“%1”的作废").arg(key.trimmed());
    // The reload is not done here but through m_stored, which keeps the chosen type and the row.
    // An error is shown when EndPress reports failure, unless the result is marked quiet.
    if (!core::EndPress(m_stored, done, saved, {}, QStringLiteral("系统提示：")) && !done.quiet())
        showCustomerError(done.message, QStringLiteral("系统提示："));
}

// Clears the void mark of the active customer. It follows the same steps as voidRow and does
// nothing in complaint mode, where the button is hidden as well.
void FrmKHLL::reactivateRow()
{
    if (!m_stored.readyToWrite(QStringLiteral("系统提示：")))
        return;
    const int row = Grid1->ActiveRow();
    if (complaintMode() || row < 1 || row > Grid1->MaxRows())
        return;
    if (!core::HasCmdRight(kCustomerModule, QStringLiteral("D"))) {
        core::ShowNoRight();
        return;
    }
    // The customer as the list shows it, as 作废 does, before the question.
    const QString key = Grid1->GetText(1, row);
    core::ShownRow shown = shownRow(row);
    // Unlike voidRow, this does not name sc = 1 as the sign of a vanished row, since that is the
    // very state of a customer waiting to be reactivated.
    shown.goneText = QStringLiteral("该客户资料已不存在！");
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("启用"), shown, core::RecordWork<CustomerState>([&key](CustomerState &customerRow) {
            return customerRow.SetVoided(key, false);
        }),
        [] { return askCustomer(QStringLiteral("确实要启用该客户资料吗？")); });
    if (!core::EndPress(m_stored, done, QStringLiteral("客户资料“%1”的启用").arg(key.trimmed()), {}, QStringLiteral("系统提示："))
        && !done.quiet())
        showCustomerError(done.message, QStringLiteral("系统提示："));
}

// Handles both the main Enter key and the one on the keypad. Returning true consumes the key even
// if no row could be opened, so the grid does not act on it as well.
bool FrmKHLL::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openRow(Grid1->ActiveRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vt::basedata
