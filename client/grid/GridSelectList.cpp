/*
 * Turns a grid's layout rows into the column list of a SELECT. selectColumnsBuild finds the rows,
 * trying the user's own first and then the fallbacks, and drops fields that are not plain names;
 * ListColumnsSql then writes the rest as SQL. The public builders differ in the fallback they
 * choose, in whether they report skipped columns and in the leading SELECT. LayoutColumnsByCaption
 * does its own search, because it also wants hidden columns.
 */
#include "client/grid/GridSelectList.h"

#include "client/core/LoginSession.h"
#include "client/grid/GridLayout.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

namespace vt::grid {

namespace {

// Which server rows stand in when the user has none: Factory takes the 'system' rows whole, hidden
// ones included, while Defaults takes the '' rows with visible at 1.
enum class SelectListFallback { Factory, Defaults };

// A layout row's caption: its own, else the field's column name.
QString captionOf(const QString &field, const QString &cName)
{
    const QString caption = cName.trimmed();
    // With a blank caption, field l.czrq is headed czrq; a field without a dot is used whole.
    return caption.isEmpty() ? field.section(QLatin1Char('.'), -1) : caption;
}

// A failed read and a layout without visible rows both come back as an empty vector, so the caller
// goes on to its fallbacks in either case.
std::vector<GridModeRow> selectListVisibleRows(bool useLocal, const QString &objectName)
{
    std::optional<std::vector<GridModeRow>> rows;
    if (useLocal)
        rows = LocalGridLayout(core::login().userId).rows(objectName);
    else
        rows = ServerGridRows(objectName, core::login().userId);
    std::vector<GridModeRow> out;
    if (rows)
        for (const GridModeRow &r : *rows)
            if (r.visible == 1)
                out.push_back(r);
    return out;
}

std::vector<ListColumn> selectColumnsBuild(spread::SpreadGrid *grid, const QString &objectName,
                                           SelectListFallback fallback, QStringList *skipped = nullptr)
{
    if (grid) {
        ApplySpreadTextTip(grid);
        // The columns go before any row is looked up, so the grid ends up without columns even
        // when the list turns out empty.
        grid->setMaxCols(0);
    }
    // The file is made only when there is none yet. If that brings no factory rows either, the
    // user's rows on the server are read instead.
    const bool useLocal = LocalGridLayout(core::login().userId).exists() || CreateLocalGridFile(objectName);
    std::vector<GridModeRow> rows = selectListVisibleRows(useLocal, objectName);
    if (rows.empty()) {
        // The reload only reports whether rows were copied, so they are read again here. Once it
        // succeeds the server fallback is not tried, even if the second read finds nothing
        // visible.
        if (LoadSystemGridLayout(objectName)) {
            rows = selectListVisibleRows(useLocal, objectName);
        } else if (core::IsConnected() && !core::Db().lastError().isError()) {
            // (A read that failed has said why: the server's rows are out of
            // reach too.)
            ui::showMessage(QStringLiteral("用户本地配置文件不全，将使用服务器配置。"), ui::Icon::Warning,
                            ui::kDefaultTitle);
            const bool factory = fallback == SelectListFallback::Factory;
            auto server = ServerGridRows(objectName, factory ? QStringLiteral("system") : QStringLiteral(""));
            if (server)
                for (const GridModeRow &r : *server)
                    if (factory || r.visible == 1)
                        rows.push_back(r);
        }
    }
    std::vector<ListColumn> columns;
    for (const GridModeRow &r : rows) {
        const QString field = r.fieldName.trimmed();
        // The field goes into the statement unquoted, hence the check. A refused field costs the
        // list that one column, not the whole list.
        if (db::isPlainIdentifier(field)) {
            columns.push_back({field, captionOf(field, r.cName)});
        } else if (skipped) {
            // captionOf is not used here: without a caption the whole field is reported, so a text
            // with dots in it is not cut to its last part.
            skipped->append(r.cName.trimmed().isEmpty() ? field : r.cName.trimmed());
        }
    }
    return columns;
}

QString selectListBuild(spread::SpreadGrid *grid, const QString &objectName, SelectListFallback fallback,
                        QStringList *skipped = nullptr)
{
    return ListColumnsSql(selectColumnsBuild(grid, objectName, fallback, skipped));
}

} // namespace

QString ListColumnsSql(const std::vector<ListColumn> &columns)
{
    // No columns give an empty string, which the callers test before they put SELECT in front.
    QStringList items;
    for (const ListColumn &c : columns) {
        if (c.caption.isEmpty()) {
            items << c.expression;
            continue;
        }
        QString alias = c.caption;
        // A quote inside a quoted SQL name is written twice: caption A"B becomes "A""B".
        alias.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        items << c.expression + QStringLiteral(" AS \"") + alias + QLatin1Char('"');
    }
    return items.join(QLatin1Char(','));
}

std::vector<ListColumn> BuildGridSelectColumns(spread::SpreadGrid *grid, const QString &objectName,
                                               QStringList *skipped)
{
    return selectColumnsBuild(grid, objectName, SelectListFallback::Factory, skipped);
}

std::vector<ListColumn> LayoutColumnsByCaption(const QString &objectName, const QStringList &captions)
{
    std::vector<ListColumn> out;
    if (captions.isEmpty())
        return out;
    LocalGridLayout local(core::login().userId);
    std::vector<GridModeRow> rows;
    if (local.exists())
        if (auto own = local.rows(objectName))
            rows = std::move(*own);
    // Factory rows are added behind the user's own, so the search below, which stops at the first
    // match, prefers the user's column. If this read fails, the user's rows are searched alone.
    if (auto factory = ServerGridRows(objectName, QStringLiteral("system")))
        rows.insert(rows.end(), factory->begin(), factory->end());
    for (const QString &caption : captions) {
        for (const GridModeRow &r : rows) {
            const QString field = r.fieldName.trimmed();
            const QString named = captionOf(field, r.cName);
            // The row's caption is trimmed but the wanted one is not, so a wanted caption with
            // outer spaces finds nothing. A row with the right caption but an unusable field is
            // passed over, and a later row may still match. The result follows the order of
            // captions.
            if (named == caption && db::isPlainIdentifier(field)) {
                out.push_back({field, named});
                break;
            }
        }
    }
    return out;
}

// Field l.code with a blank caption gives l.code AS "code"; unlike ListColumnsSql, an alias is
// written for each accepted field.
QString GridSelectItem(const QString &fieldName, const QString &caption)
{
    const QString field = fieldName.trimmed();
    if (!db::isPlainIdentifier(field))
        return {};
    QString alias = captionOf(field, caption);
    alias.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return field + QStringLiteral(" AS \"") + alias + QLatin1Char('"');
}

QString BuildGridSelectList(spread::SpreadGrid *grid, const QString &objectName)
{
    const QString list = selectListBuild(grid, objectName, SelectListFallback::Factory);
    // An empty list yields an empty string rather than a bare SELECT, so callers can test the
    // result for emptiness.
    return list.isEmpty() ? QString() : QStringLiteral("SELECT ") + list;
}

QString BuildGridSelectList(spread::SpreadGrid *grid, const QString &objectName, QStringList *skipped)
{
    const QString list = selectListBuild(grid, objectName, SelectListFallback::Factory, skipped);
    return list.isEmpty() ? QString() : QStringLiteral("SELECT ") + list;
}

QString BuildGridSelectListWithDefaults(spread::SpreadGrid *grid, const QString &objectName)
{
    return selectListBuild(grid, objectName, SelectListFallback::Defaults);
}

QString BuildSelectList(const QString &objectName)
{
    // The null grid skips the text tips and the clearing of columns; the rows are found the same
    // way.
    const QString list = selectListBuild(nullptr, objectName, SelectListFallback::Factory);
    return list.isEmpty() ? QString() : QStringLiteral("SELECT ") + list;
}

} // namespace vt::grid
