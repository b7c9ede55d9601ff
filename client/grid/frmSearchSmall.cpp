/*
 * A lookup dialog that finds one record of a master table, chosen by the kind number given at
 * construction, and hands its code and names to the caller. The constructor, the typing pause and
 * the search button all end in showResult(), which fills the grid and makes the first row current;
 * that fires copyCurrentRow(), which fills the boxes and the shared pick in core::editPicked().
 * confirm() turns this provisional pick into the final one, and done() copies it into m_pick.
 * startAdd() switches to add mode, where the boxes belong to the user: row changes no longer
 * overwrite them and confirm() may insert a new row first.
 */
#include "client/grid/frmSearchSmall.h"
#include "ui_frmSearchSmall.h"

#include "client/core/BaseSettings.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Rights.h"
#include "client/core/TypingPause.h"
#include "client/grid/BaseDataRecords.h"
#include "platform/ui/Messages.h"
#include "platform/db/LikePattern.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace vt::grid {

namespace {

void searchSmallError(const QString &text)
{
    ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle);
}

// Takes three values first, in the order searchSmallCustomerScope() returns them. The brackets
// around the OR group matter twice: sc = 0 and sh = 1 hold for the customers named by the caller
// too, and callers can append a further AND or a LIMIT. The column labels are keys as well, since
// copyCurrentRow() finds its cells by them.
const char *const kSearchSmallCustomerColumns =
    "SELECT khbm AS \"编号\", zwqc AS \"中文全称\", ywqc AS \"英文全称\", zwjc AS \"中文简称\", ywjc AS \"英文简称\" "
    "FROM d_khzb WHERE (? OR customer_visible_if(chkwtdw, khbm IN (SELECT customer_granted(?))) "
    "OR khbm = ANY (CAST(string_to_array(?, chr(10)) AS citext[]))) AND sc = 0 AND sh = 1";

// The customer rights of the customer window: N adds, Z audits.
const char *const kSearchSmallCustomerModule = "00020005";
const char *const kSearchSmallCountryModule = "00040025";
const char *const kSearchSmallPortModule = "00040030";
const char *const kSearchSmallLaneModule = "00040035";

// Who sees which customers is the customer list's rule: right B sees all;
// the codes the caller names (the job's own client) are listed too.
QVariantList searchSmallCustomerScope(const QStringList &alsoListed = {})
{
    // The codes travel as one text split again by chr(10) in the SQL, so they are trimmed and
    // blanks dropped: " A1 ", "" and "B2" become A1 and B2 on two lines. The citext cast makes the
    // comparison ignore case.
    QStringList codes;
    for (const QString &c : alsoListed)
        if (!c.trimmed().isEmpty())
            codes << c.trimmed();
    // The order is fixed by the question marks of both customer queries: sees-all flag, user ID,
    // listed codes. Values of a query's own come after these three.
    return {core::HasCmdRight(QString::fromLatin1(kSearchSmallCustomerModule), QStringLiteral("B")),
            core::login().userId, codes.join(QLatin1Char('\n'))};
}

} // namespace

// Answers three ways: nullopt when there is no connection or the query fails, so a caller can tell
// "not known" from "no"; false for a stored customer the user may not see; true otherwise. Only
// visibility is asked here, not the sc and sh conditions of the list.
std::optional<bool> frmSearchSmall::customerVisible(const QString &code, const QStringList &alsoListed)
{
    if (!core::IsConnected())
        return std::nullopt;
    const auto rs = core::Db().query(QStringLiteral("SELECT (? OR customer_visible(khbm, chkwtdw, ?) "
                                                    "OR khbm = ANY (CAST(string_to_array(?, chr(10)) AS citext[]))) "
                                                    "FROM d_khzb WHERE khbm = ?"),
                                     searchSmallCustomerScope(alsoListed) + QVariantList{code});
    if (!rs)
        return std::nullopt;
    // A code without a row in d_khzb counts as visible, as there is no customer to hide.
    return rs->recordCount() == 0 || rs->value(0).toBool();
}

