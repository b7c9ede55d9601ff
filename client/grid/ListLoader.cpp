#include "client/grid/ListLoader.h"
#include "client/core/StoredKey.h"
#include "client/grid/ShownListRow.h"

#include "client/core/BusyCursor.h"
#include "client/core/DeskWrites.h"
#include "client/core/DocumentLines.h"
#include "client/core/OnePress.h"
#include "client/core/LoginSession.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridSelectList.h"
#include "platform/db/LikePattern.h"
#include "platform/db/RowReader.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <memory>
#include <algorithm>
#include <QRegularExpression>
#include <array>
#include <vector>

namespace vt::grid {

namespace {

// The column's kind from the field's type: numbers sort as numbers, stand
// right and go to a workbook as numbers; dates as dates. Codes kept as text
// stay text whatever they look like.
spread::CellType listCellTypeOf(const db::RowReader &reader, int field)
{
    if (reader.isDecimal(field))
        return spread::CellType::Float;
    switch (reader.fieldType(field)) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return spread::CellType::Integer;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return spread::CellType::Date;
    default:
        return spread::CellType::Edit;
    }
}

} // namespace

bool IsMoneyCaption(const QString &caption)
{
    // Counts, weights, sizes and rates are no money even beside a price.
    static const QRegularExpression quantity(
        QStringLiteral("数量|件数|重量|毛重|净重|体积|尺码|汇率|比例|率$|天数|票数|笔数|次数|箱量|箱数|序号"));
    static const QRegularExpression money(
        QStringLiteral("金额|余额|单价|价格|运价|底价|售价|报价|佣金|费|合计|小计|总计|利润|应收|应付|收入|支出|成本|"
                       "借方|贷方|本币|外币|(?<![A-Za-z])(RMB|CNY|USD|HKD|EUR|JPY|GBP)(?![A-Za-z])"),
        QRegularExpression::CaseInsensitiveOption);
    const QString c = caption.trimmed();
    return money.match(c).hasMatch() && !quantity.match(c).hasMatch();
}

void ReportListError(const QString &operation, const db::DbError &error, const QString &title)
{
    if (operation.isEmpty())
        ui::showMessage(error.message, ui::Icon::Warning, title.isEmpty() ? ui::programTitle() : title);
    else
        ui::showProgramError(operation, error.code, error.message);
}

void ListLoader::fail(const QString &code, const QString &message)
{
    m_error = {code, message};
}

QStringList ListLoader::layoutSearchColumns(const QString &objectName, QString *error)
{
    LocalGridLayout local(core::login().userId);
    const auto rows = local.rows(objectName, error);
    QStringList out;
    if (!rows)
        return out;
    for (const GridModeRow &r : *rows)
        if (r.mhjs != 0 && db::isPlainIdentifier(r.fieldName.trimmed()))
            out << r.fieldName.trimmed();
    return out;
}

ListFilter ListLoader::searchFilter(const QStringList &columns, const QString &text)
{
    ListFilter f;
    QStringList parts;
    for (const QString &c : columns) {
        if (!db::isPlainIdentifier(c))
            continue;
        parts << QStringLiteral("CAST(%1 AS text) ILIKE ? ESCAPE '\\'").arg(c);
        f.values << db::likeContains(text);
    }
    if (!parts.isEmpty())
        f.sql = QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return f;
}

namespace {

int gPageRows = 300;

} // namespace

int ListLoader::pageRows() { return gPageRows; }
void ListLoader::setPageRows(int rows) { gPageRows = rows; }

