/*
 * Runs the customer window: boxes bound to one d_khzb row by a mapper, and grids for accounts,
 * bill addresses, contacts, partners, user grants and route areas with their ports. A load fills
 * both and keeps the rows read; a save compares the grids with those copies and writes everything
 * but areas and ports in one transaction. Areas, ports and menu deletions of stored rows reach the
 * database at once. Void and audit act on the copy last shown as stored. IsNew, m_loaded and
 * m_loading steer which path a changed code or a button takes.
 */
#include "client/basedata/FrmActor.h"
#include "ui_FrmActor.h"

#include "client/basedata/CustomerCommon.h"
#include "client/basedata/CustomerRecords.h"
#include "client/basedata/FrmBZ.h"
#include "client/basedata/FrmKHLL.h"
#include "client/basedata/Inf_CoRelation.h"
#include "client/core/AmountWords.h"
#include "client/core/DbRoutines.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/OnePress.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QPalette>
#include <QSet>

namespace vt::basedata {

namespace {

// The columns of D_KHZB the window shows, and the control of each.
struct ActorField {
    const char *column;
    // Must equal the object name in the form letter for letter, since findChild looks it up with
    // case: TxtZWJC and txtZWQC are both right as they stand.
    const char *control;
};
// One entry here takes part in the binding, the clearing, the completion of combo lists and the
// handling of unticked flags, so a new box needs no further code for these. The code box TxtKHBM
// is absent because it does not belong to the mapper: a change of its text loads a customer.
constexpr ActorField kActorFields[] = {
    {"zwqc", "txtZWQC"},         {"zwjc", "TxtZWJC"},         {"ywqc", "txtYWQC"},
    {"ywjc", "txtYWJC"},         {"yzbm", "txtYZBM"},         {"dhhm", "txtDHHM"},
    {"czhm", "txtCZHM"},         {"dzyj", "txtDZYJ"},         {"dzmc", "txtDZMC"},
    {"wz", "txtWZ"},             {"fjsm", "txtFJSM"},         {"shry", "txtSHRY"},
    {"shrq", "TxtSHSJ"},         {"skrqlx", "CboSKRQLX"},     {"skrqhy", "CboSKRQHY"},
    {"skrq", "CboSKRQ"},         {"skrqdw", "CboSKRQDW"},     {"skxyje", "CboSKXYJE"},
    {"skxyjedw", "CboSKXYJEDW"}, {"fkrqlx", "CboFKRQLX"},     {"fkrqhy", "CboFKRQHY"},
    {"fkrq", "CboFKRQ"},         {"fkrqdw", "CboFKRQDW"},     {"fkxyje", "CboFKXYJE"},
    {"fkxyjedw", "CboFKXYJEDW"}, {"wbfkr", "txtWBFKR"},       {"rmbfkr", "txtRMBFKR"},
    {"swdjhm", "txtSWDJHM"},     {"qyxzdm", "txtQYXZDM"},     {"jsbz", "txtJSBZ"},
    {"qk", "ChkQK"},             {"yj", "ChkYJ"},             {"sq", "TxtSQ"},
    {"khdj", "ComboKHDJ"},       {"khfx", "TxtKHFX"},         {"chkwtkh", "ChkWTKH"},
    {"chkcywtkh", "ChkCYWTKH"},  {"chkwtdw", "ChkWTDW"},      {"chkshr", "ChkSHR"},
    {"chkhkgs", "ChkHKGS"},      {"chkhwdl", "ChkHWDL"},      {"chkqt", "ChkQT"},
    {"chkcydl", "ChkCYDL"},      {"chkck", "ChkCK"},          {"chkcd", "ChkCD"},
    {"chkbgh", "ChkBGH"},        {"chkfhr", "ChkFHR"},
};

// The customer's whole row, as its record reads it: the boxes are bound to
// it, and it is the row the desk's commits elsewhere refresh.
QString actorSelect()
{
    // Built from the record's own column list, so the query follows the table definition when that
    // changes. The text ends in a blank because the callers append their WHERE clause directly.
    QStringList cols;
    for (const auto &c : Customer::Table().columns)
        if (!c.has(core::NotLoaded))
            cols << c.name;
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM d_khzb ");
}

// Back colour gatherPartners gives a row it refuses, so that the clerk can find it behind the
// general message.
const QColor kRefusedRow(255, 192, 192);

// What a detail line is called in a refusal.
template <class T>
QString detailLineName(const T &line);
// The general template above has no body, so a detail type without a specialisation fails to build
// instead of giving a refusal that names nothing.
template <>
QString detailLineName(const CustomerAccount &line)
{
    return QStringLiteral("帐号“%1”").arg(line.value(CustomerAccount::ZHCol));
}
template <>
QString detailLineName(const CustomerBillAddress &line)
{
    // An address can run long; its first 20 characters are enough to recognise the line in a
    // message.
    return QStringLiteral("提单地址“%1”").arg(line.value(CustomerBillAddress::TDDZXXCol).left(20));
}
template <>
QString detailLineName(const CustomerContact &line)
{
    return QStringLiteral("联系人“%1”").arg(line.value(CustomerContact::LXRXMCol));
}

// The grid's rows as lines of T against the lines loaded (column 1 holds a
// stored line's number): a cell that still shows the loaded value keeps it
// as stored, a typed one goes in capitals. A new line takes the next number
// never given; a new row left empty is no line. False with the refusal.
template <class T>
bool gatherDetailLines(spread::SpreadGrid *grid, int lastCol, const QString &code, const std::vector<T> &loaded,
                       std::vector<T> &lines, QString &error)
{
    lines.clear();
    // Zero means no number drawn yet. NextNumber is asked once, at the first new line, and the
    // later new lines count on from there: if it sets 7, three new rows get 7, 8 and 9. This holds
    // only while no other desk numbers lines for the same customer, which is why the save has the
    // customer's row locked before it comes here.
    int next = 0;
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        // The hidden link between a grid row and its stored line: a number found among the loaded
        // lines makes the row an edit, an empty one makes it new.
        const QString xh = grid->GetText(1, r).trimmed();
        const T *was = nullptr;
        for (const T &l : loaded)
            if (!xh.isEmpty() && l.value(CustomerDetailRow::XHCol) == xh)
                was = &l;
        bool typed = false;
        for (int c = 2; c <= lastCol; ++c)
            typed = typed || !grid->GetText(c, r).trimmed().isEmpty();
        // A stored row whose cells were all emptied is still gathered, with empty values. Only a
        // row missing from the grid is missing from the result.
        if (!was && !typed)
            continue;
        // Starting from the stored copy keeps whatever the line holds beyond the grid's columns.
        T line = was ? *was : T();
        if (!was) {
            if (next == 0 && !line.NextNumber(code, next)) {
                error = line.lastError().message;
                return false;
            }
            if (!line.setValues({{QStringLiteral("KHBM"), code}, {QStringLiteral("XH"), QString::number(next++)}})) {
                error = line.lastError().message;
                return false;
            }
        }
        for (int c = 2; c <= lastCol; ++c) {
            // Grid column 2 is the first of the table's own columns: c = 2 gives FirstValueCol, c
            // = 6 gives FirstValueCol + 4. The captions in setupControls must therefore stand in
            // the order of the record's columns.
            const int col = CustomerDetailRow::FirstValueCol + c - 2;
            const QString text = grid->GetText(c, r);
            const QString stored = was ? was->value(col) : QString();
            // For a stored value abc the untouched cell passes abc back and the line stays
            // unchanged; retyped as abd it becomes ABD. Without the comparison a mere save would
            // turn old lower-case values into capitals and count them as edits.
            if (!line.setValue(col, was && text == stored ? stored : text.toUpper())) {
                // A refusal without a text of its own still names the grid row, counted from 1 as
                // the clerk sees it.
                error = line.lastError().message.isEmpty() ? QStringLiteral("第%1行的内容无效。").arg(r)
                                                           : line.lastError().message;
                return false;
            }
        }
        lines.push_back(line);
    }
    return true;
}

// The lines into the grid's columns 1..lastCol: the number, then the
// table's own columns, as gatherDetailLines reads them back.
template <class T>
void showDetailLines(spread::SpreadGrid *grid, const std::vector<T> &lines, int lastCol, bool fit)
{
    // Down to no rows first, so that the rows of the lines shown before are not taken over by the
    // new ones.
    grid->setMaxRows(0);
    grid->setMaxRows(int(lines.size()));
    // Here column c reads XHCol + c - 1, while gatherDetailLines writes FirstValueCol + c - 2. The
    // two agree only as long as FirstValueCol directly follows XHCol.
    for (int r = 1; r <= int(lines.size()); ++r)
        for (int c = 1; c <= lastCol; ++c)
            grid->SetText(c, r, lines[size_t(r - 1)].value(CustomerDetailRow::XHCol + c - 1));
    // False for a grid on a tab not in front; fitShownGrids makes up for it when that tab is
    // opened.
    if (fit)
        grid::FitColumnsToValues(grid);
}

template <class T>
bool saveDetailLines(spread::SpreadGrid *grid, int lastCol, const QString &code, const std::vector<T> &loaded,
                     QString &error)
{
    // Gathering comes before any statement for this grid, so a row that cannot be read back stops
    // the save with its own text. The loaded lines go along because SaveGridLines works from the
    // difference between the two sets.
    std::vector<T> lines;
    if (!gatherDetailLines(grid, lastCol, code, loaded, lines, error))
        return false;
    db::DbError why;
    const std::function<QString(const T &)> name = [](const T &l) { return detailLineName(l); };
    if (!core::SaveGridLines(lines, loaded, name, why)) {
        error = why.message;
        return false;
    }
    return true;
}

} // namespace

