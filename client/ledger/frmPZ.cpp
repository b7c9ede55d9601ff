/*
 * Drives the voucher window: a header bound to a record through a mapper, a grid of debit and
 * credit lines, and the commands that save, audit, void or step through vouchers. mPZBH decides
 * what Data_Load shows: a number loads the stored voucher, a blank starts a new one. m_pz holds
 * the header being edited, m_pzLoaded the header as stored, and an empty number in m_pzLoaded is
 * what makes the voucher new. Grid edits mark their row, refresh the totals and run the code
 * look-up, while m_filling keeps the window's own writes out of that path. Save passes its checks
 * in a fixed order before writing; the state commands work on the stored header and leave unsaved
 * edits in the window.
 */
#include "client/ledger/frmPZ.h"

#include "client/core/DbRoutines.h"
#include "client/core/DocumentLines.h"
#include "client/core/OnePress.h"

#include "client/core/AmountWords.h"
#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/grid/ListLoader.h"
#include "client/ledger/LedgerReports.h"
#include "client/ledger/VoucherStore.h"
#include "platform/db/LikePattern.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmPZ.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QTextCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <utility>

namespace vt::ledger {

namespace {

// The right letters used with this module are A for new, save and deleting a line, B void, C
// restore, D audit and E unaudit. The constructor's buttons and changeState() each spell them out,
// so a change of letter has to be made in both.
const QString kPzModule = QStringLiteral("00110010");

// The three helpers differ in title and icon: pzWarn carries the program's title, the other two
// the default title, and pzError the critical icon.
void pzWarn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, ui::programTitle()); }
void pzSystemWarn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, ui::kDefaultTitle); }
void pzError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }

} // namespace

// The order matters. The periods are filled and the mappings added before NewVoucher() at the end,
// which reads the chosen period from CboNY, fills the mapped controls and sets up the grid's first
// row.
frmPZ::frmPZ(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmPZ>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPZ"));
    m_state.hold(m_pz, m_pzLoaded, m_lines, m_linesSeen, m_removedStored);
    core::BusyCursor busy;
    fillPeriods();

    // A button without its right is greyed here, but Save(), DeleteLine() and changeState() test
    // the right again, since they can be reached by other ways than the button.
    ui->cmdXZ->setEnabled(core::HasCmdRight(kPzModule, QStringLiteral("A")));
    ui->cmdBC->setEnabled(core::HasCmdRight(kPzModule, QStringLiteral("A")));
    ui->CmdZF->setEnabled(core::HasCmdRight(kPzModule, QStringLiteral("B")));
    ui->CmdQXZF->setEnabled(core::HasCmdRight(kPzModule, QStringLiteral("C")));
    ui->CmdSH->setEnabled(core::HasCmdRight(kPzModule, QStringLiteral("D")));
    ui->CmdXH->setEnabled(core::HasCmdRight(kPzModule, QStringLiteral("E")));
    setupGrid();
    // The time boxes show their seconds whole.
    const int timeWidth = ui->txtXGSJ->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 24;
    for (QWidget *box : std::initializer_list<QWidget *>{ui->txtXGSJ, ui->TxtZFSJ, ui->TxtSHSJ})
        box->setMinimumWidth(timeWidth);
    ui->DTPCJSJ->setMinimumWidth(timeWidth + 24);

    using core::MapKind;
    // Each mapping ties a box to a column of m_pz, so fillControls() and writeBack() carry the
    // header between them. The total boxes are not mapped: they are worked out from the grid.
    m_mapper.addMapping(ui->txtPZBH, &m_pz, QStringLiteral("PZBH"), MapKind::Code);
    m_mapper.addMapping(ui->txtCJR, &m_pz, QStringLiteral("CJR"), MapKind::Text);
    m_mapper.addMapping(ui->DTPCJSJ, &m_pz, QStringLiteral("CJSJ"), MapKind::DateTime);
    m_mapper.addMapping(ui->CboNY, &m_pz, QStringLiteral("KJQ"), MapKind::Combo);
    m_mapper.addMapping(ui->txtXGR, &m_pz, QStringLiteral("XGR"), MapKind::Text);
    m_mapper.addMapping(ui->txtXGSJ, &m_pz, QStringLiteral("XGSJ"), MapKind::DateTime);
    m_mapper.addMapping(ui->chkZT, &m_pz, QStringLiteral("ZT"), MapKind::Check);
    m_mapper.addMapping(ui->TxtZFR, &m_pz, QStringLiteral("ZFR"), MapKind::Text);
    m_mapper.addMapping(ui->TxtZFSJ, &m_pz, QStringLiteral("ZFSJ"), MapKind::DateTime);
    m_mapper.addMapping(ui->chkSH, &m_pz, QStringLiteral("SH"), MapKind::Check);
    m_mapper.addMapping(ui->TxtSHR, &m_pz, QStringLiteral("SHR"), MapKind::Text);
    m_mapper.addMapping(ui->TxtSHSJ, &m_pz, QStringLiteral("SHSJ"), MapKind::DateTime);
    m_mapper.addMapping(ui->TxtPZZY, &m_pz, QStringLiteral("PZZY"), MapKind::Text);
    m_mapper.showErrorsOf(m_pz);
    m_mapper.keepLoadedCopy(&m_pz, &m_pzLoaded);

    // The amounts in words hang on the text of the total boxes, so whatever sets a total updates
    // its words too and RecomputeTotals() need not know of them.
    connect(ui->txtJFHJ, &QLineEdit::textChanged, this, [this] { showCapital(); });
    connect(ui->txtDFHJ, &QLineEdit::textChanged, this, [this] { showCapital(); });
    // A typed apostrophe is kept as the right single quotation mark.
    connect(ui->TxtPZZY, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText() below fires textChanged again and so enters this handler a second time;
        // that pass finds no apostrophe left and returns here, which ends the recursion.
        const QString t = ui->TxtPZZY->toPlainText();
        if (!t.contains(QLatin1Char('\'')))
            return;
        QString fixed = t;
        fixed.replace(QLatin1Char('\''), core::FullWidthApostrophe(QStringLiteral("'")));
        QTextCursor c = ui->TxtPZZY->textCursor();
        // setPlainText() puts the cursor back at the start, so its place is kept and restored,
        // held within the new length. Without this, typing an apostrophe in mid-sentence would
        // throw the user to the beginning.
        const int pos = c.position();
        ui->TxtPZZY->setPlainText(fixed);
        c = ui->TxtPZZY->textCursor();
        c.setPosition(std::min(pos, int(fixed.size())));
        ui->TxtPZZY->setTextCursor(c);
    });

    connect(ui->cmdXZ, &QPushButton::clicked, this, [this] {
        mPZBH.clear();
        Data_Load();
    });
    connect(ui->cmdBC, &QPushButton::clicked, this, [this] { Save(); });
    connect(ui->CmdSH, &QPushButton::clicked, this, [this] { Audit(); });
    connect(ui->CmdXH, &QPushButton::clicked, this, [this] { Unaudit(); });
    connect(ui->CmdZF, &QPushButton::clicked, this, [this] { Void(); });
    connect(ui->CmdQXZF, &QPushButton::clicked, this, [this] { Restore(); });
    connect(ui->CmdST, &QPushButton::clicked, this, &frmPZ::StepPrevious);
    connect(ui->CmdXT, &QPushButton::clicked, this, &frmPZ::StepNext);
    connect(ui->cmdTC, &QPushButton::clicked, this, &QDialog::reject);

    spread::SpreadGrid *sp = ui->Sp;
    connect(sp, &spread::SpreadGrid::Change, this, &frmPZ::onCellChanged);
    connect(sp, &spread::SpreadGrid::LeaveCell, this, [this](int col, int row, int, int) {
        // Leaving the cell ends the special treatment of Tab that pickLookup() sets up for the
        // debit cell it moves to.
        m_pickedToDebit = 0;
        leaveCell(col, row);
    });
    connect(sp, &spread::SpreadGrid::EditMode, this, [this](int col, int row, int mode, bool) {
        if (mode == 0) {
            // Enter in the last line's amount does what 增加 does, once the
            // cell has taken what was typed.
            if (std::exchange(m_enterInLastCell, false) && opensNextLine(col, row))
                QTimer::singleShot(0, this, [this, col, row] {
                    // The amount just typed is put in order and added to the totals before the new
                    // row takes the focus.
                    leaveCell(col, row);
                    AddLine();
                });
            return;
        }
        // The editor exists once editing has begun, so its signals are connected here for this
        // edit. The cell itself keeps its old text until the editor closes, which is why the
        // handlers below pass the typed text along.
        QLineEdit *editor = openCellEditor();
        if (!editor)
            return;
        if (col == ColJFJE || col == ColDFJE) {
            // The totals follow the amount as it is typed.
            connect(editor, &QLineEdit::textEdited, this,
                    [this, col, row](const QString &text) { RecomputeTotals(col, row, text); });
        } else if (col == ColKMDM || col == ColKHDM) {
            // The look-up follows the typing in the cell's editor.
            connect(editor, &QLineEdit::textEdited, this, [this, col, row](const QString &text) {
                // The row is marked while the user is still typing, through setCell() so that the
                // mark does not count as another edit. Kind 2 looks up accounts, kind 1 customers.
                setCell(ColState, row, QStringLiteral("1"));
                m_lookupKind = col == ColKMDM ? 2 : 1;
                runLookup(col, row, text);
            });
        }
    });
    sp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sp, &QWidget::customContextMenuRequested, this, [this] { showPopup(); });
    // The filter on both grids lets eventFilter() see Enter, Tab, Down and Escape before the grid
    // or the dialog acts on them.
    sp->installEventFilter(this);
    ui->dgGZJS->installEventFilter(this);
    ui->dgGZJS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dgGZJS->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(ui->dgGZJS, &QAbstractItemView::doubleClicked, this, [this] { pickLookup(); });
    ui->fraGZJS->hide();

    // Leaves the window usable at once, before a caller sets mPZBH and calls Data_Load().
    NewVoucher();
}

