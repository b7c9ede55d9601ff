/*
 * Builds the bill window, one form shared by several flavours, and fills it when it opens. The
 * constructor runs setupWindow, which applies the flavour's look and wires the tool bar, key
 * filters, buttons and column mapping. After that start loads the code lists, binds the lookups
 * and shows either the consolidation's master bill or a bill of the job. Work of other modules is
 * reached through the hooks in billWindowLinks: their results are written to the boxes when a hook
 * returns true, and a button whose hook is unset shows a notice.
 */
#include "client/bills/BillWindowPrivate.h"
#include "client/jobs/JobNumbers.h"
#include "client/bills/FrmManifest.h"
#include "ui_BillForm.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/CommandKeys.h"
#include "client/core/DatePicker.h"
#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/jobs/JobSideRecords.h"
#include "client/jobs/JobRecords.h"
#include "controls/ZvCommand.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace vt::bills {

// One set of hooks serves all windows. The local static is created at the first call, so a module
// may fill in its hook at any time, even during start-up.
BillWindowLinks &billWindowLinks()
{
    static BillWindowLinks links;
    return links;
}

namespace {
// One button of the tool bar. The key is at once the action's object name, its data, its key in
// m_toolButtons and the command given to runToolCommand.
struct BillToolButton {
    const char *key;
    const char *caption;
    const char *tip;
    QStyle::StandardPixmap icon;
};
// The buttons appear in this order. The shortcut table and applyWriteRights name them by key, so a
// changed key must be changed there too.
const BillToolButton kBillToolButtons[] = {
    {"CMDNEW", "增加", "", QStyle::SP_FileIcon},
    {"CmdOk", "保存", "保存", QStyle::SP_DialogSaveButton},
    {"CmdDel", "删除", "清空", QStyle::SP_TrashIcon},
    {"CmdPrint", "打印", "打印", QStyle::SP_DialogApplyButton},
    {"CmdFile", "文件", "文件", QStyle::SP_DirIcon},
    {"CmdState", "状态", "状态", QStyle::SP_MessageBoxInformation},
    {"CmdFY", "费用", "费用", QStyle::SP_DialogYesButton},
    {"CmdSM", "说明", "说明", QStyle::SP_FileDialogInfoView},
    {"CmdPre", "上条", "上一条", QStyle::SP_ArrowBack},
    {"CmdNext", "下条", "下一条", QStyle::SP_ArrowForward},
    {"CmdExit", "关闭", "关闭", QStyle::SP_DialogCloseButton},
};

// Apostrophes typed into a multi-line box become "’", as the key filter
// of the single-line boxes does.
class BlockQuoteFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press, so the typed apostrophe does not reach the box after
    // its replacement was inserted. Pasted text does not arrive as such a key press and passes
    // unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->text() == QStringLiteral("'")) {
                if (auto *box = qobject_cast<QPlainTextEdit *>(watched))
                    box->insertPlainText(QStringLiteral("’"));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// ---------------------------------------------------------------- set-up

BillWindow::BillWindow(BillFlavour flavour, QWidget *parent)
    : QDialog(parent), m_flavour(flavour), ui(std::make_unique<Ui::BillForm>())
{
    // The widgets must exist before setupWindow, which reaches them through ui and by
    // findChildren.
    ui->setupUi(this);
    setupWindow();
}

// Defined here, where the generated form class is complete, because unique_ptr needs the full type
// to delete it.
BillWindow::~BillWindow() = default;

QString BillWindow::windowName() const { return QString::fromLatin1(billparts::lookOf(m_flavour).name); }

// setupMapping takes the address of this record once and binds the boxes to it, so the flavour
// must be settled before that and stay the same.
jobs::BillRecord &BillWindow::shownRecord()
{
    if (isManifest())
        return objTDMBLFYXX;
    return objTDFYXX;
}

void BillWindow::setupWindow()
{
    setObjectName(windowName());
    applyFlavour();
    // Built before the push button loop below, so that the extra print button in the bar loses its
    // auto-default as well.
    buildToolBar();
    // The tabs are added before the signal is connected, so adding them does not yet call
    // tabChanged. That method goes by the tab data, not by position or caption.
    ui->TabStrip1->addTab(QStringLiteral("基本信息"));
    ui->TabStrip1->setTabData(0, QStringLiteral("JBXX"));
    ui->TabStrip1->addTab(QStringLiteral("操作流程管理"));
    ui->TabStrip1->setTabData(1, QStringLiteral("CZGL"));
    connect(ui->TabStrip1, &QTabBar::currentChanged, this, &BillWindow::tabChanged);
    m_records = ui->FrameCZGL;
    ui->FrameCZGL->hide();
    ui->txtTD_HC->hide();
    for (QDateEdit *d : findChildren<QDateEdit *>()) {
        d->setDisplayFormat(billparts::kIsoDate);
        d->setCalendarPopup(true);
    }
    // Enter in a box must never press a button of the form.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setupKeyFilters();
    setupButtons();
    setupMapping();
    m_state.hold(objTDFYXX, objTDFYXXOld, m_nextTDFYXXOld, objTDMBLFYXX, objTDMBLFYXXOld, m_nextTDMBLFYXXOld,
                 m_masterAgainst, m_masterStoredMeanwhile, m_loadedNumber);
    // A new master bill of the consolidation window is refused where the
    // consolidation has one, never written over it.
    m_state.holdWith([this] { m_newMaster = isManifest(); });
    // A typed number is used by the next save; it is not a choice.
    ui->cboHAWB->setInsertPolicy(QComboBox::NoInsert);
    // The activated signal comes from a choice by the user, not from changes made in code, so
    // filling the list does not call ChooseNumber.
    connect(ui->cboHAWB, &QComboBox::activated, this, [this] { ChooseNumber(); });
    resize(1240, 690);
}

void BillWindow::applyFlavour()
{
    const billparts::BillFlavourLook &look = billparts::lookOf(m_flavour);
    setWindowTitle(QString::fromUtf8(look.title));
    ui->lblNumber->setText(QString::fromUtf8(look.numberCaption));
    ui->lblTransit->setText(QString::fromUtf8(look.transitCaption));
    ui->lblDischarge->setText(QString::fromUtf8(look.dischargeCaption));
    ui->lblIssueDate->setText(QString::fromUtf8(look.issueDateCaption));
    // The flag switches between two layouts: with inner pieces the place of receipt is hidden,
    // without them the inner pieces box is. A hidden box stays in the mapping of setupMapping.
    if (look.innerPieces) {
        // The sea bill has no place of receipt; the carrier's name stays
        // bound (hidden) so that a save keeps it.
        for (QWidget *w : {static_cast<QWidget *>(ui->lblReceipt), static_cast<QWidget *>(ui->txtTD_HKGSMC),
                           static_cast<QWidget *>(ui->Cmd1)})
            w->hide();
        core::RestrictNumberInput(ui->txtTD_XJS, 0, billparts::kInnerPiecesDigits, false);
    } else {
        ui->lblInnerPieces->hide();
        ui->txtTD_XJS->hide();
    }
}

// Each box with its bill column, in the order a save writes them (the first
// refused value is the one reported). The bill keeps every box trimmed, as
// a code is kept; the type and the dates are kept their own way. The job
// box is the window's key, not an edit: it shows the job as it is stored
// (a job number may end in a blank) and the save sets the column.
void BillWindow::setupMapping()
{
    using K = core::MapKind;
    // The type box is mapped as a combo because its items carry the column's value as data: the
    // entry for a house bill stands for "1", not for its caption.
    const struct {
        QWidget *control;
        const char *column;
        K kind;
    } maps[] = {
        {ui->cboHAWB, "AWBNO", K::Code},
        {ui->txtFHRDM, "FHRDM", K::Code},          {ui->txtFHRMC, "FHRMC", K::Code},
        {ui->txtFHRTD, "FHRTD", K::Code},          {ui->txtSHRDM, "SHRDM", K::Code},
        {ui->txtSHRMC, "SHRMC", K::Code},          {ui->txtSHRTD, "SHRTD", K::Code},
        {ui->txtTZRDM, "TZRDM", K::Code},          {ui->txtTZRMC, "TZRMC", K::Code},
        {ui->txtTZRTD, "TZRTD", K::Code},          {ui->txtDLRDM, "DLRDM", K::Code},
        {ui->txtDLRMC, "DLRMC", K::Code},          {ui->txtDLRTD, "DLRTD", K::Code},
        {ui->cboType, "TYPE1", K::Combo},          {ui->txtTD_HB, "TD_HB", K::Code},
        {ui->txtTD_HC, "TD_HC", K::Code},          {ui->txtTD_KHRQ, "TD_KHRQ", K::Date},
        {ui->txtTD_HKGSDM, "TD_HKGSDM", K::Code},  {ui->txtTD_HKGSMC, "TD_HKGSMC", K::Code},
        {ui->txtTD_ZYGDM, "TD_ZYGDM", K::Code},    {ui->txtTD_ZYGMC, "TD_ZYGMC", K::Code},
        {ui->txtTD_ZZGDM, "TD_ZZGDM", K::Code},    {ui->txtTD_ZZGMC, "TD_ZZGMC", K::Code},
        {ui->txtTD_XHGDM, "TD_XHGDM", K::Code},    {ui->txtTD_XHGMC, "TD_XHGMC", K::Code},
        {ui->txtTD_YFTK, "TD_YFTK", K::Code},      {ui->txtTD_QFRQ, "TD_QFRQ", K::Date},
        {ui->txtTD_QFDD, "TD_QFDD", K::Code},      {ui->txtTD_TDHWMS, "TD_TDHWMS", K::Code},
        {ui->txtTD_JS, "TD_JS", K::Number},        {ui->txtTD_MZ, "TD_MZ", K::Number},
        {ui->txtTD_JFZL, "TD_JFZL", K::Number},    {ui->txtTD_TJ, "TD_TJ", K::Number},
        {ui->txtTD_BJMM, "TD_BJMM", K::Code},      {ui->txtTD_TOTAL, "TD_TOTAL", K::Code},
        {ui->txtTD_REMARK2, "TD_REMARK2", K::Code}, {ui->txtJSDW, "JSDW", K::Code},
        {ui->txtCurr, "Curr", K::Code},            {ui->txtTD_XHGAlIAS, "TD_XHGAlIAS", K::Code},
        {ui->TxtYF, "YF", K::Code},                {ui->TxtTotalOther, "FYTOTAL", K::Code},
        {ui->TxtOtherCharge, "OTHERCHARGE", K::Code},
    };
    // The manifest flavour binds all boxes to its master bill record, the others to the job's bill
    // record; the column names are the same for both.
    jobs::BillRecord *record = &shownRecord();
    for (const auto &m : maps)
        m_mapper.addMapping(m.control, record, QString::fromLatin1(m.column), m.kind);
    // A whole count: shown without decimals (a typed fraction is refused before the save).
    m_mapper.addMapping(ui->txtTD_XJS, record, QStringLiteral("TD_XJS"), K::Decimal, 0);
    m_mapper.showErrorsOf(*record, QStringLiteral("提示\""));
}

void BillWindow::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(20, 20));
    for (const BillToolButton &b : kBillToolButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *a = m_toolBar->addAction(core::StandardIcon(this, b.icon), QString::fromUtf8(b.caption));
        a->setObjectName(key);
        a->setData(key);
        a->setToolTip(QString::fromUtf8(b.tip));
        // The key is captured by value because the handler outlives the loop. Clicks and shortcuts
        // both end in runToolCommand.
        connect(a, &QAction::triggered, this, [this, key] { runToolCommand(key); });
        m_toolButtons.insert(key, a);
    }
    // Alt with a letter presses a button: the first four only while enabled.
    static const struct {
        int key;
        const char *button;
        // When false, the shortcut runs its command without looking at the button's state.
        bool onlyEnabled;
    } shortcuts[] = {
        {Qt::Key_N, "CMDNEW", true},   {Qt::Key_O, "CmdOk", true},     {Qt::Key_D, "CmdDel", true},
        {Qt::Key_P, "CmdPrint", true}, {Qt::Key_F, "CmdFile", false},  {Qt::Key_I, "CmdState", false},
        {Qt::Key_B, "CmdFY", false},   {Qt::Key_T, "CmdSM", false},    {Qt::Key_X, "CmdExit", false},
    };
    for (const auto &s : shortcuts) {
        // The letter shown is counted from the key code: Key_O lies 14 after Key_A, and 'A' + 14
        // is 'O'.
        const QString key = QString::fromLatin1(s.button);
        const bool onlyEnabled = s.onlyEnabled;
        // The button shows its letter after the caption: "保存(O)".
        if (QAction *a = m_toolButtons.value(key))
            a->setIconText(a->text() + u'(' + QChar(u'A' + (s.key - Qt::Key_A)) + u')');
        core::AddCommandKeys(this, {{s.key, [this, key, onlyEnabled] {
                                         // The button is looked up at each press, so the state set
                                         // last counts: where applyWriteRights disabled saving,
                                         // Alt+O does nothing either.
                                         QAction *a = m_toolButtons.value(key);
                                         if (!onlyEnabled || (a && a->isEnabled()))
                                             runToolCommand(key);
                                     }}});
    }
    // The spacer takes the free width and so pushes the extra print button to the far end of the
    // bar.
    auto *spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    auto *cmmd = new QPushButton(QString::fromUtf8(billparts::lookOf(m_flavour).extraPrint), m_toolBar);
    cmmd->setObjectName(QStringLiteral("Cmmd"));
    m_toolBar->addWidget(cmmd);
    connect(cmmd, &QPushButton::clicked, this, [this] { runPrint(true); });
    // Index 0 puts the bar above the rest of the form; this depends on the form's top layout being
    // a QVBoxLayout.
    if (auto *l = qobject_cast<QVBoxLayout *>(layout()))
        l->insertWidget(0, m_toolBar);
}

