#include "client/bills/BillWindow.h"
#include "client/bills/FrmManifest.h"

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

// The lookup binders: button, code box, name box, name form, kind.
struct BillBinderDef {
    const char *button;
    const char *code;
    const char *name;
    const char *sz;
    int type;
};
const BillBinderDef kBillBinders[] = {
    {"CmdMFhr", "txtFHRDM", "txtFHRMC", "SHR", 1}, {"CmdMShr", "txtSHRDM", "txtSHRMC", "SHR", 6},
    {"Command1", "txtTZRDM", "txtTZRMC", "SHR", 1}, {"Command2", "txtDLRDM", "txtDLRMC", "SHR", 8},
    {"Cmd1", "txtTD_HKGSDM", "txtTD_HKGSMC", "SHR", 1}, {"Cmd2", "txtTD_ZYGDM", "txtTD_ZYGMC", "GK", 0},
    {"Cmd3", "txtTD_ZZGDM", "txtTD_ZZGMC", "GK", 0},   {"Cmd4", "txtTD_XHGDM", "txtTD_XHGMC", "GK", 0},
};
// The party blocks in party order: code box, name box, block.
const char *const kPartyCodes[] = {"txtFHRDM", "txtSHRDM", "txtTZRDM", "txtDLRDM"};
const char *const kPartyBlocks[] = {"txtFHRTD", "txtSHRTD", "txtTZRTD", "txtDLRTD"};

// Box of each column a save copies, in copying order (the order decides
// which refused value is reported); the type, the dates and the delete
// flag are handled apart.
struct BillField {
    const char *column;
    const char *control;
};
const BillField kBillFields[] = {
    {"AWBNO", "cboHAWB"},         {"YWLSH", "txtYWLSH"},          {"FHRDM", "txtFHRDM"},
    {"FHRMC", "txtFHRMC"},        {"FHRTD", "txtFHRTD"},          {"SHRDM", "txtSHRDM"},
    {"SHRMC", "txtSHRMC"},        {"SHRTD", "txtSHRTD"},          {"TZRDM", "txtTZRDM"},
    {"TZRMC", "txtTZRMC"},        {"TZRTD", "txtTZRTD"},          {"DLRDM", "txtDLRDM"},
    {"DLRMC", "txtDLRMC"},        {"DLRTD", "txtDLRTD"},          {"TYPE1", "cboType"},
    {"TD_HB", "txtTD_HB"},        {"TD_HC", "txtTD_HC"},          {"TD_KHRQ", "txtTD_KHRQ"},
    {"TD_HKGSDM", "txtTD_HKGSDM"}, {"TD_HKGSMC", "txtTD_HKGSMC"}, {"TD_ZYGDM", "txtTD_ZYGDM"},
    {"TD_ZYGMC", "txtTD_ZYGMC"},  {"TD_ZZGDM", "txtTD_ZZGDM"},    {"TD_ZZGMC", "txtTD_ZZGMC"},
    {"TD_XHGDM", "txtTD_XHGDM"},  {"TD_XHGMC", "txtTD_XHGMC"},    {"TD_YFTK", "txtTD_YFTK"},
    {"TD_QFRQ", "txtTD_QFRQ"},    {"TD_QFDD", "txtTD_QFDD"},      {"TD_TDHWMS", "txtTD_TDHWMS"},
    {"TD_JS", "txtTD_JS"},        {"TD_MZ", "txtTD_MZ"},          {"TD_JFZL", "txtTD_JFZL"},
    {"TD_TJ", "txtTD_TJ"},        {"TD_BJMM", "txtTD_BJMM"},      {"TD_TOTAL", "txtTD_TOTAL"},
    {"DelFlag", ""},              {"TD_REMARK2", "txtTD_REMARK2"}, {"JSDW", "txtJSDW"},
    {"Curr", "txtCurr"},          {"TD_XHGAlIAS", "txtTD_XHGAlIAS"}, {"YF", "TxtYF"},
    {"FYTOTAL", "TxtTotalOther"}, {"OTHERCHARGE", "TxtOtherCharge"},
};
// Columns whose refusal marks no box.
const char *const kUnmarkedColumns[] = {"DelFlag", "YF", "FYTOTAL", "OTHERCHARGE", "Curr", "TD_XHGAlIAS"};

