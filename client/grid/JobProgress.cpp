#include "client/grid/JobProgress.h"

#include "client/core/LoginSession.h"
#include "client/grid/JobProgressRecord.h"
#include "platform/db/Recordset.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QDateTime>

namespace vt::grid {

bool FillAirJobProgress(spread::SpreadGrid *grid, const QString &jobNumber)
{
    grid->setMaxRows(0);
    grid->setMaxCols(std::max(grid->MaxCols(), 7));
    // The step and result names come from one statement instead of two
    // lookups per row; a code without a live name leaves its cell empty.
    const auto rs = db::Recordset::read(
        core::Db(),
        QStringLiteral("SELECT l.code, b.cname, s.cname AS step, l.czrq, l.czry, r.cname AS result, l.qksm, l.yx"
                       "  FROM a_kyywczlc l"
                       "  JOIN inf_busid b ON b.code = l.ywlx"
                       "  LEFT JOIN inf_busmanager s ON s.code = l.ywmcdm AND s.busid = l.ywlx AND s.yx = 1"
                       "  LEFT JOIN inf_busmanager r ON r.code = l.czjgdm AND r.busid = l.ywlx AND r.yx = 1"
                       " WHERE l.ywdh = ?"
                       " ORDER BY b.sorder, l.code"),
        {jobNumber});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QString());
        grid->setColHidden(1, true);
        return false;
    }
    const int n = rs->recordCount();
    grid->setMaxRows(n);
    const QColor red = spread::colorFromNumber(255);
    for (int r = 0; r < n; ++r) {
        const int row = r + 1;
        grid->SetText(1, row, rs->at(r, 0).toString());
        grid->SetText(2, row, rs->at(r, 1).toString());
        grid->SetText(3, row, rs->at(r, 2).toString());
        const QVariant when = rs->at(r, 3);
        // A step without a time shows the moment it was listed.
        const QDateTime t = when.isNull() ? QDateTime::currentDateTime() : when.toDateTime();
        grid->SetText(4, row, t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        grid->SetText(5, row, rs->at(r, 4).toString());
        grid->SetText(6, row, rs->at(r, 5).toString());
        grid->SetText(7, row, rs->at(r, 6).toString());
        for (int c = 1; c <= 7; ++c)
            grid->setCellAlignment(c, row, spread::HAlign::Left);
        const bool live = rs->at(r, 7).toInt() != 0;
        grid->setBlockForeColor(1, row, grid->MaxCols(), row, live ? QColor(Qt::black) : red);
    }
    grid->setColHidden(1, true);
    return true;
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
