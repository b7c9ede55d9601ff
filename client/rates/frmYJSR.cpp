/*
 * Edits an air rate entry: header boxes and weight breaks shared by a list of destination ports,
 * where each ticked destination is stored under a rate number of its own. Data_Load() starts an
 * empty entry or shows a stored rate through ShowRate() and showStored(). The mapper ties the
 * boxes to m_rate, while m_loadedRate keeps the stored values that saving and deleting compare
 * with. Save() gathers boxes and grids with collect() and passes them to SaveRateEntry();
 * readStored() then shows the result from m_savedNumber and m_savedRows. While m_filling is set,
 * handlers take changes as the program's own.
 */
#include "client/rates/frmYJSR.h"
#include "client/core/OnePress.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmBZ.h"
#include "client/core/PopupMenu.h"
#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/core/UnsavedWork.h"
#include "client/core/TextUtils.h"
#include "client/grid/frmSearchSmall.h"
#include "client/rates/RateWindowParts.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmYJSR.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace vt::rates {

namespace {

// Decides the state of the buttons at opening and is checked again at each save and delete.
const QString kRateWriteRight = QStringLiteral("N");

void yjInfo(const QString &text) { ui::showMessage(text, ui::Icon::Information, ui::kDefaultTitle); }
void yjWarn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, ui::kDefaultTitle); }
void yjError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }

// Fills a combo box with the first column of a statement's rows.
void yjFillCombo(QComboBox *box, const QString &sql, const QVariantList &params = {})
{
    // The old text comes back only in an editable box and only after a successful query; without a
    // connection, or after a failed query, the box is left empty.
    const QString keep = box->currentText();
    box->clear();
    if (!core::IsConnected())
        return;
    auto rs = core::Db().query(sql, params);
    if (!rs) {
        yjError(core::Db().lastError().message);
        return;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        box->addItem(rs->at(r, 0).toString().trimmed());
    // Qt selects the first item added to an empty box that is not editable; -1 takes that back, so
    // no value is chosen that the user did not choose.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(keep);
}

// A price with two decimals at least and every digit it has.
// An authorised price, in cents.
QString yjPriceText(const Decimal &d) { return d.round(2, RoundingMode::HalfAwayFromZero).toString(2); }

} // namespace