void BillWindow::setupKeyFilters()
{
    core::KeyFilter::install(ui->TxtYF, 4, 0, -1, 0);
    core::KeyFilter::install(ui->txtTD_HKGSDM, 0, 0, -1, 1);
    core::KeyFilter::install(ui->txtTD_HB, 0, 0, -1, 1);
    // Each filter is a child of its box and is deleted with it.
    for (QPlainTextEdit *m : {ui->txtTD_TOTAL, ui->txtTD_REMARK2})
        m->installEventFilter(new BlockQuoteFilter(m));
}

void BillWindow::setupButtons()
{
    const billparts::BillFlavourLook &look = billparts::lookOf(m_flavour);
    // Address buttons of the party blocks, in party order.
    QPushButton *const address[] = {ui->Cmd_0, ui->Cmd_1, ui->Cmd_2, ui->Cmd_3};
    QLineEdit *const codes[] = {ui->txtFHRDM, ui->txtSHRDM, ui->txtTZRDM, ui->txtDLRDM};
    QPlainTextEdit *const blocks[] = {ui->txtFHRTD, ui->txtSHRTD, ui->txtTZRTD, ui->txtDLRTD};
    for (int i = 0; i < 4; ++i) {
        QPlainTextEdit *block = blocks[i];
        // In these flavours the button edits the block's text directly, without a caption, and no
        // address list is offered.
        if (look.blocksEditText) {
            connect(address[i], &QPushButton::clicked, this, [this, block] { editBlock(QString(), block); });
            continue;
        }
        QLineEdit *code = codes[i];
        connect(address[i], &QPushButton::clicked, this, [this, i, code, block] {
            // The hook is tested at the click, not when the button is connected, so one installed
            // after the window was built still works.
            if (!billWindowLinks().billAddress) {
                core::ShowNotInThisVersion();
                return;
            }
            // The block is written only when the hook returns true; otherwise its text stays.
            QString chosen;
            if (billWindowLinks().billAddress(this, i, code->text(), chosen))
                setControlText(block, chosen);
        });
    }
    // The text editors of the goods, marks, total line and remark.
    const struct {
        QPushButton *button;
        QPlainTextEdit *box;
        const char *caption;
    } editors[] = {{ui->Cmd10, ui->txtTD_TDHWMS, "提单货物描述"},
                   {ui->Cmd11, ui->txtTD_BJMM, "标记唛码"},
                   {ui->Cmd12, ui->txtTD_TOTAL, "TOTAL"},
                   {ui->Cmdkk, ui->txtTD_REMARK2, "备注"}};
    for (const auto &e : editors) {
        const QString caption = QString::fromUtf8(e.caption);
        QPlainTextEdit *box = e.box;
        connect(e.button, &QPushButton::clicked, this, [this, caption, box] { editBlock(caption, box); });
    }
    // Kept in a variable because one of two kinds of button is connected to it below, depending on
    // the flavour.
    auto totalLine = [this] {
        if (!billWindowLinks().totalLine) {
            core::ShowNotInThisVersion();
            return;
        }
        // Flavours without inner pieces pass an empty text, even though the hidden box still
        // exists.
        const QString inner = billparts::lookOf(m_flavour).innerPieces ? ui->txtTD_XJS->text().trimmed() : QString();
        // Goes in as the present line and comes back as the new one.
        QString line = ui->txtTD_TOTAL->toPlainText();
        if (billWindowLinks().totalLine(this, windowName(), ui->txtTD_JS->text(), ui->txtJSDW->currentText(), inner,
                                        line))
            setControlText(ui->txtTD_TOTAL, line);
    };
    if (look.totalCommand) {
        // The replacement takes over the parent, the layout place and the object name of the
        // designed button, so the name has to be read before that button is deleted.
        auto *command = new controls::zvCommand(ui->CmdTotal1->parentWidget());
        command->setObjectName(ui->CmdTotal1->objectName());
        command->setCaption(QStringLiteral("Total:"));
        command->setMinimumSize(60, 22);
        // replaceWidget hands the old layout item to the caller, who must delete it; the button
        // itself is deleted separately.
        delete ui->hlTotal->replaceWidget(ui->CmdTotal1, command);
        delete ui->CmdTotal1;
        // From here on the pointer is null in this flavour; the new button has to be found by its
        // object name.
        ui->CmdTotal1 = nullptr;
        connect(command, &controls::zvCommand::Click, this, totalLine);
    } else {
        connect(ui->CmdTotal1, &QPushButton::clicked, this, totalLine);
    }
    connect(ui->CmdOther, &QPushButton::clicked, this, [this] {
        if (!billWindowLinks().otherCharges) {
            core::ShowNotInThisVersion();
            return;
        }
        // The hook gets the present charges and total and may change both copies; the boxes follow
        // only when it returns true.
        QString charges = ui->TxtOtherCharge->toPlainText();
        QString total = ui->TxtTotalOther->text();
        if (billWindowLinks().otherCharges(this, ui->TxtYF->text(), charges, total)) {
            setControlText(ui->TxtOtherCharge, charges);
            setControlText(ui->TxtTotalOther, total);
        }
    });
    // The choice list lies over the consignee's name box: both show one
    // name, whichever of them changes it (a lookup, a load, typing).
    connect(ui->txtSHRMC, &QLineEdit::textChanged, this, [this](const QString &name) {
        // The comparison ends the exchange between the two boxes: setting the list's text fires
        // the handler below, which finds both names equal and stops.
        if (ui->cboSHRMC->currentText() != name)
            ui->cboSHRMC->setEditText(name);
    });
    connect(ui->cboSHRMC, &QComboBox::editTextChanged, this, [this](const QString &name) {
        // While the list is not visible its text changes are ignored, so filling it cannot
        // overwrite the bill's consignee name.
        if (ui->cboSHRMC->isVisible() && ui->txtSHRMC->text() != name)
            setControlText(ui->txtSHRMC, name);
    });
    // A name picked from the list goes into the name box even without a hook. The hook can add the
    // matching code and address block, and both are set together or not at all.
    connect(ui->cboSHRMC, &QComboBox::activated, this, [this] {
        const QString name = ui->cboSHRMC->currentText();
        setControlText(ui->txtSHRMC, name);
        if (!billWindowLinks().consigneeChosen)
            return;
        QString code, block;
        if (billWindowLinks().consigneeChosen(this, name, code, block)) {
            setControlText(ui->txtSHRDM, code);
            setControlText(ui->txtSHRTD, block);
        }
    });
}

