/*
 * Runs the statistics window for three kinds: the clerk picks a business type, a period and a
 * scheme, and the report appears in the viewer. Business type and mode lead to a folder of layout
 * files; each file name is a scheme, for which cboFA_Click sets up the entity boxes.
 * Command1_Click turns the inputs into twenty values, checks them, stores them in a parameter row
 * and hands them to runLayout. The handlers share the current folder, the boxes with their code
 * tags and the last document, which the export reads.
 */
#include "client/reports/frmStatistics.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/ComboFillers.h"
#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/PrintHandoff.h"
#include "client/reports/StatisticsRecords.h"
#include "platform/report/Exporters.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/ReportRunner.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Working.h"
#include "ui_frmStatistics.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>

namespace vt::reports {

namespace {

const QString kPromptTitle = QStringLiteral("提示");
const QString kStatisticsFolder = QStringLiteral("统计报表");

// What differs between the kinds. kindFolder is a folder name on disk, so changing it changes
// where the schemes are looked for.
struct KindData {
    const char *objectName;
    const char *caption;
    const char *kindFolder;
    const char *dateKind;
    const char *module;
};

const KindData &kindData(StatKind k)
{
    static const KindData volume{"frmYWLTJB", "业务量统计表", "业务量统计表", "开航日期", "00140005"};
    static const KindData profit{"frmLRTJB", "利润统计表", "利润统计表", "开航日期", "00140010"};
    static const KindData finance{"frmCWTJB1", "财务统计表", "财务统计表", "起飞日期", "00140015"};
    switch (k) {
    case StatKind::Volume:
        return volume;
    case StatKind::Profit:
        return profit;
    case StatKind::Finance:
        break;
    }
    return finance;
}

QString utf8(const char *s) { return QString::fromUtf8(s); }

// The viewer's tools in Chinese, as the print preview shows them.
void localizeViewerTools(report::ReportViewer *viewer)
{
    // position is the index given to the viewer's tool(); tools at the numbers left out stay as
    // they are. An entry without a caption gets an empty text and only a tooltip.
    static const struct {
        int position;
        const char *caption;
        const char *tooltip;
    } texts[] = {
        {0, "", "目录"},     {2, "打印", "打印"}, {4, "", "复制数据"}, {6, "", "查找数据"}, {8, "", "单页显示"},
        {9, "", "多页显示"}, {11, "", "缩小"},    {12, "", "放大"},     {15, "", "上一页"},   {16, "", "下一页"},
        {19, "", "向前"},    {20, "", "向后"},
    };
    for (const auto &t : texts)
        if (QAction *a = viewer->tool(t.position)) {
            a->setText(utf8(t.caption));
            a->setToolTip(utf8(t.tooltip));
        }
}

// The tag is the code that goes with the text of a box; an empty tag means that none has been
// picked.
void setTag(QComboBox *box, const QString &tag) { box->setProperty(basedata::kBinderTagProperty, tag); }

// Empties the box and leaves nothing chosen: a combo chooses its first item
// by itself when one is added to an empty list.
void emptyBox(QComboBox *box)
{
    box->clear();
    box->setCurrentIndex(-1);
    // A text can stand in the box without any item, as a department does, so it is cleared
    // separately.
    box->setEditText(QString());
}

// Chooses the last item, so it also works on a box that already holds others.
void addChosen(QComboBox *box, const QString &item)
{
    box->addItem(item);
    box->setCurrentIndex(box->count() - 1);
}

} // namespace

frmStatistics::frmStatistics(StatKind kind, QWidget *parent)
    : QWidget(parent, Qt::Window), m_kind(kind), ui(std::make_unique<Ui::frmStatistics>())
{
    ui->setupUi(this);
    const KindData &d = kindData(kind);
    setObjectName(utf8(d.objectName));
    setWindowTitle(utf8(d.caption));
    if (kind == StatKind::Finance)
        ui->CboDL->setObjectName(QStringLiteral("cboDL"));
    // The hidden list holds the file names of the current folder; ListSchemes reads them from
    // there.
    ui->fl->hide();
    // Characters typed into the second box are discarded: it changes only
    // through its list and its lookup button.
    ui->cbo2->lineEdit()->setReadOnly(true);
    localizeViewerTools(ui->arv);
    // The statistics export as every list does: to a workbook the clerk
    // places, then opened.
    m_exportTool = ui->arv->addTool(QStringLiteral("导出"));
    m_exportTool->setToolTip(QStringLiteral("导出到Excel"));
    connect(ui->arv, &report::ReportViewer::toolClicked, this, [this](QAction *tool) {
        if (tool == m_exportTool)
            ExportStatistics();
    });
    resize(1180, 660);

    // activated and clicked are sent for the user's own actions only. Filling or selecting in code
    // does not run these handlers, so Form_Load and the others call them directly.
    connect(ui->cboReportType, &QComboBox::activated, this, [this] { cboReportType_Click(); });
    connect(ui->Option1, &QRadioButton::clicked, this, [this] { Option_Click(); });
    connect(ui->Option2, &QRadioButton::clicked, this, [this] { Option_Click(); });
    connect(ui->CboDL, &QComboBox::activated, this, [this] { CboDL_Click(); });
    connect(ui->cboYWLX, &QComboBox::activated, this, [this] { cboYWLX_Click(); });
    connect(ui->cboFA, &QComboBox::activated, this, [this] { cboFA_Click(); });
    connect(ui->cbo1, &QComboBox::activated, this, [this] { cbo1_Click(); });
    connect(ui->cbo2, &QComboBox::activated, this,
            [this] { ui->CmdSelect2->setEnabled(ui->cbo2->currentText() != kAll); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);

    Form_Load();
}

frmStatistics::~frmStatistics() = default;

QString frmStatistics::moduleCode() const { return utf8(kindData(m_kind).module); }

// Option1 is the detail mode, which starts from 单一; summary starts from 全部.
QString frmStatistics::placeholder() const { return ui->Option1->isChecked() ? kSingle : kAll; }

void frmStatistics::warn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, kPromptTitle); }

