/*
 * Enters and changes sea rates: one header with a list of discharge ports and a list of container
 * types, which SaveSeaRateEntry() turns into rates. Data_Load() starts the window through
 * NewEntry() or ShowRate(); m_mapper carries most header boxes to and from m_rate, while the
 * grids, the expiry date and the item code are carried by hand. m_filling is on while the code
 * itself writes to controls, which keeps the change handlers from marking the window as changed or
 * reloading ports. Save() collects everything and afterwards goes on with the last rate written.
 */
#include "client/rates/frmseaYJSR.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmBZ.h"
#include "client/core/PopupMenu.h"
#include "client/core/BaseSettings.h"
#include "client/core/DatePicker.h"
#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/rates/FrmSQJBJXZZ.h"
#include "client/rates/RateWindowParts.h"
#include "client/rates/SeaMatchList.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmseaYJSR.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>

namespace vt::rates {

namespace {

const QString kSeaWriteRight = QStringLiteral("N");
const QString kSaved = QStringLiteral("系统提示:系统保存成功，请继续……");

void seaWarn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, ui::kDefaultTitle); }
void seaError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }

// The first column of a statement's rows into a combo box.
void seaFillCombo(QComboBox *box, const QString &sql)
{
    // Cleared first, so without a connection or after a failed query the list is empty instead of
    // showing old entries.
    box->clear();
    if (!core::IsConnected())
        return;
    auto rs = core::Db().query(sql);
    if (!rs) {
        seaError(core::Db().lastError().message);
        return;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        box->addItem(rs->at(r, 0).toString().trimmed());
}

} // namespace