void BillWindow::editBlock(const QString &caption, QPlainTextEdit *box)
{
    if (!billWindowLinks().editText) {
        core::ShowNotInThisVersion();
        return;
    }
    // The editor works on a copy, so a cancelled edit leaves the box as it was.
    QString text = box->toPlainText();
    if (billWindowLinks().editText(this, caption, text))
        setControlText(box, text);
}

void BillWindow::setupBinders()
{
    const struct {
        QPushButton *button;
        QLineEdit *code;
        QLineEdit *name;
        const char *sz;
        int type;
    } binders[] = {
        {ui->CmdMFhr, ui->txtFHRDM, ui->txtFHRMC, "SHR", 1},         {ui->CmdMShr, ui->txtSHRDM, ui->txtSHRMC, "SHR", 6},
        {ui->Command1, ui->txtTZRDM, ui->txtTZRMC, "SHR", 1},        {ui->Command2, ui->txtDLRDM, ui->txtDLRMC, "SHR", 8},
        {ui->Cmd1, ui->txtTD_HKGSDM, ui->txtTD_HKGSMC, "SHR", 1},    {ui->Cmd2, ui->txtTD_ZYGDM, ui->txtTD_ZYGMC, "GK", 0},
        {ui->Cmd3, ui->txtTD_ZZGDM, ui->txtTD_ZZGMC, "GK", 0},       {ui->Cmd4, ui->txtTD_XHGDM, ui->txtTD_XHGMC, "GK", 0},
    };
    // The first four are the parties, in party order; each brings its bill block.
    QPlainTextEdit *const blocks[] = {ui->txtFHRTD, ui->txtSHRTD, ui->txtTZRTD, ui->txtDLRTD};
    // Each code box gets a lookup object of its own, owned by the window and kept in m_binders
    // under the code box's name.
    for (int i = 0; i < int(std::size(binders)); ++i) {
        const auto &d = binders[i];
        auto *b = new basedata::clsActorOperatorNew(this);
        b->SZ = QString::fromLatin1(d.sz);
        b->strType = d.type;
        b->bind(d.code, d.name, d.button);
        m_binders.insert(d.code->objectName(), b);
        // The carrier and the ports have no address block, so they need no handler for a finished
        // lookup.
        if (i >= 4)
            continue;
        QPlainTextEdit *block = blocks[i];
        connect(b, &basedata::clsActorOperatorNew::getDataComplete, this,
                [this, i, block](const QString &code, const QString &name) {
                    // The consignee list depends on the first party, so it is reloaded whenever
                    // that party's lookup completes, before the hook is asked.
                    if (i == 0)
                        LoadConsigneeChoices(code);
                    if (!billWindowLinks().partyResolved)
                        return;
                    // The hook sees the block's present text and can decide whether to replace it;
                    // on false the block is not written.
                    QString text = block->toPlainText();
                    if (billWindowLinks().partyResolved(this, i, code, name, text))
                        setControlText(block, text);
                });
    }
}

