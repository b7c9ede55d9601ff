#include "client/bills/BillWindow.h"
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

BillWindowLinks &billWindowLinks()
{
    static BillWindowLinks links;
    return links;
}

namespace {

// The bill flow's module: its right "N" lets a user save and clear bills.
const QString kBillRightsModule = QStringLiteral("00010055");
const QString kMasterType = QStringLiteral("主提单");
const QString kHouseType = QStringLiteral("副/分提单");
const QString kCrLf = QStringLiteral("\r\n");

struct BillToolButton {
    const char *key;
    const char *caption;
    const char *tip;
    QStyle::StandardPixmap icon;
};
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

// How the flavours differ in their form: their name (the caption table's
// key and the print hand-off's), title and captions, and three places
// where the sea bill's form is laid out its own way.
struct BillFlavourLook {
    const char *name;
    const char *title;
    const char *numberCaption;
    const char *transitCaption;   // the port after the loading port
    const char *dischargeCaption; // the last port
    const char *issueDateCaption;
    const char *extraPrint;       // the button at the right end of the tool bar
    bool innerPieces;             // the small pieces beside the figures; no place of receipt
    bool blocksEditText;          // a party block's button opens the text editor, not the address list
    bool totalCommand;            // the total line's button is a command button
};
const BillFlavourLook kLooks[] = {
    {"FrmGuide", "提单制作", "提单号", "目的港", "卸货港", "签发日期", "输出ManiFest", false, false, false},
    {"FrmGuideSea", "海运提单", "提单号", "中转港", "目的港", "委托日期", "提单加长打印", true, true, true},
    {"FrmManifest", "空运并单", "总运单号", "中转港", "目的港", "签发日期", "输出ManiFest", false, false, false},
};
const BillFlavourLook &lookOf(BillFlavour f) { return kLooks[int(f)]; }

// The job view's columns and the bill columns a new bill takes them into.
const std::pair<const char *, const char *> kViewColumns[] = {
    {"航班", "TD_HB"},           {"装运港代码", "TD_ZYGDM"}, {"装运港名称", "TD_ZYGMC"},
    {"中转港代码", "TD_ZZGDM"},  {"中转港名称", "TD_ZZGMC"}, {"卸货港代码", "TD_XHGDM"},
    {"卸货港名称", "TD_XHGMC"},  {"付款方式", "TD_YFTK"},    {"发货人代码", "FHRDM"},
    {"发货人名称", "FHRMC"},     {"发货人提单", "FHRTD"},    {"收货人代码", "SHRDM"},
    {"收货人名称", "SHRMC"},     {"收货人提单", "SHRTD"},    {"通知人代码", "TZRDM"},
    {"通知人名称", "TZRMC"},     {"通知人提单", "TZRTD"},    {"代理人代码", "DLRDM"},
    {"代理人名称", "DLRMC"},     {"代理人提单", "DLRTD"},
};
// The job header's cargo columns and the bill columns a new bill takes.
const std::pair<const char *, const char *> kCargoColumns[] = {
    {"JS", "TD_JS"}, {"MZ", "TD_MZ"}, {"JFZL", "TD_JFZL"}, {"TJ", "TD_TJ"}, {"tydhwms", "TD_TDHWMS"}, {"BJMM", "TD_BJMM"},
};

const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
// The small pieces: a whole count, as numeric(22, 4) holds it.
constexpr int kInnerPiecesDigits = 18;

// A bill figure as the job keeps it: the job's columns hold the figure as
// the clerk types it, so a whole count stays whole ("19", not "19.0000").
QString jobFigure(const QString &billValue)
{
    const auto d = Decimal::parse(billValue);
    return d ? d->normalized().toString() : billValue.trimmed();
}

// Splits a job's list of numbers, one per line.
QStringList numberLines(const QString &text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// Apostrophes typed into a multi-line box become "’", as the key filter
// of the single-line boxes does.
class BlockQuoteFilter : public QObject {
public:
    using QObject::QObject;

protected:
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
    ui->setupUi(this);
    setupWindow();
}

BillWindow::~BillWindow() = default;

QString BillWindow::windowName() const { return QString::fromLatin1(lookOf(m_flavour).name); }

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
    buildToolBar();
    ui->TabStrip1->addTab(QStringLiteral("基本信息"));
    ui->TabStrip1->setTabData(0, QStringLiteral("JBXX"));
    ui->TabStrip1->addTab(QStringLiteral("操作流程管理"));
    ui->TabStrip1->setTabData(1, QStringLiteral("CZGL"));
    connect(ui->TabStrip1, &QTabBar::currentChanged, this, &BillWindow::tabChanged);
    m_records = ui->FrameCZGL;
    ui->FrameCZGL->hide();
    ui->txtTD_HC->hide();
    for (QDateEdit *d : findChildren<QDateEdit *>()) {
        d->setDisplayFormat(kIsoDate);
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
    // A typed number is used by the next save; it is not a choice.
    ui->cboHAWB->setInsertPolicy(QComboBox::NoInsert);
    connect(ui->cboHAWB, &QComboBox::activated, this, [this] { ChooseNumber(); });
    resize(1240, 690);
}

void BillWindow::applyFlavour()
{
    const BillFlavourLook &look = lookOf(m_flavour);
    setWindowTitle(QString::fromUtf8(look.title));
    ui->lblNumber->setText(QString::fromUtf8(look.numberCaption));
    ui->lblTransit->setText(QString::fromUtf8(look.transitCaption));
    ui->lblDischarge->setText(QString::fromUtf8(look.dischargeCaption));
    ui->lblIssueDate->setText(QString::fromUtf8(look.issueDateCaption));
    if (look.innerPieces) {
        // The sea bill has no place of receipt; the carrier's name stays
        // bound (hidden) so that a save keeps it.
        for (QWidget *w : {static_cast<QWidget *>(ui->lblReceipt), static_cast<QWidget *>(ui->txtTD_HKGSMC),
                           static_cast<QWidget *>(ui->Cmd1)})
            w->hide();
        core::RestrictNumberInput(ui->txtTD_XJS, 0, kInnerPiecesDigits, false);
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
        {ui->txtTD_JS, "TD_JS", K::Code},          {ui->txtTD_MZ, "TD_MZ", K::Code},
        {ui->txtTD_JFZL, "TD_JFZL", K::Code},      {ui->txtTD_TJ, "TD_TJ", K::Code},
        {ui->txtTD_BJMM, "TD_BJMM", K::Code},      {ui->txtTD_TOTAL, "TD_TOTAL", K::Code},
        {ui->txtTD_REMARK2, "TD_REMARK2", K::Code}, {ui->txtJSDW, "JSDW", K::Code},
        {ui->txtCurr, "Curr", K::Code},            {ui->txtTD_XHGAlIAS, "TD_XHGAlIAS", K::Code},
        {ui->TxtYF, "YF", K::Code},                {ui->TxtTotalOther, "FYTOTAL", K::Code},
        {ui->TxtOtherCharge, "OTHERCHARGE", K::Code},
    };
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
        connect(a, &QAction::triggered, this, [this, key] { runToolCommand(key); });
        m_toolButtons.insert(key, a);
    }
    // Alt with a letter presses a button: the first four only while enabled.
    static const struct {
        int key;
        const char *button;
        bool onlyEnabled;
    } shortcuts[] = {
        {Qt::Key_N, "CMDNEW", true},   {Qt::Key_O, "CmdOk", true},     {Qt::Key_D, "CmdDel", true},
        {Qt::Key_P, "CmdPrint", true}, {Qt::Key_F, "CmdFile", false},  {Qt::Key_I, "CmdState", false},
        {Qt::Key_B, "CmdFY", false},   {Qt::Key_T, "CmdSM", false},    {Qt::Key_X, "CmdExit", false},
    };
    for (const auto &s : shortcuts) {
        const QString key = QString::fromLatin1(s.button);
        const bool onlyEnabled = s.onlyEnabled;
        core::AddCommandKeys(this, {{s.key, [this, key, onlyEnabled] {
                                         QAction *a = m_toolButtons.value(key);
                                         if (!onlyEnabled || (a && a->isEnabled()))
                                             runToolCommand(key);
                                     }}});
    }
    auto *spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    auto *cmmd = new QPushButton(QString::fromUtf8(lookOf(m_flavour).extraPrint), m_toolBar);
    cmmd->setObjectName(QStringLiteral("Cmmd"));
    m_toolBar->addWidget(cmmd);
    connect(cmmd, &QPushButton::clicked, this, [this] { runPrint(true); });
    if (auto *l = qobject_cast<QVBoxLayout *>(layout()))
        l->insertWidget(0, m_toolBar);
}

void BillWindow::setupKeyFilters()
{
    core::KeyFilter::install(ui->TxtYF, 4, 0, -1, 0);
    core::KeyFilter::install(ui->txtTD_HKGSDM, 0, 0, -1, 1);
    core::KeyFilter::install(ui->txtTD_HB, 0, 0, -1, 1);
    for (QPlainTextEdit *m : {ui->txtTD_TOTAL, ui->txtTD_REMARK2})
        m->installEventFilter(new BlockQuoteFilter(m));
}

void BillWindow::setupButtons()
{
    const BillFlavourLook &look = lookOf(m_flavour);
    // Address buttons of the party blocks, in party order.
    QPushButton *const address[] = {ui->Cmd_0, ui->Cmd_1, ui->Cmd_2, ui->Cmd_3};
    QLineEdit *const codes[] = {ui->txtFHRDM, ui->txtSHRDM, ui->txtTZRDM, ui->txtDLRDM};
    QPlainTextEdit *const blocks[] = {ui->txtFHRTD, ui->txtSHRTD, ui->txtTZRTD, ui->txtDLRTD};
    for (int i = 0; i < 4; ++i) {
        QPlainTextEdit *block = blocks[i];
        if (look.blocksEditText) {
            connect(address[i], &QPushButton::clicked, this, [this, block] { editBlock(QString(), block); });
            continue;
        }
        QLineEdit *code = codes[i];
        connect(address[i], &QPushButton::clicked, this, [this, i, code, block] {
            if (!billWindowLinks().billAddress) {
                core::ShowNotInThisVersion();
                return;
            }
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
    auto totalLine = [this] {
        if (!billWindowLinks().totalLine) {
            core::ShowNotInThisVersion();
            return;
        }
        const QString inner = lookOf(m_flavour).innerPieces ? ui->txtTD_XJS->text().trimmed() : QString();
        QString line = ui->txtTD_TOTAL->toPlainText();
        if (billWindowLinks().totalLine(this, windowName(), ui->txtTD_JS->text(), ui->txtJSDW->currentText(), inner,
                                        line))
            setControlText(ui->txtTD_TOTAL, line);
    };
    if (look.totalCommand) {
        auto *command = new controls::zvCommand(ui->CmdTotal1->parentWidget());
        command->setObjectName(ui->CmdTotal1->objectName());
        command->setCaption(QStringLiteral("Total:"));
        command->setMinimumSize(60, 22);
        delete ui->hlTotal->replaceWidget(ui->CmdTotal1, command);
        delete ui->CmdTotal1;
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
        QString charges = ui->TxtOtherCharge->toPlainText();
        QString total = ui->TxtTotalOther->text();
        if (billWindowLinks().otherCharges(this, ui->TxtYF->text(), charges, total)) {
            setControlText(ui->TxtOtherCharge, charges);
            setControlText(ui->TxtTotalOther, total);
        }
    });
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
    for (int i = 0; i < int(std::size(binders)); ++i) {
        const auto &d = binders[i];
        auto *b = new basedata::clsActorOperatorNew(this);
        b->SZ = QString::fromLatin1(d.sz);
        b->strType = d.type;
        b->bind(d.code, d.name, d.button);
        m_binders.insert(d.code->objectName(), b);
        if (i >= 4)
            continue;
        QPlainTextEdit *block = blocks[i];
        connect(b, &basedata::clsActorOperatorNew::getDataComplete, this,
                [this, i, block](const QString &code, const QString &name) {
                    if (i == 0)
                        LoadConsigneeChoices(code);
                    if (!billWindowLinks().partyResolved)
                        return;
                    QString text = block->toPlainText();
                    if (billWindowLinks().partyResolved(this, i, code, name, text))
                        setControlText(block, text);
                });
    }
}

// ---------------------------------------------------------------- controls

QWidget *BillWindow::control(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    return findChild<QWidget *>(name);
}
QLineEdit *BillWindow::edit(const QString &name) const { return findChild<QLineEdit *>(name); }
QComboBox *BillWindow::combo(const QString &name) const { return findChild<QComboBox *>(name); }
QPlainTextEdit *BillWindow::memo(const QString &name) const { return findChild<QPlainTextEdit *>(name); }
QDateEdit *BillWindow::dateEdit(const QString &name) const { return findChild<QDateEdit *>(name); }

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
    if (!LoadPackUnits())
        return;
    const bool fromJob = JRLX == 1;
    m_toolButtons.value(QStringLiteral("CmdPre"))->setEnabled(!fromJob);
    m_toolButtons.value(QStringLiteral("CmdNext"))->setEnabled(!fromJob);
    for (QWidget *w : {static_cast<QWidget *>(ui->cboType), static_cast<QWidget *>(ui->cboHAWB)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 0));
        p.setColor(QPalette::Button, QColor(255, 255, 0));
        w->setPalette(p);
    }
    LoadBillTypeAndTerms();
    m_sailing = new core::clsDTCtl(this);
    m_sailing->setDt1(ui->txtTD_KHRQ, true);
    ui->txtTD_QFRQ->setDate(core::GetToday());
    if (grd)
        m_listRow = grd->ActiveRow();
    setupBinders();
    for (QLineEdit *w : {ui->txtYWLSH, ui->TxtWTDW, ui->TxtWTBH}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        w->setPalette(p);
    }
    if (!isManifest())
        FillFromJob();
    setControlText(ui->txtYWLSH, XJobCode);
    if (billWindowLinks().operationRecords) {
        billWindowLinks().operationRecords(ui->fpSpread1, XJobCode);
        // The hook may put its page in the frame's place, under the frame's name.
        if (!m_records)
            m_records = findChild<QWidget *>(QStringLiteral("FrameCZGL"));
    }
    if (isManifest()) {
        setWindowTitle(QString::fromUtf8(lookOf(m_flavour).title));
        if (LoadMasterBill())
            CmdLoad_A_TDMBLFYXX(jobBoxText());
        else
            ReloadShownBill();
        setControlText(ui->txtYWLSH, XJobCode);
    } else {
        LoadBillNumbers();
        ReloadShownBill();
    }
    m_opened = true;
    takeSnapshot();
}

bool BillWindow::event(QEvent *e)
{
    // The job-bill windows take their caption from the caption table each
    // time they become active; the consolidation window keeps its own.
    if (e->type() == QEvent::WindowActivate && m_opened && !isManifest()) {
        const QString before = windowTitle();
        core::InitFormLook(this);
        if (windowTitle().isEmpty())
            setWindowTitle(before);
    }
    return QDialog::event(e);
}

bool BillWindow::LoadPackUnits()
{
    QComboBox *units = ui->txtJSDW;
    units->clear();
    auto rs = core::Db().query(QStringLiteral("SELECT CodeValue FROM Inf_StandardCodeDetail\n"
                                              "WHERE CodeType='PackKind' AND YX=1\nORDER BY CodeID ASC"));
    if (!rs) {
        const db::DbError &e = core::Db().lastError();
        ui::showMessage(QStringLiteral("件数单位加载失败!\n错误码:") + e.code + QStringLiteral("\n错误原因:") + e.message,
                        ui::Icon::Critical, QStringLiteral("程序错误"));
        return false;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        units->addItem(rs->text(QStringLiteral("CodeValue")));
    units->setEditText(QString());
    return true;
}

void BillWindow::LoadBillTypeAndTerms()
{
    // The items carry the bill's type column: "0" master bill, "1" house bill.
    ui->cboType->clear();
    ui->cboType->addItem(kMasterType, QStringLiteral("0"));
    ui->cboType->addItem(kHouseType, QStringLiteral("1"));
    ui->cboType->setCurrentIndex(0);
    QComboBox *terms = ui->txtTD_YFTK;
    auto rs = core::Db().query(QStringLiteral("SELECT CodeValue, CodeId FROM Inf_StandardCodeDetail "
                                              "WHERE CodeType = 'TransExpenseItem' AND yx = 1"));
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QStringLiteral("提示"));
        return;
    }
    terms->clear();
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        terms->addItem(rs->text(QStringLiteral("CodeValue")));
    terms->setEditText(QString());
}

