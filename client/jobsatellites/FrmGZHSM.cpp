/*
 * Shows the notes of one job in a read-only list, lets a user add or void them, and opens a second
 * dialog for typing a new one. Setting SJobCode and then showing the list window loads it once;
 * after that FillsPREAD rebuilds the rows whenever a note was added or voided. The SQL that fills
 * the grid also describes a row to the voiding code, so both depend on the same column numbers.
 * The entry dialog holds a pointer back to the list and refreshes it after a save. Both dialogs
 * ask before they close.
 */
#include "client/jobsatellites/FrmGZHSM.h"
#include "client/jobs/JobSideRecords.h"

#include "client/basedata/FrmBZ.h"
#include "client/core/CommandKeys.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Numbering.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/grid/ShownListRow.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace vt::jobsatellites {

namespace {
const QString kExitQuestion = QStringLiteral("系统提示：确实要退出该模块吗？");
// Used for two cases: the note's row is no longer found, or it was voided since the list was
// loaded.
const QString kNoteGone = QStringLiteral("该说明已被其他用户作废或删除，本次操作未执行，请重新载入后再操作。");

// Anything but Yes counts as staying, so closing the question leaves the window open.
bool askExit()
{
    return ui::showMessage(kExitQuestion, ui::Icon::Warning, QString(), ui::Buttons::YesNo) == ui::Answer::Yes;
}

// The job's notes as the list shows them, each field in its grid column.
grid::ListDefinition noteList(const QString &job)
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_gzhsm");
    def.rowsOfKey = {{QStringLiteral("序号"), QStringLiteral("code")}};
    // The order here fixes the grid columns, which other methods read by number: 1 is the code, 3
    // the text, 6 the valid flag. A type outside the four named gets an empty caption, and a NULL
    // yx counts as 0, that is, voided.
    def.columns = {{QStringLiteral("code"), QStringLiteral("序号")},
                   {QStringLiteral("CASE upper(btrim(stype)) WHEN 'ZH' THEN '综合' WHEN 'KF' THEN '客服' "
                                   "WHEN 'TD' THEN '提单' WHEN 'JS' THEN '结算' ELSE '' END"),
                    QStringLiteral("服务类型")},
                   {QStringLiteral("bz"), QStringLiteral("说明内容")},
                   {QStringLiteral("operter"), QStringLiteral("录入人员")},
                   {QStringLiteral("to_char(operterdate, 'YYYY-MM-DD HH24:MI:SS')"), QStringLiteral("录入日期")},
                   {QStringLiteral("coalesce(yx, 0) = 1"), QStringLiteral("有效")}};
    def.from = QStringLiteral(" FROM bus_gzhsm");
    // Six other stype values in the same table are kept out of this list. A row whose stype is
    // NULL drops out too, because NOT IN then yields NULL rather than true.
    def.fixed = {QStringLiteral(" WHERE jobcode = ? AND stype NOT IN "
                                "('DCDYLY', 'CCDYLY', 'LYDYLY', 'BJDYLY', 'BGDYLY', 'TDDYLY')"),
                 {job.trimmed()}};
    // Sorts by the stored type code, not the caption shown, so the groups come as JS, KF, TD, ZH,
    // each with its oldest note first.
    def.orderBy = QStringLiteral(" ORDER BY lower(stype::text), operterdate");
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2, 3, 4, 5, 6};
    def.activateFirstRow = false;
    def.errorTitle = QStringLiteral("系统提示");
    return def;
}
} // namespace