frmYJSR::frmYJSR(QWidget *parent) : SaveOnCloseDialog(parent), ui(std::make_unique<Ui::frmYJSR>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmYJSR"));
    // 新增 keeps the boxes shown as the new entry's values; the rate they
    // came from, its removals and what its save wrote go.
    m_state.hold(mBH, m_rate, m_loadedRate, m_removed, m_savedNumber, m_savedRows);
    // The held fields are emptied for a new entry, but mIsNew has to become true, hence a step of
    // its own.
    m_state.holdWith([this] { mIsNew = true; });
    // With this set, the guarded handlers connected below neither mark the entry as edited nor
    // look up ratios and regions nor compute prices.
    m_filling = true;

    // Ties a code box, a name box and a browse button to one kind of lookup. The lookup has this
    // window as parent and is deleted with it.
    const auto bindLookup = [this](int kind, QLineEdit *code, QLineEdit *name, QAbstractButton *browse) {
        auto *b = new basedata::clsActorOperatorNew(this);
        b->strType = kind;
        b->bind(code, name, browse);
        return b;
    };
    m_carrier = bindLookup(12, ui->txtCGSCode, ui->txtCGS, ui->cmdCGS);
    m_agent = bindLookup(grid::frmSearchSmall::OverseasAgent, ui->txtDLGSCode, ui->txtDLGS, ui->cmdDLGS);
    m_loading = bindLookup(grid::frmSearchSmall::Port, ui->Text5, ui->TXTZYG, ui->cmdZYG);
    m_transit1 = bindLookup(grid::frmSearchSmall::Port, ui->Text3, ui->txtZZG, ui->cmdZZG);
    m_transit2 = bindLookup(grid::frmSearchSmall::Port, ui->Text1, ui->txtZZG2, ui->cmdZZG2);

    fillLists();
    setupGrids();

    using core::MapKind;
    // Binds a control to a column of m_rate. A load therefore assigns to m_rate and then calls
    // fillControls(), and writeBack() brings the boxes' values into it again.
    const auto map = [this](QWidget *w, const char *column, MapKind kind, int decimals = 2) {
        m_mapper.addMapping(w, &m_rate, QString::fromLatin1(column), kind, decimals);
    };
    map(ui->txtLXMC, "LXMC", MapKind::Combo);
    map(ui->txtCGSCode, "CGSDM", MapKind::Code);
    map(ui->txtCGS, "CGSMC", MapKind::Text);
    map(ui->txtDLGSCode, "DLGSDM", MapKind::Code);
    map(ui->txtDLGS, "DLGSMC", MapKind::Text);
    map(ui->Text5, "ZYGDM", MapKind::Code);
    map(ui->TXTZYG, "ZYGMC", MapKind::Text);
    map(ui->Text3, "ZZGDM", MapKind::Code);
    map(ui->txtZZG, "ZZGMC", MapKind::Text);
    map(ui->Text1, "ZZGDM2", MapKind::Code);
    map(ui->txtZZG2, "ZZGMC2", MapKind::Text);
    map(ui->cboHX, "HXMC", MapKind::Combo);
    map(ui->txtXYH, "XYH", MapKind::Text);
    map(ui->TXTJHD, "JHD", MapKind::Combo);
    map(ui->cboJSDW, "JSDW", MapKind::Combo);
    map(ui->txtHB, "HB", MapKind::Text);
    map(ui->cboHWLX, "HWLX", MapKind::Combo);
    map(ui->cboXSYXM, "XSYXM", MapKind::Combo);
    // The column holds the position of the choice as text, so showStored() and collect() also set
    // it by index, beside this mapping.
    map(ui->cboTY, "TY", MapKind::Combo);
    // Commission as money (or a percentage) to cents.
    map(ui->txtYJ1, "YJ1", MapKind::Decimal, 2);
    map(ui->dtpSXRQ, "SXRQ", MapKind::Date);
    map(ui->dtpSXRQ1, "SXRQ1", MapKind::Date);
    ui->dtpSXRQ1->setToolTip(kRateEndDateTip);
    ui->Label17->setToolTip(kRateEndDateTip);
    // A ratio of 110 reads "110", not with the column's four decimals.
    map(ui->txtMLBL, "MLBL", MapKind::Number);
    map(ui->txtMLXZZ, "MLXZZ", MapKind::Number);
    map(ui->CboHQ, "HQ", MapKind::Combo);
    m_mapper.showErrorsOf(m_rate);
    // The rate as loaded, which 删除 and the untouched breaks compare with:
    // when the boxes take this desk's save made in another window, it
    // takes the stored row with them.
    m_mapper.keepLoadedCopy(&m_rate, &m_loadedRate);

    const bool mayWrite = core::HasCmdRight(kRateModule, kRateWriteRight);
    ui->cmdSave->setEnabled(mayWrite);
    ui->cmdDel->setEnabled(mayWrite);

    connect(ui->cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(ui->cmdDel, &QPushButton::clicked, this, [this] { DeleteShown(); });
    connect(ui->cmdNew, &QPushButton::clicked, this, &frmYJSR::NewEntry);
    connect(ui->cmdPrev, &QPushButton::clicked, this, &frmYJSR::StepPrevious);
    connect(ui->cmdNext, &QPushButton::clicked, this, &frmYJSR::StepNext);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmYJSR::reject);

    connect(ui->cboTY, &QComboBox::currentIndexChanged, this, [this] { showRebateUnit(); });
    // A salesman picked by hand brings the ratio and correction of the grade. During a fill this
    // waits, because showStored() makes the same call at a chosen point and then puts the stored
    // values back.
    connect(ui->cboXSYXM, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            salesmanChanged();
    });
    // A new carrier has other regions, so the region list is rebuilt. A fill skips this, and
    // showStored() calls it once the code box is filled.
    connect(ui->txtCGSCode, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            carrierChanged();
    });
    // activated is raised by the user's choice alone, not when carrierChanged() clears and refills
    // the box, so this handler needs no m_filling test.
    connect(ui->CboHQ, &QComboBox::activated, this, [this] { regionChosen(); });
    // The priced rows follow a changed ratio or correction at once.
    for (QLineEdit *box : {ui->txtMLBL, ui->txtMLXZZ})
        connect(box, &QLineEdit::textChanged, this, [this] {
            // A fill sets the prices itself, as zeros or as stored, and computed ones must not
            // replace them.
            if (m_filling)
                return;
            for (int row = 1; row <= int(kWeightBreaks.size()); ++row)
                showAuthorisedPrice(row);
        });
    connect(ui->txtYJ1, &QLineEdit::editingFinished, this, [this] {
        const QString t = ui->txtYJ1->text().trimmed();
        // An empty box counts as 0. Text that is no amount is named in a message and then replaced
        // by 0.00.
        const auto d = ParseRateAmount(t.isEmpty() ? QStringLiteral("0") : t);
        if (!d)
            yjError(QStringLiteral("佣金“%1”不是有效的数值！").arg(t));
        // Rounds to cents with halves away from zero: a parsed 12.345 is shown as 12.35, and 12.5
        // as 12.50.
        ui->txtYJ1->setText(yjPriceText(d ? *d : Decimal(0)));
    });

    spread::SpreadGrid *s1 = ui->sp1;
    s1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(s1, &QWidget::customContextMenuRequested, this, &frmYJSR::showDestinationsPopup);
    connect(s1, &spread::SpreadGrid::Change, this, [this](int, int) {
        if (!m_filling)
            m_gridDirty = true;
    });
    connect(s1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Model indexes count from 0, the grid's rows and columns from 1.
        const int row = index.row() + 1;
        if (index.column() + 1 != DestRemark || row < 1 || row > ui->sp1->MaxRows())
            return;
        QString text = ui->sp1->GetText(DestRemark, row);
        if (basedata::FrmBZ::edit(text, this)) {
            // setCell() keeps the grid's change handler quiet, so the edit has to be marked by
            // hand after it.
            setCell(ui->sp1, DestRemark, row, text);
            m_gridDirty = true;
        }
    });
    spread::SpreadGrid *s2 = ui->sp2;
    connect(s2, &spread::SpreadGrid::Change, this, [this](int, int) {
        if (!m_filling)
            m_gridDirty = true;
    });
    // The price is computed once the cell is left, not at each key, so that a half-typed rate
    // raises no message.
    connect(s2, &spread::SpreadGrid::LeaveCell, this, [this](int col, int row, int, int) {
        if (col == BreakRate)
            leaveRateCell(row);
    });

    m_filling = false;
    resize(1180, 660);
}

frmYJSR::~frmYJSR() = default;

spread::SpreadGrid *frmYJSR::sp1() const { return ui->sp1; }
spread::SpreadGrid *frmYJSR::sp2() const { return ui->sp2; }

void frmYJSR::fillLists()
{
    ui->txtLXMC->addItems({QStringLiteral("运费"), QStringLiteral("头程运费")});
    ui->cboJSDW->addItems({QString(), QStringLiteral("承运人"), QStringLiteral("代理")});
    // The entry at position i also carries i as its data, in step with the TY column, which stores
    // that position.
    for (int i = 0; i < kRebateKinds.size(); ++i)
        ui->cboTY->addItem(kRebateKinds[i], QString::number(i));
    yjFillCombo(ui->cboXSYXM, QStringLiteral("SELECT cname FROM inf_user WHERE nullity = 1 AND issales = 1 ORDER BY cname"));
    yjFillCombo(ui->cboHX, QStringLiteral("SELECT lineid FROM inf_lane WHERE flag = 0 ORDER BY lineid"));
    yjFillCombo(ui->cboHWLX, QStringLiteral("SELECT codevalue FROM inf_standardcodedetail WHERE codetype = 'HWSX' "
                                          "ORDER BY codevalue"));
    yjFillCombo(ui->TXTJHD, QStringLiteral("SELECT codevalue FROM inf_standardcodedetail WHERE codetype = 'PortPace' "
                                         "ORDER BY codevalue"));
}