void BillWindow::ClearFormControls()
{
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // The editable combos' own line edits keep the combos' texts.
        if (qobject_cast<QComboBox *>(e->parentWidget()) || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        e->clear();
        e->setProperty(basedata::kBinderTagProperty, QString());
    }
    for (QPlainTextEdit *m : findChildren<QPlainTextEdit *>())
        m->clear();
    if (m_sailing)
        m_sailing->clear();
    ui->txtTD_QFRQ->setDate(core::GetToday());
}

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

// ---------------------------------------------------------------- lists

bool BillWindow::IsNumberListed(const QString &number) const
{
    const QString n = number.trimmed().toUpper();
    if (n.isEmpty())
        return true;
    const QComboBox *c = ui->cboHAWB;
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).trimmed().toUpper() == n)
            return true;
    return false;
}

void BillWindow::LoadBillNumbers()
{
    QComboBox *c = ui->cboHAWB;
    auto rs = core::Db().query(QStringLiteral("SELECT AWBNO FROM A_TDFYXX WHERE ywlsh = ? AND DelFlag = 0 ORDER BY AID"),
                               {jobBoxText()});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示 "));
        return;
    }
    c->clear();
    if (rs->recordCount() > 0) {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            c->addItem(rs->text(QStringLiteral("AWBNO")));
        rs->moveFirst();
        c->setEditText(rs->text(QStringLiteral("AWBNO")));
    } else {
        c->setEditText(QString());
    }
    LoadJobLinkNumbers();
}