frmseaYJSR::frmseaYJSR(QWidget *parent) : SaveOnCloseDialog(parent), ui(std::make_unique<Ui::frmseaYJSR>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmseaYJSR"));
    // The new rate starts from a new record: every box is written as shown,
    // nothing of the rate before that the boxes do not show.
    m_state.hold(mBH, m_rate);
    // The only place where this class sets mIsNew to true. NewEntry() does not set it itself but
    // relies on m_state.startNew().
    m_state.holdWith([this] { mIsNew = true; });
    // On until the end of the constructor, so that filling lists and setting defaults does not
    // count as the clerk's change.
    m_filling = true;

    // Ties a code box, a name box and a browse button together, and returns the binder for the
    // member that keeps it.
    const auto bindLookup = [this](int kind, QLineEdit *code, QLineEdit *name, QAbstractButton *browse) {
        auto *b = new basedata::clsActorOperatorNew(this);
        b->strType = kind;
        b->bind(code, name, browse);
        // Emptying the name forgets the code, so no stale code is saved.
        connect(name, &QLineEdit::textChanged, this, [this, code](const QString &t) {
            // Runs during filling too. Code that sets both boxes must therefore write the name
            // before the code whenever the name may be empty.
            if (t.trimmed().isEmpty())
                code->clear();
            if (!m_filling)
                m_gridDirty = true;
        });
        return b;
    };
    m_loading = bindLookup(grid::frmSearchSmall::Port, ui->txtZYGDM, ui->TXTZYG, ui->CmdButton1);
    m_transit = bindLookup(grid::frmSearchSmall::Port, ui->txtZZGDM, ui->txtZZG, ui->CmdButton2);
    m_carrier = bindLookup(14, ui->txtCGSDM, ui->txtCGS, ui->CmdCGS);
    m_agent = bindLookup(15, ui->txtDLGSDM, ui->txtDLGS, ui->CmdDL);
    m_lane = bindLookup(grid::frmSearchSmall::Lane, ui->txtHXDM, ui->txtHX, ui->Command1);
    // The lists of matches under the typed boxes (not the transshipment port).
    new SeaMatchList(ui->TXTZYG, ui->txtZYGDM, SeaMatchList::Ports, this);
    new SeaMatchList(ui->txtCGS, ui->txtCGSDM, SeaMatchList::CustomersByCode, this);
    new SeaMatchList(ui->txtDLGS, ui->txtDLGSDM, SeaMatchList::CustomersByCode, this);
    new SeaMatchList(ui->txtHX, ui->txtHXDM, SeaMatchList::Lanes, this);

    m_expiry = new core::clsDTCtl(this);
    m_expiry->setDt1(ui->dtpSXRQ1);
    ui->dtpSXRQ1->setToolTip(kRateEndDateTip);
    ui->Label14->setToolTip(kRateEndDateTip);

    fillLists();
    setupGrids();

    using core::MapKind;
    // The mapper holds the address of m_rate, so another record is shown by assigning into m_rate
    // and calling fillControls(), as Data_Load() and ShowRate() do.
    const auto map = [this](QWidget *w, const char *column, MapKind kind) {
        m_mapper.addMapping(w, &m_rate, QString::fromLatin1(column), kind, 2);
    };
    map(ui->txtZYGDM, "ZYGDM", MapKind::Code);
    map(ui->TXTZYG, "ZYGMC", MapKind::Text);
    map(ui->txtZZGDM, "ZZGDM", MapKind::Code);
    map(ui->txtZZG, "ZZGMC", MapKind::Text);
    map(ui->txtCGSDM, "CGSDM", MapKind::Code);
    map(ui->txtCGS, "CGSMC", MapKind::Text);
    map(ui->txtDLGSDM, "DLGSDM", MapKind::Code);
    map(ui->txtDLGS, "DLGSMC", MapKind::Text);
    map(ui->txtHXDM, "HXDM", MapKind::Code);
    map(ui->txtHX, "HXMC", MapKind::Text);
    map(ui->TxtGQ, "GQ", MapKind::Text);
    map(ui->cboYSTK, "YSTK", MapKind::Combo);
    map(ui->cboYFTK, "YFTK", MapKind::Combo);
    map(ui->txtETD, "ETD", MapKind::Text);
    map(ui->txtCLS, "CLS", MapKind::Text);
    map(ui->txtXYH, "XYH", MapKind::Text);
    // The expiry date SXRQ1 is not mapped, because it may be empty and is then stored as
    // kNoExpiry. ShowRate() and Save() convert it, and its changes set m_gridDirty.
    map(ui->dtpSXRQ, "SXRQ", MapKind::Date);
    map(ui->txtBZH, "BZH", MapKind::Text);
    map(ui->CboXMMC, "LXMC", MapKind::Combo);
    map(ui->cboBZ, "BZ", MapKind::Combo);
    m_mapper.showErrorsOf(m_rate);

    // Disables the button only; Save() checks the right again, as closing the window can call it
    // as well.
    const bool mayWrite = core::HasCmdRight(kSeaRateModule, kSeaWriteRight);
    ui->CmdOK->setEnabled(mayWrite);

    connect(ui->CmdOK, &QPushButton::clicked, this, [this] { Save(); });
    connect(ui->CmdClose, &QPushButton::clicked, this, &frmseaYJSR::reject);
    connect(ui->Command9, &QPushButton::clicked, this, &frmseaYJSR::NewEntry);
    connect(ui->CmdSYT, &QPushButton::clicked, this, &frmseaYJSR::StepPrevious);
    connect(ui->CmdXYT, &QPushButton::clicked, this, &frmseaYJSR::StepNext);
    connect(ui->Cmd1, &QPushButton::clicked, this, &frmseaYJSR::pickPort);
    connect(ui->Cmd2, &QPushButton::clicked, this, [this] { RemovePort(ui->Sp1->ActiveRow()); });
    connect(ui->Cmd3, &QPushButton::clicked, this, [this] { TickAllPorts(true); });
    connect(ui->Cmd4, &QPushButton::clicked, this, [this] { TickAllPorts(false); });
    connect(ui->CmdGQ, &QToolButton::clicked, this, &frmseaYJSR::ToggleAreas);
    connect(ui->CmdList, &QToolButton::clicked, this, [this] {
        QString text = ui->txtBZH->text();
        if (basedata::FrmBZ::edit(text, this))
            ui->txtBZH->setText(text);
    });
    // Not held back by m_filling: the code label has to follow the item name also when a record or
    // a default fills the combo box.
    connect(ui->CboXMMC, &QComboBox::currentTextChanged, this,
            [this](const QString &t) { ui->lblLXDM->setText(SeaItemCode(t)); });
    // Only a change by the clerk reloads the ports. A code that arrives while a rate is being
    // shown must not replace that rate's port.
    connect(ui->txtCGSDM, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            carrierOrLaneChanged(true);
    });
    connect(ui->txtHXDM, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            carrierOrLaneChanged(false);
    });
    connect(ui->dtpSXRQ1, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            m_gridDirty = true;
    });

    ui->Sp1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->Sp1, &QWidget::customContextMenuRequested, this, &frmseaYJSR::showPortMenu);
    connect(ui->Sp1, &spread::SpreadGrid::Change, this, [this](int, int) {
        if (!m_filling)
            m_gridDirty = true;
    });
    ui->sp2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->sp2, &QWidget::customContextMenuRequested, this, &frmseaYJSR::showTypeMenu);
    // typeCellChanged() writes its results through setCell(), which turns m_filling on, so those
    // writes return at the first test here and do not start another calculation.
    connect(ui->sp2, &spread::SpreadGrid::Change, this, [this](int col, int row) {
        if (m_filling)
            return;
        m_gridDirty = true;
        typeCellChanged(col, row);
    });

    m_filling = false;
    resize(1180, 660);
}

// Defined here, where the generated form class is complete, since the unique_ptr needs the full
// type to delete it.
frmseaYJSR::~frmseaYJSR() = default;

