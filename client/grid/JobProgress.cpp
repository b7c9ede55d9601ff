#include "client/grid/JobProgress.h"

#include "client/core/LoginSession.h"
#include "client/grid/JobProgressRecord.h"
#include "client/grid/ListLoader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QColor>

namespace vt::grid {

bool FillAirJobProgress(spread::SpreadGrid *grid, const QString &jobNumber)
{
    grid->setMaxRows(0);
    grid->setMaxCols(std::max(grid->MaxCols(), 7));
    for (int c = 1; c <= 7; ++c)
        grid->setColAlignment(c, spread::HAlign::Left);
    // The step and result names come from the same statement; a code
    // without a live name leaves its cell empty. A step without a time
    // shows the moment it was listed.
    ListDefinition def;
    def.columns = {{QStringLiteral("l.code"), QStringLiteral("code")},
                   {QStringLiteral("b.cname"), QStringLiteral("flow")},
                   {QStringLiteral("s.cname"), QStringLiteral("step")},
                   {QStringLiteral("to_char(coalesce(l.czrq, localtimestamp), 'YYYY-MM-DD HH24:MI:SS')"),
                    QStringLiteral("czrq")},
                   {QStringLiteral("l.czry"), QStringLiteral("czry")},
                   {QStringLiteral("r.cname"), QStringLiteral("result")},
                   {QStringLiteral("l.qksm"), QStringLiteral("qksm")},
                   {QStringLiteral("coalesce(l.yx, 0) <> 0"), QStringLiteral("yx")}};
    def.from = QStringLiteral(" FROM a_kyywczlc l"
                              " JOIN inf_busid b ON b.code = l.ywlx"
                              " LEFT JOIN inf_busmanager s ON s.code = l.ywmcdm AND s.busid = l.ywlx AND s.yx = 1"
                              " LEFT JOIN inf_busmanager r ON r.code = l.czjgdm AND r.busid = l.ywlx AND r.yx = 1");
    def.fixed = {QStringLiteral(" WHERE l.ywdh = ?"), {jobNumber}};
    def.orderBy = QStringLiteral(" ORDER BY b.sorder, lower(l.code::text)");
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2, 3, 4, 5, 6, 7, 0};
    def.activateFirstRow = false;
    // A voided step stays listed, in red.
    def.colorField = 7;
    def.rowForeColor = [](const QString &live) {
        return live == u"1" ? QColor(Qt::black) : spread::colorFromNumber(255);
    };
    const bool ok = ListLoader(def).load(grid, {});
    grid->setColHidden(1, true);
    return ok;
}

bool VoidOwnJobProgressRow(const QString &code, const QString &errorTitle)
{
    db::Connection &db = core::Db();
    const QVariant owner = db.scalar(QStringLiteral("SELECT czryid FROM a_kyywczlc WHERE code = ?"), {code});
    if (db.lastError().isError()) {
        ui::showMessage(db.lastError().message, ui::Icon::Warning, errorTitle);
        return false;
    }
    const QString ownerId = owner.isNull() ? QString() : owner.toString().trimmed();
    if (ownerId.isEmpty() || ownerId.compare(core::login().userId.trimmed(), Qt::CaseInsensitive) != 0) {
        ui::showMessage(QStringLiteral("只能删除本人录入的操作记录！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    A_KYYWCZLC step;
    if (!step.Void(code)) {
        ui::showMessage(step.lastError().message, ui::Icon::Warning, errorTitle);
        return false;
    }
    return true;
}

} // namespace vt::grid