void BillWindow::LoadJobLinkNumbers()
{
    QComboBox *c = ui->cboHAWB;
    const QString job = jobBoxText();
    auto master = core::Db().query(QStringLiteral("SELECT MAWB FROM A_WTJH2 WHERE ywlsh = ?"), {job});
    if (!master) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (master->recordCount() > 0) {
        master->moveFirst();
        const QString m = master->text(QStringLiteral("MAWB"));
        if (!IsNumberListed(m)) {
            c->addItem(m);
            c->setEditText(m);
        }
    }
    auto links = core::Db().query(QStringLiteral("SELECT HAWB, MAWB, YWLSH FROM A_MAWB2HAWB WHERE ywlsh = ? ORDER BY AID"),
                                  {job});
    if (!links) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (links->recordCount() == 0)
        return;
    links->moveFirst();
    const QString firstMaster = links->text(QStringLiteral("MAWB"));
    if (!IsNumberListed(firstMaster)) {
        c->addItem(firstMaster);
        c->setEditText(firstMaster);
    }
    for (; !links->eof(); links->moveNext()) {
        const QString h = links->text(QStringLiteral("HAWB"));
        if (!IsNumberListed(h))
            c->addItem(h);
        c->setEditText(links->text(QStringLiteral("MAWB")));
    }
}