// The view's columns and the boxes a new bill takes them into.
const std::pair<const char *, const char *> kViewFields[] = {
    {"委托编号", "TxtWTBH"},       {"委托单位名称", "TxtWTDW"},   {"航班", "txtTD_HB"},
    {"装运港代码", "txtTD_ZYGDM"}, {"装运港名称", "txtTD_ZYGMC"}, {"中转港代码", "txtTD_ZZGDM"},
    {"中转港名称", "txtTD_ZZGMC"}, {"卸货港代码", "txtTD_XHGDM"}, {"卸货港名称", "txtTD_XHGMC"},
    {"付款方式", "txtTD_YFTK"},    {"发货人代码", "txtFHRDM"},    {"发货人名称", "txtFHRMC"},
    {"发货人提单", "txtFHRTD"},    {"收货人代码", "txtSHRDM"},    {"收货人名称", "txtSHRMC"},
    {"收货人提单", "txtSHRTD"},    {"通知人代码", "txtTZRDM"},    {"通知人名称", "txtTZRMC"},
    {"通知人提单", "txtTZRTD"},    {"代理人代码", "txtDLRDM"},    {"代理人名称", "txtDLRMC"},
    {"代理人提单", "txtDLRTD"},
};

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

BillWindow::BillWindow(BillFlavour flavour, QWidget *parent) : QDialog(parent), m_flavour(flavour) {}

BillWindow::~BillWindow() = default;

QString BillWindow::windowName() const
{
    switch (m_flavour) {
    case BillFlavour::Guide:
        return QStringLiteral("FrmGuide");
    case BillFlavour::GuideSea:
        return QStringLiteral("FrmGuideSea");
    case BillFlavour::Manifest:
        break;
    }
    return QStringLiteral("FrmManifest");
}

void BillWindow::setupWindow()
{
    setObjectName(windowName());
    buildToolBar();
    if (auto *tabs = findChild<QTabBar *>(QStringLiteral("TabStrip1"))) {
        tabs->addTab(QStringLiteral("基本信息"));
        tabs->setTabData(0, QStringLiteral("JBXX"));
        tabs->addTab(QStringLiteral("操作流程管理"));
        tabs->setTabData(1, QStringLiteral("CZGL"));
        connect(tabs, &QTabBar::currentChanged, this, &BillWindow::tabChanged);
    }
    if (QWidget *w = control(QStringLiteral("FrameCZGL")))
        w->hide();
    if (QWidget *w = control(QStringLiteral("txtTD_HC")))
        w->hide();
    for (QDateEdit *d : findChildren<QDateEdit *>()) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    // Enter in a box must never press a button of the form.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setupKeyFilters();
    setupButtons();
    setupDataErrors(objTDFYXX);
    setupDataErrors(objTDMBLFYXX);
    if (auto *box = combo(QStringLiteral("cboHAWB"))) {
        // A typed number is used by the next save; it is not a choice.
        box->setInsertPolicy(QComboBox::NoInsert);
        connect(box, &QComboBox::activated, this, [this] { ChooseNumber(); });
    }
    resize(1240, 690);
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
    auto *cmmd = new QPushButton(m_flavour == BillFlavour::GuideSea ? QStringLiteral("提单加长打印")
                                                                     : QStringLiteral("输出ManiFest"),
                                 m_toolBar);
    cmmd->setObjectName(QStringLiteral("Cmmd"));
    m_toolBar->addWidget(cmmd);
    connect(cmmd, &QPushButton::clicked, this, [this] { runPrint(true); });
    if (auto *l = qobject_cast<QVBoxLayout *>(layout()))
        l->insertWidget(0, m_toolBar);
}

void BillWindow::setupKeyFilters()
{
    if (QLineEdit *e = edit(QStringLiteral("TxtYF")))
        core::KeyFilter::install(e, 4, 0, -1, 0);
    if (QLineEdit *e = edit(QStringLiteral("txtTD_HKGSDM")))
        core::KeyFilter::install(e, 0, 0, -1, 1);
    if (QLineEdit *e = edit(QStringLiteral("txtTD_HB")))
        core::KeyFilter::install(e, 0, 0, -1, 1);
    for (const char *name : {"txtTD_TOTAL", "txtTD_REMARK2"})
        if (QPlainTextEdit *m = memo(QString::fromLatin1(name)))
            m->installEventFilter(new BlockQuoteFilter(m));
}