// The order matters: the print folder is checked before SetSchemeFolder builds a path from the
// template root, and transport and direction are set before Option_Click lists the schemes. If the
// check fails, the window is left with its lists unfilled.
void frmStatistics::Form_Load()
{
    m_loading = true;
    QString why;
    if (!grid::GetPrintFolder(&why)) {
        ui::showMessage(why, ui::Icon::Critical, ui::programTitle());
        m_loading = false;
        return;
    }
    ui->cboJd->clear();
    ui->cboJd->addItems(kQuarters);
    ui->cboMonth->clear();
    ui->cboMonth->addItems(kMonths);
    ui->cboReportType->clear();
    ui->cboReportType->addItems(kReportKinds);
    ui->cboReportType->setCurrentIndex(0);
    cboReportType_Click();

    const QDate today = QDate::currentDate();
    // cboReportType_Click has just set the range from the first of this month to today; this
    // widens it to the whole year. Choosing a period kind later narrows it again.
    ui->dtStart->setDate(QDate(today.year(), 1, 1));
    ui->dtEnd->setDate(QDate(today.year(), 12, 31));

    // The transport and direction the window shows before its lists are filled.
    ui->CboDL->clear();
    if (m_kind == StatKind::Finance)
        ui->CboDL->addItems({QStringLiteral("海运"), QStringLiteral("空运"), kAll});
    else
        ui->CboDL->addItems({kAll, QStringLiteral("海运"), QStringLiteral("空运")});
    ui->CboDL->setCurrentText(m_kind == StatKind::Profit ? QStringLiteral("空运") : QStringLiteral("海运"));
    ui->cboYWLX->clear();
    addChosen(ui->cboYWLX, m_kind == StatKind::Volume   ? kAll
                           : m_kind == StatKind::Profit ? QStringLiteral("空运出口")
                                                        : QStringLiteral("出口"));
    Option_Click();

    // The full list replaces the single entry and may show another direction, so the date kind and
    // the boxes, a department among them, are worked out again.
    core::FillImportExportCombo(ui->cboYWLX);
    showDateKind();
    cboFA_Click();
    CategoryCode.clear();
    m_loading = false;
}

