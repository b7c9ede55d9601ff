#pragma once
// Runs a layout over its rows: bands placed on pages (report and page
// headers and footers, groups, detail), summaries kept exactly in decimals,
// the result a document of page display lists.
#include "platform/report/Layout.h"
#include "platform/report/PageDocument.h"
#include "platform/report/RowSource.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace vt::report {

struct RunOptions {
    QDateTime printDate = QDateTime::currentDateTime();
    // Called after each finished page with the number of pages so far;
    // returning false cancels the run.
    std::function<bool(int)> pageDone;
};

struct RunResult {
    std::shared_ptr<Document> document;
    QString error;
    bool cancelled = false;
    bool ok() const { return document && error.isEmpty() && !cancelled; }
};

RunResult runReport(const Layout &layout, RowSource &rows, const RunOptions &options = {});

} // namespace vt::report