void BillWindow::setupButtons()
{
    const bool sea = m_flavour == BillFlavour::GuideSea;
    // Address buttons of the party blocks, then the text editors of the
    // goods, marks, total line and remark.
    const QStringList address = sea ? QStringList{QStringLiteral("SmartNetXpButton4"), QStringLiteral("SmartNetXpButton3"),
                                                  QStringLiteral("SmartNetXpButton2"), QStringLiteral("SmartNetXpButton1")}
                                     : QStringList{QStringLiteral("Cmd_0"), QStringLiteral("Cmd_1"), QStringLiteral("Cmd_2"),
                                                   QStringLiteral("Cmd_3")};
    for (int i = 0; i < 4; ++i) {
        auto *b = findChild<QPushButton *>(address[i]);
        if (!b)
            continue;
        if (sea) {
            // The sea window's block buttons open the text editor.
            connect(b, &QPushButton::clicked, this, [this, i] {
                editBlock(QString(), control(QString::fromLatin1(kPartyBlocks[i])));
            });
        } else {
            connect(b, &QPushButton::clicked, this, [this, i] {
                if (!billWindowLinks().billAddress) {
                    core::ShowNotInThisVersion();
                    return;
                }
                QString chosen;
                if (billWindowLinks().billAddress(this, i, controlText(control(QString::fromLatin1(kPartyCodes[i]))),
                                                  chosen))
                    setControlText(control(QString::fromLatin1(kPartyBlocks[i])), chosen);
            });
        }
    }
    const QStringList editors = sea ? QStringList{QStringLiteral("SmartNetXpButton5"), QStringLiteral("SmartNetXpButton6"),
                                                  QStringLiteral("SmartNetXpButton7"), QStringLiteral("SmartNetXpButton8")}
                                    : QStringList{QStringLiteral("Cmd10"), QStringLiteral("Cmd11"), QStringLiteral("Cmd12"),
                                                  QStringLiteral("Cmdkk")};
    const char *const editorBoxes[] = {"txtTD_TDHWMS", "txtTD_BJMM", "txtTD_TOTAL", "txtTD_REMARK2"};
    const char *const editorCaptions[] = {"提单货物描述", "标记唛码", "TOTAL", "备注"};
    for (int i = 0; i < 4; ++i)
        if (auto *b = findChild<QPushButton *>(editors[i]))
            connect(b, &QPushButton::clicked, this, [this, i, editorBoxes, editorCaptions] {
                editBlock(QString::fromUtf8(editorCaptions[i]), control(QString::fromLatin1(editorBoxes[i])));
            });
    auto totalLine = [this] {
        if (!billWindowLinks().totalLine) {
            core::ShowNotInThisVersion();
            return;
        }
        const QString inner = m_flavour == BillFlavour::GuideSea ? controlText(control(QStringLiteral("txtTD_HKGSMC")))
                                                                 : QString();
        QString line = controlText(control(QStringLiteral("txtTD_TOTAL")));
        if (billWindowLinks().totalLine(this, windowName(), controlText(control(QStringLiteral("txtTD_JS"))),
                                        controlText(control(QStringLiteral("txtJSDW"))), inner, line))
            setControlText(control(QStringLiteral("txtTD_TOTAL")), line);
    };
    if (auto *b = findChild<QPushButton *>(QStringLiteral("CmdTotal1")))
        connect(b, &QPushButton::clicked, this, totalLine);
    if (auto *b = findChild<controls::zvCommand *>(QStringLiteral("CmdTotal1")))
        connect(b, &controls::zvCommand::Click, this, totalLine);
    if (auto *b = findChild<QPushButton *>(QStringLiteral("CmdOther")))
        connect(b, &QPushButton::clicked, this, [this] {
            if (!billWindowLinks().otherCharges) {
                core::ShowNotInThisVersion();
                return;
            }
            QString charges = controlText(control(QStringLiteral("TxtOtherCharge")));
            QString total = controlText(control(QStringLiteral("TxtTotalOther")));
            if (billWindowLinks().otherCharges(this, controlText(control(QStringLiteral("TxtYF"))), charges, total)) {
                setControlText(control(QStringLiteral("TxtOtherCharge")), charges);
                setControlText(control(QStringLiteral("TxtTotalOther")), total);
            }
        });
    if (auto *c = combo(QStringLiteral("cboSHRMC"))) {
        auto chosen = [this, c] {
            const QString name = c->currentText();
            setControlText(control(QStringLiteral("txtSHRMC")), name);
            if (!billWindowLinks().consigneeChosen)
                return;
            QString code, block;
            if (billWindowLinks().consigneeChosen(this, name, code, block)) {
                setControlText(control(QStringLiteral("txtSHRDM")), code);
                setControlText(control(QStringLiteral("txtSHRTD")), block);
            }
        };
        connect(c, &QComboBox::activated, this, chosen);
    }
}

