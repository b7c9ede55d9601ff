/*
 * Shows a finished report document in a scrollable widget with a toolbar, a page list and a
 * surface that paints the pages. The viewer owns the state (document, 0-based current page, zoom,
 * page mode, search mark, history), and PageView reads it straight from the viewer while painting.
 * Paging, history, search and list clicks run through goTo(), which clamps the page, records
 * history and brings the controls in step before it emits pageChanged. Changes of zoom, page mode
 * or document call relayout() instead, since they can alter the surface's size.
 */
#include "platform/report/ReportViewer.h"

#include "platform/report/PagePainter.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace vt::report {

// The painted surface inside the scroll area. It stands in the named namespace because the header
// declares it there and makes it a friend; that friendship lets it read m_zoom, m_page, m_multi
// and m_highlight. It keeps no copies, so whoever changes one of them must call relayout() or
// update().
class PageView : public QWidget {
public:
    explicit PageView(ReportViewer *viewer) : QWidget(nullptr), m_viewer(viewer)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(pal);
    }

    static constexpr int kGap = 12;

    // At zoom 1.0 and 96 dpi this is 96 / 25.4, about 3.78, so a page 210 mm wide becomes 793
    // pixels once int() cuts the fraction.
    double pxPerMm() const { return m_viewer->m_zoom * logicalDpiX() / 25.4; }
    QSize pageSizePx() const
    {
        const Document *d = m_viewer->document();
        // Without a document the A4 size keeps the surface's geometry defined.
        const QSizeF mm = d ? d->pageSize : QSizeF(210, 297);
        return QSize(int(mm.width() * pxPerMm()), int(mm.height() * pxPerMm()));
    }
    int columns() const { return m_viewer->m_multi ? 2 : 1; }
    int rows() const { return m_viewer->m_multi ? 2 : 1; }

    void relayout()
    {
        // The scroll area is not set to resize its widget, so the surface must size itself. One
        // page of 793 pixels with a 12-pixel gap on either side makes 817.
        const QSize p = pageSizePx();
        resize(columns() * (p.width() + kGap) + kGap, rows() * (p.height() + kGap) + kGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Document *d = m_viewer->document();
        if (!d || d->pageCount() == 0)
            return;
        QPainter p(this);
        const QSize ps = pageSizePx();
        // Multi-page mode shows fixed groups of four: with m_page at 6, first is 6 - 2 = 4 and
        // pages 4 to 7 appear, so the current page need not be the first one on view.
        const int first = m_viewer->m_multi ? m_viewer->m_page - m_viewer->m_page % 4 : m_viewer->m_page;
        for (int i = 0; i < rows() * columns(); ++i) {
            const int page = first + i;
            if (page >= d->pageCount())
                break;
            const QPoint origin(kGap + (i % columns()) * (ps.width() + kGap), kGap + (i / columns()) * (ps.height() + kGap));
            // The shadow goes down first, 3 pixels off, so the white sheet covers all but its
            // right and bottom edges.
            p.fillRect(QRect(origin + QPoint(3, 3), ps), QColor(60, 60, 60));
            p.fillRect(QRect(origin, ps), Qt::white);
            // Saved and restored for each page, or the translations would add up. The clip keeps
            // items that reach past the sheet's edge off the neighbouring pages.
            p.save();
            p.translate(origin);
            p.setClipRect(QRect(QPoint(0, 0), ps));
            paintPage(p, *d, page, pxPerMm(), m_viewer->m_highlight);
            p.restore();
        }
    }

private:
    ReportViewer *m_viewer;
};

namespace {

QAction *viewerAction(QToolBar *bar, QStyle::StandardPixmap icon, const QString &caption, const QString &tip)
{
    QAction *a = bar->addAction(bar->style()->standardIcon(icon), caption);
    a->setToolTip(tip);
    return a;
}

// Must stay ascending: zoomIn() takes the first larger step and zoomOut() searches from the end.
// The constructor selects index 3, the 1.0 that m_zoom starts with.
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

} // namespace

