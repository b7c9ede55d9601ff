/*
 * Turns one template into finished pages in a preview window and keeps that run repeatable. load()
 * reads the layout and keeps its own copy of the request's keys and user, show() opens the viewer,
 * and run() sends layout and keys through RunTemplate, which opens the query, counts its rows and
 * hands them to the report engine. The resulting document goes to the viewer and is also what the
 * export tool passes on. load() has to succeed before show(). Toolbar clicks come back to the same
 * object, to export the current pages or to flip the background picture and run again.
 */
#include "designer/arPreview.h"

#include "client/core/AmountWords.h"
#include "designer/StampelState.h"
#include "designer/frmExport.h"
#include "designer/modBegin.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/ReportRunner.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/ValueFormat.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Working.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace vt::designer {

namespace {

struct PreviewToolText {
    int position;
    const char *caption;
    const char *tooltip;
};

const PreviewToolText kPreviewToolTexts[] = {
    {0, "", "目录"},      {2, "打印", "打印"},     {4, "", "复制数据"}, {6, "", "查找数据"},
    {8, "", "单页显示"},  {9, "", "多页显示"},     {11, "", "缩小"},    {12, "", "放大"},
    {15, "", "上一页"},   {16, "", "下一页"},      {19, "", "向前"},    {20, "", "向后"},
};

// Caption and identity in one: the toolbar code finds the tool and recognises its click by
// comparing this text.
const QString kBackgroundTool = QStringLiteral("背景图");

// Passes the rows on and counts them, so that a request whose query finds
// nothing can say so instead of showing a page of captions.
class CountingRows : public report::RowSource {
public:
    explicit CountingRows(report::RowSource &rows) : m_rows(rows) {}
    QStringList fieldNames() const override { return m_rows.fieldNames(); }
    bool next() override
    {
        const bool more = m_rows.next();
        // The call that reports the end is not counted: three rows take four calls of next() and
        // give a count of 3.
        if (more)
            ++m_count;
        return more;
    }
    QVariant value(int field) const override { return m_rows.value(field); }
    QString error() const override { return m_rows.error(); }
    qint64 count() const { return m_count; }

private:
    report::RowSource &m_rows;
    qint64 m_count = 0;
};

} // namespace

void RegisterReportConverters()
{
    report::registerConverter(QStringLiteral("cnCapital"),
                              [](const QString &t) { return core::AmountToChineseCapital(t); });
    report::registerConverter(QStringLiteral("enWords"), [](const QString &t) { return core::AmountToEnglishWords(t); });
}

arPreview::arPreview() = default;
arPreview::~arPreview() = default;

bool arPreview::load(const QString &path, QString *error)
{
    // Parsed into a local first, so a failed load leaves the layout, path, keys and user of this
    // object as they were.
    report::Layout l;
    QString why;
    if (!report::loadLayoutFile(path, &l, &why)) {
        if (error)
            *error = why;
        return false;
    }
    if (!l.hasDetailDataControl()) {
        if (error)
            *error = QStringLiteral("模板“%1”的明细节中没有数据控件 DataControl1").arg(QFileInfo(path).fileName());
        return false;
    }
    m_layout = std::move(l);
    m_path = path;
    // A later request in the same program must not change what this one prints.
    m_keys = designer::state().requestKeys;
    m_userName = core::login().userName;
    return true;
}

// run() is synchronous, so this returns after the first run and its messages are over. The window
// is shown before that, which gives the progress dialog a visible parent. Until setParent() the
// caller owns the object.
report::ReportViewer *arPreview::show()
{
    m_viewer = new report::ReportViewer;
    m_viewer->setObjectName(QStringLiteral("arPreview"));
    m_viewer->setAttribute(Qt::WA_DeleteOnClose);
    m_viewer->setWindowTitle(QFileInfo(m_path).completeBaseName());
    setParent(m_viewer); // lives as long as its window
    connect(m_viewer, &report::ReportViewer::toolClicked, this, &arPreview::ActiveReport_ToolbarClick);
    m_viewer->show();
    run();
    return m_viewer;
}

// Uses the keys and login name current at the moment of the call, while arPreview::run() passes
// its saved copies. No noRows pointer goes along, so an empty result is not reported separately.
std::shared_ptr<const report::Document> RunTemplate(const report::Layout &layout, QWidget *parent, QString *error,
                                                    QString *detail)
{
    return RunTemplate(layout, designer::state().requestKeys, core::login().userName, parent, error, detail);
}

