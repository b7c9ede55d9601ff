#include "client/jobs/FrmConsign.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobSideRecords.h"
#include "ui_FrmConsign.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmBZ.h"
#include "client/core/CommandKeys.h"
#include "client/core/DatePicker.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Numbering.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/TextUtils.h"
#include "client/core/frmGetYWGZH.h"
#include "client/core/inf_User.h"
#include "client/jobs/mdlYW.h"
#include "client/jobs/mdlConsign.h"
#include "client/grid/GridExport.h"
#include "client/grid/JobProgress.h"
#include "client/grid/PrintHandoff.h"
#include "client/core/PopupMenu.h"
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <utility>

namespace vt::jobs {

JobWindowLinks &jobWindowLinks()
{
    static JobWindowLinks links;
    return links;
}

namespace {

// The flow of the steps the operation-flow tab adds and edits.
const QString kJobFlowCode = QStringLiteral("00080005");
const QString kMask = QStringLiteral("***");
const QString kCrLf = QStringLiteral("\r\n");
// Weights and volumes keep the four decimals of the bill columns.
constexpr int kQuantityDecimals = 4;
// The job keeps 件数, 毛重 and 体积 as text but copies them into its bills'
// numeric(22, 4) columns; its own 计费重量 is numeric(16, 4). A box takes what
// both hold, so that a job is never saved with a value its bills refuse.
constexpr int kBillQuantityDigits = 22;
constexpr int kJobChargeableDigits = 16;

// The business types of the lists: combo text, caption, bill and container
// buttons shown, label captions of the sea/air-import flavour.
struct BusinessType {
    const char *tag;
    const char *type;
    const char *caption;
    bool bills;
    bool containers;
    const char *label45;
    const char *prefix;
};
const BusinessType kBusinessTypes[] = {
    {"00010020", "空运出口", "空运出口委托计划", true, false, "航班", "AE"},
    {"00080005", "空运进口", "空运进口委托计划", true, false, "航班", "AI"},
    {"00210020", "海运出口", "海运出口委托计划", true, true, "船名航次", "ME"},
    {"00280005", "海运进口", "海运进口委托计划", false, true, "船名航次", "MI"},
};
const BusinessType *businessType(const QString &tag)
{
    for (const BusinessType &b : kBusinessTypes)
        if (tag == QLatin1String(b.tag))
            return &b;
    return nullptr;
}

// The command bar: id, caption, begins a group, icon.
struct CommandButton {
    int id;
    const char *caption;
    bool group;
    QStyle::StandardPixmap icon;
};
const CommandButton kCommandButtons[] = {
    {60001, "新增", false, QStyle::SP_FileIcon},
    {60002, "保存", true, QStyle::SP_DialogSaveButton},
    {60003, "查询", false, QStyle::SP_FileDialogContentsView},
    {60004, "删除", false, QStyle::SP_TrashIcon},
    {60005, "复制", false, QStyle::SP_FileDialogNewFolder},
    {60006, "打印", true, QStyle::SP_DialogApplyButton},
    {60007, "装箱", false, QStyle::SP_DriveHDIcon},
    {60008, "提单", false, QStyle::SP_FileDialogDetailedView},
    {60009, "费用", true, QStyle::SP_DialogYesButton},
    {60010, "帐单", false, QStyle::SP_FileDialogListView},
    {60011, "文件", false, QStyle::SP_DirIcon},
    {60012, "状态", true, QStyle::SP_MessageBoxInformation},
    {60016, "返回", false, QStyle::SP_DialogCloseButton},
};

// The tool bar of the sea/air-import flavour: caption, key, tooltip, icon.
struct ToolButton {
    const char *caption;
    const char *key;
    const char *tip;
    QStyle::StandardPixmap icon;
};
// A command that both bars carry has one name and one picture in both
// (新增, 复制, 返回).
const ToolButton kToolButtons[] = {
    {"新增", "CmdNew", "新增", QStyle::SP_FileIcon},
    {"保存", "CmdOk", "保存", QStyle::SP_DialogSaveButton},
    {"复制", "AgainSave", "复制为新工作", QStyle::SP_FileDialogNewFolder},
    {"删除", "CmdDel", "删除", QStyle::SP_TrashIcon},
    {"刷新", "CmdRefre", "", QStyle::SP_BrowserReload},
    {"查询", "CmdQuery", "", QStyle::SP_FileDialogContentsView},
    {"打印", "CmdPrint", "打印", QStyle::SP_DialogApplyButton},
    {"帐单", "Cmdcopy", "打印业务帐单", QStyle::SP_FileDialogListView},
    {"文件", "CmdFile", "文件", QStyle::SP_DirIcon},
    {"状态", "CmdState", "状态", QStyle::SP_MessageBoxInformation},
    {"费用", "CmdFY", "费用", QStyle::SP_DialogYesButton},
    {"提单", "CMDTD", "提单", QStyle::SP_FileDialogDetailedView},
    {"装箱", "ZXCZ", "", QStyle::SP_DriveHDIcon},
    {"多程", "CmdDCXX", "多程信息", QStyle::SP_ArrowRight},
    {"船卡", "CmdCK", "", QStyle::SP_FileDialogInfoView},
    {"说明", "CmdSM", "说明", QStyle::SP_MessageBoxQuestion},
    {"附件", "CmdFJ", "工作号关联附件", QStyle::SP_FileLinkIcon},
    {"上条", "CmdPre", "上一条", QStyle::SP_ArrowUp},
    {"下条", "CmdNext", "下一条", QStyle::SP_ArrowDown},
    {"返回", "CmdExit", "返回", QStyle::SP_DialogCloseButton},
};

// The tool-bar command a command-bar button runs.
QString barCommandKey(int id)
{
    static const QHash<int, QString> keys = {
        {60001, QStringLiteral("CmdNew")},   {60002, QStringLiteral("CmdOk")},    {60003, QStringLiteral("CmdQuery")},
        {60004, QStringLiteral("CmdDel")},   {60005, QStringLiteral("AgainSave")}, {60006, QStringLiteral("CmdPrint")},
        {60007, QStringLiteral("ZXCZ")},     {60008, QStringLiteral("CMDTD")},    {60009, QStringLiteral("CmdFY")},
        {60010, QStringLiteral("Cmdcopy")},  {60011, QStringLiteral("CmdFile")},  {60012, QStringLiteral("CmdState")},
        {60016, QStringLiteral("CmdExit")}};
    return keys.value(id);
}

// Every command's Alt letter, the same in both flavours and on both bars,
// shown on its button after the caption.
const std::pair<const char *, char> kCommandLetters[] = {
    {"CmdNew", 'A'},   {"CmdOk", 'O'},    {"AgainSave", 'E'}, {"CmdDel", 'D'},  {"CmdRefre", 'L'},
    {"CmdQuery", 'U'}, {"CmdPrint", 'P'}, {"Cmdcopy", 'C'},   {"CmdFile", 'F'}, {"CmdState", 'I'},
    {"CmdFY", 'B'},    {"CMDTD", 'Y'},    {"ZXCZ", 'K'},      {"CmdDCXX", 'M'}, {"CmdCK", 'V'},
    {"CmdSM", 'T'},    {"CmdFJ", 'J'},    {"CmdPre", 'R'},    {"CmdNext", 'N'}, {"CmdExit", 'X'}};

char commandLetter(const QString &key)
{
    for (const auto &[name, letter] : kCommandLetters)
        if (key == QLatin1String(name))
            return letter;
    return 0;
}

// "保存(O)": the caption a button shows, with its Alt letter.
QString captionWithLetter(const char *caption, const QString &key)
{
    const char letter = commandLetter(key);
    const QString text = QString::fromUtf8(caption);
    return letter ? text + u'(' + QLatin1Char(letter) + u')' : text;
}

// A command's tooltip, the same on both bars.
QString commandTip(const QString &key)
{
    for (const ToolButton &t : kToolButtons)
        if (key == QLatin1String(t.key) && *t.tip)
            return QString::fromUtf8(t.tip);
    return {};
}

// One lookup binder per party or code pair: button, code box, name box,
// name-form column, kind.
struct BinderDef {
    const char *button;
    const char *code;
    const char *name;
    const char *sz;
    int type;
};
const BinderDef kBinders[] = {
    {"Cmd21", "TxtWTDWDM", "TxtWTDWMC", "WTDW", 9},
    {"CmdMFhr", "txtMFHRDM", "txtMFHRMC", "FHR", 1},
    {"CmdMShr", "txtMSHRDM", "TxtMSHRMC", "SHR", 1},
    {"Cmd17", "TxtHKGSDM", "TxtHKGSMC", "CGS", 7},
    {"Cmd20", "txtXHGDM", "txtXHGMC", "GK", 0},
    {"Cmd18", "txtZYGDM", "txtZYGMC", "GK", 0},
    {"Cmd19", "txtZZGDM", "txtZZGMC", "GK", 0},
    {"Command3", "txtTCGSDM", "txtTCGSMC", "GK", 1},
    {"Command5", "txtDLGSDM", "txtDLGSMC", "WTDW", 1},
    {"Command6", "txtCDGSDM", "txtCDGSMC", "WTDW", 1},
    {"Command7", "txtCKGSDM", "txtCKGSMC", "WTDW", 16},
    {"Command8", "txtBGGSDM", "txtBGGSMC", "WTDW", 1},
    {"Command12", "txtCYDLDM", "txtCYDLMC", "WTDW", 8},
    {"CmdSHR", "Txtshrdm", "TxtTydgs", "SHR", 1},
    {"Command13", "txtECGSDM", "txtECGSMC", "GK", 1},
    {"cmd_Purse", "txt_Purpose_ID", "txt_PurPose_Name", "CGS", 1},
    {"cmddlr", "TxtDLRDM", "txtDLRMC", "SHR", 1},
    {"cmd_Supply", "txt_supply_ID", "txt_Supply_Name", "CGS", 1},
};

// The pickers that can show no date.
const char *const kBlankablePickers[] = {"dtKHRQ", "dtYJDDRQ", "dtBGSJ", "dtSISJ",
                                         "dtJZSJ", "dtFCSJ",   "dtBHSJ", "dtZHSJ"};

// Party code box -> its bill-of-lading address box.
const std::pair<const char *, const char *> kAddressBoxes[] = {
    {"txtMFHRDM", "TxtWTFHRADRESS"},
    {"txtMSHRDM", "TxtWTSHRADRESS"},
    {"Txtshrdm", "TxtWTTZRADDRESS"},
    {"TxtDLRDM", "txtDLRADDRESS"},
};

// Editor button -> the box it edits, per flavour.
const std::pair<const char *, const char *> kConsignEditors[] = {
    {"SmartNetXpButton1", "TxtWTFHRADRESS"}, {"SmartNetXpButton5", "TxtWTSHRADRESS"},
    {"SmartNetXpButton4", "TxtWTTZRADDRESS"}, {"SmartNetXpButton3", "txtDLRADDRESS"},
    {"SmartNetXpButton2", "TxtTYDHWMS"},     {"SmartNetXpButton6", "TxtBJMM"},
    {"SmartNetXpButton8", "txtMDDZ"},        {"SmartNetXpButton9", "txtCKDZ"},
    {"SmartNetXpButton10", "txtTHDZ"},       {"SmartNetXpButton11", "TxtCZXX"},
    {"Cmd14", "TXTJSSM"},                    {"Cmd15", "TxtFHSM"},
    {"Command14", "txtBGDD"},                {"Command15", "txtDCH"},
    {"SmartNetXpButton7", "txtMDD"},
};
// The air-export flavour names its editor buttons otherwise; the button of
// each box is renamed at opening.
const std::pair<const char *, const char *> kAirEditorNames[] = {
    {"TxtWTFHRADRESS", "SmartNetXpButton4"}, {"TxtWTSHRADRESS", "SmartNetXpButton3"},
    {"TxtWTTZRADDRESS", "SmartNetXpButton2"}, {"txtDLRADDRESS", "SmartNetXpButton1"},
    {"TxtTYDHWMS", "SmartNetXpButton6"},     {"TxtBJMM", "SmartNetXpButton5"},
    {"txtMDDZ", "SmartNetXpButton9"},        {"txtCKDZ", "SmartNetXpButton8"},
    {"txtTHDZ", "SmartNetXpButton10"},       {"TxtCZXX", "Cmd13"},
    {"TXTJSSM", "Cmd14"},                    {"TxtFHSM", "Cmd15"},
    {"txtBGDD", "SmartNetXpButton7"},        {"txtDCH", "Command19"},
};

// Single-line boxes whose Enter moves on and whose apostrophe becomes "’".
const char *const kEnterBoxes[] = {
    "txtBGBM", "txtBGGSDM", "txtBJBH", "txtCDGSDM", "txtCKGSDM", "txtCKLXDH", "txtCKLXR", "txtCYDLDM",
    "txtDCCKH", "txtDCH", "txtDLGSDM", "txtECGSDM", "txtECGSMC", "txtHB", "TxtHKGSDM", "txtMAWB",
    "txtMDD", "Txtshrdm", "txtTCGSDM", "TxtTydgs", "txtWTBH", "TxtWTDWDH", "TxtWTDWLXR", "txtXHGDM",
    "txtZYGDM", "txtZZGDM"};
// Multi-line boxes with the apostrophe rule only.
const char *const kMultiLineFiltered[] = {"TxtCZXX", "TxtFHSM", "txtHAWB", "TXTJSSM", "TxtWTDWCZ"};


// A stored date or date-time as a date; invalid for anything else.
QDate storedDate(const QString &text)
{
    return core::ParseDate(text);
}

// Drops the keys that would type into the type combo or step its entry:
// the type is picked from the list. Tab and Shift+Tab still leave it, Escape
// and Enter reach the window, F4 and Alt+Down open the list.
class NoTypingFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
            return false;
        case Qt::Key_Down:
        case Qt::Key_Up:
            return !(k->modifiers() & Qt::AltModifier);
        default:
            return true;
        }
    }
};