FrmActor::FrmActor(QWidget *parent) : QDialog(parent), ui(new Ui::FrmActor)
{
    ui->setupUi(this);
    // The object outlives its closing; closeEvent puts the members that steer an opening back to
    // their empty state.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setupControls();
    applyRights();
    for (const ActorField &f : kActorFields) {
        QWidget *control = findChild<QWidget *>(QString::fromLatin1(f.control));
        const QString column = QString::fromLatin1(f.column);
        // The control's class decides before the column name does. ChkQK becomes a Check and
        // CboSKRQLX a Combo, while CboSKRQ is a line edit in spite of its name and stays Text, and
        // CboSKXYJE, a line edit too, becomes a Number through its column.
        core::MapKind kind = core::MapKind::Text;
        if (qobject_cast<QCheckBox *>(control))
            kind = core::MapKind::Check;
        else if (qobject_cast<QComboBox *>(control))
            kind = core::MapKind::Combo;
        else if (column == u"shrq")
            kind = core::MapKind::DateTime;
        else if (column == u"skxyje" || column == u"fkxyje")
            kind = core::MapKind::Number; // credit amounts as typed: no trailing zeros
        // The audit is written by its command only.
        const bool audit = column == u"shry" || column == u"shrq";
        m_mapper.addMapping(control, &m_customer, column, kind,
                            audit ? core::MapUse::FillOnly : core::MapUse::FillAndWrite);
    }
    // Commands act on the customer as the boxes show it stored: the desk's
    // save in another window refreshes both.
    m_mapper.keepLoadedCopy(&m_customer, &m_shownCustomer);
    m_mapper.showErrorsOf(m_customer);
}

FrmActor::~FrmActor() { delete ui; }

// Runs once, from the constructor, before the mapper is bound to the boxes. The column numbers
// laid out here are used as plain numbers by the methods that load, gather and delete rows, so a
// column moved here has to be moved there as well.
void FrmActor::setupControls()
{
    QPalette yellow = ui->TxtKHBM->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    ui->TxtKHBM->setPalette(yellow);
    // The empty first entry lets a field stay unset; the same holds for the lists below.
    for (QComboBox *c : {ui->CboSKRQDW, ui->CboFKRQDW})
        c->addItems({QString(), QStringLiteral("月"), QStringLiteral("周"), QStringLiteral("天")});
    for (QComboBox *c : {ui->CboSKRQHY, ui->CboFKRQHY})
        c->addItems({QString(), QStringLiteral("大于"), QStringLiteral("小于")});
    // The three choice lists in one read (list 1 the grades, 2 the payment
    // terms, 3 the credit currencies: the currencies on file), each in the
    // order of its own key.
    QStringList grades{QString()}, terms{QString()}, currencies{QString()};
    // The first field tells the three lists apart and ORDER BY 1, 3 sorts by list and then by key,
    // so one pass hands the items out in order. If the query fails, each list keeps just its empty
    // entry, and LoadCustomerRecord still adds the choice a customer has stored.
    if (auto rs = core::Db().query(
            QStringLiteral("SELECT 1 AS list, codevalue::text AS item, lower(appendvalue::text) AS key "
                           "FROM inf_standardcodedetail WHERE yx = 1 AND codetype = ? "
                           "UNION ALL SELECT 2, codevalue::text, lower(appendvalue::text) "
                           "FROM inf_standardcodedetail WHERE yx = 1 AND codetype = ? "
                           "UNION ALL SELECT 3, curid::text, lower(curid::text) FROM inf_currencykind "
                           "ORDER BY 1, 3"),
            {QStringLiteral("KHDJ"), QStringLiteral("PayTermType")})) {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const int list = rs->text(QStringLiteral("list")).toInt();
            (list == 1 ? grades : list == 2 ? terms : currencies) << rs->text(QStringLiteral("item"));
        }
    }
    ui->ComboKHDJ->addItems(grades);
    ui->CboSKRQLX->addItems(terms);
    ui->CboFKRQLX->addItems(terms);
    ui->CboSKXYJEDW->addItems(currencies);
    ui->CboFKXYJEDW->addItems(currencies);

    using core::KeyFilter;
    KeyFilter::install(ui->TxtKHBM, 0, 50, -1, 1);
    for (QLineEdit *e : {ui->txtZWQC, ui->txtYWQC, ui->TxtZWJC, ui->txtYWJC, ui->txtWZ, ui->txtDZMC})
        KeyFilter::install(e, 0, 200, -1, 1);
    KeyFilter::install(ui->txtYZBM, 0, 30, -1, 1);
    for (QLineEdit *e : {ui->txtDHHM, ui->txtCZHM, ui->txtDZYJ, ui->txtWBFKR, ui->txtRMBFKR, ui->txtSWDJHM,
                         ui->txtQYXZDM, ui->txtJSBZ})
        KeyFilter::install(e, 0, 50, -1, 1);
    for (QLineEdit *e : {ui->CboSKRQ, ui->CboFKRQ})
        KeyFilter::install(e, 1, 8, -1, 1);
    for (QLineEdit *e : {ui->CboSKXYJE, ui->CboFKXYJE})
        KeyFilter::install(e, 4, 50, -1, 1);

    // Six columns here, two and seven in the next two grids: the same counts are passed as the
    // last column to showDetailLines and saveDetailLines. A column added here alone would be
    // neither filled nor saved.
    layoutDetailGrid(ui->fpSpread1, {QStringLiteral("序号"), QStringLiteral("帐号"), QStringLiteral("帐号抬头"),
                                     QStringLiteral("开户银行"), QStringLiteral("币别"), QStringLiteral("备注")},
                     {6, 20, 30, 20, 10, 20}, {1});
    layoutDetailGrid(ui->fpSpread2, {QStringLiteral("序号"), QStringLiteral("提单地址信息")}, {6, 80}, {1});
    ui->fpSpread2->setColLocked(2, true); // edited in the remark window
    layoutDetailGrid(ui->fpSpread3, {QStringLiteral("序号"), QStringLiteral("联系人类型"), QStringLiteral("联系人姓名"),
                                     QStringLiteral("联系人称谓"), QStringLiteral("联系人电话"),
                                     QStringLiteral("联系人MSN或QQ"), QStringLiteral("备注")},
                     {6, 15, 15, 15, 15, 20, 20}, {1});
    // Other methods address these cells by number: 2 is the partner's code, 5 the remark, 6 the
    // name of the relation's type and 7 the relation's ID, which is empty on a row not yet stored.
    layoutDetailGrid(ui->grdCoRela, {QStringLiteral("编码"), QStringLiteral("合作伙伴ID"), QStringLiteral("中文名称"),
                                     QStringLiteral("英文名"), QStringLiteral("备注"), QStringLiteral("合作类型"),
                                     QStringLiteral("ID")},
                     {10, 10, 30, 20, 19, 20, 8}, {1, 2, 7});
    for (int c : {3, 4, 5, 6})
        ui->grdCoRela->setColLocked(c, true); // filled by the lookup and the remark window
    layoutDetailGrid(ui->Sp5, {QStringLiteral("航区名称"), QStringLiteral("航区名称")}, {20, 20}, {1});
    layoutDetailGrid(ui->Sp6, {QStringLiteral("港口代码"), QStringLiteral("港口名称")}, {10, 20});
    ui->Sp6->setColLocked(1, true);
    ui->Sp6->setColLocked(2, true);
    // Column 1 is the tick as 1 or 0, column 2 the user number that is saved as the grant, and
    // column 3 is for reading only.
    layoutDetailGrid(ui->Sp7, {QStringLiteral("选择"), QStringLiteral("用户名"), QStringLiteral("用户名称")},
                     {10, 20, 20});
    ui->Sp7->setColCellType(1, spread::CellType::CheckBox);
    ui->Sp7->setColAlignment(1, spread::HAlign::Center);
    ui->Sp7->setColLocked(2, true);
    ui->Sp7->setColLocked(3, true);
    ui->Sp7->model()->setHeaderData(0, Qt::Vertical, QStringLiteral("序号"));
    ui->Sp5->setDataField(1, QStringLiteral("航区名称"));
    ui->Sp5->setDataField(2, QStringLiteral("航区名称"));
    ui->Sp6->setDataField(1, QStringLiteral("港口代码"));
    ui->Sp6->setDataField(2, QStringLiteral("港口名称"));

    // Sp7 is left out: its rows are the users on file, to be ticked but neither added nor removed
    // here. The grid pointer is captured by value, as the loop variable is gone by the time a menu
    // is asked for.
    for (spread::SpreadGrid *g : {ui->fpSpread1, ui->fpSpread2, ui->fpSpread3, ui->Sp5, ui->Sp6, ui->grdCoRela}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g] { contextMenu(g); });
    }
    // Qt counts rows and columns from 0 and the grid's own calls count from 1, hence the + 1 in
    // these handlers: Qt column 1 is grid column 2.
    connect(ui->fpSpread2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() + 1 == 2)
            editAddress(i.row() + 1);
    });
    connect(ui->grdCoRela, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { partnerCellClicked(i.column() + 1, i.row() + 1); });
    connect(ui->Sp5, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { chooseArea(i.row() + 1); });
    connect(ui->Sp5, &spread::SpreadGrid::HeaderClick, this, [this] { chooseArea(0); });
    // Only the typed name in column 2 stores anything. Column 1 holds the stored name and is
    // written by the program.
    connect(ui->Sp5, &spread::SpreadGrid::Change, this, [this](int col, int row) {
        if (col == 2)
            renameArea(row);
    });
    connect(ui->Sp6, &QAbstractItemView::clicked, this, [this] {
        if (m_area.isEmpty())
            showCustomerNote(QStringLiteral("请选择航区！"));
    });

    // Each change of the text is looked up, so a code typed by hand is searched for letter by
    // letter. m_loading shuts out the clearing of the window, and IsNew lets the code of a new
    // customer be typed without loading another one over it.
    connect(ui->TxtKHBM, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_loading && !IsNew && !text.isEmpty())
            LoadCustomerRecord(text);
    });
    connect(ui->txtZWQC, &QLineEdit::editingFinished, this, [this] { proposeCode(ui->txtZWQC->text()); });
    connect(ui->txtYWQC, &QLineEdit::editingFinished, this, [this] { proposeCode(ui->txtYWQC->text()); });
    connect(ui->SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        // Tab 6 opens only while ChkWTDW is ticked. Going back raises this signal again with the
        // former index, and that inner call does the fitting, so the outer one has nothing left to
        // do. m_previousTab must not be set before this test, or the way back would lead to the
        // refused tab.
        if (index == 6 && !ui->ChkWTDW->isChecked()) {
            ui->SSTab1->setCurrentIndex(m_previousTab);
            return;
        }
        m_previousTab = index;
        fitShownGrids();
    });
    // The remark window works on a copy, and the box changes only if edit returns true; Cmd2 does
    // the same for the other remark.
    connect(ui->Cmd1, &QPushButton::clicked, this, [this] {
        QString t = ui->txtFJSM->text();
        if (FrmBZ::edit(t, this))
            ui->txtFJSM->setText(t);
    });
    connect(ui->Cmd2, &QPushButton::clicked, this, [this] {
        QString t = ui->txtJSBZ->text();
        if (FrmBZ::edit(t, this))
            ui->txtJSBZ->setText(t);
    });
    connect(ui->Cd1, &QPushButton::clicked, this, [this] {
        for (int r = 1; r <= ui->Sp7->MaxRows(); ++r)
            ui->Sp7->SetText(1, r, QStringLiteral("1"));
    });
    connect(ui->Cd2, &QPushButton::clicked, this, [this] {
        // Anything but 1 counts as unticked, so an empty cell turns into 1 as well.
        for (int r = 1; r <= ui->Sp7->MaxRows(); ++r)
            ui->Sp7->SetText(1, r, ui->Sp7->GetText(1, r) == u"1" ? QStringLiteral("0") : QStringLiteral("1"));
    });
    connect(ui->CmdNew, &QPushButton::clicked, this, &FrmActor::NewCustomer);
    connect(ui->CmdOk, &QPushButton::clicked, this, &FrmActor::SaveCustomer);
    connect(ui->CmdDel, &QPushButton::clicked, this, &FrmActor::VoidCustomer);
    connect(ui->CmdSH, &QPushButton::clicked, this, &FrmActor::AuditCustomer);
    connect(ui->CmdPre, &QPushButton::clicked, this, &FrmActor::MoveToPreviousCustomer);
    connect(ui->CmdNext, &QPushButton::clicked, this, &FrmActor::MoveToNextCustomer);
    connect(ui->CmdExit, &QPushButton::clicked, this, &FrmActor::close);
    // Push buttons in a QDialog are auto-default from the start: Enter in a line edit would press
    // one of them, perhaps one that saves or voids.
    for (QPushButton *b : {ui->CmdNew, ui->CmdDel, ui->CmdOk, ui->CmdSH, ui->CmdPre, ui->CmdNext, ui->CmdExit,
                           ui->Cmd1, ui->Cmd2, ui->Cd1, ui->Cd2})
        b->setAutoDefault(false);
    showAudit(false);
}