spread::SpreadGrid *frmseaYJSR::Sp1() const { return ui->Sp1; }
spread::SpreadGrid *frmseaYJSR::sp2() const { return ui->sp2; }
spread::SpreadGrid *frmseaYJSR::Sp3() const { return ui->Sp3; }

void frmseaYJSR::fillLists()
{
    ui->CboXMMC->addItems({kSeaFreightName, kAirFreightName});
    ui->CboXMMC->setCurrentIndex(0);
    ui->lblLXDM->setText(kSeaFreightCode);
    seaFillCombo(ui->cboYSTK, QStringLiteral("SELECT coalesce(codevalue, '') FROM inf_standardcodedetail "
                                             "WHERE codetype = 'TranItem' ORDER BY codeid"));
    seaFillCombo(ui->cboYFTK, QStringLiteral("SELECT coalesce(codevalue, '') FROM inf_standardcodedetail "
                                             "WHERE codetype = 'TransExpenseItem' ORDER BY codeid"));
    seaFillCombo(ui->cboBZ, QStringLiteral("SELECT curid FROM inf_currencykind WHERE yx = 1 ORDER BY lower(curid::text)"));
    // The defaults are chosen after the lists are filled, because filling a list clears it first.
    ui->cboBZ->setCurrentText(QStringLiteral("USD"));
    ui->cboYSTK->setCurrentText(QStringLiteral("CY-CY"));
    // Read once per window and kept, so each new entry can start from the default loading port
    // without another query.
    if (core::IsConnected()) {
        core::ClsseaBaseinf base;
        m_defaultLoadingCode = base.SZYGDM.trimmed();
        m_defaultLoadingName = base.SZYGMC;
    }
}

void frmseaYJSR::setupGrids()
{
    // Each caption needs a width at the same place in the second list. The lists count from 0 and
    // the grid's columns from 1, hence c - 1; row 0 takes the captions.
    const auto heads = [](spread::SpreadGrid *g, const QStringList &captions, const QList<double> &widths) {
        g->setMaxCols(int(captions.size()));
        g->setMaxRows(0);
        for (int c = 1; c <= captions.size(); ++c) {
            g->SetText(c, 0, captions[c - 1]);
            g->setColWidth(c, widths[c - 1]);
        }
    };
    heads(ui->Sp1, {QStringLiteral("选择"), QStringLiteral("代码"), QStringLiteral("名称")}, {5, 9, 18});
    ui->Sp1->setColCellType(PortTick, spread::CellType::CheckBox);
    ui->Sp1->setColLocked(PortCode, true);
    ui->Sp1->setColLocked(PortName, true);
    heads(ui->sp2,
          {QStringLiteral("代码"), QStringLiteral("箱型"), QStringLiteral("运价"), QStringLiteral("授权价修正值"),
           QStringLiteral("授权价")},
          {6, 10, 11, 12, 11});
    // Hidden but needed: the code identifies the container type in the duplicate check and in what
    // types() hands to the save.
    ui->sp2->setColHidden(TypeCode, true);
    ui->sp2->setColLocked(TypeName, true);
    // The price is not typed. It follows from the rate and the correction in typeCellChanged().
    ui->sp2->setColLocked(TypePrice, true);
    for (int c : {int(TypeRate), int(TypeCorrection), int(TypePrice)})
        ui->sp2->setColAlignment(c, spread::HAlign::Right);
    heads(ui->Sp3, {QStringLiteral("选择"), QStringLiteral("港区名称"), QStringLiteral("港区说明")}, {5, 10, 16});
    ui->Sp3->setColCellType(AreaTick, spread::CellType::CheckBox);
    ui->Sp3->setColLocked(AreaName, true);
    ui->Sp3->setColLocked(AreaDesc, true);
    ui->Frame4->setVisible(false);
}

// Writes a cell without setting off the Change handler. The former value of m_filling is put back,
// not false, so a call in the middle of a longer fill, as in ShowRate(), does not end that fill
// early.
void frmseaYJSR::setCell(spread::SpreadGrid *g, int col, int row, const QString &text)
{
    const bool filling = m_filling;
    m_filling = true;
    g->SetText(col, row, text);
    m_filling = filling;
}

// Reads the port areas anew and ticks those named in the stored text. Empty text ticks none,
// unless an area has an empty name.
void frmseaYJSR::fillAreas(const QString &stored)
{
    spread::SpreadGrid *g = ui->Sp3;
    g->setMaxRows(0);
    if (!core::IsConnected())
        return;
    grid::ListDefinition areas = PortAreaList(AreaTick, AreaName, AreaDesc);
    areas.errorTitle = ui::kDefaultTitle;
    const bool filling = m_filling;
    m_filling = true;
    if (grid::ListLoader(areas).load(g, {})) {
        // The areas the rate names are ticked.
        QStringList parts;
        // Names are compared whole after splitting. For a stored "A1, B2" the parts are "A1" and
        // "B2", so an area called "A" stays unticked, which a plain search in the text would get
        // wrong.
        for (const QString &p : stored.split(QLatin1Char(',')))
            parts << p.trimmed();
        for (int r = 1; r <= g->MaxRows(); ++r)
            if (parts.contains(g->GetText(AreaName, r)))
                g->SetText(AreaTick, r, QStringLiteral("1"));
    }
    m_filling = filling;
}

