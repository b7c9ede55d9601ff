// The viewer: paging, history, find, contents, zoom and its tools.
#include "tests/support/TestMain.h"
#include "platform/report/ReportViewer.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QtTest>

using namespace vt;

namespace {

// Drives a report viewer through its public calls over documents built in memory. viewerPages()
// gives each page one text with its number and the page-count mark, and page four a second text to
// search for. Each test makes its own viewer, so history, zoom and search do not carry over. The
// viewer counts pages from 0 while the texts count from 1, so page 4 reads 第 5 页.
std::shared_ptr<report::Document> viewerPages(int n)
{
    auto doc = std::make_shared<report::Document>();
    doc->fonts.push_back({});
    for (int i = 0; i < n; ++i) {
        report::Page p;
        report::PageItem it;
        it.rect = QRectF(10, 10, 100, 8);
        it.text = QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(report::kPageCountMark);
        // Tells the viewer that the text holds the page-count mark; the tests read it back as the
        // real total, 共 6 页.
        it.flags = report::PageItem::HasPageCount;
        p.items.push_back(it);
        if (i == 3) {
            it.text = QStringLiteral("提单号 HB0001");
            it.flags = 0;
            it.rect.moveTop(30);
            p.items.push_back(it);
        }
        doc->pages.push_back(p);
    }
    return doc;
}

} // namespace

class TestReportViewer : public QObject {
    Q_OBJECT
private slots:
    void pagingAndHistory();
    void findAndCopy();
    void toolsAndZoom();
};

void TestReportViewer::pagingAndHistory()
{
    report::ReportViewer v;
    v.setDocument(viewerPages(6));
    QCOMPARE(v.pageCount(), 6);
    QCOMPARE(v.currentPage(), 0);
    v.nextPage();
    v.nextPage();
    QCOMPARE(v.currentPage(), 2);
    v.goBack();
    QCOMPARE(v.currentPage(), 1);
    v.goForward();
    QCOMPARE(v.currentPage(), 2);
    QVERIFY(!v.canGoForward());
    // A page past the end is held to the last one, index 5, and nextPage() there stays put.
    v.setCurrentPage(99);
    QCOMPARE(v.currentPage(), 5);
    v.nextPage();
    QCOMPARE(v.currentPage(), 5);
    v.setMultiPage(true);
    // With several pages on view one step back covers more than a page, here from 5 to 0.
    v.previousPage();
    QCOMPARE(v.currentPage(), 0);
    // Choosing a row in the contents pane turns to the page of that index.
    v.contentsPane()->setCurrentRow(4);
    QCOMPARE(v.currentPage(), 4);
    QCOMPARE(v.currentPageText(), QStringLiteral("第 5 页 共 6 页"));
}

void TestReportViewer::findAndCopy()
{
    report::ReportViewer v;
    v.setDocument(viewerPages(6));
    QVERIFY(v.findText(QStringLiteral("hb0001")));
    QCOMPARE(v.currentPage(), 3);
    QCOMPARE(v.highlight(), QStringLiteral("hb0001"));
    // A search without a hit leaves the page where it was, so the copy below still takes page
    // four.
    QVERIFY(!v.findText(QStringLiteral("没有的内容")));
    v.copyPage();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第 4 页 共 6 页\n提单号 HB0001"));
}

void TestReportViewer::toolsAndZoom()
{
    report::ReportViewer v;
    QCOMPARE(v.toolCount(), int(report::ReportViewer::StandardToolCount));
    // Separators count as tools and take up an index.
    QVERIFY(v.tool(1)->isSeparator());
    QCOMPARE(v.tool(report::ReportViewer::PrintTool)->text(), QStringLiteral("打印"));
    // Every tool says what it does in Chinese.
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int i = 0; i < v.toolCount(); ++i) {
        const QAction *t = v.tool(i);
        if (t->isSeparator() || t->toolTip().isEmpty())
            continue;
        QVERIFY2(!t->toolTip().contains(latin), qPrintable(t->toolTip()));
    }
    QCOMPARE(v.tool(report::ReportViewer::ZoomInTool)->toolTip(), QStringLiteral("放大"));
    QAction *added = v.addTool(QStringLiteral("mine"));
    QCOMPARE(v.tool(v.toolCount() - 1), added);
    // The spy has to be in place before the trigger, or the click would go unrecorded.
    QSignalSpy clicks(&v, &report::ReportViewer::toolClicked);
    added->trigger();
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<QAction *>(), added);
    v.setDocument(viewerPages(2));
    v.zoomIn();
    QCOMPARE(v.zoom(), 1.25);
    v.zoomOut();
    v.zoomOut();
    // Two steps out from 1.25 end at 0.75.
    QCOMPARE(v.zoom(), 0.75);
    // Without a document nothing is printed and no dialog opens.
    v.clear();
    QVERIFY(!v.print());
}

VT_TEST_MAIN(TestReportViewer)
#include "tst_reportviewer.moc"
