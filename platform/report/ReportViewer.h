#pragma once
// Shows the pages of a run: single or several pages, zoom, paging, history,
// find, copy, contents and print. Embeddable, or on its own as the preview
// window. Its toolbar is a row of tools addressed by position; the program
// sets their captions and tooltips and may add tools at the end.
#include "platform/report/PageDocument.h"

#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace vt::report {

class PageView;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    // Positions of the standard tools; the others are separators and boxes.
    enum StandardTool {
        ContentsTool = 0, PrintTool = 2, CopyTool = 4, FindTool = 6, SinglePageTool = 8, MultiPageTool = 9,
        ZoomOutTool = 11, ZoomInTool = 12, ZoomBoxTool = 13, PreviousPageTool = 15, NextPageTool = 16,
        PageBoxTool = 17, BackTool = 19, ForwardTool = 20, StandardToolCount = 21
    };

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    void setDocument(std::shared_ptr<const Document> doc);
    const Document *document() const { return m_doc.get(); }
    std::shared_ptr<const Document> sharedDocument() const { return m_doc; }
    void clear();

    int pageCount() const { return m_doc ? m_doc->pageCount() : 0; }
    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    bool multiPage() const { return m_multi; }
    void setMultiPage(bool on);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // The toolbar's tools in order (separators and boxes count).
    QToolBar *toolBar() const { return m_toolBar; }
    int toolCount() const;
    QAction *tool(int position) const;
    QAction *addTool(const QString &caption);

    // Goes to the next page (from the current one, wrapping) that holds the
    // text and marks it; false when no page does.
    bool findText(const QString &text);
    QString highlight() const { return m_highlight; }
    QString currentPageText() const;
    bool canGoBack() const { return !m_back.empty(); }
    bool canGoForward() const { return !m_forward.empty(); }
    QListWidget *contentsPane() const { return m_contents; }

public slots:
    void nextPage();
    void previousPage();
    void goBack();
    void goForward();
    void zoomIn();
    void zoomOut();
    void copyPage();
    void askFind();
    // The print dialog, then the chosen pages on the chosen printer.
    bool print();

signals:
    // Every tool click, standard or added, with the tool.
    void toolClicked(QAction *tool);
    void pageChanged(int page);

private:
    void goTo(int page, bool record);
    void updateState();

    std::shared_ptr<const Document> m_doc;
    QToolBar *m_toolBar;
    QListWidget *m_contents;
    QScrollArea *m_scroll;
    PageView *m_view;
    QComboBox *m_zoomBox;
    QSpinBox *m_pageBox;
    int m_page = 0;
    bool m_multi = false;
    double m_zoom = 1.0;
    QString m_highlight;
    std::vector<int> m_back, m_forward;
    friend class PageView;
};

} // namespace vt::report
