/*
 * Lists saved vouchers in one grid and their lines in another, and lets the user filter them, open
 * one for editing, or change its audit and void state. Search turns the filter boxes into
 * m_condition, and Data_Load applies that condition and the row limit to three statements: the
 * number list, the headers and the lines. The number list becomes m_numbers, which openVoucher
 * hands to the voucher window for stepping. State commands go through changeState, which judges
 * the shown row first and then works on the voucher read anew from the database. Toolbar,
 * double-click and Enter all lead to these same methods.
 */
#include "client/ledger/frmPZLB.h"

#include "client/core/OnePress.h"

#include "client/core/CommandKeys.h"
#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/LedgerReports.h"
#include "client/ledger/frmPZ.h"
#include "platform/db/LikePattern.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmPZLB.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <algorithm>

namespace vt::ledger {

namespace {

const QString kPzlbModule = QStringLiteral("00110010");
const QString kPzlbAll = QStringLiteral("(全部)");
// These captions double as field names: the SELECT aliases, columnOfField and rs.text must all use
// the same spelling, or the column is not found.
const QString kPzlbNumber = QStringLiteral("凭证编号");
const QString kPzlbAudit = QStringLiteral("审核");
const QString kPzlbVoid = QStringLiteral("作废");

void pzlbError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }

// The order of the columns matters. activeNumber reads the voucher number from column 1, and
// Data_Load sets widths by position: 4 and 6 are the two times, 10 the summary.
const QString kPzlbHeaderSelect = QStringLiteral(
    "SELECT pzbh AS \"凭证编号\", jfhj AS \"借方合计\", dfhj AS \"贷方合计\", xgsj AS \"修改时间\", "
    "xgr AS \"修改人\", cjsj AS \"创建时间\", cjr AS \"创建人\", zt AS \"作废\", sh AS \"审核\", "
    "pzzy AS \"凭证摘要\"");

// The header list, or the number list the voucher window steps through:
// the first `limit` vouchers meeting the condition, newest number first.
grid::ListDefinition pzlbHeaderList(const QString &select, const grid::ListFilter &condition, int limit)
{
    grid::ListDefinition def;
    def.objectName = QStringLiteral("frmPZLB");
    def.selectList = select;
    // The WHERE that is always true lets each condition start with " AND", whether or not another
    // stands before it.
    def.from = QStringLiteral(" FROM f_pz WHERE 1 = 1");
    def.linesOf = QStringLiteral("f_pz");
    def.rowsOf = QStringLiteral("f_pz");
    def.rowsOfKey = {{QStringLiteral("凭证编号"), QStringLiteral("f_pz.pzbh")}};
    def.fixed = condition;
    // A limit of 0 is a valid entry meaning no rows, so it is expressed as a false condition and
    // does not depend on how the loader reads a rowLimit of 0.
    if (limit == 0)
        def.fixed.sql += QStringLiteral(" AND false");
    // pzlbLineList sorts its vouchers by the same expression. If the two differed, the limit would
    // cut off different vouchers and the lines would no longer belong to the headers shown.
    def.orderBy = QStringLiteral(" ORDER BY lower(pzbh::text) DESC");
    def.rowLimit = limit;
    return def;
}

// Every line of the listed vouchers, in their order. The vouchers come in
// key order from the key's index and each one's lines are found by its
// number (OFFSET 0 keeps them a look-up per voucher), so that only the
// lines shown are read and only each voucher's few lines are sorted.
grid::ListDefinition pzlbLineList(const grid::ListFilter &condition, int limit)
{
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("the listed vouchers' lines, for reading: no command acts on a line here, and the list is read again with its vouchers");
    def.objectName = QStringLiteral("frmPZLB.lines");
    // A line shows the account of the side that carries its amount. With jfje 0 and dfje 500 the
    // name is built from dfkmdm and dfkmmc; with jfje 500 it comes from jfkmdm and jfkmmc. A null
    // in either part makes the whole name null, as || does in PostgreSQL.
    def.selectList = QStringLiteral(
        "SELECT m.pzbh AS \"凭证编号\", CASE WHEN m.jfje = 0 THEN m.dfkmdm || ':' || m.dfkmmc "
        "ELSE m.jfkmdm || ':' || m.jfkmmc END AS \"科目名称\", m.jfje AS \"借方金额\", m.dfje AS \"贷方金额\", "
        "m.zy AS \"凭证摘要\"");
    // The condition goes inside the inner SELECT, where f_pz is still known by its own name;
    // outside it only z and m exist. The limit there counts vouchers, not lines.
    def.from = QStringLiteral(" FROM (SELECT pzbh, lower(pzbh::text) AS pzkey FROM f_pz WHERE 1 = 1") + condition.sql
               + (limit == 0 ? QStringLiteral(" AND false") : QString())
               + QStringLiteral(" ORDER BY lower(pzbh::text) DESC LIMIT ?) z CROSS JOIN LATERAL "
                                "(SELECT * FROM f_pzmx WHERE f_pzmx.pzbh = z.pzbh OFFSET 0) m WHERE 1 = 1");
    def.fixed.values = condition.values;
    // Values bind by position. The LIMIT placeholder follows those of the condition, so its value
    // has to be appended last.
    def.fixed.values << limit;
    // The order of the inner SELECT is not guaranteed to survive the join, so pzkey is carried out
    // and sorted on again, with bh ordering the lines inside a voucher.
    def.orderBy = QStringLiteral(" ORDER BY z.pzkey DESC, m.bh");
    return def;
}

} // namespace