// Sets what can be pressed, from the rights held when the window is built. Save, void and audit
// ask again at the press, so this is a help to the clerk and not the check itself.
void FrmActor::applyRights()
{
    const bool n = core::HasCmdRight(kCustomerModule, QStringLiteral("N"));
    ui->CmdNew->setEnabled(n);
    ui->CmdOk->setEnabled(n);
    ui->CmdDel->setEnabled(core::HasCmdRight(kCustomerModule, QStringLiteral("D")));
    ui->CmdSH->setEnabled(core::HasCmdRight(kCustomerModule, QStringLiteral("Z")));
    const bool b = core::HasCmdRight(kCustomerModule, QStringLiteral("B"));
    ui->Cd1->setEnabled(b);
    ui->Cd2->setEnabled(b);
    ui->Sp7->setColLocked(1, !b);
}

// The opener sets IsNew or SKHBM beforehand. IsNew gives an empty window; a code goes through
// setCode, which loads it. With neither, setCode receives an empty text, which loads nothing and
// leaves the plain user list.
void FrmActor::start()
{
    // The grant grid lists every live user, ticked for none; a customer's
    // load lists them with its ticks.
    if (IsNew || SKHBM.isEmpty())
        fillDetailGrid(ui->Sp7,
                       QStringLiteral("SELECT u.userid, u.cname, FALSE FROM inf_user u WHERE u.nullity = 1 "
                                      "ORDER BY lower(u.depid::text), lower(u.userid::text)"),
                       {}, {2, 3, 1}, fitNow(ui->Sp7));
    if (IsNew)
        NewCustomer();
    else
        setCode(SKHBM);
}

// Loading is normally a side effect: setText raises textChanged and its handler calls
// LoadCustomerRecord. If the box already holds the code, as when the window is opened again on the
// same customer, Qt raises no signal and the load has to be called here.
void FrmActor::setCode(const QString &code)
{
    if (ui->TxtKHBM->text() == code && !code.isEmpty() && !IsNew)
        LoadCustomerRecord(code); // the same text raises no change
    else
        ui->TxtKHBM->setText(code);
}

void FrmActor::showAudit(bool shown)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->LabelSH, ui->lblSHRY, ui->lblSHSJ, ui->txtSHRY, ui->TxtSHSJ})
        w->setVisible(shown);
}

void FrmActor::clearWindow()
{
    // Held until the end of the clearing, so that the emptied code box and area rows are not taken
    // for something the clerk typed.
    m_loading = true;
    showAudit(false);
    for (const ActorField &f : kActorFields) {
        QWidget *w = findChild<QWidget *>(QString::fromLatin1(f.control));
        if (w && !qobject_cast<QCheckBox *>(w))
            setControlText(w, QString());
    }
    ui->TxtKHBM->clear();
    // The loop above has just emptied these four boxes as well, so the zeros have to be put in
    // after it.
    for (QLineEdit *e : {ui->CboSKRQ, ui->CboSKXYJE, ui->CboFKRQ, ui->CboFKXYJE})
        e->setText(QStringLiteral("0"));
    for (spread::SpreadGrid *g : {ui->fpSpread1, ui->fpSpread2, ui->fpSpread3, ui->Sp5, ui->Sp6, ui->grdCoRela})
        g->setMaxRows(0);
    // Empty grids hold no stored rows: a save must not take their absence
    // for deletions.
    m_accounts.clear();
    m_addresses.clear();
    m_contacts.clear();
    m_grants.clear();
    m_partners.clear();
    m_partnerTypeShown.clear();
    // The user rows stay and only lose their ticks, so a new customer can be granted to users
    // without another read.
    for (int r = 1; r <= ui->Sp7->MaxRows(); ++r)
        ui->Sp7->SetText(1, r, QStringLiteral("0"));
    m_area.clear();
    ui->LHQ->setText(QStringLiteral("当前航区："));
    m_loading = false;
}