// The order of the toolbar calls is part of the interface: positions must match StandardTool in
// the header, where separators and boxes count too. A tool inserted in between shifts the later
// ones, so callers of tool() would get the wrong action.
ReportViewer::ReportViewer(QWidget *parent) : QWidget(parent)
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("contents"));
    m_contents->hide();
    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *split = new QSplitter(this);
    split->addWidget(m_contents);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_toolBar);
    lay->addWidget(split, 1);

    // Positions 0 to 20: the standard tools with separators and the boxes.
    QAction *contents = viewerAction(m_toolBar, QStyle::SP_FileDialogListView, QString(), QStringLiteral("目录"));
    contents->setCheckable(true);
    connect(contents, &QAction::toggled, m_contents, &QWidget::setVisible);
    m_toolBar->addSeparator();
    connect(viewerAction(m_toolBar, QStyle::SP_DialogSaveButton, QStringLiteral("打印"), QStringLiteral("打印")),
            &QAction::triggered, this, [this] { print(); });
    m_toolBar->addSeparator();
    connect(viewerAction(m_toolBar, QStyle::SP_FileIcon, QString(), QStringLiteral("复制本页")), &QAction::triggered, this,
            &ReportViewer::copyPage);
    m_toolBar->addSeparator();
    connect(viewerAction(m_toolBar, QStyle::SP_FileDialogContentsView, QString(), QStringLiteral("查找")),
            &QAction::triggered, this, &ReportViewer::askFind);
    m_toolBar->addSeparator();
    connect(viewerAction(m_toolBar, QStyle::SP_FileDialogDetailedView, QString(), QStringLiteral("单页显示")),
            &QAction::triggered, this, [this] { setMultiPage(false); });
    connect(viewerAction(m_toolBar, QStyle::SP_FileDialogInfoView, QString(), QStringLiteral("多页显示")),
            &QAction::triggered, this, [this] { setMultiPage(true); });
    m_toolBar->addSeparator();
    connect(viewerAction(m_toolBar, QStyle::SP_ArrowDown, QString(), QStringLiteral("缩小")), &QAction::triggered,
            this, &ReportViewer::zoomOut);
    connect(viewerAction(m_toolBar, QStyle::SP_ArrowUp, QString(), QStringLiteral("放大")), &QAction::triggered, this,
            &ReportViewer::zoomIn);
    m_zoomBox = new QComboBox;
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    for (double z : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(int(z * 100)), z);
    // activated comes from the user's choice and not from setCurrentIndex(), so setZoom() can move
    // the box without being called again.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    m_toolBar->addWidget(m_zoomBox);
    m_toolBar->addSeparator();
    connect(viewerAction(m_toolBar, QStyle::SP_ArrowLeft, QString(), QStringLiteral("上一页")),
            &QAction::triggered, this, &ReportViewer::previousPage);
    connect(viewerAction(m_toolBar, QStyle::SP_ArrowRight, QString(), QStringLiteral("下一页")), &QAction::triggered,
            this, &ReportViewer::nextPage);
    m_pageBox = new QSpinBox;
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setRange(0, 0);
    // Waits for Enter or loss of focus, so typing 12 does not jump to page 1 on the way. The box
    // counts from 1, goTo() from 0.
    connect(m_pageBox, &QSpinBox::editingFinished, this, [this] { goTo(m_pageBox->value() - 1, true); });
    m_toolBar->addWidget(m_pageBox);
    m_toolBar->addSeparator();
    connect(viewerAction(m_toolBar, QStyle::SP_MediaSeekBackward, QString(), QStringLiteral("后退")), &QAction::triggered,
            this, &ReportViewer::goBack);
    connect(viewerAction(m_toolBar, QStyle::SP_MediaSeekForward, QString(), QStringLiteral("前进")),
            &QAction::triggered, this, &ReportViewer::goForward);
    // Connected on the toolbar rather than on single actions, so tools added later through
    // addTool() are reported as well.
    connect(m_toolBar, &QToolBar::actionTriggered, this, &ReportViewer::toolClicked);
    connect(m_contents, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_page)
            goTo(row, true);
    });
    m_zoomBox->setCurrentIndex(3);
    m_view->relayout();
    updateState();
    resize(900, 700);
}