void BillWindow::ChooseNumber()
{
    if (isManifest())
        return;
    QComboBox *t = ui->cboType;
    auto rs = core::Db().query(QStringLiteral("SELECT MAWB FROM A_WTJH2 WHERE YWLSH = ?"), {XJobCode});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (rs->recordCount() > 0) {
        rs->moveFirst();
        const bool master = rs->text(QStringLiteral("MAWB")).trimmed() == numberText().trimmed();
        t->setCurrentIndex(master ? 0 : 1);
    }
    CmdLoad_A_TDFYXX(numberText(), jobBoxText());
    if (m_sailing && m_sailing->isEmpty())
        m_sailing->setValue(core::GetToday());
    takeSnapshot();
}

bool BillWindow::CmdLoad_A_TDFYXX(const QString &number, const QString &jobNo)
{
    if (number.isEmpty())
        return false;
    jobs::A_TDFYXX::Collection coll;
    jobs::A_TDFYXX loader;
    // The consolidation window reads its member's bill within the member
    // job: a number alone may stand in several jobs.
    const QString job = isManifest() ? defaultMemberJob() : jobNo;
    if (!loader.GetA_TDFYXX1(coll, number, job)) {
        core::ShowRecordError(loader, ui::Icon::None, QString());
        return false;
    }
    if (coll.isEmpty()) {
        if (isManifest())
            return false;
        StartNewBill();
        ui->cboHAWB->setEditText(number);
        return false;
    }
    ObjToForm(coll[0]);
    if (!isManifest()) {
        coll[0].Construct(objTDFYXXOld);
        m_loadedNumber = coll[0].AWBNO();
        noteJobNumbers();
    }
    return true;
}

bool BillWindow::CmdLoad_A_TDMBLFYXX(const QString &code)
{
    if (code.isEmpty())
        return false;
    jobs::A_TDMBLFYXX::Collection coll;
    jobs::A_TDMBLFYXX loader;
    if (!loader.GetA_TDMBLFYXX(coll, code)) {
        core::ShowRecordError(loader, ui::Icon::None, QString());
        return false;
    }
    if (coll.isEmpty())
        return false;
    ObjToForm(coll[0]);
    coll[0].Construct(objTDMBLFYXXOld);
    return true;
}

QString BillWindow::defaultMemberJob() const
{
    const QVariant v = core::Db().scalar(
        QStringLiteral("SELECT OperCode FROM Bus_PB WHERE Mbl = 1 AND MawbNo = ? ORDER BY AID LIMIT 1"),
        {XJobCode.trimmed()});
    return v.toString();
}

bool BillWindow::LoadMasterBill()
{
    auto rs = core::Db().query(QStringLiteral("SELECT AID FROM A_TDMBLFYXX WHERE YWLSH = ?"), {XJobCode});
    if (!rs) {
        ui::showMessage(QStringLiteral("数据加载失败,请与管理员联系!"), ui::Icon::Critical, QStringLiteral("系统出错"));
        return false;
    }
    if (rs->recordCount() > 0)
        return true;
    auto member = core::Db().query(
        QStringLiteral("SELECT a.AWBNO FROM A_TDFYXX a JOIN Bus_PB b ON a.YWLSH = b.OperCode "
                       "WHERE b.MBL = 1 AND a.Type1 = 0 AND b.MawbNo = ? ORDER BY a.AID"),
        {XJobCode});
    if (!member) {
        ui::showMessage(QStringLiteral("数据加载失败,请与管理员联系!"), ui::Icon::Critical, QStringLiteral("系统出错"));
        return false;
    }
    if (member->recordCount() > 0) {
        member->moveFirst();
        ui->cboHAWB->setEditText(member->text(QStringLiteral("AWBNO")));
    }
    return false;
}

void BillWindow::ObjToForm(const jobs::BillRecord &bill)
{
    // Shown as loaded, the record untouched: the save writes what the boxes
    // then hold, checked by the record's columns (the consolidation's master
    // bill may show a member's bill).
    core::Record::ColumnValues values;
    for (const auto &c : bill.table().columns) {
        QString v = bill.value(c.name);
        if (c.name == u"TYPE1") {
            v = v == u"0" ? v : QStringLiteral("1");
        } else if (c.name == u"TD_KHRQ" || c.name == u"TD_QFRQ") {
            // No sailing date leaves the picker blank; no issue date is today.
            const QDate d = core::ParseDate(v);
            v = d.isValid() ? d.toString(kIsoDate)
                            : (c.name == u"TD_QFRQ" ? core::GetToday().toString(kIsoDate) : QString());
        }
        values.emplace_back(c.name, v);
    }
    m_mapper.showValues(&shownRecord(), values, true);
    setControlText(ui->txtYWLSH, bill.YWLSH());
    ui->cboSHRMC->setEditText(bill.SHRMC());
    ui->TxtAID->setText(bill.AID());
}