void FrmActor::NewCustomer()
{
    clearWindow();
    // From here on a typed code is not looked up, and SaveCustomer creates a row instead of
    // updating the one loaded.
    IsNew = true;
}

// True only if a customer that is not voided was found; a failed read and an unknown code both
// give false, but only the first shows a message. For an unknown code the boxes and m_customer
// keep the customer loaded last while the detail grids are read for the code given.
// writeCustomerRow relies on m_customer still naming that former row when it compares the codes.
bool FrmActor::LoadCustomerRecord(const QString &code)
{
    auto rs = core::Db().query(actorSelect() + QStringLiteral("WHERE khbm = ? AND sc = 0"), {code});
    if (!rs) {
        showCustomerError(core::Db().lastError().message);
        return false;
    }
    const bool found = rs->recordCount() > 0;
    if (rs->recordCount() > 0) {
        rs->moveFirst();
        m_customer.Db2Obj(*rs);
        // Taken before any box can be edited. A save writes the boxes into m_customer, so void and
        // audit need this second copy to compare with the stored row.
        m_shownCustomer = m_customer;
        m_loaded = true;
        // A stored choice no longer in a list is still shown.
        for (const ActorField &f : kActorFields) {
            // The typed findChild returns null for a control that is no combo box, so the loop
            // passes over the others. The item has to be in the list before fillControls looks for
            // it.
            auto *c = findChild<QComboBox *>(QString::fromLatin1(f.control));
            const QString v = m_customer.value(QString::fromLatin1(f.column));
            if (c && !v.isEmpty() && c->findText(v) < 0)
                c->addItem(v);
        }
        m_loading = true;
        m_mapper.fillControls();
        m_loading = false;
        // The values just filled in are the state against which hasUnsavedChanges judges later
        // edits.
        m_mapper.markClean();
        showAudit(rs->text(QStringLiteral("sh")) == u"1");
    }
    loadDetails(code);
    return found;
}

void FrmActor::loadDetailLines(const QString &code)
{
    // Each table read once: the grid shows the rows its save compares
    // against.
    CustomerAccount accounts;
    CustomerBillAddress addresses;
    CustomerContact contacts;
    QString error;
    // The chain ends at the first table that fails, so one message is shown, and the three lists
    // are then emptied together instead of being left half filled. The loaded copies and the grids
    // thus start from the same rows in either case.
    if (!accounts.LoadLines(code, m_accounts))
        error = accounts.lastError().message;
    else if (!addresses.LoadLines(code, m_addresses))
        error = addresses.lastError().message;
    else if (!contacts.LoadLines(code, m_contacts))
        error = contacts.lastError().message;
    if (!error.isEmpty()) {
        // No rows shown that a save would take for stored ones.
        m_accounts.clear();
        m_addresses.clear();
        m_contacts.clear();
        showCustomerError(error);
    }
    showDetailLines(ui->fpSpread1, m_accounts, 6, fitNow(ui->fpSpread1));
    showDetailLines(ui->fpSpread2, m_addresses, 2, fitNow(ui->fpSpread2));
    showDetailLines(ui->fpSpread3, m_contacts, 7, fitNow(ui->fpSpread3));
}

void FrmActor::loadGrants(const QString &code)
{
    // The last list places the query's fields: the user number goes to column 2, the name to
    // column 3 and the EXISTS result to column 1, where it shows as the tick.
    fillDetailGrid(ui->Sp7,
                   QStringLiteral("SELECT u.userid, u.cname, EXISTS (SELECT 1 FROM d_sqkh s WHERE s.khbm = ? "
                                  "AND s.yhdm = trim(u.userid)) FROM inf_user u WHERE u.nullity = 1 "
                                  "ORDER BY lower(u.depid::text), lower(u.userid::text)"),
                   {code}, {2, 3, 1}, fitNow(ui->Sp7));
    // Only the grants of the users listed are this window's to change: a
    // grant of a user no longer live stays as it is.
    QSet<QString> listed;
    // Numbers are trimmed and case-folded on both sides of the comparison, so a grant stored as
    // "abc " belongs to the listed user ABC.
    for (int r = 1; r <= ui->Sp7->MaxRows(); ++r)
        listed.insert(ui->Sp7->GetText(2, r).trimmed().toCaseFolded());
    CustomerGrant loader;
    std::vector<CustomerGrant> all;
    // Emptied before the read: if that fails, no grants of the customer shown before are left for
    // a save to work from.
    m_grants.clear();
    if (!loader.LoadGrants(code, all)) {
        showCustomerError(loader.lastError().message);
        return;
    }
    for (const CustomerGrant &g : all)
        if (listed.contains(g.value(CustomerGrant::YHDMCol).trimmed().toCaseFolded()))
            m_grants.push_back(g);
}

// Runs for a code that was not found too, so the grids never go on showing the rows of the
// customer before.
void FrmActor::loadDetails(const QString &code)
{
    loadDetailLines(code);
    loadGrants(code);
    loadPartners(code);
    m_area.clear();
    ui->LHQ->setText(QStringLiteral("当前航区："));
    // An empty area lists the ports of all the customer's areas until one is chosen. The chosen
    // area was cleared just above because it belonged to the customer shown before.
    LoadRoutePorts(QString());
    LoadRouteAreas();
}

bool FrmActor::CmdLoad_Inf_CoRelation(const QString &code, int &count, spread::SpreadGrid *grid)
{
    // Set before the first return, so the caller reads 0 and not an old count when there is no
    // code or the load fails.
    count = 0;
    if (code.isEmpty())
        return false;
    // The partner's names and the relation's name beside each live relation.
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("the clerk types into these rows and the window saves them together: a row read again under him would lose his typing");
    // Seven fields in the order of the grid's seven columns. The names come from subqueries, so a
    // relation whose partner or type is not on file keeps its row with an empty cell, where a
    // plain join would drop it. The type is stored as text and cast only if it is 1 to 18 digits,
    // which always fits a bigint: " 12 " is looked up as 12, while A12 gives NULL and no name
    // instead of an error that would fail the whole list.
    def.columns = {{QStringLiteral("r.ActorID"), QString()},
                   {QStringLiteral("r.CoperatorID"), QString()},
                   {QStringLiteral("(SELECT k.zwqc FROM d_khzb k WHERE k.khbm = r.CoperatorID LIMIT 1)"), QString()},
                   {QStringLiteral("(SELECT k.ywqc FROM d_khzb k WHERE k.khbm = r.CoperatorID LIMIT 1)"), QString()},
                   {QStringLiteral("r.TYRemark"), QString()},
                   {QStringLiteral("(SELECT d.CodeValue FROM Inf_StandardCodeDetail d WHERE d.CodeType = 'CustRelateType' "
                                   "AND d.CodeID = CASE WHEN btrim(r.CoperatorType) ~ '^[0-9]{1,18}$' "
                                   "THEN btrim(r.CoperatorType)::bigint END ORDER BY d.CodeID LIMIT 1)"),
                    QString()},
                   {QStringLiteral("r.ID"), QString()}};
    def.from = QStringLiteral(" FROM Inf_CoRelation r");
    def.fixed = {QStringLiteral(" WHERE r.ActorID = ? AND r.DelFlag = 0"), {code}};
    // Rows come in the order of their ID, so a relation added last stands last after the next
    // load.
    def.orderBy = QStringLiteral(" ORDER BY r.ID");
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2, 3, 4, 5, 6, 7};
    def.activateFirstRow = false;
    grid::ListLoader loader(def);
    grid::ListRequest request;
    request.fitColumns = fitNow(grid);
    if (!loader.load(grid, request))
        return false;
    count = loader.rowsLoaded();
    return true;
}