FrmGZHSM::FrmGZHSM(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGZHSM"));
    setWindowTitle(QStringLiteral("工作号说明"));
    resize(760, 440);
    auto *outer = new QVBoxLayout(this);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    CmdNew = Toolbar1->addAction(QStringLiteral("新增(&A)"));
    CmdNew->setObjectName(QStringLiteral("CmdNew"));
    CmdDel = Toolbar1->addAction(QStringLiteral("作废(&D)"));
    CmdDel->setObjectName(QStringLiteral("CmdDel"));
    CmmdExp = Toolbar1->addAction(QStringLiteral("导出(&E)"));
    CmmdExp->setObjectName(QStringLiteral("CmmdExp"));
    CmdExit = Toolbar1->addAction(QStringLiteral("关闭(&X)"));
    core::AddActionKeys(this, {{Qt::Key_A, CmdNew}, {Qt::Key_D, CmdDel}, {Qt::Key_E, CmmdExp}, {Qt::Key_X, CmdExit}});
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    outer->addWidget(Toolbar1);

    auto *frame = new QGroupBox(QStringLiteral("说明"), this);
    auto *fl = new QVBoxLayout(frame);
    auto *head = new QHBoxLayout;
    Text1 = new QLineEdit(frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text2 = new QLineEdit(frame);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    for (auto *t : {Text1, Text2})
        t->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    head->addWidget(new QLabel(QStringLiteral("工作号"), frame));
    head->addWidget(Text1);
    head->addWidget(new QLabel(QStringLiteral("委托单位"), frame));
    head->addWidget(Text2, 2);
    fl->addLayout(head);
    fpSpread1 = new spread::SpreadGrid(frame);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fpSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fl->addWidget(fpSpread1);
    outer->addWidget(frame);

    connect(CmdNew, &QAction::triggered, this, [this] { NewNote(); });
    connect(CmdDel, &QAction::triggered, this, [this] { VoidNote(); });
    connect(CmmdExp, &QAction::triggered, this, [this] { ExportNotes(); });
    connect(CmdExit, &QAction::triggered, this, [this] { reject(); });
    connect(fpSpread1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() == 3)
            ShowNote(i.row() + 1);
    });
}

// SJobCode must be set before the first show, as both the load and the title use it. Later shows
// skip the load through m_loaded, and the test for the bracket stops the job number from being
// appended twice: job A1 gives 工作号说明【A1】 however often the window is shown.
void FrmGZHSM::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    if (!windowTitle().contains(QStringLiteral("【")))
        setWindowTitle(windowTitle() + QStringLiteral("【") + SJobCode.trimmed() + QStringLiteral("】"));
    QDialog::showEvent(event);
}

void FrmGZHSM::LoadForm()
{
    m_loaded = true;
    Text1->setText(SJobCode);
    Text2->setText(core::LookupValue(QStringLiteral("A_WTJH2"), QStringLiteral("YWLSH"), QStringLiteral("WTDWMC"),
                                     SJobCode.trimmed()));
    FillsPREAD();
}

// Clears the rows, sets the headings and widths again, then loads and colours the notes. False
// means the load failed; by then the earlier rows are already cleared.
bool FrmGZHSM::FillsPREAD()
{
    fpSpread1->setMaxRows(0);
    fpSpread1->setMaxCols(6);
    const QString heads[] = {QStringLiteral("序号"), QStringLiteral("服务类型"), QStringLiteral("说明内容"),
                             QStringLiteral("录入人员"), QStringLiteral("录入日期"), QStringLiteral("有效")};
    const double widths[] = {12, 10, 35, 10, 10, 4};
    for (int c = 1; c <= 6; ++c) {
        // Row 0 is the heading row and grid columns count from 1, hence the c - 1 into the arrays.
        fpSpread1->SetText(c, 0, heads[c - 1]);
        fpSpread1->setColWidth(c, widths[c - 1]);
    }
    // The code and the valid flag are hidden, not dropped: VoidNote reads both from the grid, and
    // the row colour comes from column 6.
    fpSpread1->setColHidden(1, true);
    fpSpread1->setColHidden(6, true);
    fpSpread1->setColAlignment(2, spread::HAlign::Center);
    fpSpread1->setColAlignment(3, spread::HAlign::Left);
    const grid::ListDefinition def = noteList(SJobCode);
    if (!grid::ListLoader(def).load(fpSpread1, {}))
        return false;
    // A voided note stays listed, in red.
    for (int row = 1; row <= fpSpread1->MaxRows(); ++row)
        fpSpread1->setBlockForeColor(1, row, 5, row,
                                     fpSpread1->GetText(6, row) == u"1" ? QColor(Qt::black) : spread::colorFromNumber(255));
    return true;
}

