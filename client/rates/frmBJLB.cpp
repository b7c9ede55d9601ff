/*
 * Lists the stored quotations in a grid and runs the commands on its rows: open, audit, confirm,
 * void, print, link and export. Search input comes from the list's own frame or from a separate
 * query dialog; either way it becomes a QuotationSearch, then an SQL condition, then one load of
 * the grid. m_last keeps the condition last searched with, so reloads after an edit, a command or
 * a layout change repeat the same search. The three flag commands check rights first, take a
 * record of the row as shown, and hand it with the question and the write to the shared press
 * helpers. Audit has to come before confirmation, and both work on the active row, while voiding
 * can take several selected rows.
 */
#include "client/rates/frmBJLB.h"

#include "client/core/OnePress.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/CommandKeys.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/GridExport.h"
#include "client/grid/PrintHandoff.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "client/rates/QuotationWork.h"
#include "client/rates/frmBJD.h"
#include "client/rates/frmConsignSearch.h"
#include "platform/db/LikePattern.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmBJLB.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <algorithm>
#include <set>

namespace vt::rates {

namespace {

const QString kListLayout = QStringLiteral("frmBJLB");

// What the list shows of a quotation: a command acts on that or refuses.
const std::vector<std::pair<QString, QString>> &listFields()
{
    // These pairs build the list's SELECT and also the record of a shown row, so a column added
    // here joins both what is displayed and what a command is given to compare. The vector is
    // filled on the first call, which lets kListSelect use it while the program is still
    // initialising its constants.
    static const std::vector<std::pair<QString, QString>> fields = {
        {QStringLiteral("报价编号"), QStringLiteral("r.bjbh")},   {QStringLiteral("客户名称"), QStringLiteral("r.khmc")},
        {QStringLiteral("客户确认"), QStringLiteral("r.khqr")},   {QStringLiteral("审核"), QStringLiteral("r.sh")},
        {QStringLiteral("作废"), QStringLiteral("r.sc")},         {QStringLiteral("关联工作号"), QStringLiteral("r.consigncode")},
        {QStringLiteral("其它费用"), QStringLiteral("r.qtfy")},   {QStringLiteral("备注"), QStringLiteral("r.bz")},
        {QStringLiteral("创建人员"), QStringLiteral("r.cjry")},
        {QStringLiteral("创建时间"), QStringLiteral("to_char(r.cjsj, 'YYYY-MM-DD HH24:MI:SS')")},
    };
    return fields;
}
const QString kListSelect = core::ShownFieldsSelect(listFields());

// The wording matters beyond display: addFlag looks for 已 in the done text and 未 in the other. A
// choice holding neither character, such as the first entry 全部, sets no condition.
void fillStateCombo(QComboBox *c, const QString &done, const QString &notDone)
{
    c->clear();
    c->addItems({QStringLiteral("全部"), done, notDone});
    c->setCurrentIndex(0);
}

// Turns a combo text into a test on a 0/1 column: 已审核 gives " AND sh = 1", 未审核 gives " AND sh =
// 0", 全部 adds nothing. The column name is pasted into the SQL as it stands, so pass only fixed
// column names, never input; the choice itself does not reach the SQL.
void addFlag(grid::ListFilter &f, const char *column, const QString &choice)
{
    if (choice.contains(u'已'))
        f.sql += QStringLiteral(" AND %1 = 1").arg(QLatin1String(column));
    else if (choice.contains(u'未'))
        f.sql += QStringLiteral(" AND %1 = 0").arg(QLatin1String(column));
}

} // namespace

// Each filled field appends its own AND clause and its values together, so the question marks and
// the values stay in the same order; keep that pairing when adding a field. With number "A1" and
// 已审核 chosen, the SQL is " AND bjbh LIKE ? ESCAPE '\' AND sh = 1" with one value. Fields holding
// only blanks count as empty, and an empty search gives an empty filter.
grid::ListFilter BuildQuotationCondition(const QuotationSearch &s)
{
    grid::ListFilter f;
    const auto filled = [](const QString &t) { return !t.trimmed().isEmpty(); };
    // The clause names the backslash as escape character, which has to agree with how likeContains
    // prepares its pattern.
    const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");
    if (filled(s.number)) {
        f.sql += QStringLiteral(" AND bjbh") + like;
        f.values << db::likeContains(s.number.trimmed());
    }
    // A range counts only when both ends are filled; a single end is ignored rather than read as
    // an open range. Both ends are included.
    if (filled(s.numberFrom) && filled(s.numberTo)) {
        f.sql += QStringLiteral(" AND bjbh >= ? AND bjbh <= ?");
        f.values << s.numberFrom.trimmed() << s.numberTo.trimmed();
    }
    if (filled(s.job)) {
        f.sql += QStringLiteral(" AND consigncode") + like;
        f.values << db::likeContains(s.job.trimmed());
    }
    // Same rule as the quotation number range: one end alone sets no condition.
    if (filled(s.jobFrom) && filled(s.jobTo)) {
        f.sql += QStringLiteral(" AND consigncode >= ? AND consigncode <= ?");
        f.values << s.jobFrom.trimmed() << s.jobTo.trimmed();
    }
    // The code must match exactly, unlike the customer name below, which matches any part.
    if (filled(s.customerCode)) {
        f.sql += QStringLiteral(" AND khdm = ?");
        f.values << s.customerCode.trimmed();
    }
    if (filled(s.customerName)) {
        f.sql += QStringLiteral(" AND khmc") + like;
        f.values << db::likeContains(s.customerName.trimmed());
    }
    if (s.madeFrom) {
        f.sql += QStringLiteral(" AND cjsj >= ?");
        f.values << s.madeFrom->startOfDay();
    }
    if (s.madeTo) {
        // The whole last day.
        f.sql += QStringLiteral(" AND cjsj < ?");
        // The bound is the start of the following day and is itself excluded. An end day of the
        // 31st becomes "before midnight opening the 1st", so a quotation made at 23:59:59 on the
        // 31st is still found.
        f.values << s.madeTo->addDays(1).startOfDay();
    }
    addFlag(f, "sh", s.audited);
    addFlag(f, "khqr", s.confirmed);
    addFlag(f, "sc", s.voided);
    return f;
}

// "报价单查询": the same fields as the list's search frame.
class frmBJDCX : public QDialog {
public:
    // Builds the whole list form a second time and hides what a query does not need, so the search
    // fields stay the same as in the list. Widgets added to that form appear here as well unless
    // they join the hidden ones.
    explicit frmBJDCX(QWidget *parent) : QDialog(parent), form(std::make_unique<Ui::frmBJLB>())
    {
        // The list's own search frame, without its list.
        form->setupUi(this);
        setObjectName(QStringLiteral("frmBJDCX"));
        setWindowTitle(QStringLiteral("报价单查询"));
        for (QWidget *w : std::initializer_list<QWidget *>{form->g1, form->lblCount, form->Label13, form->Label14,
                                                           form->Text1, form->Label15, form->Text2, form->cmdSearch,
                                                           form->cmdNew, form->cmdExcel, form->CmdDel, form->CmdSH,
                                                           form->cmdKHQR, form->cmdOption, form->CmdFind})
            w->hide();
        form->CmdExit->setText(QStringLiteral("取消(&C)"));
        // The layout and close buttons are reused as this dialog's OK and Cancel. cmdOption was
        // hidden with the rest above and is therefore shown again after getting its new caption.
        form->cmdOption->setObjectName(QStringLiteral("Command1"));
        form->CmdExit->setObjectName(QStringLiteral("Command2"));
        form->cmdOption->setText(QStringLiteral("确定(&O)"));
        form->cmdOption->show();
        fillStateCombo(form->cboAud, QStringLiteral("已审核"), QStringLiteral("未审核"));
        fillStateCombo(form->cboQr, QStringLiteral("已确认"), QStringLiteral("未确认"));
        fillStateCombo(form->cboDe, QStringLiteral("已作废"), QStringLiteral("未作废"));
        customer = new basedata::clsActorOperatorNew(this);
        customer->strType = grid::frmSearchSmall::Customer;
        customer->bind(form->txtKHCode, form->txtKH, form->Command6);
        from = new core::clsDTCtl(this);
        from->setDt1(form->dtpSXRQ, true);
        to = new core::clsDTCtl(this);
        to->setDt1(form->dtp1, true);
        connect(form->cmdOption, &QPushButton::clicked, this, &QDialog::accept);
        connect(form->CmdExit, &QPushButton::clicked, this, &QDialog::reject);
        resize(1000, 200);
    }
    // Reads the widgets directly, so the dialog must still exist; the caller does this after it
    // was accepted. frmBJLB::searchFields reads the same set from the list's frame, and a new
    // search field has to be added to both.
    QuotationSearch fields() const
    {
        QuotationSearch s;
        s.number = form->txtBJBH->text();
        s.numberFrom = form->txtBJBH1->text();
        s.numberTo = form->txtBJBH2->text();
        s.job = form->txtConsignCode->text();
        s.jobFrom = form->txtConsignCode1->text();
        s.jobTo = form->txtConsignCode2->text();
        s.customerCode = form->txtKHCode->text();
        s.customerName = form->txtKH->text();
        s.madeFrom = from->value();
        s.madeTo = to->value();
        s.audited = form->cboAud->currentText();
        s.confirmed = form->cboQr->currentText();
        s.voided = form->cboDe->currentText();
        return s;
    }
    std::unique_ptr<Ui::frmBJLB> form;
    basedata::clsActorOperatorNew *customer = nullptr;
    core::clsDTCtl *from = nullptr;
    core::clsDTCtl *to = nullptr;
};

// The order of the steps matters: the rights set the frame buttons first, the toolbar then copies
// their enabled state, and the first load comes last, once the grid and the search controls are
// set up.
frmBJLB::frmBJLB(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmBJLB>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmBJLB"));
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The cast is unchecked: the form's top layout has to remain a vertical box layout, or
    // inserting the toolbar here is undefined behaviour.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_toolbar);

    // Asked once, as the window opens; refused when the rights cannot be read.
    const auto right = [](const char *letter) { return core::HasCmdRight(kQuotationModule, QString::fromLatin1(letter)); };
    // New and void share the letter N. The letter F also governs opening a quotation by double
    // click, which tests this button's state.
    ui->cmdSearch->setEnabled(right("F"));
    ui->cmdNew->setEnabled(right("N"));
    ui->CmdDel->setEnabled(right("N"));
    ui->cmdExcel->setEnabled(right("E"));
    ui->CmdSH->setEnabled(right("I"));
    ui->cmdKHQR->setEnabled(right("K"));

    // An entry has either a twin, the frame button it clicks, or its own function in run. An entry
    // with neither would connect an empty function, and triggering it would throw.
    const struct {
        const char *key, *caption, *tip;
        QPushButton *twin;
        std::function<void()> run;
    } buttons[] = {
        {"Search", "查询(&S)", "查询报价单", ui->cmdSearch, {}},
        {"New", "新增(&N)", "新增报价单", ui->cmdNew, {}},
        {"Excel", "导出(&E)", "数据导出到Excel", ui->cmdExcel, {}},
        {"CmdPrint", "打印(&P)", "", nullptr, [this] { PrintRow(); }},
        {"Del", "作废(&D)", "报价单作废", ui->CmdDel, {}},
        {"SH", "审核(&C)", "报价单审核", ui->CmdSH, {}},
        {"KHQR", "确认(&Q)", "客户确认报价", ui->cmdKHQR, {}},
        {"RELA", "关联(&R)", "", nullptr, [this] { LinkRow(); }},
        {"Option", "设置(&O)", "", ui->cmdOption, {}},
        {"Exit", "关闭(&X)", "", ui->CmdExit, {}},
    };
    for (const auto &b : buttons) {
        QAction *a = m_toolbar->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        if (b.twin) {
            // Copied once, not linked: disabling the frame button later does not grey out the
            // action. Clicking a disabled button does nothing, though, so the action would then
            // have no effect.
            a->setEnabled(b.twin->isEnabled());
            connect(a, &QAction::triggered, b.twin, &QPushButton::click);
        } else {
            connect(a, &QAction::triggered, this, b.run);
        }
    }
    // The two commands without a frame button answer their Alt letters too.
    core::AddActionKeys(this, {{Qt::Key_R, button(QStringLiteral("RELA"))}, {Qt::Key_P, button(QStringLiteral("CmdPrint"))}});
    // Cancelling the query leaves the condition empty, so the list reloads without search
    // conditions and m_last is emptied with it.
    connect(ui->cmdSearch, &QPushButton::clicked, this, [this] {
        frmBJDCX q(this);
        grid::ListFilter c;
        if (ui::runModal(q) == QDialog::Accepted)
            c = BuildQuotationCondition(q.fields());
        m_last = c;
        LoadQuotationList(c);
    });
    connect(ui->cmdNew, &QPushButton::clicked, this, [this] { DataShow(QString()); });
    connect(ui->cmdExcel, &QPushButton::clicked, this, [this] { ExportList(); });
    connect(ui->CmdDel, &QPushButton::clicked, this, [this] { VoidRows(); });
    connect(ui->CmdSH, &QPushButton::clicked, this, [this] { AuditRow(); });
    connect(ui->cmdKHQR, &QPushButton::clicked, this, [this] { ConfirmRow(); });
    connect(ui->cmdOption, &QPushButton::clicked, this, [this] { OpenLayout(); });
    connect(ui->CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->CmdFind, &QPushButton::clicked, this, [this] { CmdFind(); });

    fillStateCombo(ui->cboAud, QStringLiteral("已审核"), QStringLiteral("未审核"));
    fillStateCombo(ui->cboQr, QStringLiteral("已确认"), QStringLiteral("未确认"));
    fillStateCombo(ui->cboDe, QStringLiteral("已作废"), QStringLiteral("未作废"));
    m_customer = new basedata::clsActorOperatorNew(this);
    m_customer->strType = grid::frmSearchSmall::Customer;
    m_customer->bind(ui->txtKHCode, ui->txtKH, ui->Command6);
    m_from = new core::clsDTCtl(this);
    m_from->setDt1(ui->dtpSXRQ, true);
    m_to = new core::clsDTCtl(this);
    m_to->setDt1(ui->dtp1, true);

    spread::SpreadGrid *g = ui->g1;
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Needs the search right and an active row with a number. Without that test an empty number
    // would reach DataShow, which takes it as a request for a new quotation.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        if (ui->cmdSearch->isEnabled() && !activeNumber().isEmpty())
            DataShow(activeNumber());
    });
    LoadQuotationList({});
}

