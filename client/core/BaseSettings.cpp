#include "client/core/BaseSettings.h"

#include <QSettings>

namespace vt::core {

void ClsBaseinf::ClassBaseinf()
{
    // The company name is the installation's own; it lives in the program's
    // settings so that each installation sets it once.
    const QSettings settings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("vantorra"),
                             QStringLiteral("vantorra"));
    sCname = settings.value(QStringLiteral("Company/Name"), QStringLiteral("示范国际货运代理有限公司")).toString();
    SBGTS = QStringLiteral("30");
    SXSQJ = QStringLiteral("60");
    SWTDW = QStringLiteral("2");
    SCGS = QStringLiteral("0");
    SCCGS = QStringLiteral("0");
    SGHDW = QStringLiteral("2");
    STZR = QStringLiteral("1");
    SSHR = QStringLiteral("1");
    SFHR = QStringLiteral("2");
    SHYDL = QStringLiteral("1");
    STCH = QStringLiteral("2");
    SBJBGH = QStringLiteral("0");
    SMJGDL = QStringLiteral("1");
    SDCDL = QStringLiteral("0");
    SBXGS = QStringLiteral("0");
    SQT = QStringLiteral("0");
    SGK = QStringLiteral("1");
    SHX = QStringLiteral("1");
    SGJ = QStringLiteral("1");
    SJSDW = QStringLiteral("0");
}

} // namespace vt::core