// ---------------------------------------------------------------- controls

QWidget *BillWindow::control(const QString &name) const
{
    // findChild takes a null name as a match for any child and would return an arbitrary widget.
    if (name.isEmpty())
        return nullptr;
    return findChild<QWidget *>(name);
}
// These typed lookups return null when no child has the name or when it is of another class, so
// callers must test the result.
QLineEdit *BillWindow::edit(const QString &name) const { return findChild<QLineEdit *>(name); }
QComboBox *BillWindow::combo(const QString &name) const { return findChild<QComboBox *>(name); }
QPlainTextEdit *BillWindow::memo(const QString &name) const { return findChild<QPlainTextEdit *>(name); }
QDateEdit *BillWindow::dateEdit(const QString &name) const { return findChild<QDateEdit *>(name); }

// Reads through the same conversion as the column mapping, so callers need not know whether the
// control is a line edit, a combo or a text box.
QString BillWindow::controlText(const QWidget *control)
{
    return core::RecordMapper::controlValue(control, core::MapKind::Text);
}

void BillWindow::setControlText(QWidget *control, const QString &text)
{
    core::RecordMapper::setControlValue(control, core::MapKind::Text, text);
}

QString BillWindow::jobBoxText() const { return ui->txtYWLSH->text(); }
QString BillWindow::numberText() const { return ui->cboHAWB->currentText(); }