std::vector<OrderTerm> OrderTermsOf(const QString &orderBy)
{
    static const QRegularExpression head(QStringLiteral("^\\s*ORDER\\s+BY\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tail(
        QStringLiteral("^(.*?)(?:\\s+(ASC|DESC))?(?:\\s+NULLS\\s+(FIRST|LAST))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString text = orderBy;
    text.remove(head);
    std::vector<OrderTerm> out;
    const auto take = [&out](const QString &term) {
        const QRegularExpressionMatch m = tail.match(term.trimmed());
        if (!m.hasMatch() || m.captured(1).trimmed().isEmpty())
            return;
        OrderTerm t;
        t.expression = m.captured(1).trimmed();
        t.descending = m.captured(2).compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
        t.nullsFirst = m.captured(3).isEmpty() ? t.descending
                                                : m.captured(3).compare(QStringLiteral("FIRST"), Qt::CaseInsensitive) == 0;
        out.push_back(t);
    };
    int depth = 0, start = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            take(text.mid(start, i - start));
            start = i + 1;
        }
    }
    take(text.mid(start));
    return out;
}

ListFilter RowsAfter(const std::vector<OrderTerm> &terms, const std::vector<std::optional<QByteArray>> &last,
                     bool neverNull)
{
    ListFilter f;
    if (terms.empty() || last.size() != terms.size()) {
        f.sql = QStringLiteral(" AND FALSE");
        return f;
    }
    const auto value = [](const QByteArray &v) { return QVariant(QString::fromUtf8(v)); };
    bool oneDirection = true, anyNull = false;
    for (size_t i = 0; i < terms.size(); ++i) {
        oneDirection = oneDirection && terms[i].descending == terms[0].descending;
        anyNull = anyNull || !last[i];
    }
    if (neverNull && oneDirection && !anyNull) {
        QStringList columns, marks;
        for (size_t i = 0; i < terms.size(); ++i) {
            columns << terms[i].expression;
            marks << QStringLiteral("?");
            f.values << value(*last[i]);
        }
        f.sql = QStringLiteral(" AND ((%1) %2 (%3))")
                    .arg(columns.join(QStringLiteral(", ")), terms[0].descending ? QStringLiteral("<") : QStringLiteral(">"),
                         marks.join(QStringLiteral(", ")));
        return f;
    }
    // Term by term: equal on the terms before, after on this one, NULLs
    // where the order puts them.
    QStringList alternatives;
    QString equalBefore;
    QVariantList equalValues;
    for (size_t i = 0; i < terms.size(); ++i) {
        const OrderTerm &t = terms[i];
        const QString e = QStringLiteral("(%1)").arg(t.expression);
        QString after;
        QVariantList afterValues;
        if (!last[i]) {
            if (t.nullsFirst)
                after = e + QStringLiteral(" IS NOT NULL");
        } else {
            after = e + (t.descending ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
            afterValues << value(*last[i]);
            if (!t.nullsFirst)
                after = QStringLiteral("(%1 OR %2 IS NULL)").arg(after, e);
        }
        if (!after.isEmpty()) {
            alternatives << QStringLiteral("(") + equalBefore + after + QStringLiteral(")");
            f.values += equalValues;
            f.values += afterValues;
        }
        if (last[i]) {
            equalBefore += e + QStringLiteral(" = ? AND ");
            equalValues << value(*last[i]);
        } else {
            equalBefore += e + QStringLiteral(" IS NULL AND ");
        }
    }
    f.sql = alternatives.isEmpty() ? QStringLiteral(" AND FALSE")
                                   : QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + u')';
    return f;
}

bool ListLoader::paged() const { return !m_def.rowKey.isEmpty() && m_def.rowLimit <= 0 && !m_def.intoGridColumns; }

bool ListLoader::buildParts(const ListRequest &request, const QString &select, Parts *parts)
{
    QString where = m_def.fixed.sql;
    QVariantList v = m_def.fixed.values;
    if (!request.state.isEmpty() && !m_def.stateColumn.isEmpty()) {
        where += QStringLiteral(" AND %1 = ?").arg(m_def.stateColumn);
        v << request.state.trimmed();
    }
    where += request.condition.sql;
    v += request.condition.values;
    if (!request.searchText.isEmpty()) {
        const ListFilter search = searchFilter(m_def.searchColumns, request.searchText);
        where += search.sql;
        v += search.values;
    }
    // Tables the list may read are joined only when something names them.
    QString from = m_def.from;
    const QString named = (select + where).toLower();
    for (const ListJoin &j : m_def.joins)
        if (named.contains(j.table.toLower() + QLatin1Char('.')))
            from += j.clause;
    // The list's own values are only the conditions', so they stay in order
    // wherever the conditions stand, once for each place that names them.
    if (const qsizetype places = from.count(kListConditions); places > 0) {
        from.replace(kListConditions, where);
        where.clear();
        const QVariantList once = v;
        for (qsizetype k = 1; k < places; ++k)
            v += once;
    }
    QString order = m_def.orderBy;
    // A page goes on where the last ended only in an order no two rows share.
    if (paged())
        order = (order.trimmed().isEmpty() ? QStringLiteral(" ORDER BY ") : order + QStringLiteral(", "))
              + m_def.rowKey.join(QStringLiteral(", "));
    *parts = {select, from, where, order, v};
    return true;
}

QString ListLoader::trailingSelect(const QString &order)
{
    QString out;
    const std::vector<OrderTerm> terms = OrderTermsOf(order);
    for (size_t i = 0; i < terms.size(); ++i)
        out += QStringLiteral(", %1 AS vt_after_%2").arg(terms[i].expression).arg(i + 1);
    return out;
}

bool ListLoader::buildStatement(const ListRequest &request, QString *sql, QVariantList *values)
{
    Parts p;
    return buildStatement(request, sql, values, &p);
}

bool ListLoader::buildStatement(const ListRequest &request, QString *sql, QVariantList *values, Parts *parts)
{
    m_error = {};
    const QString select = listSelect();
    if (select.isEmpty()) {
        fail(QString(), QStringLiteral("请设置配置文件！"));
        return false;
    }
    buildParts(request, select, parts);
    *sql = parts->select + parts->from + parts->where + parts->order;
    *values = parts->values;
    if (m_def.rowLimit > 0) {
        *sql += QStringLiteral(" LIMIT ?");
        *values << m_def.rowLimit;
    }
    return true;
}

bool ListLoader::readFigures(const ListRequest &request, const QString &selectList, const QString &groupBy,
                             db::Recordset *out)
{
    m_error = {};
    Parts p;
    buildParts(request, QStringLiteral("SELECT ") + selectList, &p);
    auto rs = core::Db().query(p.select + p.from + p.where + groupBy, p.values);
    if (!rs) {
        m_error = core::Db().lastError();
        return false;
    }
    *out = std::move(*rs);
    return true;
}

namespace {

// The rest of a list read a page at a time. Each page goes on after the
// last row read, by that row's values of the order's terms (selected after
// the shown fields): rows other desks add or delete meanwhile neither
// repeat nor hide a row, as a position in the list would. Pages double,
// so that reading on to the end costs about what one read of the list costs.
struct ListPager {
    QString select, from, where, order;
    QString countSql;
    QVariantList values;
    std::vector<OrderTerm> terms;
    bool neverNull = false;
    spread::TrailingFields last;
    std::vector<spread::TextRule> rules;
    bool anyRule = false;
    int count = -1;
    ListDefinition def; // the colours and how a failure is shown
    std::function<void(spread::SpreadGrid *, int firstRow)> colorPage;

    bool more(spread::SpreadGrid *grid, int wanted)
    {
        const ListFilter after = RowsAfter(terms, last.lastRow, neverNull);
        QString text = select + from + (where.trimmed().isEmpty() ? QStringLiteral(" WHERE TRUE") : where) + after.sql
                     + order;
        QVariantList v = values + after.values;
        if (wanted >= 0) {
            text += QStringLiteral(" LIMIT ?");
            v << wanted;
        }
        core::BusyCursor busy;
        db::RowReader reader(core::Db());
        if (!reader.exec(text, v)) {
            ReportListError(def.errorOperation, reader.error(), def.errorTitle);
            return false;
        }
        std::vector<int> columnOfField(size_t(std::max(reader.fieldCount() - last.count, 0)));
        for (size_t f = 0; f < columnOfField.size(); ++f)
            columnOfField[f] = int(f) + 1;
        const int before = grid->loadedRows();
        spread::TrailingFields read{last.count, {}};
        const bool ok = grid->fillFromReader(reader, false, &columnOfField, anyRule ? &rules : nullptr, &read);
        if (!ok) {
            ReportListError(def.errorOperation, reader.error(), def.errorTitle);
            return false;
        }
        const int added = grid->loadedRows() - before;
        if (added > 0)
            last.lastRow = std::move(read.lastRow);
        colorPage(grid, before);
        return wanted >= 0 && added == wanted;
    }
    int rowCount()
    {
        if (count < 0) {
            const QVariant n = core::Db().scalar(countSql, values);
            if (core::Db().lastError().isError()) {
                ReportListError(def.errorOperation, core::Db().lastError(), def.errorTitle);
                return -1;
            }
            count = n.toInt();
        }
        return count;
    }
};

} // namespace

void ListLoader::startPaging(spread::SpreadGrid *grid, const Parts &parts, int firstPage,
                             const std::vector<spread::TextRule> *textRules, const spread::TrailingFields &last)
{
    auto pager = std::make_shared<ListPager>();
    pager->select = parts.select + trailingSelect(parts.order);
    pager->from = parts.from;
    pager->where = parts.where;
    pager->order = parts.order;
    pager->countSql = QStringLiteral("SELECT count(*) FROM (") + parts.select + parts.from + parts.where
                    + QStringLiteral(") AS list");
    pager->values = parts.values;
    pager->terms = OrderTermsOf(parts.order);
    pager->neverNull = m_def.orderNeverNull;
    pager->last = last;
    if (textRules) {
        pager->rules = *textRules;
        pager->anyRule = true;
    }
    pager->def = m_def;
    const ListLoader self(m_def);
    pager->colorPage = [self](spread::SpreadGrid *g, int firstRow) {
        const bool colorField = self.colorsRows() && self.m_def.colorField < g->MaxCols();
        if (colorField || self.m_def.rowColor)
            self.colorRows(g, g, colorField ? self.m_def.colorField + 1 : 0, g->MaxCols(), 0, firstRow + 1);
    };
    auto feed = std::make_shared<spread::SpreadGrid::RowFeed>();
    feed->pageRows = firstPage;
    std::weak_ptr<spread::SpreadGrid::RowFeed> weakFeed = feed;
    feed->more = [pager, weakFeed](spread::SpreadGrid *g, int wanted) {
        const bool more = pager->more(g, wanted);
        // Pages double as the clerk reads on.
        if (auto f = weakFeed.lock())
            f->pageRows = std::min(f->pageRows * 2, 1 << 20);
        return more;
    };
    feed->count = [pager] { return pager->rowCount(); };
    // The next page goes on after the last row read whatever the grid
    // lost; only the count knows of the rows deleted here.
    feed->gone = [pager](int rows) {
        if (pager->count >= 0)
            pager->count = std::max(pager->count - rows, 0);
    };
    grid->setRowFeed(feed);
}

namespace {

// The lists that follow their desk's own commits: each grid with the list
// that filled it, as loaded, and the desk it was loaded at.
struct FollowedList {
    QPointer<spread::SpreadGrid> grid;
    int desk = 0;
    ListDefinition def;
    ListRequest request;
};

struct DeskWritesSeen {
    int desk = 0;
    QHash<QString, QSet<QString>> keysByTable; // table (lower case) -> keys joined by 0x1f
    QHash<QString, QStringList> keyColumnsByTable; // the key's columns, in the keys' order
};

struct FollowHub {
    int listener = 0;
    std::vector<FollowedList> lists;
    std::vector<DeskWritesSeen> pending;
    bool scheduled = false;
};

FollowHub &followHub()
{
    static FollowHub h;
    return h;
}

void dropClosedLists()
{
    auto &lists = followHub().lists;
    lists.erase(std::remove_if(lists.begin(), lists.end(), [](const FollowedList &l) { return l.grid.isNull(); }),
                lists.end());
}

void forgetFollowed(spread::SpreadGrid *grid)
{
    auto &lists = followHub().lists;
    lists.erase(std::remove_if(lists.begin(), lists.end(),
                               [grid](const FollowedList &l) { return l.grid.isNull() || l.grid == grid; }),
                lists.end());
}

void scheduleReread(int delayMs);

// Once the work that committed is over (the event loop is back), each
// list that shows rows its desk wrote reads them again, one statement a
// list for all the rows of the commits since.
void rereadFollowedLists()
{
    FollowHub &h = followHub();
    h.scheduled = false;
    if (h.pending.empty())
        return;
    // Never inside a transaction still open: a failed read would end it.
    if (!core::IsConnected() || core::Db().inTransaction()) {
        scheduleReread(50);
        return;
    }
    const std::vector<DeskWritesSeen> pending = std::exchange(h.pending, {});
    dropClosedLists();
    // A copy: a list read again may be loaded anew meanwhile.
    const std::vector<FollowedList> lists = h.lists;
    for (const FollowedList &l : lists) {
        std::vector<QStringList> keys;
        QStringList keyColumns;
        for (const DeskWritesSeen &seen : pending) {
            if (seen.desk != l.desk)
                continue;
            for (const QString &k : seen.keysByTable.value(l.def.rowsOf.toLower()))
                keys.push_back(k.split(QChar(0x1f)));
            if (keyColumns.isEmpty())
                keyColumns = seen.keyColumnsByTable.value(l.def.rowsOf.toLower());
        }
        if (keys.empty() || l.grid.isNull())
            continue;
        ListLoader(l.def).rereadRows(l.grid, l.request, keys, keyColumns);
    }
}

void scheduleReread(int delayMs)
{
    if (std::exchange(followHub().scheduled, true))
        return;
    QTimer::singleShot(delayMs, qApp, [] { rereadFollowedLists(); });
}

void deskCommitted(db::Connection &c, const std::vector<db::WrittenRow> &rows)
{
    if (!core::IsConnected() || &c != &core::Db())
        return;
    FollowHub &h = followHub();
    dropClosedLists();
    const int desk = core::CurrentDesk();
    QSet<QString> followed;
    for (const FollowedList &l : h.lists)
        if (l.desk == desk)
            followed.insert(l.def.rowsOf.toLower());
    bool any = false;
    for (const db::WrittenRow &w : rows) {
        const QString table = w.table.toLower();
        if (w.keyValues.isEmpty() || !followed.contains(table))
            continue;
        auto seen = std::find_if(h.pending.begin(), h.pending.end(), [desk](const DeskWritesSeen &s) { return s.desk == desk; });
        if (seen == h.pending.end())
            seen = h.pending.insert(h.pending.end(), DeskWritesSeen{desk, {}});
        seen->keysByTable[table].insert(w.keyValues.join(QChar(0x1f)));
        seen->keyColumnsByTable[table] = w.keyColumns;
        any = true;
    }
    if (any)
        scheduleReread(0);
}

void follow(spread::SpreadGrid *grid, const ListDefinition &def, const ListRequest &request)
{
    FollowHub &h = followHub();
    if (!h.listener)
        h.listener = db::Connection::addCommitListener(&deskCommitted);
    forgetFollowed(grid);
    h.lists.push_back({grid, core::CurrentDesk(), def, request});
}

} // namespace

bool ListLoader::load(spread::SpreadGrid *grid, const ListRequest &request)
{
    m_error = {};
    m_rows = 0;
    m_skipped.clear();
    const int insertAt = m_def.intoGridColumns ? std::max(m_def.insertAtRow, 0) : 0;
    const bool append = m_def.intoGridColumns && (m_def.appendRows || insertAt > 0);
    if (!append) {
        grid->setMaxRows(0);
        forgetFollowed(grid);
    }
    // Columns from the layout: the grid's columns stay until the rows come,
    // so that a reload into the same columns keeps the header as it is.
    const bool fromLayout = m_def.columns.empty() && m_def.selectList.isEmpty() && !m_def.intoGridColumns;
    auto failBeforeFill = [&] {
        if (fromLayout)
            grid->setMaxCols(0);
        ReportListError(m_def.errorOperation, m_error, m_def.errorTitle);
        return false;
    };
    // Into the grid's own columns the layout only names the fields.
    if (m_def.columns.empty() && m_def.selectList.isEmpty()) {
        if (fromLayout)
            ApplySpreadTextTip(grid);
        m_def.columns = BuildGridSelectColumns(nullptr, m_def.objectName, &m_skipped);
        // What the window reads stays in the grid whatever the user shows.
        // The key of a list that follows its desk's commits too: its rows
        // are found by it.
        QStringList needed = m_def.neededCaptions;
        for (const auto &k : m_def.rowsOfKey)
            needed << k.first;
        needed.removeDuplicates();
        QStringList missing;
        for (const QString &caption : std::as_const(needed))
            if (std::none_of(m_def.columns.begin(), m_def.columns.end(),
                             [&](const ListColumn &c) { return c.caption == caption; }))
                missing << caption;
        for (ListColumn &c : LayoutColumnsByCaption(m_def.objectName, missing)) {
            m_def.columns.push_back(std::move(c));
            // Into the grid's own columns the field takes its column there.
            if (fromLayout)
                m_def.hiddenColumns << int(m_def.columns.size());
        }
        if (!m_skipped.isEmpty())
            ui::showMessage(QStringLiteral("以下列的字段不是数据列，未显示：%1").arg(m_skipped.join(QStringLiteral("、"))),
                            ui::Icon::Warning, ui::programTitle());
    }
    // Into the grid's own columns, the lines' version takes a hidden
    // column of its own after them.
    if (readsLines() && m_def.intoGridColumns) {
        int c = grid->columnOfField(core::kLinesCaption);
        if (c == 0) {
            grid->setMaxCols(grid->MaxCols() + 1);
            c = grid->MaxCols();
            grid->SetText(c, 0, core::kLinesCaption);
            grid->setDataField(c, core::kLinesCaption);
            grid->setColHidden(c, true);
        }
        if (!m_def.fieldColumns.empty())
            m_def.fieldColumns.push_back(c);
    }
    QString sql;
    QVariantList values;
    Parts parts;
    if (!buildStatement(request, &sql, &values, &parts))
        return failBeforeFill();
    // Two rows a page at least: a grid of one row takes a row's colour as
    // the whole grid's, which the rows read after it would inherit.
    const int firstPage = paged() ? std::max(m_def.pageRows > 0 ? m_def.pageRows : pageRows(), 2) : 0;
    // A paged list reads its order's terms after its fields: the next page
    // goes on after the last row's.
    spread::TrailingFields trailing;
    if (firstPage > 0) {
        trailing.count = int(OrderTermsOf(parts.order).size());
        sql = parts.select + trailingSelect(parts.order) + parts.from + parts.where + parts.order
            + QStringLiteral(" LIMIT ?");
        values << firstPage;
    }
    if (!core::IsConnected()) {
        fail(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return failBeforeFill();
    }
    core::BusyCursor busy;
    db::RowReader reader(core::Db());
    if (!reader.exec(sql, values)) {
        m_error = reader.error();
        return failBeforeFill();
    }
    bool ok = false;
    const bool declared = !m_def.columns.empty();
    bool anyRule = false;
    const std::vector<spread::TextRule> rules = textRulesOf(reader, &anyRule);
    const std::vector<spread::TextRule> *textRules = anyRule ? &rules : nullptr;
    if (m_def.intoGridColumns) {
        std::vector<int> columnOfField = m_def.fieldColumns;
        columnOfField.resize(size_t(reader.fieldCount()));
        for (int f = 0; m_def.fieldColumns.empty() && f < reader.fieldCount(); ++f)
            columnOfField[size_t(f)] = grid->columnOfField(
                declared && size_t(f) < m_def.columns.size() ? m_def.columns[size_t(f)].caption : reader.fieldNames().at(f));
        // Appended (inserted) rows are read into a grid of the same columns
        // and copied below the rows the grid holds (after row firstRow).
        const int shownCols = grid->MaxCols();
        const int keptRows = append ? grid->MaxRows() : 0;
        const int firstRow = insertAt > 0 ? std::min(insertAt - 1, keptRows) : keptRows;
        std::unique_ptr<spread::SpreadGrid> added;
        if (append) {
            added = std::make_unique<spread::SpreadGrid>();
            added->setMaxCols(shownCols);
        }
        spread::SpreadGrid *target = append ? added.get() : grid;
        // The colour field goes to a column of its own for the fill, read
        // and dropped again.
        const bool colored = colorsRows() && m_def.colorField < reader.fieldCount();
        if (colored) {
            target->setMaxCols(shownCols + 1);
            columnOfField[size_t(m_def.colorField)] = shownCols + 1;
        }
        ok = target->fillFromReader(reader, false, &columnOfField, textRules);
        if (ok && append) {
            if (insertAt > 0)
                grid->insertRows(firstRow + 1, added->MaxRows());
            else
                grid->setMaxRows(keptRows + added->MaxRows());
            for (int r = 1; r <= added->MaxRows(); ++r)
                for (int c = 1; c <= shownCols; ++c)
                    if (const QString text = added->GetText(c, r); !text.isEmpty())
                        grid->SetText(c, firstRow + r, text);
        }
        if (ok && (colored || m_def.rowColor))
            colorRows(grid, target, colored ? shownCols + 1 : 0, shownCols, firstRow);
        if (colored)
            target->setMaxCols(shownCols);
        m_rows = grid->loadedRows() - keptRows;
    } else {
        // The same number of columns again: the rows go, the columns are
        // renewed in place and the header's sections follow at the end,
        // only where a width or a hidden column changed.
        if (grid->MaxCols() > 0 && grid->MaxCols() == reader.fieldCount() - trailing.count) {
            grid->setMaxRows(0);
            grid->renewColumns();
            // As with new columns, the list starts at its left edge.
            grid->horizontalScrollBar()->setValue(0);
        } else
            grid->setMaxCols(0);
        ok = grid->fillFromReader(reader, true, nullptr, textRules, firstPage > 0 ? &trailing : nullptr);
        for (int c = 1; c <= grid->MaxCols(); ++c) {
            if (declared && size_t(c) <= m_def.columns.size() && grid->GetText(c, 0) != m_def.columns[size_t(c - 1)].caption)
                grid->SetText(c, 0, m_def.columns[size_t(c - 1)].caption);
            grid->setDataField(c, grid->GetText(c, 0));
            const bool quantity = declared && size_t(c) <= m_def.columns.size()
                               && m_def.numberFields.contains(m_def.columns[size_t(c - 1)].expression.trimmed(),
                                                              Qt::CaseInsensitive);
            grid->setColCellType(c, quantity ? spread::CellType::Float : listCellTypeOf(reader, c - 1));
        }
        m_rows = grid->loadedRows();
        // Widths only for a grid that is shown.
        if (request.fitColumns)
            applyStoredWidths(grid);
        const bool colorField = colorsRows() && m_def.colorField < grid->MaxCols();
        if (ok && colorField)
            grid->setColHidden(m_def.colorField + 1, true);
        if (ok && (colorField || m_def.rowColor))
            colorRows(grid, grid, colorField ? m_def.colorField + 1 : 0, grid->MaxCols(), 0);
    }
    for (const int c : m_def.hiddenColumns)
        if (c >= 1 && c <= grid->MaxCols())
            grid->setColHidden(c, true);
    // The version of a document's lines is read with its row, never shown.
    if (const int c = grid->columnOfField(core::kLinesCaption); c > 0)
        grid->setColHidden(c, true);
    if (!ok) {
        if (!m_def.intoGridColumns)
            grid->syncColumnView();
        m_error = reader.error();
        ReportListError(m_def.errorOperation, m_error, m_def.errorTitle);
        return false;
    }
    if (request.fitColumns)
        FitColumnsToValues(grid);
    if (!m_def.intoGridColumns)
        grid->syncColumnView();
    if (m_def.activateFirstRow && grid->loadedRows() > 0)
        grid->setActiveCell(1, 1);
    // A full first page: the rest comes as the clerk scrolls on.
    if (firstPage > 0 && m_rows >= firstPage)
        startPaging(grid, parts, firstPage, textRules, trailing);
    // Rows added below others come from lists of their own: only a list
    // that is the grid's whole follows the desk's commits.
    if (!append && !m_def.rowsOf.isEmpty() && !m_def.rowsOfKey.empty())
        follow(grid, m_def, request);
    return true;
}

std::vector<spread::TextRule> ListLoader::textRulesOf(const db::RowReader &reader, bool *any) const
{
    // Each field's rule, found by the caption it shows under: the list's
    // own, else money shown with its cents.
    const bool declared = !m_def.columns.empty();
    std::vector<spread::TextRule> rules(size_t(reader.fieldCount()), nullptr);
    *any = false;
    for (int f = 0; f < reader.fieldCount(); ++f) {
        const QString caption = declared && size_t(f) < m_def.columns.size() ? m_def.columns[size_t(f)].caption
                                                                              : reader.fieldNames().at(f);
        spread::TextRule rule = m_def.textRules.value(caption);
        if (!rule && !m_def.textRules.contains(caption) && reader.isDecimal(f) && IsMoneyCaption(caption))
            rule = &spread::PriceText;
        rules[size_t(f)] = rule;
        *any = *any || rule;
    }
    return rules;
}

std::vector<int> ListLoader::gridColumnsOf(const spread::SpreadGrid *grid, const db::RowReader &reader) const
{
    const bool declared = !m_def.columns.empty();
    std::vector<int> out(size_t(reader.fieldCount()), 0);
    for (int f = 0; f < reader.fieldCount(); ++f) {
        if (m_def.intoGridColumns && size_t(f) < m_def.fieldColumns.size()) {
            out[size_t(f)] = m_def.fieldColumns[size_t(f)];
            continue;
        }
        const QString caption = declared && size_t(f) < m_def.columns.size() ? m_def.columns[size_t(f)].caption
                                                                              : reader.fieldNames().at(f);
        out[size_t(f)] = grid->columnOfField(caption);
    }
    return out;
}

bool ListLoader::rereadRows(spread::SpreadGrid *grid, const ListRequest &request, const std::vector<QStringList> &keys,
                            const QStringList &keyColumns)
{
    m_error = {};
    if (m_def.rowsOfKey.empty() || keys.empty())
        return true;
    // A row is the list's when the server's key equality takes its key as
    // a written one (a caseless code written in capitals, a number typed
    // with a nought before it), never by its text trimmed: a key stored
    // with a blank after it is another row than the one without.
    const core::StoredKeyForm form(m_def.rowsOf, keyColumns);
    const auto compared = [&form](const QStringList &key) { return form.of(key); };
    // The grid's rows of those keys, each key as the list read it.
    QHash<QString, std::vector<int>> rowsOfKey;
    QHash<QString, QStringList> listedKey;
    QSet<QString> wanted;
    for (const QStringList &k : keys)
        wanted.insert(compared(k));
    std::vector<int> keyColumnsShown;
    for (const auto &k : m_def.rowsOfKey) {
        int c = grid->columnOfField(k.first);
        // Into the grid's own columns by position: the key's column is
        // the one its field fills.
        for (size_t f = 0; m_def.intoGridColumns && f < m_def.columns.size() && f < m_def.fieldColumns.size(); ++f)
            if (m_def.columns[f].caption == k.first)
                c = m_def.fieldColumns[f];
        if (c <= 0)
            return true; // the grid no longer shows the list's key
        keyColumnsShown.push_back(c);
    }
    const auto keyOf = [&keyColumnsShown](const spread::SpreadGrid *g, int row) {
        QStringList key;
        for (const int c : keyColumnsShown) {
            const spread::SpreadGrid::StoredValue v = g->storedValue(c, row);
            key << (v.known ? v.text : g->GetText(c, row));
        }
        return key;
    };
    for (int r = 1; r <= grid->loadedRows(); ++r) {
        const QStringList listed = keyOf(grid, r);
        if (const QString key = compared(listed); wanted.contains(key)) {
            rowsOfKey[key].push_back(r);
            listedKey.insert(key, listed);
        }
    }
    // A list that shows none of the rows reads nothing.
    if (rowsOfKey.isEmpty())
        return true;
    ListRequest again = request;
    QStringList alternatives;
    for (auto it = rowsOfKey.cbegin(); it != rowsOfKey.cend(); ++it) {
        // The key as the list read it, bound: the server finds the row.
        const QStringList values = listedKey.value(it.key());
        QStringList one;
        for (size_t k = 0; k < m_def.rowsOfKey.size(); ++k) {
            one << QStringLiteral("(%1) = ?").arg(m_def.rowsOfKey[k].second);
            again.condition.values << values.value(int(k));
        }
        alternatives << u'(' + one.join(QStringLiteral(" AND ")) + u')';
    }
    again.condition.sql += QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + u')';
    QString sql;
    QVariantList values;
    Parts parts;
    if (!buildStatement(again, &sql, &values, &parts))
        return false;
    db::RowReader reader(core::Db());
    if (!reader.exec(sql, values)) {
        m_error = reader.error();
        return false;
    }
    // Read into a grid of the same columns, then put in place.
    spread::SpreadGrid read;
    read.setMaxCols(grid->MaxCols());
    for (int c = 1; c <= grid->MaxCols(); ++c)
        read.setDataField(c, grid->DataField(c));
    std::vector<int> columnOfField = gridColumnsOf(grid, reader);
    const bool colored = colorsRows() && m_def.colorField < reader.fieldCount();
    if (colored) {
        read.setMaxCols(grid->MaxCols() + 1);
        columnOfField[size_t(m_def.colorField)] = grid->MaxCols() + 1;
    }
    bool anyRule = false;
    const std::vector<spread::TextRule> rules = textRulesOf(reader, &anyRule);
    if (!read.fillFromReader(reader, false, &columnOfField, anyRule ? &rules : nullptr)) {
        m_error = reader.error();
        return false;
    }
    QSet<int> written;
    for (const int c : columnOfField)
        if (c > 0 && c <= grid->MaxCols())
            written.insert(c);
    QSet<QString> found;
    for (int t = 1; t <= read.loadedRows(); ++t) {
        const QString key = compared(keyOf(&read, t));
        const auto rows = rowsOfKey.constFind(key);
        if (rows == rowsOfKey.constEnd())
            continue;
        found.insert(key);
        for (const int r : *rows) {
            for (const int c : std::as_const(written)) {
                grid->SetText(c, r, read.GetText(c, t));
                if (const spread::SpreadGrid::StoredValue v = read.storedValue(c, t); v.known)
                    grid->setStoredValue(c, r, v.text, v.isNull);
            }
            QColor color;
            if (colored && m_def.rowForeColor)
                color = m_def.rowForeColor(read.GetText(grid->MaxCols() + 1, t));
            if (m_def.rowColor)
                if (const QColor c = m_def.rowColor(grid, r); c.isValid())
                    color = c;
            if (color.isValid())
                grid->setBlockForeColor(1, r, grid->MaxCols(), r, color);
        }
    }
    // Rows the list no longer gives leave it, the clerk's place kept.
    std::vector<int> gone;
    for (auto it = rowsOfKey.cbegin(); it != rowsOfKey.cend(); ++it)
        if (!found.contains(it.key()))
            gone.insert(gone.end(), it->cbegin(), it->cend());
    if (!gone.empty()) {
        std::sort(gone.begin(), gone.end(), std::greater<int>());
        const int active = grid->ActiveRow(), activeCol = std::max(grid->ActiveCol(), 1);
        const int scroll = grid->verticalScrollBar()->value();
        int above = 0;
        for (const int r : gone) {
            grid->deleteRows(r, 1);
            if (r < active)
                ++above;
        }
        grid->listRowsGone(int(gone.size()));
        if (active > 0 && grid->loadedRows() > 0)
            grid->setActiveCell(activeCol, std::clamp(active - above, 1, grid->loadedRows()));
        grid->verticalScrollBar()->setValue(std::max(scroll - above, 0));
    }
    return true;
}

QString ListLoader::listSelect() const
{
    QString select = m_def.columns.empty() ? m_def.selectList : QStringLiteral("SELECT ") + ListColumnsSql(m_def.columns);
    // A document's lines version rides with its row, on every page.
    if (!select.isEmpty() && readsLines())
        select += m_def.linesInFrom ? QStringLiteral(", ") + core::kLinesCaption
                                    : core::LinesColumnSelect(m_def.linesOf,
                                                              m_def.linesAlias.isEmpty() ? m_def.linesOf : m_def.linesAlias);
    return select;
}

bool ListLoader::readsLines() const
{
    return !m_def.linesOf.isEmpty() && !m_def.from.isEmpty();
}

bool ListLoader::colorsRows() const
{
    return m_def.colorField >= 0 && m_def.rowForeColor;
}

void ListLoader::colorRows(spread::SpreadGrid *grid, const spread::SpreadGrid *read, int colorCol, int lastCol,
                           int firstRow, int fromRead) const
{
    for (int r = fromRead; r <= read->loadedRows(); ++r) {
        QColor color;
        if (colorCol > 0 && m_def.rowForeColor)
            color = m_def.rowForeColor(read->GetText(colorCol, r));
        // The row as the grid shows it, its cells in their columns.
        if (m_def.rowColor)
            if (const QColor c = m_def.rowColor(grid, firstRow + r); c.isValid())
                color = c;
        if (color.isValid())
            grid->setBlockForeColor(1, firstRow + r, lastCol, firstRow + r, color);
    }
}

namespace {

// Ranks a column's texts by the sum of their characters' advances (each
// character measured once per font), so that only the few widest are shaped
// whole: shaping every text of every column was most of a list's fixed cost.
class TextWidthRanker {
public:
    TextWidthRanker(const QFontMetrics &fm, const QFont &font) : m_fm(fm), m_chars(widths()[font.key()]) {}
    // The cell's UTF-8 text; -1 when it has characters that do not stand
    // alone (shaped whole).
    int estimate(QByteArrayView utf8)
    {
        int w = 0;
        for (qsizetype i = 0; i < utf8.size();) {
            const uchar b = uchar(utf8[i]);
            char32_t cp = b;
            int n = 1;
            if (b >= 0x80) {
                if ((b & 0xE0) == 0xC0)
                    cp = b & 0x1F, n = 2;
                else if ((b & 0xF0) == 0xE0)
                    cp = b & 0x0F, n = 3;
                else
                    return -1;
                if (i + n > utf8.size())
                    return -1;
                for (int k = 1; k < n; ++k) {
                    const uchar c = uchar(utf8[i + k]);
                    if ((c & 0xC0) != 0x80)
                        return -1;
                    cp = (cp << 6) | (c & 0x3F);
                }
            }
            i += n;
            const QChar ch{char16_t(cp)};
            if (ch.isSurrogate() || (cp >= 0x80 && ch.isMark()))
                return -1;
            w += advance(char16_t(cp), ch);
        }
        return w;
    }

private:
    // A character's advance: the last ones looked up are kept in a small
    // table in front of the font's hash (a list's values repeat few
    // characters), slot = character << 16 | advance.
    int advance(char16_t cp, QChar ch)
    {
        quint32 &slot = m_recent[cp % m_recent.size()];
        if (slot != 0 && (slot >> 16) == cp)
            return int(slot & 0xFFFF);
        auto it = m_chars.constFind(cp);
        if (it == m_chars.constEnd())
            it = m_chars.insert(cp, m_fm.horizontalAdvance(ch));
        if (*it >= 0 && *it <= 0xFFFF)
            slot = quint32(cp) << 16 | quint32(*it);
        return *it;
    }
    static QHash<QString, QHash<char16_t, int>> &widths()
    {
        static QHash<QString, QHash<char16_t, int>> byFont;
        return byFont;
    }
    const QFontMetrics &m_fm;
    QHash<char16_t, int> &m_chars;
    std::array<quint32, 1024> m_recent {};
};

} // namespace

void FitColumnsToValues(spread::SpreadGrid *grid)
{
    // Rows measured for a column's width, and the widest a value makes it
    // (in average characters of the grid's font, the unit of the widths).
    constexpr int kFitRows = 300;
    constexpr double kFitLimit = 40;
    // Texts shaped whole per column, and the room kerning may take off a
    // sum of characters' advances.
    constexpr int kShaped = 6;
    constexpr int kKerningSlack = 4;
    const QFontMetrics cells = grid->fontMetrics();
    const QFontMetrics header = grid->horizontalHeader()->fontMetrics();
    const int charWidth = std::max(1, cells.averageCharWidth());
    const int limitPixels = int(kFitLimit * charWidth);
    const int rows = std::min(grid->loadedRows(), kFitRows);
    TextWidthRanker ranker(cells, grid->font());
    static QHash<QString, QHash<QString, int>> captionWidthsByFont;
    QHash<QString, int> &captionWidths = captionWidthsByFont[grid->horizontalHeader()->font().key()];
    std::vector<std::pair<int, int>> ranked; // rank, row
    for (int c = 1; c <= grid->MaxCols(); ++c) {
        if (grid->ColHidden(c))
            continue;
        // The caption with room for the sort mark; a list's captions come
        // back at every load, each shaped once per font.
        const QString caption = grid->GetText(c, 0);
        auto cached = captionWidths.constFind(caption);
        if (cached == captionWidths.constEnd())
            cached = captionWidths.insert(caption, header.horizontalAdvance(caption + QStringLiteral("↑")));
        const int captionPixels = *cached + 16;
        int valuePixels = 0;
        // A check box shows no text.
        if (grid->colCellType(c) != spread::CellType::CheckBox) {
            ranked.clear();
            for (int r = 1; r <= rows; ++r) {
                const QByteArrayView t = grid->cellUtf8(c, r);
                if (!t.isEmpty())
                    ranked.emplace_back(ranker.estimate(t), r);
            }
            // A totals row below the measured ones counts too.
            if (grid->loadedRows() > rows) {
                const QByteArrayView t = grid->cellUtf8(c, grid->loadedRows());
                if (!t.isEmpty())
                    ranked.emplace_back(ranker.estimate(t), grid->loadedRows());
            }
            // Texts that cannot be ranked first, then the widest by rank.
            std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
                if ((a.first < 0) != (b.first < 0))
                    return a.first < 0;
                return a.first > b.first;
            });
            int widest = 0, shaped = 0;
            for (size_t i = 0; i < ranked.size() && widest < limitPixels; ++i) {
                const auto [rank, row] = ranked[i];
                if (rank >= 0 && rank + kKerningSlack < widest)
                    break;
                if (i > 0 && grid->cellUtf8(c, row) == grid->cellUtf8(c, ranked[i - 1].second))
                    continue;
                if (shaped >= kShaped && rank >= 0) {
                    // Many texts about as wide: the rank stands for the rest.
                    widest = std::max(widest, rank);
                    break;
                }
                widest = std::max(widest, cells.horizontalAdvance(grid->GetText(c, row)));
                ++shaped;
            }
            if (widest > 0)
                valuePixels = widest + 12;
        }
        const double need = std::max(double(captionPixels), std::min(double(valuePixels), kFitLimit * charWidth)) / charWidth;
        if (grid->ColWidth(c) < need)
            grid->setColWidth(c, need);
    }
}

// The user's stored widths, one read per list rather than one per column.
void ListLoader::applyStoredWidths(spread::SpreadGrid *grid) const
{
    if (m_def.objectName.isEmpty())
        return;
    LocalGridLayout local(core::login().userId);
    if (!local.exists())
        return;
    const auto rows = local.rows(m_def.objectName);
    if (!rows)
        return;
    QHash<QString, double> widths;
    for (const GridModeRow &r : *rows)
        if (r.visible == 1 && !widths.contains(r.cName))
            widths.insert(r.cName, r.width);
    for (int c = 1; c <= grid->MaxCols(); ++c) {
        const auto it = widths.constFind(grid->GetText(c, 0));
        if (it != widths.constEnd())
            grid->setColWidth(c, *it);
    }
}

QString OrderByCaseless(const QStringList &columns)
{
    QStringList keys;
    for (const QString &c : columns)
        keys << QStringLiteral("lower(%1::text)").arg(c);
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

core::ShownRow ShownListRow(spread::SpreadGrid *grid, int row, const ListDefinition &def, const QString &name,
                            const QString &table, const QStringList &keyColumns, const QStringList &keyValues)
{
    core::ShownRow shown = core::ShownGridRow(grid, row, name, table, keyColumns, keyValues, {});
    const std::vector<ListColumn> columns =
        def.columns.empty() ? BuildGridSelectColumns(nullptr, def.objectName, nullptr) : def.columns;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns[i];
        int col = 0;
        if (def.intoGridColumns && i < def.fieldColumns.size())
            col = def.fieldColumns[i];
        else if (!c.caption.isEmpty())
            col = grid->columnOfField(c.caption);
        if (col == 0)
            col = grid->columnOfField(c.expression);
        // What the clerk did not see is not compared.
        if (col <= 0 || col > grid->MaxCols() || grid->ColHidden(col))
            continue;
        const QString caption = c.caption.isEmpty() ? grid->GetText(col, 0) : c.caption;
        core::ShownField f{caption.isEmpty() ? c.expression : caption, c.expression, grid->GetText(col, row)};
        // The value as the list's query read it, where the grid holds it.
        if (const spread::SpreadGrid::StoredValue v = grid->storedValue(col, row); v.known) {
            f.stored = true;
            f.storedNull = v.isNull;
            f.seen = v.text;
        }
        shown.fields.push_back(f);
    }
    core::TakeListedKeys(shown);
    core::TakeListedLines(shown, grid, row);
    return shown;
}

} // namespace vt::grid
