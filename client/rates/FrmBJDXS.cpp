/*
 * Shows the rates matching a filter as a price sheet and as a line list, and stores them with a
 * customer and two texts as one quotation. The caller sets the filter, item and number and then
 * calls Open, which fills m_lines, from which both grids are drawn. Open also keeps the stored
 * header and lines as the copies that Save passes on for checking. markClean records the four
 * header boxes, and isDirty, Save and the reload after a clash compare against that record. After
 * a successful save m_stored reads the quotation back through Open.
 */
#include "client/rates/FrmBJDXS.h"

#include "client/basedata/FrmBZ.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "client/grid/PrintHandoff.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_FrmBJDXS.h"

#include <QLineEdit>

namespace vt::rates {

namespace {

// Names the column layout of Sp2. The grid setup and the layout window must use the same name, or
// changes made there would not show here.
const QString kLinesLayout = QStringLiteral("frmseaBJD2");
const QString kSeaQuotePrint = QStringLiteral("2040");

} // namespace

FrmBJDXS::FrmBJDXS(QWidget *parent) : SaveOnCloseDialog(parent), ui(std::make_unique<Ui::FrmBJDXS>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmBJDXS"));
    ui->txtKHDM->setVisible(false);

    // The button's state is read again on closing: with Cmd1 disabled the window counts nothing as
    // unsaved and closes without asking.
    const bool mayWrite = core::HasCmdRight(kSeaQuoteModule, QStringLiteral("N"));
    ui->Cmd1->setEnabled(mayWrite);
    connect(ui->Cmd1, &QPushButton::clicked, this, [this] { Save(); });
    connect(ui->Cmd2, &QPushButton::clicked, this, &FrmBJDXS::reject);
    connect(ui->Cmd3, &QPushButton::clicked, this, &FrmBJDXS::ExportSheet);
    connect(ui->Command1, &QPushButton::clicked, this, &FrmBJDXS::OpenLayout);
    connect(ui->Command2, &QPushButton::clicked, this, [this] { Print(); });
    connect(ui->CmdButton1, &QToolButton::clicked, this, [this] {
        core::editPicked().code.clear();
        core::editPicked().text.clear();
        grid::frmSearchSmall dlg(13, this);
        if (!dlg.loadFailed())
            ui::runModal(dlg);
        const auto pick = dlg.picked();
        core::editPicked().code.clear();
        core::editPicked().text.clear();
        // A cancelled look-up leaves the customer alone. setText does not emit textEdited, so
        // filling in the name here does not clear the code just set.
        if (!pick.code.isEmpty()) {
            ui->txtKHDM->setText(pick.code);
            ui->TxtKHMC->setText(pick.text);
        }
    });
    // A customer name typed over forgets the chosen code.
    connect(ui->TxtKHMC, &QLineEdit::textEdited, ui->txtKHDM, &QLineEdit::clear);
    // The box is written only when the text window reports a change to take over; otherwise it
    // keeps what it had.
    const auto editText = [this](QLineEdit *box) {
        QString text = box->text();
        if (basedata::FrmBZ::edit(text, this))
            box->setText(text);
    };
    connect(ui->CmdButton2, &QToolButton::clicked, this, [this, editText] { editText(ui->TxtKSY); });
    connect(ui->CmdButton3, &QToolButton::clicked, this, [this, editText] { editText(ui->TxtJSY); });

    spread::SpreadGrid *s1 = ui->Sp1;
    s1->setMaxCols(SheetColCount);
    s1->setMaxRows(0);
    s1->SetText(0, 0, QStringLiteral("序号"));
    // Captions and widths run in the order of SheetCol, with one entry for each of its 12 columns:
    // Sheet20GP is 5 and takes heads[4]. A new column needs an entry in both arrays and in the
    // cells of showSheet.
    const char *heads[] = {"船公司名称", "卸货港", "国家", "航线", "20’GP", "40’GP", "40’HQ",
                           "运输条款", "运费条款", "CLS", "ETD", "备注"};
    const double widths[] = {24, 12, 8, 8, 11, 11, 11, 9, 18, 10, 8, 16};
    for (int c = 1; c <= SheetColCount; ++c) {
        s1->SetText(c, 0, QString::fromUtf8(heads[c - 1]));
        s1->setColWidth(c, widths[c - 1]);
    }
    for (int c : {int(Sheet20GP), int(Sheet40GP), int(Sheet40HQ)})
        s1->setColAlignment(c, spread::HAlign::Right);
    for (spread::SpreadGrid *g : {ui->Sp1, ui->Sp2})
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resize(1180, 660);
}

// Defined here because unique_ptr needs the complete Ui::FrmBJDXS to delete it, and the header
// only declares that class.
FrmBJDXS::~FrmBJDXS() = default;

spread::SpreadGrid *FrmBJDXS::Sp1() const { return ui->Sp1; }
spread::SpreadGrid *FrmBJDXS::Sp2() const { return ui->Sp2; }

// Joins the boxes with a control character as separator. The order, customer code, customer name,
// opening text, closing text, is relied on by index in Save and offerReloadKeepingEdits, which
// split the string again.
QString FrmBJDXS::headerState() const
{
    return ui->txtKHDM->text() + QChar(1) + ui->TxtKHMC->text() + QChar(1) + ui->TxtKSY->text() + QChar(1)
        + ui->TxtJSY->text();
}

void FrmBJDXS::markClean() { m_clean = headerState(); }

void FrmBJDXS::showHeader(const seaclsE_BJD &head)
{
    ui->txtKHDM->setText(head.KHDM().trimmed());
    ui->TxtKHMC->setText(head.KHMC());
    ui->TxtKSY->setText(head.KSY());
    ui->TxtJSY->setText(head.JSY());
}

// A quotation not yet stored is dirty even with all boxes untouched, so closing a freshly
// generated sheet still asks.
bool FrmBJDXS::isDirty() const { return !m_saved || headerState() != m_clean; }

// Also serves as the reload after a save, so it first drops everything from the previous load.
// False means that the rates or the stored quotation could not be read; in the second case the
// lines found are still shown.
bool FrmBJDXS::Open()
{
    ui->TxtBJBH->clear();
    ui->txtKHDM->clear();
    ui->TxtKHMC->clear();
    ui->TxtKSY->clear();
    ui->TxtJSY->clear();
    m_dropped.clear();
    m_saved = false;
    m_voidSeen = false;
    QStringList stored;
    m_loadedHead.reset();
    m_loadedLines.clear();
    // The stored quotation read whole: else what the window shows is not it.
    bool storedRead = true;
    if (!XBJBH.trimmed().isEmpty()) {
        seaclsE_BJD head;
        if (head.FindRecord(XBJBH)) {
            showHeader(head);
            m_loadedHead = head;
            // Set only when the header was found, so a number with no stored header still counts
            // as unsaved.
            m_saved = true;
        } else if (head.lastError().isError()) {
            ui::showMessage(head.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
            storedRead = false;
        }
        // The copies a save is checked against, line by line.
        db::DbError error;
        if (!LoadSeaQuoteLines(XBJBH, m_loadedLines, error)) {
            ui::showMessage(error.message, ui::Icon::Critical, ui::kDefaultTitle);
            storedRead = false;
        }
        // A voided line was no part of the quotation: dropping it loses nothing.
        for (const seaclsE_BJMX &l : m_loadedLines)
            if (!l.Voided())
                stored << l.BH().trimmed();
    }
    ui->TxtBJBH->setText(XBJBH.trimmed());
    grid::SetupSpreadColumns(kLinesLayout, ui->Sp2, 0, true, false);
    ui->Sp2->SetText(0, 0, QStringLiteral("序号"));
    db::DbError error;
    // When the rates cannot be read both grids are emptied, so that lines from an earlier load do
    // not stay beside the new header.
    if (!LoadSeaRateLines(SeachString, m_lines, error)) {
        m_lines.clear();
        showLines();
        showSheet();
        ui::showMessage(error.message, ui::Icon::Critical, ui::kDefaultTitle);
        markClean();
        return false;
    }
    // The rate numbers found now. With A, B and C stored and A and C found again, B ends up in
    // m_dropped and is named in the warning below.
    QStringList now;
    for (seaclsE_BJMX &l : m_lines) {
        now << l.BH().trimmed();
        // The mode is changed for this one assignment and put back at once, so later changes to
        // the line run in normal mode.
        l.dr = core::Record::ModeDefaults;
        l.setBJBH(XBJBH.trimmed());
        l.dr = core::Record::ModeNormal;
    }
    for (const QString &bh : stored)
        if (!now.contains(bh))
            m_dropped << bh;
    // A line voided in the stored quotation stays there as it is: kept with
    // the lines, so that a save leaves it, and shown nowhere.
    for (const seaclsE_BJMX &l : m_loadedLines)
        if (l.Voided() && !now.contains(l.BH().trimmed()))
            m_lines.push_back(l);
    showLines();
    showSheet();
    // Must come after the boxes are filled, since it takes their present texts as the unedited
    // state.
    markClean();
    // A remake must not lose lines unnoticed (an audited quotation keeps its
    // flags while its lines change).
    if (!m_dropped.isEmpty())
        ui::showMessage(QStringLiteral("原报价单中有%1条明细的运价已经失效或不再符合条件，保存后将不再包含：\n%2")
                            .arg(m_dropped.size())
                            .arg(m_dropped.join(QStringLiteral("、"))),
                        ui::Icon::Warning, ui::kDefaultTitle);
    m_stored.follow(this, {{QStringLiteral("seae_bjd")}, {QStringLiteral("seae_bjmx")}});
    return storedRead;
}

void FrmBJDXS::showLines()
{
    // The quotation's lines as it prints: a voided one stays out.
    std::vector<const seaclsE_BJMX *> shown;
    for (const seaclsE_BJMX &l : m_lines)
        if (!l.Voided())
            shown.push_back(&l);
    spread::SpreadGrid *g = ui->Sp2;
    // Going through zero rows discards the old cells, so a column skipped below cannot keep text
    // from the last drawing.
    g->setMaxRows(0);
    g->setMaxRows(int(shown.size()));
    // Finds the table column behind each grid column once, not again for every row. Grid columns
    // count from 1, so entry 0 is unused; a field the table does not know stays at -1 and its
    // cells blank.
    std::vector<int> columns(size_t(g->MaxCols() + 1), -1);
    for (int c = 1; c <= g->MaxCols(); ++c)
        columns[size_t(c)] = seaclsE_BJMX::Table().indexOf(g->DataField(c));
    for (int r = 0; r < int(shown.size()); ++r) {
        const seaclsE_BJMX &l = *shown[size_t(r)];
        for (int c = 1; c <= g->MaxCols(); ++c) {
            const int col = columns[size_t(c)];
            if (col < 0)
                continue;
            QString text = l.value(col);
            // Decimal columns are shown as SeaAmountText formats them; a text that does not parse
            // as a number is shown as stored.
            if (const auto t = seaclsE_BJMX::Table().columns[size_t(col)].type; core::isDecimalType(t))
                if (const auto d = Decimal::parse(text))
                    text = SeaAmountText(*d);
            g->SetText(c, r + 1, text);
        }
    }
}

void FrmBJDXS::showSheet()
{
    db::DbError error;
    // A failure here empties the price sheet and gives a message, but Open goes on and the line
    // list stays usable.
    if (!BuildSeaPriceSheet(m_lines, FYXM, m_sheet, error)) {
        m_sheet.clear();
        ui::showMessage(error.message, ui::Icon::Warning, QString());
    }
    spread::SpreadGrid *g = ui->Sp1;
    g->setMaxRows(0);
    g->setMaxRows(int(m_sheet.size()));
    for (int r = 0; r < int(m_sheet.size()); ++r) {
        const SeaPriceSheetRow &s = m_sheet[size_t(r)];
        const QString cells[] = {s.carrier, s.port, s.country, s.lane, s.p20gp, s.p40gp,
                                 s.p40hq, s.ystk, s.yftk, s.cls, s.etd, s.bzh};
        for (int c = 1; c <= SheetColCount; ++c)
            g->SetText(c, r + 1, cells[c - 1]);
    }
}

// Returns true once header and lines are stored, whatever the read-back after it yields. On a
// refusal or failure the boxes keep their texts, unless the user agrees to a reload.
bool FrmBJDXS::Save()
{
    if (!m_stored.readyToWrite())
        return false;
    if (!core::CheckCmdRight(kSeaQuoteModule, QStringLiteral("N")))
        return false;
    seaclsE_BJD head;
    head.dr = core::Record::ModeDefaults;
    head.setBJBH(ui->TxtBJBH->text().trimmed());
    head.dr = core::Record::ModeNormal;
    // A stored quotation takes the boxes the clerk changed; the others stay
    // as loaded.
    const QStringList clean = m_clean.split(QChar(1));
    // An untouched box gives back the loaded value rather than its own text, so what the box
    // changed for display is not written as an edit. A new quotation has no such value and takes
    // the box.
    const auto boxOrLoaded = [&](int at, const QString &shown, const QString &loaded) {
        return m_loadedHead && !IsNew && clean.value(at) == shown ? loaded : shown;
    };
    const seaclsE_BJD loadedHead = m_loadedHead ? *m_loadedHead : seaclsE_BJD();
    // The chain stops at the first value refused, so lastError tells about that one and the
    // statement below is not reached.
    if (!head.setKHDM(boxOrLoaded(0, ui->txtKHDM->text(), loadedHead.KHDM()).trimmed())
        || !head.setKHMC(boxOrLoaded(1, ui->TxtKHMC->text(), loadedHead.KHMC()))
        || !head.setKSY(boxOrLoaded(2, ui->TxtKSY->text(), loadedHead.KSY()))
        || !head.setJSY(boxOrLoaded(3, ui->TxtJSY->text(), loadedHead.JSY()))) {
        // One box: the reason, then that nothing was saved.
        ui::showMessage(head.lastError().message + QStringLiteral("\n保存失败！"), ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    // The loaded header is passed as null when none was read; otherwise it and the loaded lines
    // are what the stored quotation is compared with.
    const SeaQuoteOutcome out =
        SaveSeaQuotation(head, m_lines, IsNew, m_loadedHead ? &*m_loadedHead : nullptr, m_loadedLines);
    if (!out.ok) {
        // Stored after all, a new quotation is the window's under its number.
        m_stored.heldUnknown(QStringLiteral("报价单 %1").arg(head.BJBH().trimmed()), [this, number = head.BJBH().trimmed()] {
            XBJBH = number;
            IsNew = false;
        });
        // These three codes mean that the stored data is not what this window started from. A new
        // quotation has nothing to load again, so for it they fall through to the plain failure
        // message.
        const bool clash = out.error.code == core::kChangedElsewhere || out.error.code == core::kDeletedElsewhere
            || out.error.code == core::kKeyExists;
        if (clash && !IsNew) {
            // A quotation voided or deleted elsewhere has nothing to load
            // the edits over: said, and every later save is refused alike.
            seaclsE_BJD stored;
            // FindRecord is false both for a missing row and for a failed read, so lastError is
            // checked too: a read error must not pass for a deleted quotation.
            const bool live = stored.FindRecord(XBJBH) && stored.SC().trimmed() != QLatin1String("1");
            if (out.error.code == core::kDeletedElsewhere && !live && !stored.lastError().isError()) {
                m_voidSeen = true;
                ui::showMessage(out.error.message, ui::Icon::Warning, ui::kDefaultTitle);
                return false;
            }
            offerReloadKeepingEdits(out.error.message);
            return false;
        }
        ui::showMessage(out.error.message + QStringLiteral("\n保存失败！"), ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    // The window is the stored quotation's from now on: its header and lines
    // read back by its number are the copy the next save is checked against
    // and what the boxes and grids show.
    XBJBH = head.BJBH().trimmed();
    IsNew = false;
    if (afterSave)
        afterSave();
    m_stored.afterSave(QStringLiteral("保存成功！"), QStringLiteral("报价单 %1 ").arg(XBJBH));
    return true;
}

void FrmBJDXS::offerReloadKeepingEdits(const QString &why)
{
    // The boxes the clerk changed since the quotation was loaded.
    const QStringList clean = m_clean.split(QChar(1));
    QLineEdit *const boxes[] = {ui->txtKHDM, ui->TxtKHMC, ui->TxtKSY, ui->TxtJSY};
    // Code and name are both called "客户", and named holds a word once, so changing both lists the
    // customer a single time.
    const char *const names[] = {"客户", "客户", "开始语", "结束语"};
    QStringList typed;
    QStringList named;
    for (int i = 0; i < 4; ++i) {
        typed << boxes[i]->text();
        if (boxes[i]->text() != clean.value(i) && !named.contains(QString::fromUtf8(names[i])))
            named << QString::fromUtf8(names[i]);
    }
    const QString kept = named.isEmpty() ? QString()
                                         : QStringLiteral("您修改的%1将保留在窗口中，").arg(named.join(QStringLiteral("、")));
    if (ui::showMessage(why + QStringLiteral("\n\n是否重新载入报价单？") + kept + QStringLiteral("载入后请核对并再次保存。"),
                        ui::Icon::Warning, ui::kDefaultTitle, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    // Open puts the stored texts into the boxes and marks them clean. Edits set back after it
    // therefore count as unsaved wherever they differ from what is stored now.
    if (!Open())
        return;
    // The clerk's edits over the quotation as stored now: still to be saved.
    for (int i = 0; i < 4; ++i)
        if (typed[i] != clean.value(i))
            boxes[i]->setText(typed[i]);
}

void FrmBJDXS::ExportSheet()
{
    if (!core::CheckCmdRight(kSeaQuoteModule, QStringLiteral("E")))
        return;
    // Exports the grid on the tab in view: the price sheet on the first, the line list otherwise.
    grid::ExportSpreadToExcel(ui->SSTab1->currentIndex() == 0 ? ui->Sp1 : ui->Sp2);
}

void FrmBJDXS::OpenLayout()
{
    // Cleared first, so that a code found after the window closes can only come from this visit;
    // an empty one means that the layout was left as it was.
    core::editPicked().code.clear();
    listsettings::FrmListSet w(this);
    w.mObjectName = kLinesLayout;
    ui::runModal(w);
    if (core::picked().code.isEmpty())
        return;
    // The columns may now stand for other fields, so the corner caption is set again and the lines
    // are redrawn from m_lines without another query.
    grid::SetupSpreadColumns(kLinesLayout, ui->Sp2, 0, true, false);
    ui->Sp2->SetText(0, 0, QStringLiteral("序号"));
    showLines();
}

bool FrmBJDXS::Print()
{
    // The designer is given the number alone, so there must be a stored quotation behind it.
    if (!m_saved || ui->TxtBJBH->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("请先保存报价单！"), ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    const QString number = ui->TxtBJBH->text().trimmed();
    const bool shownVoided = m_voidSeen || (m_loadedHead && m_loadedHead->SC().trimmed() == QLatin1String("1"));
    switch (grid::CheckStoredBeforePrint(
        {QStringLiteral("报价单"), QStringLiteral("seae_bjd"), QStringLiteral("bjbh"), QStringLiteral("sc"), number, shownVoided})) {
    case grid::PrintGate::Print: return grid::RunPrintDesigner(kSeaQuotePrint, number);
    // Remembered so that the next print passes shownVoided as true; Open resets it.
    case grid::PrintGate::VoidedElsewhere: m_voidSeen = true; return false;
    case grid::PrintGate::Refused: return false;
    }
    return false;
}

bool FrmBJDXS::hasUnsavedChanges() const { return isDirty() && ui->Cmd1->isEnabled(); }

// The question is asked only when there is something to save and Cmd1 is enabled; otherwise the
// first test lets the window close at once.
bool FrmBJDXS::mayClose()
{
    return !(isDirty() && ui->Cmd1->isEnabled())
        || askSaveOrDiscard(QString(), [this] { return Save(); }, core::HasCmdRight(kSeaQuoteModule, QStringLiteral("N")));
}

} // namespace vt::rates