// A typed apostrophe becomes "’" in a multi-line box; Enter stays a new line.
class MultiLineApostrophe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->text() != QLatin1String("'"))
            return false;
        if (auto *box = qobject_cast<QPlainTextEdit *>(watched))
            box->insertPlainText(QStringLiteral("’"));
        return true;
    }
};

} // namespace

FrmConsign::FrmConsign(JobFlavour flavour, QWidget *parent)
    : QDialog(parent), ui(new Ui::FrmConsign), m_flavour(flavour)
{
    ui->setupUi(this);
    const QList<QWidget *> built = findChildren<QWidget *>();
    m_named.reserve(built.size());
    for (QWidget *w : built)
        if (!w->objectName().isEmpty() && !m_named.contains(w->objectName()))
            m_named.insert(w->objectName(), w);
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (m_flavour == JobFlavour::AirExport) {
        setObjectName(QStringLiteral("FrmAirEOperate"));
        setWindowTitle(QStringLiteral("空运出口"));
    }
}

FrmConsign::~FrmConsign() { delete ui; }

QWidget *FrmConsign::control(const QString &name) const { return findChild<QWidget *>(name); }

QString FrmConsign::controlText(const QWidget *c)
{
    if (auto *e = qobject_cast<const QLineEdit *>(c))
        return e->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(c))
        return p->toPlainText().replace(QLatin1Char('\n'), kCrLf);
    if (auto *b = qobject_cast<const QComboBox *>(c))
        return b->currentText();
    if (auto *k = qobject_cast<const QCheckBox *>(c))
        return k->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

void FrmConsign::setControlText(QWidget *c, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(c)) {
        e->setText(text);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(c)) {
        QString t = text;
        p->setPlainText(t.replace(kCrLf, QStringLiteral("\n")));
    } else if (auto *b = qobject_cast<QComboBox *>(c)) {
        if (b->isEditable()) {
            b->setEditText(text);
        } else {
            const int i = b->findText(text);
            if (i >= 0 || text.isEmpty())
                b->setCurrentIndex(i);
        }
    }
}

QString FrmConsign::jobNumber() const { return ui->txtYWLSH->text(); }

QAction *FrmConsign::toolButton(const QString &key) const { return m_toolButtons.value(key); }
QAction *FrmConsign::commandButton(int id) const { return m_commandButtons.value(id); }
core::clsDTCtl *FrmConsign::datePicker(const QString &name) const { return m_pickers.value(name); }
basedata::clsActorOperatorNew *FrmConsign::binder(const QString &codeBox) const { return m_binders.value(codeBox); }

QString FrmConsign::rightsModule() const
{
    return m_flavour == JobFlavour::AirExport ? QStringLiteral("00010020") : QStringLiteral("00210020");
}

QString FrmConsign::jobModule() const
{
    const QString module = core::BusinessModuleOfType(ui->CboYWLX->currentText());
    if (!module.isEmpty())
        return module;
    return businessType(SDFM.Tag) ? SDFM.Tag : QString();
}

bool FrmConsign::mayWrite(const QString &letter) const
{
    // An empty module refuses: rights fail closed.
    return core::CheckCmdRight(jobModule(), letter, IsNew ? QString() : jobNumber().trimmed());
}

QString FrmConsign::businessPrefix() const
{
    const BusinessType *b = businessType(SDFM.Tag);
    return b ? QString::fromLatin1(b->prefix) : QString();
}

// --- opening -----------------------------------------------------------

bool FrmConsign::start()
{
    const bool air = m_flavour == JobFlavour::AirExport;
    if (!air)
        BuildJobCommandBar();
    if (!LoadPackageUnits())
        return false;
    if (air)
        BuildJobCommandBar();
    mlngListRow = grd ? grd->ActiveRow() : 0;
    // A new job steps from the row it was opened at; a job shown, from its own.
    m_listJob = mlngListRow > 0 ? core::GetSpreadCellByField(grd, mlngListRow, QStringLiteral("工作号")) : QString();
    if (grd) {
        // The list changes under an open window (reloads, sorts, deletes):
        // the buttons follow it.
        const QAbstractItemModel *list = grd->model();
        connect(list, &QAbstractItemModel::modelReset, this, &FrmConsign::scheduleListCheck);
        connect(list, &QAbstractItemModel::rowsInserted, this, &FrmConsign::scheduleListCheck);
        connect(list, &QAbstractItemModel::rowsRemoved, this, &FrmConsign::scheduleListCheck);
        connect(list, &QAbstractItemModel::layoutChanged, this, &FrmConsign::scheduleListCheck);
    }
    setupBinders();
    m_readFailed = false;
    InitJobControls();
    // A window whose lists could not be read does not open (one message said why).
    if (m_readFailed)
        return false;
    setupDatePickers();
    setupFieldEntry();
    setupMapping();

    ui->CboYWLX->clear();
    ui->CboYWLX->addItems({QStringLiteral("空运出口"), QStringLiteral("空运进口"), QStringLiteral("海运出口"),
                           QStringLiteral("海运进口")});
    ui->CboYWLX->setCurrentIndex(-1);
    applyBusinessType();

    if (IsNew)
        ResetForNewJob();
    else
        LoadJob(XJobCode);
    if (m_readFailed)
        return false;
    ui->sxbGetYWLSH->setEnabled(IsNew);
    if (UpdatePrevNextButtons())
        LoadChangeBillInfo();
    m_mapper.markClean();
    return true;
}

void FrmConsign::prepareForm()
{
    // An air window whose unit list cannot be read is never shown: its bar
    // built ahead of that read shows nowhere.
    BuildJobCommandBar();
    // Not the layout: laid out while hidden, the pages' tab bar was lost.
    ensurePolished();
}

void FrmConsign::BuildJobCommandBar()
{
    if (m_commandBar)
        return;
    m_commandBar = new QToolBar(QStringLiteral("Standard"), this);
    m_commandBar->setObjectName(QStringLiteral("CommandBars1"));
    m_commandBar->setIconSize(QSize(24, 24));
    m_commandBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const CommandButton &c : kCommandButtons) {
        if (c.id == 60007 && m_flavour == JobFlavour::AirExport)
            continue;
        if (c.group && !m_commandBar->actions().isEmpty())
            m_commandBar->addSeparator();
        QAction *a = m_commandBar->addAction(core::StandardIcon(this, c.icon), QString::fromUtf8(c.caption));
        a->setObjectName(QStringLiteral("cmd%1").arg(c.id));
        a->setIconText(captionWithLetter(c.caption, barCommandKey(c.id)));
        a->setData(c.id);
        if (const QString tip = commandTip(barCommandKey(c.id)); !tip.isEmpty())
            a->setToolTip(tip);
        const int id = c.id;
        connect(a, &QAction::triggered, this, [this, id] { runBarCommand(id); });
        m_commandButtons.insert(c.id, a);
    }
    ui->FrmConsignLayout->insertWidget(0, m_commandBar);
    if (m_flavour == JobFlavour::Consign) {
        m_toolBar = new QToolBar(this);
        m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
        m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_toolBar->setIconSize(QSize(14, 14));
        m_toolBar->setMovable(false);
        // Twenty captions with their letters fit the window's width one
        // point smaller than the form's text.
        QFont small = m_toolBar->font();
        if (small.pointSizeF() > 8)
            small.setPointSizeF(small.pointSizeF() - 1);
        m_toolBar->setFont(small);
        for (const ToolButton &t : kToolButtons) {
            QAction *a = m_toolBar->addAction(core::StandardIcon(this, t.icon), QString::fromUtf8(t.caption));
            a->setObjectName(QString::fromLatin1(t.key));
            // A command the command bar carries shows its letter there; the
            // two bars side by side would not fit the window otherwise.
            const QString key = QString::fromLatin1(t.key);
            bool onCommandBar = false;
            for (auto it = m_commandButtons.cbegin(); it != m_commandButtons.cend(); ++it)
                onCommandBar = onCommandBar || barCommandKey(it.key()) == key;
            if (!onCommandBar)
                a->setIconText(captionWithLetter(t.caption, key));
            if (*t.tip)
                a->setToolTip(QString::fromUtf8(t.tip));
            connect(a, &QAction::triggered, this, [this, key] { runToolCommand(key); });
            m_toolButtons.insert(key, a);
        }
        ui->FrmConsignLayout->insertWidget(1, m_toolBar);
    }
    setupCommandKeys();
}

void FrmConsign::setupCommandKeys()
{
    // Alt with a command's letter presses its button, in both flavours: the
    // tool-bar button of the sea/air-import window, the command-bar button
    // of the air-export one (which has no tool bar). A, O, D and J only
    // while their button is enabled.
    for (const auto &[name, letter] : kCommandLetters) {
        const QString key = QString::fromLatin1(name);
        QAction *button = toolButton(key);
        if (!m_toolBar) {
            button = nullptr;
            for (auto it = m_commandButtons.cbegin(); it != m_commandButtons.cend(); ++it)
                if (barCommandKey(it.key()) == key)
                    button = it.value();
        }
        if (!button)
            continue;
        const bool onlyWhenEnabled = key == u"CmdNew" || key == u"CmdOk" || key == u"CmdDel" || key == u"CmdFJ";
        const QPointer<QAction> pressed = button;
        core::AddCommandKeys(this, {{Qt::Key_A + (letter - 'A'), [this, key, onlyWhenEnabled, pressed] {
                                         if (!onlyWhenEnabled || (pressed && pressed->isEnabled()))
                                             runToolCommand(key);
                                     }}});
    }
}

bool FrmConsign::LoadPackageUnits()
{
    auto rs = core::Db().query(QStringLiteral("SELECT CodeValue FROM Inf_StandardCodeDetail \n"
                                              "WHERE CodeType='PackKind' AND YX=1 \nORDER BY CodeID ASC"));
    if (!rs) {
        core::reportProgramError(QStringLiteral("件数单位加载失败!"), core::Db().lastError());
        return false;
    }
    // One insertion of all rows: a combo signals each insertion.
    QStringList units;
    for (; !rs->eof(); rs->moveNext())
        units << rs->value(0).toString();
    ui->txtJSDW->clear();
    ui->txtJSDW->addItems(units);
    return true;
}

void FrmConsign::setupBinders()
{
    for (const BinderDef &d : kBinders) {
        if (m_flavour == JobFlavour::Consign && QLatin1String(d.button) == QLatin1String("cmd_Supply"))
            continue;
        auto *b = new basedata::clsActorOperatorNew(this);
        b->SZ = QString::fromLatin1(d.sz);
        b->strType = d.type;
        b->bind(named<QLineEdit>(d.code), named<QLineEdit>(d.name), named<QPushButton>(d.button));
        m_binders.insert(QString::fromLatin1(d.code), b);
    }
    // A party's bill-of-lading address comes with its pick.
    for (const auto &[codeBox, addressBox] : kAddressBoxes) {
        basedata::clsActorOperatorNew *b = m_binders.value(QString::fromLatin1(codeBox));
        QWidget *box = named<QWidget>(addressBox);
        if (b && box)
            connect(b, &basedata::clsActorOperatorNew::getTDAdress, this,
                    [box](const QString &, const QString &address) { setControlText(box, address); });
    }
    if (m_flavour == JobFlavour::Consign) {
        if (basedata::clsActorOperatorNew *b = m_binders.value(QStringLiteral("txtCKGSDM")))
            connect(b, &basedata::clsActorOperatorNew::getCCAdress, this,
                    [this](const QString &, const QString &address) { setControlText(ui->txtCKDZ, address); });
    }
}

