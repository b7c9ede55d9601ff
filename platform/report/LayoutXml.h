#pragma once
// The layout file (.rpx): UTF-8 XML of our own. Reading keeps whatever a
// later version adds; writing is byte-stable (read then write gives the
// same bytes) and never writes connection data.
#include "platform/report/Layout.h"

#include <QByteArray>
#include <QString>

namespace vt::report {

inline const QString kLayoutNamespace = QStringLiteral("urn:vantorra:report-layout");

bool readLayout(const QByteArray &xml, Layout *layout, QString *error);
QByteArray writeLayout(const Layout &layout);

// File forms; errors name the file.
bool loadLayoutFile(const QString &path, Layout *layout, QString *error);
bool saveLayoutFile(const QString &path, const Layout &layout, QString *error);

} // namespace vt::report