void BillWindow::editBlock(const QString &caption, QWidget *box)
{
    if (!box)
        return;
    if (!billWindowLinks().editText) {
        core::ShowNotInThisVersion();
        return;
    }
    QString text = controlText(box);
    if (billWindowLinks().editText(this, caption, text))
        setControlText(box, text);
}

void BillWindow::setupBinders()
{
    for (const BillBinderDef &d : kBillBinders) {
        auto *b = new basedata::clsActorOperatorNew(this);
        b->SZ = QString::fromLatin1(d.sz);
        b->strType = d.type;
        b->bind(edit(QString::fromLatin1(d.code)), edit(QString::fromLatin1(d.name)),
                findChild<QPushButton *>(QString::fromLatin1(d.button)));
        m_binders.insert(QString::fromLatin1(d.code), b);
    }
    for (int i = 0; i < 4; ++i) {
        basedata::clsActorOperatorNew *b = m_binders.value(QString::fromLatin1(kPartyCodes[i]));
        if (!b)
            continue;
        connect(b, &basedata::clsActorOperatorNew::getDataComplete, this,
                [this, i](const QString &code, const QString &name) {
                    if (i == 0)
                        LoadConsigneeChoices(code);
                    if (!billWindowLinks().partyResolved)
                        return;
                    QString block = controlText(control(QString::fromLatin1(kPartyBlocks[i])));
                    if (billWindowLinks().partyResolved(this, i, code, name, block))
                        setControlText(control(QString::fromLatin1(kPartyBlocks[i])), block);
                });
    }
}

void BillWindow::setupDataErrors(jobs::BillRecord &record)
{
    jobs::BillRecord *rec = &record;
    record.DataError = [this, rec](const QString &strFieldsName, const QString &strErr) {
        if (QWidget *w = dataErrorControl(strFieldsName))
            core::MarkInvalidControl(w);
        if (!rec->bDirty)
            ui::showMessage(QStringLiteral("错误数据,") + strErr, ui::Icon::Warning, QStringLiteral("提示\""));
    };
}

QWidget *BillWindow::dataErrorControl(const QString &column) const
{
    for (const char *c : kUnmarkedColumns)
        if (column == QLatin1String(c))
            return nullptr;
    if (column == u"AID")
        return control(QStringLiteral("TxtAID"));
    for (const BillField &f : kBillFields)
        if (column == QLatin1String(f.column))
            return control(QString::fromLatin1(f.control));
    return nullptr;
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
    if (auto *e = qobject_cast<const QLineEdit *>(control))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(control))
        return c->currentText();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(control))
        return m->toPlainText();
    return {};
}

void BillWindow::setControlText(QWidget *control, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(control)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else if (auto *c = qobject_cast<QComboBox *>(control)) {
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            const int i = c->findText(text);
            c->setCurrentIndex(i);
        }
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(control)) {
        m->setPlainText(text);
    }
}

QString BillWindow::jobBoxText() const { return controlText(control(QStringLiteral("txtYWLSH"))); }
QString BillWindow::numberText() const { return controlText(control(QStringLiteral("cboHAWB"))); }


// ---------------------------------------------------------------- opening