void FrmConsign::InitJobControls()
{
    QPalette yellow = ui->txtYWLSH->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    for (QWidget *w : {static_cast<QWidget *>(ui->txtYWLSH), static_cast<QWidget *>(ui->TxtWTDWMC),
                       static_cast<QWidget *>(ui->txtMAWB)})
        w->setPalette(yellow);

    if (m_flavour == JobFlavour::Consign) {
        spread::SpreadGrid *g = ui->Grid1;
        g->setMaxCols(7);
        g->setMaxRows(0);
        const char *const heads[] = {"Code", "业务类型", "业务名称", "录入时间", "录入人员", "执行结果", "情况说明"};
        const double widths[] = {0, 15, 15, 15, 15, 10, 30};
        for (int c = 1; c <= 7; ++c) {
            g->setHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
            if (c > 1)
                g->setColWidth(c, widths[c - 1]);
        }
        g->setColHidden(1, true);
    }

    const auto fail = [](const QString &reason) {
        ui::showMessage(reason + QStringLiteral(",数据错误发生在控件初始化!"), ui::Icon::Critical,
                        QStringLiteral("提示"));
    };
    const auto fillCodes = [this](QComboBox *combo, const char *type) -> bool {
        auto rs = core::Db().query(QStringLiteral("select CodeValue,CodeId from Inf_StandardCodeDetail where "
                                                  "CodeType=? and yx=1"),
                                   {QString::fromLatin1(type)});
        if (!rs)
            return false;
        QStringList values;
        for (; !rs->eof(); rs->moveNext())
            values << rs->value(0).toString();
        combo->clear();
        combo->addItems(values);
        return true;
    };
    // A list that could not be read stops the opening; an empty one only says so.
    if (!fillCodes(ui->cboYFTK, "TransExpenseItem") || !fillCodes(ui->cmbCjfs, "BargainMode")) {
        m_readFailed = true;
        fail(core::Db().lastError().message);
        return;
    }
    ui->CboFHFS->clear();
    auto rs = core::Db().query(QStringLiteral("select CodeID,CodeValue from Inf_StandardCodeDetail where "
                                              "CodeType='TranItem' and yx=1"));
    if (!rs) {
        m_readFailed = true;
        fail(core::Db().lastError().message);
        return;
    }
    if (rs->eof()) {
        // The release methods must have a first row for the combo's text.
        fail(QStringLiteral("运输条款代码表没有记录"));
        return;
    }
    const QString first = rs->value(1).toString();
    QStringList methods;
    for (; !rs->eof(); rs->moveNext())
        methods << rs->value(1).toString();
    ui->CboFHFS->addItems(methods);
    ui->CboFHFS->setEditText(first);

    core::RecordCollection<core::inf_User> sales;
    core::inf_User users;
    ui->cboXSY->clear();
    if (!users.GetSalesmen(sales)) {
        ui::showMessage(users.lastError().message, ui::Icon::None, ui::programTitle());
    } else {
        QStringList names;
        for (const core::inf_User &u : sales)
            names << u.value(QStringLiteral("CName"));
        ui->cboXSY->addItems(names);
    }

    auto *p1 = new QLabel(ui->StatusBar1);
    p1->setObjectName(QStringLiteral("StatusPanel1"));
    auto *p2 = new QLabel(ui->StatusBar1);
    p2->setObjectName(QStringLiteral("StatusPanel2"));
    p1->setText(QStringLiteral("当前帐套：") + core::login().accountSetName + QStringLiteral("       当前操作：")
                + core::LookupValue(QStringLiteral("inf_ModeHead"), QStringLiteral("code"), QStringLiteral("Cname"),
                                    QStringLiteral("HYCZ")));
    p2->setText(QStringLiteral("当前用户：") + core::login().userName);
    ui->StatusBar1->addWidget(p1, 1);
    ui->StatusBar1->addWidget(p2);
}

void FrmConsign::setupDatePickers()
{
    for (const char *name : kBlankablePickers) {
        auto *dt = named<QDateEdit>(name);
        if (!dt)
            continue;
        auto *w = new core::clsDTCtl(this);
        w->setDt1(dt);
        dt->setProperty("Tag", QStringLiteral("1"));
        m_pickers.insert(QString::fromLatin1(name), w);
    }
    ui->dtWTRQ->setDate(QDate::currentDate());
    core::MakeDateTypable(ui->dtWTRQ);
}

void FrmConsign::applyBusinessType()
{
    const bool air = m_flavour == JobFlavour::AirExport;
    // The air-export flavour's own captions.
    if (air) {
        ui->ChkAir->setText(QStringLiteral("空运"));
        ui->ChkSea->setText(QStringLiteral("海运"));
        ui->ChkFreeH->setText(QStringLiteral("仓储"));
        ui->ChkRO->setText(QStringLiteral("报关"));
        ui->lblHAWB->setText(QStringLiteral("分运单号"));
        ui->lblMAWB->setText(QStringLiteral("总运单号"));
        ui->lblHKGS->setText(QStringLiteral("承运人"));
        ui->lblCYDL->setText(QStringLiteral("承运代理"));
        ui->lblDCCKH->setText(QStringLiteral("订舱号"));
        ui->lblSISJ->setText(QStringLiteral("截SI时间"));
        ui->lblJZSJ->setText(QStringLiteral("截重时间"));
        // No operation-flow page, no supplier-less binder difference.
        ui->TabStrip1->hide();
        ui->Frame4->hide();
        // The editor buttons carry the air-export flavour's names; the
        // place of delivery has no editor there.
        QHash<QPushButton *, QString> names;
        for (const auto &[box, airName] : kAirEditorNames)
            for (const auto &[consignName, consignBox] : kConsignEditors)
                if (QLatin1String(consignBox) == QLatin1String(box))
                    if (auto *b = named<QPushButton>(consignName))
                        names.insert(b, QString::fromLatin1(airName));
        ui->SmartNetXpButton7->hide();
        ui->SmartNetXpButton7->setObjectName(QStringLiteral("cmdMDDEditor"));
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            it.key()->setObjectName(it.value());
    } else {
        ui->cmd_Supply->hide();
        ui->TabStrip1->addTab(QStringLiteral("录入委托计划"));
        ui->TabStrip1->addTab(QStringLiteral("操作流程管理"));
        ui->Frame4->hide();
        connect(ui->TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
            if (i == 0) {
                ui->Frame1->show();
                ui->Frame4->hide();
            } else if (i == 1) {
                ui->Frame1->hide();
                ui->Frame4->show();
            }
        });
    }

    const BusinessType *b = businessType(SDFM.Tag);
    if (!b)
        return;
    ui->CboYWLX->setCurrentIndex(ui->CboYWLX->findText(QString::fromUtf8(b->type)));
    setWindowTitle(QString::fromUtf8(b->caption));
    const bool sea = SDFM.Tag == u"00210020" || SDFM.Tag == u"00280005";
    if (QAction *legs = toolButton(QStringLiteral("CmdDCXX")))
        legs->setVisible(sea);
    if (air) {
        if (sea)
            ui->Label45->setText(QStringLiteral("船名航次"));
        return;
    }
    toolButton(QStringLiteral("CMDTD"))->setVisible(b->bills);
    toolButton(QStringLiteral("ZXCZ"))->setVisible(b->containers);
    ui->Label45->setText(QString::fromUtf8(b->label45));
    if (SDFM.Tag == u"00080005") {
        ui->Label49->setText(QStringLiteral("抽单时间"));
        ui->Label50->setText(QStringLiteral("提货时间"));
    }
}