void FrmActor::loadPartners(const QString &code)
{
    int count = 0;
    CmdLoad_Inf_CoRelation(code, count, ui->grdCoRela);
    // The record holds the type's code and the grid its name, so the two cannot be compared
    // directly. The name shown is kept here under the relation's ID, and gatherPartners uses it to
    // tell a changed cell from an untouched one. It has to be taken straight after the load,
    // before the clerk can type.
    m_partnerTypeShown.clear();
    for (int r = 1; r <= ui->grdCoRela->MaxRows(); ++r)
        m_partnerTypeShown.insert(ui->grdCoRela->GetText(7, r).trimmed(), ui->grdCoRela->GetText(6, r));
    Inf_CoRelation loader;
    // A second read of the same relations, this time as records: these are the stored side of the
    // comparison when the partners are saved.
    if (!loader.LoadLines(code, m_partners))
        showCustomerError(loader.lastError().message);
}

void FrmActor::LoadRouteAreas()
{
    // The name is read twice on purpose. Column 1 keeps it as stored while column 2 is typed over,
    // and renameArea has no other record of the old name.
    fillDetailGrid(ui->Sp5, QStringLiteral("SELECT hqmc, hqmc FROM a_hqmc WHERE khbm = ? ORDER BY lower(hqmc::text)"),
                   {ui->TxtKHBM->text()}, {1, 2}, fitNow(ui->Sp5));
}

void FrmActor::LoadRoutePorts(const QString &area)
{
    // Both queries take the customer from the code box and not from an argument, so the box has to
    // hold the code before this is called.
    if (area.isEmpty())
        fillDetailGrid(ui->Sp6, QStringLiteral("SELECT gkdm, gkmc FROM a_hqgk WHERE khbm = ? ORDER BY lower(hq::text), lower(gkdm::text)"),
                       {ui->TxtKHBM->text()}, {1, 2}, fitNow(ui->Sp6));
    else
        fillDetailGrid(ui->Sp6,
                       QStringLiteral("SELECT gkdm, gkmc FROM a_hqgk WHERE hq = ? AND khbm = ? ORDER BY lower(hq::text), lower(gkdm::text)"),
                       {area, ui->TxtKHBM->text()}, {1, 2}, fitNow(ui->Sp6));
}

void FrmActor::proposeCode(const QString &name)
{
    // A code already there is never replaced, so of the Chinese and the English name the one left
    // first decides.
    if (!ui->TxtKHBM->text().isEmpty() || name.isEmpty())
        return;
    const QString initials = core::GetPinyinInitials(name);
    // Without initials the name itself becomes the code. On a window that is not for a new
    // customer this text raises the same lookup as a typed code.
    ui->TxtKHBM->setText(initials.isEmpty() ? name : initials);
}

bool FrmActor::fitNow(spread::SpreadGrid *grid)
{
    // Fitting measures every caption and value: a grid on another tab is
    // fitted when its tab is shown, before it paints.
    const QWidget *page = ui->SSTab1->currentWidget();
    // A grid outside the tab control counts as shown. Besides giving the answer, the call books
    // the grid: one not in front goes into m_unfitted, and one fitted now comes out, so that it is
    // not measured twice.
    const bool shown = !ui->SSTab1->isAncestorOf(grid) || (page && page->isAncestorOf(grid));
    if (shown)
        m_unfitted.remove(grid);
    else
        m_unfitted.insert(grid);
    return shown;
}

void FrmActor::fitShownGrids()
{
    const QWidget *page = ui->SSTab1->currentWidget();
    // erase returns the entry that follows, so the loop steps on only in the other branch; a
    // further step after the erase would skip a grid or run past the end.
    for (auto it = m_unfitted.begin(); it != m_unfitted.end();) {
        if (page && page->isAncestorOf(*it)) {
            grid::FitColumnsToValues(*it);
            it = m_unfitted.erase(it);
        } else {
            ++it;
        }
    }
}

bool FrmActor::hasUnsavedChanges() { return m_loaded && m_mapper.isDirty(); }

bool FrmActor::SaveCustomer()
{
    if (!core::CheckCmdRight(kCustomerModule, QStringLiteral("N")))
        return false;
    if (!m_stored.readyToWrite(QString()))
        return false;
    // Gather and check what the window holds: nothing is written before
    // every row and box passed.
    const QString code = ui->TxtKHBM->text().trimmed();
    if (code.isEmpty()) {
        showCustomerNote(QStringLiteral("客户编码不能为空！"));
        return false;
    }
    std::vector<Inf_CoRelation> partners;
    // Partners are gathered ahead of the boxes and before the transaction, so a refused row costs
    // no lock and leaves m_customer untouched.
    if (!gatherPartners(code.toUpper(), partners))
        return false;
    // A new customer takes every box, a loaded one the boxes edited.
    if ((IsNew || m_loaded) && !m_mapper.writeBack())
        return false; // the refusal is shown at its box
    // Lock the customer and write it and its rows in one transaction; the
    // first refusal rolls everything back and the window keeps every edit.
    db::Connection &c = core::Db();
    // The rows that hang on the customer are written under the code in capitals, while
    // writeCustomerRow gets it as typed.
    const QString upper = code.toUpper();
    QString error;
    {
        // The block ends the transaction before the outcome is shown: a message box waits for the
        // clerk, and the customer's row must not stay locked meanwhile. commit is reached only
        // after all four writers returned true. Success is judged by an empty error alone, so a
        // writer that returns false has to leave a text in it.
        db::Transaction tx(c);
        if (!tx.started())
            error = c.lastError().message;
        else if (writeCustomerRow(code, error) && writeDetailLines(upper, error) && writeGrants(upper, error)
                 && writePartners(partners, error) && !tx.commit())
            error = c.lastError().message;
    }
    if (!error.isEmpty()) {
        showCustomerError(error);
        return false;
    }
    // The customer as stored now: what a command pressed next acts on.
    m_shownCustomer = m_customer;
    tellSaved(code);
    return true;
}

bool FrmActor::gatherPartners(const QString &code, std::vector<Inf_CoRelation> &partners)
{
    // A row loaded starts from its stored copy: a cell still showing the
    // stored value keeps it as stored. A new row without a partner is no
    // relation, and a relation the grid holds twice is saved once.
    const auto same = [](const Inf_CoRelation &a, const Inf_CoRelation &b) {
        // Compares from ActorIDCol to the last column, without regard to case or outer blanks; the
        // columns before it take no part.
        for (int c = Inf_CoRelation::ActorIDCol; c < Inf_CoRelation::ColumnCount; ++c)
            if (a.value(c).trimmed().compare(b.value(c).trimmed(), Qt::CaseInsensitive) != 0)
                return false;
        return true;
    };
    spread::SpreadGrid *g = ui->grdCoRela;
    bool refused = false;
    // New rows wait here until the whole grid is read. The test for doubles then sees each stored
    // relation, wherever the new row stands in the grid.
    std::vector<Inf_CoRelation> added;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString id = g->GetText(7, r).trimmed();
        const Inf_CoRelation *was = nullptr;
        for (const Inf_CoRelation &l : m_partners)
            if (!id.isEmpty() && l.ID() == id)
                was = &l;
        const QString partner = g->GetText(2, r);
        if (!was && partner.trimmed().isEmpty())
            continue;
        Inf_CoRelation rel = was ? *was : Inf_CoRelation();
        // Cleared before the setters run and read after them: bDirty coming up on the way marks
        // the row as refused. A flag left over from the stored copy would refuse a row nobody
        // touched.
        rel.bDirty = false;
        if (!was) {
            rel.setActorID(code);
            rel.setDelFlag(QStringLiteral("0"));
        }
        // Setters are called only for cells that differ from what was shown, so an untouched row
        // leaves its stored values as they are.
        if (!was || partner != was->CoperatorID())
            rel.setCoperatorID(partner);
        const QString type = g->GetText(6, r);
        // The cell is compared with the name shown at the load, since the record holds the code.
        // An unchanged name is not translated back, so a stored type whose name is not on file is
        // left alone: its cell is empty now and was empty then.
        if (!was || type != m_partnerTypeShown.value(id))
            rel.setCoperatorType(core::GetStandardCodeID(QStringLiteral("CustRelateType"), type));
        const QString remark = g->GetText(5, r);
        if (!was || remark != was->TYRemark())
            rel.setTYRemark(remark);
        // The loop goes on after a refusal, so one press paints all the bad rows before the single
        // message.
        if (rel.bDirty) {
            g->setBlockBackColor(1, r, g->MaxCols(), r, kRefusedRow);
            refused = true;
        }
        if (was)
            partners.push_back(rel);
        else
            added.push_back(rel);
    }
    // A stored partner A001 typed in again as a001, with the same type and remark, is dropped
    // here. Of two equal new rows the first is kept, because it is already in partners when the
    // second is tested.
    for (const Inf_CoRelation &rel : added)
        if (std::none_of(partners.cbegin(), partners.cend(), [&](const Inf_CoRelation &p) { return same(p, rel); }))
            partners.push_back(rel);
    if (refused)
        vt::ui::showMessage(QStringLiteral("联系信息保存失败！"), vt::ui::Icon::Warning, QStringLiteral("提示"));
    return !refused;
}