void BillWindow::start()
{
    if (!LoadPackUnits())
        return;
    const bool fromJob = JRLX == 1;
    m_toolButtons.value(QStringLiteral("CmdPre"))->setEnabled(!fromJob);
    m_toolButtons.value(QStringLiteral("CmdNext"))->setEnabled(!fromJob);
    for (const char *name : {"cboType", "cboHAWB"}) {
        if (QWidget *w = control(QString::fromLatin1(name))) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, QColor(255, 255, 0));
            p.setColor(QPalette::Button, QColor(255, 255, 0));
            w->setPalette(p);
        }
    }
    LoadBillTypeAndTerms();
    m_sailing = new core::clsDTCtl(this);
    m_sailing->setDt1(dateEdit(QStringLiteral("txtTD_KHRQ")), true);
    if (QDateEdit *q = dateEdit(QStringLiteral("txtTD_QFRQ")))
        q->setDate(core::GetToday());
    if (grd)
        m_listRow = grd->ActiveRow();
    setupBinders();
    for (const char *name : {"txtYWLSH", "TxtWTDW", "TxtWTBH"}) {
        if (QWidget *w = control(QString::fromLatin1(name))) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, palette().color(QPalette::Window));
            w->setPalette(p);
        }
    }
    if (!isManifest())
        FillFromJob();
    setControlText(control(QStringLiteral("txtYWLSH")), XJobCode);
    if (billWindowLinks().operationRecords)
        billWindowLinks().operationRecords(control(QStringLiteral("fpSpread1")), XJobCode);
    if (isManifest()) {
        setWindowTitle(QStringLiteral("空运并单"));
        if (LoadMasterBill())
            CmdLoad_A_TDMBLFYXX(jobBoxText());
        else
            ReloadShownBill();
        setControlText(control(QStringLiteral("txtYWLSH")), XJobCode);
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
    QComboBox *units = combo(QStringLiteral("txtJSDW"));
    if (units)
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
        if (units)
            units->addItem(rs->text(QStringLiteral("CodeValue")));
    if (units)
        units->setEditText(QString());
    return true;
}

void BillWindow::LoadBillTypeAndTerms()
{
    if (QComboBox *t = combo(QStringLiteral("cboType"))) {
        t->clear();
        t->addItems({kMasterType, kHouseType});
        t->setCurrentIndex(0);
    }
    QComboBox *terms = combo(QStringLiteral("txtTD_YFTK"));
    auto rs = core::Db().query(QStringLiteral("SELECT CodeValue, CodeId FROM Inf_StandardCodeDetail "
                                              "WHERE CodeType = 'TransExpenseItem' AND yx = 1"));
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QStringLiteral("提示"));
        return;
    }
    if (!terms)
        return;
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
    if (QDateEdit *q = dateEdit(QStringLiteral("txtTD_QFRQ")))
        q->setDate(core::GetToday());
}

void BillWindow::tabChanged(int index)
{
    auto *tabs = findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    const QString key = tabs ? tabs->tabData(index).toString() : QString();
    QWidget *lr = control(QStringLiteral("FrameLR"));
    QWidget *cz = control(QStringLiteral("FrameCZGL"));
    if (key == u"JBXX") {
        lr->show();
        cz->hide();
    } else if (key == u"CZGL") {
        lr->hide();
        cz->show();
    }
}

// ---------------------------------------------------------------- lists

bool BillWindow::IsNumberListed(const QString &number) const
{
    const QString n = number.trimmed().toUpper();
    if (n.isEmpty())
        return true;
    QComboBox *c = combo(QStringLiteral("cboHAWB"));
    for (int i = 0; c && i < c->count(); ++i)
        if (c->itemText(i).trimmed().toUpper() == n)
            return true;
    return false;
}

void BillWindow::LoadBillNumbers()
{
    QComboBox *c = combo(QStringLiteral("cboHAWB"));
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
    QComboBox *c = combo(QStringLiteral("cboHAWB"));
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
    QComboBox *t = combo(QStringLiteral("cboType"));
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
        setControlText(control(QStringLiteral("cboHAWB")), number);
        return false;
    }
    ObjToForm(coll[0]);
    if (!isManifest()) {
        coll[0].Construct(objTDFYXXOld);
        m_loadedNumber = coll[0].AWBNO();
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
        setControlText(control(QStringLiteral("cboHAWB")), member->text(QStringLiteral("AWBNO")));
    }
    return false;
}