// Passing this as notes lets the entry dialog refresh the list while it is still open, so nothing
// is reloaded here on return.
void FrmGZHSM::NewNote()
{
    FrmYUSMLR w(this);
    w.SJobCode = SJobCode.trimmed();
    w.IsNew = true;
    w.notes = this;
    ui::runModal(w);
}

bool FrmGZHSM::readBack()
{
    return core::ReloadKeepingRow(fpSpread1, 1, [this] { return FillsPREAD(); });
}

// Voids the active row's note if the logged-in user entered it. The stored owner is checked first,
// then the question is asked and the note written. True is also returned for a note the list
// already shows as voided, where the list is only reloaded.
bool FrmGZHSM::VoidNote()
{
    if (!m_readBack.readyToWrite(QStringLiteral("系统提示")))
        return false;
    // With an empty list MaxRows is 0, so whatever row is active the press ends here.
    const int row = fpSpread1->ActiveRow();
    if (row < 1 || row > fpSpread1->MaxRows())
        return false;
    const QString code = fpSpread1->GetText(1, row).trimmed();
    if (code.isEmpty())
        return false;
    // Whose note it is goes by user ID: the names shown are not unique.
    const QVariant owner =
        core::Db().scalar(QStringLiteral("SELECT coalesce(operterid::text, '') FROM bus_gzhsm WHERE code = ?"), {code});
    // Tested before the null check, so a database failure shows its own message and is not taken
    // for a deleted note.
    if (core::Db().lastError().isError()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QStringLiteral("系统提示"));
        return false;
    }
    // The query turns a NULL operterid into an empty string, so null here is taken as no such row,
    // while a note without an owner goes on to the next check.
    if (owner.isNull()) {
        ui::showMessage(kNoteGone, ui::Icon::Warning, QStringLiteral("系统提示"));
        return false;
    }
    const QString ownerId = owner.isNull() ? QString() : owner.toString().trimmed();
    // A note without an owner can't be voided by anyone, even if the login ID were empty too. Case
    // and outer spaces don't count: a stored "U07 " matches the login u07.
    if (ownerId.isEmpty() || ownerId.compare(core::login().userId.trimmed(), Qt::CaseInsensitive) != 0) {
        ui::showMessage(QStringLiteral("当前工作号说明非用户自己录入！因此不能作废！"), ui::Icon::Warning, QString());
        return false;
    }
    // Called directly for a row shown as voided, but handed to PressOnShownRow for a valid one, so
    // that the checks against the stored row come before the question.
    const auto ask = [] {
        return ui::showMessage(QStringLiteral("确实要作废该记录吗？"), ui::Icon::Warning, QString(), ui::Buttons::YesNo)
               == ui::Answer::Yes;
    };
    // A note the list shows voided already has nothing to write; any other
    // acts as the list shows it: one another desk changed since is named
    // and kept, one voided or removed since is said, before the question.
    if (fpSpread1->GetText(6, row).trimmed() != u"1" && !ask())
        return false;
    if (fpSpread1->GetText(6, row).trimmed() == u"1") {
        core::ShownRow shown = grid::ShownListRow(fpSpread1, row, noteList(SJobCode), QStringLiteral("工作号说明 %1").arg(code),
                                                  QStringLiteral("bus_gzhsm"), {QStringLiteral("code")}, {code});
        // Voiding leaves the row in the table, so a stored yx of 0 has to be named here as gone,
        // besides a row that is really missing.
        shown.goneColumn = QStringLiteral("yx");
        shown.goneValue = QStringLiteral("0");
        shown.goneText = kNoteGone;
        core::PressResult done = core::PressOnShownRow(
            QStringLiteral("作废"), shown, core::RecordWork<jobs::Bus_GZHSM>([&code](jobs::Bus_GZHSM &note) {
                return note.Void(code);
            }), ask);
        // A quiet result ends without a message; any other failure is shown with its reason.
        if (!core::EndPress(m_readBack, done, QStringLiteral("工作号说明 %1的作废").arg(code), {}, QStringLiteral("系统提示"))) {
            if (!done.quiet())
                ui::showMessage(done.message, ui::Icon::Warning, QStringLiteral("系统提示"));
            return false;
        }
        return true;
    }
    FillsPREAD();
    // Returns to the same row, or to the last one if the list got shorter: row 5 with 4 rows left
    // becomes 4.
    fpSpread1->setActiveCell(3, std::min(row, fpSpread1->MaxRows()));
    return true;
}