// ---------------------------------------------------------------- opening

void BillWindow::start()
{
    // Without the pack units the opening stops here: m_opened stays false, and neither a bill nor
    // a snapshot is taken.
    if (!LoadPackUnits())
        return;
    // A window opened from a job has no list to step through, so the previous and next buttons are
    // switched off.
    const bool fromJob = JRLX == 1;
    m_toolButtons.value(QStringLiteral("CmdPre"))->setEnabled(!fromJob);
    m_toolButtons.value(QStringLiteral("CmdNext"))->setEnabled(!fromJob);
    for (QWidget *w : {static_cast<QWidget *>(ui->cboType), static_cast<QWidget *>(ui->cboHAWB)}) {
        QPalette p = w->palette();
        // Both roles are set because a combo box may be painted from either, depending on the
        // style and on whether it is editable.
        p.setColor(QPalette::Base, QColor(255, 255, 0));
        p.setColor(QPalette::Button, QColor(255, 255, 0));
        w->setPalette(p);
    }
    // The type items must exist before a bill is loaded, since a stored type can only select an
    // item that is there.
    LoadBillTypeAndTerms();
    m_sailing = new core::clsDTCtl(this);
    m_sailing->setDt1(ui->txtTD_KHRQ, true);
    m_issued = new core::clsDTCtl(this);
    m_issued->setDt1(ui->txtTD_QFRQ);
    // Today is the starting issue date, the same default that ClearFormControls puts back.
    m_issued->setValue(core::GetToday());
    // The list grid is optional; when there is one, its current row is remembered.
    if (grd)
        m_listRow = grd->ActiveRow();
    // Creates new binder objects at each call, so start should run once per window, or the code
    // boxes would be bound twice.
    setupBinders();
    for (QLineEdit *w : {ui->txtYWLSH, ui->TxtWTDW, ui->TxtWTBH}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        w->setPalette(p);
    }
    if (!isManifest())
        FillFromJob();
    // Must come before the master bill is loaded below, which takes the job number from this box.
    setControlText(ui->txtYWLSH, XJobCode);
    if (billWindowLinks().operationRecords) {
        billWindowLinks().operationRecords(ui->fpSpread1, XJobCode);
        // The hook may put its page in the frame's place, under the frame's name.
        if (!m_records)
            m_records = findChild<QWidget *>(QStringLiteral("FrameCZGL"));
    }
    if (isManifest()) {
        setWindowTitle(QString::fromUtf8(billparts::lookOf(m_flavour).title));
        if (LoadMasterBill())
            CmdLoad_A_TDMBLFYXX(jobBoxText());
        else
            ReloadShownBill();
        // Set again because loading writes to the form's boxes, and the job box has to show the
        // job as stored.
        setControlText(ui->txtYWLSH, XJobCode);
    } else {
        // The list of bill numbers is filled before a bill is shown, so the number box already
        // offers its choices.
        LoadBillNumbers();
        ReloadShownBill();
    }
    applyWriteRights();
    m_opened = true;
    // Taken last, so that everything the opening itself filled in belongs to the snapshot.
    takeSnapshot();
}