// Builds the window for one kind and runs its first query, so a missing connection or a failed
// query already shows a message box from here. A kind number without a case of its own is handled
// as a customer lookup throughout.
frmSearchSmall::frmSearchSmall(int dataType, QWidget *parent) : QDialog(parent), mDataType(dataType)
{
    // The Ui object may go at the end of the constructor, as it holds only pointers. The widgets
    // themselves are children of the dialog, so the members copied from it stay valid as long as
    // the dialog lives.
    Ui::frmSearchSmall designed;
    designed.setupUi(this);
    txtSearchCond = designed.txtSearchCond;
    cmdSearch = designed.cmdSearch;
    DataGrid1 = designed.DataGrid1;
    TxtBM = designed.TxtBM;
    txtCName = designed.txtCName;
    txtEName = designed.txtEName;
    txtCJName = designed.txtCJName;
    txtEJName = designed.txtEJName;
    optCName = designed.optCName;
    optEName = designed.optEName;
    optCJName = designed.optCJName;
    optEJName = designed.optEJName;
    CmdNew = designed.CmdNew;
    cmdReturn = designed.cmdReturn;
    cmdCancel = designed.cmdCancel;

    m_model = new QStandardItemModel(this);
    DataGrid1->setModel(m_model);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->horizontalHeader()->setSectionsClickable(true);
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    // A font 16 pixels high gives rows of 24, so the twelve rows below ask for 288 pixels besides
    // the header and the margin.
    DataGrid1->verticalHeader()->setDefaultSectionSize(DataGrid1->fontMetrics().height() + 8);
    // Room for a dozen rows of the result.
    DataGrid1->setMinimumHeight(DataGrid1->verticalHeader()->defaultSectionSize() * 12
                                + DataGrid1->horizontalHeader()->sizeHint().height() + 4);

    // Emptying the box starts no search, so the last rows stay. The search button has no such test
    // and runs the query with whatever the box holds.
    m_typingPause = core::SearchAfterTypingPause(txtSearchCond, [this] {
        if (!txtSearchCond->text().isEmpty())
            search();
    });
    txtSearchCond->installEventFilter(this);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(DataGrid1, &QTableView::doubleClicked, this, [this] { confirm(); });
    // Must come after setModel(), which gives the view a new selection model; a connection made
    // earlier would be to the old one and the boxes would never follow the rows.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { copyCurrentRow(); });
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortByColumn(column); });
    connect(CmdNew, &QPushButton::clicked, this, [this] { startAdd(); });
    connect(cmdReturn, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    // Load: the pick of an earlier use is forgotten.
    core::editPicked().record = {};
    const core::ClsBaseinf base;
    QString caption;
    QString form;
    switch (mDataType) {
    case Port: caption = QStringLiteral("港口查询"); form = base.SGK; break;
    case Customer: caption = QStringLiteral("客户资料查询"); form = QStringLiteral("2"); break;
    case Lane: caption = QStringLiteral("航线查询"); form = base.SHX; break;
    case Country: caption = QStringLiteral("国家查询"); form = base.SGJ; break;
    case Subject: caption = QStringLiteral("科目代码查询"); form = QStringLiteral("0"); break;
    case FeeType: caption = QStringLiteral("费用类别查询"); form = QStringLiteral("0"); break;
    case Consignee: caption = QStringLiteral("收货人"); form = base.SSHR; break;
    case AirCarrier: caption = QStringLiteral("航空公司"); form = base.SCGS; break;
    case OverseasAgent: caption = QStringLiteral("海外代理"); form = base.SDCDL; break;
    case Client: caption = QStringLiteral("委托单位"); form = base.SWTDW; break;
    case Other: caption = QStringLiteral("其它"); form = base.SQT; break;
    case SettlementUnit: caption = QStringLiteral("结算单位"); form = QStringLiteral("100"); break;
    default: caption = QStringLiteral("客户资料查询"); break; // any other kind looks up customers
    }
    setWindowTitle(caption);
    // The form decides which name is handed over. The default case leaves it null and so takes the
    // Chinese short name, while a form such as the subjects' "0" matches no test and ends at the
    // Chinese full name.
    if (form.isNull())
        optCJName->setChecked(true);
    else if (form == QLatin1String("1"))
        optEName->setChecked(true);
    else if (form == QLatin1String("3"))
        optEJName->setChecked(true);
    else
        optCName->setChecked(true);

    // The queries of these kinds bring no short names and copyCurrentRow() blanks both short boxes
    // for them, so choosing a short form would hand over an empty name.
    if (mDataType == Port || mDataType == Lane || mDataType == Country) {
        optCJName->setEnabled(false);
        optEJName->setEnabled(false);
    } else if (mDataType == Subject || mDataType == FeeType) {
        optEName->setEnabled(false);
        optCJName->setEnabled(false);
        optEJName->setEnabled(false);
        optCName->setChecked(true);
    }

    // The kind's columns without rows; fee types list every live row at once.
    switch (mDataType) {
    // LIMIT 0 still returns the field names, which become the grid's headers. The labels should
    // match those in search(), or the columns would change with the first search.
    case Port:
        showResult(QStringLiteral("SELECT inf_port.portid AS \"编号\", inf_port.cname AS \"中文全称\", inf_port.ename AS "
                                  "\"英文全称\", inf_country.cname AS \"国家\" FROM inf_port INNER JOIN inf_country ON "
                                  "inf_port.couid = inf_country.couid LIMIT 0"),
                   {});
        break;
    case Lane:
        showResult(QStringLiteral("SELECT lineid AS \"编号\", cname AS \"中文全称\", ename AS \"英文全称\" FROM inf_lane LIMIT 0"), {});
        break;
    case Country:
        showResult(QStringLiteral("SELECT couid AS \"编号\", cname AS \"中文全称\", ename AS \"英文全称\" FROM inf_country LIMIT 0"), {});
        break;
    case Subject:
        showResult(QStringLiteral("SELECT kmdm AS \"编号\", kmmc AS \"中文全称\", zjm AS \"英文全称\" FROM f_km LIMIT 0"), {});
        break;
    case FeeType:
        showResult(QStringLiteral("SELECT expensetypeid AS \"编号\", cname AS \"中文全称\", ename AS \"英文全称\", "
                                  "expensetypecode AS \"英文简称\" FROM info_expensetype WHERE bdelflag = 0 ORDER BY expensetypeid"),
                   {});
        break;
    default:
        showResult(QString::fromUtf8(kSearchSmallCustomerColumns) + QStringLiteral(" LIMIT 0"), searchSmallCustomerScope());
        break;
    }
    // Needed after the first query: fee types arrive with rows, the first becomes current and
    // copyCurrentRow() writes it to the shared pick. Without this, a row nobody chose would stand
    // there as soon as the window opens.
    core::editPicked().code.clear();
    core::editPicked().text.clear();
    resize(760, 640);
}

