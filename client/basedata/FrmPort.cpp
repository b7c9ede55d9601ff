/*
 * Lists, edits, deletes and searches the rows of inf_port through three dialogs that share one
 * grid binding, the list's adoPort. The tree filter and the search each replace the record source
 * of that binding and refresh it, so whichever ran last decides the rows shown. The entry dialog
 * reads the list's mOperation in its constructor, steps through the same grid rows and refreshes
 * the grid after a save. A save looks the number up in the database again, settles between adding
 * and changing, checks the matching right and writes against the copy kept when the boxes were
 * filled.
 */
#include "client/basedata/FrmPort.h"
#include "client/core/Rights.h"

#include "client/basedata/BaseDataFrame.h"
#include "client/basedata/EditorRecords.h"
#include "client/core/BusyCursor.h"
#include "client/core/DataErrorView.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/LookupRoutines.h"
#include "client/core/TextUtils.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_FrmPortFind.h"
#include "ui_FrmPortManage.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::basedata {

namespace {

const QString kPortTitle = QStringLiteral("提示");
// The port editor's rights: N adds, M changes, D deletes.
const QString kPortModule = QStringLiteral("00040030");

// The shared inputs of the entry and the search: key filters (any
// character, Enter moves on), the lookups and the name boxes.
template <class U>
void setupPortInputs(U &u, QWidget *owner)
{
    // The filters are installed on the widgets of whichever form is passed in. The slots below
    // keep a reference to u, so the form object has to live as long as its owner.
    core::KeyFilter::install(u.txtPortID, 0, 50, -1, 1);
    core::KeyFilter::install(u.txtPortCName, 0, 50, -1, 1);
    core::KeyFilter::install(u.txtPortEName, 0, 150, -1, 1);
    core::KeyFilter::install(u.TxtCity, 0, 50, -1, 1);
    core::KeyFilter::install(u.TxtCoutryCname, 0, 150, -1, 1);
    core::KeyFilter::install(u.TxtLineCname, 0, 150, -1, 1);
    core::KeyFilter::install(u.txtPortRemark, 0, 0, -1, 1);
    // The name boxes follow the code through textChanged, so typing, a pick from the search window
    // and a port loaded by showPort all refresh them. Code that fills the form sets just the
    // country and lane codes.
    QObject::connect(u.TxtCountryID, &QLineEdit::textChanged, owner, [&u](const QString &code) {
        u.TxtCoutryCname->setText(core::LookupValue(QStringLiteral("inf_Country"), QStringLiteral("CouID"), QStringLiteral("Cname"), code));
        u.TxtCoutryEname->setText(core::LookupValue(QStringLiteral("inf_Country"), QStringLiteral("CouID"), QStringLiteral("Ename"), code));
    });
    QObject::connect(u.TxtLineID, &QLineEdit::textChanged, owner, [&u](const QString &code) {
        u.TxtLineCname->setText(core::LookupValue(QStringLiteral("inf_Lane"), QStringLiteral("LineID"), QStringLiteral("Cname"), code));
        u.TxtLineEname->setText(core::LookupValue(QStringLiteral("inf_Lane"), QStringLiteral("LineID"), QStringLiteral("Ename"), code));
    });
    // The choice comes back through core::picked(), not from the dialog object. An empty code
    // leaves the target box as it was; a filled one goes in through setText, which in turn looks
    // up the names.
    auto pick = [owner](int kind, QLineEdit *target) {
        grid::frmSearchSmall dialog(kind, owner);
        if (!dialog.loadFailed())
            ui::runModal(dialog);
        if (!core::picked().code.isEmpty())
            target->setText(core::picked().code);
    };
    QObject::connect(u.Command1, &QPushButton::clicked, owner, [pick, &u] { pick(grid::frmSearchSmall::Country, u.TxtCountryID); });
    QObject::connect(u.Command2, &QPushButton::clicked, owner, [pick, &u] { pick(grid::frmSearchSmall::Lane, u.TxtLineID); });
}

} // namespace

// The list, the search, the read-back and the save's existence check all build on this text, so a
// PortEntry can be filled from the same columns in each place. Callers append their own WHERE
// directly, so a condition or an ORDER BY added here would break their statements.
QString FrmPort::listStatement()
{
    return QStringLiteral("SELECT PortID, CName, EName, LineID, CouID, City, Remark FROM inf_port");
}