void frmYJSR::setupGrids()
{
    spread::SpreadGrid *s1 = ui->sp1;
    s1->setMaxCols(DestColCount);
    s1->setMaxRows(0);
    // Captions and widths are taken by position, one for each destination column starting at
    // column 1. A column added to the enum needs an entry in both arrays.
    const char *destCaptions[] = {"选择", "代码", "名称", "英文名称", "备注", "底价编号"};
    const double destWidths[] = {6, 10, 22, 20, 30, 14};
    for (int c = 1; c <= DestColCount; ++c) {
        s1->SetText(c, 0, QString::fromUtf8(destCaptions[c - 1]));
        s1->setDataField(c, QString::fromUtf8(destCaptions[c - 1]));
        s1->setColWidth(c, destWidths[c - 1]);
    }
    s1->setColCellType(DestTick, spread::CellType::CheckBox);
    // The hidden columns still matter: destinations() reads code, English name and rate number
    // back from the grid, which is where the rows are kept.
    s1->setColHidden(DestCode, true);
    s1->setColLocked(DestName, true);
    s1->setColHidden(DestEName, true);
    s1->setColHidden(DestBH, true);
    s1->setColLocked(DestBH, true);

    spread::SpreadGrid *s2 = ui->sp2;
    s2->setMaxCols(BreakColCount);
    // One fixed row for each weight break: grid row b + 1 belongs to kWeightBreaks[b], the column
    // headed 0 being its label.
    s2->setMaxRows(int(kWeightBreaks.size()));
    s2->SetText(0, 0, QStringLiteral("计量规格"));
    s2->SetText(BreakRate, 0, QStringLiteral("运价"));
    s2->SetText(BreakPrice, 0, QStringLiteral("授权价"));
    s2->SetText(BreakCurrency, 0, QStringLiteral("币别"));
    s2->setColWidth(BreakRate, 14);
    s2->setColWidth(BreakPrice, 14);
    s2->setColWidth(BreakCurrency, 10);
    s2->setColAlignment(BreakRate, spread::HAlign::Right);
    s2->setColAlignment(BreakPrice, spread::HAlign::Right);
    for (int b = 0; b < int(kWeightBreaks.size()); ++b)
        s2->SetText(0, b + 1, QString::fromLatin1(kWeightBreaks[size_t(b)].label));
    // Without a connection, or after a failed query, the list of currencies stays empty;
    // resetBreaks() writes CNY into the cells all the same.
    QStringList currencies;
    if (core::IsConnected()) {
        auto rs = core::Db().query(QStringLiteral("SELECT curid FROM inf_currencykind ORDER BY curid"));
        if (rs)
            for (int r = 0; r < rs->recordCount(); ++r)
                currencies << rs->at(r, 0).toString().trimmed();
        else
            yjError(core::Db().lastError().message);
    }
    s2->setColCellType(BreakCurrency, spread::CellType::ComboBox);
    s2->setColComboItems(BreakCurrency, currencies);
    resetBreaks();
}

// Writes a cell as the program's own change. The earlier value of m_filling is put back rather
// than false, so that a call inside a larger fill does not end that fill's protection.
void frmYJSR::setCell(spread::SpreadGrid *g, int col, int row, const QString &text)
{
    const bool filling = m_filling;
    m_filling = true;
    g->SetText(col, row, text);
    m_filling = filling;
}

void frmYJSR::resetBreaks()
{
    for (int b = 1; b <= int(kWeightBreaks.size()); ++b) {
        setCell(ui->sp2, BreakRate, b, QStringLiteral("0.00"));
        setCell(ui->sp2, BreakPrice, b, QStringLiteral("0.00"));
        setCell(ui->sp2, BreakCurrency, b, QStringLiteral("CNY"));
    }
}

void frmYJSR::showRebateUnit() { ui->lblPercent->setVisible(ui->cboTY->currentIndex() == 1); }

// Takes what the boxes and grids now hold as unedited. m_removed is not touched, so a removal
// still waiting for the save keeps isDirty() true.
void frmYJSR::markClean()
{
    m_mapper.markClean();
    m_gridDirty = false;
}

bool frmYJSR::isDirty() const { return m_gridDirty || m_mapper.isDirty() || !m_removed.isEmpty(); }

// The fields a new entry starts with (also 新增).
void frmYJSR::applyDefaults()
{
    ui->txtLXMC->setCurrentIndex(0);
    ui->cboTY->setCurrentIndex(0);
    ui->cboJSDW->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    ui->dtpSXRQ->setDate(today);
    // addMonths() falls back to the last day of a shorter month: an entry begun on 31 January ends
    // on 28 or 29 February.
    ui->dtpSXRQ1->setDate(today.addMonths(1));
    showRebateUnit();
}

void frmYJSR::Data_Load()
{
    m_filling = true;
    m_removed.clear();
    // A blank number means a new entry as well, so mIsNew is set to agree with it before anything
    // else reads it.
    if (mIsNew || mBH.trimmed().isEmpty()) {
        mIsNew = true;
        setWindowTitle(QStringLiteral("运价输入"));
        m_rate = clsE_DJ();
        m_loadedRate = m_rate;
        // Empties the mapped boxes from the blank record. The defaults must come after it, or they
        // would be wiped again.
        m_mapper.fillControls();
        applyDefaults();
        ui->txtYJ1->setText(QStringLiteral("0.00"));
        RatioDefaults d;
        db::DbError error;
        if (!ReadRatioDefaults(d, error))
            yjError(error.message);
        ui->txtMLBL->setText(d.ratio.normalized().toString());
        ui->txtMLXZZ->setText(d.correction.normalized().toString());
        ui->txtMLBL->setReadOnly(false);
        ui->txtMLXZZ->setReadOnly(false);
        setDestinations({});
        resetBreaks();
        m_filling = false;
        markClean();
        return;
    }
    // Lowered before the lookup, because ShowRate() may return early and would leave the handlers
    // switched off. showStored() raises it again for its own fill.
    m_filling = false;
    ShowRate(mBH);
}