// Relies on the numeric order of the kinds: everything outside Port to FeeType is a customer,
// unknown numbers included, which agrees with the default branches of the switches. Customer is
// named apart so that it counts even inside that range.
bool frmSearchSmall::isCustomerKind() const
{
    return !(mDataType >= Port && mDataType <= FeeType) || mDataType == Customer;
}

// Also relies on the order of the kinds. For a kind outside both ranges, confirm() in add mode
// writes no row and takes the typed texts as the pick.
bool frmSearchSmall::hasQuickAdd() const
{
    return (mDataType >= Port && mDataType <= Country) || (mDataType >= Consignee && mDataType <= Client);
}

void frmSearchSmall::setSearchText(const QString &text)
{
    txtSearchCond->setText(text);
    // A text the caller fills in is searched at once, not after a pause.
    m_typingPause->stop();
    if (!text.isEmpty())
        search();
    // Typing replaces the text the caller filled in.
    txtSearchCond->selectAll();
}

void frmSearchSmall::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtSearchCond->setFocus();
    txtSearchCond->selectAll();
}

int frmSearchSmall::rowCount() const
{
    return m_model->rowCount();
}

// Making another row current fires currentRowChanged, and through it copyCurrentRow() updates the
// boxes and the shared pick.
void frmSearchSmall::setCurrentRow(int row)
{
    DataGrid1->setCurrentIndex(m_model->index(row, 0));
}