// Hides the period inputs, resets their values and shows those of the chosen kind. The case
// numbers are positions in kReportKinds (0 year, 1 quarter, 2 month, 3 day, 4 range).
// Command1_Click uses positions 1 and 2 too, so reordering that list breaks both.
void frmStatistics::cboReportType_Click()
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->lblDateRange, ui->dtStart, ui->dtEnd, ui->Line1, ui->dtYear,
                                                        ui->cboJd, ui->lblYear, ui->lblDate, ui->dtDate, ui->lblJd,
                                                        ui->lblMonth, ui->cboMonth})
        w->hide();
    const QDate today = QDate::currentDate();
    ui->dtYear->setDate(today);
    ui->dtStart->setDate(QDate(today.year(), today.month(), 1));
    ui->dtEnd->setDate(today);
    ui->cboMonth->setCurrentIndex(-1);
    ui->cboJd->setCurrentIndex(-1);
    const int kind = int(kReportKinds.indexOf(ui->cboReportType->currentText()));
    switch (kind) {
    case 0:
        ui->lblYear->show();
        ui->dtYear->show();
        break;
    case 1:
        ui->lblYear->show();
        ui->lblJd->show();
        ui->dtYear->show();
        ui->cboJd->show();
        ui->cboJd->setCurrentIndex(0);
        break;
    case 2:
        ui->lblYear->show();
        ui->lblMonth->show();
        ui->dtYear->show();
        ui->cboMonth->show();
        ui->cboMonth->setCurrentIndex(0);
        break;
    case 3:
        ui->lblDate->show();
        ui->dtDate->show();
        break;
    case 4:
        ui->lblDateRange->show();
        ui->dtStart->show();
        ui->Line1->show();
        ui->dtEnd->show();
        break;
    default:
        break;
    }
}