// Finds and checks the rate before it changes anything on the window, so a false return leaves the
// rate shown before; stepTo() relies on that.
bool frmYJSR::ShowRate(const QString &bh)
{
    clsE_DJ loaded;
    if (!loaded.FindRecord(bh)) {
        if (loaded.lastError().isError())
            core::ShowRecordError(loaded, ui::Icon::Warning, ui::kDefaultTitle);
        else
            yjWarn(QStringLiteral("运价数据检索失败！"));
        return false;
    }
    if (loaded.isFlaggedDeleted()) {
        yjWarn(QStringLiteral("运价“%1”已经删除！").arg(bh.trimmed()));
        return false;
    }
    // A stored rate has one destination, so the list starts as a single row with just the number;
    // storedDestinations() fills in the rest.
    RateDestination d;
    // The number as stored: a blank an older release left after it is part of it.
    d.bh = loaded.BH();
    showStored(loaded, storedDestinations({d}));
    return true;
}

// Completes each row from the rate stored under its number. A row without a number, or whose rate
// is not found, is returned as it came, so the result has the same rows in the same order.
std::vector<RateDestination> frmYJSR::storedDestinations(std::vector<RateDestination> rows) const
{
    for (RateDestination &d : rows) {
        clsE_DJ stored;
        if (d.bh.trimmed().isEmpty() || !stored.FindRecord(d.bh))
            continue;
        d.ticked = true;
        d.code = stored.XHGDM().trimmed();
        d.name = stored.XHGMC();
        d.remark = stored.BZH();
        // The English name is looked up in the port table by the trimmed code, as the other values
        // set here come from the rate itself.
        if (core::IsConnected())
            d.englishName =
                core::Db().scalar(QStringLiteral("SELECT ename FROM inf_port WHERE portid = ?"), {d.code}).toString();
    }
    return rows;
}

// Puts a stored rate on the window. The order counts: some steps replace what earlier ones set, so
// the region, then ratio and correction, then the prices are written after whatever could disturb
// them.
void frmYJSR::showStored(const clsE_DJ &loaded, const std::vector<RateDestination> &rows)
{
    m_filling = true;
    mIsNew = false;
    mBH = loaded.BH();
    m_removed.clear();
    setWindowTitle(QStringLiteral("运价查看 - [") + mBH.trimmed() + QLatin1Char(']'));
    m_rate = loaded;
    m_loadedRate = loaded;
    m_mapper.fillControls();
    // A value outside 0 to 2 goes to the nearer end, and text that is no number gives 0: "7"
    // selects entry 2, a blank selects entry 0.
    ui->cboTY->setCurrentIndex(qBound(0, loaded.TY().toInt(), 2));
    showRebateUnit();
    // Needs the carrier's code already in its box. It clears the region box while rebuilding the
    // list, so the stored region is set after it.
    carrierChanged();
    ui->CboHQ->setCurrentText(loaded.value(clsE_DJ::HQCol));
    setDestinations(rows);
    for (int b = 0; b < int(kWeightBreaks.size()); ++b) {
        const auto r = loaded.decimalValue(clsE_DJ::rateColumn(b));
        // An empty rate shows as 0.00. keepUntouchedBreaks() builds the same text to see whether
        // the cell was edited, so both must format alike.
        setCell(ui->sp2, BreakRate, b + 1, (r ? *r : Decimal(0)).toString(2));
        setCell(ui->sp2, BreakCurrency, b + 1, loaded.value(clsE_DJ::currencyColumn(b)).trimmed());
    }
    // The salesman's grade may lock the ratio box; the stored ratio and
    // correction are shown whatever it says.
    m_filling = false;
    salesmanChanged();
    m_filling = true;
    // Puts back what salesmanChanged() may have replaced: a rate stored with a ratio of 110 still
    // shows 110 when the grade now says 120. With m_filling raised, no prices are computed from
    // it.
    m_mapper.fillColumns(&m_rate, {QStringLiteral("MLBL"), QStringLiteral("MLXZZ")});
    // The prices as stored, beside the ratio they were computed with.
    for (int b = 0; b < int(kWeightBreaks.size()); ++b) {
        const auto p = loaded.decimalValue(clsE_DJ::authorisedColumn(b));
        setCell(ui->sp2, BreakPrice, b + 1, yjPriceText(p ? *p : Decimal(0)));
    }
    // The correction is locked for a stored rate; Data_Load() and NewEntry() unlock it for a new
    // one.
    ui->txtMLXZZ->setReadOnly(true);
    m_filling = false;
    // Comes last, because it takes what the boxes hold at this moment as the unedited state.
    markClean();
}

// Copies the rows out of the grid. Changes to the list go the same way round: take this copy,
// alter it, and hand it to setDestinations().
std::vector<RateDestination> frmYJSR::destinations() const
{
    std::vector<RateDestination> rows;
    spread::SpreadGrid *s1 = ui->sp1;
    for (int r = 1; r <= s1->MaxRows(); ++r) {
        RateDestination d;
        d.ticked = s1->GetText(DestTick, r) == QLatin1String("1");
        d.code = s1->GetText(DestCode, r);
        d.name = s1->GetText(DestName, r);
        d.englishName = s1->GetText(DestEName, r);
        d.remark = s1->GetText(DestRemark, r);
        d.bh = s1->GetText(DestBH, r);
        rows.push_back(d);
    }
    return rows;
}