// A window going away while a cell is being typed into: the editor hands
// its text to the grid as the window hides, and no handler of this window,
// whose parts are gone by then, may take it.
frmPZ::~frmPZ()
{
    disconnect(ui->Sp, nullptr, this, nullptr);
}

spread::SpreadGrid *frmPZ::Sp() const { return ui->Sp; }

void frmPZ::fillPeriods()
{
    // New vouchers go into the open month.
    FillPeriodList(ui->CboNY);
}

void frmPZ::setupGrid()
{
    // The table below is in grid order: entry c - 1 describes column c. The Col constants,
    // ColCount and this table must change together, or captions, locks and cell access drift
    // apart. The hidden columns still carry data: the state mark, the line's number and the
    // customer are read back from them on saving.
    spread::SpreadGrid *sp = ui->Sp;
    sp->setMaxCols(ColCount);
    sp->setMaxRows(0);
    const struct {
        const char *caption;
        double width;
        bool hidden, locked;
    } cols[] = {{"状态", 15, true, false},  {"编号", 12, true, false},    {"凭证编号", 12, true, false},
                {"摘要", 30, false, false}, {"客户代码", 5, true, false}, {"客户名称", 12, true, true},
                {"科目代码", 10, false, false}, {"科目名称", 20, false, true}, {"借方金额", 12, false, false},
                {"贷方金额", 12, false, false}};
    for (int c = 1; c <= ColCount; ++c) {
        const auto &d = cols[c - 1];
        sp->SetText(c, 0, QString::fromUtf8(d.caption));
        sp->setDataField(c, QString::fromUtf8(d.caption));
        sp->setColWidth(c, d.width);
        sp->setColHidden(c, d.hidden);
        // The name columns are locked because their text comes from the look-up or from the
        // account record, not from typing.
        sp->setColLocked(c, d.locked);
    }
    sp->setColAlignment(ColJFJE, spread::HAlign::Right);
    sp->setColAlignment(ColDFJE, spread::HAlign::Right);
    sp->SetText(0, 0, QStringLiteral("序号"));
    // Wider than the original's character widths: the grid's font is wider.
    sp->setColWidth(ColZY, 40);
    // These calls come after the loop and so override its widths: the account code goes from 10 to
    // 17, the amounts from 12 to 20. A width changed in the table alone would not show for these
    // columns.
    sp->setColWidth(ColKMDM, 17);
    sp->setColWidth(ColKMMC, 30);
    sp->setColWidth(ColJFJE, 20);
    sp->setColWidth(ColDFJE, 20);
}

QString frmPZ::cell(int col, int row) const { return ui->Sp->GetText(col, row); }

void frmPZ::setCell(int col, int row, const QString &text)
{
    // Writes a cell without onCellChanged() treating it as a user's edit. The former value of
    // m_filling is put back rather than false, so a call made inside a larger fill does not end
    // that fill's protection.
    const bool filling = m_filling;
    m_filling = true;
    ui->Sp->SetText(col, row, text);
    m_filling = filling;
}

