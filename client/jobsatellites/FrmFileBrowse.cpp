/*
 * Lets a clerk search the paper documents of all jobs, then open, print or export them. Toolbar
 * actions meet in command(): a search builds a Filter from the boxes, a ListLoader runs it into
 * the grid, and the rows are painted afterwards. Query and painting are linked by m_marking, which
 * RunDocumentQuery sets and MarkUnreturnableRows reads, so painting has to come second. Other
 * methods read the grid's cells by caption, which ties the SELECT aliases, the column layout
 * 00060005 and the row methods together.
 */
#include "client/jobsatellites/FrmFileBrowse.h"
#include "ui_FrmFileBrowse.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "client/listsettings/FrmListSet.h"

#include "client/core/CommandKeys.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/grid/PrintHandoff.h"
#include "client/grid/frmSearchSmall.h"
#include "client/jobsatellites/FrmFileManager.h"
#include "client/jobsatellites/FrmGZHSM.h"
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::jobsatellites {

namespace {
DocumentPrintHook g_printHook;
const QString kBrowseTitle = QStringLiteral("系统提示：");

// The aliases are the grid's captions: the loader fills columns by them, and cell() looks up 编号
// and 工作号 by the same words, so renaming one of those breaks opening, marking or printing. The
// text stops before FROM because RunDocumentQuery adds that part.
const char *const kBrowseColumns =
    "SELECT f.yx AS 是否打印, f.code AS 编号, f.jobcode AS 工作号, g.ywlx AS 业务类型, f.wtdwmc AS 委托单位, "
    "f.wtbh AS 委托编号, f.filestate AS 文件状态, f.cardtypename AS 文件类型, f.ssgs AS 所属公司, f.fileno AS 文件编号, "
    "CASE WHEN f.js = 1 THEN '√' ELSE '' END AS 是否接收, f.jsstate AS 接收状态, "
    "to_char(f.jsdate, 'YYYY-MM-DD HH24:MI:SS') AS 接收日期, f.scf AS 送出人, "
    "CASE WHEN f.sc = 1 THEN '√' ELSE '' END AS 是否送出, f.scstate AS 送出状态, "
    "to_char(f.scdate, 'YYYY-MM-DD HH24:MI:SS') AS 送出日期, f.jsf AS 接收方, "
    "CASE WHEN f.th = 1 THEN '√' ELSE '' END AS 是否退回, f.thstate AS 退回状态, "
    "to_char(f.thdate, 'YYYY-MM-DD HH24:MI:SS') AS 退回日期, f.thf AS 退回方, f.thckh AS 退回参考号, "
    "CASE WHEN f.back = 1 THEN '√' ELSE '' END AS 是否退还, f.backstate AS 退还状态, "
    "to_char(f.backdate, 'YYYY-MM-DD HH24:MI:SS') AS 退还日期, f.backf AS 退还方, f.backckh AS 退还参考号, "
    "f.hkgsmc AS 航空公司名称, f.hb AS 航班, f.hc AS 航次, to_char(f.khrq, 'YYYY-MM-DD') AS 开航日期, "
    "to_char(f.dgrq, 'YYYY-MM-DD') AS 到港日期";

// A name with a character beyond the single-byte range (Chinese).
bool hasWideChar(const QString &s)
{
    // Anything above 0x7f counts, so 'A' (0x41) does not and '中' (0x4E2D) does; an empty name
    // gives false.
    for (const QChar c : s)
        if (c.unicode() > 0x7f)
            return true;
    return false;
}
} // namespace

DocumentPrintHook setDocumentPrintHook(DocumentPrintHook hook)
{
    // The old hook is moved out before the new one goes in, so the caller can put it back
    // afterwards.
    DocumentPrintHook old = std::move(g_printHook);
    g_printHook = std::move(hook);
    return old;
}

const QColor &FrmFileBrowse::markColor()
{
    static const QColor c = spread::colorFromNumber(255);
    return c;
}

FrmFileBrowse::FrmFileBrowse(QWidget *parent) : QDialog(parent)
{
    Ui::FrmFileBrowse form;
    form.setupUi(this);
    // A dialog's form has no tool bar: it goes above the filters.
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto act = [this](const char *key, const QString &caption) {
        QAction *a = Toolbar1->addAction(caption);
        a->setObjectName(QLatin1String(key));
        // Each action hands itself to command(), which tells them apart by pointer, so a new
        // button needs a branch there as well.
        connect(a, &QAction::triggered, this, [this, a] { command(a); });
        return a;
    };
    tFind = act("tFind", QStringLiteral("查询(S)"));
    tFile = act("tFile", QStringLiteral("文件(F)"));
    tGzhSm = act("tGzhSm", QStringLiteral("说明(T)"));
    tExp = act("tExp", QStringLiteral("导出(E)"));
    tPrint = act("tPrint", QStringLiteral("打印(&P)"));
    tGet = act("tGet", QStringLiteral("设置(G)"));
    thelp = act("thelp", QStringLiteral("帮助(H)"));
    tQuit1 = act("tQuit1", QStringLiteral("退出(X)"));
    core::AddActionKeys(this, {{Qt::Key_S, tFind}, {Qt::Key_F, tFile}, {Qt::Key_T, tGzhSm}, {Qt::Key_E, tExp},
                               {Qt::Key_P, tPrint}, {Qt::Key_G, tGet}, {Qt::Key_X, tQuit1}});
    form.outer->insertWidget(0, Toolbar1);

    Combo1 = form.Combo1;
    Combo2 = form.Combo2;
    Text1 = form.Text1;
    Text2 = form.Text2;
    Text4 = form.Text4;
    Text9 = form.Text9;
    Text6 = form.Text6;
    Text8 = form.Text8;
    Combo3 = form.Combo3;
    Combo4 = form.Combo4;
    Combo5 = form.Combo5;
    DTP1 = form.DTP1;
    DTP2 = form.DTP2;
    Combo6 = form.Combo6;
    DTP3 = form.DTP3;
    DTP4 = form.DTP4;
    Label5 = form.Label5;
    fpSpread1 = form.fpSpread1;
    fpSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each "…" picks a customer into the box beside it.
    const std::pair<QToolButton *, QLineEdit *> pickers[] = {{form.Cmd0, Text2}, {form.Cmd1, Text4}, {form.Cmd2, Text9}};
    for (const auto &[button, box] : pickers)
        connect(button, &QToolButton::clicked, this, [this, box] {
            // The pick is emptied before the dialog is made, so an earlier choice cannot be taken
            // for this one.
            core::editPicked().code.clear();
            core::editPicked().text.clear();
            grid::frmSearchSmall dlg(grid::frmSearchSmall::Customer, this);
            if (!dlg.loadFailed())
                ui::runModal(dlg);
            if (!dlg.picked().code.isEmpty())
                box->setText(dlg.picked().text);
        });
    connect(fpSpread1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { OpenDocument(i.row() + 1); });
    connect(fpSpread1, &spread::SpreadGrid::HeaderClick, this, [this](int col) {
        if (col >= 1)
            fpSpread1->sortRows(col, true);
    });
    connect(fpSpread1, &spread::SpreadGrid::ColWidthChange, this,
            [this](int col) { grid::SaveColumnWidth(fpSpread1, col, QStringLiteral("00060005")); });
}

void FrmFileBrowse::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    // The caption takes "文件管理" without saying a word twice: "业务文件"
    // becomes "业务文件管理", and a second showing changes nothing.
    const QString suffix = QStringLiteral("文件管理");
    const QString title = windowTitle();
    qsizetype overlap = suffix.size();
    // Looks for the longest start of the suffix that the title already ends with. For 业务文件 the
    // tries with 4 and 3 characters fail and 文件 fits at 2, so only 管理 is added; for 业务文件管理 all 4
    // fit and nothing is added.
    while (overlap > 0 && !title.endsWith(QStringView(suffix).left(overlap)))
        --overlap;
    setWindowTitle(title + suffix.mid(overlap));
    QDialog::showEvent(event);
}

