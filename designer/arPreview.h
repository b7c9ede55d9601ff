#pragma once
// The preview of one template filled with the request's data: the layout is
// loaded, its query run read-only on the program's connection with the
// request's keys bound, and the pages shown in the viewer, whose toolbar
// gets the program's texts and the tools "背景图" and "导出与发送".
#include "platform/report/Layout.h"
#include "platform/report/PageDocument.h"

#include <QObject>
#include <memory>

class QAction;
class QWidget;

namespace vt::report {
class ReportViewer;
}

namespace vt::designer {

// The viewer tool that opens the export window.
inline const QString kExportTool = QStringLiteral("导出与发送");

// Chinese capital amounts and English words for the fields that convert.
void RegisterReportConverters();

// Runs a layout read-only on the program's connection with the request's
// keys bound; a progress dialog over parent lets a long run be stopped.
// The error is empty when the run succeeded; detail gets the server's own
// text of a refused query.
std::shared_ptr<const report::Document> RunTemplate(const report::Layout &layout, QWidget *parent, QString *error,
                                                    QString *detail = nullptr);
// The same with the keys and user of one request. With noRows given, a
// query that finds no row gives no page and sets it.
std::shared_ptr<const report::Document> RunTemplate(const report::Layout &layout, const QString &keys,
                                                    const QString &userName, QWidget *parent, QString *error,
                                                    QString *detail = nullptr, bool *noRows = nullptr);
// What a print request whose query finds nothing says.
inline const QString kNoRowsText = QStringLiteral("没有找到要打印的数据：按本次打印的条件查询不到任何记录，未生成打印页。");

class arPreview : public QObject {
    Q_OBJECT
public:
    arPreview();
    ~arPreview() override;

    // Loads the layout; false with the engine's message when the file is
    // missing, no layout, or has no DataControl1 in Detail.
    bool load(const QString &path, QString *error);
    // Shows the preview window and runs the report.
    report::ReportViewer *show();
    // Runs the report again into the open viewer.
    void run();

    report::Layout &layout() { return m_layout; }
    report::ReportViewer *viewer() const { return m_viewer; }
    std::shared_ptr<const report::Document> pages() const { return m_pages; }
    QString lastError() const { return m_error; }
    // The keys of the request this preview prints.
    QString keys() const { return m_keys; }

    void LocalizePreviewToolbar();
    void ToggleBackgroundImage();

public slots:
    void ActiveReport_ToolbarClick(QAction *tool);

private:
    void ActiveReport_ReportStart();

    report::Layout m_layout;
    QString m_path;
    QString m_keys;
    QString m_userName;
    report::ReportViewer *m_viewer = nullptr;
    std::shared_ptr<const report::Document> m_pages;
    QString m_error;
    QString m_errorDetail;
};

} // namespace vt::designer
