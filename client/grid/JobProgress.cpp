/*
 * Lists a job's operation steps in a grid and voids one of them on request. Both paths build their
 * ListDefinition with jobProgressList, so the row checked before voiding is described just as it
 * was loaded. Voiding relies on the grid having been filled here: it takes the step's code from
 * hidden column 1. It then checks the owner on the server, rebuilds the row as shown, and passes
 * it with a way to read it again to PressOnShownRow, whose result EndPress concludes.
 */
#include "client/grid/JobProgress.h"

#include "client/core/LoginSession.h"
#include "client/grid/JobProgressRecord.h"
#include "client/grid/ListLoader.h"
#include "client/grid/ShownListRow.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QColor>

namespace vt::grid {

namespace {

// The job's steps as the grid lists them.
ListDefinition jobProgressList(const QString &jobNumber)
{
    // The step and result names come from the same statement; a code
    // without a live name leaves its cell empty, a step without a time its
    // time cell (never the clock's, which no two lists would show alike).
    ListDefinition def;
    def.rowsOf = QStringLiteral("a_kyywczlc");
    def.rowsOfKey = {{QStringLiteral("code"), QStringLiteral("l.code")}};
    def.columns = {{QStringLiteral("l.code"), QStringLiteral("code")},
                   {QStringLiteral("b.cname"), QStringLiteral("flow")},
                   {QStringLiteral("s.cname"), QStringLiteral("step")},
                   {QStringLiteral("to_char(l.czrq, 'YYYY-MM-DD HH24:MI:SS')"),
                    QStringLiteral("czrq")},
                   {QStringLiteral("l.czry"), QStringLiteral("czry")},
                   {QStringLiteral("r.cname"), QStringLiteral("result")},
                   {QStringLiteral("l.qksm"), QStringLiteral("qksm")},
                   {QStringLiteral("coalesce(l.yx, 0) <> 0"), QStringLiteral("yx")}};
    // The yx = 1 tests stand in the ON clauses on purpose: in a WHERE they would drop steps whose
    // step or result name is no longer live. The flow is a plain JOIN, so a step without a
    // matching inf_busid row is not listed.
    def.from = QStringLiteral(" FROM a_kyywczlc l"
                              " JOIN inf_busid b ON b.code = l.ywlx"
                              " LEFT JOIN inf_busmanager s ON s.code = l.ywmcdm AND s.busid = l.ywlx AND s.yx = 1"
                              " LEFT JOIN inf_busmanager r ON r.code = l.czjgdm AND r.busid = l.ywlx AND r.yx = 1");
    def.fixed = {QStringLiteral(" WHERE l.ywdh = ?"), {jobNumber}};
    // Within one flow order the code decides, compared as text, so 10 comes before 2.
    def.orderBy = QStringLiteral(" ORDER BY b.sorder, lower(l.code::text)");
    def.intoGridColumns = true;
    // Entry i is the grid column for def.columns[i]: czry, at index 4, goes to column 5. The 0 for
    // yx means it is read but has no column of its own.
    def.fieldColumns = {1, 2, 3, 4, 5, 6, 7, 0};
    def.activateFirstRow = false;
    // A voided step stays listed, in red.
    def.colorField = 7;
    def.rowForeColor = [](const QString &live) {
        return live == u"1" ? QColor(Qt::black) : spread::colorFromNumber(255);
    };
    return def;
}

} // namespace

bool FillAirJobProgress(spread::SpreadGrid *grid, const QString &jobNumber)
{
    // The old rows go before the load, so a failed one does not leave another job's steps on show.
    grid->setMaxRows(0);
    // The definition fills columns up to 7; a grid that already has more keeps them.
    grid->setMaxCols(std::max(grid->MaxCols(), 7));
    for (int c = 1; c <= 7; ++c)
        grid->setColAlignment(c, spread::HAlign::Left);
    const ListDefinition def = jobProgressList(jobNumber);
    const bool ok = ListLoader(def).load(grid, {});
    grid->setColHidden(1, true);
    return ok;
}

bool VoidOwnJobProgressRow(core::SavedReadBack &back, spread::SpreadGrid *grid, int row, const QString &jobNumber,
                           const QString &errorTitle)
{
    const QString code = grid->GetText(1, row);
    db::Connection &db = core::Db();
    const QVariant owner = db.scalar(QStringLiteral("SELECT czryid FROM a_kyywczlc WHERE code = ?"), {code});
    // Asked before the owner is looked at, because a failed read must not be taken for a step
    // without an owner.
    if (db.lastError().isError()) {
        ui::showMessage(db.lastError().message, ui::Icon::Warning, errorTitle);
        return false;
    }
    // A missing step, a null owner and a blank owner all end as an empty ID and are refused below,
    // even if the current user's ID were blank too.
    const QString ownerId = owner.isNull() ? QString() : owner.toString().trimmed();
    if (ownerId.isEmpty() || ownerId.compare(core::login().userId.trimmed(), Qt::CaseInsensitive) != 0) {
        ui::showMessage(QStringLiteral("只能删除本人录入的操作记录！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // The step as the grid lists it: one another desk changed or voided
    // since is named, not voided.
    const ListDefinition def = jobProgressList(jobNumber);
    core::ShownRow shown = ShownListRow(grid, row, def, QStringLiteral("操作记录“%1”").arg(grid->GetText(3, row).trimmed()),
                                        QStringLiteral("a_kyywczlc"), {QStringLiteral("code")}, {code});
    shown.alias = QStringLiteral("l");
    // Named by the grid's heads.
    std::vector<core::ShownField> fields;
    // shown.fields is taken to hold the visible columns in definition order, so next moves on only
    // when a column is visible. With just column 1 hidden, code is skipped, flow takes field 0,
    // and yx is skipped for its column 0. The tests here must agree with the choice ShownListRow
    // makes, or captions would land on the wrong fields.
    size_t next = 0;
    for (size_t i = 0; i < def.columns.size() && next < shown.fields.size(); ++i) {
        const int col = i < def.fieldColumns.size() ? def.fieldColumns[i] : 0;
        if (col <= 0 || col > grid->MaxCols() || grid->ColHidden(col))
            continue;
        core::ShownField f = shown.fields[next++];
        // A blank heading leaves the caption that ShownListRow gave.
        if (const QString head = grid->GetText(col, 0).trimmed(); !head.isEmpty())
            f.caption = head;
        fields.push_back(f);
    }
    shown.fields = fields;
    // Voiding sets yx to 0 and keeps the row, so this value, not a missing row, marks a step as
    // gone.
    shown.goneColumn = QStringLiteral("yx");
    shown.goneValue = QStringLiteral("0");
    QStringList expressions;
    for (const core::ShownField &f : shown.fields)
        expressions << QStringLiteral("(%1)::text").arg(f.expression);
    // Read again as the list reads it (the step's names come from its flow).
    shown.readShown = [expressions, from = def.from, code](QStringList &now, QString &why) {
        auto rs = core::Db().query(QStringLiteral("SELECT ") + expressions.join(u',') + from
                                       + QStringLiteral(" WHERE l.code = ?"),
                                   {code});
        if (!rs) {
            why = core::Db().lastError().message;
            return false;
        }
        // A step that no longer exists returns true with an empty list; false is kept for a failed
        // read, with the reason in why.
        now.clear();
        if (rs->recordCount() > 0) {
            rs->moveFirst();
            for (int i = 0; i < expressions.size(); ++i)
                now << rs->at(0, i).toString();
        }
        return true;
    };
    // The work captures code by reference, so it has to run before this function returns.
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), shown, core::RecordWork<A_KYYWCZLC>([&code](A_KYYWCZLC &step) {
            return step.Void(code);
        }));
    // A refused or failed press is explained here unless the result is marked quiet; either way
    // the caller gets false.
    if (!core::EndPress(back, done, shown.name + QStringLiteral("的删除"), {}, errorTitle)) {
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Warning, errorTitle);
        return false;
    }
    return true;
}

} // namespace vt::grid