// Returns true even when the query failed; m_loadFailed, set by showResult(), tells whether the
// grid answers the text.
bool frmSearchSmall::search()
{
    // A pause still running would repeat the same search a moment later.
    m_typingPause->stop();
    const QString c = db::likeContains(txtSearchCond->text());
    switch (mDataType) {
    // The inner join leaves out a port whose couid has no row in inf_country.
    case Port:
        showResult(QStringLiteral("SELECT inf_port.portid AS \"编号\", inf_port.cname AS \"中文全称\", inf_port.ename AS "
                                  "\"英文全称\", inf_country.cname AS \"国家\" FROM inf_port INNER JOIN inf_country ON "
                                  "inf_port.couid = inf_country.couid WHERE inf_port.portid LIKE ? OR inf_port.cname LIKE ? "
                                  "OR inf_port.ename LIKE ? ORDER BY 1"),
                   {c, c, c});
        break;
    case Lane:
        showResult(QStringLiteral("SELECT lineid AS \"编号\", cname AS \"中文全称\", ename AS \"英文全称\" FROM inf_lane "
                                  "WHERE lineid LIKE ? OR cname LIKE ? OR ename LIKE ? ORDER BY 1"),
                   {c, c, c});
        break;
    // The brackets keep delflag = 0 in force for all three comparisons; without them it would bind
    // to the first alone.
    case Country:
        showResult(QStringLiteral("SELECT couid AS \"编号\", cname AS \"中文全称\", ename AS \"英文全称\" FROM inf_country "
                                  "WHERE delflag = 0 AND (couid LIKE ? OR cname LIKE ? OR ename LIKE ?) ORDER BY 1"),
                   {c, c, c});
        break;
    case Subject:
        showResult(QStringLiteral("SELECT kmdm AS \"编号\", kmmc AS \"中文全称\", zjm AS \"英文全称\" FROM f_km "
                                  "WHERE kmdm LIKE ? OR kmmc LIKE ? OR zjm LIKE ? ORDER BY 1"),
                   {c, c, c});
        break;
    // The ID is cast to text because LIKE does not work on numbers.
    case FeeType:
        showResult(QStringLiteral("SELECT expensetypeid AS \"编号\", cname AS \"中文全称\", ename AS \"英文全称\", "
                                  "expensetypecode AS \"英文简称\" FROM info_expensetype WHERE expensetypeid::text LIKE ? "
                                  "OR cname LIKE ? OR ename LIKE ? OR expensetypecode LIKE ? ORDER BY expensetypeid"),
                   {c, c, c, c});
        break;
    default:
        // The first three question marks stand in the shared text and the last three in the
        // appended condition, so the scope values must precede the patterns: six values for six
        // marks.
        showResult(QString::fromUtf8(kSearchSmallCustomerColumns) +
                       QStringLiteral(" AND (khbm LIKE ? OR zwqc LIKE ? OR ywqc LIKE ?) ORDER BY 1"),
                   searchSmallCustomerScope(alsoListed) + QVariantList{c, c, c});
        break;
    }
    return true;
}