// Runs once per window, guarded by m_loaded in showEvent: a second run would append the document
// types to Combo3 again.
void FrmFileBrowse::LoadForm()
{
    m_loaded = true;
    grid::SetupSpreadColumns(QStringLiteral("00060005"), fpSpread1, 0, true, true);
    auto rs = core::Db().query(QStringLiteral("SELECT codevalue FROM inf_standardcodedetail "
                                              "WHERE yx = 1 AND codetype = 'Cardtype' ORDER BY lower(appendvalue::text), codeid"));
    if (rs)
        for (; !rs->eof(); rs->moveNext())
            Combo3->addItem(rs->text(QStringLiteral("codevalue")).trimmed());
    const QDate today = QDate::currentDate();
    for (auto *d : {DTP1, DTP2, DTP3, DTP4})
        d->setDate(today);
}

// Turns the boxes into SQL conditions with ? marks. Each piece of SQL is added together with its
// values, in the same order, because the values are matched to the marks by position.
FrmFileBrowse::Filter FrmFileBrowse::BuildDocumentFilter() const
{
    Filter f;
    const QString air = Combo1->currentText();
    // Without a choice in Combo2 the type only has to begin with Combo1's text. With one, both
    // texts are joined and must match exactly: 空运 and 出口 ask for 空运出口.
    if (Combo2->currentIndex() <= 0) {
        f.sql += QStringLiteral(" AND g.ywlx LIKE ?");
        f.values << air + QLatin1Char('%');
    } else {
        f.sql += QStringLiteral(" AND g.ywlx = ?");
        f.values << air + Combo2->currentText();
    }
    const std::pair<QLineEdit *, const char *> texts[] = {{Text1, "f.jobcode"}, {Text2, "f.wtdwmc"}, {Text4, "f.ssgs"},
                                                          {Text9, "f.jsf"},     {Text6, "f.wtbh"},   {Text8, "f.fileno"}};
    for (const auto &[box, col] : texts) {
        const QString t = box->text().trimmed();
        if (t.isEmpty())
            continue;
        f.sql += QStringLiteral(" AND %1 LIKE ?").arg(QLatin1String(col));
        QString pattern = t;
        // The backslash is doubled first; done last, it would double the ones just put before %
        // and _. A typed 5_1 becomes 5\_1 and so finds a real underscore instead of any character.
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        f.values << QLatin1Char('%') + pattern + QLatin1Char('%');
    }
    if (Combo3->currentIndex() > 0) {
        f.sql += QStringLiteral(" AND f.cardtypename = ?");
        f.values << Combo3->currentText();
    }
    const int st = Combo4->currentIndex();
    if (st > 0) {
        static const char *const stateCols[] = {"f.jsstate", "f.scstate", "f.thstate", "f.backstate", "f.filestate"};
        // Two entries of Combo4 share a column: indexes 1 and 2 give 0 (f.jsstate), 3 and 4 give
        // 1, and 9 and 10 give 4 (f.filestate). The form's list must keep this order and end at
        // index 10.
        f.sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(stateCols[(st - 1) / 2]));
        f.values << Combo4->currentText();
    }
    // Whole days: a document received today at 15:00 is inside today-today.
    auto range = [&f](const char *col, QDateEdit *from, QDateEdit *to) {
        f.sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(QLatin1String(col));
        f.values << QDateTime(from->date(), QTime(0, 0)) << QDateTime(to->date().addDays(1), QTime(0, 0));
    };
    if (Combo5->currentIndex() == 1)
        range("f.khrq", DTP1, DTP2);
    else if (Combo5->currentIndex() == 2)
        range("f.dgrq", DTP1, DTP2);
    // The index of Combo6 is used directly, so its order must be the one here; index 0 means no
    // date condition.
    static const char *const dateCols[] = {nullptr, "f.jsdate", "f.scdate", "f.thdate", "f.backdate"};
    if (Combo6->currentIndex() > 0)
        range(dateCols[Combo6->currentIndex()], DTP3, DTP4);
    // Only this type together with this state turns on the red marking after the query.
    f.verificationForms = Combo3->currentText().trimmed() == u"核销单" && Combo4->currentText().trimmed() == u"未退还";
    return f;
}