// Cuts at the last dot only: a.b.rpx gives a.b, and a name without a dot is kept whole.
// Command1_Click adds .rpx again to find the file.
QString frmStatistics::SchemeNameOfFile(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

// Finance with 海运, 出口 and detail, for example, reads 统计报表/海运出口/财务统计表/明细表 under the template root.
void frmStatistics::SetSchemeFolder()
{
    const KindData &d = kindData(m_kind);
    const QString transport = ui->CboDL->currentText();
    // Profit schemes are read from the 出口 folder whatever direction is shown: 空运 with 进口 still
    // gives 空运出口.
    const QString direction = m_kind == StatKind::Profit ? QStringLiteral("出口") : ui->cboYWLX->currentText();
    const QString detail = ui->Option1->isChecked() ? QStringLiteral("明细表") : QStringLiteral("汇总表");
    const QString folder = QDir(grid::printHandoff().templateRoot)
                               .filePath(kStatisticsFolder + QLatin1Char('/') + transport + direction
                                         + QLatin1Char('/') + utf8(d.kindFolder) + QLatin1Char('/') + detail);
    const QDir dir(folder);
    if (!dir.exists()) {
        // The list keeps its earlier schemes.
        ui::showMessage(QStringLiteral("找不到统计方案的文件夹：") + QDir::toNativeSeparators(folder),
                        ui::Icon::Critical, ui::programTitle());
        return;
    }
    // Set together with the list, and only once the folder exists: Command1_Click looks for the
    // chosen scheme in SchemeFolder, so the two must belong together.
    SchemeFolder = folder;
    ui->fl->clear();
    ui->fl->addItems(dir.entryList({QStringLiteral("*.rpx")}, QDir::Files, QDir::Name));
    ListSchemes();
}

// Keeps the chosen scheme when the new folder has one of the same name, so that switching between
// detail and summary does not lose it; otherwise the first file is chosen.
void frmStatistics::ListSchemes()
{
    const QString before = ui->cboFA->currentText();
    ui->cboFA->clear();
    int chosen = -1;
    for (int i = 0; i < ui->fl->count(); ++i) {
        const QString name = SchemeNameOfFile(ui->fl->item(i)->text());
        ui->cboFA->addItem(name);
        if (chosen < 0 && !before.isEmpty() && name == before)
            chosen = i;
    }
    if (ui->cboFA->count() == 0)
        return;
    ui->cboFA->setCurrentIndex(chosen < 0 ? 0 : chosen);
    cboFA_Click();
}

void frmStatistics::Option_Click()
{
    SetSchemeFolder();
    // ListSchemes has already set up the boxes if it found files. This call covers a missing or
    // empty folder, where 单一 or 全部 must still follow the new mode.
    if (m_kind != StatKind::Finance)
        cboFA_Click();
}

// The folder comes first, because listing can change the scheme, and cboYWLX_Click decides by the
// current scheme whether to show a department.
void frmStatistics::CboDL_Click()
{
    if (m_kind != StatKind::Profit)
        SetSchemeFolder();
    // The department and the date kind follow the business type as a whole.
    cboYWLX_Click();
}

// The date kind of the business the window shows: a sea business sails.
void frmStatistics::showDateKind()
{
    ui->cboDateType->clear();
    addChosen(ui->cboDateType, DateKindOfBusiness(ui->CboDL->currentText(), ui->cboYWLX->currentText(),
                                                  utf8(kindData(m_kind).dateKind)));
}

void frmStatistics::cboYWLX_Click()
{
    showDateKind();
    const SchemeSetup *setup = FindSchemeSetup(m_kind, ui->cboFA->currentText());
    if (m_kind != StatKind::Finance && setup && setup->items == EntityItems::Department)
        applyDepartment();
}

void frmStatistics::applyDepartment()
{
    emptyBox(ui->cbo1);
    ui->cbo1->setEditText(DepartmentOfBusiness(ui->CboDL->currentText(), ui->cboYWLX->currentText()));
}

// Callers put their own leading item in first and select item 0 afterwards, so the users have to
// follow it.
void frmStatistics::fillUsers() { core::FillUserComboByDepartment(ui->cbo1, QString(), true); }

bool frmStatistics::fillJobStates()
{
    // The flow's states under a plain "全部" (the state filler of the lists
    // writes "(全部)" and warns on an empty flow, which this box must not).
    QComboBox *box = ui->cbo1;
    box->clear();
    box->addItem(kAll, 0);
    // Adding to the empty list has chosen 全部 by itself. Undone here, so that a failed query leaves
    // the box blank and the run is refused rather than counting every state.
    box->setCurrentIndex(-1);
    const auto rs = core::Db().query(QStringLiteral("SELECT cname FROM inf_busiflowstate WHERE nullity = 1"
                                                    " AND busid = ? ORDER BY sorder"),
                                     {QStringLiteral("00010020")});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, ui::programTitle());
        return false;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        box->addItem(rs->at(r, 0).toString());
    if (rs->recordCount() > 0)
        box->setCurrentIndex(0);
    return true;
}

void frmStatistics::replaceBinder(std::unique_ptr<basedata::clsActorOperatorCbo> &binder, Lookup lookup, bool first)
{
    binder.reset();
    binder = std::make_unique<basedata::clsActorOperatorCbo>();
    binder->bind(first ? ui->cbo1 : ui->cbo2, first ? ui->CmdSelect1 : ui->CmdSelect2);
    // The numbers of Lookup are passed on as they stand, so they must not be changed. None (-1)
    // must not get here; cboFA_Click tests for it first.
    binder->strType = int(lookup);
    if (first && lookup == Lookup::Customer)
        binder->strSelectType = QStringLiteral("3");
}

// Undoes what the previous scheme hid, disabled or filled, so cboFA_Click has to apply only the
// differences of the new one.
void frmStatistics::resetEntities()
{
    ui->Label10->show();
    ui->cbo1->show();
    ui->CmdSelect1->show();
    ui->cbo1->setEnabled(true);
    ui->cbo2->hide();
    ui->CmdSelect2->hide();
    ui->Label4->hide();
    emptyBox(ui->cbo1);
    // Provides the item 0 that ResetUsers and ResetChosen select. Finance gets none, so ResetUsers
    // there would select the first user instead.
    if (m_kind != StatKind::Finance) {
        ui->cbo1->addItem(kAll);
        ui->cbo1->setCurrentIndex(-1);
        ui->cbo1->setEditText(QString());
    }
    emptyBox(ui->cbo2);
    // A code left from the previous scheme would otherwise be taken for this one's.
    setTag(ui->cbo1, QString());
    setTag(ui->cbo2, QString());
}