frmBJLB::~frmBJLB() = default;

spread::SpreadGrid *frmBJLB::g1() const { return ui->g1; }

// Looks an action up by its key from the toolbar table, for example "RELA"; an unknown key gives
// null. It works only after the toolbar has been filled.
QAction *frmBJLB::button(const QString &key) const
{
    for (QAction *a : m_toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QuotationSearch frmBJLB::searchFields() const
{
    QuotationSearch s;
    s.number = ui->txtBJBH->text();
    s.numberFrom = ui->txtBJBH1->text();
    s.numberTo = ui->txtBJBH2->text();
    s.job = ui->txtConsignCode->text();
    s.jobFrom = ui->txtConsignCode1->text();
    s.jobTo = ui->txtConsignCode2->text();
    s.customerCode = ui->txtKHCode->text();
    s.customerName = ui->txtKH->text();
    s.madeFrom = m_from->value();
    s.madeTo = m_to->value();
    s.audited = ui->cboAud->currentText();
    s.confirmed = ui->cboQr->currentText();
    s.voided = ui->cboDe->currentText();
    return s;
}

// Empties the grid and the count before anything can fail, so a rejected limit or a failed load
// does not leave old rows looking current. It does not store the condition: a caller starting a
// new search sets m_last itself, else later reloads go back to the previous search.
bool frmBJLB::LoadQuotationList(const grid::ListFilter &condition)
{
    spread::SpreadGrid *g = ui->g1;
    g->setMaxRows(0);
    ui->lblCount->setText(QStringLiteral("0"));
    bool ok = false;
    const int limit = ui->Text1->text().trimmed().toInt(&ok);
    // Accepts whole numbers from 0 up: "200" passes, while an empty box, "-1" and "1.5" are
    // refused before the database is asked.
    if (!ok || limit < 0) {
        ui::showMessage(QStringLiteral("显示最大记录应该是不小于0的整数！"), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("e_bjd");
    def.rowsOfKey = {{QStringLiteral("报价编号"), QStringLiteral("r.bjbh")}};
    def.selectList = kListSelect;
    def.from = QStringLiteral(" FROM e_bjd r");
    // With each quotation the version of its lines, which its commands compare.
    def.linesOf = QStringLiteral("e_bjd");
    def.linesAlias = QStringLiteral("r");
    def.fixed.sql = QStringLiteral(" WHERE 1 = 1");
    // A limit of 0 asks for no rows. The false condition makes sure of that in the query itself,
    // while the load still runs and the columns are still set up.
    if (limit == 0)
        def.fixed.sql += QStringLiteral(" AND false");
    // Sorts by the number's text without regard to case, highest first. This is an order of
    // spelling, not of creation time.
    def.orderBy = QStringLiteral(" ORDER BY lower(bjbh::text) DESC");
    def.rowLimit = limit;
    def.errorTitle = QStringLiteral("提示");
    grid::ListLoader loader(def);
    grid::ListRequest request;
    request.condition = condition;
    if (!loader.load(g, request))
        return false;
    g->SetText(0, 0, QStringLiteral("序号"));
    for (const char *flag : {"客户确认", "审核", "作废"}) {
        // Columns are found by caption because their positions are not fixed here. A result of 0
        // or less means there is no such data column to format, and the field is skipped.
        const int c = g->columnOfField(QString::fromUtf8(flag));
        if (c > 0)
            g->setColCellType(c, spread::CellType::CheckBox);
    }
    for (const auto &[caption, width] : {std::pair{"客户名称", 26}, std::pair{"其它费用", 36}, std::pair{"创建时间", 20}}) {
        const int c = g->columnOfField(QString::fromUtf8(caption));
        if (c > 0)
            g->setColWidth(c, width);
    }
    ui->lblCount->setText(QString::number(g->MaxRows()));
    if (g->MaxRows() > 0) {
        // Counts over the whole table, not over the current search or row limit, so the figure can
        // be larger than the number of rows listed.
        const QVariant waiting = core::Db().scalar(QStringLiteral("SELECT count(*) FROM e_bjd WHERE khqr = 1 AND sh = 0"));
        if (waiting.isValid())
            ui->Text2->setText(waiting.toString());
    }
    return true;
}

bool frmBJLB::CmdFind()
{
    // Stored before the load, so this search is the one repeated later even when the load itself
    // fails.
    m_last = BuildQuotationCondition(searchFields());
    return LoadQuotationList(m_last);
}

namespace {
// Wraps one flag change as work to be run later, after the checks and the question. Number and
// flag are captured by value, so the work does not depend on the caller's variables. The reason is
// the outcome's own message, or the database error's text when there is none.
core::PressWork flagWork(const QString &number, QuotationFlag flag)
{
    return [number, flag](QString &reason) {
        const WorkOutcome o = SetQuotationFlag(number, flag);
        reason = o.message.isEmpty() ? o.error.message : o.message;
        return o.ok;
    };
}
} // namespace

// Records what the user sees in the row, together with the table and key that find the stored
// quotation. The row and the number must belong together; callers read both from the same grid
// line. The three flags are named as the state fields.
core::ShownRow frmBJLB::shownQuotation(int row, const QString &number) const
{
    core::ShownRow shown = core::ShownGridRow(ui->g1, row, QStringLiteral("报价单 %1").arg(number), QStringLiteral("e_bjd"),
                                              {QStringLiteral("bjbh")}, {number}, listFields());
    shown.stateFields = {QStringLiteral("审核"), QStringLiteral("客户确认"), QStringLiteral("作废")};
    return shown;
}

// Shared last step of audit and confirm. The question is passed in as a function, so the press
// helper decides when to ask it. True means EndPress accepted the result; otherwise the message is
// shown here unless the result is quiet, so callers only return.
bool frmBJLB::pressOnRow(const QString &command, int row, const QString &number, QuotationFlag flag,
                         const std::function<bool()> &ask)
{
    core::PressResult done = core::PressOnShownRow(command, shownQuotation(row, number), flagWork(number, flag), ask);
    if (!core::EndPress(m_readBack, done, QStringLiteral("报价单 %1的%2").arg(number, command))) {
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    return true;
}

bool frmBJLB::readBack()
{
    // Rows are recognised by quotation number across the reload. If that column is not found, the
    // maximum falls back to column 1, because column 0 holds the row headings.
    return core::ReloadKeepingRow(ui->g1, std::max(ui->g1->columnOfField(QStringLiteral("报价编号")), 1),
                                  [this] { return LoadQuotationList(m_last); });
}

// Tests the right for this particular quotation, beyond the general right that enabled the button
// when the window opened. It shows the refusal itself, so callers stop without a second message.
bool frmBJLB::mayFlag(const QString &number, QuotationFlag flag)
{
    const WorkOutcome o = CheckQuotationRight(number, QuotationFlagLetter(flag));
    if (!o.ok)
        ui::showMessage(o.message.isEmpty() ? o.error.message : o.message, ui::Icon::Warning, ui::kDefaultTitle);
    return o.ok;
}

// Gives an empty text when no data row is active; row 0 is the heading line. Commands treat the
// empty text as nothing to do and return without a message.
QString frmBJLB::activeNumber() const
{
    const int row = ui->g1->ActiveRow();
    if (row < 1 || row > ui->g1->MaxRows())
        return {};
    return core::GetSpreadCellByField(ui->g1, row, QStringLiteral("报价编号")).trimmed();
}

// An empty number opens the window for a new quotation, a filled one for editing. IsNew and MBJBH
// have to be set before Data_Load, which fills the window from them. The search callback may hold
// this list because the window is local and modal, so it is gone before the function returns; it
// reads m_last at the time it runs.
void frmBJLB::DataShow(const QString &number)
{
    frmBJD w(this);
    w.IsNew = number.trimmed().isEmpty();
    w.MBJBH = number.trimmed();
    w.listSearch = [this] { LoadQuotationList(m_last); };
    w.Data_Load();
    ui::runModal(w);
}

// Checks run from the cheapest to the dearest: the flag shown in the grid, the right, whether the
// quotation can be audited, and then the question. The row index is kept from the start, so number
// and row describe the same line throughout.
bool frmBJLB::AuditRow()
{
    if (!m_readBack.readyToWrite(ui::kDefaultTitle))
        return false;
    const QString n = activeNumber();
    if (n.isEmpty())
        return false;
    const int row = ui->g1->ActiveRow();
    if (core::GetSpreadCellByField(ui->g1, row, QStringLiteral("审核")).trimmed() == QLatin1String("1")) {
        ui::showMessage(QStringLiteral("客户已经审核，不能再次审核！"), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    // The right and what the audit would refuse come before the question.
    if (!mayFlag(n, QuotationFlag::Audit))
        return false;
    if (const WorkOutcome may = CheckQuotationAuditable(n); !may.ok) {
        ui::showMessage(may.message.isEmpty() ? may.error.message : may.message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    if (!pressOnRow(QStringLiteral("审核"), row, n, QuotationFlag::Audit,
                    [&n] { return ui::askYesNo(QStringLiteral("审核报价单（") + n + QStringLiteral("）？"), ui::kDefaultTitle); }))
        return false;
    return true;
}

// Goes by the audit flag as the grid shows it, so a quotation audited at another desk since the
// last load is refused here until the list is reloaded.
bool frmBJLB::ConfirmRow()
{
    if (!m_readBack.readyToWrite(ui::kDefaultTitle))
        return false;
    const QString n = activeNumber();
    if (n.isEmpty())
        return false;
    const int row = ui->g1->ActiveRow();
    // Audit first, then the customer's confirmation.
    if (core::GetSpreadCellByField(ui->g1, row, QStringLiteral("审核")).trimmed() != QLatin1String("1")) {
        ui::showMessage(QStringLiteral("报价单未经审核,不能确认"), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    if (!mayFlag(n, QuotationFlag::Confirm))
        return false;
    if (!pressOnRow(QStringLiteral("确认"), row, n, QuotationFlag::Confirm,
                    [&n] { return ui::askYesNo(QStringLiteral("报价单（") + n + QStringLiteral("）客户已确认？"), ui::kDefaultTitle); }))
        return false;
    return true;
}

// All or nothing up to the question: one row without the right ends the command before anything is
// voided. After the question the rows succeed or fail singly, so a false result can still mean
// that some of them were voided.
bool frmBJLB::VoidRows()
{
    if (!m_readBack.readyToWrite(ui::kDefaultTitle))
        return false;
    spread::SpreadGrid *g = ui->g1;
    if (g->MaxRows() < 1 || activeNumber().isEmpty())
        return false;
    // The set puts the rows in grid order and drops repeats. Model rows count from 0 and grid rows
    // from 1, so selected model rows 2 and 4 become grid rows 3 and 5.
    std::set<int> rows;
    for (const QModelIndex &i : g->selectionModel()->selectedRows())
        rows.insert(i.row() + 1);
    // With at most one row selected the active row is taken, even if the selection lies elsewhere.
    // It is known to be a real row because activeNumber was not empty.
    if (rows.size() <= 1)
        rows = {g->ActiveRow()};
    // Every row's right before the question.
    for (int r : rows)
        if (!mayFlag(core::GetSpreadCellByField(g, r, QStringLiteral("报价编号")).trimmed(), QuotationFlag::Void))
            return false;
    // Every row as shown, checked before the question; then each voided in
    // its own transaction, a row refused named with why.
    std::vector<core::ShownRow> shown;
    // Filled in step with shown: entry i of both lists is the same quotation. The work function
    // below finds its number by that index, so never skip or reorder one list alone.
    QStringList numbers;
    for (int r : rows) {
        numbers << core::GetSpreadCellByField(g, r, QStringLiteral("报价编号")).trimmed();
        shown.push_back(shownQuotation(r, numbers.back()));
    }
    std::vector<core::PressResult> results = core::PressOnShownRows(
        QStringLiteral("作废"), shown, [&numbers](size_t i) { return flagWork(numbers[qsizetype(i)], QuotationFlag::Void); },
        [] { return ui::askYesNo(QStringLiteral("是否作废这些报价单？"), ui::kDefaultTitle); });
    const bool all = std::all_of(results.cbegin(), results.cend(), [](const core::PressResult &r) { return r.done(); });
    // A refusal among several: one box says what became of each.
    const QString refused = all ? QString()
                          : results.size() == 1 ? results.front().message
                                                : core::PressSummary(QStringLiteral("作废"), shown, results);
    // Names the write for the closing step: by quotation when there is a single row, in general
    // words when there are several.
    const QString saved = shown.size() == 1 ? QStringLiteral("%1的作废").arg(shown.front().name) : QStringLiteral("所选报价单的作废");
    if (!core::EndPresses(m_readBack, results, saved, refused, ui::kDefaultTitle, ui::Icon::Critical)) {
        if (!results.front().quiet())
            ui::showMessage(refused, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    // True only when every row was voided; a partly refused run ends here with false.
    return all;
}

// The stored quotation is checked against the void flag on screen before the print designer opens,
// since the list may be older than the database.
bool frmBJLB::PrintRow()
{
    const QString n = activeNumber();
    if (n.isEmpty())
        return false;
    spread::SpreadGrid *g = ui->g1;
    const int row = g->ActiveRow();
    const bool shownVoided = core::GetSpreadCellByField(g, row, QStringLiteral("作废")).trimmed() == QLatin1String("1");
    switch (grid::CheckStoredBeforePrint(
        {QStringLiteral("报价单"), QStringLiteral("e_bjd"), QStringLiteral("bjbh"), QStringLiteral("sc"), n, shownVoided})) {
    case grid::PrintGate::Print: return grid::RunPrintDesigner(QStringLiteral("1003"), n);
    case grid::PrintGate::VoidedElsewhere:
        // Only this cell is corrected, without reloading the list, so the row shows the void state
        // and the next print attempt passes it on as already known.
        core::SetSpreadCellByField(g, row, QStringLiteral("作废"), QStringLiteral("1"));
        return false;
    case grid::PrintGate::Refused: return false;
    }
    return false;
}

// True means the picker was opened, not that a job was linked. linkPicker repeats the same test
// for an active number, so it does not return null here.
bool frmBJLB::LinkRow()
{
    const QString n = activeNumber();
    if (n.isEmpty())
        return false;
    const auto w = linkPicker();
    ui::runModal(*w);
    return true;
}

// Returns the picker already loaded, or null without an active quotation. The caller owns it and
// must release it before this list is destroyed, because the list is also its Qt parent and would
// delete it a second time. The list and the number have to be set before Data_Load.
std::unique_ptr<frmConsignSearch> frmBJLB::linkPicker()
{
    const QString n = activeNumber();
    if (n.isEmpty())
        return nullptr;
    auto w = std::make_unique<frmConsignSearch>(this);
    w->frmBJ = this;
    w->stlBJBH = n;
    w->Data_Load();
    return w;
}

// Works from the grid as loaded, so the current search and the row limit apply to the export too.
bool frmBJLB::ExportList() { return grid::ExportSpreadToExcel(ui->g1); }

void frmBJLB::OpenLayout()
{
    // The picked code is shared between windows. Clearing it first keeps an earlier pick from
    // being taken as an answer from this window; a filled code afterwards is the signal to reload.
    core::editPicked().code.clear();
    listsettings::FrmListSet w(this);
    w.mObjectName = kListLayout;
    ui::runModal(w);
    if (!core::picked().code.isEmpty())
        LoadQuotationList(m_last);
}

} // namespace vt::rates