// Loads the list and returns false if that failed. The marking flag is taken from the filter, so
// the painting follows the query that was run and not what the boxes say later.
bool FrmFileBrowse::RunDocumentQuery(const Filter &filter)
{
    m_marking = filter.verificationForms;
    // The rows fill the columns of the user's layout, by caption.
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its print column is the clerk's unsaved choice, which a row read again would clear");
    def.selectList = QString::fromUtf8(kBrowseColumns);
    // The inner join leaves out documents whose job number has no row in a_gzzb.
    def.from = QStringLiteral(" FROM bus_filemanager f INNER JOIN a_gzzb g ON g.ywlsh = f.jobcode");
    // Since only rows with yx = 1 are read and yx is also the print column, each row arrives with
    // a 1 there, which PrintDocuments takes as ticked.
    def.fixed.sql = QStringLiteral(" WHERE f.yx = 1");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("f.jobcode"), QStringLiteral("f.code")});
    def.intoGridColumns = true;
    def.activateFirstRow = false;
    grid::ListLoader loader(def);
    grid::ListRequest request;
    request.condition = {filter.sql, filter.values};
    const bool ok = loader.load(fpSpread1, request);
    if (ok)
        Label5->setText(QStringLiteral("符合条件的记录共有：%1条").arg(loader.rowsLoaded()));
    return ok;
}