void frmStatistics::cboFA_Click()
{
    resetEntities();
    const SchemeSetup *s = FindSchemeSetup(m_kind, ui->cboFA->currentText());
    if (s) {
        QComboBox *box = ui->cbo1;
        const QString p = placeholder();
        switch (s->items) {
        case EntityItems::Reset:
            break;
        case EntityItems::Mode:
            emptyBox(box);
            addChosen(box, p);
            break;
        case EntityItems::Single:
            emptyBox(box);
            addChosen(box, kSingle);
            break;
        case EntityItems::ModeUsers:
        case EntityItems::ModeUsersShowAll:
            emptyBox(box);
            box->addItem(p);
            fillUsers();
            if (s->items == EntityItems::ModeUsers) {
                box->setCurrentIndex(0);
            } else {
                // ModeUsersShowAll shows 全部 even in detail mode, where the item itself is 单一, so
                // an untouched box puts "*" into the slot of 客服业务量统计表.
                box->setCurrentIndex(-1);
                box->setEditText(kAll);
            }
            break;
        case EntityItems::SingleUsers:
            emptyBox(box);
            box->addItem(kSingle);
            fillUsers();
            box->setCurrentIndex(0);
            break;
        case EntityItems::ResetUsers:
            fillUsers();
            box->setCurrentIndex(0);
            break;
        case EntityItems::Department:
            applyDepartment();
            break;
        case EntityItems::PortAreas:
            if (ui->Option1->isChecked()) {
                core::FillPortAreaCombo(box);
                box->setCurrentIndex(-1);
                box->setEditText(QString());
            } else {
                emptyBox(box);
                addChosen(box, kAll);
            }
            break;
        case EntityItems::ResetChosen:
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
            break;
        case EntityItems::NoItems:
            emptyBox(box);
            break;
        case EntityItems::ModeDisabled:
            emptyBox(box);
            // The clerk cannot change a disabled box, but the run still reads its text and refuses
            // an empty one, so it has to hold something.
            addChosen(box, p);
            box->setEnabled(false);
            break;
        case EntityItems::AllDisabled:
            emptyBox(box);
            box->setEditText(kAll);
            box->setEnabled(false);
            break;
        case EntityItems::JobStates:
            fillJobStates();
            break;
        }
        if (!s->label.isEmpty())
            ui->Label10->setText(s->label);
        if (s->lookup1 != Lookup::None)
            replaceBinder(m_binder1, s->lookup1, true);
        if (s->hideFirst) {
            ui->Label10->hide();
            ui->cbo1->hide();
            ui->CmdSelect1->hide();
        }
        if (s->hideButton1)
            ui->CmdSelect1->hide();
        // The second box opens on 全部, which gives "*" for its slot. If 单一 is still its text when
        // the run starts, secondRefusal stops it.
        if (s->lookup2 != Lookup::None) {
            replaceBinder(m_binder2, s->lookup2, false);
            emptyBox(ui->cbo2);
            ui->cbo2->addItems({kAll, kSingle});
            ui->cbo2->setCurrentIndex(0);
            ui->Label4->setText(s->label2);
            ui->cbo2->show();
            ui->CmdSelect2->show();
            ui->Label4->show();
        }
    } else if (m_kind == StatKind::Finance) {
        emptyBox(ui->cbo1);
    }
    // The texts set above raised no signal, so the button and the tag are brought into line here,
    // after the last change.
    cbo1_Click();
}

void frmStatistics::cbo1_Click()
{
    const QString text = ui->cbo1->currentText();
    ui->CmdSelect1->setEnabled(text != kAll);
    // Drops an earlier pick: with code C1 on the box and 单一 chosen again, PartyCode finds no code
    // and refuses instead of reporting on C1.
    if (text == kAll || text == kSingle)
        setTag(ui->cbo1, QString());
}