// Keeps the first failure: the record's text, else the fallback.
static bool customerSaveFailed(QString &error, const core::Record &r, const QString &fallback = QString())
{
    // The result is false with a text in error, whatever the record reported: its own message,
    // else the fallback, else the general sentence. SaveCustomer takes an empty error for success,
    // so this must not hand one back.
    error = r.lastError().message.isEmpty() ? fallback : r.lastError().message;
    if (error.isEmpty())
        error = QStringLiteral("客户资料无法保存。");
    return false;
}

bool FrmActor::writeCustomerRow(const QString &code, QString &error)
{
    db::Connection &c = core::Db();
    if (IsNew) {
        // A new customer is created first and read back, and only then are the boxes laid over it.
        // SaveEdits thus works on a row that is on file, for new and loaded customers alike. If a
        // later step fails, the transaction takes the created row back too, and IsNew is still set
        // for the next try.
        CustomerState state;
        if (!state.Create(code))
            return customerSaveFailed(error, state);
        auto rs = c.query(actorSelect() + QStringLiteral("WHERE khbm = ?"), {code});
        if (!rs || rs->recordCount() == 0) {
            error = c.lastError().message.isEmpty() ? QStringLiteral("客户资料无法保存。") : c.lastError().message;
            return false;
        }
        rs->moveFirst();
        m_customer.Db2Obj(*rs);
        // Checked before: the boxes go into the new row as typed.
        if (!m_mapper.writeBackCreatedRow(&m_customer)) {
            error = QStringLiteral("客户资料无法保存。");
            return false;
        }
        // An unticked box over a flag never set is no change.
        for (const ActorField &f : kActorFields) {
            // A flag never set reads back empty, while the unticked box has just written 0.
            // Putting the empty value back leaves such a column out of the edits. Only check boxes
            // are found by this findChild, so a credit amount of 0 is not touched.
            const QString col = QString::fromLatin1(f.column);
            if (findChild<QCheckBox *>(QString::fromLatin1(f.control)) && m_customer.value(col) == u"0")
                m_customer.setValue(col, QString());
        }
    } else if (m_loaded && m_customer.value(Customer::KHBMCol).compare(code, Qt::CaseInsensitive) != 0) {
        // The boxes belong to the row loaded: a code typed over it that is
        // not on file is not that row's to take the edits.
        error = QStringLiteral("该客户资料已不存在！");
        return false;
    }
    // Locks the customer's row: the detail rows below are numbered and
    // written under that lock.
    if ((IsNew || m_loaded) && !m_customer.SaveEdits())
        return customerSaveFailed(error, m_customer);
    return true;
}

bool FrmActor::writeDetailLines(const QString &code, QString &error)
{
    // Stops at the first refusal, so error holds the text of the grid that caused it. The counts
    // 6, 2 and 7 must equal those in loadDetailLines: a smaller one here would leave shown columns
    // unsaved.
    return saveDetailLines(ui->fpSpread1, 6, code, m_accounts, error)
           && saveDetailLines(ui->fpSpread2, 2, code, m_addresses, error)
           && saveDetailLines(ui->fpSpread3, 7, code, m_contacts, error);
}

bool FrmActor::writeGrants(const QString &code, QString &error)
{
    // Collects the users ticked now; SaveGrants sets them against the grants loaded. loadGrants
    // left the grants of users not listed out of m_grants, so their missing tick is not read as a
    // grant taken away.
    QStringList users;
    for (int r = 1; r <= ui->Sp7->MaxRows(); ++r) {
        if (ui->Sp7->GetText(1, r) == u"1")
            users << ui->Sp7->GetText(2, r).trimmed().toUpper();
    }
    CustomerGrant grants;
    return grants.SaveGrants(code, users, m_grants) || customerSaveFailed(error, grants);
}

bool FrmActor::writePartners(const std::vector<Inf_CoRelation> &partners, QString &error)
{
    db::DbError why;
    const std::function<QString(const Inf_CoRelation &)> name = [](const Inf_CoRelation &l) {
        return QStringLiteral("关系单位“%1”").arg(l.CoperatorID());
    };
    // Partners bring an insert of their own for new rows; the detail lines are saved without one.
    const std::function<bool(Inf_CoRelation &)> insert = [](Inf_CoRelation &l) { return l.InsertNew(); };
    if (core::SaveGridLines(partners, m_partners, name, why, insert))
        return true;
    error = why.message.isEmpty() ? QStringLiteral("联系信息保存失败！") : why.message;
    return false;
}

void FrmActor::tellSaved(const QString &code)
{
    m_mapper.markClean();
    m_loaded = true;
    // With IsNew cleared, the next save edits this row instead of creating it. SKHBM takes the
    // saved code because readStoredCustomer looks the customer up by it, so both are set before
    // afterSave is called.
    IsNew = false;
    SKHBM = code;
    if (SDFrm)
        SDFrm->CboKHLX_Click();
    m_stored.afterSave(QStringLiteral("该客户资料保存成功，请继续操作……"), QStringLiteral("客户资料 %1 ").arg(code),
                       ui::Icon::Information, QString());
}

// True means that the window now agrees with the database, and that includes a voided customer,
// for which it is emptied. False means that neither state could be read.
bool FrmActor::readStoredCustomer()
{
    const QString code = SKHBM.toUpper();
    if (LoadCustomerRecord(code))
        return true;
    // Voided: no longer this window's to show or save.
    const auto rs = core::Db().query(QStringLiteral("SELECT 1 FROM d_khzb WHERE khbm = ? AND sc = 1"), {code});
    if (!rs || rs->recordCount() == 0)
        return false;
    clearWindow();
    // With nothing loaded, hasUnsavedChanges is false as well, so closing the emptied window asks
    // nothing.
    m_loaded = false;
    return true;
}

void FrmActor::VoidCustomer()
{
    // Asked at the press: a right taken away since the window opened refuses.
    if (!core::CheckCmdRight(kCustomerModule, QStringLiteral("D")) || !m_stored.readyToWrite(QString()))
        return;
    // A new customer has no stored row to void, and m_shownCustomer may still hold another
    // customer from before.
    if (IsNew) {
        showCustomerNote(QStringLiteral("请保存该客户资料后，再进行作废操作！"));
        return;
    }
    const QString code = ui->TxtKHBM->text().trimmed();
    if (code.isEmpty()) {
        showCustomerNote(QStringLiteral("客户编码不能为空！"));
        return;
    }
    // The customer as the window loaded it: one another desk changed since
    // is named, not voided, before the question.
    SKHBM = code;
    // The press is given the row as shown, the work and the question. The work gets a
    // CustomerState and not m_customer, so edits still standing in the boxes are not written along
    // with the void.
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("作废"), shownCustomer(), core::RecordWork<CustomerState>([&code](CustomerState &state) {
            return state.SetVoided(code, true);
        }),
        [] { return askCustomer(QStringLiteral("确实要作废该客户资料吗？")); });
    // Read back voided, the window is emptied: the row is no longer its to save.
    if (!core::EndPress(m_stored, done, QStringLiteral("客户资料“%1”的作废").arg(code),
                        QStringLiteral("该客户资料已经作废，请继续操作……"))) {
        // A quiet result ends the command without a further message.
        if (!done.quiet())
            showCustomerError(done.message);
        return;
    }
    if (SDFrm && !m_stored.pending())
        SDFrm->CboKHLX_Click();
}

core::ShownRow FrmActor::shownCustomer() const
{
    // As loaded or last saved: edits not yet saved are not what was shown stored.
    core::ShownRow row = core::ShownRecordRow(
        m_shownCustomer, QStringLiteral("客户资料“%1”").arg(m_shownCustomer.value(Customer::KHBMCol).trimmed()));
    // Audited or voided elsewhere: the command's own words say it.
    row.stateFields = {QStringLiteral("审核"), QStringLiteral("审核人"), QStringLiteral("审核时间"), QStringLiteral("作废")};
    row.goneText = QStringLiteral("该客户资料已不存在！");
    return row;
}