void BillWindow::applyWriteRights()
{
    // Bills the job would refuse (no right over its business's bills, a
    // finished, cancelled or locked job) are not offered for writing; each
    // press still asks.
    const QString job = rightsJob();
    // A window without a job keeps its buttons enabled; otherwise right "N" of the bill module
    // belonging to that job decides.
    const bool may = job.isEmpty() || core::HasCmdRight(billRightsModule(job), QStringLiteral("N"), job);
    for (const char *key : {"CMDNEW", "CmdOk", "CmdDel"})
        if (QAction *a = m_toolButtons.value(QString::fromLatin1(key)))
            a->setEnabled(may);
}

bool BillWindow::event(QEvent *e)
{
    // The job-bill windows take their caption from the caption table each
    // time they become active; the consolidation window keeps its own.
    if (e->type() == QEvent::WindowActivate && m_opened && !isManifest()) {
        // The look routine can leave the title empty, and then the caption from before is put
        // back.
        const QString before = windowTitle();
        core::InitFormLook(this);
        if (windowTitle().isEmpty())
            setWindowTitle(before);
    }
    return QDialog::event(e);
}

// False tells start to give up the opening; the error has been reported by then.
bool BillWindow::LoadPackUnits()
{
    QComboBox *units = ui->txtJSDW;
    units->clear();
    auto rs = core::Db().query(QStringLiteral("SELECT CodeValue FROM Inf_StandardCodeDetail\n"
                                              "WHERE CodeType='PackKind' AND YX=1\nORDER BY CodeID ASC"));
    if (!rs) {
        core::reportProgramError(QStringLiteral("件数单位加载失败!"), core::Db().lastError());
        return false;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        units->addItem(rs->text(QStringLiteral("CodeValue")));
    // The first item added becomes the current one, so the text is emptied to leave the unit for
    // the user to choose.
    units->setEditText(QString());
    return true;
}

void BillWindow::LoadBillTypeAndTerms()
{
    // The items carry the bill's type column: "0" master bill, "1" house bill.
    ui->cboType->clear();
    ui->cboType->addItem(billparts::kMasterType, QStringLiteral("0"));
    ui->cboType->addItem(billparts::kHouseType, QStringLiteral("1"));
    // A new form starts as a master bill, the item with the value "0".
    ui->cboType->setCurrentIndex(0);
    QComboBox *terms = ui->txtTD_YFTK;
    auto rs = core::Db().query(QStringLiteral("SELECT CodeValue, CodeId FROM Inf_StandardCodeDetail "
                                              "WHERE CodeType = 'TransExpenseItem' AND yx = 1"));
    // Unlike the pack units, missing payment terms do not stop the opening: the message is shown
    // and the type list stays usable.
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QStringLiteral("提示"));
        return;
    }
    // Cleared only after the query succeeded, so a failure keeps the terms already listed.
    terms->clear();
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        terms->addItem(rs->text(QStringLiteral("CodeValue")));
    terms->setEditText(QString());
}