// Finance and the two monthly Profit schemes share row 500101, so each run there overwrites the
// other's parameters.
QString frmStatistics::parameterRowOf(const QString &scheme) const
{
    switch (m_kind) {
    case StatKind::Volume:
        return QStringLiteral("500103");
    case StatKind::Profit:
        return scheme == QStringLiteral("月度业务量利润对比表") || scheme == QStringLiteral("客户月度业务量利润对比表")
                   ? QStringLiteral("500101")
                   : QStringLiteral("500102");
    case StatKind::Finance:
        break;
    }
    return QStringLiteral("500101");
}

bool frmStatistics::Command1_Click()
{
    if (!core::CheckCmdRight(moduleCode(), QStringLiteral("F")))
        return false;
    const QString kindText = ui->cboReportType->currentText();
    if (kindText == kReportKinds[1] && ui->cboJd->currentText().isEmpty()) {
        warn(QStringLiteral("请选择您要统计的季度"));
        return false;
    }
    if (kindText == kReportKinds[2] && ui->cboMonth->currentText().isEmpty()) {
        warn(QStringLiteral("请选择您要统计的月份"));
        return false;
    }
    // Index n is the value for both column CS_n and query parameter CS_n; slots not set below stay
    // empty.
    QStringList values(20);
    const QString scheme = ui->cboFA->currentText().trimmed();
    if (m_kind == StatKind::Profit)
        values[12] = scheme;
    if (m_kind == StatKind::Finance && scheme.isEmpty()) {
        warn(QStringLiteral("请选择您要统计的方案"));
        return false;
    }

    PeriodChoice choice;
    choice.kind = kindText;
    choice.year = ui->dtYear->date().year();
    choice.quarter = ui->cboJd->currentText();
    choice.month = ui->cboMonth->currentText();
    choice.day = ui->dtDate->date();
    choice.start = ui->dtStart->date();
    choice.end = ui->dtEnd->date();
    const StatisticsPeriod period = ComputePeriod(choice);
    if (!period.ok()) {
        // No report titled for one period over the figures of another.
        warn(period.refusal);
        return false;
    }
    // A refused period leaves these two as they were, but a refusal further down does not set them
    // back.
    PeriodFrom = period.from;
    PeriodTo = period.to;
    // Slot 12 holds the scheme name for Profit and Finance. Volume leaves it to its rules, where
    // 客服业务量统计表 puts a user there.
    if (m_kind == StatKind::Finance)
        values[12] = scheme;

    // The common slots 0, 1, 10, 11, 18 and 19 are set after the rule and would overwrite a fill
    // for one of them; the tables use none of these.
    if (const RunRule *rule = FindRunRule(m_kind, scheme)) {
        EntityState state;
        state.text1 = ui->cbo1->currentText();
        state.code1 = basedata::BinderTag(ui->cbo1);
        state.text2 = ui->cbo2->currentText();
        state.code2 = basedata::BinderTag(ui->cbo2);
        state.detail = ui->Option1->isChecked();
        const QString refusal = ApplyRunRule(*rule, state, values);
        if (!refusal.isEmpty()) {
            warn(refusal);
            return false;
        }
        // Fills the hidden box of 月度业务量统计表, which the reset left empty, so that the test for an
        // empty box below lets it pass.
        if (rule->firstShowsAll)
            ui->cbo1->setEditText(kAll);
    }

    values[10] = period.text;
    values[0] = PeriodDateText(PeriodFrom);
    values[1] = PeriodDateText(PeriodTo);
    values[11] = ui->cboDateType->currentText();
    values[18] = ui->cboFA->currentText();
    // Transport and direction both filter and both head the report.
    values[19] = BusinessTypeOfRun(ui->CboDL->currentText(), ui->cboYWLX->currentText());
    const QString row = parameterRowOf(scheme);
    if (m_kind == StatKind::Profit)
        CategoryCode = row;

    // Checked before the parameters are stored: a refused run writes nothing.
    if (ui->cboFA->currentText().isEmpty()) {
        warn(QStringLiteral("请选择需要统计的方案!"));
        return false;
    }
    // Catches what gets past the rules: an empty box under Never or PartyCode, or with a scheme
    // that has no rule.
    if (ui->cbo1->currentText().isEmpty()) {
        warn(QStringLiteral("请选择全部或者单一!"));
        return false;
    }
    B_DYFL record;
    if (!record.WriteParameters(row, values, core::login().userId)) {
        core::ShowRecordError(record);
        return false;
    }
    m_lastParameters = values;
    return runLayout(QDir(SchemeFolder).filePath(scheme + QStringLiteral(".rpx")), values);
}