void BillWindow::showDate(QDateEdit *picker, const QString &text, bool todayWhenNone)
{
    const QDate d = core::ParseDate(text);
    if (picker == dateEdit(QStringLiteral("txtTD_KHRQ")) && m_sailing) {
        // A sailing date that is no date leaves the picker blank.
        m_sailing->setValue(d.isValid() ? std::optional<QDate>(d) : std::nullopt);
        return;
    }
    if (picker)
        picker->setDate(d.isValid() ? d : (todayWhenNone ? core::GetToday() : picker->date()));
}

void BillWindow::ObjToForm(const jobs::BillRecord &bill)
{
    for (const BillField &f : kBillFields) {
        const QString column = QString::fromLatin1(f.column);
        const QString value = bill.value(column);
        if (column == u"DelFlag")
            continue;
        if (column == u"TYPE1") {
            combo(QStringLiteral("cboType"))->setCurrentIndex(value == u"0" ? 0 : 1);
        } else if (column == u"TD_KHRQ") {
            showDate(dateEdit(QStringLiteral("txtTD_KHRQ")), value, false);
        } else if (column == u"TD_QFRQ") {
            showDate(dateEdit(QStringLiteral("txtTD_QFRQ")), value, true);
        } else {
            setControlText(control(QString::fromLatin1(f.control)), value);
            if (column == u"SHRMC")
                if (QComboBox *c = combo(QStringLiteral("cboSHRMC")))
                    c->setEditText(value);
        }
    }
    setControlText(control(QStringLiteral("TxtAID")), bill.value(QStringLiteral("AID")));
}

void BillWindow::LoadConsigneeChoices(const QString &shipperCode)
{
    QComboBox *c = combo(QStringLiteral("cboSHRMC"));
    if (!c)
        return;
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
    c->setEditText(controlText(control(QStringLiteral("txtSHRMC"))));
    if (QWidget *name = control(QStringLiteral("txtSHRMC"))) {
        c->setGeometry(QRect(name->mapTo(c->parentWidget(), QPoint(0, 0)), name->size()));
    }
    c->show();
    c->raise();
}

// ---------------------------------------------------------------- prefill

void BillWindow::StartNewBill()
{
    const QString job = jobBoxText();
    const QString orderNo = controlText(control(QStringLiteral("TxtWTBH")));
    const QString client = controlText(control(QStringLiteral("TxtWTDW")));
    ClearFormControls();
    setControlText(control(QStringLiteral("txtYWLSH")), job);
    setControlText(control(QStringLiteral("TxtWTBH")), orderNo);
    setControlText(control(QStringLiteral("TxtWTDW")), client);
    // A new bill is written against its own stored row, if any, never
    // against the bill shown before.
    objTDFYXXOld = jobs::A_TDFYXX();
    m_loadedNumber.clear();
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
    for (const auto &[column, box] : kViewFields)
        setControlText(control(QString::fromLatin1(box)), rs->text(QString::fromUtf8(column)));
    const QVariant sailing = rs->value(QStringLiteral("开航日期"));
    if (m_sailing) {
        const QDate d = sailing.isNull() ? QDate() : sailing.toDate();
        m_sailing->setValue(d.isValid() ? d : core::GetToday());
    }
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
        const std::pair<const char *, const char *> cargo[] = {{"JS", "txtTD_JS"},       {"MZ", "txtTD_MZ"},
                                                               {"JFZL", "txtTD_JFZL"},   {"TJ", "txtTD_TJ"},
                                                               {"tydhwms", "txtTD_TDHWMS"}, {"BJMM", "txtTD_BJMM"}};
        for (const auto &[column, box] : cargo)
            setControlText(control(QString::fromLatin1(box)), rs->text(QString::fromLatin1(column)));
    }
    return true;
}

// ---------------------------------------------------------------- saving