// The grid's text under a caption, trimmed, or an empty string when the user's layout does not
// have that column.
QString FrmFileBrowse::cell(const QString &field, int row) const
{
    const int col = fpSpread1->columnOfField(field);
    return col > 0 ? fpSpread1->GetText(col, row).trimmed() : QString();
}

// Queries the charges of each listed job, one query per row, and paints the row at the first
// charge that qualifies. A failed query reports once and stops.
void FrmFileBrowse::MarkUnreturnableRows()
{
    if (!m_marking)
        return;
    auto &db = core::Db();
    for (int row = 1; row <= fpSpread1->MaxRows(); ++row) {
        auto rs = db.query(QStringLiteral("SELECT bauditing, expensecurrid, expensesum, apportionamount, balanceunitname "
                                          "FROM bus_expense WHERE binorout = 0 AND bdelflag = 0 AND consigncode = ? ORDER BY lower(expenseid::text)"),
                           {cell(QStringLiteral("工作号"), row)});
        if (!rs) {
            ui::showMessage(db.lastError().message, ui::Icon::Warning, kBrowseTitle);
            return;
        }
        for (; !rs->eof(); rs->moveNext()) {
            const QVariant audited = rs->value(QStringLiteral("bauditing"));
            const QString cur = rs->text(QStringLiteral("expensecurrid")).trimmed().toUpper();
            // The two amounts decide whether a charge is open: 100 and 60 is open, 100 and 100 is
            // not, and neither is a NULL on either side. Decimal keeps binary rounding out of the
            // comparison.
            const QVariant sum = rs->value(QStringLiteral("expensesum"));
            const QVariant paid = rs->value(QStringLiteral("apportionamount"));
            // A test on a NULL value does not hold.
            const bool open = !sum.isNull() && !paid.isNull()
                              && Decimal::fromVariant(sum) != Decimal::fromVariant(paid);
            // Three cases mark the row: a charge with bauditing 0, whatever its amounts; an open
            // CNY charge; an open USD charge whose balanceunitname has a wide character. Charges
            // in other currencies mark it only through the first case.
            const bool mark = (!audited.isNull() && audited.toInt() == 0) || (cur == u"CNY" && open)
                              || (cur == u"USD" && hasWideChar(rs->text(QStringLiteral("balanceunitname"))) && open);
            if (mark) {
                fpSpread1->setBlockBackColor(1, row, fpSpread1->MaxCols(), row, markColor());
                break;
            }
        }
    }
}

