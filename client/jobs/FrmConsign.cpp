#include "client/jobs/FrmConsignPrivate.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobSideRecords.h"
#include "ui_FrmConsign.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmBZ.h"
#include "client/core/DbRoutines.h"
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
    m_state.hold(objGZZB, objWTJH2, objFWXX, objQTXX, objFYXX2, m_changeBill, m_changeBillLoaded, m_billBase,
                 m_loadedBills, m_loadedNumbers, m_loadedInvoiceLinks, m_readFailed, m_savedJob);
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
        return p->toPlainText().replace(QLatin1Char('\n'), consign::kCrLf);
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
        p->setPlainText(t.replace(consign::kCrLf, QStringLiteral("\n")));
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
    return consign::businessType(SDFM.Tag) ? SDFM.Tag : QString();
}

bool FrmConsign::mayWrite(const QString &letter) const
{
    // An empty module refuses: rights fail closed.
    return core::CheckCmdRight(jobModule(), letter, IsNew ? QString() : jobNumber().trimmed());
}

bool FrmConsign::maySaveJob() const
{
    // The save's right, unshown: N for a new job, M for a stored one.
    return core::HasCmdRight(jobModule(), IsNew ? QStringLiteral("N") : QStringLiteral("M"),
                             IsNew ? QString() : jobNumber().trimmed());
}

void FrmConsign::applySaveRight()
{
    const bool may = maySaveJob();
    for (QAction *a : {toolButton(QStringLiteral("CmdOk")), commandButton(60002)})
        if (a)
            a->setEnabled(may);
    // The buttons that draw a number onto the job (分单号, 参考号, 发票号) with it.
    for (QPushButton *b : {ui->Command4, ui->Command2, ui->Command1})
        b->setEnabled(may);
}

QString FrmConsign::businessPrefix() const
{
    const consign::BusinessType *b = consign::businessType(SDFM.Tag);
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
    applySaveRight();
    if (UpdatePrevNextButtons())
        LoadChangeBillInfo();
    m_mapper.markClean();
    // The desk's saves of the job's rows in another window show here.
    const auto shownJob = [this] { return m_savedJob; };
    std::vector<core::ShownRows> shown;
    for (const char *table : {"a_gzzb", "a_wtjh2", "a_fwxx", "a_qtxx", "a_fyxx2"})
        shown.push_back({QString::fromLatin1(table), QStringLiteral("ywlsh"), shownJob});
    m_stored.follow(this, std::move(shown));
    return true;
}

void FrmConsign::markShownStored()
{
    m_mapper.markClean();
    m_stored.showsStored();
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
        a->setIconText(captionWithLetter(c.caption, consign::barCommandKey(c.id)));
        a->setData(c.id);
        if (const QString tip = commandTip(consign::barCommandKey(c.id)); !tip.isEmpty())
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
                onCommandBar = onCommandBar || consign::barCommandKey(it.key()) == key;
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
                if (consign::barCommandKey(it.key()) == key)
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
    for (const auto &[codeBox, addressBox] : consign::kAddressBoxes) {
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
    ui->dtWTRQ->setDate(core::GetToday());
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

    const consign::BusinessType *b = consign::businessType(SDFM.Tag);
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
    // A new job of a business the clerk may not add is refused at the
    // choice, before he types it; the list's own business stays.
    connect(ui->CboYWLX, &QComboBox::activated, this, [this](int i) {
        const QString module = core::BusinessModuleOfType(ui->CboYWLX->itemText(i));
        if (!IsNew || module.isEmpty() || core::CheckCmdRight(module, QStringLiteral("N")))
            return;
        const consign::BusinessType *own = consign::businessType(SDFM.Tag);
        ui->CboYWLX->setCurrentIndex(own ? ui->CboYWLX->findText(QString::fromUtf8(own->type)) : -1);
    });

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
    for (const auto &[codeBox, addressBox] : consign::kAddressBoxes)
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
        else if ((watched == ui->TxtJS || watched == ui->txtJSDW || watched == ui->txtJSDW->lineEdit())
                 && (m_mapper.isDirty(ui->TxtJS) || m_mapper.isDirty(ui->txtJSDW)))
            UpdateTotalLine(); // passing through the boxes changes nothing
    } else if (t == QEvent::MouseButtonDblClick) {
        for (const auto &[codeBox, addressBox] : consign::kAddressBoxes) {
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
    applySaveRight();
    ClearJobControls();
    ui->txtZLDW->setText(QStringLiteral("KGS"));
    ui->txtTJDW->setText(QStringLiteral("CBM"));
    // A new job has no bills; its first save copies every value it has.
    resetJobRecords();
    // Typing after 新增 goes into the job's first field, not to the button.
    ui->txtYWLSH->setFocus(Qt::OtherFocusReason);
}

// The job's records as a new job starts them, nothing loaded.
void FrmConsign::resetJobRecords()
{
    m_state.startNew();
    setMasked(false);
}

void FrmConsign::ClearJobControls()
{
    const QDate today = core::GetToday();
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
    // The copy is a job of its own: the boxes stay, nothing loaded of the
    // job shown (its rows, bills, numbers, links) is written with it or
    // against it. A masked contact stays masked and unwritten.
    m_state.startNew();
    IsNew = true;
    ui->txtYWLSH->clear();
    ui->sxbGetYWLSH->setEnabled(true);
    applySaveRight();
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

} // namespace vt::jobs