void frmseaYJSR::fillDefaultTypes()
{
    spread::SpreadGrid *g = ui->sp2;
    g->setMaxRows(0);
    if (!core::IsConnected())
        return;
    // The usual container types, no rate or price yet; the correction with
    // two decimals at least and every digit it has.
    grid::ListDefinition types;
    types.notFollowed = QStringLiteral("the clerk types into these rows and the window saves them together: a row read again under him would lose his typing");
    types.columns = {{QStringLiteral("btrim(cid)"), QStringLiteral("箱型代码")},
                     {QStringLiteral("cname"), QStringLiteral("箱型")},
                     {QStringLiteral("'0'"), QStringLiteral("运价")},
                     {QStringLiteral("CASE WHEN scale(trim_scale(sqjxzz)) < 2 THEN round(sqjxzz, 2)::text"
                                     " ELSE trim_scale(sqjxzz)::text END"),
                      QStringLiteral("修正值")},
                     {QStringLiteral("'0'"), QStringLiteral("授权价")}};
    types.from = QStringLiteral(" FROM inf_container");
    types.fixed = {QStringLiteral(" WHERE delflag = 0 AND cy = 1"), {}};
    types.orderBy = QStringLiteral(" ORDER BY cy DESC, lower(cid::text)");
    types.intoGridColumns = true;
    // Gives the grid column for each entry of types.columns, in the same order; a change to one
    // list needs the same change to the other.
    types.fieldColumns = {TypeCode, TypeName, TypeRate, TypeCorrection, TypePrice};
    types.activateFirstRow = false;
    types.errorTitle = ui::kDefaultTitle;
    const bool filling = m_filling;
    m_filling = true;
    grid::ListLoader(types).load(g, {});
    m_filling = filling;
}

// Replaces whatever loading port the boxes held with the default one, also when that default is
// empty.
void frmseaYJSR::applyDefaultLoading()
{
    const bool filling = m_filling;
    m_filling = true;
    // The name goes in first. Emptying a name clears its code box, which would wipe out a code
    // written before it.
    ui->TXTZYG->setText(m_defaultLoadingName);
    ui->txtZYGDM->setText(m_defaultLoadingCode);
    m_filling = filling;
}

// The changed state has two halves, the mapped boxes in m_mapper and the grids and expiry date in
// m_gridDirty. isDirty() looks at both, so both are reset together.
void frmseaYJSR::markClean()
{
    m_mapper.markClean();
    m_gridDirty = false;
}

bool frmseaYJSR::isDirty() const { return m_gridDirty || m_mapper.isDirty(); }

// The caller sets mIsNew, mBH and, for stepping, XReader and readerPos before this call. A blank
// number is treated as a new entry even if mIsNew is false.
void frmseaYJSR::Data_Load()
{
    m_filling = true;
    fillAreas(QString());
    if (mIsNew || mBH.trimmed().isEmpty()) {
        // Empties every mapped box. The defaults come after fillControls(), which would otherwise
        // overwrite them with the empty record's values.
        m_rate = seaclsE_DJ();
        m_mapper.fillControls();
        ui->CboXMMC->setCurrentText(kSeaFreightName);
        ui->cboBZ->setCurrentText(QStringLiteral("USD"));
        ui->cboYSTK->setCurrentText(QStringLiteral("CY-CY"));
        m_filling = false;
        NewEntry();
    } else {
        m_filling = false;
        ShowRate(mBH);
    }
    // The defaults of a new entry are not the clerk's input, so closing straight away asks
    // nothing.
    markClean();
}

// Starts a new rate with fresh ports, container types and dates. It does not empty the carrier,
// lane and terms boxes, so a clerk who presses the new button can enter a similar rate without
// typing them again; Data_Load() empties them first.
void frmseaYJSR::NewEntry()
{
    m_filling = true;
    m_state.startNew();
    setWindowTitle(QStringLiteral("运价输入"));
    ui->Sp1->setMaxRows(0);
    applyDefaultLoading();
    fillDefaultTypes();
    ui->Frame4->setVisible(false);
    const QDate today = QDate::currentDate();
    ui->dtpSXRQ->setDate(today);
    // An expiry emptied before stays empty.
    if (!m_expiry->isEmpty())
        m_expiry->setValue(today.addMonths(1));
    m_filling = false;
}