// Joins the codes of the ticked rows into one string, as in A1;A2;A3, and gives it to the hook if
// one is set, otherwise to the print designer.
bool FrmFileBrowse::PrintDocuments()
{
    // The rows travel as the request's key, so prints of two users never mix.
    QStringList codes;
    const int printCol = fpSpread1->columnOfField(QStringLiteral("是否打印"));
    for (int row = 1; row <= fpSpread1->MaxRows(); ++row) {
        const QString ticked = printCol > 0 ? fpSpread1->GetText(printCol, row).trimmed() : QString();
        if (ticked == u"1" || ticked == u"-1" || ticked == u"√" || ticked.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            codes << cell(QStringLiteral("编号"), row);
    }
    const QString keys = codes.join(QLatin1Char(';'));
    if (g_printHook)
        return g_printHook(QStringLiteral("6005"), keys);
    return grid::RunPrintDesigner(QStringLiteral("6005"), keys);
}

// Opens one document for editing. Rows count from 1, and a row outside the list, such as 0, is
// ignored. With toFrm false the job number stays editable in the window.
void FrmFileBrowse::OpenDocument(int row)
{
    if (row < 1 || row > fpSpread1->MaxRows())
        return;
    FrmFileManager w(this);
    w.IsNew = false;
    w.toFrm = false;
    w.SCode = cell(QStringLiteral("编号"), row);
    w.SJobCode = cell(QStringLiteral("工作号"), row);
    ui::runModal(w);
}

// Starts a new document with the active row's job number filled in; without an active row the
// number is left for the clerk to type.
void FrmFileBrowse::NewDocument()
{
    const int row = fpSpread1->ActiveRow();
    FrmFileManager w(this);
    w.IsNew = true;
    w.toFrm = false;
    w.BustID.clear();
    w.SJobCode = row >= 1 && row <= fpSpread1->MaxRows() ? cell(QStringLiteral("工作号"), row) : QString();
    ui::runModal(w);
}

void FrmFileBrowse::OpenNotes()
{
    const int row = fpSpread1->ActiveRow();
    if (row < 1 || row > fpSpread1->MaxRows())
        return;
    OpenJobNotes(this, cell(QStringLiteral("工作号"), row));
}

// Carries out one tool bar action. Closing returns at once; the other actions end in the marking
// step, which does nothing unless the last query asked for it.
void FrmFileBrowse::command(QAction *a)
{
    if (a == tQuit1) {
        reject();
        return;
    }
    if (a == tFind)
        RunDocumentQuery(BuildDocumentFilter());
    else if (a == tFile)
        NewDocument();
    else if (a == tGzhSm)
        OpenNotes();
    else if (a == tExp)
        grid::ExportSpreadToExcel(fpSpread1);
    else if (a == tPrint)
        PrintDocuments();
    else if (a == tGet) {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = QStringLiteral("00060005");
        ui::runModal(settings);
        // The columns may have changed: lay the list out again and search.
        grid::SetupSpreadColumns(QStringLiteral("00060005"), fpSpread1, 0, true, true);
        RunDocumentQuery(BuildDocumentFilter());
    }
    MarkUnreturnableRows();
}

// Enter in the list opens the active document. It must not reach QDialog, which would press the
// default button instead.
void FrmFileBrowse::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && fpSpread1->hasFocus()) {
        OpenDocument(fpSpread1->ActiveRow());
        return;
    }
    QDialog::keyPressEvent(event);
}

void OpenDocumentBrowser(QWidget *parent)
{
    FrmFileBrowse w(parent);
    ui::runModal(w);
}

} // namespace vt::jobsatellites