void BillWindow::LoadConsigneeChoices(const QString &shipperCode)
{
    QComboBox *c = ui->cboSHRMC;
    c->clear();
    c->setEditText(QString());
    auto rs = core::Db().query(QStringLiteral("SELECT a.CoperatorID, b.zwqc FROM Inf_CoRelation a "
                                              "LEFT JOIN D_KHZB b ON a.CoperatorID = b.khbm WHERE a.ActorID = ?"),
                               {shipperCode});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (rs->recordCount() == 0) {
        c->hide();
        return;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        c->addItem(rs->text(QStringLiteral("zwqc")));
    QLineEdit *name = ui->txtSHRMC;
    c->setEditText(name->text());
    c->setGeometry(QRect(name->mapTo(c->parentWidget(), QPoint(0, 0)), name->size()));
    c->show();
    c->raise();
}

// ---------------------------------------------------------------- prefill

void BillWindow::StartNewBill()
{
    const QString job = jobBoxText();
    const QString orderNo = ui->TxtWTBH->text();
    const QString client = ui->TxtWTDW->text();
    ClearFormControls();
    setControlText(ui->txtYWLSH, job);
    setControlText(ui->TxtWTBH, orderNo);
    setControlText(ui->TxtWTDW, client);
    // A new bill is written against its own stored row, if any, never
    // against the bill shown before.
    objTDFYXXOld = jobs::A_TDFYXX();
    m_loadedNumber.clear();
    noteJobNumbers();
    FillFromJob();
    if (!isManifest())
        FillCargoFromJob();
}

void BillWindow::FillFromJob()
{
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM Vw_dt_YWCKTJ WHERE 工作号 = ?"), {XJobCode});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (rs->recordCount() == 0)
        return;
    rs->moveFirst();
    setControlText(ui->TxtWTBH, rs->text(QStringLiteral("委托编号")));
    setControlText(ui->TxtWTDW, rs->text(QStringLiteral("委托单位名称")));
    // Into the boxes, not the record: the save checks them like typing.
    core::Record::ColumnValues values;
    for (const auto &[column, billColumn] : kViewColumns)
        values.emplace_back(QString::fromLatin1(billColumn), rs->text(QString::fromUtf8(column)));
    const QVariant sailing = rs->value(QStringLiteral("开航日期"));
    const QDate d = sailing.isNull() ? QDate() : sailing.toDate();
    // A job without a sailing date leaves the picker blank: the save copies
    // the bill's date back to the job, which must not gain one nobody entered.
    values.emplace_back(QStringLiteral("TD_KHRQ"), d.isValid() ? d.toString(kIsoDate) : QString());
    m_mapper.showValues(&shownRecord(), values);
}

bool BillWindow::FillCargoFromJob()
{
    auto rs = core::Db().query(
        QStringLiteral("SELECT TYDGS, SHRDM, JS, MZ, JFZL, TJ, MAWB, tydhwms, BJMM FROM A_WTJH2 WHERE YWLSH = ?"),
        {jobBoxText()});
    if (!rs) {
        ui::showMessage(QStringLiteral("数据加载失败,请与管理员联系!"), ui::Icon::Critical, QStringLiteral("系统出错"));
        return false;
    }
    if (rs->recordCount() > 0) {
        rs->moveFirst();
        core::Record::ColumnValues values;
        for (const auto &[column, billColumn] : kCargoColumns)
            values.emplace_back(QString::fromLatin1(billColumn), rs->text(QString::fromLatin1(column)));
        m_mapper.showValues(&shownRecord(), values);
    }
    return true;
}

// ---------------------------------------------------------------- saving

bool BillWindow::CheckBillKey()
{
    if (ui->cboType->currentText().isEmpty()) {
        ui::showMessage(QStringLiteral("请选择所要产生的编号类型!"), ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (numberText().isEmpty()) {
        ui::showMessage(QStringLiteral("请录入相应的提单编号!"), ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    return true;
}

void BillWindow::FormToObj(jobs::BillRecord &record)
{
    // A saved bill is a live one; every box goes through its column's check,
    // and each refused value is marked (the first one's message shown).
    record.setValue(jobs::BillRecord::YWLSHCol, jobBoxText().trimmed());
    record.setValue(jobs::BillRecord::DelFlagCol, QStringLiteral("0"));
    m_mapper.writeBack(true, core::RecordMapper::Refusals::MarkEach);
}

bool BillWindow::writeThrough(core::Record &writer, bool ok)
{
    if (!ok)
        core::ShowRecordError(writer, ui::Icon::None, QString());
    return ok;
}

void BillWindow::noteJobNumbers()
{
    db::DbError error;
    m_jobNumbersLoaded = isManifest() ? std::nullopt : jobs::ReadJobNumbers(XJobCode, false, error);
}

bool BillWindow::copyNumberIntoJob(bool master, const QString &number, const QString &previousNumber)
{
    // A bill whose number this window did not change writes no number into
    // its job: the job keeps what another desk gave it since.
    if (!previousNumber.trimmed().isEmpty() && jobs::SameNumber(number, previousNumber))
        return true;
    const QString job = XJobCode;
    if (job.trimmed().isEmpty())
        return true;
    db::DbError error;
    const auto stored = jobs::ReadJobNumbers(job, true, error);
    if (!stored) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return false;
    }
    if (!stored->found)
        return true;
    const jobs::JobNumbers loaded = m_jobNumbersLoaded.value_or(jobs::JobNumbers{});
    const core::Record::ColumnValues ofJob{{QStringLiteral("YWLSH"), job}};
    if (master) {
        if (jobs::SameNumber(stored->master, number))
            return true;
        // Written only over the number this window found in the job.
        if (!m_jobNumbersLoaded || !jobs::SameNumber(stored->master, loaded.master)) {
            ui::showMessage(jobs::NumberChangedElsewhereText(true, stored->master), ui::Icon::Warning,
                            QStringLiteral("提示"));
            return false;
        }
        jobs::A_WTJH2 header;
        jobs::A_QTXX other;
        db::DbError linkError;
        if (!writeThrough(header, header.UpdateWhere({{QStringLiteral("MAWB"), number},
                                                      {QStringLiteral("MAWBBH"), number}},
                                                     ofJob))
            || !writeThrough(other, other.UpdateWhere({{QStringLiteral("MAWB"), number}}, ofJob)))
            return false;
        if (jobs::SaveNumberLinks(job, stored->master, number, {}, linkError))
            return true;
        ui::showMessage(linkError.message, ui::Icon::None, QString());
        return false;
    }
    // A house bill changes only its own line of the job's house numbers and
    // its own link row: the line of the number it was loaded under, else a
    // new line. A line another desk renamed since is not put back.
    const bool renamed = !previousNumber.trimmed().isEmpty();
    if (renamed && jobs::IndexOfNumber(stored->houses, previousNumber) < 0
        && jobs::IndexOfNumber(stored->houses, number) < 0
        && (!m_jobNumbersLoaded || jobs::IndexOfNumber(loaded.houses, previousNumber) >= 0)) {
        ui::showMessage(jobs::NumberChangedElsewhereText(false, stored->houses.join(QStringLiteral("、"))),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    auto replaceLine = [&](core::Record &writer, const QString &column) {
        auto rs = core::Db().query(QStringLiteral("SELECT %1 FROM %2 WHERE YWLSH = ?").arg(column, writer.table().name),
                                   {job});
        if (!rs) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
            return false;
        }
        if (rs->recordCount() == 0)
            return true;
        rs->moveFirst();
        QStringList lines = numberLines(rs->text(column));
        if (jobs::IndexOfNumber(lines, number) >= 0)
            return true;
        const int old = renamed ? jobs::IndexOfNumber(lines, previousNumber) : -1;
        if (old >= 0)
            lines[old] = number;
        else
            lines << number;
        return writeThrough(writer, writer.UpdateWhere({{column, lines.join(kCrLf)}}, ofJob));
    };
    jobs::A_WTJH2 header;
    jobs::A_QTXX other;
    if (!replaceLine(header, QStringLiteral("HAWB")) || !replaceLine(header, QStringLiteral("HAWBBH"))
        || !replaceLine(other, QStringLiteral("HAWB")))
        return false;
    db::DbError linkError;
    if (jobs::SaveNumberLinks(job, stored->master, stored->master, {{renamed ? previousNumber.trimmed() : QString(), number}},
                              linkError))
        return true;
    ui::showMessage(linkError.message, ui::Icon::None, QString());
    return false;
}

bool BillWindow::MayCopyIntoJob()
{
    if (ui->cboType->currentText() == kMasterType)
        return true;
    const QVariant houses = core::Db().scalar(
        QStringLiteral("SELECT count(*) FROM A_TDFYXX WHERE YWLSH = ? AND DelFlag = 0 AND coalesce(TYPE1, 1) <> 0"),
        {XJobCode});
    return houses.toInt() == 1;
}

bool BillWindow::SaveBill()
{
    objTDFYXX.bDirty = false;
    objTDFYXX.dr = core::Record::ModeNormal;
    FormToObj(objTDFYXX);
    if (objTDFYXX.bDirty)
        return false;
    const bool master = ui->cboType->currentText() == kMasterType;
    // The job's rows before the bill's, the order the job window's save
    // takes them in.
    db::DbError lockError;
    if (!XJobCode.trimmed().isEmpty() && !jobs::ReadJobNumbers(XJobCode, true, lockError)) {
        ui::showMessage(lockError.message, ui::Icon::None, QString());
        return false;
    }
    // The number the bill was loaded under: a renamed house bill takes its
    // place in the job.
    const QString previous = m_loadedNumber;
    bool written = false;
    if (master) {
        auto rs = core::Db().query(QStringLiteral("SELECT AID FROM A_TDFYXX WHERE TYPE1 = 0 AND YWLSH = ?"),
                                   {jobBoxText()});
        if (!rs) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
            return false;
        }
        if (rs->recordCount() == 1) {
            rs->moveFirst();
            const QString aid = rs->text(QStringLiteral("AID"));
            ui->TxtAID->setText(aid);
            jobs::A_TDFYXX writer;
            written = writer.UpdateWithObject_MasterBill(objTDFYXX, aid, &objTDFYXXOld);
            if (!written && !writer.lastError().message.isEmpty()) {
                core::ShowRecordError(writer);
                return false;
            }
            if (written) {
                // The snapshot is the stored row again, with its AID, once
                // the save commits.
                jobs::A_TDFYXX::Collection coll;
                m_nextTDFYXXOld.emplace();
                if (writer.GetA_TDFYXX1(coll, objTDFYXX.AWBNO(), jobBoxText()) && !coll.isEmpty())
                    coll[0].Construct(*m_nextTDFYXXOld);
                else
                    objTDFYXX.Construct(*m_nextTDFYXXOld);
            }
        }
    }
    if (!written) {
        if (!objTDFYXX.ObjToDb1(objTDFYXX, &objTDFYXXOld)) {
            core::ShowRecordError(objTDFYXX);
            return false;
        }
        jobs::A_TDFYXX::Collection coll;
        jobs::A_TDFYXX reader;
        m_nextTDFYXXOld.emplace();
        if (reader.GetA_TDFYXX1(coll, objTDFYXX.AWBNO(), jobBoxText()) && !coll.isEmpty())
            coll[0].Construct(*m_nextTDFYXXOld);
        else
            objTDFYXX.Construct(*m_nextTDFYXXOld);
        written = true;
    }
    if (!copyNumberIntoJob(master, objTDFYXX.AWBNO(), previous))
        return false;
    if (m_flavour == BillFlavour::GuideSea && MayCopyIntoJob() && !SyncJobCargo())
        return false;
    return written;
}

bool BillWindow::SaveMasterBill()
{
    objTDMBLFYXX.bDirty = false;
    objTDMBLFYXX.dr = core::Record::ModeNormal;
    FormToObj(objTDMBLFYXX);
    if (objTDMBLFYXX.bDirty)
        return false;
    if (!objTDMBLFYXX.ObjToDb(objTDMBLFYXX, &objTDMBLFYXXOld)) {
        core::ShowRecordError(objTDMBLFYXX, ui::Icon::None, QString());
        return false;
    }
    jobs::A_TDMBLFYXX::Collection coll;
    jobs::A_TDMBLFYXX reader;
    m_nextTDMBLFYXXOld.emplace();
    if (reader.GetA_TDMBLFYXX(coll, objTDMBLFYXX.YWLSH()) && !coll.isEmpty()) {
        coll[0].Construct(*m_nextTDMBLFYXXOld);
        ui->TxtAID->setText(coll[0].AID());
    } else {
        objTDMBLFYXX.Construct(*m_nextTDMBLFYXXOld);
    }
    return true;
}

// Both copy from the bill as the save has just written it.
bool BillWindow::SyncJobCargo()
{
    const jobs::A_TDFYXX &bill = objTDFYXX;
    jobs::A_WTJH2 header;
    return writeThrough(header, header.UpdateWhere({{QStringLiteral("HB"), bill.TD_HB()},
                                                    {QStringLiteral("KHRQ"), bill.TD_KHRQ()},
                                                    {QStringLiteral("JS"), jobFigure(bill.TD_JS())},
                                                    {QStringLiteral("JSDW"), bill.JSDW()},
                                                    {QStringLiteral("MZ"), jobFigure(bill.TD_MZ())},
                                                    {QStringLiteral("TJ"), jobFigure(bill.TD_TJ())},
                                                    {QStringLiteral("JFZL"), jobFigure(bill.TD_JFZL())}},
                                                   {{QStringLiteral("YWLSH"), XJobCode}}));
}

bool BillWindow::SyncJobFromBill()
{
    const jobs::A_TDFYXX &bill = objTDFYXX;
    // A group is written only when its first column holds something.
    struct Group {
        QString test;
        std::vector<std::pair<const char *, QString>> columns;
    };
    const Group groups[] = {
        {bill.TD_HB(), {{"HB", bill.TD_HB()}}},
        {bill.TD_KHRQ(), {{"KHRQ", bill.TD_KHRQ()}}},
        {bill.TD_ZYGDM(), {{"ZYGDM", bill.TD_ZYGDM()}, {"ZYGMC", bill.TD_ZYGMC()}, {"ZYGMCBM", bill.TD_ZYGMC()}}},
        {bill.TD_ZZGDM(), {{"ZZGDM", bill.TD_ZZGDM()}, {"ZZGMC", bill.TD_ZZGMC()}}},
        {bill.TD_XHGDM(), {{"XHGDM", bill.TD_XHGDM()}, {"XHGMC", bill.TD_XHGMC()}, {"XHGMCPM", bill.TD_XHGAlIAS()}}},
        {bill.TD_TDHWMS(), {{"TYDHWMS", bill.TD_TDHWMS()}}},
        {bill.TD_BJMM(), {{"BJMM", bill.TD_BJMM()}}},
        {bill.TD_TJ(), {{"TJ", jobFigure(bill.TD_TJ())}}},
        {bill.TD_MZ(), {{"MZ", jobFigure(bill.TD_MZ())}}},
        {bill.TD_JFZL(), {{"JFZL", jobFigure(bill.TD_JFZL())}}},
        {bill.TD_JS(), {{"JS", jobFigure(bill.TD_JS())}}},
        {bill.TD_TOTAL(), {{"TD_TOTAL", bill.TD_TOTAL()}}},
    };
    core::Record::ColumnValues values;
    for (const Group &g : groups) {
        if (g.test.isEmpty())
            continue;
        for (const auto &[column, value] : g.columns)
            values.emplace_back(QString::fromLatin1(column), value);
    }
    if (values.empty())
        return true;
    jobs::A_WTJH2 header;
    if (header.UpdateWhere(values, {{QStringLiteral("YWLSH"), jobBoxText().trimmed()}}))
        return true;
    core::ShowRecordError(header, ui::Icon::Warning, QString());
    return false;
}

void BillWindow::SaveCommand()
{
    if (!CheckBillKey())
        return;
    if (lookOf(m_flavour).innerPieces) {
        const QString why = core::NumberInputError(QStringLiteral("小件数"), ui->txtTD_XJS->text().trimmed(), 0,
                                                   kInnerPiecesDigits, false);
        if (!why.isEmpty()) {
            ui::showMessage(why, ui::Icon::Warning, QStringLiteral("提示"));
            ui->txtTD_XJS->setFocus();
            return;
        }
    }
    if (!MayWriteBill())
        return;
    // The bill and what it copies into its job are saved whole or not at
    // all; the window's saved copies change only after the commit, so a
    // failed save leaves every edit to be written by the next one.
    db::Connection &c = core::Db();
    m_nextTDFYXXOld.reset();
    m_nextTDMBLFYXXOld.reset();
    if (!c.begin()) {
        ui::showMessage(c.lastError().message, ui::Icon::Warning, QString());
        return;
    }
    bool ok;
    if (isManifest())
        ok = SaveMasterBill();
    else
        ok = SaveBill() && (m_flavour != BillFlavour::GuideSea || !MayCopyIntoJob() || SyncJobFromBill());
    if (!ok) {
        c.rollback();
        return;
    }
    if (!c.commit()) {
        ui::showMessage(c.lastError().message, ui::Icon::Warning, QString());
        return;
    }
    if (m_nextTDFYXXOld)
        m_nextTDFYXXOld->Construct(objTDFYXXOld);
    if (m_nextTDMBLFYXXOld)
        m_nextTDMBLFYXXOld->Construct(objTDMBLFYXXOld);
    if (!isManifest()) {
        m_loadedNumber = objTDFYXX.AWBNO();
        noteJobNumbers();
        LoadBillNumbers();
        ui->cboHAWB->setEditText(objTDFYXX.AWBNO().trimmed());
    }
    takeSnapshot();
    ui::showMessage(QStringLiteral("保存成功!"), ui::Icon::Information, QStringLiteral("提示信息"));
}

bool BillWindow::MayWriteBill()
{
    // The bill's flow right, for the bill's job: a finished, cancelled or
    // locked job keeps its bills as they are.
    return core::CheckCmdRight(kBillRightsModule, QStringLiteral("N"),
                               isManifest() ? defaultMemberJob().trimmed() : jobBoxText().trimmed());
}

bool BillWindow::ClearBill()
{
    if (!MayWriteBill())
        return false;
    if (ui::showMessage(QStringLiteral("确实要清空该提单信息吗？"), ui::Icon::Warning, QString(), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return false;
    db::Connection &c = core::Db();
    int deleted = 0;
    jobs::A_TDFYXX bills;
    jobs::A_MAWB2HAWB links;
    QString message;
    bool ok = c.begin();
    if (!ok)
        message = c.lastError().message;
    if (ok && !bills.DeleteWhere({{QStringLiteral("YWLSH"), jobBoxText()}, {QStringLiteral("AWBNO"), numberText()}},
                                 &deleted)) {
        ok = false;
        message = bills.lastError().message;
    }
    if (ok && !links.DeleteWhere({{QStringLiteral("YWLSH"), jobBoxText()}, {QStringLiteral("HAWB"), numberText()}})) {
        ok = false;
        message = links.lastError().message;
    }
    if (ok && !c.commit()) {
        ok = false;
        message = c.lastError().message;
    }
    if (!ok) {
        if (c.inTransaction())
            c.rollback();
        ui::showMessage(message, ui::Icon::Warning, QString());
        return false;
    }
    if (deleted == 0) {
        ui::showMessage(QStringLiteral("没有找到该提单，没有删除任何提单信息。"), ui::Icon::Warning, QString());
        return false;
    }
    ui::showMessage(QStringLiteral("该提单信息删除成功！请继续……"), ui::Icon::Information, QString());
    return true;
}

void BillWindow::ReloadShownBill()
{
    const QString number = numberText();
    if (number.isEmpty())
        return;
    if (isManifest()) {
        CmdLoad_A_TDFYXX(number, QString());
        setControlText(ui->txtYWLSH, XJobCode);
    } else {
        CmdLoad_A_TDFYXX(number, m_flavour == BillFlavour::GuideSea ? jobBoxText().trimmed() : jobBoxText());
    }
}

// ---------------------------------------------------------------- commands

void BillWindow::runPrint(bool extra)
{
    const auto &hook = extra ? billWindowLinks().extraPrint : billWindowLinks().print;
    if (!hook) {
        core::ShowNotInThisVersion();
        return;
    }
    hook(this, windowName(), SDFM.Tag, numberText(), jobBoxText());
}

void BillWindow::runToolCommand(const QString &key)
{
    const QString job = jobBoxText();
    const bool hasJob = !job.isEmpty();
    auto openHook = [this, &job](const core::Opener<void(QWidget *, const QString &)> &hook) {
        hook(this, job);
    };
    if (key == u"CMDNEW") {
        StartNewBill();
        ui->cboHAWB->setEditText(QString());
        takeSnapshot();
    } else if (key == u"CmdOk") {
        SaveCommand();
    } else if (key == u"CmdDel") {
        if (!hasJob)
            return;
        ClearBill();
        ReloadShownBill();
        takeSnapshot();
        if (JRLX == 0 && SDFM.mfnGridReload)
            SDFM.mfnGridReload();
    } else if (key == u"CmdPrint") {
        runPrint(false);
    } else if (key == u"CmdFile") {
        if (hasJob)
            openHook(billWindowLinks().documents);
    } else if (key == u"CmdState") {
        if (hasJob)
            openHook(billWindowLinks().billState);
    } else if (key == u"CmdFY") {
        if (hasJob)
            openHook(billWindowLinks().fees);
    } else if (key == u"CmdSM") {
        if (hasJob)
            openHook(billWindowLinks().notes);
    } else if (key == u"CmdExit") {
        reject();
    }
    // CmdPre and CmdNext have no action in the bill windows.
}

void BillWindow::takeSnapshot() { m_mapper.markClean(); }

bool BillWindow::IsBillChanged() const { return m_opened && m_mapper.isDirty(); }

bool BillWindow::confirmLeave()
{
    // Not saved: the user stays with the edits.
    return !IsBillChanged() || core::AskSaveOnLeave(QStringLiteral("提单信息已修改，是否保存？"), [this] {
               SaveCommand();
               return !IsBillChanged();
           });
}

void BillWindow::closeAnswered()
{
    m_leaveAnswered = true;
    reject();
    m_leaveAnswered = false;
}

void BillWindow::reject()
{
    QList<QPointer<QWidget>> opened;
    if (!m_leaveAnswered && (!core::ConfirmLeaveWindows(this, &opened) || !confirmLeave()))
        return;
    core::CloseAnsweredWindows(opened);
    QDialog::reject();
}

// ---------------------------------------------------------------- FrmPB

FrmManifest *OpenConsolidationMasterBill(QWidget *parent, const QString &consolidationCode)
{
    const QString code = consolidationCode.trimmed();
    const QVariant member = core::Db().scalar(
        QStringLiteral("SELECT OperCode FROM Bus_PB WHERE Mbl = 1 AND MawbNo = ? ORDER BY AID LIMIT 1"), {code});
    if (member.toString().isEmpty()) {
        ui::showMessage(QStringLiteral("请设置生成总单的默认工作号"), ui::Icon::Information, QStringLiteral("提示信息"));
        return nullptr;
    }
    auto *w = new FrmManifest(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->JRLX = 1;
    w->XJobCode = code;
    w->SDFM.Tag = QStringLiteral("FrmPB");
    w->start();
    w->setModal(false);
    w->show();
    return w;
}

} // namespace vt::bills