// Replaces every row of the grid as the program's own change. It does not mark the entry as
// edited; callers acting for the user set m_gridDirty themselves.
void frmYJSR::setDestinations(const std::vector<RateDestination> &rows)
{
    const bool filling = m_filling;
    m_filling = true;
    spread::SpreadGrid *s1 = ui->sp1;
    s1->setMaxRows(0);
    s1->setMaxRows(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const RateDestination &d = rows[size_t(i)];
        s1->SetText(DestTick, i + 1, d.ticked ? QStringLiteral("1") : QStringLiteral("0"));
        s1->SetText(DestCode, i + 1, d.code);
        s1->SetText(DestName, i + 1, d.name);
        s1->SetText(DestEName, i + 1, d.englishName);
        s1->SetText(DestRemark, i + 1, d.remark);
        s1->SetText(DestBH, i + 1, d.bh);
    }
    m_filling = filling;
}

// Unlike Data_Load(), this keeps most boxes and the weight breaks as starting values for the next
// rate. The destinations go, and the defaults of applyDefaults() are set again.
void frmYJSR::NewEntry()
{
    m_filling = true;
    m_state.startNew();
    setWindowTitle(QStringLiteral("运价输入"));
    applyDefaults();
    setDestinations({});
    ui->txtMLXZZ->setReadOnly(false);
    m_filling = false;
    // The kept values are not stored under the new entry, so it counts as edited from the start
    // and closing the window asks about saving.
    m_gridDirty = true;
}

void frmYJSR::leaveRateCell(int row)
{
    if (row < 1 || row > int(kWeightBreaks.size()))
        return;
    const QString text = ui->sp2->GetText(BreakRate, row).trimmed();
    // An empty cell counts as 0. A rate that cannot be read is named, becomes 0 and is still
    // priced below, so that no price of an earlier rate remains.
    auto rate = ParseRateAmount(text.isEmpty() ? QStringLiteral("0") : text);
    if (!rate) {
        yjError(QStringLiteral("运价“%1”不是有效的数值！").arg(text));
        rate = Decimal(0);
    }
    // Shows the rate in one form, 12 becoming 12.00, whichever way it was typed.
    setCell(ui->sp2, BreakRate, row, rate->toString(2));
    showAuthorisedPrice(row);
}

void frmYJSR::showAuthorisedPrice(int row)
{
    // Shown for information; the save computes it again by the same rule.
    const auto box = [](const QString &t) {
        // A ratio or correction that cannot be read counts as 0, since this also runs while those
        // boxes are being typed in. An unreadable rate instead leaves the old price standing.
        return ParseRateAmount(t.trimmed().isEmpty() ? QStringLiteral("0") : t).value_or(Decimal(0));
    };
    const QString text = ui->sp2->GetText(BreakRate, row).trimmed();
    const auto rate = ParseRateAmount(text.isEmpty() ? QStringLiteral("0") : text);
    if (!rate)
        return;
    const Decimal price = ComputeAuthorisedPrice(*rate, box(ui->txtMLBL->text()), box(ui->txtMLXZZ->text()));
    setCell(ui->sp2, BreakPrice, row, yjPriceText(price));
}