// Builds the toolbar, the read-only grids, the floating account list and the filter boxes, then
// loads the first list. The load comes last because it reads the limit box and fills grids that
// must already be set up.
frmPZLB::frmPZLB(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmPZLB>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPZLB"));
    core::BusyCursor busy;

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The buttons without a command (查询, 保存, 打印, 设置) are left out.
    // Each button's right letter and its Alt key, shown after the caption.
    const struct {
        const char *key, *caption, *tip, *letter;
        char alt;
    } buttons[] = {{"SX", "刷新", "刷新数据", "", 'R'}, {"XZ", "新增", "", "A", 'N'},     {"XG", "修改", "", "A", 'M'},
                   {"SC", "作废", "", "B", 'D'},         {"XF", "取消作废", "", "C", 'C'}, {"SH", "审核", "", "D", 'H'},
                   {"XH", "取消审核", "", "E", 'U'},     {"DC", "导出", "", "", 'E'},      {"TC", "关闭", "关闭窗口", "", 'X'}};
    for (const auto &b : buttons) {
        QAction *a = m_toolbar->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        core::AddToolLetter(this, a, b.alt);
        if (*b.tip)
            a->setToolTip(QString::fromUtf8(b.tip));
        // Buttons with an empty letter (刷新, 导出, 关闭) stay enabled for everyone. The others are set
        // once here, while openVoucher and changeState check the right again when the command
        // runs, since double-click and Enter do not pass through a button.
        if (*b.letter)
            a->setEnabled(core::HasCmdRight(kPzlbModule, QString::fromLatin1(b.letter)));
        // Copied into the lambda by value, because the button table is local to the constructor
        // and is gone by the time a button is pressed.
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { runCommand(key); });
    }
    // Relies on the form's top layout being a QVBoxLayout; index 0 puts the toolbar above
    // everything else.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_toolbar);

    for (spread::SpreadGrid *g : {ui->Sp, ui->sp2}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->installEventFilter(this);
        connect(g, &QAbstractItemView::doubleClicked, this, [this, g] {
            const QString number = activeNumber(g);
            if (!number.isEmpty())
                openVoucher(number);
        });
    }

    // The account pick list floats under the account box.
    m_pick = new spread::SpreadGrid(this);
    // The list belongs to no layout, so it keeps whatever geometry placePick gives it and can lie
    // over the other controls.
    m_pick->setObjectName(QStringLiteral("Sp1"));
    m_pick->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pick->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pick->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pick->installEventFilter(this);
    m_pick->hide();
    connect(m_pick, &QAbstractItemView::doubleClicked, this, [this] { pickAccount(); });
    connect(ui->TxtPZKM, &QLineEdit::textChanged, this, [this](const QString &text) { showPick(text); });
    ui->TxtPZKM->installEventFilter(this);

    fillPeriods();
    ui->TabStrip1->setCurrentIndex(0);
    // Search treats index 0 as no filter and compares the chosen text with 已审核, so (全部) has to
    // stay first and the wording has to match there. The same holds for the void box below.
    for (const char *t : {"(全部)", "已审核", "未审核"})
        ui->CboSH->addItem(QString::fromUtf8(t));
    for (const char *t : {"(全部)", "已作废", "未作废"})
        ui->CboZF->addItem(QString::fromUtf8(t));
    for (QDateEdit *d : {ui->dtpCJSJ, ui->dtpCJSJ1, ui->dtpXGSJ, ui->dtpXGSJ1}) {
        d->setDate(QDate::currentDate());
        d->setEnabled(false);
    }
    ui->Check1->setChecked(false);
    ui->Check2->setChecked(false);
    // Connected after the boxes were cleared, so the date fields are disabled by hand above to
    // agree with the unticked state.
    connect(ui->Check1, &QCheckBox::toggled, this, [this](bool on) {
        ui->dtpCJSJ->setEnabled(on);
        ui->dtpCJSJ1->setEnabled(on);
    });
    connect(ui->Check2, &QCheckBox::toggled, this, [this](bool on) {
        ui->dtpXGSJ->setEnabled(on);
        ui->dtpXGSJ1->setEnabled(on);
    });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Search(); });

    Data_Load();
}