// Loads the layout, runs its query with the values and builds the pages. m_document and the viewer
// change only at the end, so after a failure or a cancelled run the previous report stays on show
// and can still be exported.
bool frmStatistics::runLayout(const QString &path, const QStringList &values)
{
    auto fail = [](const QString &why) {
        ui::showMessage(why, ui::Icon::Critical, ui::programTitle());
        return false;
    };
    report::Layout layout;
    QString why;
    if (!report::loadLayoutFile(path, &layout, &why))
        return fail(why);
    if (!layout.hasDetailDataControl())
        return fail(QStringLiteral("模板“%1”的明细节中没有数据控件 DataControl1").arg(QFileInfo(path).fileName()));
    // The run's own values are bound into the query: the shared row only
    // records them, so two users running at once each see their own figures.
    report::QueryParameters params;
    // These names must match the placeholders in the layouts' queries, such as :CS_19.
    for (int i = 0; i < 20; ++i)
        params.insert(QStringLiteral("CS_%1").arg(i), values.value(i));
    params.insert(QStringLiteral("ZBR"), core::login().userId);
    // The scheme's query is one statement the server may take a while over:
    // the dialog is up before it starts, not after it. Its pages can be
    // cancelled.
    QProgressDialog progress(QStringLiteral("正在统计……"), QStringLiteral("取消"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    // The range 0 to 0 has no end, so the dialog shows a busy sign. With closing and resetting
    // switched off, it stays until hide() is called.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    ui::showWhileWorking(progress);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto rows = report::QueryRowSource::open(core::Db(), layout.source, params, &why);
    if (!rows) {
        progress.hide();
        return fail(why);
    }
    report::RunOptions options;
    options.pageDone = [&progress](int pages) {
        // The label is renewed at pages 10, 20 and so on, which spares the run a redraw for each
        // page.
        if (pages % 10 == 0) {
            progress.setLabelText(QStringLiteral("正在统计……第 %1 页").arg(pages));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return !progress.wasCanceled();
    };
    report::RunResult result = report::runReport(layout, *rows, options);
    rows.reset();
    progress.hide();
    if (result.cancelled)
        return false;
    if (!result.ok())
        return fail(result.error);
    m_document = result.document;
    ui->arv->setDocument(m_document);
    return true;
}

bool frmStatistics::ExportStatistics()
{
    // This copy of the shared pointer, which the lambda takes along, keeps the document alive even
    // if a new run replaces m_document meanwhile.
    const std::shared_ptr<const report::Document> doc = m_document;
    if (!doc || doc->pageCount() == 0) {
        ui::showMessage(QStringLiteral("没有需要导出的数据！"), ui::Icon::Warning);
        return false;
    }
    return grid::ExportWorkbook(windowTitle(), [doc](const QString &path, QString *why) {
        report::ExportError error;
        if (report::exportDocument(*doc, report::ExportFormat::Excel, path, &error))
            return true;
        *why = error.description;
        return false;
    });
}

frmStatistics *ShowStatistics(StatKind kind, QWidget *parent)
{
    // One window per kind, indexed by the enum value, so the array must grow with StatKind.
    // QPointer turns null once a closed window is deleted, and the next call then makes a new one;
    // parent is used only at that point.
    static QPointer<frmStatistics> windows[3];
    QPointer<frmStatistics> &w = windows[int(kind)];
    if (!w) {
        w = new frmStatistics(kind, parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace vt::reports