// Takes ratio and correction from the salesman's grade and locks the ratio box. With no salesman,
// a failed lookup or no grade found, it returns early and leaves both boxes and the lock as they
// were.
void frmYJSR::salesmanChanged()
{
    const QString salesman = ui->cboXSYXM->currentText();
    if (salesman.isEmpty())
        return;
    bool found = false;
    Decimal ratio, correction;
    db::DbError error;
    if (!LookupSalesmanRatio(salesman, found, ratio, correction, error)) {
        yjError(error.message);
        return;
    }
    if (!found) {
        ui::showMessage(QStringLiteral("请先设置授权价修订值！"), ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    // When m_filling is down, each of the two boxes that changes recomputes all prices, so after
    // the second one they rest on both new values.
    ui->txtMLBL->setText(ratio.normalized().toString());
    ui->txtMLXZZ->setText(correction.normalized().toString());
    ui->txtMLBL->setReadOnly(true);
}

// Rebuilds the region list for the carrier in the code box. Without a carrier or a connection, or
// after a failed query, the list stays empty.
void frmYJSR::carrierChanged()
{
    const QString keep = ui->CboHQ->currentText();
    ui->CboHQ->clear();
    const QString carrier = ui->txtCGSCode->text().trimmed();
    if (carrier.isEmpty() || !core::IsConnected())
        return;
    auto rs = core::Db().query(QStringLiteral("SELECT hqmc FROM a_hqmc WHERE khbm = ? ORDER BY hqmc"), {carrier});
    if (!rs) {
        yjError(core::Db().lastError().message);
        return;
    }
    // The blank entry lets a rate have no region.
    ui->CboHQ->addItem(QString());
    for (int r = 0; r < rs->recordCount(); ++r)
        ui->CboHQ->addItem(rs->at(r, 0).toString().trimmed());
    // In a box that is not editable this selects the earlier region only if the new carrier has it
    // too.
    ui->CboHQ->setCurrentText(keep);
}

void frmYJSR::regionChosen()
{
    // Only a new entry takes its ports from the region; for a stored rate the list holds rows with
    // their own numbers, which must not be replaced.
    if (!mIsNew || !core::IsConnected())
        return;
    const QString carrier = ui->txtCGSCode->text().trimmed();
    const QString region = ui->CboHQ->currentText();
    auto rs = core::Db().query(QStringLiteral("SELECT gkdm, gkmc FROM a_hqgk WHERE khbm = ? AND hq = ? ORDER BY gkdm"),
                               {carrier, region});
    if (!rs) {
        yjError(core::Db().lastError().message);
        return;
    }
    std::vector<RateDestination> rows;
    for (int r = 0; r < rs->recordCount(); ++r) {
        RateDestination d;
        d.code = rs->at(r, 0).toString().trimmed();
        d.name = rs->at(r, 1).toString().trimmed();
        // The query gives one name for each port, so it serves as the English name as well.
        d.englishName = d.name;
        rows.push_back(d);
    }
    // Replaces the whole list, ports added by hand included.
    setDestinations(rows);
    m_gridDirty = true;
}

// Appends a port without a rate number; the save gives it one. A blank code is refused silently, a
// port already in the list with a message.
bool frmYJSR::AddDestination(const QString &code, const QString &name)
{
    if (code.trimmed().isEmpty())
        return false;
    for (const RateDestination &d : destinations()) {
        if (core::SameKey(d.code, code)) {
            yjWarn(QStringLiteral("港口已经存在列表中，不需重复添加！"));
            return false;
        }
    }
    auto rows = destinations();
    RateDestination d;
    d.code = code.trimmed();
    d.name = name;
    d.englishName = name;
    rows.push_back(d);
    setDestinations(rows);
    m_gridDirty = true;
    return true;
}

// Takes a row, counted from 1, off the list. A row without a rate number goes at once, as nothing
// is stored for it.
bool frmYJSR::RemoveDestination(int row)
{
    auto rows = destinations();
    if (row < 1 || row > int(rows.size()))
        return false;
    const QString bh = rows[size_t(row - 1)].bh;
    if (!bh.trimmed().isEmpty()) {
        // A stored rate goes only with the next save, and only when asked.
        if (!ui::askYesNo(QStringLiteral("确实要删除该目的港的运价“%1”吗？保存后生效。").arg(bh.trimmed()), ui::kDefaultTitle,
                          ui::Icon::Warning))
            return false;
        // Kept exactly as stored, trailing blank included, for SaveRateEntry() to find the rate.
        // Until the list is emptied, isDirty() stays true.
        m_removed << bh;
    }
    rows.erase(rows.begin() + (row - 1));
    setDestinations(rows);
    m_gridDirty = true;
    return true;
}

void frmYJSR::showDestinationsPopup(const QPoint &pos)
{
    QMenu menu(QStringLiteral("港口"), this);
    QAction *add = menu.addAction(QStringLiteral("增加(&A)"));
    QAction *remove = menu.addAction(QStringLiteral("删除(&D)"));
    // Read before the menu opens, so the removal acts on the row that decided whether it was
    // enabled. It is the active row, not one worked out from pos.
    const int row = ui->sp1->ActiveRow();
    remove->setEnabled(row >= 1 && row <= ui->sp1->MaxRows());
    QAction *chosen = core::cPopupMenu::Run(menu, ui->sp1->viewport()->mapToGlobal(pos));
    if (chosen == add) {
        // The shared pick is cleared before and after the dialog, so this port is not taken for
        // the result of another lookup; the choice itself comes from the dialog.
        core::editPicked().code.clear();
        core::editPicked().text.clear();
        grid::frmSearchSmall dlg(grid::frmSearchSmall::Port, this);
        // A dialog whose data failed to load is not opened, and an empty pick then adds nothing.
        if (!dlg.loadFailed())
            ui::runModal(dlg);
        const auto pick = dlg.picked();
        core::editPicked().code.clear();
        core::editPicked().text.clear();
        if (!pick.code.isEmpty())
            AddDestination(pick.code, pick.text);
    } else if (chosen == remove) {
        RemoveDestination(row);
    }
}

// Builds the record and rows of a save from the window. The two output arguments are written only
// at the very end, so after a false return they are as the caller passed them.
bool frmYJSR::collect(clsE_DJ &common, std::vector<RateDestination> &rows)
{
    // A refused box has said why at its control: that is the press's one box.
    if (!m_mapper.writeBack())
        return false;
    // A copy, so that the lane code, the breaks and the values put back below stay out of m_rate,
    // which the mapper compares with the boxes.
    clsE_DJ rec = m_rate;
    // With nothing selected the index is -1, which is stored as 0.
    rec.setTY(QString::number(qMax(0, ui->cboTY->currentIndex())));
    // The lane code of the lane chosen; an unknown lane has none.
    QString laneCode;
    const QString lane = ui->cboHX->currentText().trimmed();
    if (!lane.isEmpty() && core::IsConnected()) {
        const QVariant v = core::Db().scalar(QStringLiteral("SELECT lineid FROM inf_lane WHERE lineid = ?"), {lane});
        // Tells a failed query from an unknown lane: the failure stops the save, while an unknown
        // lane goes on with an empty code.
        if (core::Db().lastError().isError()) {
            yjError(core::Db().lastError().message);
            return false;
        }
        laneCode = v.toString().trimmed();
    }
    rec.setValue(clsE_DJ::HXDMCol, laneCode);
    // The size must be at least that of kWeightBreaks, which bounds the loop; a ninth break there
    // would be written past the end.
    std::array<RateBreakInput, 8> breaks;
    for (int b = 0; b < int(kWeightBreaks.size()); ++b)
        breaks[size_t(b)] = {ui->sp2->GetText(BreakRate, b + 1), ui->sp2->GetText(BreakCurrency, b + 1)};
    QString why;
    if (!FillRateBreaks(rec, breaks, ui->txtMLBL->text(), ui->txtMLXZZ->text(), why)) {
        // One box per press: the reason, then that nothing was saved.
        yjError(why + QStringLiteral("\n保存失败！"));
        return false;
    }
    // Must follow FillRateBreaks(), whose result it partly replaces with the stored values. A new
    // entry has none to put back.
    if (!mIsNew)
        keepUntouchedBreaks(rec);
    common = rec;
    rows = destinations();
    return true;
}

// A break whose rate and currency are as the grid showed them, under the
// ratio and correction as loaded, is stored as it was: an untouched save
// writes nothing, also for a rate written elsewhere with empty breaks or
// more decimals than the grid shows.
void frmYJSR::keepUntouchedBreaks(clsE_DJ &rec) const
{
    // An empty value and zero count as the same, since the window shows both alike.
    const auto same = [](const std::optional<Decimal> &a, const std::optional<Decimal> &b) {
        return a.value_or(Decimal(0)) == b.value_or(Decimal(0));
    };
    // Under another ratio or correction each authorised price has to be computed anew, so no
    // stored one is put back.
    if (!same(rec.decimalValue(clsE_DJ::MLBLCol), m_loadedRate.decimalValue(clsE_DJ::MLBLCol))
        || !same(rec.decimalValue(clsE_DJ::MLXZZCol), m_loadedRate.decimalValue(clsE_DJ::MLXZZCol)))
        return;
    rec.dr = core::Record::ModeDefaults;
    for (int b = 0; b < int(kWeightBreaks.size()); ++b) {
        const auto was = m_loadedRate.decimalValue(clsE_DJ::rateColumn(b));
        // Rebuilds the text showStored() put in the cell. A rate stored empty was shown as 0.00,
        // so a cell still reading 0.00 gets the empty value back, not a zero.
        const QString shown = (was ? *was : Decimal(0)).toString(2);
        if (ui->sp2->GetText(BreakRate, b + 1).trimmed() != shown
            || ui->sp2->GetText(BreakCurrency, b + 1).trimmed() != m_loadedRate.value(clsE_DJ::currencyColumn(b)).trimmed())
            continue;
        // Rate, currency and authorised price go back together, so a price does not stand beside a
        // rate it was not stored with.
        for (int c : {clsE_DJ::rateColumn(b), clsE_DJ::currencyColumn(b), clsE_DJ::authorisedColumn(b)})
            rec.setValue(c, m_loadedRate.value(c));
    }
    rec.dr = core::Record::ModeNormal;
}

// Gathers the entry, stores it and shows what was stored. Each way out with false leaves the
// window and its edits as they are, so the user can correct them and press again.
bool frmYJSR::Save()
{
    if (!core::CheckCmdRight(kRateModule, kRateWriteRight) || !m_stored.readyToWrite())
        return false;
    clsE_DJ common;
    std::vector<RateDestination> rows;
    if (!collect(common, rows))
        return false;
    RateSaveOutcome out = SaveRateEntry(common, rows, m_removed, mIsNew);
    if (out.result == RateSaveResult::Refused) {
        // This refusal is recognised by its text, so the wording must stay equal to the one
        // SaveRateEntry() returns; otherwise it would appear as plain information.
        if (out.message == QStringLiteral("运价没有输入！"))
            yjError(out.message);
        else
            yjInfo(out.message);
        return false;
    }
    if (out.result == RateSaveResult::Failed) {
        // Stored after all, the rates are read back by the numbers the rows hold.
        QString kept = mBH;
        for (const RateDestination &d : rows)
            if (kept.isEmpty() && d.ticked && !d.bh.isEmpty())
                kept = d.bh;
        // The lambda holds copies, because it can run after Save() has returned. It sets the two
        // members that readStored() works from.
        m_stored.heldUnknown(QStringLiteral("运价 %1").arg(kept.trimmed()), [this, kept, rows] {
            m_savedNumber = kept;
            m_savedRows = rows;
        });
        yjError(out.error.message.isEmpty() ? QStringLiteral("保存失败！")
                                             : out.error.message + QStringLiteral("\n保存失败！"));
        return false;
    }
    // Every ticked row now has its number; the removed rows are gone.
    QString shown = mBH;
    // The number the save returned goes first, then the one shown before, then the last ticked row
    // that has one: with A1 and A2 ticked and neither of the first two, A2 is shown.
    if (!out.lastNumber.isEmpty())
        shown = out.lastNumber;
    else if (shown.isEmpty())
        for (const RateDestination &d : rows)
            if (d.ticked && !d.bh.isEmpty())
                shown = d.bh;
    // The window shows the rows as stored, read back by their numbers
    // (every destination holds the header as written), another desk's
    // values in them included: the next save stands on what it shows.
    m_savedNumber = shown;
    m_savedRows = rows;
    // The read-back in readStored() starts from the two members set above, so they must be in
    // place before this call.
    m_stored.afterSave(QStringLiteral("保存成功！"), QStringLiteral("运价 %1").arg(shown.trimmed()));
    if (afterChange)
        afterChange();
    return true;
}

// Shows the entry again from the database, by m_savedNumber for the header and m_savedRows for the
// destinations. False means the window was not refreshed.
bool frmYJSR::readStored()
{
    // After the last rate of an entry was deleted there is no number and nothing to read, and that
    // is a success. An empty number otherwise fails below.
    if (m_savedNumber.isEmpty() && m_entryDeleted)
        return true;
    clsE_DJ stored;
    if (m_savedNumber.isEmpty() || !stored.FindRecord(m_savedNumber)) {
        if (stored.lastError().isError())
            core::ShowRecordError(stored, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    showStored(stored, storedDestinations(m_savedRows));
    return true;
}

bool frmYJSR::DeleteShown()
{
    if (!core::CheckCmdRight(kRateModule, kRateWriteRight) || !m_stored.readyToWrite())
        return false;
    // The rate shown is that of the current destination row, or of the only
    // saved one; a new entry's rows have none yet.
    const auto rows = destinations();
    // The active row decides. Without one, a list of a single row leaves no doubt which rate is
    // meant; with several, nothing is deleted.
    int row = ui->sp1->ActiveRow();
    if ((row < 1 || row > int(rows.size())) && rows.size() == 1)
        row = 1;
    const QString bh = row >= 1 && row <= int(rows.size()) ? rows[size_t(row - 1)].bh : QString();
    if (bh.trimmed().isEmpty()) {
        yjWarn(QStringLiteral("没有可删除的运价，请先选择已保存的目的港！"));
        return false;
    }
    // The rate as this window loaded or last saved it, with the row's own
    // destination: one another desk changed or deleted since is named, not
    // deleted.
    clsE_DJ seen = m_loadedRate;
    seen.dr = core::Record::ModeDefaults;
    seen.setValue(clsE_DJ::BHCol, bh);
    // The loaded record belongs to one row of the entry. Another row shares its header but has its
    // own port and remark, and comparing with the loaded row's would report a change nobody made.
    if (bh != m_loadedRate.BH()) {
        const RateDestination &d = rows[size_t(row - 1)];
        seen.setValue(clsE_DJ::XHGDMCol, d.code);
        seen.setValue(clsE_DJ::XHGMCCol, d.name);
        seen.setValue(clsE_DJ::BZHCol, d.remark);
    }
    seen.dr = core::Record::ModeNormal;
    core::ShownRow shown = core::ShownRecordRow(seen, QStringLiteral("运价 %1").arg(bh.trimmed()));
    m_mapper.nameShownFields(shown, &m_rate);
    // A rate whose yx is already 0 counts as deleted by another desk.
    shown.goneColumn = QStringLiteral("yx");
    shown.goneValue = QStringLiteral("0");
    const core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), shown, core::RecordWork<clsE_DJ>([&bh](clsE_DJ &gone) {
            gone.dr = core::Record::ModeDefaults;
            gone.setValue(clsE_DJ::BHCol, bh);
            gone.dr = core::Record::ModeNormal;
            return gone.SoftDelete(core::login().userName);
        }),
        [] { return ui::askYesNo(QStringLiteral("确实要删除该低价单吗？"), QStringLiteral("系统提示？"), ui::Icon::Warning); });
    if (!done.done()) {
        // Whether the delete stands is not known: said alone; stored after
        // all, the window takes the entry as it is without the rate.
        if (!done.quiet()
            && !m_stored.outcomeUnknown(QStringLiteral("运价 %1 的删除").arg(bh.trimmed()), [this, bh, rows, row] {
                   // Copied once more because takeAfterDelete() erases from the vector it is
                   // given, while the lambda's own copy is const.
                   std::vector<RateDestination> left = rows;
                   takeAfterDelete(bh, left, row);
               }))
            yjError(done.message);
        return false;
    }
    showAfterDelete(bh, rows, row);
    if (afterChange)
        afterChange();
    return true;
}

// Returns true when a rate is left to be read back, false when the window already stands as a new
// entry. The row counts from 1 and must lie within rows, as DeleteShown() has checked.
bool frmYJSR::takeAfterDelete(const QString &gone, std::vector<RateDestination> &rows, int row)
{
    // The entry's rows but the deleted one, read back as stored by a rate
    // left (the one shown before, else the last): the header as another
    // desk may have stored it since. With none left the window starts a
    // new entry.
    rows.erase(rows.begin() + (row - 1));
    // If the deleted rate was the one naming the window, the last numbered row takes over: of A, B
    // and C with A shown and deleted, C is shown next.
    QString shown = mBH == gone ? QString() : mBH;
    if (shown.trimmed().isEmpty())
        for (const RateDestination &d : rows)
            if (!d.bh.trimmed().isEmpty())
                shown = d.bh;
    m_savedNumber = shown;
    m_savedRows = rows;
    // Lets readStored() accept the empty number as the proper state after the entry's last rate
    // went.
    m_entryDeleted = shown.isEmpty();
    if (!shown.isEmpty())
        return true;
    NewEntry();
    // NewEntry() marks the entry as edited; after a delete nothing has been typed yet, so closing
    // must not ask about saving.
    markClean();
    return false;
}

void frmYJSR::showAfterDelete(const QString &gone, std::vector<RateDestination> rows, int row)
{
    // A removal waiting for the save stays waiting.
    const QStringList removed = m_removed;
    const QString done = QStringLiteral("系统删除成功，请继续操作……");
    if (!takeAfterDelete(gone, rows, row)) {
        ui::showMessage(done, ui::Icon::Information, ui::kDefaultTitle);
        return;
    }
    m_stored.afterSave(done, QStringLiteral("运价 %1 的删除").arg(gone.trimmed()));
    // Put back after the read-back, so that the next save still carries these removals out and
    // isDirty() reports them.
    m_removed = removed;
}

// Moves one place through the numbers the list window handed over. It does nothing for a new entry
// or when no numbers were given.
void frmYJSR::stepTo(bool forward)
{
    if (mIsNew || !XReader)
        return;
    db::Recordset &rs = *XReader;
    if (forward) {
        // Positions count from 0: of 5 rates the last is at 4, where a step forward is refused
        // with a message.
        if (rs.eof() || rs.position() >= rs.recordCount() - 1) {
            yjWarn(QStringLiteral("当前记录已经指向尾记录！"));
            return;
        }
        rs.moveNext();
    } else {
        if (rs.bof() || rs.position() <= 0) {
            yjWarn(QStringLiteral("当前记录已经指向首记录！"));
            return;
        }
        rs.movePrevious();
    }
    // Moves only onto a rate it can show: after a failed step the window
    // shows, and saves, the rate it showed before.
    if (!ShowRate(rs.text(QStringLiteral("BH")))) {
        if (forward)
            rs.movePrevious();
        else
            rs.moveNext();
    }
}

void frmYJSR::StepPrevious() { stepTo(false); }
void frmYJSR::StepNext() { stepTo(true); }

bool frmYJSR::hasUnsavedChanges() const { return isDirty(); }

// A clean window closes without a question. The test is isDirty(), so a removal waiting for the
// save brings the question up even when no box was changed.
bool frmYJSR::mayClose()
{
    // The window stays open with every edit when that save fails.
    return !isDirty()
        || core::AskSaveOnLeave(QStringLiteral("数据已更改，是否保存？"), [this] { return Save(); },
                                core::HasCmdRight(kRateModule, kRateWriteRight));
}

} // namespace vt::rates