// Reads into a local record and changes the shown rate only once it is found and not flagged as
// deleted. Until then m_rate, mBH and mIsNew stay as they were, which stepTo() depends on. True
// means the rate is on screen and counts as unchanged.
bool frmseaYJSR::ShowRate(const QString &bh)
{
    seaclsE_DJ loaded;
    if (!loaded.FindRecord(bh)) {
        // A failed read and a number that is not there both return false from FindRecord(); the
        // error state tells which message applies.
        if (loaded.lastError().isError())
            core::ShowRecordError(loaded, ui::Icon::Warning, ui::kDefaultTitle);
        else
            seaWarn(QStringLiteral("运价数据检索失败！"));
        markClean();
        return false;
    }
    if (loaded.isFlaggedDeleted()) {
        seaWarn(QStringLiteral("运价“%1”已经删除！").arg(bh.trimmed()));
        return false;
    }
    m_filling = true;
    mIsNew = false;
    mBH = loaded.BH().trimmed();
    setWindowTitle(QStringLiteral("运价输入 - [") + mBH + QLatin1Char(']'));
    m_rate = loaded;
    m_mapper.fillControls();
    // Comes after fillControls(), because filling the item combo box puts a code derived from its
    // text in this label, and the stored code has to win.
    ui->lblLXDM->setText(loaded.LXDM().trimmed());
    if (loaded.SXRQ1().trimmed() == kNoExpiry)
        m_expiry->clear();
    else
        m_expiry->setValue(QDate::fromString(loaded.SXRQ1().trimmed(), QStringLiteral("yyyy-MM-dd")));
    // A stored rate is for one port and one container type, so each grid shows a single row. The
    // port is ticked, as it is the one the rate belongs to.
    ui->Sp1->setMaxRows(1);
    setCell(ui->Sp1, PortTick, 1, QStringLiteral("1"));
    setCell(ui->Sp1, PortCode, 1, loaded.XHGDM().trimmed());
    setCell(ui->Sp1, PortName, 1, loaded.XHGMC());
    ui->sp2->setMaxRows(1);
    setCell(ui->sp2, TypeCode, 1, loaded.XXDM().trimmed());
    setCell(ui->sp2, TypeName, 1, loaded.XXMC());
    // Amounts that are null in the record are shown as zero.
    setCell(ui->sp2, TypeRate, 1, SeaAmountText(loaded.YJValue().value_or(Decimal(0))));
    setCell(ui->sp2, TypeCorrection, 1, SeaAmountText(loaded.MLXZZValue().value_or(Decimal(0))));
    setCell(ui->sp2, TypePrice, 1, SeaAmountText(loaded.YJ1Value().value_or(Decimal(0))));
    fillAreas(loaded.GQ());
    m_filling = false;
    markClean();
    return true;
}

// Returns all rows, ticked or not, with the tick as a flag, because AddPort() must also find
// duplicates among unticked ports.
std::vector<SeaPort> frmseaYJSR::ports() const
{
    std::vector<SeaPort> rows;
    for (int r = 1; r <= ui->Sp1->MaxRows(); ++r)
        rows.push_back({ui->Sp1->GetText(PortTick, r) == QLatin1String("1"), ui->Sp1->GetText(PortCode, r),
                        ui->Sp1->GetText(PortName, r)});
    return rows;
}

// Amounts are passed on as the text in the cells; no number is parsed here.
std::vector<SeaPriceRow> frmseaYJSR::types() const
{
    std::vector<SeaPriceRow> rows;
    for (int r = 1; r <= ui->sp2->MaxRows(); ++r)
        rows.push_back({ui->sp2->GetText(TypeCode, r), ui->sp2->GetText(TypeName, r), ui->sp2->GetText(TypeRate, r),
                        ui->sp2->GetText(TypeCorrection, r), ui->sp2->GetText(TypePrice, r)});
    return rows;
}

// Recalculates a row after its rate or correction was edited. Other columns are ignored, and the
// row test keeps the index into types(), which counts from 0, within range.
void frmseaYJSR::typeCellChanged(int col, int row)
{
    if (row < 1 || row > ui->sp2->MaxRows() || (col != TypeRate && col != TypeCorrection))
        return;
    SeaPriceRow r = types()[size_t(row - 1)];
    QString why;
    const bool ok = col == TypeRate ? SeaRateChanged(r, why) : SeaCorrectionChanged(r, why);
    // The message is shown and the grid is left as it is: the typed value stays for the clerk to
    // correct, and the price keeps its former value.
    if (!ok) {
        ui::showMessage(why, ui::Icon::Warning, ui::kDefaultTitle);
        return;
    }
    // The correction is written back along with the price, as the calculation receives the whole
    // row and may change both.
    setCell(ui->sp2, TypeCorrection, row, r.correction);
    setCell(ui->sp2, TypePrice, row, r.authorised);
}