void FrmConsign::setupFieldEntry()
{
    for (const char *name : kEnterBoxes)
        if (auto *e = named<QLineEdit>(name)) {
            if (QLatin1String(name) == QLatin1String("txtBGBM") && m_flavour == JobFlavour::AirExport)
                continue;
            core::KeyFilter::install(e, 0, 0, -1, 1);
        }
    for (const char *name : kMultiLineFiltered)
        if (auto *p = named<QPlainTextEdit>(name))
            p->installEventFilter(new MultiLineApostrophe(p));
    ui->CboYWLX->installEventFilter(new NoTypingFilter(ui->CboYWLX));

    connect(ui->txtZYGMC, &QLineEdit::textChanged, ui->txtZYGMCBM, &QLineEdit::setText);
    connect(ui->txtXHGMC, &QLineEdit::textChanged, ui->txtXHGMCPM, &QLineEdit::setText);
    if (m_flavour == JobFlavour::Consign)
        connect(ui->txtCKGSDM, &QLineEdit::textChanged, this, [this](const QString &code) {
            ui->txtCKLXR->setText(core::LookupValue(QStringLiteral("D_DWLXR"), QStringLiteral("KHBM"),
                                                    QStringLiteral("LXRXM"), code));
        });
    connect(ui->TxtWTDWDM, &QLineEdit::textChanged, this, [this] { ConsignorChanged(); });
    connect(ui->CboSHR, &QComboBox::activated, this, [this](int i) { PartnerPicked(ui->CboSHR->itemText(i)); });
    // Number boxes keep what is typed; the save stores it exactly or refuses
    // it (checkNumberBoxes). Packages are counted whole, bill copies are a
    // few and never fewer than none.
    for (const NumberBox &b : numberBoxes())
        core::RestrictNumberInput(b.box, b.decimals, b.digits, b.negative);
    connect(ui->TxtTJ, &QLineEdit::textChanged, this, [this] {
        if (windowTitle().startsWith(QStringLiteral("空运")))
            UpdateChargeableWeight();
    });
    connect(ui->txtTJWZ, &QLineEdit::textChanged, this, [this] { UpdateChargeableWeight(); });
    ui->txtDCCKH->installEventFilter(this);
    ui->TxtJS->installEventFilter(this);
    ui->txtJSDW->installEventFilter(this);
    if (ui->txtJSDW->lineEdit())
        ui->txtJSDW->lineEdit()->installEventFilter(this);
    connect(ui->CmdTotal1, &QPushButton::clicked, this, [this] { UpdateTotalLine(); });
    connect(ui->cmdCc, &QPushButton::clicked, this, [this] { OpenDimensions(); });
    for (const auto &[codeBox, addressBox] : kAddressBoxes)
        if (QWidget *box = named<QWidget>(addressBox))
            (qobject_cast<QPlainTextEdit *>(box) ? qobject_cast<QPlainTextEdit *>(box)->viewport() : box)
                ->installEventFilter(this);

    // The larger editor behind the small buttons (named as the
    // sea/air-import flavour names them until applyBusinessType renames).
    for (const auto &[button, box] : kConsignEditors) {
        QWidget *target = named<QWidget>(box);
        auto *b = named<QPushButton>(button);
        if (!b || !target)
            continue;
        connect(b, &QPushButton::clicked, this, [this, target] {
            QString text = controlText(target);
            if (basedata::FrmBZ::edit(text, this))
                setControlText(target, text);
        });
    }

    // The number buttons.
    ui->sxbGetYWLSH->installEventFilter(this);
    ui->sxpMasterBillNo->installEventFilter(this);
    connect(ui->Command4, &QPushButton::clicked, this, [this] { AddHouseBillNo(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { MakeReferenceNo(); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { AddInvoiceNo(); });
    ui->Option1->setChecked(true);

    // The operation-flow page: double click edits, the right button menus.
    if (m_flavour == JobFlavour::Consign) {
        ui->Grid1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(ui->Grid1, &QWidget::customContextMenuRequested, this, [this] {
            if (jobNumber().isEmpty())
                return;
            core::cPopupMenu menu;
            flowMenuCommand(menu.Popup(core::kRowMenuExportCaptions));
        });
        connect(ui->Grid1, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex &i) { editFlowStep(i.row() + 1); });
    }
}

bool FrmConsign::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(event);
        if (watched == ui->sxbGetYWLSH || watched == ui->sxpMasterBillNo) {
            if (m->button() == Qt::LeftButton && static_cast<QWidget *>(watched)->isEnabled()) {
                if (watched == ui->sxbGetYWLSH)
                    GetJobNumber();
                else
                    GetMasterBillNo();
            }
            return true;
        }
    } else if (t == QEvent::FocusOut) {
        if (watched == ui->txtDCCKH)
            FillVoyageFromWarehouseNo();
        else if (watched == ui->TxtJS || watched == ui->txtJSDW || watched == ui->txtJSDW->lineEdit())
            UpdateTotalLine();
    } else if (t == QEvent::MouseButtonDblClick) {
        for (const auto &[codeBox, addressBox] : kAddressBoxes) {
            QWidget *box = control(QString::fromLatin1(addressBox));
            auto *plain = qobject_cast<QPlainTextEdit *>(box);
            if (box && (watched == box || (plain && watched == plain->viewport()))) {
                EditAddress(box);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- modes -------------------------------------------------------------

void FrmConsign::ResetForNewJob()
{
    IsNew = true;
    ui->sxbGetYWLSH->setEnabled(true);
    ClearJobControls();
    ui->txtZLDW->setText(QStringLiteral("KGS"));
    ui->txtTJDW->setText(QStringLiteral("CBM"));
    objGZZB = A_GZZB();
    objWTJH2 = A_WTJH2();
    objFWXX = A_FWXX();
    objQTXX = A_QTXX();
    objFYXX2 = A_FYXX2();
    m_changeBill = A_WTJH2ChangeBill();
    setMasked(false);
    // A new job has no bills; its first save copies every value it has.
    m_billBase = {};
    m_loadedBills.clear();
    m_loadedNumbers = {};
    m_readFailed = false;
    // Typing after 新增 goes into the job's first field, not to the button.
    ui->txtYWLSH->setFocus(Qt::OtherFocusReason);
}

void FrmConsign::ClearJobControls()
{
    const QDate today = QDate::currentDate();
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // The boxes inside combos and pickers belong to them: combos keep
        // their text, pickers get today's date below.
        if (qobject_cast<QComboBox *>(e->parentWidget()) || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        // On a freshly opened window nearly every box is untouched.
        if (!core::IsUntouchedEmpty(e))
            e->clear();
    }
    for (QPlainTextEdit *p : findChildren<QPlainTextEdit *>())
        if (!core::IsUntouchedEmpty(p))
            p->clear();
    for (QCheckBox *k : findChildren<QCheckBox *>())
        k->setChecked(false);
    // Only the consignment date starts at today; a sailing, arrival or
    // cargo date the clerk has not entered stays blank and is saved empty.
    for (QDateEdit *d : findChildren<QDateEdit *>()) {
        if (core::clsDTCtl *w = m_pickers.value(d->objectName()))
            w->clear();
        else
            d->setDate(today);
    }
}

void FrmConsign::PrepareJobCopy()
{
    IsNew = true;
    ui->txtYWLSH->clear();
    ui->sxbGetYWLSH->setEnabled(true);
}

bool FrmConsign::UpdatePrevNextButtons()
{
    QAction *pre = toolButton(QStringLiteral("CmdPre"));
    QAction *next = toolButton(QStringLiteral("CmdNext"));
    if (!pre || !next)
        return true;
    // A job that has left the list keeps both enabled: a press says why.
    // The job's row is looked up once for both.
    const int row = listRowNow();
    pre->setEnabled(stepRow(-1, row) != 0);
    next->setEnabled(stepRow(1, row) != 0);
    return true;
}

// --- loading -----------------------------------------------------------

void FrmConsign::LoadJob(const QString &jobNo)
{
    // Another job shown in the same window starts from empty controls and
    // fresh record objects, so that nothing of the previous job is saved
    // into this one.
    const QString type = ui->CboYWLX->currentText();
    ClearJobControls();
    ui->CboYWLX->setCurrentIndex(ui->CboYWLX->findText(type));
    objGZZB = A_GZZB();
    objWTJH2 = A_WTJH2();
    objFWXX = A_FWXX();
    objQTXX = A_QTXX();
    objFYXX2 = A_FYXX2();
    m_changeBill = A_WTJH2ChangeBill();
    setMasked(false);
    m_readFailed = false;

    ui->txtYWLSH->setText(jobNo);
    m_listJob = jobNo;
    m_listGap = 0;
    CmdLoad_A_GZZB(ui->txtYWLSH->text());
    CmdLoad_A_FWXX(ui->txtYWLSH->text());
    CmdLoad_A_QTXX(ui->txtYWLSH->text());
    CmdLoad_A_WTJH2(ui->txtYWLSH->text());
    CmdLoad_A_FYXX2(ui->txtYWLSH->text());
    maskContact();
    LoadBillCopyBase(ui->txtYWLSH->text());
    m_loadedNumbers = shownNumbers();
}

JobNumbers FrmConsign::shownNumbers() const
{
    JobNumbers n;
    n.found = true;
    n.master = ui->txtMAWB->text();
    n.houses = HouseNumberLines(controlText(ui->txtHAWB));
    return n;
}

bool FrmConsign::CheckNumbersUnchangedElsewhere()
{
    // Only a number this window changed is written into the other rows, and
    // only while the job still holds the number it loaded.
    const JobNumbers now = shownNumbers();
    const bool masterHere = !SameNumber(now.master, m_loadedNumbers.master);
    const bool housesHere = !SameHouseNumbers(now.houses, m_loadedNumbers.houses);
    if (!masterHere && !housesHere)
        return true;
    db::DbError error;
    const auto stored = ReadJobNumbers(jobNumber(), true, error);
    if (!stored) {
        ui::showMessage(error.message, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (masterHere && !SameNumber(stored->master, m_loadedNumbers.master)) {
        core::MarkInvalidControl(ui->txtMAWB);
        ui::showMessage(NumberChangedElsewhereText(true, stored->master), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    if (housesHere && !SameHouseNumbers(stored->houses, m_loadedNumbers.houses)) {
        core::MarkInvalidControl(ui->txtHAWB);
        ui::showMessage(NumberChangedElsewhereText(false, stored->houses.join(QStringLiteral("、"))),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool FrmConsign::RenameMasterBill(const JobNumbers &loaded, QString &why)
{
    // The job's master bill is renamed with the job, against the number it
    // had when the job was loaded: a bill renamed elsewhere keeps its name.
    const QString mawb = ui->txtMAWB->text();
    if (SameNumber(mawb, loaded.master) || loaded.master.trimmed().isEmpty())
        return true;
    A_TDFYXX bill;
    if (bill.UpdateWhere({{QStringLiteral("AWBNO"), mawb}},
                         {{QStringLiteral("YWLSH"), jobNumber()},
                          {QStringLiteral("TYPE1"), QStringLiteral("0")},
                          {QStringLiteral("AWBNO"), loaded.master.trimmed()}}))
        return true;
    why = bill.lastError().message;
    return false;
}

void FrmConsign::maskContact()
{
    if (core::HasCmdRight(rightsModule(), QStringLiteral("C")))
        return;
    ui->TxtWTDWLXR->setText(kMask);
    ui->TxtWTDWDH->setText(kMask);
    ui->TxtWTDWCZ->setPlainText(kMask);
    setMasked(true);
}


namespace {
// The job's row of one record class into target; false when there is none
// or the read failed (its error shown).
// After one failed read (*failed set) the others are not tried, so a lost
// server is reported once.
template <class Rec>
bool loadJobRecord(const QString &jobNo, Rec &target, bool (Rec::*get)(typename Rec::Collection &, const QString &),
                   bool *failed)
{
    if (jobNo.isEmpty() || *failed)
        return false;
    Rec rec;
    typename Rec::Collection coll;
    if (!(rec.*get)(coll, jobNo)) {
        ui::showMessage(rec.lastError().message, ui::Icon::None, ui::programTitle());
        *failed = true;
        return false;
    }
    if (coll.isEmpty())
        return false;
    target = coll[0];
    return true;
}
} // namespace

bool FrmConsign::CmdLoad_A_GZZB(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objGZZB, &A_GZZB::GetA_GZZB, &m_readFailed))
        return false;
    m_mapper.fillControls(&objGZZB);
    return true;
}

bool FrmConsign::CmdLoad_A_FWXX(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objFWXX, &A_FWXX::GetA_FWXX, &m_readFailed))
        return false;
    m_mapper.fillControls(&objFWXX);
    return true;
}

bool FrmConsign::CmdLoad_A_QTXX(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objQTXX, &A_QTXX::GetA_QTXX, &m_readFailed))
        return false;
    m_mapper.fillControls(&objQTXX);
    ui->CboFHFS->setProperty("Tag", objQTXX.value(QStringLiteral("FHFSBM")));
    return true;
}

bool FrmConsign::CmdLoad_A_WTJH2(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objWTJH2, &A_WTJH2::GetA_WTJH2, &m_readFailed))
        return false;
    m_mapper.fillControls(&objWTJH2);
    // A job without a consignment date shows today's, as a new one does.
    if (ui->dtWTRQ->date() == core::clsDTCtl::emptyMarker())
        ui->dtWTRQ->setDate(QDate::currentDate());
    return true;
}

bool FrmConsign::CmdLoad_A_FYXX2(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objFYXX2, &A_FYXX2::GetA_FYXX2, &m_readFailed))
        return false;
    m_mapper.fillControls(&objFYXX2);
    return true;
}

bool FrmConsign::LoadChangeBillInfo()
{
    auto rs = core::Db().query(QStringLiteral("SELECT WT_Move_IS, WT_PurPose_ID, WT_PurPose_Name, WT_Supply_ID, "
                                              "WT_Supply_Name FROM A_WTJH2 WHERE YWLSH=?"),
                               {jobNumber().trimmed()});
    if (!rs) {
        ui::showMessage(QStringLiteral("控件加载失败,请与管理员联系!"), ui::Icon::Critical, QStringLiteral("系统出错"));
        return false;
    }
    if (!rs->eof()) {
        // As stored: a value the column list would refuse is shown, not dropped.
        m_changeBill.dr = core::Record::ModeDefaults;
        m_changeBill.setValues({{QStringLiteral("YWLSH"), jobNumber().trimmed()},
                                {QStringLiteral("WT_Move_IS"), rs->value(0).toInt() == 1 ? QStringLiteral("1")
                                                                                          : QStringLiteral("0")},
                                {QStringLiteral("WT_PurPose_ID"), rs->value(1).toString()},
                                {QStringLiteral("WT_PurPose_Name"), rs->value(2).toString()},
                                {QStringLiteral("WT_Supply_ID"), rs->value(3).toString()},
                                {QStringLiteral("WT_Supply_Name"), rs->value(4).toString()}});
        m_changeBill.dr = core::Record::ModeNormal;
        m_mapper.fillControls(&m_changeBill);
    }
    return true;
}

// --- numbers -----------------------------------------------------------

void FrmConsign::GetJobNumber()
{
    core::frmGetYWGZH dialog(this);
    const QString prefix = businessPrefix();
    if (!prefix.isEmpty())
        dialog.Tag = prefix;
    dialog.mobjTextBoxReturn = ui->txtYWLSH;
    dialog.mobjTextBoxReturnHbl = ui->txtHAWB;
    ui::runModal(dialog);
}

void FrmConsign::GetMasterBillNo()
{
    // A failed draw has said why; the number typed so far stays.
    const QString n = core::GetAutoID(QStringLiteral("MBLNO"));
    if (!n.isEmpty())
        ui->txtMAWB->setText(n);
}

void FrmConsign::AddHouseBillNo()
{
    const QString mawb = ui->txtMAWB->text();
    if (mawb.isEmpty())
        return;
    const QString job = jobNumber();
    // Links are drawn only for a saved job: an unsaved number may never be.
    if (job.isEmpty() || IsNew) {
        ui::showMessage(QStringLiteral("请先保存该工作号后，再创建^"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!mayWrite(QStringLiteral("M")))
        return;
    db::Connection &db = core::Db();
    if (!db.begin()) {
        ui::showMessage(db.lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    const QString h = core::GetAutoID(ui->Option1->isChecked() ? QStringLiteral("HAWBKVG") : QStringLiteral("HAWBPWG"));
    if (h.isEmpty()) {
        db.rollback();
        return;
    }
    A_MAWB2HAWB links;
    const bool linked = links.Link(job, mawb, h);
    if (!linked || !db.commit()) {
        const QString reason = linked ? db.lastError().message : links.lastError().message;
        if (db.inTransaction())
            db.rollback();
        ui::showMessage(reason, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    const QString old = controlText(ui->txtHAWB);
    setControlText(ui->txtHAWB, old.isEmpty() ? h : h + kCrLf + old);
}

void FrmConsign::MakeReferenceNo()
{
    const QString job = jobNumber();
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("请先保存该工作号后，再创建参考号"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!ui->txtCKH->text().isEmpty())
        return;
    const QString n = core::GetAutoID(QStringLiteral("REFNO"));
    if (n.isEmpty())
        return;
    const int at = job.indexOf(QStringLiteral("GZKV"), 0, Qt::CaseSensitive);
    if (at < 0)
        ui->txtCKH->setText(QStringLiteral("DGKV-") + job + QLatin1Char('-') + n);
    else
        ui->txtCKH->setText(QStringLiteral("DGKV") + job.mid(at + 4) + QLatin1Char('-') + n);
}

void FrmConsign::AddInvoiceNo()
{
    const QString ref = ui->txtCKH->text();
    if (ref.isEmpty())
        return;
    if (IsNew) {
        ui::showMessage(QStringLiteral("请先保存该工作号后，再创建发票号"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!mayWrite(QStringLiteral("M")))
        return;
    db::Connection &db = core::Db();
    if (!db.begin()) {
        ui::showMessage(db.lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    const QString n = core::GetAutoID(QStringLiteral("HKINVOICENO"));
    if (n.isEmpty()) {
        db.rollback();
        return;
    }
    A_REL_INVOICE links;
    const bool linked = links.Link(ref, n);
    if (!linked || !db.commit()) {
        const QString reason = linked ? db.lastError().message : links.lastError().message;
        if (db.inTransaction())
            db.rollback();
        ui::showMessage(reason, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    const QString old = controlText(ui->txtFPH);
    setControlText(ui->txtFPH, old.isEmpty() ? n : n + kCrLf + old);
}

// --- field entry -------------------------------------------------------

void FrmConsign::UpdateChargeableWeight()
{
    if (ui->TxtTJ->text().isEmpty()) {
        const QSignalBlocker block(ui->TxtTJ);
        ui->TxtTJ->setText(QStringLiteral("0"));
    }
    const auto volume = core::ParseTypedNumber(ui->TxtTJ->text());
    const auto gross = core::ParseTypedNumber(ui->TxtMZ->text());
    if (!volume || !gross)
        return;
    // 166.67 kg per cubic metre; kept to the column's four decimals.
    const auto volumetric = core::ExactOrNone(
        [&] { return volume->divide(*Decimal::parse(u"0.006"), 4, RoundingMode::HalfAwayFromZero).value(); });
    if (!volumetric) {
        ui->TxtJFZL->clear();
        ui::showMessage(QStringLiteral("体积：") + core::NumberTooLongMessage(), ui::Icon::Warning,
                        ui::programTitle());
        return;
    }
    if (*volumetric < *gross)
        ui->TxtJFZL->setText(ui->TxtMZ->text());
    else
        ui->TxtJFZL->setText(volumetric->normalized().toString());
}

void FrmConsign::FillVoyageFromWarehouseNo()
{
    // An empty box names no warehouse entry.
    if (ui->txtDCCKH->text().isEmpty())
        return;
    auto rs = core::Db().query(QStringLiteral("Select hb,khrq from A_WTJH2 where DCCKH=?"), {ui->txtDCCKH->text()});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (rs->eof())
        return;
    ui->txtHB->setText(rs->value(0).toString());
    // An empty sailing date leaves the picker as it is.
    const QDate d = storedDate(rs->value(1).toString());
    if (d.isValid())
        m_pickers.value(QStringLiteral("dtKHRQ"))->setValue(d);
}

void FrmConsign::UpdateTotalLine()
{
    const auto line = BuildTotalLine(ui->TxtJS->text(), ui->txtJSDW->currentText(), TotalLineStyle::JobWindow);
    if (line)
        ui->txtTD_TOTAL->setText(*line);
}

void FrmConsign::ConsignorChanged()
{
    const QString code = ui->TxtWTDWDM->text();
    if (m_flavour == JobFlavour::AirExport) {
        ui->TxtWTDWDH->setText(
            core::LookupValue(QStringLiteral("D_KHZB"), QStringLiteral("KHBM"), QStringLiteral("DHHM"), code));
        ui->TxtWTDWLXR->setText(
            core::LookupValue(QStringLiteral("D_DWLXR"), QStringLiteral("KHBM"), QStringLiteral("LXRXM"), code));
        setControlText(ui->TxtWTDWCZ,
                       core::LookupValue(QStringLiteral("D_KHZB"), QStringLiteral("KHBM"), QStringLiteral("CZHM"), code));
    }
    ui->CboSHR->clear();
    if (code.isEmpty())
        return;
    auto rs = core::Db().query(QStringLiteral("select a.CoperatorID, b.zwqc from Inf_CoRelation a "
                                              "left join D_KHZB b on a.CoperatorID=b.khbm where a.ActorID=?"),
                               {code});
    if (!rs)
        return;
    for (; !rs->eof(); rs->moveNext())
        ui->CboSHR->addItem(rs->value(1).toString());
}

void FrmConsign::PartnerPicked(const QString &name)
{
    ui->TxtTydgs->setText(name);
    auto rs = core::Db().query(QStringLiteral("select KHBM from D_KHZB where ZWQC=? OR ZWJC=? OR YWQC=? OR YWJC=?"),
                               {name, name, name, name});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!rs->eof())
        ui->Txtshrdm->setText(rs->value(0).toString().trimmed());
}

void FrmConsign::EditAddress(QWidget *addressBox)
{
    QString code;
    for (const auto &[codeBox, box] : kAddressBoxes)
        if (addressBox->objectName() == QLatin1String(box))
            code = controlText(control(QString::fromLatin1(codeBox)));
    if (code.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择客户信息！"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    QString address;
    if (jobWindowLinks().billAddress(this, code, address))
        setControlText(addressBox, address);
}

void FrmConsign::OpenDimensions()
{
    jobWindowLinks().dimensions(this, jobNumber(), ui->CboYWLX->currentText().toUpper().left(2));
}

// --- navigation --------------------------------------------------------

void FrmConsign::moveToListRow(int row)
{
    mlngListRow = row;
    XJobCode = core::GetSpreadCellByField(grd, mlngListRow, QStringLiteral("工作号"));
    ui->txtYWLSH->setText(XJobCode);
    LoadJob(XJobCode);
    LoadChangeBillInfo();
    IsNew = false;
    ui->sxbGetYWLSH->setEnabled(false);
    grd->setActiveCell(1, mlngListRow);
    m_mapper.markClean();
}

namespace {
constexpr int kLeftList = -1;  // the list no longer holds the job
constexpr int kOtherList = -2; // the main window shows another list
} // namespace

int FrmConsign::listRowNow()
{
    if (!grd)
        return 0;
    if (SDFM.listTag && SDFM.listTag() != SDFM.Tag)
        return kOtherList;
    if (m_listJob.isEmpty()) {
        // A new job opened without a row: its place, kept within the list.
        mlngListRow = std::clamp(mlngListRow, 0, grd->MaxRows());
        return mlngListRow;
    }
    const int row = core::FindSpreadRowByField(grd, QStringLiteral("工作号"), m_listJob);
    if (row <= 0)
        return kLeftList;
    mlngListRow = row;
    return row;
}

int FrmConsign::stepRow(int step) { return stepRow(step, listRowNow()); }

int FrmConsign::stepRow(int step, int row)
{
    if (row < 0)
        return row;
    // Standing beside the job's row (the job shown was deleted): the first
    // step that way is onto it.
    if (row > 0 && m_listGap == -step)
        return row;
    // A job listed on several rows is passed over whole.
    for (int r = row + step; grd && r >= 1 && r <= grd->MaxRows(); r += step)
        if (m_listJob.isEmpty() || core::GetSpreadCellByField(grd, r, QStringLiteral("工作号")) != m_listJob)
            return r;
    return 0;
}

int FrmConsign::stepTarget(int step)
{
    const int row = stepRow(step);
    if (row == kOtherList) {
        ui::showMessage(QStringLiteral("主窗口已换成其他列表，不能按原列表翻到上一条或下一条，请在列表中重新打开业务。"),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return -1;
    }
    if (row == kLeftList) {
        ui::showMessage(QStringLiteral("工作号 %1 已不在主窗口的列表中（列表已刷新或该业务已删除），"
                                       "不能翻到上一条或下一条，请在列表中重新选择。")
                            .arg(m_listJob),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return -1;
    }
    return row;
}

void FrmConsign::stepInList(int step)
{
    int target = grd ? stepTarget(step) : 0;
    // A job open in another window is shown there; this one keeps its job.
    if (target > 0 && SDFM.showOpenJob
        && SDFM.showOpenJob(core::GetSpreadCellByField(grd, target, QStringLiteral("工作号"))))
        return;
    if (target > 0 && confirmLeave()) {
        // A save the question ran reloads the list: the step is taken again.
        target = stepTarget(step);
        if (target > 0
            && !(SDFM.showOpenJob && SDFM.showOpenJob(core::GetSpreadCellByField(grd, target, QStringLiteral("工作号")))))
            moveToListRow(target);
    }
    UpdatePrevNextButtons();
}

void FrmConsign::ShowPreviousJob() { stepInList(-1); }

void FrmConsign::ShowNextJob() { stepInList(1); }

void FrmConsign::scheduleListCheck()
{
    // A reload changes the model several times: one check after it.
    if (std::exchange(m_listCheckPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_listCheckPending = false;
        UpdatePrevNextButtons();
    });
}


// --- saving ------------------------------------------------------------

namespace {


// What the closing message calls each record a save may pass over.
QString recordCaption(const QString &table)
{
    if (table == u"A_FWXX")
        return QStringLiteral("服务信息(A_FWXX)");
    if (table == u"A_QTXX")
        return QStringLiteral("其他信息(A_QTXX)");
    if (table == u"A_WTJH2")
        return QStringLiteral("委托信息(A_WTJH2)");
    if (table == u"A_FYXX2")
        return QStringLiteral("收发货人(A_FYXX2)");
    if (table == u"A_MAWB2HAWB")
        return QStringLiteral("主分单关系(A_MAWB2HAWB)");
    if (table == u"A_TDFYXX")
        return QStringLiteral("提单(A_TDFYXX)");
    return QStringLiteral("发票关系(A_REL_INVOICE)");
}

} // namespace

void FrmConsign::setupMapping()
{
    using core::MapKind;
    using core::MapUse;
    const auto map = [this](QWidget *control, core::Record &rec, const char *column, MapKind kind = MapKind::Text,
                            MapUse use = MapUse::FillAndWrite) {
        m_mapper.addMapping(control, &rec, QString::fromLatin1(column), kind, use);
    };
    const bool consign = m_flavour == JobFlavour::Consign;

    // The master row: shown only, written by the save's own steps.
    map(ui->txtYWLSH, objGZZB, "GZH", MapKind::Text, MapUse::FillOnly);
    map(ui->CboYWLX, objGZZB, "YWLX", MapKind::Combo, MapUse::FillOnly);
    map(ui->txtYWLSH, objGZZB, "YWLSH", MapKind::Text, MapUse::FillOnly);
    map(ui->TxtCZY, objGZZB, "LRRY", MapKind::Text, MapUse::FillOnly);

    // Services.
    map(ui->txtYWLSH, objFWXX, "YWLSH");
    map(ui->txtDLGSDM, objFWXX, "DLGSDM");
    map(ui->txtDLGSMC, objFWXX, "DLGSMC");
    map(ui->txtCDGSDM, objFWXX, "CDGSDM");
    map(ui->txtCDGSMC, objFWXX, "CDGSMC");
    map(ui->txtMDDZ, objFWXX, "MDDZ", MapKind::Lines);
    map(ui->txtTHDZ, objFWXX, "THDZ", MapKind::Lines);
    map(ui->txtCKGSDM, objFWXX, "CKGSDM");
    map(ui->txtCKGSMC, objFWXX, "CKGSMC");
    map(ui->txtCKDZ, objFWXX, "CKDZ", MapKind::Lines);
    map(ui->txtBGGSDM, objFWXX, "BGGSDM");
    map(ui->txtBGGSMC, objFWXX, "BGGSMC");
    map(ui->dtBGSJ, objFWXX, "BGSJ", MapKind::Date);
    map(ui->txtBGBM, objFWXX, "BGBM");
    map(ui->txtBGDD, objFWXX, "BGDD");
    map(ui->txtCKLXR, objFWXX, "CKLXR");
    map(ui->txtCKLXDH, objFWXX, "CKLXDH");

    // Other information; the release method's code is looked up on saving.
    map(ui->txtYWLSH, objQTXX, "YWLSH");
    map(ui->txtMAWB, objQTXX, "MAWB");
    map(ui->txtHAWB, objQTXX, "HAWB", MapKind::Lines);
    map(ui->ChkYJ, objQTXX, "SFYJ", MapKind::Check);
    map(ui->TxtYJTS, objQTXX, "JSTS");
    map(ui->TXTJSSM, objQTXX, "JSSM", MapKind::Lines);
    map(ui->CboFHFS, objQTXX, "FHFSMC", MapKind::Combo);
    map(ui->TxtCZXX, objQTXX, "CZXX", MapKind::Lines);

    // The header, shown after the other information: where both show a
    // box, the header's value stays.
    map(ui->txtJSDW, objWTJH2, "JSDW", MapKind::Combo);
    map(ui->txtJFZLDW, objWTJH2, "JFZLDW");
    map(ui->txtYWLSH, objWTJH2, "YWLSH");
    map(ui->txtWTBH, objWTJH2, "WTBH");
    map(ui->dtWTRQ, objWTJH2, "WTRQ", MapKind::Date);
    map(ui->txtCKH, objWTJH2, "CKH");
    map(ui->txtFPH, objWTJH2, "FPH", MapKind::Lines);
    map(ui->TxtCZY, objWTJH2, "CZY");
    map(ui->ChkAir, objWTJH2, "AIR", MapKind::Check);
    map(ui->ChkSea, objWTJH2, "Sea", MapKind::Check);
    map(ui->ChkTruck, objWTJH2, "Truck", MapKind::Check);
    map(ui->ChkFreeH, objWTJH2, "Freeh", MapKind::Check);
    map(ui->ChkRO, objWTJH2, "RO", MapKind::Check);
    map(ui->ChkVIAHKG, objWTJH2, "VIAHKG", MapKind::Check);
    map(ui->txtMAWB, objWTJH2, "MAWB", MapKind::Text, MapUse::WriteOnly);
    map(ui->txtMAWB, objWTJH2, "MAWBBH", MapKind::Text, MapUse::WriteOnly);
    map(ui->txtHAWB, objWTJH2, "HAWB", MapKind::Lines, MapUse::WriteOnly);
    map(ui->txtHAWB, objWTJH2, "HAWBBH", MapKind::Lines);
    map(ui->ChkYJ, objWTJH2, "SFYJ", MapKind::Check, MapUse::WriteOnly);
    map(ui->TxtWTDWMC, objWTJH2, "WTDWMC");
    map(ui->TxtWTDWDM, objWTJH2, "WTDWDM");
    map(ui->TxtWTDWDH, objWTJH2, "WTDWDH");
    map(ui->TxtWTDWCZ, objWTJH2, "WTDWCZ", MapKind::Lines);
    // The remark: in the client's remark box of the sea/air-import flavour
    // (shown after WTDWCZ), from the operation note of the air-export one.
    if (consign)
        map(ui->TxtWTDWCZ, objWTJH2, "BZ", MapKind::Lines);
    else
        map(ui->TxtCZXX, objWTJH2, "BZ", MapKind::Lines, MapUse::WriteOnly);
    map(ui->TxtWTDWLXR, objWTJH2, "WTDWLXR");
    map(ui->txtZYGDM, objWTJH2, "ZYGDM");
    map(ui->txtZYGMC, objWTJH2, "ZYGMC");
    map(ui->txtZZGDM, objWTJH2, "ZZGDM");
    map(ui->txtZZGMC, objWTJH2, "ZZGMC");
    map(ui->txtXHGDM, objWTJH2, "XHGDM");
    map(ui->txtXHGMC, objWTJH2, "XHGMC");
    map(ui->dtKHRQ, objWTJH2, "KHRQ", MapKind::Date);
    map(ui->dtYJDDRQ, objWTJH2, "YJDDRQ", MapKind::Date);
    map(ui->TxtTYDHWMS, objWTJH2, "TYDHWMS", MapKind::Lines);
    map(ui->TxtBJMM, objWTJH2, "BJMM", MapKind::Lines);
    map(ui->TxtJS, objWTJH2, "JS");
    map(ui->TxtMZ, objWTJH2, "MZ");
    map(ui->txtZLDW, objWTJH2, "ZLDW");
    map(ui->TxtTJ, objWTJH2, "TJ");
    map(ui->txtTJDW, objWTJH2, "TJDW");
    map(ui->cboYFTK, objWTJH2, "YFTK", MapKind::Combo);
    map(ui->TxtHKGSDM, objWTJH2, "HKGSDM");
    map(ui->TxtHKGSMC, objWTJH2, "HKGSMC");
    map(ui->txtHB, objWTJH2, "HB");
    map(ui->txtTCGSDM, objWTJH2, "TCGSDM");
    map(ui->txtTCGSMC, objWTJH2, "TCGSMC");
    map(ui->CboFHFS, objWTJH2, "FHFS", MapKind::Combo);
    map(ui->cmbCjfs, objWTJH2, "Cjfs", MapKind::Combo);
    map(ui->TxtFHSM, objWTJH2, "FHSM", MapKind::Lines);
    map(ui->TXTJSSM, objWTJH2, "JSSM", MapKind::Lines);
    map(ui->TxtCZXX, objWTJH2, "CZXX", MapKind::Lines);
    map(ui->TxtYJTS, objWTJH2, "YJTS");
    map(ui->txtTOTAL, objWTJH2, "TOTAL");
    map(ui->cboXSY, objWTJH2, "XSY", MapKind::Combo);
    map(ui->txtBJBH, objWTJH2, "BJBH");
    map(ui->TxtJFZL, objWTJH2, "JFZL");
    map(ui->txtCYDLDM, objWTJH2, "CYDLDM");
    map(ui->txtCYDLMC, objWTJH2, "CYDLMC");
    map(ui->TxtTydgs, objWTJH2, "TYDGS");
    map(ui->Txtshrdm, objWTJH2, "SHRDM");
    map(ui->txtDCH, objWTJH2, "DCH");
    map(ui->txtMDD, objWTJH2, "MDD");
    map(ui->txtDCCKH, objWTJH2, "DCCKH");
    map(ui->chkBHZK, objWTJH2, "BHZK", MapKind::Check);
    map(ui->CHKLCL, objWTJH2, "LCL", MapKind::Check);
    map(ui->CHKFCL, objWTJH2, "FCL", MapKind::Check);
    map(ui->CHKBCLK, objWTJH2, "BCLK", MapKind::Check);
    map(ui->txtECGSDM, objWTJH2, "ECGSDM");
    map(ui->txtECGSMC, objWTJH2, "ECGSMC");
    map(ui->TxtWTFHRADRESS, objWTJH2, "WTFHRADRESS", MapKind::Lines);
    map(ui->TxtWTSHRADRESS, objWTJH2, "WTSHRADRESS", MapKind::Lines);
    map(ui->TxtWTTZRADDRESS, objWTJH2, "WTTZRADDRESS", MapKind::Lines);
    map(ui->txtTD_TOTAL, objWTJH2, "TD_TOTAL");
    map(ui->txtZYGMCBM, objWTJH2, "ZYGMCBM");
    map(ui->txtXHGMCPM, objWTJH2, "XHGMCPM");
    map(ui->TxtDLRDM, objWTJH2, "DLRDM");
    map(ui->txtDLRMC, objWTJH2, "DLRMC");
    map(ui->txtDLRADDRESS, objWTJH2, "DLRADDRESS", MapKind::Lines);
    map(ui->dtSISJ, objWTJH2, "SISJ", MapKind::Date);
    map(ui->dtJZSJ, objWTJH2, "JZSJ", MapKind::Date);
    map(ui->dtFCSJ, objWTJH2, "FCSJ", MapKind::Date);
    map(ui->dtBHSJ, objWTJH2, "BHSJ", MapKind::Date);
    map(ui->dtZHSJ, objWTJH2, "ZHSJ", MapKind::Date);
    map(ui->txtZBTDFS, objWTJH2, "ZBTDFS");
    map(ui->txtFBTDFS, objWTJH2, "FBTDFS");

    // The bill parties.
    map(ui->txtYWLSH, objFYXX2, "YWLSH");
    map(ui->txtMFHRDM, objFYXX2, "FHRDM");
    map(ui->txtMFHRMC, objFYXX2, "FHRMC");
    map(ui->txtMSHRDM, objFYXX2, "SHRDM");
    map(ui->TxtMSHRMC, objFYXX2, "SHRMC");

    // The change of bills, kept apart in the header row.
    map(ui->chk_trade, m_changeBill, "WT_Move_IS", MapKind::Check);
    map(ui->txt_Purpose_ID, m_changeBill, "WT_PurPose_ID", MapKind::Code);
    map(ui->txt_PurPose_Name, m_changeBill, "WT_PurPose_Name", MapKind::Code);
    map(ui->txt_supply_ID, m_changeBill, "WT_Supply_ID", MapKind::Code);
    map(ui->txt_Supply_Name, m_changeBill, "WT_Supply_Name", MapKind::Code);

    for (core::Record *r : std::initializer_list<core::Record *>{&objGZZB, &objWTJH2, &objFWXX, &objQTXX, &objFYXX2,
                                                                 &m_changeBill})
        m_mapper.showErrorsOf(*r, QStringLiteral("提示\""));
}

void FrmConsign::setMasked(bool masked)
{
    // A masked contact keeps the stored values.
    m_masked = masked;
    for (QWidget *w : {static_cast<QWidget *>(ui->TxtWTDWLXR), static_cast<QWidget *>(ui->TxtWTDWDH),
                       static_cast<QWidget *>(ui->TxtWTDWCZ)})
        m_mapper.setWritable(w, !masked);
}

std::vector<FrmConsign::NumberBox> FrmConsign::numberBoxes() const
{
    // Pieces, weights and volumes are never below nothing.
    return {{ui->TxtJS, "件数", 0, kBillQuantityDigits - kQuantityDecimals, false},
            {ui->txtZBTDFS, "正本提单份数", 0, 3, false},
            {ui->txtFBTDFS, "副本提单份数", 0, 3, false},
            {ui->TxtMZ, "毛重", kQuantityDecimals, kBillQuantityDigits, false},
            {ui->TxtTJ, "体积", kQuantityDecimals, kBillQuantityDigits, false},
            {ui->TxtJFZL, "计费重量", kQuantityDecimals, kJobChargeableDigits, false},
            {ui->txtTJWZ, "体积重", kQuantityDecimals, Decimal::MaxDigits, false}};
}

bool FrmConsign::checkNumberBoxes()
{
    // Only what the clerk typed is checked: a figure another save wrote
    // (a bill copied into the job) is stored already and written as it is.
    std::vector<NumberBox> boxes;
    for (const NumberBox &b : numberBoxes())
        if (IsNew || m_mapper.isDirty(b.box))
            boxes.push_back(b);
    for (const NumberBox &b : boxes) {
        const QString error =
            core::NumberInputError(QString::fromUtf8(b.caption), b.box->text(), b.decimals, b.digits, b.negative);
        if (error.isEmpty())
            continue;
        core::MarkInvalidControl(b.box);
        ui::showMessage(error, ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    // The job keeps these as text and copies them into numeric bill
    // columns: thousands separators are read, not stored.
    for (const NumberBox &b : boxes)
        if (b.box->text().contains(u','))
            b.box->setText(b.box->text().trimmed().remove(u','));
    return true;
}

bool FrmConsign::cmnCheckData()
{
    core::ClearInvalidMarks(this);
    if (!checkNumberBoxes())
        return false;
    const QString client = ui->TxtWTDWDM->text();
    const std::optional<bool> known = basedata::ActorIDExists(client);
    if (!known)
        return false; // the failed read has said why
    if (!*known) {
        ui::showMessage(QStringLiteral("委托单位输入不正确"), ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (!client.isEmpty()) {
        const auto flag = core::TryLookupValue(QStringLiteral("D_KHZB"), QStringLiteral("KHBM"),
                                               QStringLiteral("ChkWTKH"), client);
        if (!flag) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
            return false;
        }
        if (flag->trimmed().toInt() == 1) {
            ui::showMessage(QStringLiteral("该客户为问题客户，不能发生业务往来！"), ui::Icon::Warning,
                            ui::programTitle());
            return false;
        }
    }
    if (IsNew) {
        const QString job = jobNumber();
        if (job.isEmpty()) {
            ui::showMessage(QStringLiteral("请先生成工作号!"), ui::Icon::Warning, QStringLiteral("操作错误"));
            openJobNumberDialog(false);
            return false;
        }
        const QVariant found = core::Db().scalar(QStringLiteral("SELECT gzh FROM A_GZZB WHERE GZH=?"), {job});
        if (core::Db().lastError().isError()) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
            return false;
        }
        if (found.isValid()) {
            ui::showMessage(QStringLiteral("生成的工作号已经存在,请重新生成工作号!"), ui::Icon::Warning,
                            QStringLiteral("操作错误"));
            openJobNumberDialog(false);
            return false;
        }
    }
    if (ui->txtMAWB->text().trimmed().isEmpty()) {
        // A sea job has a master bill of lading, not an air waybill.
        const bool sea = m_flavour == JobFlavour::Consign && ui->CboYWLX->currentText().startsWith(u"海运");
        core::MarkInvalidControl(ui->txtMAWB);
        ui::showMessage(sea ? QStringLiteral("请输入主提单号!") : QStringLiteral("请输入总运单号!"), ui::Icon::Warning,
                        QStringLiteral("提示信息"));
        return false;
    }
    return true;
}

void FrmConsign::openJobNumberDialog(bool withHouseBill)
{
    core::frmGetYWGZH dialog(this);
    const QString prefix = businessPrefix();
    if (!prefix.isEmpty())
        dialog.Tag = prefix;
    dialog.mobjTextBoxReturn = ui->txtYWLSH;
    if (withHouseBill)
        dialog.mobjTextBoxReturnHbl = ui->txtHAWB;
    ui::runModal(dialog);
}

// One step of the save under its own savepoint: a failed step is rolled
// back alone and named in the closing message; the rest is committed.
bool FrmConsign::saveStep(const QString &name, const std::function<bool()> &step)
{
    db::Connection &db = core::Db();
    const QString sp = QStringLiteral("job_") + name.toLower();
    if (!db.savepoint(sp)) {
        m_unsaved << name;
        return false;
    }
    if (step()) {
        db.releaseSavepoint(sp);
        return true;
    }
    db.rollbackToSavepoint(sp);
    m_unsaved << name;
    return false;
}

bool FrmConsign::SaveJob()
{
    if (ui->CboYWLX->currentText().isEmpty()) {
        ui::showMessage(QStringLiteral("系统提示：请选择业务类型！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // New jobs need the right to add, others the right to change, and a
    // finished, cancelled or locked job is not written.
    if (!mayWrite(IsNew ? QStringLiteral("N") : QStringLiteral("M")))
        return false;
    if (!cmnCheckData())
        return false;
    db::Connection &db = core::Db();
    const QString job = jobNumber();
    const QString type = ui->CboYWLX->currentText();
    m_unsaved.clear();
    // By value: the rollback clears the connection's error it came from.
    const auto failed = [&db](QString reason) {
        if (db.inTransaction())
            db.rollback();
        ui::showMessage(reason, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    };
    if (!db.begin())
        return failed(db.lastError().message);
    // A job another desk deleted since it was opened is not written again.
    if (!IsNew && !objGZZB.LockJobForSave(job))
        return failed(objGZZB.lastError().message);
    // A number another desk changed since this window loaded it (a bill
    // renamed in its window) refuses the save; the edits stay.
    if (!IsNew && !CheckNumbersUnchangedElsewhere()) {
        db.rollback();
        return false;
    }
    const JobNumbers loadedNumbers = IsNew ? JobNumbers{} : m_loadedNumbers;
    if (IsNew) {
        // The first live state of each of the job's four flows.
        QStringList states;
        for (const char *flow : {"00010020", "00010055", "01010101", "01010110"}) {
            auto rs = db.query(QStringLiteral("SELECT CName FROM Inf_BusiFlowState WHERE Nullity=1 AND IsFirst=1 "
                                              "AND BusID=? ORDER BY SOrder"),
                               {QString::fromLatin1(flow)});
            if (!rs)
                return failed(db.lastError().message);
            states << (rs->eof() ? QString() : rs->value(0).toString());
        }
        const QVariant now = db.scalar(QStringLiteral("SELECT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS')"));
        if (!now.isValid())
            return failed(db.lastError().message);
        A_GZZB head;
        if (!head.setValues({{QStringLiteral("GZH"), job},
                             {QStringLiteral("YWLX"), type},
                             {QStringLiteral("YWLSH"), job},
                             {QStringLiteral("LRRY"), core::login().userId},
                             {QStringLiteral("LRSJ"), now.toString()},
                             {QStringLiteral("GZHZTMC"), states[0]},
                             {QStringLiteral("TDZTMC"), states[1]},
                             {QStringLiteral("JSZTMC"), states[2]},
                             {QStringLiteral("FYZTMC"), states[3]},
                             {QStringLiteral("SC"), QStringLiteral("0")}})
            || !head.Insert())
            return failed(head.lastError().message);
    }
    ui->TxtCZY->setText(core::login().userName);
    saveStep(QStringLiteral("A_FWXX"), [this] { return SaveA_FWXX(); });
    const bool otherSaved = saveStep(QStringLiteral("A_QTXX"), [this] { return SaveA_QTXX(); });
    const bool headerSaved = saveStep(QStringLiteral("A_WTJH2"), [this] { return SaveA_WTJH2(); });
    saveStep(QStringLiteral("A_FYXX2"), [this] { return SaveA_FYXX2(); });
    // The links and the master bill follow the numbers only when the job's
    // own rows took them; a master bill that cannot take its new number
    // (another bill holds it) fails the whole save.
    const bool numbersSaved =
        otherSaved && headerSaved
        && saveStep(QStringLiteral("A_MAWB2HAWB"), [this, &loadedNumbers] { return SaveMawbHawbLinks(loadedNumbers); });
    if (QString why; numbersSaved && !RenameMasterBill(loadedNumbers, why))
        return failed(why);
    saveStep(QStringLiteral("A_REL_INVOICE"), [this] { return SaveInvoiceRefLinks(); });
    // The type is rewritten only when it changed, so an unchanged save
    // leaves the job row as it was.
    const QVariant storedType = db.scalar(QStringLiteral("SELECT YWLX FROM A_GZZB WHERE YWLSH = ?"), {job});
    if (db.lastError().isError())
        return failed(db.lastError().message);
    if (storedType.toString().compare(type, Qt::CaseInsensitive) != 0) {
        if (A_GZZB head; !head.UpdateWhere({{QStringLiteral("YWLX"), type}}, {{QStringLiteral("YWLSH"), job}}))
            return failed(head.lastError().message);
    }
    // The copy into the bills is part of the same save: its failure keeps
    // the bills as they were and is named with the other unsaved parts.
    const bool billsCopied = m_flavour != JobFlavour::Consign
                          || saveStep(QStringLiteral("A_TDFYXX"), [this] { return CopyJobToBills(); });
    if (!db.commit())
        return failed(db.lastError().message);
    if (m_flavour == JobFlavour::Consign && billsCopied) {
        m_billBase = m_pendingBillBase;
        m_loadedBills = m_pendingBills;
    }
    if (numbersSaved)
        m_loadedNumbers = shownNumbers();

    if (SDFM.ComboState_Change)
        SDFM.ComboState_Change();
    selectJobInList();
    IsNew = false;
    ui->sxbGetYWLSH->setEnabled(false);
    if (!SaveChangeBillInfo())
        return false;
    // Fields another desk changed since the job was loaded: the user may
    // load the stored values again.
    for (const core::Record *r :
         std::initializer_list<const core::Record *>{&objWTJH2, &objFWXX, &objQTXX, &objFYXX2, &m_billConflict}) {
        if (r->lastError().code != core::kChangedElsewhere)
            continue;
        if (core::OfferReload(*r)) {
            LoadJob(job);
            m_mapper.markClean();
        }
        return false;
    }
    if (!m_unsaved.isEmpty()) {
        QStringList names;
        for (const QString &t : std::as_const(m_unsaved))
            names << recordCaption(t);
        ui::showMessage(QStringLiteral("以下资料未保存：") + names.join(QStringLiteral("、"))
                            + QStringLiteral("\n其余资料已保存。"),
                        ui::Icon::Warning, QStringLiteral("提示信息"));
        return false;
    }
    ui::showMessage(QStringLiteral("保存成功!"), ui::Icon::Information, QStringLiteral("提示信息"));
    return true;
}

void FrmConsign::SaveJobCopy()
{
    // A copy is a new job: refused before the window turns into one, so
    // nothing shown changes.
    if (!core::CheckCmdRight(jobModule(), QStringLiteral("N")))
        return;
    PrepareJobCopy();
    openJobNumberDialog(true);
    ui->dtWTRQ->setDate(QDate::currentDate());
    SaveJob();
}

namespace {

// Fills one record of the window from the form and writes it: nothing
// when a value was refused.
bool writeJobRecord(core::Record &obj, const std::function<void()> &fillFromForm)
{
    obj.bDirty = false;
    obj.dr = core::Record::ModeNormal;
    fillFromForm();
    if (obj.bDirty)
        return false;
    if (obj.ObjToDb(obj))
        return true;
    // A change made elsewhere is shown once, with the offer to reload; a
    // lost connection once, by the save, which cannot go on without it.
    const QString &code = obj.lastError().code;
    if (code != core::kChangedElsewhere && !code.startsWith(QLatin1String("08")))
        ui::showMessage(obj.lastError().message, ui::Icon::None, ui::programTitle());
    return false;
}

} // namespace

bool FrmConsign::SaveA_FWXX()
{
    return writeJobRecord(objFWXX, [this] { m_mapper.writeBack(&objFWXX, true); });
}

bool FrmConsign::SaveA_QTXX()
{
    return writeJobRecord(objQTXX, [this] {
        if (!m_mapper.writeBack(&objQTXX, true))
            return;
        const QString release = ui->CboFHFS->currentText();
        QString releaseId;
        if (!release.isEmpty())
            releaseId = core::LookupValueByTwoKeys(QStringLiteral("Inf_StandardCodeDetail"),
                                                   QStringLiteral("CodeType"), QStringLiteral("CodeValue"),
                                                   QStringLiteral("CodeID"), QStringLiteral("TranItem"), release)
                            .trimmed();
        objQTXX.setValues({{QStringLiteral("FHFSBM"), releaseId}, {QStringLiteral("FHFSSM"), QString()}});
    });
}

bool FrmConsign::SaveA_WTJH2()
{
    return writeJobRecord(objWTJH2, [this] { m_mapper.writeBack(&objWTJH2, true); });
}

bool FrmConsign::SaveA_FYXX2()
{
    return writeJobRecord(objFYXX2, [this] {
        if (m_mapper.writeBack(&objFYXX2, true))
            objFYXX2.setValue(QStringLiteral("TYPE"), QStringLiteral("0"));
    });
}

bool FrmConsign::SaveMawbHawbLinks(const JobNumbers &loaded)
{
    // The links change as the numbers changed here; the others stay.
    const JobNumbers now = shownNumbers();
    db::DbError error;
    if (SaveNumberLinks(jobNumber(), loaded.master, now.master, HouseNumberChanges(loaded.houses, now.houses), error))
        return true;
    ui::showMessage(error.message, ui::Icon::Warning, ui::programTitle());
    return false;
}

bool FrmConsign::SaveInvoiceRefLinks()
{
    const QString ref = ui->txtCKH->text();
    const QString invoices = controlText(ui->txtFPH);
    if (jobNumber().isEmpty() || ref.isEmpty() || invoices.isEmpty())
        return true;
    A_REL_INVOICE links;
    bool ok = links.DeleteWhere({{QStringLiteral("REFNO"), ref}});
    for (const QString &line : invoices.split(kCrLf)) {
        if (!ok)
            break;
        if (!line.isEmpty())
            ok = links.Link(ref, line);
    }
    if (!ok)
        ui::showMessage(links.lastError().message, ui::Icon::Warning, ui::programTitle());
    return ok;
}

FrmConsign::BillCopyGroups FrmConsign::billCopyGroups() const
{
    // Per-job values go to every bill of the job; the cargo figures only to
    // the master bill, and to a house bill when it is the job's only one. A
    // group is copied only when its first value is not blank.
    const auto text = [](const QWidget *w) { return controlText(w).trimmed(); };
    const auto sailing = m_pickers.value(QStringLiteral("dtKHRQ"))->value();
    BillCopyGroups g;
    g.perJob = {
        {{QStringLiteral("TD_HB"), text(ui->txtHB)}},
        {{QStringLiteral("TD_KHRQ"), sailing ? sailing->toString(QStringLiteral("yyyy-MM-dd")) : QString()}},
        {{QStringLiteral("TD_ZYGDM"), text(ui->txtZYGDM)}, {QStringLiteral("TD_ZYGMC"), text(ui->txtZYGMC)}},
        {{QStringLiteral("TD_ZZGDM"), text(ui->txtZZGDM)}, {QStringLiteral("TD_ZZGMC"), text(ui->txtZZGMC)}},
        {{QStringLiteral("TD_XHGDM"), text(ui->txtXHGDM)},
         {QStringLiteral("TD_XHGMC"), text(ui->txtXHGMC)},
         {QStringLiteral("TD_XHGAlIAS"), text(ui->txtXHGMC)}}};
    g.cargo = {{{QStringLiteral("TD_JS"), text(ui->TxtJS)}},   {{QStringLiteral("TD_MZ"), text(ui->TxtMZ)}},
               {{QStringLiteral("TD_JFZL"), text(ui->TxtJFZL)}}, {{QStringLiteral("TD_TJ"), text(ui->TxtTJ)}},
               {{QStringLiteral("TD_TDHWMS"), text(ui->TxtTYDHWMS)}}, {{QStringLiteral("TD_BJMM"), text(ui->TxtBJMM)}}};
    return g;
}

void FrmConsign::LoadBillCopyBase(const QString &jobNo)
{
    m_billBase = {};
    m_loadedBills.clear();
    if (m_flavour != JobFlavour::Consign)
        return;
    m_billBase = billCopyGroups();
    A_TDFYXX bills;
    A_TDFYXX::Collection coll;
    if (jobNo.isEmpty() || !bills.GetA_TDFYXX1(coll, QString(), jobNo))
        return; // no copies: the next save compares with the rows it reads
    for (int i = 0; i < coll.count(); ++i)
        m_loadedBills.insert(coll[i].AID(), coll[i]);
}

bool FrmConsign::CopyJobToBills()
{
    m_billConflict = A_TDFYXX();
    // Only the groups the window changed since the job was loaded or last
    // saved, so that a value another window wrote into a bill stays.
    const BillCopyGroups now = billCopyGroups();
    const auto changed = [](const std::vector<core::Record::ColumnValues> &mine,
                            const std::vector<core::Record::ColumnValues> &base) {
        core::Record::ColumnValues out;
        for (size_t i = 0; i < mine.size(); ++i) {
            if (mine[i].front().second.isEmpty() || (i < base.size() && mine[i] == base[i]))
                continue;
            out.insert(out.end(), mine[i].begin(), mine[i].end());
        }
        return out;
    };
    const core::Record::ColumnValues jobColumns = changed(now.perJob, m_billBase.perJob);
    const core::Record::ColumnValues cargoColumns = changed(now.cargo, m_billBase.cargo);
    m_pendingBillBase = now;
    m_pendingBills.clear();
    if (jobColumns.empty() && cargoColumns.empty())
        return true;

    db::Connection &db = core::Db();
    const QString job = jobNumber();
    // The job's bills as they are now, held until the commit.
    if (!db.query(QStringLiteral("SELECT AID FROM A_TDFYXX WHERE YWLSH = ? FOR UPDATE"), {job})) {
        ui::showMessage(db.lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    A_TDFYXX reader;
    A_TDFYXX::Collection current;
    if (!reader.GetA_TDFYXX1(current, QString(), job)) {
        core::ShowRecordError(reader, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    const auto isHouse = [](const A_TDFYXX &b) {
        const QString t = b.type1().trimmed();
        return !t.isEmpty() && t != u"0";
    };
    int houses = 0;
    for (int i = 0; i < current.count(); ++i)
        houses += isHouse(current[i]) ? 1 : 0;
    for (int i = 0; i < current.count(); ++i) {
        A_TDFYXX bill = current[i];
        const bool master = bill.type1().trimmed() == u"0";
        core::Record::ColumnValues values = jobColumns;
        if (master || houses == 1)
            values.insert(values.end(), cargoColumns.begin(), cargoColumns.end());
        if (values.empty())
            continue;
        // Written against the bill as this window found it: a column another
        // desk changed since then is not overwritten.
        const auto loaded = m_loadedBills.constFind(bill.AID());
        const A_TDFYXX *old = loaded != m_loadedBills.constEnd() ? &*loaded : nullptr;
        if (!bill.setValues(values) || !bill.ObjToDb1(bill, old)) {
            if (bill.lastError().code == core::kChangedElsewhere)
                m_billConflict = bill;
            else
                core::ShowRecordError(bill, ui::Icon::Critical, QStringLiteral("提示"));
            return false;
        }
        m_pendingBills.insert(bill.AID(), bill);
    }
    for (int i = 0; i < current.count(); ++i)
        if (!m_pendingBills.contains(current[i].AID()))
            m_pendingBills.insert(current[i].AID(), current[i]);
    return true;
}

bool FrmConsign::SaveChangeBillInfo()
{
    const QString job = jobNumber().trimmed();
    m_changeBill.bDirty = false;
    if (!m_mapper.writeBack(&m_changeBill, true))
        return false; // the refused value is named at its box
    core::Record::ColumnValues values;
    for (const char *column : {"WT_Move_IS", "WT_PurPose_ID", "WT_PurPose_Name", "WT_Supply_ID", "WT_Supply_Name"})
        values.emplace_back(QString::fromLatin1(column), m_changeBill.value(QString::fromLatin1(column)).trimmed());
    // Only a row whose values differ is rewritten.
    auto rs = core::Db().query(QStringLiteral("SELECT WT_Move_IS, WT_PurPose_ID, WT_PurPose_Name, WT_Supply_ID, "
                                              "WT_Supply_Name FROM A_WTJH2 WHERE YWLSH = ?"),
                               {job});
    bool same = rs && !rs->eof();
    for (size_t i = 0; same && i < values.size(); ++i)
        same = rs->value(int(i)).toString().trimmed() == values[i].second;
    A_WTJH2ChangeBill changeBill;
    if (same || changeBill.UpdateWhere(values, {{QStringLiteral("YWLSH"), job}}))
        return true;
    ui::showMessage(QStringLiteral("保存换单信息失败,请与管理员联系!\n") + changeBill.lastError().message,
                    ui::Icon::Critical, QStringLiteral("系统出错"));
    return false;
}


// --- commands ----------------------------------------------------------


bool FrmConsign::runPrint(const QString &category, const QString &keys)
{
    if (jobWindowLinks().print)
        return jobWindowLinks().print(category, keys);
    return grid::RunPrintDesigner(category, keys);
}

bool FrmConsign::hasUnsavedChanges() const { return m_mapper.isDirty(); }

bool FrmConsign::confirmLeave()
{
    return !hasUnsavedChanges()
        || core::AskSaveOnLeave(QStringLiteral("当前工作号的资料已修改，是否保存？"), [this] { return SaveJob(); });
}

void FrmConsign::runBarCommand(int id)
{
    const QString key = barCommandKey(id);
    if (!key.isEmpty())
        runToolCommand(key);
}

void FrmConsign::runToolCommand(const QString &key)
{
    const QString job = jobNumber();
    const bool shown = !job.isEmpty() && !IsNew;
    if (key == u"CmdNew") {
        if (!confirmLeave())
            return;
        ResetForNewJob();
        m_mapper.markClean();
    } else if (key == u"CmdOk") {
        if (SaveJob() || !m_unsaved.isEmpty())
            m_mapper.markClean();
    } else if (key == u"AgainSave") {
        SaveJobCopy();
        if (!IsNew)
            m_mapper.markClean();
    } else if (key == u"CmdDel") {
        if (shown)
            DeleteCurrentJob();
    } else if (key == u"CmdRefre") {
        if (m_flavour != JobFlavour::Consign || !confirmLeave())
            return;
        LoadJob(job.trimmed());
        LoadChangeBillInfo();
        m_mapper.markClean();
    } else if (key == u"CmdQuery") {
        OpenJobByNumber();
    } else if (key == u"CmdPrint") {
        if (!IsNew)
            PrintJobSheet();
    } else if (key == u"Cmdcopy") {
        runPrint(QStringLiteral("1060"), job);
    } else if (key == u"CmdFile") {
        if (shown)
            OpenDocuments();
    } else if (key == u"CmdState") {
        if (shown)
            ShowJobStatus(job);
    } else if (key == u"CmdFY") {
        if (shown)
            OpenFees();
    } else if (key == u"CMDTD") {
        if (!IsNew)
            OpenBills();
    } else if (key == u"ZXCZ") {
        if (!IsNew) {
            jobWindowLinks().containers(this, job);
        }
    } else if (key == u"CmdCK") {
        PrintShipCard();
    } else if (key == u"CmdSM") {
        if (shown) {
            jobWindowLinks().notes(this, job);
        }
    } else if (key == u"CmdFJ") {
        if (shown) {
            jobWindowLinks().attachments(this, job);
        }
    } else if (key == u"CmdDCXX") {
        if (shown) {
            jobWindowLinks().voyageLegs(this, job, ui->CboYWLX->currentText(), SDFM.Tag);
        }
    } else if (key == u"CmdPre") {
        ShowPreviousJob();
    } else if (key == u"CmdNext") {
        ShowNextJob();
    } else if (key == u"CmdExit") {
        close();
    }
}

void FrmConsign::closeEvent(QCloseEvent *event)
{
    // The dialog's close runs reject(), which asks about unsaved changes.
    QDialog::closeEvent(event);
}

void FrmConsign::reject()
{
    // The windows opened from this job (its bills, its fees) close with it:
    // each asks its own question first, then the job.
    QList<QPointer<QWidget>> opened;
    if (!m_leaveAnswered && (!core::ConfirmLeaveWindows(this, &opened) || !confirmLeave()))
        return;
    core::CloseAnsweredWindows(opened);
    QDialog::reject();
}

void FrmConsign::closeAnswered()
{
    m_leaveAnswered = true;
    close();
    m_leaveAnswered = false;
}

void FrmConsign::OpenJobByNumber()
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("InputJobNumber"));
    input.setWindowTitle(QStringLiteral("输入工作号"));
    input.setLabelText(QStringLiteral("输入工作号"));
    input.setTextValue(QString());
    if (ui::runModal(input) != QDialog::Accepted)
        return;
    const QString number = input.textValue();
    if (number.isEmpty())
        return;
    // Only a job the opening list can show: not deleted, of the list's
    // business type, and never an air-export job in the other window (its
    // controls would write over the job's own columns). Another is as not found.
    QString sql = QStringLiteral("SELECT w.ywlsh FROM a_wtjh2 w JOIN a_gzzb g ON g.ywlsh = w.ywlsh "
                                 "WHERE w.ywlsh = ? AND g.sc = 0");
    QVariantList params{number};
    const BusinessType *listType = businessType(SDFM.Tag);
    if (m_flavour == JobFlavour::AirExport) {
        sql += QStringLiteral(" AND g.ywlx = ?");
        params << QStringLiteral("空运出口");
    } else {
        sql += QStringLiteral(" AND g.ywlx <> ?");
        params << QStringLiteral("空运出口");
        if (listType) {
            sql += QStringLiteral(" AND g.ywlx = ?");
            params << QString::fromUtf8(listType->type);
        }
    }
    const QVariant found = core::Db().scalar(sql, params);
    if (core::Db().lastError().isError()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (!found.isValid())
        return;
    // A job open in another window is shown there.
    if (number != jobNumber() && SDFM.showOpenJob && SDFM.showOpenJob(number))
        return;
    if (!confirmLeave())
        return;
    LoadJob(number);
    LoadChangeBillInfo();
    m_mapper.markClean();
}

void FrmConsign::DeleteCurrentJob()
{
    const QString job = jobNumber();
    if (!DeleteJob(job, jobModule()))
        return;
    // The window stands where the row was: beside the next job, else the
    // previous one, so that either step goes on from there.
    if (grd && listRowNow() > 0) {
        if (const int next = stepRow(1); next > 0) {
            m_listJob = core::GetSpreadCellByField(grd, next, QStringLiteral("工作号"));
            m_listGap = -1;
        } else if (const int previous = stepRow(-1); previous > 0) {
            m_listJob = core::GetSpreadCellByField(grd, previous, QStringLiteral("工作号"));
            m_listGap = 1;
        } else {
            m_listJob.clear();
            mlngListRow = 0;
        }
    }
    if (SDFM.mfnGridReload)
        SDFM.mfnGridReload();
    // The deleted job's row leaves the list the window steps through.
    if (SDFM.refreshJobRow)
        SDFM.refreshJobRow(job);
    // The deleted job is not left on screen: a save would write it again.
    ResetForNewJob();
    m_mapper.markClean();
}

void FrmConsign::ShowJobStatus(const QString &jobNo)
{
    if (jobNo.isEmpty())
        return;
    if (!jobWindowLinks().jobState) {
        core::ShowNotInThisVersion();
        return;
    }
    jobWindowLinks().jobState(this, jobNo, SDFM.Tag);
    // The list shows the state the window may have changed.
    if (SDFM.refreshJobRow)
        SDFM.refreshJobRow(jobNo);
    selectJobInList();
}

void FrmConsign::selectJobInList()
{
    m_listJob = jobNumber();
    m_listGap = 0;
    if (!grd)
        return;
    // The list may have been reloaded in another order: the saved job's own
    // row is chosen, not the row the window was opened from.
    const int row = core::FindSpreadRowByField(grd, QStringLiteral("工作号"), jobNumber());
    if (row > 0)
        mlngListRow = row;
    if (mlngListRow >= 1 && mlngListRow <= grd->MaxRows())
        grd->setActiveCell(1, mlngListRow);
}

void FrmConsign::PrintJobSheet()
{
    const QString tag = SDFM.Tag.toUpper();
    QString category;
    if (tag == u"00210020" || tag == u"00280005")
        category = QStringLiteral("2002");
    else if (tag == u"00010020" || tag == u"00080005")
        category = m_flavour == JobFlavour::Consign ? QStringLiteral("1505") : QStringLiteral("1030");
    if (!category.isEmpty())
        runPrint(category, jobNumber());
}

void FrmConsign::PrintShipCard()
{
    // The ship card's values travel as keys of the request, not through the
    // category's shared parameter row.
    const QStringList keys = {jobNumber(), ui->txtDCCKH->text().trimmed(), ui->txtHB->text().trimmed(),
                              m_pickers.value(QStringLiteral("dtKHRQ"))->text()};
    runPrint(QStringLiteral("2003"), keys.join(u','));
}

void FrmConsign::OpenFees()
{
    const QString type = ui->CboYWLX->currentText();
    if (type.isEmpty()) {
        ui::showMessage(QStringLiteral("系统提示：请选择业务类型！"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    static const QHash<QString, std::pair<int, QString>> codes = {
        {QStringLiteral("空运出口"), {0, QStringLiteral("00010020")}},
        {QStringLiteral("空运进口"), {1, QStringLiteral("00080005")}},
        {QStringLiteral("海运出口"), {0, QStringLiteral("00210020")}},
        {QStringLiteral("海运进口"), {1, QStringLiteral("00280005")}}};
    const auto it = codes.constFind(type);
    if (it == codes.cend())
        return;
    if (!jobWindowLinks().fees) {
        core::ShowNotInThisVersion();
        return;
    }
    jobWindowLinks().fees(this, jobNumber(), it->first, it->second);
}

void FrmConsign::OpenDocuments()
{
    const QString type = ui->CboYWLX->currentText();
    if (type.isEmpty()) {
        ui::showMessage(QStringLiteral("系统提示：请选择业务类型！"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!jobWindowLinks().documents) {
        core::ShowNotInThisVersion();
        return;
    }
    jobWindowLinks().documents(this, jobNumber(), type);
}

void FrmConsign::OpenBills()
{
    // The sea/air-import flavour has bill windows for sea export and air
    // import only; the other types have none to open.
    const QString type = ui->CboYWLX->currentText();
    bool sea = false;
    if (m_flavour == JobFlavour::Consign) {
        if (type == u"海运出口") {
            sea = true;
        } else if (type != u"空运进口") {
            ui::showMessage(QStringLiteral("该业务类型没有提单窗口。"), ui::Icon::Information, ui::kDefaultTitle);
            return;
        }
    }
    if (!jobWindowLinks().bills) {
        core::ShowNotInThisVersion();
        return;
    }
    jobWindowLinks().bills(this, jobNumber(), sea);
}

void FrmConsign::refillFlowGrid()
{
    grid::FillAirJobProgress(ui->Grid1, jobNumber());
}

void FrmConsign::editFlowStep(int row)
{
    if (row < 1 || row > ui->Grid1->MaxRows())
        return;
    if (!jobWindowLinks().taskStep) {
        core::ShowNotInThisVersion();
        return;
    }
    if (!mayWrite(QStringLiteral("N")))
        return;
    if (jobWindowLinks().taskStep(this, jobNumber(), kJobFlowCode, ui->Grid1->GetText(1, row)))
        refillFlowGrid();
}

void FrmConsign::flowMenuCommand(int entry)
{
    if (jobNumber().isEmpty())
        return;
    if (entry == 1) {
        if (!jobWindowLinks().taskStep) {
            core::ShowNotInThisVersion();
            return;
        }
        if (!mayWrite(QStringLiteral("N")))
            return;
        if (jobWindowLinks().taskStep(this, jobNumber(), kJobFlowCode, QString()))
            refillFlowGrid();
    } else if (entry == 3) {
        const int row = ui->Grid1->ActiveRow();
        if (row < 1 || row > ui->Grid1->MaxRows())
            return;
        if (!mayWrite(QStringLiteral("N")))
            return;
        if (grid::VoidOwnJobProgressRow(ui->Grid1->GetText(1, row), QStringLiteral("系统提示")))
            refillFlowGrid();
    } else if (entry == 5) {
        grid::ExportSpreadToExcel(ui->Grid1, QString(), QString());
    }
}

} // namespace vt::jobs