// Runs the query and replaces the grid's content. On failure it says why, sets m_loadFailed and
// leaves the earlier rows, boxes and pick untouched, so whoever goes on to use the rows must look
// at that flag first.
void frmSearchSmall::showResult(const QString &sql, const QVariantList &params)
{
    if (!core::IsConnected()) {
        searchSmallError(QStringLiteral("没有数据库连接"));
        m_loadFailed = true;
        return;
    }
    const auto rs = core::Db().query(sql, params);
    if (!rs) {
        searchSmallError(core::Db().lastError().message);
        m_loadFailed = true;
        return;
    }
    m_loadFailed = false;
    m_sortColumn = -1;
    m_sortDescending = false;
    // clear() drops the headers and columns too, so the labels are set anew each time. It also
    // resets the current row, which is why making row 0 current below counts as a change and fires
    // the copy.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(rs->fieldNames());
    for (int r = 0; r < rs->recordCount(); ++r) {
        QList<QStandardItem *> items;
        for (int f = 0; f < rs->fieldCount(); ++f) {
            const QVariant v = rs->at(r, f);
            items << new QStandardItem(v.isNull() ? QString() : v.toString());
        }
        m_model->appendRow(items);
    }
    DataGrid1->resizeColumnsToContents();
    // In add mode neither branch touches the boxes: copyCurrentRow() returns at once and the
    // clearing is skipped, so a search in between does not lose a half-typed new record.
    if (m_model->rowCount() > 0) {
        setCurrentRow(0);
    } else if (!m_addMode) {
        // Nothing found: the record of an earlier search is no pick any more.
        for (auto *e : {TxtBM, txtCName, txtEName, txtCJName, txtEJName})
            e->clear();
        core::editPicked().code.clear();
        core::editPicked().text.clear();
    }
}

// Copies the current row into the boxes and the shared pick; does nothing without a current row or
// in add mode. The pick therefore follows each row the user moves to, before anything is
// confirmed.
void frmSearchSmall::copyCurrentRow()
{
    const QModelIndex current = DataGrid1->currentIndex();
    if (!current.isValid() || m_addMode)
        return;
    const int row = current.row();
    // Looks a cell up by its header label, since the kinds have different columns; a label the
    // query lacks gives an empty text. A subject's zjm, for example, is labelled 英文全称 and so lands
    // in txtEName.
    const auto cell = [this, row](const QString &name) {
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (m_model->headerData(c, Qt::Horizontal).toString() == name)
                return m_model->item(row, c)->text();
        }
        return QString();
    };
    TxtBM->setText(cell(QStringLiteral("编号")));
    txtCName->setText(cell(QStringLiteral("中文全称")));
    txtEName->setText(cell(QStringLiteral("英文全称")));
    if (isCustomerKind()) {
        txtCJName->setText(cell(QStringLiteral("中文简称")));
        txtEJName->setText(cell(QStringLiteral("英文简称")));
    } else {
        txtCJName->clear();
        txtEJName->clear();
    }
    core::editPicked().code = TxtBM->text();
    // The name form is read at this moment. confirm() calls this method again, so a form switched
    // after the row was chosen still counts.
    core::editPicked().text = chosenName();
}

QString frmSearchSmall::chosenName() const
{
    if (optEName->isChecked())
        return txtEName->text();
    if (optCJName->isChecked())
        return txtCJName->text();
    if (optEJName->isChecked())
        return txtEJName->text();
    return txtCName->text();
}

// The first click on a column sorts ascending, the second descending, the third ascending again;
// another column starts ascending. showResult() sets m_sortColumn to -1, so the first click after
// a search is ascending as well. The current row moves along with its record, so the pick does not
// change.
void frmSearchSmall::sortByColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    const bool descending = m_sortColumn == column && !m_sortDescending;
    // The cells are all texts and sort as such: a code 10 comes before 9.
    m_model->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_sortColumn = column;
    m_sortDescending = descending;
}