void FrmGZHSM::ExportNotes() { grid::ExportSpreadToExcel(fpSpread1); }

void FrmGZHSM::ShowNote(int row)
{
    if (row < 1 || row > fpSpread1->MaxRows())
        return;
    QString text = fpSpread1->GetText(3, row);
    basedata::FrmBZ::edit(text, this); // read only: what comes back is not kept
}

// QDialog sends accept, reject, Esc and the title bar's close button through done, so this one
// override asks for each of them. Answering No skips the base call and the dialog stays open.
void FrmGZHSM::done(int r)
{
    if (!askExit())
        return;
    QDialog::done(r);
}

FrmYUSMLR::FrmYUSMLR(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmYUSMLR"));
    setWindowTitle(QStringLiteral("工作号说明录入"));
    resize(480, 300);
    auto *outer = new QVBoxLayout(this);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // The caption is for the user; the key is kept as tab data and becomes the note's STYPE. The
    // list query translates the same four keys back, so a new tab needs a matching CASE branch
    // there.
    const std::pair<const char16_t *, const char16_t *> tabs[] = {
        {u"综合", u"ZH"}, {u"客服", u"KF"}, {u"提单", u"TD"}, {u"结算", u"JS"}};
    for (const auto &[caption, key] : tabs) {
        const int i = TabStrip1->addTab(QString::fromUtf16(caption));
        TabStrip1->setTabData(i, QString::fromUtf16(key));
    }
    outer->addWidget(TabStrip1);
    outer->addWidget(new QLabel(QStringLiteral("说明内容"), this));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    outer->addWidget(Text1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CmdOK = new QPushButton(QStringLiteral("&1、确认"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("&2、取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    outer->addLayout(buttons);
    // Changing the service discards the typed text. The connection is made after the tabs are
    // added because adding the first one already emits currentChanged, at a time when Text1
    // doesn't exist yet.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) { Text1->clear(); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

QString FrmYUSMLR::selectedService() const { return TabStrip1->tabData(TabStrip1->currentIndex()).toString(); }

// Stores the typed text as a new valid note of the job. The window stays open after a save and is
// closed separately through done.
bool FrmYUSMLR::Confirm()
{
    const QString text = Text1->toPlainText();
    if (SJobCode.trimmed().isEmpty() || text.isEmpty())
        return false;
    // Drawn only after the input checks, so a press with no text uses up no number.
    const QString code = core::GetAutoID(QStringLiteral("GZHSMCode"));
    if (code.isEmpty())
        return false; // the draw has shown why
    // Notes are kept in capitals.
    jobs::Bus_GZHSM note;
    // ObjToDb runs only if setValues accepted the fields, and either failure is reported from the
    // same note object. OPERTERID is stored as the login has it, since VoidNote later compares it
    // with the user ID.
    if (!note.setValues({{QStringLiteral("CODE"), code},
                         {QStringLiteral("JOBCODE"), SJobCode.trimmed().toUpper()},
                         {QStringLiteral("STYPE"), selectedService()},
                         {QStringLiteral("BZ"), text.toUpper()},
                         {QStringLiteral("OPERTER"), core::login().userName.toUpper()},
                         {QStringLiteral("YX"), QStringLiteral("1")},
                         {QStringLiteral("OPERTERID"), core::login().userId}})
        || !note.ObjToDb()) {
        core::ShowRecordError(note, ui::Icon::Warning, QString());
        return false;
    }
    IsNew = false;
    // The pointer is optional. The note is already stored here, so a failed refresh doesn't change
    // the result.
    if (notes)
        notes->FillsPREAD();
    return true;
}

void FrmYUSMLR::done(int r)
{
    if (!askExit())
        return;
    QDialog::done(r);
}

// The job number has to be in place before runModal, because the first show loads the list by it.
void OpenJobNotes(QWidget *parent, const QString &jobNo)
{
    FrmGZHSM w(parent);
    w.SJobCode = jobNo;
    ui::runModal(w);
}

} // namespace vt::jobsatellites