// Appends a port to the end of the list. An empty code is refused without a message, a code
// already listed with one; SameKey() decides what counts as the same code.
bool frmseaYJSR::AddPort(const QString &code, const QString &name, bool ticked)
{
    if (code.trimmed().isEmpty())
        return false;
    for (const SeaPort &p : ports()) {
        if (core::SameKey(p.code, code)) {
            seaWarn(QStringLiteral("港口已经存在列表中，不需重复添加！"));
            return false;
        }
    }
    const int row = ui->Sp1->MaxRows() + 1;
    // The Change handler is silent while the three cells are written, so the change is recorded
    // once by hand below.
    m_filling = true;
    ui->Sp1->setMaxRows(row);
    ui->Sp1->SetText(PortTick, row, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    ui->Sp1->SetText(PortCode, row, code.trimmed());
    ui->Sp1->SetText(PortName, row, name);
    m_filling = false;
    m_gridDirty = true;
    return true;
}

// The range test also covers a grid with no current row and the heading row 0.
bool frmseaYJSR::RemovePort(int row)
{
    if (row < 1 || row > ui->Sp1->MaxRows())
        return false;
    ui->Sp1->deleteRows(row);
    m_gridDirty = true;
    return true;
}

void frmseaYJSR::TickAllPorts(bool ticked)
{
    // setCell() keeps the Change handler quiet for every row; the flag is then set once, even if
    // the list is empty.
    for (int r = 1; r <= ui->Sp1->MaxRows(); ++r)
        setCell(ui->Sp1, PortTick, r, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    m_gridDirty = true;
}

// Adds a container type with rate and price 0 and the correction stored for that type. The price
// is worked out when the clerk types a rate.
bool frmseaYJSR::AddContainerType(const QString &code, const QString &name)
{
    for (const SeaPriceRow &t : types()) {
        if (t.code.trimmed() == code.trimmed()) {
            seaWarn(QStringLiteral("箱型已经存在列表中，不需重复添加！"));
            return false;
        }
    }
    Decimal sqj, bjxzz;
    db::DbError error;
    // Read before the row is added, so a failure leaves the grid unchanged. Of the two corrections
    // returned, this window shows the first.
    if (!ReadContainerCorrections(code, sqj, bjxzz, error)) {
        seaError(error.message);
        return false;
    }
    const int row = ui->sp2->MaxRows() + 1;
    m_filling = true;
    ui->sp2->setMaxRows(row);
    ui->sp2->SetText(TypeCode, row, code.trimmed());
    ui->sp2->SetText(TypeName, row, name);
    ui->sp2->SetText(TypeRate, row, QStringLiteral("0"));
    ui->sp2->SetText(TypeCorrection, row, SeaAmountText(sqj));
    ui->sp2->SetText(TypePrice, row, QStringLiteral("0"));
    m_filling = false;
    m_gridDirty = true;
    return true;
}

bool frmseaYJSR::RemoveContainerRow(int row)
{
    if (row < 1 || row > ui->sp2->MaxRows())
        return false;
    ui->sp2->deleteRows(row);
    m_gridDirty = true;
    return true;
}

// Opens or closes the frame of port areas, and both times rebuilds the text box from the ticks.
// With A1 and C3 ticked out of three areas the box reads "A1,C3", the form fillAreas() splits
// again when the rate is shown.
void frmseaYJSR::ToggleAreas()
{
    QStringList names;
    for (int r = 1; r <= ui->Sp3->MaxRows(); ++r)
        if (ui->Sp3->GetText(AreaTick, r) == QLatin1String("1"))
            names << ui->Sp3->GetText(AreaName, r).trimmed();
    ui->Frame4->setVisible(!ui->Frame4->isVisible());
    // A plain join: no separator before the first name or after the last.
    ui->TxtGQ->setText(names.join(QLatin1Char(',')));
}

void frmseaYJSR::OpenCorrections()
{
    FrmSQJBJXZZ dlg(this);
    ui::runModal(dlg);
}

// Loads the ports linked to the lane and carrier into the port grid. It works for a new entry
// only, since a stored rate keeps its one port. Clearing the changed code leaves the list alone,
// so ports already chosen are not lost by emptying a box.
void frmseaYJSR::carrierOrLaneChanged(bool carrier)
{
    if (!mIsNew || !core::IsConnected())
        return;
    const QString changed = carrier ? ui->txtCGSDM->text().trimmed() : ui->txtHXDM->text().trimmed();
    if (changed.isEmpty())
        return;
    // The carrier's ports ticked with their Chinese names, the lane's
    // unticked with their English names.
    grid::ListDefinition ports;
    ports.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    ports.columns = {{carrier ? QStringLiteral("'1'") : QStringLiteral("'0'"), QStringLiteral("选择")},
                     {QStringLiteral("btrim(s.portid)"), QStringLiteral("港口代码")},
                     {carrier ? QStringLiteral("p.cname") : QStringLiteral("p.ename"), QStringLiteral("港口名称")}};
    ports.from = QStringLiteral(" FROM inf_shipcorplaneport s JOIN inf_port p ON p.portid = s.portid");
    // Both codes are bound, whichever of them changed, in the order of the question marks: lane
    // first, then carrier.
    ports.fixed = {QStringLiteral(" WHERE s.lineid = ? AND s.actorid = ?"),
                   {ui->txtHXDM->text().trimmed(), ui->txtCGSDM->text().trimmed()}};
    ports.orderBy = grid::OrderByCaseless({QStringLiteral("s.portid")});
    ports.intoGridColumns = true;
    ports.fieldColumns = {PortTick, PortCode, PortName};
    ports.activateFirstRow = false;
    ports.errorTitle = ui::kDefaultTitle;
    m_filling = true;
    const bool loaded = grid::ListLoader(ports).load(ui->Sp1, {});
    m_filling = false;
    // A failed load does not count as a change by the clerk.
    if (loaded)
        m_gridDirty = true;
}

// The pick is shared between windows. It is emptied before the dialog, so an old choice is not
// taken for a new one, and again afterwards, so nothing is left for the next user of it. An empty
// code means nothing was chosen.
void frmseaYJSR::pickPort()
{
    core::editPicked().code.clear();
    core::editPicked().text.clear();
    grid::frmSearchSmall dlg(grid::frmSearchSmall::Port, this);
    if (!dlg.loadFailed())
        ui::runModal(dlg);
    const auto pick = dlg.picked();
    core::editPicked().code.clear();
    core::editPicked().text.clear();
    if (!pick.code.isEmpty())
        AddPort(pick.code, pick.text);
}

void frmseaYJSR::showPortMenu(const QPoint &pos)
{
    QMenu menu(QStringLiteral("港口"), this);
    QAction *add = menu.addAction(QStringLiteral("增加港口(&A)"));
    QAction *remove = menu.addAction(QStringLiteral("删除港口(&D)"));
    menu.addSeparator();
    QAction *all = menu.addAction(QStringLiteral("全部选择(&S)"));
    QAction *none = menu.addAction(QStringLiteral("取消全选(&C)"));
    // Read before the menu opens, so the row that enabled the delete entry is the row that gets
    // deleted.
    const int row = ui->Sp1->ActiveRow();
    remove->setEnabled(row >= 1 && row <= ui->Sp1->MaxRows());
    QAction *chosen = core::cPopupMenu::Run(menu, ui->Sp1->viewport()->mapToGlobal(pos));
    if (chosen == add)
        pickPort();
    else if (chosen == remove)
        RemovePort(row);
    else if (chosen == all)
        TickAllPorts(true);
    else if (chosen == none)
        TickAllPorts(false);
}

void frmseaYJSR::showTypeMenu(const QPoint &pos)
{
    QMenu menu(QStringLiteral("箱型"), this);
    QAction *corrections = menu.addAction(QStringLiteral("修正值设置"));
    menu.addSeparator();
    QAction *remove = menu.addAction(QStringLiteral("删除箱型(&D)"));
    menu.addSeparator();
    const int row = ui->sp2->ActiveRow();
    remove->setEnabled(row >= 1 && row <= ui->sp2->MaxRows());
    // The container types are read each time the menu opens. Without a connection, or if the query
    // fails, the menu has just its two fixed entries.
    if (core::IsConnected()) {
        auto rs = core::Db().query(
            QStringLiteral("SELECT cid, cname FROM inf_container WHERE delflag = 0 ORDER BY cy DESC, lower(cid::text)"));
        if (rs)
            for (int r = 0; r < rs->recordCount(); ++r) {
                QAction *a = menu.addAction(rs->at(r, 1).toString());
                a->setData(rs->at(r, 0).toString().trimmed());
            }
    }
    QAction *chosen = core::cPopupMenu::Run(menu, ui->sp2->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    if (chosen == corrections)
        OpenCorrections();
    else if (chosen == remove)
        RemoveContainerRow(row);
    else if (chosen->data().isValid())
        AddContainerType(chosen->data().toString(), chosen->text());
}

// Writes the entry and reports the outcome. The boxes are first written into m_rate, then a copy
// is completed and saved with both grids. True is returned only when everything was saved; a
// partial save returns false although rates were written.
bool frmseaYJSR::Save()
{
    if (!core::CheckCmdRight(kSeaRateModule, kSeaWriteRight) || !m_stored.readyToWrite())
        return false;
    // The rate read back should the commit's answer be lost and the server
    // later say it stands.
    m_savedNumber = mBH;
    if (!m_mapper.writeBack()) {
        seaError(QStringLiteral("数据分解错误！"));
        return false;
    }
    // The changes below go into a copy, so m_rate keeps what the mapper wrote. The number, item
    // code and expiry date have no mapping and are set by hand.
    seaclsE_DJ header = m_rate;
    header.dr = core::Record::ModeDefaults;
    header.setBH(mBH);
    header.setLXDM(ui->lblLXDM->text().trimmed());
    header.setSXRQ1(m_expiry->isEmpty() ? kNoExpiry : m_expiry->text());
    header.dr = core::Record::ModeNormal;
    SeaEntryOutcome out = SaveSeaRateEntry(header, ports(), types(), mIsNew);
    switch (out.result) {
    case SeaSaveResult::Refused:
        ui::showMessage(out.message, out.errorIcon ? ui::Icon::Critical : ui::Icon::Information, ui::kDefaultTitle);
        return false;
    case SeaSaveResult::Failed:
        // Another desk's change or delete is said once, in its own words.
        if (out.error.code == core::kChangedElsewhere || out.error.code == core::kDeletedElsewhere) {
            ui::showMessage(out.error.message, ui::Icon::Warning, ui::kDefaultTitle);
            return false;
        }
        ui::showMessage(out.error.message, ui::Icon::Critical, ui::kDefaultTitle);
        seaError(QStringLiteral("保存失败！"));
        return false;
    case SeaSaveResult::NothingWritten:
        seaWarn(QStringLiteral("没有授权价不为0的箱型，未保存任何运价！"));
        return false;
    // Each failure is shown on its own, then the flow goes on as for a full save, because some
    // rates are stored and the list and this window have to catch up with them.
    case SeaSaveResult::Partial:
        for (const QString &f : out.failures)
            seaWarn(f);
        break;
    case SeaSaveResult::Saved:
        break;
    }
    // Reached only after Saved or Partial. The other results return above, so the list is not
    // reloaded when nothing was written.
    if (afterSave)
        afterSave();
    // The window goes on with the last rate written, read back and shown
    // alone, so that a further save changes that rate only.
    if (!out.numbers.isEmpty()) {
        // Replaces the number set at the start, so the window reads back a rate this save wrote.
        // If a new entry wrote three rates, the third one is shown.
        m_savedNumber = out.numbers.last();
        const QString saved = QStringLiteral("运价 %1 ").arg(m_savedNumber.trimmed());
        if (out.result == SeaSaveResult::Saved) {
            m_stored.afterSave(kSaved, saved, ui::Icon::Information, ui::kDefaultTitle);
        } else {
            seaWarn(QStringLiteral("系统提示:系统部分数据保存成功，请继续……"));
            m_stored.afterWrite(saved);
        }
    } else {
        // No number came back, so there is no rate to read again. The window keeps its input and
        // is only marked as unchanged, which stops it from asking about the same data on closing.
        if (out.result == SeaSaveResult::Saved)
            ui::showMessage(kSaved, ui::Icon::Information, ui::kDefaultTitle);
        else
            seaWarn(QStringLiteral("系统提示:系统部分数据保存成功，请继续……"));
        markClean();
    }
    ui->txtCGS->setFocus();
    return out.result == SeaSaveResult::Saved;
}

void frmseaYJSR::stepTo(int pos)
{
    // Moves only onto a rate it can show: after a failed step the window
    // shows, and saves, the rate it showed before.
    if (ShowRate(XReader.value(pos).trimmed()))
        readerPos = pos;
}

// A new entry has no place in the list, so stepping does nothing there. Positions count from 0:
// with three rates they run from 0 to 2, and a step back from 0 only shows the message.
void frmseaYJSR::StepPrevious()
{
    if (mIsNew || XReader.isEmpty())
        return;
    if (readerPos <= 0) {
        ui::showMessage(QStringLiteral("当前记录已经指向首记录！"), ui::Icon::Warning, QString());
        return;
    }
    stepTo(readerPos - 1);
}

void frmseaYJSR::StepNext()
{
    if (mIsNew || XReader.isEmpty())
        return;
    // The last position is the size less one, so with three rates a step forward from 2 shows the
    // message and stays.
    if (readerPos >= XReader.size() - 1) {
        ui::showMessage(QStringLiteral("当前记录已经指向尾记录！"), ui::Icon::Warning, QString());
        return;
    }
    stepTo(readerPos + 1);
}

bool frmseaYJSR::hasUnsavedChanges() const { return isDirty(); }

// An unchanged window closes without a question. Otherwise the user is asked, and Save() runs as
// the save answer; the write right is passed along, since a user without it cannot save.
bool frmseaYJSR::mayClose()
{
    return !(isDirty()) || askSaveOrDiscard(ui::kDefaultTitle, [this] { return Save(); },
                                             core::HasCmdRight(kSeaRateModule, kSeaWriteRight));
}

} // namespace vt::rates