ReportViewer::~ReportViewer() = default;

// Keeps the reader's page number where the new document has it: from page 9, a document of 4 pages
// leads to page 3, an empty one to 0. History and search mark belong to the old pages and are
// dropped. pageChanged is not emitted here, even when the page is clamped.
void ReportViewer::setDocument(std::shared_ptr<const Document> doc)
{
    m_doc = std::move(doc);
    m_back.clear();
    m_forward.clear();
    m_highlight.clear();
    m_page = qBound(0, m_page, qMax(0, pageCount() - 1));
    // Blocked during the rebuild, since a changed current row would call goTo() and write to the
    // history just cleared.
    m_contents->blockSignals(true);
    m_contents->clear();
    for (int i = 0; i < pageCount(); ++i)
        m_contents->addItem(QStringLiteral("第 %1 页").arg(i + 1));
    m_contents->blockSignals(false);
    m_view->relayout();
    updateState();
}

void ReportViewer::clear()
{
    setDocument(nullptr);
}

int ReportViewer::toolCount() const
{
    return int(m_toolBar->actions().size());
}

QAction *ReportViewer::tool(int position) const
{
    const auto actions = m_toolBar->actions();
    return position >= 0 && position < actions.size() ? actions[position] : nullptr;
}

QAction *ReportViewer::addTool(const QString &caption)
{
    return m_toolBar->addAction(caption);
}

void ReportViewer::setCurrentPage(int page)
{
    goTo(page, true);
}

// Moves to a page, clamped to the document. With record set the page being left goes on the back
// history; goBack() and goForward() pass false because they move the entries themselves.
void ReportViewer::goTo(int page, bool record)
{
    if (pageCount() == 0)
        return;
    page = qBound(0, page, pageCount() - 1);
    // Nothing is recorded or emitted for the same page, but the controls are still refreshed so
    // that they show the page really current.
    if (page == m_page) {
        updateState();
        return;
    }
    if (record) {
        m_back.push_back(m_page);
        // A fresh move starts a new branch, so the pages ahead are no longer reachable by going
        // forward.
        m_forward.clear();
    }
    m_page = page;
    // The controls are set before the signal, so a receiver finds them in step with m_page. A
    // repaint is enough, as the document has one page size for its pages.
    updateState();
    m_view->update();
    emit pageChanged(m_page);
}

void ReportViewer::nextPage()
{
    // In multi-page mode this lands on the next group's first page: from 5 it adds 4 - 1 = 3 and
    // gives 8. goTo() clamps a target past the end.
    goTo(m_page + (m_multi ? 4 - m_page % 4 : 1), true);
}

void ReportViewer::previousPage()
{
    // From page 5 in multi-page mode this gives 5 - 1 - 4 = 0, the previous group's first page. A
    // negative result is clamped to 0.
    goTo(m_multi ? m_page - m_page % 4 - 4 : m_page - 1, true);
}

void ReportViewer::goBack()
{
    if (m_back.empty())
        return;
    // The page being left moves to the other stack, which makes the step reversible. Recording in
    // goTo() would clear m_forward right after this push.
    m_forward.push_back(m_page);
    const int p = m_back.back();
    m_back.pop_back();
    goTo(p, false);
}

void ReportViewer::goForward()
{
    if (m_forward.empty())
        return;
    m_back.push_back(m_page);
    const int p = m_forward.back();
    m_forward.pop_back();
    goTo(p, false);
}

void ReportViewer::setMultiPage(bool on)
{
    m_multi = on;
    m_view->relayout();
}