void frmSearchSmall::setNameBoxesReadOnly(bool readOnly)
{
    TxtBM->setReadOnly(readOnly);
    txtCName->setReadOnly(readOnly);
    txtEName->setReadOnly(readOnly);
    // Ports, lanes and countries have no short names to store, so those two boxes stay locked even
    // in add mode.
    const bool shortNames = !(mDataType == Port || mDataType == Lane || mDataType == Country);
    txtCJName->setReadOnly(readOnly || !shortNames);
    txtEJName->setReadOnly(readOnly || !shortNames);
}

// The right that adding a row of the kind needs: the rights of the kind's
// own window. A kind without one cannot be added here.
static bool quickAddAllowed(int kind)
{
    using K = frmSearchSmall;
    if (kind == K::Customer || (kind >= K::Consignee && kind <= K::Client))
        return core::CheckCmdRight(QString::fromLatin1(kSearchSmallCustomerModule), QStringLiteral("N"));
    if (kind == K::Country)
        return core::CheckCmdRight(QString::fromLatin1(kSearchSmallCountryModule), QStringLiteral("N0"));
    if (kind == K::Port)
        return core::CheckCmdRight(QString::fromLatin1(kSearchSmallPortModule), QStringLiteral("N"));
    if (kind == K::Lane)
        return core::CheckCmdRight(QString::fromLatin1(kSearchSmallLaneModule), QStringLiteral("N"));
    // Passing here only opens the boxes for typing; confirm() asks hasQuickAdd() before a row is
    // written.
    return true;
}

// Starts add mode. Without the right nothing changes; with it, m_addMode cuts the boxes off from
// the grid until confirm() succeeds or reject() runs.
void frmSearchSmall::startAdd()
{
    if (!quickAddAllowed(mDataType))
        return;
    m_addMode = true;
    setNameBoxesReadOnly(false);
    for (auto *e : {TxtBM, txtCName, txtEName, txtCJName, txtEJName})
        e->clear();
    TxtBM->setFocus();
}

// Inserts the typed record into the kind's table. When it returns false after a failed write, the
// message has already been shown, so the caller only has to stay open.
bool frmSearchSmall::insertQuickAdd()
{
    // Asked again at the write: rights fail closed.
    if (!quickAddAllowed(mDataType))
        return false;
    // The code is stored trimmed and in capitals, " ab12 " as AB12; the names are put in capitals
    // but keep their spaces.
    const QString code = TxtBM->text().trimmed().toUpper();
    const QString cname = txtCName->text().toUpper();
    const QString ename = txtEName->text().toUpper();
    // Each kind is written by its table's record class; a refused value or
    // the server's refusal comes back as the record's error.
    auto add = [](core::Record &row, const core::Record::ColumnValues &values) {
        // Insert() is not tried when a value was refused, so lastError() belongs to the step that
        // failed.
        if (row.setValues(values) && row.Insert())
            return true;
        searchSmallError(row.lastError().message);
        return false;
    };
    switch (mDataType) {
    case Port: {
        PortEntry port;
        return add(port, {{QStringLiteral("PortID"), code}, {QStringLiteral("CName"), cname},
                          {QStringLiteral("EName"), ename}, {QStringLiteral("CouID"), QStringLiteral("1")}});
    }
    case Lane: {
        Inf_Lane lane;
        return add(lane, {{QStringLiteral("LineID"), code}, {QStringLiteral("CName"), cname},
                          {QStringLiteral("EName"), ename}, {QStringLiteral("PageVisable"), QStringLiteral("1")}});
    }
    case Country: {
        Inf_Country country;
        return add(country, {{QStringLiteral("CouID"), code}, {QStringLiteral("CName"), cname},
                             {QStringLiteral("EName"), ename}});
    }
    default: {
        // Audited only for a user who may audit customers.
        const bool audited = core::HasCmdRight(QString::fromLatin1(kSearchSmallCustomerModule), QStringLiteral("Z"));
        CustomerEntry customer;
        return add(customer, {{QStringLiteral("KHBM"), code},
                              {QStringLiteral("ZWQC"), cname},
                              {QStringLiteral("YWQC"), ename},
                              {QStringLiteral("ZWJC"), txtCJName->text().toUpper()},
                              {QStringLiteral("YWJC"), txtEJName->text().toUpper()},
                              {QStringLiteral("SH"), audited ? QStringLiteral("1") : QStringLiteral("0")},
                              {QStringLiteral("SC"), QStringLiteral("0")},
                              {QStringLiteral("CHKWTDW"), QStringLiteral("1")}});
    }
    }
}

