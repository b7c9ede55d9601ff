/*
 * Shows debit and credit totals per account for a date range, with a drill-down to the voucher
 * lines behind a row. A click in the account tree, or Command1, makes Summarize turn the filters
 * into one parameter list, m_lastCall, which RunLastCall sends to p_kmhz to fill GRID1 and the
 * total boxes. Refresh and drill-down work from that remembered call and not from the boxes, so
 * what they show belongs to the last summary even after a filter is edited. A double-click hands
 * the row's code and dates to FrmPZMX, which loads its debit and credit grids while it is being
 * constructed.
 */
#include "client/ledger/frmHZ.h"

#include "client/core/CommandKeys.h"
#include "client/core/AmountWords.h"
#include "client/core/BusyCursor.h"
#include "client/core/LookupRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/ledger/FrmKMHZB.h"
#include "client/ledger/LedgerRecords.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmHZ.h"

#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::ledger {

namespace {

void hzError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }

// In the order of the select list in RunLastCall; setUpGrid writes entry c - 1 over grid column c.
const QStringList kHzHeads = {QStringLiteral("科目代码"), QStringLiteral("科目名称"), QStringLiteral("借方合计"),
                              QStringLiteral("贷方合计")};

// "1234.5" -> "1,234.50".
QString hzAmount(const Decimal &d) { return core::FormatAmount(d, QStringLiteral("#,##0.00")); }

} // namespace

frmHZ::frmHZ(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmHZ>())
{
    // Must run first: the code below reaches the form's widgets and its layout through ui.
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmHZ"));
    core::BusyCursor busyBuilding;

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Only the buttons with a command are shown.
    const struct {
        const char *key, *caption, *tip;
        char alt;
    } buttons[] = {{"SX", "刷新", "刷新数据", 'R'}, {"DC", "导出", "", 'E'}, {"TC", "关闭", "关闭窗口", 'X'}};
    // The key becomes the action's object name, by which button() finds it, and the word
    // runCommand branches on. A new button needs its key in both the table and runCommand, else a
    // click does nothing.
    for (const auto &b : buttons) {
        QAction *a = m_toolbar->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        core::AddToolLetter(this, a, b.alt);
        // With no tip set, Qt shows the action's text instead.
        if (*b.tip)
            a->setToolTip(QString::fromUtf8(b.tip));
        // A copy for the lambda to hold, since the button table ends with the constructor while
        // clicks come later.
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { runCommand(key); });
    }
    m_toolbar->addSeparator();
    auto *command2 = new QPushButton(QStringLiteral("科目汇总"), m_toolbar);
    command2->setObjectName(QStringLiteral("Command2"));
    m_toolbar->addWidget(command2);
    connect(command2, &QPushButton::clicked, this, [this] { OpenSummaryTable(); });
    // The cast is unchecked, so the form's top layout has to stay a vertical box; index 0 puts the
    // toolbar above the rest.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_toolbar);

    // The tree keeps its width when the window grows and the grid takes the extra.
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    ui->splitter->setSizes({280, 880});

    // The range starts as the current month so far: opened on 17 May, it runs from 1 May to 17
    // May.
    const QDate today = QDate::currentDate();
    ui->dtpQS->setDate(QDate(today.year(), today.month(), 1));
    ui->dtpJZ->setDate(today);

    ui->GRID1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->GRID1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->GRID1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The model counts rows from 0 and the spread from 1, with row 0 as its heading: index row 0
    // is grid row 1.
    connect(ui->GRID1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { OpenLines(index.row() + 1); });

    // The capitals follow the figures.
    connect(ui->txtJFZJ, &QLineEdit::textChanged, this,
            [this](const QString &t) { ui->txtJFZJDX->setText(core::AmountToChineseCapital(t)); });
    connect(ui->txtDFZJ, &QLineEdit::textChanged, this,
            [this](const QString &t) { ui->txtDFZJDX->setText(core::AmountToChineseCapital(t)); });

    // A click summarises at once, while Command1 below applies changed filters to the node already
    // selected.
    connect(ui->tvw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        core::BusyCursor busy;
        Summarize(item);
    });
    connect(ui->Command1, &QPushButton::clicked, this, [this] {
        core::BusyCursor busy;
        Summarize(ui->tvw->currentItem());
    });

    // Selecting the root in here raises no itemClicked, so the window opens without running a
    // summary.
    buildTree();
    setUpGrid();
    // One blank row until the first summary; OpenLines finds no code in it and opens nothing.
    ui->GRID1->setMaxRows(1);
}

frmHZ::~frmHZ() = default;