bool frmPZ::hasUnsavedEdits() const
{
    // A new voucher is judged by its summary text, since its other boxes start with defaults the
    // user did not type. A stored one is judged by the mapper's comparison and by m_removedStored,
    // because a deleted row leaves no trace in the grid.
    const bool isNew = m_pzLoaded.PZBH().trimmed().isEmpty();
    if (isNew && !ui->TxtPZZY->toPlainText().trimmed().isEmpty())
        return true;
    if (!isNew && (m_removedStored || m_mapper.isDirty()))
        return true;
    for (int r = 1; r <= ui->Sp->MaxRows(); ++r) {
        if (cell(ColState, r) != QLatin1String("1"))
            continue;
        // A marked row counts when it has a stored number, an account code or an amount. The row
        // AddLine() opens is marked and has a copied summary, but with nothing more in it the user
        // can leave without being asked.
        const QString bh = cell(ColBH, r).trimmed();
        if ((!bh.isEmpty() && bh != QLatin1String("0")) || !cell(ColKMDM, r).trimmed().isEmpty()
            || !cell(ColJFJE, r).trimmed().isEmpty() || !cell(ColDFJE, r).trimmed().isEmpty())
            return true;
    }
    return false;
}

bool frmPZ::confirmLeave()
{
    // A chosen save that fails keeps the window open with every edit.
    return !hasUnsavedEdits()
        || core::AskSaveOnLeave(QStringLiteral("凭证已修改，是否保存？"), [this] { return Save(); },
                                core::HasCmdRight(kPzModule, QStringLiteral("A")));
}

void frmPZ::closeAnswered()
{
    // While m_closing is set, closeEvent() passes straight to the base class and a nested reject()
    // returns at once, so the closing does not ask the question twice. The base class is named
    // because a plain reject() would come back to the override.
    m_closing = true;
    QDialog::reject();
    m_closing = false;
}

void frmPZ::reject()
{
    // The exit button, Escape and the window's close box meet here, so the question about unsaved
    // edits is asked in one place.
    if (m_closing || !confirmLeave())
        return;
    closeAnswered();
}