// Works in a fixed order: first a search still waiting for the typing pause, then add mode, then
// the current row. If "AB" is typed and confirmed at once, the search runs here and its first row
// is the pick; if it finds nothing, no row is current and the window stays open.
void frmSearchSmall::confirm()
{
    // Enter right after typing picks from the rows of the typed text.
    if (m_typingPause->isActive() && !m_addMode && !txtSearchCond->text().isEmpty()) {
        search();
        // A search that failed has said why; the rows of an earlier search
        // are no answer to the text typed, and nothing more is asked.
        if (m_loadFailed)
            return;
    }
    if (m_addMode) {
        // With a blank code, or a kind without quick add, nothing is written and the typed texts
        // become the pick as they stand.
        if (hasQuickAdd() && !TxtBM->text().trimmed().isEmpty()) {
            if (!core::IsConnected()) {
                searchSmallError(QStringLiteral("没有数据库连接"));
                return;
            }
            if (!insertQuickAdd())
                return; // stays open and in add mode
        }
        core::editPicked().code = TxtBM->text();
        core::editPicked().text = chosenName();
        core::editPicked().record = {true, TxtBM->text(), txtCName->text(), txtEName->text(), txtCJName->text(),
                              txtEJName->text()};
        m_addMode = false;
        accept();
        return;
    }

    if (!DataGrid1->currentIndex().isValid())
        return;
    copyCurrentRow();
    // Whatever the kind, a customer picked as a party of the business must
    // be one that may do business.
    if (isCustomerKind()) {
        const core::PartyCheck check =
            core::CheckBusinessParty(core::picked().code, QStringLiteral("该客户为问题客户，不能发生业务往来！"));
        // A check that failed is treated like a refusal, so an unanswered question does not let
        // the customer through. The base class's reject() still passes through done(), which
        // empties m_pick.
        if (check == core::PartyCheck::Refused || check == core::PartyCheck::Failed) {
            core::editPicked().code.clear();
            core::editPicked().text.clear();
            QDialog::reject();
            return;
        }
    }
    // Must be filled before accept(), because accept() runs done(), which copies the shared pick.
    core::editPicked().record = {true, core::picked().code, txtCName->text(), txtEName->text(), txtCJName->text(),
                          txtEJName->text()};
    accept();
}

// accept() and reject() both pass through here. The result is copied into the dialog's own m_pick
// because the next lookup window clears the shared pick when it is built; the copy comes before
// QDialog::done() so that it is ready when the caller is told of the end.
void frmSearchSmall::done(int result)
{
    m_pick = result == QDialog::Accepted ? Pick{core::picked().code, core::picked().text, core::picked().record} : Pick{};
    QDialog::done(result);
}

// The cancel button, the Escape key and closing the window all arrive here. The shared pick must
// be emptied because merely moving through the rows has already filled it.
void frmSearchSmall::reject()
{
    core::editPicked().code.clear();
    core::editPicked().text.clear();
    core::editPicked().record = {};
    m_addMode = false;
    QDialog::reject();
}

// Selects the whole search text when the box gets the focus, and lets the Down key lead into the
// grid. The selection is queued because a mouse click that brings the focus places the cursor
// afterwards and would undo it.
bool frmSearchSmall::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearchCond) {
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(txtSearchCond, &QLineEdit::selectAll, Qt::QueuedConnection);
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down &&
                 rowCount() > 0) {
            // The key is used up here, so this press only moves the focus and the current row
            // stays. Without rows it goes on to the text box as usual.
            DataGrid1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vt::grid