// Builds the window in code, binds the grid and loads the first list before the window is shown.
// The signal connections come before the first load because filling the tree already relies on one
// of them.
FrmPort::FrmPort(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPort"));
    setWindowTitle(QStringLiteral("港口"));
    Toolbar1 = new BaseDataToolbar(this);
    CboType = new QComboBox(this);
    CboType->setObjectName(QStringLiteral("CboType"));
    tvwPort = new QTreeWidget(this);
    tvwPort->setObjectName(QStringLiteral("tvwPort"));
    tvwPort->setHeaderHidden(true);
    dGridPort = new spread::SpreadGrid(this);
    dGridPort->setObjectName(QStringLiteral("dGridPort"));

    auto *left = new QWidget(this);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(CboType);
    lv->addWidget(tvwPort, 1);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(dGridPort);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 900});
    auto *v = new QVBoxLayout(this);
    v->setMenuBar(Toolbar1);
    v->addWidget(split, 1);
    resize(1180, 600);

    adoPort = new BoundGrid(dGridPort, recordKindOf<PortEntry>(), QStringLiteral("FrmPort_dGridPort"), this);
    adoPort->setRightsModule(kPortModule);
    AskBeforeClosingWithPending(this, {adoPort});
    // The field names repeat the columns selected by listStatement(); a column added to one
    // belongs in the other as well.
    adoPort->setColumns({{QStringLiteral("PortID"), QStringLiteral("港口编号"), 10, true},
                         {QStringLiteral("CName"), QStringLiteral("中文名称"), 14, true},
                         {QStringLiteral("EName"), QStringLiteral("英文名称"), 20, true},
                         {QStringLiteral("LineID"), QStringLiteral("航线编号"), 9, true},
                         {QStringLiteral("CouID"), QStringLiteral("国家编号"), 9, true},
                         {QStringLiteral("City"), QStringLiteral("城市名称"), 12, true},
                         {QStringLiteral("Remark"), QStringLiteral("备注"), 20, true}});

    connect(Toolbar1, &BaseDataToolbar::ButtonClick, this, &FrmPort::XComplexDataConsumer_ButtonClick);
    AnswerCommonButtons(Toolbar1, this, {adoPort},
                        QStringLiteral("港口资料：登记港口的代码、中英文名称、所属国家和航线，工作单和提单的起运港、中转港、卸货港从这里选择。"));
    // The node's key travels in its UserRole data: "P" for the root, "P" followed by the code for
    // a country or lane.
    connect(tvwPort, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { clickNode(item->data(0, Qt::UserRole).toString()); });
    // Children are sorted by their shown text when a node opens, since the statements that fill
    // the tree have no ORDER BY.
    connect(tvwPort, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) { item->sortChildren(0, Qt::AscendingOrder); });
    connect(dGridPort, &QAbstractItemView::doubleClicked, this, [this] { openCurrent(); });

    CboType->addItems({QStringLiteral("按国家筛选港口"), QStringLiteral("按航线筛选港口")});
    CboType->setCurrentIndex(0);
    // The combo's activated signal reports just the user's own choices, not setCurrentIndex, so
    // the first load is called by hand. It needs adoPort and the tree, both created above.
    modeChanged();
    connect(CboType, &QComboBox::activated, this, [this] { modeChanged(); });
}