// The returned pointer is never null: a missing connection, a refused query or a run without a
// document gives an empty Document. error must not be null; detail and noRows may be.
std::shared_ptr<const report::Document> RunTemplate(const report::Layout &layout, const QString &keys,
                                                    const QString &userName, QWidget *parent, QString *error,
                                                    QString *detail, bool *noRows)
{
    if (noRows)
        *noRows = false;
    error->clear();
    if (detail)
        detail->clear();
    ReportRunGuard running;
    QString why;
    auto *connection = ServerConnection();
    std::unique_ptr<report::QueryRowSource> rows;
    if (connection)
        rows = report::QueryRowSource::open(*connection, layout.source, report::requestParameters(keys, userName), &why,
                                            detail);
    else
        why = QStringLiteral("没有数据库连接");
    if (!rows) {
        *error = why;
        return std::make_shared<report::Document>();
    }
    // Long runs show their progress and can be stopped.
    QProgressDialog progress(QStringLiteral("正在生成报表……"), QStringLiteral("取消"), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    // With the range 0 to 0 the bar only shows activity, as no total is given. It is hidden by
    // hand after the run, so closing and resetting on its own are switched off.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(800);
    ui::showWhileWorking(progress);
    report::RunOptions options;
    options.pageDone = [&progress](int pages) {
        if (pages % 10 == 0) {
            progress.setLabelText(QStringLiteral("正在生成报表……第 %1 页").arg(pages));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return !progress.wasCanceled();
    };
    CountingRows counted(*rows);
    report::RunResult r = report::runReport(layout, counted, options);
    // counted still refers to the source freed here. That works because only count() is called
    // afterwards, and it reads nothing but the counter.
    rows.reset();
    progress.hide();
    *error = r.error;
    // A failed run must not pass for an empty one, hence the test of r.ok(): a run that breaks
    // before its first row also has a count of 0.
    if (noRows && r.ok() && counted.count() == 0) {
        *noRows = true;
        return std::make_shared<report::Document>();
    }
    return r.document ? r.document : std::make_shared<report::Document>();
}

void arPreview::run()
{
    ActiveReport_ReportStart();
    bool noRows = false;
    m_pages = RunTemplate(m_layout, m_keys, m_userName, m_viewer, &m_error, &m_errorDetail, &noRows);
    // The document is replaced after an error or an empty result too, so pages of the previous run
    // do not stay on screen behind the message.
    if (m_viewer)
        m_viewer->setDocument(m_pages);
    if (noRows) {
        ui::showMessage(kNoRowsText, ui::Icon::Information, ui::programTitle());
        return;
    }
    if (!m_error.isEmpty()) {
        ui::Message m;
        m.text = m_error;
        m.icon = ui::Icon::Critical;
        m.title = ui::programTitle();
        m.detail = m_errorDetail;
        ui::showMessage(m);
    }
}

void arPreview::ActiveReport_ReportStart()
{
    LocalizePreviewToolbar();
}

void arPreview::LocalizePreviewToolbar()
{
    if (!m_viewer)
        return;
    for (const auto &t : kPreviewToolTexts)
        if (QAction *a = m_viewer->tool(t.position)) {
            a->setText(QString::fromUtf8(t.caption));
            a->setToolTip(QString::fromUtf8(t.tooltip));
        }
    // A tool is added only when no tool has its caption yet. run() comes here on each repeat and
    // would otherwise append the same two tools again.
    for (const QString &caption : {kBackgroundTool, kExportTool}) {
        bool found = false;
        for (int i = 0; i < m_viewer->toolCount(); ++i)
            if (m_viewer->tool(i)->text() == caption) {
                found = true;
                break;
            }
        if (!found)
            m_viewer->addTool(caption);
    }
}

void arPreview::ActiveReport_ToolbarClick(QAction *tool)
{
    if (!tool)
        return;
    if (tool->text() == kExportTool) {
        // Nothing can be exported before the first run has ended or when it gave an empty
        // document.
        if (!m_pages || m_pages->pageCount() == 0)
            return;
        frmExport dlg(m_viewer);
        dlg.Pages = m_pages;
        ui::runModal(dlg);
        return;
    }
    if (tool->text() == kBackgroundTool)
        ToggleBackgroundImage();
}

// Changes the layout in memory and runs the whole report again, query included, so the new pages
// can show data changed since the last run. A template without PageHeader or Image1 is simply run
// again.
void arPreview::ToggleBackgroundImage()
{
    if (report::Section *header = m_layout.section(QStringLiteral("PageHeader")))
        if (report::Control *image = header->control(QStringLiteral("Image1")))
            image->visible = !image->visible;
    run();
}

} // namespace vt::designer