spread::SpreadGrid *frmHZ::GRID1() const { return ui->GRID1; }

// Null for a key no action carries; the separator and Command2's action are in the same list, but
// neither bears a command key.
QAction *frmHZ::button(const QString &key) const
{
    for (QAction *a : m_toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Builds root, categories and accounts, each node carrying the key Summarize decodes: "A" for the
// root, "A" plus the name for a category, "B" plus the code for an account. False when there is no
// connection or a query failed; only the latter shows a message.
bool frmHZ::buildTree()
{
    ui->tvw->clear();
    // Added before the connection is checked, so even an offline window has a node to fall back
    // on.
    auto *root = new QTreeWidgetItem(ui->tvw, {QStringLiteral("科目")});
    root->setData(0, Qt::UserRole, QStringLiteral("A"));
    if (!core::IsConnected())
        return false;
    auto categories = core::Db().query(QStringLiteral("SELECT lbmc FROM f_kmlb ORDER BY lower(lbdm::text)"));
    auto accounts = core::Db().query(QStringLiteral("SELECT kmdm, kmmc, kmlb FROM f_km ORDER BY lower(kmdm::text)"));
    if (!categories || !accounts) {
        hzError(core::Db().lastError().message);
        return false;
    }
    QHash<QString, QTreeWidgetItem *> byName;
    for (categories->moveFirst(); !categories->eof(); categories->moveNext()) {
        const QString name = categories->text(QStringLiteral("lbmc"));
        auto *node = new QTreeWidgetItem(root, {name});
        node->setData(0, Qt::UserRole, QStringLiteral("A") + name);
        // Case-folded here and in the lookup below, so an account finds its category even when the
        // two spellings differ in letter case.
        byName.insert(name.toCaseFolded(), node);
    }
    for (accounts->moveFirst(); !accounts->eof(); accounts->moveNext()) {
        QTreeWidgetItem *parent = byName.value(accounts->text(QStringLiteral("kmlb")).toCaseFolded());
        // An account whose category has no node is left out of the tree.
        if (!parent)
            continue;
        const QString code = accounts->text(QStringLiteral("kmdm"));
        auto *node = new QTreeWidgetItem(parent, {code + QLatin1Char(' ') + accounts->text(QStringLiteral("kmmc"))});
        node->setData(0, Qt::UserRole, QStringLiteral("B") + code);
    }
    // Makes Command1 summarise under the root until another node is picked.
    ui->tvw->setCurrentItem(root);
    root->setExpanded(true);
    return true;
}

// Puts back headings, widths and cell types; RunLastCall needs it after every load, because it
// drops all columns first.
void frmHZ::setUpGrid()
{
    spread::SpreadGrid *g = ui->GRID1;
    g->setMaxCols(4);
    g->SetText(0, 0, QStringLiteral("序号"));
    for (int c = 1; c <= 4; ++c)
        g->SetText(c, 0, kHzHeads[c - 1]);
    g->setColWidth(1, 15);
    g->setColWidth(2, 30);
    g->setColWidth(3, 20);
    g->setColWidth(4, 20);
    g->setColCellType(3, spread::CellType::Float);
    g->setColCellType(4, spread::CellType::Float);
}

// Decodes the node's key into at most one filter: "B1001" gives account 1001, "A" plus a name
// gives that category, and a bare "A" leaves both empty. The call is stored before it runs, so
// Refresh can repeat it even if this run fails.
bool frmHZ::Summarize(QTreeWidgetItem *node)
{
    // No current item: the root stands in, which sets neither filter.
    if (!node)
        node = ui->tvw->topLevelItem(0);
    const QString key = node ? node->data(0, Qt::UserRole).toString() : QStringLiteral("A");
    QString category, account;
    if (key.startsWith(QLatin1Char('B')))
        account = key.mid(1);
    else if (key.size() > 1)
        category = key.mid(1);
    // The to-date counts whole: the call takes the day after it.
    m_lastFrom = ui->dtpQS->date();
    // Kept as chosen, beside the shifted date in the call: FrmPZMX adds the day itself, and taking
    // the date from m_lastCall would add it twice.
    m_lastTo = ui->dtpJZ->date();
    m_lastByFirstLevel = ui->chkKMJB->isChecked();
    // The order is fixed twice over: by the placeholders in RunLastCall and by positions 3, 4, 7
    // and 8, which OpenLines reads back. The Z suffix keeps sub-accounts inside the upper limit:
    // with 1002 typed, 100201 still sorts below 1002ZZZZZZZ, and an empty box becomes a limit
    // above codes made of digits.
    m_lastCall = {m_lastFrom,
                  m_lastTo.addDays(1),
                  m_lastByFirstLevel ? 1 : 0,
                  ui->txtQSDM->text().trimmed(),
                  ui->txtJZDM->text().trimmed() + QStringLiteral("ZZZZZZZ"),
                  ui->txtPZQSBH->text().trimmed(),
                  ui->txtPZJZBH->text().trimmed(),
                  category,
                  account};
    return RunLastCall();
}

// Runs the stored call again without looking at the filter controls. False before any summary, or
// when the load fails, which leaves an empty grid under its headings.
bool frmHZ::RunLastCall()
{
    if (m_lastCall.isEmpty())
        return false;
    spread::SpreadGrid *g = ui->GRID1;
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("figures summed over other rows, read again as the clerk asks: no row of a table each");
    def.objectName = QStringLiteral("frmHZ");
    def.selectList = QStringLiteral("SELECT kmdm AS \"科目代码\", kmmc AS \"科目名称\", "
                                    "jfhj::numeric(19,2) AS \"借方合计\", dfhj::numeric(19,2) AS \"贷方合计\"");
    // Nine placeholders for the nine values of m_lastCall; an empty category or account reaches
    // the function as null.
    def.from = QStringLiteral(" FROM p_kmhz(?::date, ?::date, ?, ?, ?, ?, ?, nullif(?, ''), nullif(?, '')) WHERE true");
    def.fixed.values = m_lastCall;
    def.errorTitle = ui::programTitle();
    grid::ListLoader loader(def);
    // Clears the previous result whole, with any subtotal rows inserted into it.
    g->setMaxRows(0);
    g->setMaxCols(0);
    const bool ok = loader.load(g, {});
    if (!ok) {
        g->setMaxRows(0);
        setUpGrid();
        return false;
    }
    setUpGrid();
    // Taken before subtotals are inserted, so the count and the sums below cover only the rows the
    // query returned.
    const int rows = g->MaxRows();
    ui->lblCount->setText(QStringLiteral("共计:%1条记录").arg(rows));
    Decimal debit, credit;
    for (int r = 1; r <= rows; ++r) {
        // Text that does not parse as a number counts as zero.
        debit += Decimal::parse(g->GetText(3, r)).value_or(Decimal());
        credit += Decimal::parse(g->GetText(4, r)).value_or(Decimal());
    }
    // Setting these two boxes also refreshes the amounts in capitals, through the textChanged
    // connections.
    ui->txtJFZJ->setText(hzAmount(debit));
    ui->txtDFZJ->setText(hzAmount(credit));
    // Has to follow the summing: rows of 100 and 50 with their subtotal of 150 would otherwise add
    // up to 300. A first-level summary is already grouped and gets none.
    if (!m_lastByFirstLevel && rows > 0)
        core::InsertGroupSubtotals(g, 1, 3, rows, 4, 1, 2, true, spread::HAlign::Right, QStringLiteral("0.00"));
    return true;
}

// Opens the lines behind a grid row, counted from 1. False, with nothing opened, for a row outside
// the grid or one without a code.
bool frmHZ::OpenLines(int row)
{
    spread::SpreadGrid *g = ui->GRID1;
    if (row < 1 || row > g->MaxRows())
        return false;
    const QString code = g->GetText(1, row).trimmed();
    if (code.isEmpty())
        return false;
    // The range the summary was made with; before any summary, the boxes'.
    const QDate from = m_lastCall.isEmpty() ? ui->dtpQS->date() : m_lastFrom;
    const QDate to = m_lastCall.isEmpty() ? ui->dtpJZ->date() : m_lastTo;
    // Left at its defaults unless the summary was by first level; FrmPZMX then matches the row's
    // code exactly.
    RolledUpLines scope;
    // A first-level row stands for several accounts, so the code range, category and account that
    // limited the summary go along to limit the lines too.
    if (!m_lastCall.isEmpty() && m_lastByFirstLevel) {
        scope.subAccounts = true;
        scope.codeFrom = m_lastCall.value(3).toString();
        scope.codeTo = m_lastCall.value(4).toString();
        scope.category = m_lastCall.value(7).toString();
        scope.account = m_lastCall.value(8).toString();
    }
    FrmPZMX lines(code, from, to, this, scope);
    // Runs until the dialog is closed, so a local object is enough.
    ui::runModal(lines);
    return true;
}

void frmHZ::OpenSummaryTable()
{
    FrmKMHZB table(this);
    ui::runModal(table);
}

// Refresh repeats the last call, and so does nothing before a first summary; export takes the grid
// as it stands, subtotals included. An unknown key is ignored.
void frmHZ::runCommand(const QString &key)
{
    core::BusyCursor busy;
    if (key == QLatin1String("SX"))
        RunLastCall();
    else if (key == QLatin1String("DC"))
        grid::ExportSpreadToExcel(ui->GRID1);
    else if (key == QLatin1String("TC"))
        reject();
}

// ---- FrmPZMX

FrmPZMX::FrmPZMX(const QString &accountCode, const QDate &from, const QDate &to, QWidget *parent,
                 const RolledUpLines &scope)
    : QDialog(parent), SKMDM(accountCode), dateFrom(from), dateTo(to), rolledUp(scope)
{
    setObjectName(QStringLiteral("FrmPZMX"));
    setWindowTitle(QStringLiteral("凭证明细"));
    resize(1100, 600);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("科目代码"), this));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Text1"));
    m_code->setReadOnly(true);
    top->addWidget(m_code);
    top->addWidget(new QLabel(QStringLiteral("科目名称"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text2"));
    m_name->setReadOnly(true);
    top->addWidget(m_name, 1);
    top->addWidget(new QLabel(QStringLiteral("%1 至 %2").arg(from.toString(QStringLiteral("yyyy-MM-dd")),
                                                            to.toString(QStringLiteral("yyyy-MM-dd"))),
                              this));

    // The grid parameter is a reference to the member pointer, so each call sets m_debit or
    // m_credit; both must be set before Data_Load uses them. Qt's parent chain owns the widgets.
    auto makeSide = [this](const QString &title, const QString &name, spread::SpreadGrid *&grid) {
        auto *frame = new QGroupBox(title, this);
        auto *l = new QVBoxLayout(frame);
        grid = new spread::SpreadGrid(frame);
        grid->setObjectName(name);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        l->addWidget(grid);
        return frame;
    };
    auto *sides = new QHBoxLayout;
    sides->addWidget(makeSide(QStringLiteral("借方凭证明细"), QStringLiteral("sp1"), m_debit));
    sides->addWidget(makeSide(QStringLiteral("贷方凭证明细"), QStringLiteral("sp2"), m_credit));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(sides, 1);
    // Last, because it writes into the boxes and grids made above.
    Data_Load();
}

bool FrmPZMX::Data_Load()
{
    m_code->setText(SKMDM);
    m_name->setText(core::LookupValue(QStringLiteral("F_KM"), QStringLiteral("KMDM"), QStringLiteral("KMMC"), SKMDM));
    // Both results are taken before they are combined; joining the calls with && would leave the
    // credit grid unfilled after a failed debit side.
    const bool a = fillSide(m_debit, true);
    const bool b = fillSide(m_credit, false);
    return a && b;
}

// Fills one grid with the account's lines on one side and a closing total row. The side's prefix
// picks the columns, jfje and jfkmdm for debit, dfje and dfkmdm for credit. The total row is added
// even when the load fails; the result tells the two apart.
bool FrmPZMX::fillSide(spread::SpreadGrid *grid, bool debit)
{
    const QString side = debit ? QStringLiteral("jf") : QStringLiteral("df");
    grid->setMaxRows(0);
    grid->setMaxCols(0);
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a report's drill-down: the lines behind one of its figures, read as the clerk asks");
    def.objectName = debit ? QStringLiteral("FrmPZMX.sp1") : QStringLiteral("FrmPZMX.sp2");
    def.selectList = QStringLiteral("SELECT m.pzbh AS \"凭证编号\", m.zy AS \"凭证摘要\", m.khmc AS \"%1\", m.%2je AS \"%3\"")
                         .arg(debit ? QStringLiteral("借方单位名称") : QStringLiteral("贷方单位名称"), side,
                              debit ? QStringLiteral("借方金额") : QStringLiteral("贷方金额"));
    // Exactly this account, or every account the summary's row rolled up
    // (the lines whose first level, as the summary groups them, is the
    // row's, found through the first level's index). The account's lines
    // are read apart before their vouchers are joined, so that the
    // statement, once the server holds it prepared, keeps being planned for
    // its values: a plan for any dates would start from the vouchers of a
    // range it cannot see, several times slower. The whole of the to-date
    // counts.
    const QString account = QStringLiteral("m.") + side + QStringLiteral("kmdm");
    QString lines;
    QVariantList values;
    if (rolledUp.subAccounts) {
        // An empty filter switches its own test off. The account test compares only as many
        // characters as the filter has: 1002 takes both 1002 and 100201. Void lines and lines with
        // no amount on this side stay out.
        lines = QStringLiteral("ledger_first_level(%1) = ?::text AND m.%2je <> 0 AND m.zt = 0 "
                               "AND (?::text = '' OR %1 >= ?::citext) AND (?::text = '' OR %1 <= ?::citext) "
                               "AND (?::text = '' OR left(%1, length(?::text)) = ?::citext) "
                               "AND (?::text = '' OR EXISTS (SELECT 1 FROM f_km a WHERE a.kmdm = %1 "
                               "AND a.kmlb = ?::citext))")
                    .arg(account, side);
        // One value per placeholder, in textual order: a filter is bound once for its emptiness
        // test and again for each use, which makes ten with the row's code.
        values = {SKMDM,
                  rolledUp.codeFrom, rolledUp.codeFrom, rolledUp.codeTo, rolledUp.codeTo,
                  rolledUp.account, rolledUp.account, rolledUp.account,
                  rolledUp.category, rolledUp.category};
        // These lines can come from different accounts, so a fifth column names the account of
        // each.
        def.selectList += QStringLiteral(", %1 AS \"科目代码\"").arg(account);
    } else {
        lines = QStringLiteral("%1 = ? AND m.zt = 0").arg(account);
        values = {SKMDM};
    }
    // The inner query keeps the alias m, so the outer select, join and sort can go on using the
    // same column names. Its m.bh is carried only for sorting, and a column used outside must be
    // listed here as well.
    def.selectList = QStringLiteral("WITH m AS MATERIALIZED (SELECT m.pzbh, m.zy, m.khmc, m.%2je, %1, m.bh "
                                    "FROM f_pzmx m WHERE ")
                         .arg(account, side)
                     + lines + QStringLiteral(") ") + def.selectList;
    def.from = QStringLiteral(" FROM m INNER JOIN f_pz z ON z.pzbh = m.pzbh "
                              "WHERE z.zt = 0 AND z.cjsj >= ?::date AND z.cjsj < ?::date");
    // The line filters come first because their placeholders stand in the WITH part, ahead of the
    // two dates. With a to-date of 31 May the bound is before 1 June, so a voucher made late on
    // the 31st is included.
    def.fixed.values = values + QVariantList{dateFrom, dateTo.addDays(1)};
    // The line number comes last, to keep the lines of one voucher in a settled order.
    def.orderBy = rolledUp.subAccounts ? QStringLiteral(" ORDER BY z.cjsj, lower(m.pzbh::text), %1, m.bh").arg(account)
                                       : QStringLiteral(" ORDER BY z.cjsj, lower(m.pzbh::text), m.bh");
    def.errorTitle = ui::kDefaultTitle;
    grid::ListLoader loader(def);
    const bool ok = loader.load(grid, {});
    const int columns = rolledUp.subAccounts ? 5 : 4;
    // A load that left too few columns gets them here with their headings, since the total row
    // needs column 4.
    if (grid->MaxCols() < columns) {
        grid->setMaxCols(columns);
        const QStringList heads = {QStringLiteral("凭证编号"), QStringLiteral("凭证摘要"),
                                   debit ? QStringLiteral("借方单位名称") : QStringLiteral("贷方单位名称"),
                                   debit ? QStringLiteral("借方金额") : QStringLiteral("贷方金额"),
                                   QStringLiteral("科目代码")};
        for (int c = 1; c <= columns; ++c)
            grid->SetText(c, 0, heads[c - 1]);
    }
    // Summed before the total row exists, so that row cannot count itself: 100.00 and 23.50 give
    // 123.50.
    Decimal total;
    for (int r = 1; r <= grid->MaxRows(); ++r)
        total += Decimal::parse(grid->GetText(4, r)).value_or(Decimal());
    const int row = grid->MaxRows() + 1;
    grid->setMaxRows(row);
    grid->SetText(1, row, QStringLiteral("总计"));
    grid->setCellAlignment(1, row, spread::HAlign::Center);
    // No lines, or lines that cancel out, show a plain 0; other totals keep two decimals.
    grid->SetText(4, row, total.isZero() ? QStringLiteral("0") : total.toString(2));
    grid->SetText(0, 0, QStringLiteral("序号"));
    // Wider than the original's: a whole voucher number fits.
    grid->setColWidth(1, 18);
    grid->setColWidth(2, 24);
    grid->setColWidth(3, 20);
    grid->setColWidth(4, 15);
    // The account column exists only for a rolled-up row.
    if (grid->MaxCols() >= 5)
        grid->setColWidth(5, 14);
    return ok;
}

} // namespace vt::ledger