void FrmActor::AuditCustomer()
{
    if (!core::CheckCmdRight(kCustomerModule, QStringLiteral("Z")) || !m_stored.readyToWrite(QString()))
        return;
    // As with voiding, the audit needs a row on file, so an unsaved new customer is turned away
    // before anything is compared.
    if (IsNew) {
        showCustomerNote(QStringLiteral("请保存该客户资料后，再进行审核操作！"));
        return;
    }
    const QString code = ui->TxtKHBM->text().trimmed();
    if (code.isEmpty()) {
        showCustomerNote(QStringLiteral("客户编码不能为空！"));
        return;
    }
    // Audited as the window shows it: a credit limit or any other field
    // another desk changed since is named, and nothing audited, before the
    // question.
    SKHBM = code;
    QString when;
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("审核"), shownCustomer(), core::RecordWork<CustomerState>([&code, &when](CustomerState &state) {
            // The auditor is the user logged in and not the text of the audit box, which is for
            // showing only.
            return state.Audit(code, core::login().userName, when);
        }),
        [] { return askCustomer(QStringLiteral("确实要审核该客户资料，将其转换为有效客户吗？")); });
    // The customer read back: the audit boxes show the stored audit, and the
    // next command stands on it.
    if (!core::EndPress(m_stored, done, QStringLiteral("客户资料“%1”的审核").arg(code),
                        QStringLiteral("该客户资料已经审核，请继续操作……"))) {
        if (!done.quiet())
            showCustomerError(done.message);
        return;
    }
    if (SDFrm && !m_stored.pending())
        SDFrm->CboKHLX_Click();
}

void FrmActor::moveInList(bool forward)
{
    // Stepping needs the list the window was opened from. A new customer has no place in that
    // list, so the buttons do nothing for it.
    if (IsNew || !ADORST)
        return;
    db::Recordset &rs = *ADORST;
    if (!stepCustomerList(rs, forward))
        return;
    const QString code = rs.text(QStringLiteral("客户编码"));
    // setCode loads the customer through the code box; moveInList has no load of its own. SKHBM
    // follows, so that a later reading back finds the customer now shown.
    setCode(code);
    SKHBM = code;
}

void FrmActor::MoveToPreviousCustomer() { moveInList(false); }
void FrmActor::MoveToNextCustomer() { moveInList(true); }

void FrmActor::contextMenu(spread::SpreadGrid *grid)
{
    if (grid == ui->Sp6 && m_area.isEmpty()) {
        showCustomerNote(QStringLiteral("请选择航区！"));
        return;
    }
    core::cPopupMenu menu;
    // This menu has two captions, so deleting is choice 2 here, while in the grids with the common
    // row menu it is choice 3. Adding a row is choice 1 in both.
    if (grid == ui->grdCoRela) {
        partnerRowMenu(menu.Popup({QStringLiteral("增行"), QStringLiteral("删行")}));
        return;
    }
    const int choice = menu.Popup(core::kRowMenuCaptions);
    if (grid == ui->Sp5)
        areaRowMenu(choice);
    else if (grid == ui->Sp6)
        portRowMenu(choice);
    else
        detailRowMenu(grid, choice);
}

bool FrmActor::mayDeleteStoredRow(const QString &what)
{
    // A row menu deletes a stored row at once: the right the customer's
    // save needs, then a question naming the row.
    if (!core::CheckCmdRight(kCustomerModule, QStringLiteral("N")))
        return false;
    return vt::ui::askYesNo(QStringLiteral("确定要删除%1吗？删除后不能恢复。").arg(what));
}

void FrmActor::detailRowMenu(spread::SpreadGrid *grid, int choice)
{
    if (choice == 1) {
        // The new row exists only in the grid. Its empty number marks it as new until the save
        // gives it one in gatherDetailLines.
        grid->setMaxRows(grid->MaxRows() + 1);
        grid->setActiveCell(2, grid->MaxRows());
        return;
    }
    const int row = grid->ActiveRow();
    if (choice != 3 || row < 1 || row > grid->MaxRows())
        return;
    // A stored row is deleted at once, while it is as loaded; a row added
    // and never saved has no number and deletes nothing.
    const QString xh = grid->GetText(1, row).trimmed();
    const QString what = grid == ui->fpSpread1   ? QStringLiteral("帐号“%1”").arg(grid->GetText(2, row).trimmed())
                       : grid == ui->fpSpread2 ? QStringLiteral("第 %1 条提单地址").arg(xh)
                                               : QStringLiteral("联系人“%1”").arg(grid->GetText(3, row).trimmed());
    if (!xh.isEmpty() && !mayDeleteStoredRow(what))
        return;
    db::DbError why;
    // Stays true when the row is not among the loaded lines, so a row never saved goes straight on
    // to deleteRows.
    bool ok = true;
    // A generic lambda, because the three lists hold different record types and the steps are the
    // same for each.
    const auto removeLoaded = [&](auto &loaded) {
        for (auto it = loaded.begin(); it != loaded.end(); ++it) {
            if (xh.isEmpty() || it->value(CustomerDetailRow::XHCol) != xh)
                continue;
            // The deletion works on a copy, so the loaded line stays as it was if the database
            // refuses. After success the line has to leave the list too, or the next save would
            // find it missing from the grid and try to delete it again. The erase ends the
            // iterator, so the loop must be left at once.
            auto gone = *it;
            ok = core::DeleteLoadedLine(gone, why);
            if (ok)
                loaded.erase(it);
            return;
        }
    };
    if (grid == ui->fpSpread1)
        removeLoaded(m_accounts);
    else if (grid == ui->fpSpread2)
        removeLoaded(m_addresses);
    else
        removeLoaded(m_contacts);
    if (!ok) {
        showCustomerError(why.message, vt::ui::kDefaultTitle);
        return;
    }
    grid->deleteRows(row);
}

void FrmActor::areaRowMenu(int choice)
{
    if (choice == 1) {
        // Areas are stored under the customer's code without waiting for a save, so the customer
        // has to be on file first.
        if (IsNew) {
            showCustomerNote(QStringLiteral("请保存该客户的设置！"));
            return;
        }
        // A new area is stored as soon as it is named: the right first.
        if (!core::CheckCmdRight(kCustomerModule, QStringLiteral("N")))
            return;
        // Nothing is stored yet. The empty column 1 marks the row as new, and renameArea adds the
        // area once a name is typed in column 2.
        ui->Sp5->setMaxRows(ui->Sp5->MaxRows() + 1);
        ui->Sp5->setActiveCell(2, ui->Sp5->MaxRows());
        return;
    }
    const int row = ui->Sp5->ActiveRow();
    if (choice != 3 || row < 1 || row > ui->Sp5->MaxRows())
        return;
    // Column 1 and not column 2: the area is deleted by the name on file, even if another one is
    // just being typed.
    const QString stored = ui->Sp5->GetText(1, row);
    if (!stored.isEmpty() && !mayDeleteStoredRow(QStringLiteral("航区“%1”及其港口").arg(stored.trimmed())))
        return;
    if (stored.isEmpty()) {
        ui->Sp5->deleteRows(row);
        return;
    }
    RouteArea area;
    const bool removed = area.Remove(ui->TxtKHBM->text(), stored);
    if (!removed)
        showCustomerError(area.lastError().message, vt::ui::kDefaultTitle);
    // An area that another desk removed first is reported and then treated as deleted; with other
    // errors the lists stay as they are.
    if (!removed && area.lastError().code != core::kDeletedElsewhere)
        return;
    // Gone with its ports, or gone already: the lists show what is stored.
    if (m_area.compare(stored, Qt::CaseInsensitive) == 0)
        m_area.clear();
    ui->LHQ->setText(QStringLiteral("当前航区：") + m_area);
    LoadRouteAreas();
    LoadRoutePorts(m_area);
}

void FrmActor::renameArea(int row)
{
    // The SetText calls further down can raise Change again. m_loading keeps them from coming back
    // in here as another rename.
    if (m_loading || row < 1 || row > ui->Sp5->MaxRows())
        return;
    const QString code = ui->TxtKHBM->text();
    const QString stored = ui->Sp5->GetText(1, row);
    const QString name = ui->Sp5->GetText(2, row).trimmed().toUpper();
    // An unchanged or empty name stores nothing; a renamed area takes its
    // ports along.
    if (name.isEmpty() || name.compare(stored, Qt::CaseInsensitive) == 0)
        return;
    if (!core::CheckCmdRight(kCustomerModule, QStringLiteral("N"))) {
        m_loading = true;
        ui->Sp5->SetText(2, row, stored);
        m_loading = false;
        return;
    }
    db::Connection &c = core::Db();
    RouteArea area;
    QString error;
    {
        db::Transaction tx(c);
        // With NORTH stored, typing north has already returned above as unchanged, and typing
        // SOUTH renames. With nothing stored the same name is added. The block closes the
        // transaction before a message is shown.
        if (!tx.started())
            error = c.lastError().message;
        else if (!(stored.isEmpty() ? area.Add(code.toUpper(), name) : area.Rename(code, stored, name)))
            error = area.lastError().message;
        else if (!tx.commit())
            error = c.lastError().message;
    }
    if (!error.isEmpty()) {
        // The row shows the area as stored again (an area taken or gone
        // meanwhile: the list as stored).
        showCustomerError(error);
        if (area.lastError().code == core::kDeletedElsewhere) {
            LoadRouteAreas();
            return;
        }
        m_loading = true;
        ui->Sp5->SetText(2, row, stored);
        m_loading = false;
        return;
    }
    m_loading = true;
    // The stored name in column 1 has to follow; otherwise the next edit would start from a name
    // no longer on file.
    ui->Sp5->SetText(1, row, name);
    ui->Sp5->SetText(2, row, name);
    m_loading = false;
    // m_area still holds the old name, so choosing the row again renews it together with the
    // caption and the ports. The second test is needed for a new area: stored is empty then and
    // would match an m_area that is empty because nothing is chosen.
    if (m_area.compare(stored, Qt::CaseInsensitive) == 0 && !stored.isEmpty())
        chooseArea(row);
}