bool BillWindow::CheckBillKey()
{
    if (combo(QStringLiteral("cboType"))->currentText().isEmpty()) {
        ui::showMessage(QStringLiteral("请选择所要产生的编号类型!"), ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (numberText().isEmpty()) {
        ui::showMessage(QStringLiteral("请请录入相应的提单编号!"), ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    return true;
}

void BillWindow::FormToObj(jobs::BillRecord &record)
{
    const bool master = combo(QStringLiteral("cboType"))->currentText() == kMasterType;
    for (const BillField &f : kBillFields) {
        const QString column = QString::fromLatin1(f.column);
        QString value;
        if (column == u"TYPE1")
            value = master ? QStringLiteral("0") : QStringLiteral("1");
        else if (column == u"DelFlag")
            value = QStringLiteral("0");
        else if (column == u"TD_KHRQ")
            value = m_sailing ? m_sailing->text() : QString();
        else if (column == u"TD_QFRQ")
            value = dateEdit(QStringLiteral("txtTD_QFRQ"))->date().toString(QStringLiteral("yyyy-MM-dd"));
        else
            value = controlText(control(QString::fromLatin1(f.control)));
        record.setValue(column, value.trimmed());
    }
}

bool BillWindow::writeThrough(core::Record &writer, bool ok)
{
    if (!ok)
        core::ShowRecordError(writer, ui::Icon::None, QString());
    return ok;
}

bool BillWindow::copyNumberIntoJob(bool master, const QString &number, const QString &previousNumber)
{
    const QString job = XJobCode;
    const core::Record::ColumnValues ofJob{{QStringLiteral("YWLSH"), job}};
    if (master) {
        jobs::A_WTJH2 header;
        jobs::A_QTXX other;
        jobs::A_MAWB2HAWB links;
        return writeThrough(header, header.UpdateWhere({{QStringLiteral("MAWB"), number},
                                                        {QStringLiteral("MAWBBH"), number}},
                                                       ofJob))
            && writeThrough(other, other.UpdateWhere({{QStringLiteral("MAWB"), number}}, ofJob))
            && writeThrough(links, links.UpdateWhere({{QStringLiteral("MAWB"), number}}, ofJob));
    }
    // A house bill changes only its own line of the job's house numbers and
    // its own link row: the line of the number it was loaded under, else a
    // new line.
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
        auto indexOf = [&lines](const QString &n) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].trimmed().compare(n.trimmed(), Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        if (indexOf(number) >= 0)
            return true;
        const int old = previousNumber.trimmed().isEmpty() ? -1 : indexOf(previousNumber);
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
    const QVariant linked = core::Db().scalar(
        QStringLiteral("SELECT count(*) FROM A_MAWB2HAWB WHERE YWLSH = ? AND HAWB = ?"), {job, number});
    if (!linked.isValid()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return false;
    }
    if (linked.toInt() > 0)
        return true;
    jobs::A_MAWB2HAWB links;
    if (!previousNumber.trimmed().isEmpty()) {
        int renamed = 0;
        if (!writeThrough(links, links.UpdateWhere({{QStringLiteral("HAWB"), number}},
                                                   {{QStringLiteral("YWLSH"), job}, {QStringLiteral("HAWB"), previousNumber}},
                                                   &renamed)))
            return false;
        if (renamed > 0)
            return true;
    }
    const QVariant masterNumber = core::Db().scalar(QStringLiteral("SELECT coalesce(MAWB, '') FROM A_WTJH2 WHERE YWLSH = ?"), {job});
    if (core::Db().lastError().isError()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return false;
    }
    return writeThrough(links, links.Link(job, masterNumber.toString(), number));
}

bool BillWindow::MayCopyIntoJob()
{
    if (combo(QStringLiteral("cboType"))->currentText() == kMasterType)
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
    const bool master = combo(QStringLiteral("cboType"))->currentText() == kMasterType;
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
            setControlText(control(QStringLiteral("TxtAID")), aid);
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
        setControlText(control(QStringLiteral("TxtAID")), coll[0].AID());
    } else {
        objTDMBLFYXX.Construct(*m_nextTDMBLFYXXOld);
    }
    return true;
}

bool BillWindow::SyncJobCargo()
{
    const QString date = m_sailing ? m_sailing->text() : QString();
    auto text = [this](const char *name) { return controlText(control(QString::fromLatin1(name))).trimmed(); };
    jobs::A_WTJH2 header;
    return writeThrough(header, header.UpdateWhere({{QStringLiteral("HB"), text("txtTD_HB")},
                                                    {QStringLiteral("KHRQ"), date},
                                                    {QStringLiteral("JS"), text("txtTD_JS")},
                                                    {QStringLiteral("JSDW"), text("txtJSDW")},
                                                    {QStringLiteral("MZ"), text("txtTD_MZ")},
                                                    {QStringLiteral("TJ"), text("txtTD_TJ")},
                                                    {QStringLiteral("JFZL"), text("txtTD_JFZL")}},
                                                   {{QStringLiteral("YWLSH"), XJobCode}}));
}

bool BillWindow::SyncJobFromBill()
{
    auto text = [this](const char *name) { return controlText(control(QString::fromLatin1(name))).trimmed(); };
    // A group is written only when its first box holds something.
    struct Group {
        QString test;
        std::vector<std::pair<const char *, QString>> columns;
    };
    const QString date = m_sailing ? m_sailing->text() : QString();
    const Group groups[] = {
        {text("txtTD_HB"), {{"HB", text("txtTD_HB")}}},
        {date, {{"KHRQ", date}}},
        {text("txtTD_ZYGDM"), {{"ZYGDM", text("txtTD_ZYGDM")}, {"ZYGMC", text("txtTD_ZYGMC")}, {"ZYGMCBM", text("txtTD_ZYGMC")}}},
        {text("txtTD_ZZGDM"), {{"ZZGDM", text("txtTD_ZZGDM")}, {"ZZGMC", text("txtTD_ZZGMC")}}},
        {text("txtTD_XHGDM"),
         {{"XHGDM", text("txtTD_XHGDM")}, {"XHGMC", text("txtTD_XHGMC")}, {"XHGMCPM", text("txtTD_XHGAlIAS")}}},
        {text("txtTD_TDHWMS"), {{"TYDHWMS", text("txtTD_TDHWMS")}}},
        {text("txtTD_BJMM"), {{"BJMM", text("txtTD_BJMM")}}},
        {text("txtTD_TJ"), {{"TJ", text("txtTD_TJ")}}},
        {text("txtTD_MZ"), {{"MZ", text("txtTD_MZ")}}},
        {text("txtTD_JFZL"), {{"JFZL", text("txtTD_JFZL")}}},
        {text("txtTD_JS"), {{"JS", text("txtTD_JS")}}},
        {text("txtTD_TOTAL"), {{"TD_TOTAL", text("txtTD_TOTAL")}}},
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
        LoadBillNumbers();
        setControlText(control(QStringLiteral("cboHAWB")), objTDFYXX.AWBNO().trimmed());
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
    ui::showMessage(QStringLiteral("该提单信息删除成功！请继续……"), ui::Icon::Warning, QString());
    return true;
}

void BillWindow::ReloadShownBill()
{
    const QString number = numberText();
    if (number.isEmpty())
        return;
    if (isManifest()) {
        CmdLoad_A_TDFYXX(number, QString());
        setControlText(control(QStringLiteral("txtYWLSH")), XJobCode);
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
        setControlText(control(QStringLiteral("cboHAWB")), QString());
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

QString BillWindow::captureValues() const
{
    QStringList parts;
    for (const BillField &f : kBillFields) {
        if (!*f.control)
            continue;
        const QString name = QString::fromLatin1(f.control);
        if (name == u"txtTD_KHRQ")
            parts << (m_sailing ? m_sailing->text() : QString());
        else if (name == u"txtTD_QFRQ")
            parts << dateEdit(name)->date().toString(Qt::ISODate);
        else
            parts << controlText(control(name));
    }
    return parts.join(QChar(0x1f));
}

void BillWindow::takeSnapshot() { m_snapshot = captureValues(); }

bool BillWindow::IsBillChanged() const { return m_opened && captureValues() != m_snapshot; }

void BillWindow::reject()
{
    if (IsBillChanged()) {
        const ui::Answer a = ui::showMessage(QStringLiteral("提单信息已修改，是否保存？"), ui::Icon::Question,
                                             ui::kDefaultTitle, ui::Buttons::YesNoCancel);
        if (a == ui::Answer::Cancel)
            return;
        if (a == ui::Answer::Yes) {
            SaveCommand();
            if (IsBillChanged())
                return; // not saved: the user stays with the edits
        }
    }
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
