/*
 * Builds a query over the flow states from the mode, runs it and adds each row to the combo as a
 * name with its numeric id. Failures are shown to the user here, so the caller needs only the
 * result.
 */
#include "client/core/StateCombo.h"

#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "platform/ui/Messages.h"

#include <QComboBox>

namespace vt::core {

bool FillStateCombo(QComboBox *combo, const QString &businessCode, int mode)
{
    QString sql = QStringLiteral("SELECT bfsid, cname FROM inf_busiflowstate WHERE nullity = 1");
    QVariantList params;
    // With a mode other than 0, 1 or 2 the flow filter is left out, and the live states of every
    // flow are listed.
    if (mode == 0 || mode == 1 || mode == 2) {
        sql += QStringLiteral(" AND busid = ?");
        params << businessCode;
        if (mode == 0)
            sql += QStringLiteral(" AND isfirst <> 1");
    }
    sql += QStringLiteral(" ORDER BY sorder, bfsid");
    if (!IsConnected()) {
        ui::showMessage(QStringLiteral("数据库未连接"), ui::Icon::Warning, QStringLiteral("系统提示："));
        return false;
    }
    auto rs = Db().query(sql, params);
    // Cleared only after the connection check: without a connection the combo keeps its old items,
    // while a failed query leaves it without them.
    combo->clear();
    if (mode == 2)
        combo->addItem(QStringLiteral("(全部)"), 0);
    if (!rs) {
        ui::showMessage(Db().lastError().message, ui::Icon::Warning, QStringLiteral("系统提示："));
        return false;
    }
    if (rs->recordCount() == 0) {
        ui::showMessage(LookupValue(QStringLiteral("Inf_BusinessFlow"), QStringLiteral("BusID"), QStringLiteral("CName"),
                                    businessCode)
                            + QStringLiteral("未设置有效状态!"),
                        ui::Icon::Warning, QStringLiteral("系统提示:"));
        return false;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        combo->addItem(rs->at(r, 1).toString(), rs->at(r, 0).toInt());
    // In mode 2 this selects "(全部)", otherwise the first state by sorder.
    combo->setCurrentIndex(0);
    return true;
}

} // namespace vt::core