void FrmActor::chooseArea(int row)
{
    // A row just added has no name yet: m_area becomes empty, the ports shown stay, and the port
    // menu asks for an area until one is named or chosen.
    m_area = ui->Sp5->GetText(2, row);
    ui->LHQ->setText(QStringLiteral("当前航区：") + m_area);
    if (!m_area.isEmpty())
        LoadRoutePorts(m_area);
}

void FrmActor::portRowMenu(int choice)
{
    if (m_area.isEmpty()) {
        showCustomerNote(QStringLiteral("请选择航区！"));
        return;
    }
    const QString code = ui->TxtKHBM->text();
    if (choice == 1) {
        if (IsNew) {
            showCustomerNote(QStringLiteral("请保存该客户的设置！"));
            return;
        }
        if (!core::CheckCmdRight(kCustomerModule, QStringLiteral("N")))
            return;
        // The row is added before the lookup opens, so each way out that stores no port has to
        // take it off again: nothing picked, or a write that failed.
        const int row = ui->Sp6->MaxRows() + 1;
        ui->Sp6->setMaxRows(row);
        // The lookup hands its choice over in state shared with other windows. It is emptied
        // first, so that a cancelled or unloaded dialog leaves no earlier port to be read, and
        // again after copying, so that this one does not reach the next reader.
        core::editPicked().code.clear();
        core::editPicked().text.clear();
        grid::frmSearchSmall dlg(grid::frmSearchSmall::Port, this);
        if (!dlg.loadFailed())
            vt::ui::runModal(dlg);
        const QString port = core::picked().code;
        const QString name = core::picked().text;
        core::editPicked().code.clear();
        core::editPicked().text.clear();
        if (port.isEmpty()) {
            ui->Sp6->deleteRows(row);
            return;
        }
        db::Connection &c = core::Db();
        RoutePort ports;
        QString error;
        {
            // The write is committed before the cells are filled below, so the grid shows a port
            // only once it is stored.
            db::Transaction tx(c);
            if (!tx.started())
                error = c.lastError().message;
            else if (!ports.Put(code, m_area, port, name))
                error = ports.lastError().message;
            else if (!tx.commit())
                error = c.lastError().message;
        }
        if (!error.isEmpty()) {
            ui->Sp6->deleteRows(row);
            showCustomerError(error, vt::ui::kDefaultTitle);
            // The area the port was meant for is gone, so the list of areas is read again.
            if (ports.lastError().code == core::kDeletedElsewhere)
                LoadRouteAreas();
            return;
        }
        ui->Sp6->SetText(1, row, port);
        ui->Sp6->SetText(2, row, name);
        return;
    }
    const int row = ui->Sp6->ActiveRow();
    if (choice != 3 || row < 1 || row > ui->Sp6->MaxRows())
        return;
    // Each port listed is already on file, so the question is put without the test for a new row
    // that the other grids need.
    if (!mayDeleteStoredRow(QStringLiteral("港口“%1”").arg(ui->Sp6->GetText(1, row).trimmed())))
        return;
    RoutePort ports;
    if (!ports.Remove(code, m_area, ui->Sp6->GetText(1, row), ui->Sp6->GetText(2, row))) {
        showCustomerError(ports.lastError().message, vt::ui::kDefaultTitle);
        // Gone, or its area gone: the lists show what is stored.
        if (ports.lastError().code == core::kDeletedElsewhere) {
            LoadRouteAreas();
            LoadRoutePorts(m_area);
        }
        return;
    }
    // Reached only after the port was removed; a refused deletion keeps its row in the grid.
    ui->Sp6->deleteRows(row);
}

void FrmActor::partnerRowMenu(int choice)
{
    spread::SpreadGrid *g = ui->grdCoRela;
    if (choice == 1) {
        // One row without a partner at the end is enough: a further press adds nothing until it is
        // filled.
        if (g->MaxRows() > 0 && g->GetText(2, g->MaxRows()).isEmpty())
            return;
        g->setMaxRows(g->MaxRows() + 1);
        // The type set in advance does not make the row count: gatherPartners passes over a new
        // row as long as its partner is empty.
        g->SetText(6, g->MaxRows(), QStringLiteral("收货人"));
        return;
    }
    const int row = g->ActiveRow();
    if (choice != 2 || row < 1 || row > g->MaxRows())
        return;
    // A stored relation is deleted at once, while it is as loaded; a row
    // added and never saved deletes nothing.
    const QString id = g->GetText(7, row).trimmed();
    if (!id.isEmpty() && !mayDeleteStoredRow(QStringLiteral("关系单位“%1”").arg(g->GetText(2, row).trimmed())))
        return;
    for (auto it = m_partners.begin(); it != m_partners.end(); ++it) {
        if (id.isEmpty() || it->ID() != id)
            continue;
        // As in detailRowMenu, a copy is deleted and the loaded relation leaves m_partners only
        // after success, so that the next save does not look for it. Until then the entry is still
        // there to be named in the message. The loop ends with the erase, which has made the
        // iterator unusable.
        Inf_CoRelation gone = *it;
        db::DbError why;
        if (!core::DeleteLoadedLine(gone, why)) {
            showCustomerError(QStringLiteral("关系单位“%1”：").arg(it->CoperatorID()) + why.message,
                              vt::ui::kDefaultTitle);
            return;
        }
        m_partners.erase(it);
        break;
    }
    g->deleteRows(row);
}

void FrmActor::partnerCellClicked(int col, int row)
{
    spread::SpreadGrid *g = ui->grdCoRela;
    if (row < 1 || row > g->MaxRows())
        return;
    if (col == 3) {
        // Cleared first, so that IsPicked can only come from this dialog and not from an earlier
        // lookup.
        core::editPicked().record = {};
        grid::frmSearchSmall dlg(grid::frmSearchSmall::Customer, this);
        if (!dlg.loadFailed())
            vt::ui::runModal(dlg);
        if (core::picked().record.IsPicked) {
            // The code in column 2 is what gatherPartners saves. The two names are only shown and
            // are looked up again at the next load.
            g->SetText(2, row, core::picked().record.Code);
            g->SetText(4, row, core::picked().record.EName);
            g->SetText(3, row, core::picked().record.CName);
        }
    } else if (col == 5) {
        QString t = g->GetText(5, row);
        if (FrmBZ::edit(t, this))
            g->SetText(5, row, t);
    }
}

void FrmActor::editAddress(int row)
{
    if (row < 1 || row > ui->fpSpread2->MaxRows())
        return;
    QString t = ui->fpSpread2->GetText(2, row);
    // Changes the grid only. The address is stored with the customer's next save, which puts an
    // edited one in capitals.
    if (FrmBZ::edit(t, this))
        ui->fpSpread2->SetText(2, row, t);
}

// Escape in a QDialog arrives here. Passing it on to close makes it go through closeEvent and its
// question about unsaved changes, like the exit button.
void FrmActor::reject() { close(); }

void FrmActor::closeEvent(QCloseEvent *event)
{
    // A save that failed keeps the window and what was typed.
    const bool maySave = core::HasCmdRight(kCustomerModule, QStringLiteral("N"));
    // The save is handed over as a callback, so that a refusal on the way keeps the window open.
    // The right to save is passed along because without it that way out cannot be taken.
    if (hasUnsavedChanges() && !mayCloseAfterSaving([this] { return SaveCustomer(); }, maySave)) {
        event->ignore();
        return;
    }
    // The window object is used again, so the code, the new-customer mark and the list of this
    // opening must not carry over into the next one.
    SKHBM.clear();
    IsNew = false;
    ADORST.reset();
    event->accept();
    // Sets the dialog's result and ends the event loop of an opener waiting in exec; the event is
    // accepted before that.
    QDialog::done(QDialog::Accepted);
}

} // namespace vt::basedata