void ReportViewer::setZoom(double zoom)
{
    // The zoom may lie between the steps; the box then shows the nearest one. For 1.4 that is 1.5
    // (0.1 away, against 0.15 for 1.25), and on a tie the smaller step stays, as the comparison is
    // strict.
    m_zoom = qBound(0.1, zoom, 8.0);
    int best = 0;
    for (int i = 0; i < m_zoomBox->count(); ++i)
        if (qAbs(m_zoomBox->itemData(i).toDouble() - m_zoom) < qAbs(m_zoomBox->itemData(best).toDouble() - m_zoom))
            best = i;
    m_zoomBox->setCurrentIndex(best);
    m_view->relayout();
}

void ReportViewer::zoomIn()
{
    // The small margin keeps a zoom that equals a step, give or take rounding, from being set to
    // that same step again. From 4.0 upwards no step is larger and nothing happens.
    for (double z : kZoomSteps)
        if (z > m_zoom + 1e-6) {
            setZoom(z);
            return;
        }
}

void ReportViewer::zoomOut()
{
    // Runs from the largest step down, so the first hit is the nearest smaller one: 8.0 goes to
    // 4.0, 1.4 to 1.25.
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < m_zoom - 1e-6) {
            setZoom(*it);
            return;
        }
}

QString ReportViewer::currentPageText() const
{
    return m_doc ? m_doc->pageText(m_page) : QString();
}

void ReportViewer::copyPage()
{
    if (m_doc)
        QApplication::clipboard()->setText(currentPageText());
}

bool ReportViewer::findText(const QString &text)
{
    m_highlight.clear();
    if (!m_doc || text.isEmpty()) {
        m_view->update();
        return false;
    }
    const int n = pageCount();
    // Starts after the current page and reaches it last, at k = n: of 5 pages, from page 3, the
    // order is 4, 0, 1, 2, 3. Repeating a search therefore moves on to the next hit. With no pages
    // the loop, and its modulo, never runs.
    for (int k = 1; k <= n; ++k) {
        const int p = (m_page + k) % n;
        // A match must lie within one text item; text spread over two items is not joined.
        for (const PageItem &it : m_doc->pages[size_t(p)].items)
            if (it.kind == PageItem::Text && m_doc->itemText(it).contains(text, Qt::CaseInsensitive)) {
                m_highlight = text;
                goTo(p, true);
                // Needed when the hit is on the current page: goTo() then returns without
                // repainting and the mark would not show.
                m_view->update();
                return true;
            }
    }
    m_view->update();
    return false;
}

void ReportViewer::askFind()
{
    QInputDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("查找"));
    dlg.setLabelText(QStringLiteral("查找内容："));
    dlg.setTextValue(m_highlight);
    if (ui::runModal(dlg) != QDialog::Accepted)
        return;
    if (!findText(dlg.textValue()))
        ui::showMessage(QStringLiteral("没有找到“%1”。").arg(dlg.textValue()), ui::Icon::Information);
}

bool ReportViewer::print()
{
    if (!m_doc || pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    // The dialog counts pages from 1, unlike m_page.
    dlg.setMinMax(1, pageCount());
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (ui::runModal(dlg) != QDialog::Accepted)
        return false;
    // For QPrinter a range of 0 to 0 means the whole document, so a range left over from the
    // dialog is cleared unless the user chose one.
    if (printer.printRange() != QPrinter::PageRange)
        printer.setFromTo(0, 0);
    QString why;
    if (!printDocument(*m_doc, printer, &why)) {
        ui::showMessage(why, ui::Icon::Critical);
        return false;
    }
    return true;
}

// Brings the page box and list in line with m_page. Signals are blocked so that selecting the row
// does not come back through goTo(). Without pages the box reads 0 / 0 and no row is selected.
void ReportViewer::updateState()
{
    const int n = pageCount();
    m_pageBox->blockSignals(true);
    m_pageBox->setRange(n > 0 ? 1 : 0, n);
    m_pageBox->setValue(n > 0 ? m_page + 1 : 0);
    m_pageBox->setSuffix(QStringLiteral(" / %1").arg(n));
    m_pageBox->blockSignals(false);
    m_contents->blockSignals(true);
    m_contents->setCurrentRow(n > 0 ? m_page : -1);
    m_contents->blockSignals(false);
}

} // namespace vt::report