void FrmPort::showEvent(QShowEvent *event)
{
    Toolbar1->showOnly({QStringLiteral("List"), QStringLiteral("line1"), QStringLiteral("tFind"), QStringLiteral("line2"),
                        QStringLiteral("YNew"), QStringLiteral("tModify"), QStringLiteral("tDrop"), QStringLiteral("line3"),
                        QStringLiteral("tExp"), QStringLiteral("line4"), QStringLiteral("tHelp"), QStringLiteral("tQuit")});
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Switching between country and lane drops the filter, because a country code means nothing in the
// lane column. The grid then shows all ports until a node is clicked.
void FrmPort::modeChanged()
{
    tvwPort_init();
    m_filterColumn.clear();
    m_filterValue.clear();
    // A refresh can return false with no error text; that case passes without a message.
    if (!dGridport_showdata() && !adoPort->lastError().isEmpty())
        ShowBaseDataError(adoPort->lastError());
}

// The root is added before the connection is checked, so the tree has its "all" node even when the
// codes can't be read. Index 1 of CboType reads the lanes, any other index the countries.
void FrmPort::tvwPort_init()
{
    tvwPort->clear();
    const bool byLane = CboType->currentIndex() == 1;
    auto *root = new QTreeWidgetItem(tvwPort, {byLane ? QStringLiteral("全部航线") : QStringLiteral("全部国家")});
    root->setData(0, Qt::UserRole, QStringLiteral("P"));
    if (!core::IsConnected())
        return;
    auto rs = core::Db().query(byLane ? QStringLiteral("SELECT LineID AS code, CName, EName FROM inf_Lane")
                                      : QStringLiteral("SELECT CouID AS code, CName, EName FROM inf_country"));
    if (!rs) {
        ShowBaseDataError(core::Db().lastError().message);
        return;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        auto *node = new QTreeWidgetItem(root, {rs->text(QStringLiteral("CName")) + QLatin1Char('(')
                                                + rs->text(QStringLiteral("EName")) + QLatin1Char(')')});
        // The prefix keeps the key of a node apart from the bare "P" of the root: code "CN"
        // becomes "PCN", and clickNode cuts the first character off again.
        node->setData(0, Qt::UserRole, QStringLiteral("P") + rs->text(QStringLiteral("code")));
    }
    // Expanding comes after the children are in, because it fires itemExpanded and so sorts them.
    root->setExpanded(true);
}

// The mode of CboType decides which column the code is compared with. In country mode the key
// "PCN" gives the column CouID and the value "CN"; the root clears both fields. The result is that
// of the refresh.
bool FrmPort::clickNode(const QString &key)
{
    if (key == u"P") {
        m_filterColumn.clear();
        m_filterValue.clear();
    } else {
        m_filterColumn = CboType->currentIndex() == 1 ? QStringLiteral("LineID") : QStringLiteral("CouID");
        m_filterValue = key.mid(1);
    }
    const bool ok = dGridport_showdata();
    if (!ok && !adoPort->lastError().isEmpty())
        ShowBaseDataError(adoPort->lastError());
    return ok;
}

bool FrmPort::dGridport_showdata()
{
    // The column name goes into the statement text because a placeholder can hold just a value. It
    // is one of the two fixed names set in clickNode, while the code itself is bound. Setting the
    // source here also replaces the condition of an earlier search.
    if (m_filterColumn.isEmpty())
        adoPort->setRecordSource(listStatement());
    else
        adoPort->setRecordSource(listStatement() + QStringLiteral(" WHERE %1 = ?").arg(m_filterColumn), {m_filterValue});
    return adoPort->refresh();
}

void FrmPort::openCurrent()
{
    // Grid rows count from 1, so 0 means that no row is current.
    if (adoPort->currentRow() == 0)
        return;
    openManage(QStringLiteral("MODIFY"));
}

void FrmPort::openManage(const QString &operation)
{
    // Has to be set before the dialog is built, since the constructor of FrmPortManage takes its
    // mode from here.
    mOperation = operation;
    FrmPortManage dialog(this, this);
    // The dialog lives on the stack, so the pointer is valid just while the modal call runs and is
    // cleared right after it.
    openDialog = &dialog;
    ui::runModal(dialog);
    openDialog = nullptr;
}

void FrmPort::XComplexDataConsumer_ButtonClick(const QString &key)
{
    core::BusyCursor busy;
    if (key == u"tFind") {
        FrmPortFind dialog(this, this);
        openDialog = &dialog;
        ui::runModal(dialog);
        openDialog = nullptr;
    } else if (key == u"YNew") {
        // Refused at the press, before a new port is typed.
        if (core::CheckCmdRight(kPortModule, QStringLiteral("N")))
            openManage(QStringLiteral("NEW"));
    } else if (key == u"tModify") {
        // Opening a port asks for no right at this point; the right M is checked when the change
        // is saved.
        openCurrent();
    } else if (key == u"tDrop") {
        dropPort();
    } else if (key == u"tQuit") {
        close();
    }
}

// Checks the row first, then asks the user, then deletes, and reloads the list last. Any refusal
// on the way leaves the list as it was.
void FrmPort::dropPort()
{
    const int row = adoPort->currentRow();
    if (row == 0)
        return;
    // Asked before the confirmation, so a row that may not be deleted does not raise the question
    // first.
    if (!adoPort->mayDeleteRow(row))
        return;
    if (ui::showMessage(QStringLiteral("确定要删除吗？"), ui::Icon::Question, kPortTitle, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    const bool removed = adoPort->deleteRow(row, [](core::Record &old) {
        return DeleteLoadedBaseDataRow(old);
    });
    if (!removed)
        return;
    // The row is already gone here, so an error from the refresh below concerns the list and not
    // the deletion.
    ui::showMessage(QStringLiteral("删除成功！"), ui::Icon::Information, kPortTitle);
    if (!adoPort->refresh() && !adoPort->lastError().isEmpty())
        ShowBaseDataError(adoPort->lastError());
}

// Takes the mode from the list at construction. For "MODIFY" the number is locked, because it is
// the key the save looks up, and the boxes are filled from the current row; for "NEW" the number
// stays open for typing.
FrmPortManage::FrmPortManage(FrmPort *list, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmPortManage>()), m_list(list)
{
    ui->setupUi(this);
    setupPortInputs(*ui, this);
    connect(ui->cmdSave, &QPushButton::clicked, this, &FrmPortManage::cmdSave_Click);
    connect(ui->cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdMoveFirst, &QPushButton::clicked, this, [this] { stepTo(-2); });
    connect(ui->cmdMovePrevious, &QPushButton::clicked, this, [this] { stepTo(-1); });
    connect(ui->cmdMoveNext, &QPushButton::clicked, this, [this] { stepTo(1); });
    connect(ui->cmdMoveLast, &QPushButton::clicked, this, [this] { stepTo(2); });
    core::InitFormLook(this);
    m_mode = m_list->mOperation;
    if (m_mode == u"MODIFY") {
        ui->txtPortID->setReadOnly(true);
        fillFromList();
    }
    // The key is given as a function, so it yields the number in the box at the moment it is asked
    // for, also after stepping to another port.
    m_stored.follow(this, {{QStringLiteral("inf_port"), QStringLiteral("portid"), [this] { return ui->txtPortID->text().trimmed(); }}});
}

FrmPortManage::~FrmPortManage() = default;

void FrmPortManage::fillFromList()
{
    // With no current record the boxes and m_loaded keep what they had.
    if (const core::Record *rec = m_list->adoPort->currentRecord())
        showPort(*rec);
}

// Reads the row again by the number in the box and passes it to showPort, which also renews
// m_loaded. Returns false when the query fails or the row no longer exists, after telling the user
// which of the two it was.
bool FrmPortManage::readStored()
{
    const QString code = ui->txtPortID->text().trimmed();
    auto rs = core::Db().query(FrmPort::listStatement() + QStringLiteral(" WHERE PortID = ?"), {code});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return false;
    }
    if (rs->recordCount() == 0) {
        ShowRowGone(false);
        return false;
    }
    PortEntry stored;
    stored.Db2Obj(*rs);
    showPort(stored);
    return true;
}

void FrmPortManage::showPort(const core::Record &rec)
{
    // What the boxes show is what a save is checked against.
    if (const auto *port = dynamic_cast<const PortEntry *>(&rec))
        m_loaded = *port;
    ui->txtPortID->setText(rec.value(PortEntry::PortIDCol));
    ui->txtPortCName->setText(rec.value(PortEntry::CNameCol));
    ui->txtPortEName->setText(rec.value(PortEntry::ENameCol));
    // Setting the lane and country codes fires textChanged when the text differs, and that fills
    // the name boxes beside them.
    ui->TxtLineID->setText(rec.value(PortEntry::LineIDCol));
    ui->TxtCountryID->setText(rec.value(PortEntry::CouIDCol));
    ui->TxtCity->setText(rec.value(PortEntry::CityCol));
    ui->txtPortRemark->setText(rec.value(PortEntry::RemarkCol));
    m_stored.showsStored();
}

// Moves the current row of the list itself and then fills the boxes from it, so the grid behind
// the dialog and the port shown stay in step.
void FrmPortManage::stepTo(int step)
{
    BoundGrid *g = m_list->adoPort;
    const int n = g->rowCount();
    // An empty list has to return here: std::clamp below requires an upper bound of at least 1.
    if (!g->hasRecordSource() || n == 0)
        return;
    const int cur = g->currentRow();
    // With no current row the relative steps count from row 1. In a list of five, Next then gives
    // row 2 and Previous gives clamp(0, 1, 5) = 1; from row 5, Next gives clamp(6, 1, 5) = 5.
    int to = cur;
    if (step == -2)
        to = 1;
    else if (step == 2)
        to = n;
    else
        to = std::clamp((cur == 0 ? 1 : cur) + step, 1, n); // past either end the last shown port stays
    g->setCurrentRow(to);
    // A port reached by stepping is changed, not added again.
    m_mode = QStringLiteral("MODIFY");
    ui->txtPortID->setReadOnly(true);
    fillFromList();
}

// Whether the number exists and the current mode together decide the outcome. Existing with
// "MODIFY" is an update, missing with "NEW" is an insert, missing with "MODIFY" reports the row as
// gone, and existing with "NEW" is refused as a duplicate. The input checks come before the
// database is asked.
void FrmPortManage::cmdSave_Click()
{
    if (!m_stored.readyToWrite(kPortTitle))
        return;
    if (ui->txtPortCName->text().isEmpty() || ui->txtPortEName->text().isEmpty()) {
        ui::showMessage(QStringLiteral("中英文名称必须输入！"), ui::Icon::None, QString());
        return;
    }
    // Trimmed in the same way as in readStored and in the key given to m_stored, so all of them
    // refer to the same row.
    const QString code = ui->txtPortID->text().trimmed();
    if (code.isEmpty()) {
        ui::showMessage(QStringLiteral("港口编号不能为空！"), ui::Icon::Warning, ui::kDefaultTitle);
        ui->txtPortID->setFocus();
        return;
    }
    if (!core::IsConnected())
        return;
    // The grid can't answer whether the number is taken, because it may be filtered by the tree or
    // a search and may be older than the table.
    auto rs = core::Db().query(FrmPort::listStatement() + QStringLiteral(" WHERE PortID = ?"), {code});
    if (!rs) {
        ui::showMessage(core::Db().lastError().code + QStringLiteral("\r\n") + core::Db().lastError().message,
                        ui::Icon::None, QString());
        return;
    }
    const bool exists = rs->recordCount() > 0;
    // A port changed here and deleted at another desk is not added back as new.
    if (!exists && m_mode == u"MODIFY") {
        ShowRowGone(false);
        return;
    }
    if (!core::CheckCmdRight(kPortModule, exists ? QStringLiteral("M") : QStringLiteral("N")))
        return;
    if (exists && m_mode != u"MODIFY") {
        ui::showMessage(QStringLiteral("港口编号“%1”已存在，不能重复添加！").arg(code), ui::Icon::Warning, ui::kDefaultTitle);
        ui->txtPortID->setFocus();
        return;
    }
    // A change is written against the port as the boxes were filled: only
    // the boxes the clerk changed, refused where another desk changed them.
    PortEntry before;
    // The copy from filling the boxes is the base just when it carries the number being saved;
    // otherwise the row read a moment ago takes its place. For a new port the base stays an empty
    // record.
    if (exists && m_mode == u"MODIFY" && core::SameKey(m_loaded.PortID(), code))
        before = m_loaded;
    else if (exists)
        before.Db2Obj(*rs);
    // The edits go into a copy, so before still holds the old values for the comparison when the
    // change is written.
    PortEntry port = before;
    // Leads from a column name to the box that holds it. The keys are lower case and the name is
    // lowered first, so its spelling in the record does not matter; an unknown column gives a null
    // widget.
    core::ShowDataErrors(port, [this](const QString &column) -> QWidget * {
        const QHash<QString, QWidget *> boxes = {
            {QStringLiteral("portid"), ui->txtPortID},   {QStringLiteral("cname"), ui->txtPortCName},
            {QStringLiteral("ename"), ui->txtPortEName}, {QStringLiteral("lineid"), ui->TxtLineID},
            {QStringLiteral("couid"), ui->TxtCountryID}, {QStringLiteral("city"), ui->TxtCity},
            {QStringLiteral("remark"), ui->txtPortRemark}};
        return boxes.value(column.toLower());
    });
    // The chain stops at the first value a setter refuses. Nothing has been written by then, and
    // the dialog stays open with the input.
    const bool ok = port.setPortID(code) && port.setCName(ui->txtPortCName->text())
                    && port.setEName(ui->txtPortEName->text()) && port.setRemark(ui->txtPortRemark->text())
                    && port.setCouID(ui->TxtCountryID->text()) && port.setCity(ui->TxtCity->text())
                    && port.setLineID(ui->TxtLineID->text());
    if (!ok)
        return;
    // A change is written through the old record with the edited one as its new content; a new
    // port writes itself.
    if (!(exists ? before.ObjToDb(port, &before) : port.ObjToDb(port))) {
        ReportRecordFailure(port);
        return;
    }
    // The saved values become the base for the next save. With the mode now "MODIFY", pressing
    // save again changes the port just added instead of being refused as a duplicate.
    m_loaded = port;
    m_mode = QStringLiteral("MODIFY");
    ui->txtPortID->setReadOnly(true);
    // The message is chosen by exists, since m_mode already says "MODIFY" for a port that was just
    // added.
    m_stored.afterSave(exists ? QStringLiteral("修改操作完成!") : QStringLiteral("新增操作完成!"),
                       QStringLiteral("港口 %1 ").arg(code), ui::Icon::Information, kPortTitle);
    BoundGrid *g = m_list->adoPort;
    if (!g->hasRecordSource())
        return;
    // The port is stored by now, so a failure here is reported as the list's own and undoes
    // nothing.
    if (!g->refresh()) {
        if (!g->lastError().isEmpty())
            ShowBaseDataError(g->lastError());
        return;
    }
    // Row numbers may shift with the refresh, so the port is found again by its number, ignoring
    // case. If the list's filter excludes it, no row is selected here.
    for (int r = 1; r <= g->rowCount(); ++r)
        if (g->text(r, QStringLiteral("PortID")).compare(code, Qt::CaseInsensitive) == 0)
            g->setCurrentRow(r);
}

// Takes the row that sorts highest by kfield and adds one to the value in the table's first
// column. A first column of "41" gives "42"; text such as "A7" is not a number and gives "1".
QString FrmPortManage::mNextValue(const QString &strtable, const QString &kfield)
{
    // Table and field names can't be bound as values, so they have to be plain identifiers before
    // they go into the text.
    if (!db::isPlainIdentifier(strtable) || !db::isPlainIdentifier(kfield) || !core::IsConnected())
        return QStringLiteral("1");
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM %1 ORDER BY %2 DESC LIMIT 1").arg(strtable, kfield));
    if (!rs || rs->recordCount() == 0)
        return QStringLiteral("1");
    bool numeric = false;
    const qlonglong n = rs->value(0).toString().trimmed().toLongLong(&numeric);
    return numeric ? QString::number(n + 1) : QStringLiteral("1");
}

FrmPortFind::FrmPortFind(FrmPort *list, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmPortFind>()), m_list(list)
{
    ui->setupUi(this);
    setupPortInputs(*ui, this);
    connect(ui->cmdOK, &QPushButton::clicked, this, &FrmPortFind::cmdOK_Click);
    connect(ui->cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] { Str.clear(); });
    core::InitFormLook(this);
}

FrmPortFind::~FrmPortFind() = default;

// Joins a LIKE condition for each filled box with AND and puts the result on the list's grid. Text
// in the number and city boxes gives " WHERE PortID LIKE ? AND City LIKE ?" with two values; with
// no box filled the full list is shown. The tree's filter is not combined with it.
void FrmPortFind::cmdOK_Click()
{
    const std::pair<const char *, QLineEdit *> inputs[] = {
        {"PortID", ui->txtPortID}, {"CName", ui->txtPortCName}, {"EName", ui->txtPortEName}, {"couid", ui->TxtCountryID},
        {"City", ui->TxtCity},     {"LineID", ui->TxtLineID},   {"Remark", ui->txtPortRemark}};
    QStringList conditions;
    QVariantList values;
    // Condition and value are appended together, which keeps the values in the order of the
    // question marks.
    for (const auto &[column, box] : inputs) {
        if (box->text().isEmpty())
            continue;
        conditions << QLatin1String(column) + QStringLiteral(" LIKE ?");
        values << db::likeContains(box->text());
    }
    BoundGrid *g = m_list->adoPort;
    g->clearRecordSource();
    g->setRecordSource(FrmPort::listStatement()
                           + (conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))),
                       values);
    // The dialog closes just after a successful refresh, so after an error the criteria remain for
    // another try.
    if (!g->refresh()) {
        if (!g->lastError().isEmpty())
            ShowBaseDataError(g->lastError());
        return;
    }
    accept();
}

} // namespace vt::basedata
