#pragma once
// A PDF's text as pdftotext lays it out, to check what a page prints.
#include "tests/support/ProcessWait.h"

#include <QProcess>
#include <QString>

namespace vt::test {

// The text of every page, or "pdftotext failed: …" when it could not be read.
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!waitForExit(p) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + p.errorString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace vt::test