void frmPZ::closeEvent(QCloseEvent *event)
{
    if (m_closing || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    // The event is refused first and reject() decides: if the user chooses to stay, or the save
    // fails, the window is still open; otherwise closeAnswered() takes it away.
    event->ignore();
    reject();
}

bool frmPZ::Data_Load()
{
    // These belong to the voucher being left: a removed line or an open look-up must not carry
    // over to the next one.
    m_removedStored = false;
    m_lookupKind = 0;
    hideLookup();
    ui->txtPZBH->setText(mPZBH);
    if (!mPZBH.trimmed().isEmpty())
        return LoadVoucher(mPZBH.trimmed());
    NewVoucher();
    return true;
}

void frmPZ::NewVoucher()
{
    // The chosen period is read before the record is reset and the controls are refilled, so a run
    // of new vouchers stays in the period the user picked.
    const QString period = ui->CboNY->currentData().toString();
    m_state.startNew();
    m_pz.dr = core::Record::ModeDefaults;
    m_pz.setCJSJ(core::GetNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    m_pz.setCJR(core::login().userName);
    m_pz.setKJQ(period);
    m_pz.dr = core::Record::ModeNormal;
    m_mapper.fillControls();
    m_filling = true;
    // Going through zero rows drops the old cells, then one blank row is opened. That row has no
    // mark in ColState, so an untouched new voucher does not ask to be saved.
    ui->Sp->setMaxRows(0);
    ui->Sp->setMaxRows(1);
    m_filling = false;
    RecomputeTotals();
}

bool frmPZ::LoadVoucher(const QString &number)
{
    core::BusyCursor busy;
    // The lines' version before the lines: a line saved meanwhile is taken
    // for a change, never missed.
    QString linesError;
    if (!core::ReadDocumentLines(QStringLiteral("f_pz"), {number}, m_linesSeen, &linesError)) {
        pzError(linesError);
        return false;
    }
    // The header is read into a local record, so a failed read or an unknown number leaves m_pz
    // and m_pzLoaded as they were. The two then start equal: m_pz takes the edits, m_pzLoaded
    // stays as the stored side to compare with.
    F_PZ pz;
    bool found = false;
    if (!pz.Load(number, found)) {
        pzError(pz.lastError().message);
        return false;
    }
    if (found) {
        m_pz = pz;
        m_pzLoaded = pz;
        m_mapper.fillControls();
    }
    F_PZMX loader;
    if (!loader.GetByVoucher(m_lines, number)) {
        // The grid keeps what it showed: no line list is taken for empty.
        pzError(loader.lastError().message);
        m_lines.clear();
        return false;
    }
    showLines();
    RecomputeTotals();
    // The number is given as a function and not as a value, so it is read when needed and follows
    // mPZBH after a first save or a step to another voucher.
    m_readBack.follow(this, {{QStringLiteral("f_pz"), QStringLiteral("pzbh"), [this] { return mPZBH.trimmed(); }},
                             {QStringLiteral("f_pzmx"), QStringLiteral("pzbh"), [this] { return mPZBH.trimmed(); }}});
    return found;
}

void frmPZ::showLines()
{
    spread::SpreadGrid *sp = ui->Sp;
    m_filling = true;
    // Rows are dropped to zero first so that no cell of the previous voucher survives under a
    // value not set below.
    sp->setMaxRows(0);
    sp->setMaxRows(m_lines.count());
    int r = 0;
    for (const F_PZMX &l : m_lines) {
        ++r;
        sp->SetText(ColState, r, l.ZT().isEmpty() ? QStringLiteral("0") : l.ZT());
        sp->SetText(ColBH, r, l.BH().isEmpty() ? QStringLiteral("0") : l.BH());
        sp->SetText(ColPZBH, r, l.PZBH());
        sp->SetText(ColZY, r, l.ZY());
        sp->SetText(ColKHDM, r, l.KHDM());
        sp->SetText(ColKHMC, r, l.KHMC());
        // A stored line has separate accounts for debit and credit, while the grid has one account
        // column. A debit of 100 shows the JF account with 100 in the debit column and a blank
        // credit. With the debit missing or zero, the DF account is shown with the credit, and a
        // missing credit reads 0.
        const auto debit = l.JFJEValue();
        if (debit && !debit->isZero()) {
            sp->SetText(ColKMDM, r, l.JFKMDM());
            sp->SetText(ColKMMC, r, l.JFKMMC());
            sp->SetText(ColJFJE, r, debit->toString(2));
            sp->SetText(ColDFJE, r, QString());
        } else {
            const auto credit = l.DFJEValue();
            sp->SetText(ColKMDM, r, l.DFKMDM());
            sp->SetText(ColKMMC, r, l.DFKMMC());
            sp->SetText(ColJFJE, r, QString());
            sp->SetText(ColDFJE, r, credit ? credit->toString(2) : QStringLiteral("0"));
        }
    }
    m_filling = false;
}

bool frmPZ::isVoidLine(int row) const
{
    // The answer comes from the stored lines in m_lines, found by line number. ColState cannot
    // give it, because an edit overwrites that cell with 1 and a save blanks it. A line without a
    // number has not been stored and so is not void.
    const QString bh = cell(ColBH, row).trimmed();
    if (bh.isEmpty() || bh == QLatin1String("0"))
        return false;
    for (const F_PZMX &l : m_lines)
        if (l.BH().trimmed() == bh)
            return l.ZT().trimmed() == QLatin1String("1");
    return false;
}

// Rows and columns of cells start at 1, so 0, 0 matches no cell and the sum uses what the grid
// holds.
void frmPZ::RecomputeTotals() { RecomputeTotals(0, 0, QString()); }

void frmPZ::RecomputeTotals(int typingCol, int typingRow, const QString &typed)
{
    // The cell being typed into still holds its old text, so the typed text stands in for it. With
    // debits of 100 and 50, typing 7 over the 50 shows 107 at once. Text that is no amount counts
    // as zero here; refusing it is left to setAmountCell() and checkLineAmounts().
    const auto amount = [&](int col, int r) {
        const QString text = col == typingCol && r == typingRow ? typed : cell(col, r);
        return ParseVoucherAmount(text).value_or(Decimal(0));
    };
    Decimal debit, credit;
    for (int r = 1; r <= ui->Sp->MaxRows(); ++r) {
        // A line stored void is shown but is no money of the voucher: the
        // stored totals leave it out too.
        if (isVoidLine(r))
            continue;
        debit += amount(ColJFJE, r);
        credit += amount(ColDFJE, r);
    }
    ui->txtJFHJ->setText(FormatVoucherTotal(debit));
    ui->txtDFHJ->setText(FormatVoucherTotal(credit));
}

// Enter in the last line's credit, or in its debit once a debit is there
// (a line holds one of the two), opens the next line; an empty debit goes on
// to the credit.
bool frmPZ::opensNextLine(int col, int row) const
{
    return col == ColDFJE || (col == ColJFJE && !cell(ColJFJE, row).trimmed().isEmpty());
}

QLineEdit *frmPZ::openCellEditor() const
{
    // A closed editor can stay under the viewport, hidden, until Qt deletes it, so visibility is
    // what tells the one in use. A null result means no cell is being typed into.
    for (QLineEdit *e : ui->Sp->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

void frmPZ::showCapital()
{
    ui->txtJFHJDX->setText(core::AmountToChineseCapital(ui->txtJFHJ->text()));
    ui->txtDFHJDX->setText(core::AmountToChineseCapital(ui->txtDFHJ->text()));
}

void frmPZ::editCell(int col, int row, const QString &text)
{
    // Sets a cell from code with the effects of a user's edit. setCell() silences the grid's own
    // signal, and the direct call then runs the handler once.
    setCell(col, row, text);
    onCellChanged(col, row);
}

void frmPZ::onCellChanged(int col, int row)
{
    // Without this test, the fills done by the window itself would mark rows as edited and open
    // the look-up.
    if (m_filling || row < 1)
        return;
    setCell(ColState, row, QStringLiteral("1"));
    if (col == ColJFJE || col == ColDFJE)
        RecomputeTotals();
    // Kind 0, for the other columns, makes runLookup() close a list left open by an earlier code
    // cell.
    m_lookupKind = col == ColKHDM ? 1 : col == ColKMDM ? 2 : 0;
    runLookup(col, row, cell(col, row));
}

void frmPZ::hideLookup() { ui->fraGZJS->hide(); }

void frmPZ::runLookup(int col, int row, const QString &text)
{
    const QString typed = text.trimmed();
    if (m_lookupKind == 0 || typed.isEmpty()) {
        hideLookup();
        return;
    }
    // The served cell is remembered because the focus may move into the list before pickLookup()
    // runs.
    m_lookupCol = col;
    m_lookupRow = row;
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a pick list under the box being typed, read anew as he types");
    def.objectName = QString();
    // ORDER BY 1 sorts by the first selected column, the code. Both queries name their columns DM
    // and MC, the field names pickLookup() reads, so one picking routine serves accounts and
    // customers.
    def.orderBy = QStringLiteral(" ORDER BY 1");
    def.rowLimit = 200;
    if (m_lookupKind == 1) {
        def.selectList = QStringLiteral("SELECT khbm AS \"DM\", zwqc AS \"MC\"");
        def.from = QStringLiteral(" FROM d_khzb WHERE sc = 0");
        const QString like = db::likeContains(typed);
        def.fixed = {QStringLiteral(" AND (khbm LIKE ? OR zwqc LIKE ? OR ywqc LIKE ?)"), {like, like, like}};
    } else {
        def.selectList = QStringLiteral("SELECT kmdm AS \"DM\", kmmc AS \"MC\"");
        def.from = QStringLiteral(" FROM f_km WHERE 1 = 1");
        // The mid(1) drops the leading wildcard, so the account code is matched from its start:
        // typing 10 gives 10%, which finds 1001 but not 2210. The second pattern, for zjm, keeps
        // both wildcards and matches anywhere, as the customer query does for its three columns.
        def.fixed = {QStringLiteral(" AND (kmdm LIKE ? OR zjm LIKE ?)"),
                     {db::likeContains(typed).mid(1), db::likeContains(typed)}};
    }
    spread::SpreadGrid *list = ui->dgGZJS;
    // Accounts and customers share this grid, so the columns of the last look-up are removed
    // before the new ones load.
    list->setMaxCols(0);
    grid::ListLoader loader(def);
    if (!loader.load(list, {})) {
        hideLookup();
        return;
    }
    list->setColWidth(1, 17);
    list->setColWidth(2, 30);
    // Just below the served cell, inside the window.
    spread::SpreadGrid *sp = ui->Sp;
    // The grid counts rows and columns from 1, its model from 0. In a window 800 wide, a panel of
    // 300 at x 600 would end at 900, so it moves left to 500. If it would pass the bottom edge it
    // goes above the cell instead, and neither coordinate falls below 0.
    const QRect r = sp->visualRect(sp->model()->index(row - 1, col - 1));
    QPoint at = sp->viewport()->mapTo(this, r.bottomLeft());
    QWidget *panel = ui->fraGZJS;
    if (at.x() + panel->width() > width())
        at.setX(std::max(0, width() - panel->width()));
    if (at.y() + panel->height() > height())
        at.setY(std::max(0, sp->viewport()->mapTo(this, r.topLeft()).y() - panel->height()));
    panel->move(at);
    // Showing the panel does not take the focus, so the user keeps typing in the cell while the
    // list narrows.
    panel->show();
    panel->raise();
}

void frmPZ::pickLookup()
{
    hideLookup();
    // The row may have been deleted since the list opened.
    if (m_lookupRow < 1 || m_lookupRow > ui->Sp->MaxRows())
        return;
    spread::SpreadGrid *list = ui->dgGZJS;
    if (list->MaxRows() == 0) {
        // With no match the typed code stays and the name beside it is cleared, so an old name
        // does not stand next to a new code. The name is taken to be the column right after its
        // code, which the grid's layout must keep.
        setCell(m_lookupCol + 1, m_lookupRow, QString());
    } else {
        // Enter pressed in the voucher grid picks without the user having entered the list; if the
        // list has no active row by then, its first row is taken.
        int r = list->ActiveRow();
        if (r < 1 || r > list->MaxRows())
            r = 1;
        setCell(m_lookupCol, m_lookupRow, list->GetText(list->columnOfField(QStringLiteral("DM")), r));
        setCell(m_lookupCol + 1, m_lookupRow, list->GetText(list->columnOfField(QStringLiteral("MC")), r));
        setCell(ColState, m_lookupRow, QStringLiteral("1"));
    }
    ui->Sp->setFocus();
    ui->Sp->setActiveCell(ColJFJE, m_lookupRow);
    // Set after the active cell has moved, because LeaveCell clears it. eventFilter() uses it to
    // swallow one Tab pressed out of habit, which would otherwise carry the user past the debit
    // cell he already stands in.
    m_pickedToDebit = m_lookupRow;
}

void frmPZ::setAmountCell(int col, int row)
{
    // A refused text stays in the cell for the user to correct. A zero becomes a blank, and
    // opensNextLine() and hasUnsavedEdits() rely on that: for them a cell with text in it is an
    // amount entered.
    const QString text = cell(col, row);
    const auto amount = ParseVoucherAmount(text);
    if (!amount) {
        pzSystemWarn(VoucherAmountRefusal(text, col == ColJFJE ? QStringLiteral("借方金额") : QStringLiteral("贷方金额")));
        return;
    }
    setCell(col, row, amount->isZero() ? QString() : amount->toString(2));
}

void frmPZ::leaveCell(int col, int row)
{
    // The row can be gone by the time this runs, for the call may come from a timer or from the
    // grid while its rows change.
    if (row < 1 || row > ui->Sp->MaxRows())
        return;
    if (col == ColJFJE || col == ColDFJE) {
        setAmountCell(col, row);
        RecomputeTotals();
    } else if (col == ColKMDM) {
        hideLookup();
        // A code typed in full brings its account's name.
        const QString code = cell(ColKMDM, row).trimmed();
        // The code and name are replaced by those of the account record. An unknown code or a
        // failed read changes nothing and says nothing here; gatherLines() reports either one on
        // saving.
        F_KM account;
        bool found = false;
        if (!code.isEmpty() && account.Load(code, found) && found) {
            setCell(ColKMDM, row, account.KMDM());
            setCell(ColKMMC, row, account.KMMC());
        }
    }
}

void frmPZ::AddLine()
{
    spread::SpreadGrid *sp = ui->Sp;
    const int r = sp->MaxRows() + 1;
    // Growing the grid is not an edit, so its signals are ignored meanwhile.
    m_filling = true;
    sp->setMaxRows(r);
    m_filling = false;
    setCell(ColState, r, QStringLiteral("1"));
    // Lines of one voucher often share their summary, so the new row starts with that of the row
    // above.
    if (r > 1)
        setCell(ColZY, r, cell(ColZY, r - 1));
    sp->setFocus();
    sp->setActiveCell(ColZY, r);
}

bool frmPZ::DeleteLine()
{
    spread::SpreadGrid *sp = ui->Sp;
    // Takes the active row out of the grid and leaves the database untouched. The right, the audit
    // mark and the void mark are tested before the question, so the user is not asked about a
    // deletion that would then be refused.
    const int row = sp->ActiveRow();
    if (sp->MaxRows() == 0 || row < 1 || row > sp->MaxRows())
        return false;
    if (!core::HasCmdRight(kPzModule, QStringLiteral("A"))) {
        core::ShowNoRight();
        return false;
    }
    if (ui->chkSH->isChecked()) {
        pzWarn(QStringLiteral("该凭证已经审核，不能进行修改"));
        return false;
    }
    if (ui->chkZT->isChecked()) {
        pzWarn(QStringLiteral("该凭证已经作废，不能进行修改"));
        return false;
    }
    if (!ui::askYesNo(QStringLiteral("删除记录（%1）？").arg(cell(ColZY, row))))
        return false;
    // A stored line goes with the next save, in its transaction.
    const QString bh = cell(ColBH, row).trimmed();
    if (!bh.isEmpty() && bh != QLatin1String("0"))
        m_removedStored = true;
    // The rows below move up during the deletion; the guard keeps that from being taken for edits.
    m_filling = true;
    sp->deleteRows(row, 1);
    m_filling = false;
    RecomputeTotals();
    return true;
}

void frmPZ::showPopup()
{
    core::cPopupMenu menu;
    const int chosen = menu.Popup({QStringLiteral("增加(&N)"), QStringLiteral("删除(&D)")});
    if (chosen == 1)
        AddLine();
    else if (chosen == 2)
        DeleteLine();
}

bool frmPZ::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the key. The order of the tests counts: Enter with the look-up open
    // picks from it, and only otherwise can Enter open the next line.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        spread::SpreadGrid *sp = ui->Sp;
        if (watched == sp) {
            const int col = sp->ActiveCol();
            // The mark is used up by whichever key comes first in the grid. Tab is swallowed when
            // it is that key, has no modifier, and the cursor is still in the debit cell of the
            // picked row with no editor open; a second Tab moves on as usual.
            const int picked = std::exchange(m_pickedToDebit, 0);
            if (key == Qt::Key_Tab && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier
                && picked == sp->ActiveRow() && col == ColJFJE && !openCellEditor())
                return true;
            if (key == Qt::Key_Down && ui->fraGZJS->isVisible() && ui->dgGZJS->MaxRows() > 0
                && (col == ColKMDM || col == ColKHDM)) {
                // Down moves from the code cell into the list, where Enter picks and Escape
                // returns.
                ui->dgGZJS->setFocus();
                ui->dgGZJS->setActiveCell(1, 1);
                return true;
            }
            if (enter && ui->fraGZJS->isVisible()) {
                pickLookup();
                return true;
            }
            if (enter && (col == ColJFJE || col == ColDFJE) && sp->ActiveRow() == sp->MaxRows()) {
                if (openCellEditor()) {
                    // Typed into: the editor hands the cell its text first
                    // and closes, then the line follows (EditMode).
                    m_enterInLastCell = true;
                    return false;
                }
                // No editor is open, so the cell already holds its text and the line can be closed
                // here. On an empty debit the key goes on to the grid.
                if (opensNextLine(col, sp->ActiveRow())) {
                    leaveCell(col, sp->ActiveRow());
                    AddLine();
                    return true;
                }
            }
        } else if (watched == ui->dgGZJS) {
            if (enter) {
                pickLookup();
                return true;
            }
            // Swallowed here because an Escape that reached the dialog would ask to close the
            // whole window.
            if (key == Qt::Key_Escape) {
                hideLookup();
                ui->Sp->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// What the window holds is checked as the user typed it, gathered into the
// voucher and its lines, and written by SaveVoucher, which locks the voucher
// and checks it again where it lands.
bool frmPZ::Save()
{
    // The right is tested here as well as on the button, since confirmLeave() calls Save() too.
    if (!checkSaveRight() || !m_readBack.readyToWrite())
        return false;
    // changeState() sets this to true for its own read-back; a save must not inherit it.
    m_stateReadBack = false;
    core::BusyCursor busy;
    hideLookup();
    std::vector<VoucherLine> lines;
    F_PZ header;
    // The steps run left to right and stop at the first refusal, which has shown its own message
    // where there is one. checkLineAmounts() comes before the balance and the gathering because it
    // drops empty rows and blanks zeros; the write is last, so a refusal by a check stores
    // nothing.
    if (!checkNotAudited() || !checkLineAmounts() || !checkBalanced() || !checkPeriodsOpen() || !gatherLines(lines)
        || !gatherHeader(header) || !writeVoucher(header, lines))
        return false;
    showSaved(header);
    return true;
}

bool frmPZ::checkSaveRight()
{
    if (core::HasCmdRight(kPzModule, QStringLiteral("A")))
        return true;
    core::ShowNoRight();
    return false;
}

// As the window shows it; the save checks the stored voucher again.
bool frmPZ::checkNotAudited()
{
    if (ui->chkSH->isChecked()) {
        pzWarn(QStringLiteral("该凭证已经审核，不能进行修改"));
        return false;
    }
    return true;
}

// The lines from the last to the first: an empty one goes, one whose amount
// is no amount or that has both amounts refuses the save.
bool frmPZ::checkLineAmounts()
{
    spread::SpreadGrid *sp = ui->Sp;
    // The former guard value is restored on both ways out, by refuse and at the end. refuse does
    // so before moving to the faulty cell, so the grid's signals are handled again when the user
    // returns to it.
    const bool filling = std::exchange(m_filling, true);
    const auto refuse = [&](const QString &text, int col, int row) {
        m_filling = filling;
        pzSystemWarn(text);
        sp->setActiveCell(col, row);
        return false;
    };
    // Going upwards keeps the deletions from shifting rows still to be checked. With amounts in
    // rows 1 and 3 and row 2 empty, row 3 is checked, row 2 goes, and row 1 keeps its number. The
    // number in a refusal is likewise the one on the screen.
    for (int r = sp->MaxRows(); r >= 1; --r) {
        const auto debit = ParseVoucherAmount(cell(ColJFJE, r));
        const auto credit = ParseVoucherAmount(cell(ColDFJE, r));
        if (!debit || !credit)
            return refuse(QStringLiteral("第%1行的").arg(r)
                              + (debit ? VoucherAmountRefusal(cell(ColDFJE, r), QStringLiteral("贷方金额"))
                                       : VoucherAmountRefusal(cell(ColJFJE, r), QStringLiteral("借方金额"))),
                          debit ? ColDFJE : ColJFJE, r);
        if (debit->isZero())
            sp->SetText(ColJFJE, r, QString());
        if (credit->isZero())
            sp->SetText(ColDFJE, r, QString());
        if (debit->isZero() && credit->isZero()) {
            sp->deleteRows(r, 1);
            continue;
        }
        if (!debit->isZero() && !credit->isZero())
            return refuse(QStringLiteral("不能在一行中同时录入借方和贷方资料！"), ColJFJE, r);
    }
    m_filling = filling;
    return true;
}

// A voucher has a line, and its debit and credit totals are equal.
bool frmPZ::checkBalanced()
{
    // The totals are worked out anew because the line check may have changed the grid, and then
    // compared as the text the user sees. Debits of 60 and 40 balance a credit of 100. Void lines
    // are left out of both sides.
    RecomputeTotals();
    if (ui->Sp->MaxRows() == 0)
        return false;
    if (ui->txtJFHJ->text() != ui->txtDFHJ->text()) {
        pzSystemWarn(QStringLiteral("借贷金额不平衡，不能保存！"));
        return false;
    }
    return true;
}

// A closed period takes no voucher, and a voucher of one stays as it is.
bool frmPZ::checkPeriodsOpen()
{
    F_KJQ period;
    // A voucher moved from one period to another touches both: taking it from March to April needs
    // March open as well as April. A new voucher has no stored period, so the chosen one is tested
    // alone.
    QStringList periods{ui->CboNY->currentData().toString()};
    if (!m_pzLoaded.PZBH().isEmpty())
        periods << m_pzLoaded.KJQ();
    for (const QString &p : periods) {
        const auto closed = period.IsClosed(p);
        // An empty result means the period could not be read, which refuses the save just as a
        // closed period does.
        if (!closed) {
            pzError(period.lastError().message + QStringLiteral("\n保存失败！"));
            return false;
        }
        if (*closed) {
            pzSystemWarn(QStringLiteral("该会计期已经结帐"));
            return false;
        }
    }
    return true;
}

// Every amount line posts to an existing account, under its own name (the
// grid shows the name the line is stored with).
bool frmPZ::gatherLines(std::vector<VoucherLine> &lines)
{
    spread::SpreadGrid *sp = ui->Sp;
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        // Runs after checkLineAmounts(), so the rows left have one amount each and here need an
        // account. On a refusal the vector may be partly filled; Save() then drops it.
        const QString code = cell(ColKMDM, r).trimmed();
        if (code.isEmpty()) {
            pzSystemWarn(QStringLiteral("第%1行没有输入科目代码！").arg(r));
            sp->setActiveCell(ColKMDM, r);
            return false;
        }
        F_KM account;
        bool found = false;
        if (!account.Load(code, found)) {
            pzError(account.lastError().message + QStringLiteral("\n保存失败！"));
            return false;
        }
        if (!found) {
            pzSystemWarn(QStringLiteral("第%1行的科目代码“%2”不存在！").arg(r).arg(code));
            sp->setActiveCell(ColKMDM, r);
            return false;
        }
        setCell(ColKMDM, r, account.KMDM());
        setCell(ColKMMC, r, account.KMMC());
        VoucherLine l;
        const QString bh = cell(ColBH, r).trimmed();
        // The grid shows 0 for a line without a number, and it goes back to an empty number here.
        // isVoidLine() below carries the stored void mark along, since the user's edit may have
        // overwritten ColState.
        l.bh = bh == QLatin1String("0") ? QString() : bh;
        l.zy = cell(ColZY, r);
        l.khdm = cell(ColKHDM, r).trimmed();
        l.khmc = cell(ColKHMC, r).trimmed();
        l.kmdm = account.KMDM();
        l.kmmc = account.KMMC();
        l.debit = ParseVoucherAmount(cell(ColJFJE, r)).value_or(Decimal(0));
        l.credit = ParseVoucherAmount(cell(ColDFJE, r)).value_or(Decimal(0));
        l.voided = isVoidLine(r);
        lines.push_back(l);
    }
    return true;
}

// The header's boxes: a new voucher's change time its creation time until
// the server stamps a later save. Who saves is stamped by the save.
bool frmPZ::gatherHeader(F_PZ &header)
{
    if (!m_mapper.writeBack())
        return false;
    // The save works on a copy, so changes made to the header for writing do not reach m_pz unless
    // takeAsStored() puts them there.
    header = m_pz;
    header.dr = core::Record::ModeDefaults;
    if (m_pzLoaded.PZBH().trimmed().isEmpty()) {
        header.setPZBH(QString());
        header.setXGSJ(header.CJSJ());
    }
    header.dr = core::Record::ModeNormal;
    return true;
}

// Stores the voucher; a refusal is shown and every edit stays in the window.
bool frmPZ::writeVoucher(F_PZ &header, const std::vector<VoucherLine> &lines)
{
    const bool isNew = m_pzLoaded.PZBH().trimmed().isEmpty();
    db::DbError error;
    // A null stored header tells SaveVoucher that the voucher is new. Otherwise it gets the header
    // as loaded, and with it the stored lines, to set against what is being saved.
    switch (SaveVoucher(header, lines, isNew ? nullptr : &m_pzLoaded, m_lines, error)) {
    case VoucherSaveResult::NumberFailed:
        // One box: why the draw failed, when it says, and what it cost.
        pzSystemWarn(error.message.isEmpty() ? QStringLiteral("凭证号生成失败！")
                                             : error.message + QStringLiteral("\n凭证号生成失败！"));
        return false;
    case VoucherSaveResult::Failed:
        // When the outcome is unknown, that path deals with the user and no failure is shown here,
        // as the voucher may well have been stored. The callback holds its own copy of the header
        // because it may run after this call has ended.
        if (m_readBack.outcomeUnknown(QStringLiteral("凭证 %1").arg(header.PZBH().trimmed()),
                                      [this, header] {
                                          takeAsStored(header);
                                          afterWrite();
                                      }))
            return false;
        pzError(error.message + QStringLiteral("\n保存失败！"));
        return false;
    case VoucherSaveResult::Saved:
        break;
    }
    return true;
}

// Stored: the window holds it as the stored voucher whatever its read-back
// meets, never as a new one.
void frmPZ::takeAsStored(const F_PZ &header)
{
    // With the marks blank and m_removedStored cleared, hasUnsavedEdits() finds nothing in the
    // lines. The number in m_pzLoaded makes the next save an update of this voucher instead of a
    // second new one.
    for (int r = 1; r <= ui->Sp->MaxRows(); ++r)
        setCell(ColState, r, QString());
    m_removedStored = false;
    mPZBH = header.PZBH();
    m_pz = header;
    m_pzLoaded = header;
}

// The window shows the voucher as stored now, the list follows.
void frmPZ::showSaved(const F_PZ &header)
{
    takeAsStored(header);
    m_readBack.afterSave(QStringLiteral("保存成功！"), QStringLiteral("凭证 %1 ").arg(header.PZBH().trimmed()));
    afterWrite();
}

bool frmPZ::changeState(F_PZ::StateChange change)
{
    // A voucher not yet stored has no state to change. From here on the path is: right, refusal by
    // what the window shows, then the question and the change inside PressOnShownRow, and last the
    // read-back by EndPress.
    if (m_pzLoaded.PZBH().trimmed().isEmpty() || !m_readBack.readyToWrite(ui::programTitle()))
        return false;
    m_stateReadBack = true;
    using SC = F_PZ::StateChange;
    const QString letter = change == SC::Audit ? QStringLiteral("D")
                         : change == SC::Unaudit ? QStringLiteral("E")
                         : change == SC::Void ? QStringLiteral("B")
                                              : QStringLiteral("C");
    if (!core::HasCmdRight(kPzModule, letter)) {
        core::ShowNoRight();
        return false;
    }
    const bool audited = ui->chkSH->isChecked();
    const bool voided = ui->chkZT->isChecked();
    QString refusal, question, done;
    // The audit mark is looked at before the void mark for voiding and restoring, so an audited
    // voucher is refused as audited whatever its void mark says.
    switch (change) {
    case SC::Audit:
        refusal = audited ? QStringLiteral("该凭证已经审核，不能再次审核") : QString();
        question = QStringLiteral("系统提示：确实要审核该凭证吗？");
        done = QStringLiteral("凭证审核成功！");
        break;
    case SC::Unaudit:
        refusal = !audited ? QStringLiteral("该凭证未审核，不能取消审核") : QString();
        question = QStringLiteral("系统提示：确实要取消审核该凭证吗？");
        done = QStringLiteral("该凭证已经取消审核！");
        break;
    case SC::Void:
        refusal = audited  ? QStringLiteral("该凭证已经审核，不能进行修改")
                : voided ? QStringLiteral("该凭证已经作废，不能再次作废")
                         : QString();
        question = QStringLiteral("系统提示：确实要作废该凭证吗？");
        done = QStringLiteral("该凭证已经作废！");
        break;
    case SC::Restore:
        refusal = audited   ? QStringLiteral("该凭证已经审核，不能进行修改")
                : !voided ? QStringLiteral("该凭证未作废，不能取消作废")
                          : QString();
        question = QStringLiteral("系统提示：确实要取消作废该凭证吗？");
        done = QStringLiteral("该凭证已经取消作废！");
        break;
    }
    if (!refusal.isEmpty()) {
        pzWarn(refusal);
        return false;
    }
    // The change is made on a copy, so m_pzLoaded keeps the former state if the command is refused
    // or fails.
    F_PZ changed = m_pzLoaded;
    // The voucher as the window shows it (its totals are its lines'), its
    // period taken first as every voucher write takes it.
    core::ShownRow shown = core::ShownRecordRow(m_pzLoaded, QStringLiteral("凭证 %1").arg(m_pzLoaded.PZBH().trimmed()));
    // The columns the commands change are named by caption, or by column name where there is no
    // caption.
    for (const char *state : {"ZT", "ZFR", "ZFSJ", "SH", "SHR", "SHSJ"}) {
        const auto &c = m_pzLoaded.table().columns[size_t(m_pzLoaded.table().indexOf(QString::fromLatin1(state)))];
        shown.stateFields << (c.caption.isEmpty() ? c.name : c.caption);
    }
    m_mapper.nameShownFields(shown, &m_pz);
    shown.fields.push_back(core::LinesField(shown.table, m_linesSeen));
    const QString period = m_pzLoaded.KJQ().trimmed();
    // FOR SHARE keeps other transactions from changing the period's row until this one ends, so
    // the period cannot be closed under the command. A failed query is the only refusal here; the
    // period is captured by value for when the lock is taken.
    shown.lockFirst = [period](QString &reason) {
        if (core::Db().query(QStringLiteral("SELECT 1 FROM f_kjq WHERE kjq = ? FOR SHARE"), {period}))
            return true;
        reason = core::Db().lastError().message;
        return false;
    };
    // Indexed by the value of change, so the texts must stay in the order of the StateChange
    // enumeration.
    static const QString commands[] = {QStringLiteral("审核"), QStringLiteral("取消审核"), QStringLiteral("作废"),
                                       QStringLiteral("取消作废")};
    core::PressResult r =
        core::PressOnShownRow(commands[int(change)], shown, [&changed, change](QString &reason) {
            if (changed.ChangeState(change, core::login().userName))
                return true;
            reason = changed.lastError().message;
            return false;
        }, [&question] { return ui::askYesNo(question, ui::programTitle()); });
    // Done: the window holds the state its commit stored before anything
    // reads it again.
    if (r.done()) {
        takeStoredState(changed);
        m_linesSeen = core::LinesAfter(shown, r, m_linesSeen);
    }
    if (!core::EndPress(m_readBack, r, QStringLiteral("凭证 %1的%2").arg(m_pzLoaded.PZBH().trimmed(), commands[int(change)]),
                        done, ui::programTitle())) {
        // A quiet result has nothing to tell the user, so the command ends without a box.
        if (!r.quiet())
            pzWarn(r.message);
        return false;
    }
    return true;
}

// The header as stored; of it the window shows the state columns only:
// edits not yet saved stay in the window.
void frmPZ::takeStoredState(const F_PZ &stored)
{
    const QStringList stateColumns{QStringLiteral("ZT"), QStringLiteral("ZFR"), QStringLiteral("ZFSJ"),
                                   QStringLiteral("SH"), QStringLiteral("SHR"), QStringLiteral("SHSJ")};
    // The whole stored header becomes the side to compare with, while m_pz gets just the six state
    // columns. If the user edits the summary and then audits, the audit boxes change, the new
    // summary stays, and it still counts as unsaved.
    m_pzLoaded = stored;
    m_pz.dr = core::Record::ModeDefaults;
    for (const QString &c : stateColumns)
        m_pz.setValue(c, stored.value(c));
    m_pz.dr = core::Record::ModeNormal;
    m_mapper.fillColumns(&m_pz, stateColumns);
}

// A command's read-back: the voucher's stored state, and the list follows.
bool frmPZ::readStoredState()
{
    // Reads into a local record by the stored number, so a failed read or a voucher deleted
    // meanwhile leaves the window as it is and returns false.
    F_PZ stored;
    bool found = false;
    if (!stored.Load(m_pzLoaded.PZBH().trimmed(), found)) {
        pzError(stored.lastError().message);
        return false;
    }
    if (!found) {
        pzWarn(QStringLiteral("该凭证已经不存在！"));
        return false;
    }
    takeStoredState(stored);
    afterWrite();
    return true;
}

void frmPZ::afterWrite()
{
    // The callback is optional; the window also works with no list behind it to refresh.
    if (afterChange)
        afterChange();
}

void frmPZ::stepTo(bool forward)
{
    if (ui->txtPZBH->text().trimmed().isEmpty())
        return;
    if (!XReader) {
        ui::showMessage(QStringLiteral("没有可以浏览的凭证列表！"), ui::Icon::Warning, QStringLiteral("系统提示："));
        return;
    }
    // Moves the cursor of the list itself, so the place is shared with whoever else uses that
    // recordset.
    db::Recordset &rs = *XReader;
    if (forward) {
        if (rs.eof()) {
            pzWarn(QStringLiteral("当前记录已经指向尾记录！"));
            return;
        }
        rs.moveNext();
        // A step past either end is taken back onto the nearest record, so the number below is
        // read from a real row.
        if (rs.eof())
            rs.moveLast();
    } else {
        if (rs.bof()) {
            pzWarn(QStringLiteral("当前记录已经指向首记录！"));
            return;
        }
        rs.movePrevious();
        if (rs.bof())
            rs.moveFirst();
    }
    // An empty list has no row to read a number from, so the window keeps its voucher.
    if (rs.recordCount() == 0)
        return;
    mPZBH = rs.text(QStringLiteral("凭证编号"));
    Data_Load();
}

void frmPZ::StepNext() { stepTo(true); }
void frmPZ::StepPrevious() { stepTo(false); }

} // namespace vt::ledger