frmPZLB::~frmPZLB() = default;

spread::SpreadGrid *frmPZLB::Sp() const { return ui->Sp; }
spread::SpreadGrid *frmPZLB::sp2() const { return ui->sp2; }

QAction *frmPZLB::button(const QString &key) const
{
    // Finds a button by the short key stored as its object name; an unknown key gives a null
    // pointer.
    for (QAction *a : m_toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void frmPZLB::fillPeriods()
{
    FillPeriodList(ui->CboNY, kPzlbAll);
}

// Reads both grids and the stepping list again under the current condition. Returns false after
// any failure, and m_numbers is then left empty, so a voucher window opened later has no list to
// step through.
bool frmPZLB::Data_Load()
{
    m_numbers.reset();
    bool numeric = false;
    // Text such as "", "abc" or a number too large for int leaves numeric false and is refused, as
    // is -5. A 0 passes and gives empty lists.
    const int limit = ui->Text1->text().trimmed().toInt(&numeric);
    if (!numeric || limit < 0) {
        ui::showMessage(QStringLiteral("请输入合法的记录条数！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // Once Search has run, a refresh repeats its condition, so filter boxes changed since then
    // have no effect until the next Search.
    if (!m_hasQuery)
        m_condition = {};
    core::BusyCursor busy;

    // Built from the same condition, limit and order as the headers, so that stepping in the
    // voucher window follows the rows of the list.
    grid::ListLoader numbers(pzlbHeaderList(QStringLiteral("SELECT pzbh AS \"凭证编号\""), m_condition, limit));
    QString sql;
    QVariantList values;
    if (!numbers.buildStatement({}, &sql, &values) || !core::IsConnected()) {
        pzlbError(numbers.lastError().isError() ? numbers.lastError().message : QStringLiteral("数据库连接未打开"));
        return false;
    }
    auto rs = core::Db().query(sql, values);
    if (!rs) {
        pzlbError(core::Db().lastError().message);
        return false;
    }

    // The grids are emptied only after the number query has succeeded. A refused limit or a failed
    // query therefore leaves the previous rows on screen.
    ui->Sp->setMaxCols(0);
    ui->sp2->setMaxCols(0);
    grid::ListLoader headers(pzlbHeaderList(kPzlbHeaderSelect, m_condition, limit));
    if (!headers.load(ui->Sp, {}))
        return false;
    // Columns are found by field name and count from 1; the test skips a field the grid does not
    // have.
    for (const QString &c : {kPzlbVoid, kPzlbAudit}) {
        const int col = ui->Sp->columnOfField(c);
        if (col > 0)
            ui->Sp->setColCellType(col, spread::CellType::CheckBox);
    }
    if (ui->Sp->MaxCols() >= 10) {
        ui->Sp->setColWidth(1, 16);
        ui->Sp->setColWidth(4, 20);
        ui->Sp->setColWidth(6, 20);
        ui->Sp->setColWidth(10, 40);
    }
    grid::ListLoader lines(pzlbLineList(m_condition, limit));
    if (!lines.load(ui->sp2, {}))
        return false;
    if (ui->sp2->MaxCols() >= 5) {
        ui->sp2->setColWidth(2, 30);
        ui->sp2->setColWidth(5, 30);
    }
    // Kept only now that both grids have loaded, so a half-finished load never offers a list for
    // stepping.
    m_numbers = std::move(*rs);
    m_numbers->moveFirst();
    // These count the rows loaded, not every match in the database: the voucher count stays within
    // the limit, while the line count may exceed it.
    ui->lblCount->setText(QStringLiteral("【凭证】共计：%1条凭证记录；【凭证分录】共计：%2条凭证分录；")
                              .arg(headers.rowsLoaded())
                              .arg(lines.rowsLoaded()));
    return true;
}

// Builds the condition from the filter boxes, joined by AND, and loads the list. Each placeholder
// must get its value in the same order as its text is added. Columns carry the f_pz prefix because
// the condition is placed unchanged in both the header and the line statement.
bool frmPZLB::Search()
{
    grid::ListFilter f;
    const QString period = ui->CboNY->currentData().toString();
    if (ui->CboNY->currentIndex() > 0 && !period.isEmpty()) {
        f.sql += QStringLiteral(" AND f_pz.kjq = ?");
        f.values << period;
    }
    if (ui->CboSH->currentIndex() > 0) {
        f.sql += QStringLiteral(" AND f_pz.sh = ?");
        f.values << (ui->CboSH->currentText() == QStringLiteral("已审核") ? 1 : 0);
    }
    if (ui->CboZF->currentIndex() > 0) {
        f.sql += QStringLiteral(" AND f_pz.zt = ?");
        f.values << (ui->CboZF->currentText() == QStringLiteral("已作废") ? 1 : 0);
    }
    const QString number = ui->txtPZBH->text().trimmed();
    if (!number.isEmpty()) {
        // Matches the typed text anywhere in the number, ignoring case. The ESCAPE character has
        // to be the one db::likeContains uses for the wildcards it quotes.
        f.sql += QStringLiteral(" AND f_pz.pzbh::text ILIKE ? ESCAPE '\\'");
        f.values << db::likeContains(number);
    }
    // A day range holds every time of its last day.
    if (ui->Check1->isChecked()) {
        // From 1 May to 31 May becomes on or after 1 May and before 1 June, so a voucher created
        // at 23:59 on 31 May is included. A range whose end lies before its start finds nothing.
        f.sql += QStringLiteral(" AND f_pz.cjsj >= ?::date AND f_pz.cjsj < ?::date");
        f.values << ui->dtpCJSJ->date() << ui->dtpCJSJ1->date().addDays(1);
    }
    if (ui->Check2->isChecked()) {
        f.sql += QStringLiteral(" AND f_pz.xgsj >= ?::date AND f_pz.xgsj < ?::date");
        f.values << ui->dtpXGSJ->date() << ui->dtpXGSJ1->date().addDays(1);
    }
    const QString account = ui->TxtPZKM->text().trimmed();
    if (!account.isEmpty()) {
        // Finds vouchers with a line using this exact account code on either side. EXISTS lists a
        // voucher once even when several of its lines match. A name or part of a code typed
        // without picking from the list is compared as a code too.
        f.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM f_pzmx x WHERE x.pzbh = f_pz.pzbh "
                                "AND (x.jfkmdm = ? OR x.dfkmdm = ?))");
        f.values << account << account;
    }
    // Stored before loading, so the condition also holds for later refreshes if this load fails.
    m_condition = f;
    m_hasQuery = true;
    return Data_Load();
}

// Maps a toolbar key to its command. 修改 and 导出 act on the grid of the open tab, while the four
// state commands work on the active row of the header grid whichever tab is open.
void frmPZLB::runCommand(const QString &key)
{
    if (key == QLatin1String("SX")) {
        Data_Load();
    } else if (key == QLatin1String("XZ")) {
        openVoucher(QString());
    } else if (key == QLatin1String("XG")) {
        OpenVoucher();
    } else if (key == QLatin1String("SC")) {
        Void();
    } else if (key == QLatin1String("XF")) {
        Restore();
    } else if (key == QLatin1String("SH")) {
        Audit();
    } else if (key == QLatin1String("XH")) {
        Unaudit();
    } else if (key == QLatin1String("DC")) {
        core::BusyCursor busy;
        grid::ExportSpreadToExcel(shownGrid(), QString(), QString());
    } else if (key == QLatin1String("TC")) {
        close();
    }
}

spread::SpreadGrid *frmPZLB::shownGrid() const
{
    return ui->TabStrip1->currentIndex() == 1 ? ui->sp2 : ui->Sp;
}

// Gives the voucher number of the active row, or an empty string when there is none. It serves
// both grids because each has 凭证编号 as its first column; rows count from 1.
QString frmPZLB::activeNumber(spread::SpreadGrid *grid) const
{
    const int row = grid->ActiveRow();
    if (grid->MaxRows() < 1 || row < 1 || row > grid->MaxRows())
        return {};
    return grid->GetText(1, row).trimmed();
}

void frmPZLB::OpenVoucher()
{
    const QString number = activeNumber(shownGrid());
    if (!number.isEmpty())
        openVoucher(number);
}

// Opens the voucher window on the given number, or on a new voucher when it is empty. Both need
// the same right, "A".
void frmPZLB::openVoucher(const QString &number)
{
    if (!core::CheckCmdRight(kPzlbModule, QStringLiteral("A")))
        return;
    frmPZ w(this);
    if (m_numbers) {
        w.XReader = *m_numbers;
        // The voucher window steps on from the voucher it shows.
        db::Recordset &rs = *w.XReader;
        // Moves the list to the voucher being opened, so that 上条 and 下条 start from it. A number
        // not in the list, as with a new voucher, runs to the end and is set back to the first
        // row.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (rs.text(kPzlbNumber) == number)
                break;
        if (rs.eof())
            rs.moveFirst();
    }
    // The number, the stepping list and the callback must be in place before w.Data_Load, which
    // decides from mPZBH what to show.
    w.mPZBH = number;
    w.afterChange = [this] { Data_Load(); };
    w.Data_Load();
    ui::runModal(w);
}

bool frmPZLB::Audit() { return changeState(Change::Audit); }
bool frmPZLB::Unaudit() { return changeState(Change::Unaudit); }
bool frmPZLB::Void() { return changeState(Change::Void); }
bool frmPZLB::Restore() { return changeState(Change::Restore); }

// Reloads the list while keeping the user's place, with column 1, the voucher number, as the key
// of the row.
bool frmPZLB::readBack()
{
    return core::ReloadKeepingRow(ui->Sp, 1, [this] { return Data_Load(); });
}

// Runs one state command on the header grid's active row: checks the right, refuses what the row
// already rules out, then asks and writes through core::PressOnShownRow. Returns true only when
// EndPress accepts the result.
bool frmPZLB::changeState(Change change)
{
    // Indexed by the value of change, as is the commands array further down; both must follow the
    // order of the Change enum. The letters must also agree with those of the toolbar table.
    static const char *letters[] = {"D", "E", "B", "C"};
    if (!m_readBack.readyToWrite() || !core::CheckCmdRight(kPzlbModule, QString::fromLatin1(letters[int(change)])))
        return false;
    spread::SpreadGrid *sp = ui->Sp;
    const int row = sp->ActiveRow();
    const QString number = activeNumber(sp);
    if (number.isEmpty())
        return false;
    const int auditCol = sp->columnOfField(kPzlbAudit), voidCol = sp->columnOfField(kPzlbVoid);
    // Judged from the row as displayed, which spares the user a question when the command makes no
    // sense. The database may have moved on since, so the voucher is loaded again before the
    // write.
    const bool audited = sp->GetText(auditCol, row).trimmed() == QLatin1String("1");
    const bool voided = sp->GetText(voidCol, row).trimmed() == QLatin1String("1");
    auto refuse = [](const QString &text, ui::Icon icon, const QString &title) {
        ui::showMessage(text, icon, title);
        return false;
    };
    const QString locked = QStringLiteral("该凭证已经审核，不能进行修改");
    QString question;
    F_PZ::StateChange what{};
    switch (change) {
    case Change::Audit:
        if (audited)
            return refuse(QStringLiteral("此凭证已经审核，不需重新审核！"), ui::Icon::Warning, ui::kDefaultTitle);
        question = QStringLiteral("审核凭证：【%1】？");
        what = F_PZ::StateChange::Audit;
        break;
    case Change::Unaudit:
        if (!audited)
            return refuse(QStringLiteral("此凭证未审核，不需取消审核！"), ui::Icon::Critical, ui::kDefaultTitle);
        question = QStringLiteral("取消审核凭证：【%1】？");
        what = F_PZ::StateChange::Unaudit;
        break;
    case Change::Void:
        // Audit is tested before void, so a voucher that is both gets the message that it is
        // locked. Restoring refuses an audited voucher in the same way: its audit has to be undone
        // first.
        if (audited)
            return refuse(locked, ui::Icon::Warning, ui::programTitle());
        if (voided)
            return refuse(QStringLiteral("此凭证已经作废，不需重新作废！"), ui::Icon::Warning, ui::kDefaultTitle);
        question = QStringLiteral("作废凭证：【%1】？");
        what = F_PZ::StateChange::Void;
        break;
    case Change::Restore:
        if (audited)
            return refuse(locked, ui::Icon::Warning, ui::programTitle());
        if (!voided)
            return refuse(QStringLiteral("此凭证未作废，不需取消作废！"), ui::Icon::Warning, ui::kDefaultTitle);
        question = QStringLiteral("取消作废凭证：【%1】？");
        what = F_PZ::StateChange::Restore;
        break;
    }
    // The voucher as the row shows it, its period taken first as every
    // voucher write takes it.
    static const std::vector<std::pair<QString, QString>> fields = {
        {kPzlbNumber, QStringLiteral("r.pzbh")},          {QStringLiteral("借方合计"), QStringLiteral("r.jfhj")},
        {QStringLiteral("贷方合计"), QStringLiteral("r.dfhj")}, {QStringLiteral("修改时间"), QStringLiteral("r.xgsj")},
        {QStringLiteral("修改人"), QStringLiteral("r.xgr")},   {QStringLiteral("创建时间"), QStringLiteral("r.cjsj")},
        {QStringLiteral("创建人"), QStringLiteral("r.cjr")},   {kPzlbVoid, QStringLiteral("r.zt")},
        {kPzlbAudit, QStringLiteral("r.sh")},             {QStringLiteral("凭证摘要"), QStringLiteral("r.pzzy")},
    };
    core::ShownRow shown = core::ShownGridRow(sp, row, QStringLiteral("凭证 %1").arg(number), QStringLiteral("f_pz"),
                                              {QStringLiteral("pzbh")}, {number}, fields);
    shown.stateFields = {kPzlbAudit, kPzlbVoid};
    // FOR SHARE keeps other transactions from updating or deleting the period's row until this one
    // ends, while other voucher writes can still share it. The test is whether the query ran, not
    // whether it found a row.
    shown.lockFirst = [number](QString &reason) {
        if (core::Db().query(QStringLiteral("SELECT 1 FROM f_kjq WHERE kjq = (SELECT kjq FROM f_pz WHERE pzbh = ?) FOR SHARE"),
                             {number}))
            return true;
        reason = core::Db().lastError().message;
        return false;
    };
    static const QString commands[] = {QStringLiteral("审核"), QStringLiteral("取消审核"), QStringLiteral("作废"),
                                       QStringLiteral("取消作废")};
    // The first function does the write and the second asks the user to confirm. The write works
    // on a freshly loaded F_PZ, not on the texts of the grid.
    core::PressResult done = core::PressOnShownRow(commands[int(change)], shown, [&number, what](QString &reason) {
        core::BusyCursor busy;
        F_PZ pz;
        bool found = false;
        // Gone only when the read found no row; a read that failed says why.
        if (!pz.Load(number, found)) {
            reason = pz.lastError().message;
            return false;
        }
        if (!found) {
            reason = QStringLiteral("该凭证已经不存在！");
            return false;
        }
        if (pz.ChangeState(what, core::login().userName, true))
            return true;
        reason = pz.lastError().message;
        return false;
    }, [&question, &number] {
        return ui::askYesNo(QStringLiteral("系统提示:") + question.arg(number), ui::programTitle(), ui::Icon::Warning);
    });
    if (!core::EndPress(m_readBack, done, QStringLiteral("凭证 %1的%2").arg(number, commands[int(change)]))) {
        // A quiet result shows no message here, yet the command still returns false.
        if (!done.quiet())
            pzlbError(done.message);
        return false;
    }
    return true;
}

// Runs at each change of the account box: empty text hides the list, anything else searches code,
// name and zjm and shows the matches under the box.
void frmPZLB::showPick(const QString &text)
{
    if (text.isEmpty()) {
        m_pick->hide();
        return;
    }
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a pick list under the box being typed, read anew as he types");
    def.objectName = QStringLiteral("frmPZLB.accounts");
    def.selectList = QStringLiteral("SELECT kmdm AS \"科目代码\", kmmc AS \"科目名称\"");
    def.from = QStringLiteral(" FROM f_km WHERE 1 = 1");
    def.searchColumns = {QStringLiteral("kmdm"), QStringLiteral("kmmc"), QStringLiteral("zjm")};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("kmdm")});
    m_pick->setMaxCols(0);
    grid::ListLoader loader(def);
    grid::ListRequest request;
    request.searchText = text;
    loader.load(m_pick, request);
    if (m_pick->MaxCols() >= 2) {
        m_pick->setColWidth(1, 14);
        m_pick->setColWidth(2, 26);
    }
    placePick();
    m_pick->show();
    m_pick->raise();
}

void frmPZLB::placePick()
{
    // The list is a child of the dialog, so the box's lower left corner is converted to dialog
    // coordinates. The width follows the box up to 420: a box of 300 gives 300, one of 600 gives
    // 420.
    const QPoint below = ui->TxtPZKM->mapTo(this, QPoint(0, ui->TxtPZKM->height()));
    m_pick->setGeometry(below.x(), below.y(), std::min(ui->TxtPZKM->width(), 420), 220);
}

void frmPZLB::pickAccount()
{
    const int row = m_pick->ActiveRow();
    if (row < 1 || row > m_pick->MaxRows())
        return;
    const QString code = m_pick->GetText(1, row).trimmed();
    {
        // Without the blocker, setting the code would fire textChanged and make showPick query and
        // show the list again just as it is being closed.
        const QSignalBlocker block(ui->TxtPZKM);
        ui->TxtPZKM->setText(code);
    }
    // Focus moves to the box before the list is hidden; hiding a focused widget would make Qt pass
    // the focus on to another control.
    ui->TxtPZKM->setFocus();
    m_pick->hide();
}

void frmPZLB::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only a visible list needs moving, since showPick places it each time it appears.
    if (m_pick && m_pick->isVisible())
        placePick();
}

// Handles key presses for the account box, its pick list and the two grids. Returning true
// consumes the key, which keeps Enter from also reaching the dialog's default button.
bool frmPZLB::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = ke->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == ui->TxtPZKM) {
        // Enter in the box only moves into the open list, with row 1 made active if no row is; a
        // second Enter there picks the account.
        if (enter && !ui->TxtPZKM->text().isEmpty() && m_pick->isVisible()) {
            m_pick->setFocus();
            if (m_pick->MaxRows() > 0 && m_pick->ActiveRow() < 1)
                m_pick->setActiveCell(1, 1);
            return true;
        }
    } else if (watched == m_pick) {
        // The arrows move; any character key, Enter included, picks.
        if (enter || !ke->text().isEmpty()) {
            pickAccount();
            return true;
        }
    } else if ((watched == ui->Sp || watched == ui->sp2) && enter) {
        const QString number = activeNumber(static_cast<spread::SpreadGrid *>(watched));
        if (!number.isEmpty())
            openVoucher(number);
        // Consumed even when no voucher is active, so Enter in an empty grid does nothing.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vt::ledger