void BillWindow::ClearFormControls()
{
    // The search goes through all levels and therefore also finds the line edits inside combo and
    // date boxes, which the test below leaves out.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // The editable combos' own line edits keep the combos' texts.
        if (qobject_cast<QComboBox *>(e->parentWidget()) || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        e->clear();
        // The lookup tag kept on the box is emptied together with its text, so that it does not go
        // on describing the code just removed.
        e->setProperty(basedata::kBinderTagProperty, QString());
    }
    for (QPlainTextEdit *m : findChildren<QPlainTextEdit *>())
        m->clear();
    // The date controls are created in start, so both are tested for calls made before that; the
    // issue date is then set on the box directly.
    if (m_sailing)
        m_sailing->clear();
    if (m_issued)
        m_issued->setValue(core::GetToday());
    else
        ui->txtTD_QFRQ->setDate(core::GetToday());
}

// The two pages take turns in the same place, so each branch shows one and hides the other. A tab
// without a known key changes nothing, and the records page is tested because a hook may have
// replaced it.
void BillWindow::tabChanged(int index)
{
    const QString key = ui->TabStrip1->tabData(index).toString();
    if (key == u"JBXX") {
        ui->FrameLR->show();
        if (m_records)
            m_records->hide();
    } else if (key == u"CZGL") {
        ui->FrameLR->hide();
        if (m_records)
            m_records->show();
    }
}

} // namespace vt::bills
