#include "client/core/Record.h"
#include "client/core/DeskWrites.h"

#include "client/core/CheckData.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/MoneyGroups.h"
#include "client/core/StoredKey.h"
#include "platform/db/SqlIdentifier.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace vt::core {

namespace {

// The row a save read locked before its update (saveLocked), for the
// update to tell what it replaced: set while that update runs.
class StoredBeforeUpdate {
public:
    explicit StoredBeforeUpdate(const Record &stored) : m_was(current()) { current() = &stored; }
    ~StoredBeforeUpdate() { current() = m_was; }
    StoredBeforeUpdate(const StoredBeforeUpdate &) = delete;
    StoredBeforeUpdate &operator=(const StoredBeforeUpdate &) = delete;
    // Taken once: a nested update of another row reads its own.
    static const Record *row() { return std::exchange(current(), nullptr); }

private:
    static const Record *&current()
    {
        static const Record *r = nullptr;
        return r;
    }
    const Record *m_was;
};

// The value a filter gives a column; empty when none names it.
QString filterValue(const Record::ColumnValues &filters, const QString &column)
{
    for (const auto &[name, value] : filters)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// The key values of the filters when they name the whole key and nothing
// else; empty otherwise.
QStringList keyOfFilters(const TableDef &def, const Record::ColumnValues &filters)
{
    if (def.keys.empty() || filters.size() != def.keys.size())
        return {};
    QStringList out;
    for (int k : def.keys) {
        bool found = false;
        for (const auto &[column, value] : filters)
            if (column.compare(def.columns[size_t(k)].name, Qt::CaseInsensitive) == 0) {
                out << value;
                found = true;
                break;
            }
        if (!found)
            return {};
    }
    return out;
}

// Today's date by the server's clock, so every workstation agrees; the
// client's date when there is no connection. A window builds several
// records at once: the server's answer is kept for a minute, and no longer
// than the client's own day, so that each record does not cost a round trip.
QDate serverToday()
{
    struct Kept {
        QString connection;
        QDate serverDate, clientDate;
        QElapsedTimer age;
    };
    static Kept kept;
    if (!IsConnected())
        return QDate::currentDate();
    const QString connection = Db().name();
    const QDate clientDate = QDate::currentDate();
    if (kept.serverDate.isValid() && kept.connection == connection && kept.clientDate == clientDate
        && kept.age.isValid() && kept.age.elapsed() < 60 * 1000)
        return kept.serverDate;
    const QVariant v = Db().scalar(QStringLiteral("SELECT CURRENT_DATE"));
    if (!v.isValid() || v.isNull()) {
        kept = {};
        return clientDate;
    }
    kept.connection = connection;
    kept.serverDate = v.toDate();
    kept.clientDate = clientDate;
    kept.age.start();
    return kept.serverDate;
}

std::vector<TableGetter> &tableRegistry()
{
    static std::vector<TableGetter> list;
    return list;
}

// A stored value as the text the object holds.
QString textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// An object about to be filled from a row skips the server's date: one
// round trip per loaded row would cost too much.
int g_loading = 0;

// Orders the loaded and saved copies of all objects: of two copies of one
// row, the later is what this desk last knew of it.
std::atomic<quint64> g_snapshotClock{0};
quint64 snapshotTick() { return ++g_snapshotClock; }

// A JSON string of the text, for rows bound as one JSON parameter: the
// characters that need no escape appended a run at a time.
void appendJsonString(QString &out, QStringView v)
{
    out += u'"';
    const QChar *data = v.data();
    qsizetype run = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t u = data[i].unicode();
        if (u != u'"' && u != u'\\' && u >= 0x20)
            continue;
        out.append(data + run, i - run);
        run = i + 1;
        if (u == u'"' || u == u'\\') {
            out += u'\\';
            out += data[i];
        } else {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        }
    }
    out.append(data + run, v.size() - run);
    out += u'"';
}

} // namespace

namespace {

// A caption as a message names it: the blanks that line up a form's labels
// ("金    额") fall away between Chinese characters ("金额").
QString messageCaption(const char *caption)
{
    const QString text = QString::fromUtf8(caption);
    const auto wide = [](QChar c) { return c.unicode() >= 0x2E80; };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ')) {
            qsizetype before = i - 1, after = i + 1;
            while (after < text.size() && text[after] == QLatin1Char(' '))
                ++after;
            if (before >= 0 && after < text.size() && wide(text[before]) && wide(text[after])) {
                i = after - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The caption and message of a value the column refuses; empty when it fits.
// Trims and normalises value in place as a column write would. The name is
// handed over in lower case already, as CheckData gives it back.
QString columnRefusal(const TableDef::Column &c, QString &value)
{
    // A typed amount in exponent notation ("1e3") is refused as "1,000" is:
    // the window works its figures from digits and a point, and would show
    // one number while another is stored.
    if (isDecimalType(c.type) && value.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return c.caption + QStringLiteral("必须是数字（只能用数字和小数点，不能用科学计数法），请重新输入！");
    QString field = c.lowerName;
    QString scale = c.scaleText;
    QString length = c.lengthText;
    const QString message = CheckData(field, value, c.type, scale, length, c.nullable,
                                      c.has(GbkBytes) ? LengthUnit::GbkBytes : LengthUnit::Characters);
    return message.isEmpty() ? QString() : c.caption + message;
}

} // namespace

TableDef::TableDef(const char *table, std::span<const ColumnDef> cols, SoftDelete softDelete, RowOwner owner)
    : name(QString::fromUtf8(table))
{
    valid = db::isPlainIdentifier(name);
    for (const ColumnDef &c : cols) {
        Column col;
        col.name = QString::fromUtf8(c.name);
        col.lowerName = col.name.toLower();
        col.type = c.type;
        col.caption = messageCaption(c.caption);
        col.defaultValue = QString::fromUtf8(c.defaultValue);
        col.length = c.length;
        col.scale = c.scale;
        col.lengthText = QString::number(c.length);
        col.scaleText = QString::number(c.scale);
        col.nullable = c.nullable;
        col.flags = c.flags;
        valid = valid && db::isPlainIdentifier(col.name);
        m_index.insert(col.lowerName, int(columns.size()));
        if (col.has(Key))
            keys.push_back(int(columns.size()));
        columns.push_back(col);
    }
    if (softDelete.column) {
        softDeleteColumn = QString::fromUtf8(softDelete.column);
        softDeleteValue = QString::fromUtf8(softDelete.value);
        valid = valid && indexOf(softDeleteColumn) >= 0;
    }
    if (owner.goneText)
        goneText = QString::fromUtf8(owner.goneText);
    if (owner.rowGoneText)
        rowGoneText = QString::fromUtf8(owner.rowGoneText);
    if (owner.table) {
        ownerTable = QString::fromUtf8(owner.table);
        valid = valid && db::isPlainIdentifier(ownerTable);
        const QStringList holders = QString::fromUtf8(owner.column).split(u',');
        ownerKeys = QString::fromUtf8(owner.key).split(u',');
        valid = valid && holders.size() == ownerKeys.size();
        for (QString &k : ownerKeys) {
            k = k.trimmed();
            valid = valid && db::isPlainIdentifier(k);
        }
        for (const QString &h : holders) {
            ownerColumns.push_back(indexOf(h.trimmed()));
            valid = valid && ownerColumns.back() >= 0;
        }
        if (owner.deadColumn) {
            ownerDeadColumn = QString::fromUtf8(owner.deadColumn);
            ownerDeadValue = QString::fromUtf8(owner.deadValue);
            valid = valid && db::isPlainIdentifier(ownerDeadColumn);
        }
    }
    Q_ASSERT_X(valid, "TableDef", "table and column names must be plain identifiers");
}

int TableDef::indexOf(const QString &column) const { return m_index.value(column.toLower(), -1); }

QString TableDef::rowGoneRefusal() const
{
    if (!rowGoneText.isEmpty())
        return rowGoneText;
    // An owner's words name the owner: a row of a live owner gone is the row.
    return goneText.isEmpty() || !ownerTable.isEmpty() ? QStringLiteral("该记录已被其他用户删除") : goneText;
}

QString TableDef::rowGoneSaveRefusal() const
{
    const QString gone = rowGoneRefusal();
    return gone.contains(QStringLiteral("本次保存未写入")) ? gone : gone + QStringLiteral("\n本次保存未写入。");
}

QString TableDef::ownerGoneRefusal(const QString &ownerKey) const
{
    if (goneText.isEmpty())
        return QStringLiteral("该记录已被其他用户删除");
    return goneText.contains(u"%1") ? goneText.arg(ownerKey.trimmed()) : goneText;
}

QStringList TableDef::ownerKeyOf(const std::vector<QString> &values) const
{
    QStringList key;
    for (int c : ownerColumns)
        key << values[size_t(c)];
    return key;
}

namespace {

struct MoneyGroupDeclared {
    const TableDef &(*table)();
    std::vector<const char *> columns;
};

std::vector<MoneyGroupDeclared> &moneyGroupRegistry()
{
    static std::vector<MoneyGroupDeclared> list;
    return list;
}

} // namespace

MoneyGroupRegistration::MoneyGroupRegistration(const TableDef &(*table)(), std::initializer_list<const char *> columns)
{
    moneyGroupRegistry().push_back({table, std::vector<const char *>(columns)});
}

const std::vector<int> &MoneyGroupOf(const TableDef &table)
{
    // Resolved once per table, on first use (after every registration);
    // the map's nodes stay where they are, so the answer stays valid.
    static std::map<const TableDef *, std::vector<int>> resolved;
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    if (const auto it = resolved.find(&table); it != resolved.end())
        return it->second;
    std::vector<int> group;
    for (const MoneyGroupDeclared &d : moneyGroupRegistry()) {
        if (&d.table() != &table)
            continue;
        for (const char *name : d.columns) {
            const int c = table.indexOf(QString::fromUtf8(name));
            Q_ASSERT_X(c >= 0, "MoneyGroupOf", "a money group names a column its table lacks");
            if (c >= 0 && std::find(group.begin(), group.end(), c) == group.end())
                group.push_back(c);
        }
    }
    return resolved.emplace(&table, std::move(group)).first->second;
}

std::vector<int> MoneyGroupMatesOf(const TableDef &table, const std::vector<int> &written)
{
    const std::vector<int> &group = MoneyGroupOf(table);
    const auto inGroup = [&group](int c) { return std::find(group.begin(), group.end(), c) != group.end(); };
    if (std::none_of(written.begin(), written.end(), inGroup))
        return {};
    std::vector<int> mates;
    for (int c : group) {
        const TableDef::Column &col = table.columns[size_t(c)];
        if (std::find(written.begin(), written.end(), c) == written.end() && !col.has(Identity) && !col.has(NotWritten)
            && !col.has(NotLoaded) && col.type != ColumnType::Image)
            mates.push_back(c);
    }
    return mates;
}

const std::vector<TableGetter> &registeredTables() { return tableRegistry(); }

TableRegistration::TableRegistration(TableGetter getter) { tableRegistry().push_back(getter); }

Record::Record(const TableDef &def)
    : m_def(&def), m_values(def.columns.size())
{
    dr = ModeDefaults;
    QDate today;
    for (int i = 0; i < int(def.columns.size()); ++i) {
        const auto &c = def.columns[size_t(i)];
        if (c.has(DefaultToday)) {
            if (g_loading)
                continue;
            if (!today.isValid())
                today = serverToday();
            setValue(i, today.toString(QStringLiteral("yyyy-MM-dd")));
        } else if (!c.defaultValue.isEmpty()) {
            setValue(i, c.defaultValue);
        }
    }
    dr = ModeNormal;
}

void Record::storeValue(int, QString &) {}

QString Record::value(int column) const
{
    if (column < 0 || column >= int(m_values.size()))
        return {};
    QString copy = m_values[size_t(column)];
    if (dr == ModeGetDataEvents)
        Obj2FGetData(m_def->name, m_def->columns[size_t(column)].name, copy);
    return copy;
}

QString Record::value(const QString &column) const { return value(m_def->indexOf(column)); }

bool Record::setValue(const QString &column, QString newValue)
{
    return setValue(m_def->indexOf(column), std::move(newValue));
}

bool Record::setValue(int column, QString newValue)
{
    if (column < 0 || column >= int(m_values.size()))
        return false;
    const auto &c = m_def->columns[size_t(column)];
    const bool bit = c.type == ColumnType::Bit;
    if (dr != ModeNormal) {
        if (bit && newValue.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            newValue = QStringLiteral("0");
        else if (bit && newValue.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            newValue = QStringLiteral("1");
        const std::vector<QString> *saved = savedValues();
        if (!(saved && newValue == (*saved)[size_t(column)]))
            storeValue(column, newValue);
        m_values[size_t(column)] = newValue;
        return true;
    }

    F2ObjDataChanging(m_def->name, c.name, newValue);
    // A value as loaded goes back unchanged even where the column list would
    // refuse it: the user did not type it.
    const std::vector<QString> *saved = savedValues();
    const bool asLoaded = saved && newValue == (*saved)[size_t(column)];
    if (!asLoaded) {
        QString checked = newValue;
        const QString refusal = columnRefusal(c, checked);
        // A key is kept as given, a blank it ends in included: a row an
        // older release or an import stored so is found by it. Any other
        // text is kept as checked.
        if (!(c.has(Key) && isCharacterType(c.type)))
            newValue = checked;
        if (!refusal.isEmpty()) {
            // Also for a caller that reads the reason rather than listening.
            setError(QStringLiteral("22000"), refusal);
            DataError(c.name, refusal);
            bDirty = true;
            F2ObjDataChanged(m_def->name, c.name, newValue);
            return false;
        }
        storeValue(column, newValue);
    }
    m_values[size_t(column)] = newValue;
    F2ObjDataChanged(m_def->name, c.name, newValue);
    return true;
}

std::optional<Decimal> Record::decimalValue(int column) const
{
    const QString v = value(column);
    if (v.trimmed().isEmpty())
        return std::nullopt;
    return Decimal::parse(v);
}

bool Record::setDecimalValue(int column, const std::optional<Decimal> &newValue)
{
    return setValue(column, newValue ? newValue->toString() : QString());
}

bool Record::failWithDbError() const
{
    m_lastError = Db().lastError();
    return false;
}

QString Record::keyText() const
{
    QString key;
    for (int k : m_def->keys)
        key += m_values[size_t(k)];
    return key;
}

bool Record::isChanged(int column) const
{
    if (column < 0 || column >= int(m_values.size()))
        return false;
    const std::vector<QString> *saved = savedValues();
    return !saved || m_values[size_t(column)] != (*saved)[size_t(column)];
}

void Record::takeSnapshot()
{
    m_stamped.clear();
    if (IsConnected()) {
        if (auto scope = Db().currentScope()) {
            m_pending.push_back({std::move(scope), m_values, snapshotTick()});
            return;
        }
    }
    m_saved = m_values;
    m_hasSnapshot = true;
    m_savedAt = snapshotTick();
    m_savedBySave = true;
    m_pending.clear();
}

bool Record::storedAsRead(int column, QString &text, bool &isNull) const
{
    if (m_readAt == 0 || column < 0 || column >= int(m_values.size()) || m_def->columns[size_t(column)].has(NotLoaded))
        return false;
    // Still the copy that read gave, and the value as read.
    if (snapshotTime() != m_readAt || isChanged(column))
        return false;
    for (const ReadAs &r : m_readAs)
        if (r.column == column) {
            text = r.text;
            isNull = r.isNull;
            return true;
        }
    text = m_values[size_t(column)];
    isNull = false;
    return true;
}

quint64 Record::snapshotTime(bool *bySave) const
{
    if (bySave)
        *bySave = false;
    if (!savedValues())
        return 0;
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
        if (it->scope->outcome() == db::TxScope::Open) {
            if (bySave)
                *bySave = true;
            return it->at;
        }
    if (bySave)
        *bySave = m_savedBySave;
    return m_savedAt;
}

const std::vector<QString> *Record::savedValues() const
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        switch (it->scope->outcome()) {
        case db::TxScope::Committed:
            m_saved = std::move(it->values);
            m_hasSnapshot = true;
            m_savedAt = it->at;
            m_savedBySave = true;
            it = m_pending.erase(it);
            break;
        case db::TxScope::RolledBack:
            it = m_pending.erase(it);
            break;
        default:
            ++it;
        }
    }
    // A write whose commit is not yet known is kept aside: until the server
    // says it stands, the record is as it was before it.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
        if (it->scope->outcome() == db::TxScope::Open)
            return &it->values;
    return m_hasSnapshot ? &m_saved : nullptr;
}

bool Record::Db2Obj(const db::Recordset &rs)
{
    if (rs.bof() || rs.eof())
        return false;
    m_readAs.clear();
    const db::RowImage image = rs.row(rs.position());
    for (int i = 0; i < int(m_values.size()); ++i) {
        const auto &c = m_def->columns[size_t(i)];
        if (c.has(NotLoaded))
            continue;
        m_values[size_t(i)] = textOf(rs.value(c.name));
        // The server's own text of it: a time to its microsecond, NULL.
        const int f = rs.fieldIndex(c.name);
        if (f < 0 || image.isNull())
            continue;
        const bool null = image.cellIsNull(f);
        const QString text = null ? QString() : QString::fromUtf8(image.cell(f));
        if (null || text != m_values[size_t(i)])
            m_readAs.push_back({i, text, null});
    }
    // What was read is what is stored, whatever becomes of a transaction.
    m_saved = m_values;
    m_hasSnapshot = true;
    m_savedAt = snapshotTick();
    m_readAt = m_savedAt;
    m_savedBySave = false;
    m_pending.clear();
    return true;
}

bool Record::ReadStored()
{
    if (!ready())
        return false;
    if (m_def->keys.empty()) {
        setError(QString(), QStringLiteral("表 %1 没有关键字").arg(m_def->name));
        return false;
    }
    QStringList conditions;
    QVariantList params;
    for (int k : m_def->keys) {
        conditions << m_def->columns[size_t(k)].name + QStringLiteral(" = ?");
        params << bindValue(k);
    }
    auto rs = Db().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                             .arg(loadedColumns(), m_def->name, conditions.join(QStringLiteral(" AND "))),
                         params);
    if (!rs)
        return failWithDbError();
    rs->moveFirst();
    if (rs->eof()) {
        setError(kDeletedElsewhere, m_def->rowGoneRefusal());
        return false;
    }
    Record probe(*this);
    probe.Db2Obj(*rs);
    if (probe.isFlaggedDeleted()) {
        setError(kDeletedElsewhere, m_def->rowGoneRefusal());
        return false;
    }
    Db2Obj(*rs);
    return true;
}

bool Record::followKey(const QStringList &key)
{
    if (!isLoadedRow() || key.size() != int(m_def->keys.size()))
        return false;
    // The copy as loaded is kept in mutable members: the key is the one
    // value of it that moves.
    auto *loaded = const_cast<std::vector<QString> *>(savedValues());
    for (size_t n = 0; n < m_def->keys.size(); ++n) {
        const int k = m_def->keys[n];
        m_values[size_t(k)] = key[int(n)];
        (*loaded)[size_t(k)] = key[int(n)];
        m_readAs.erase(std::remove_if(m_readAs.begin(), m_readAs.end(), [k](const ReadAs &r) { return r.column == k; }),
                       m_readAs.end());
    }
    return true;
}

bool Record::Construct(Record &obj) const
{
    if (obj.m_def != m_def) {
        setError(QString(), QStringLiteral("对象类型不符"));
        return false;
    }
    clearError();
    for (int i = 0; i < int(m_values.size()); ++i)
        obj.setValue(i, m_values[size_t(i)]);
    return true;
}

SqlStatement Record::selectWhere(std::initializer_list<std::pair<int, QString>> filters) const
{
    SqlStatement st;
    st.text = QStringLiteral("SELECT %1 FROM %2").arg(loadedColumns(), m_def->name);
    QStringList conditions;
    for (const auto &[column, filter] : filters) {
        if (filter.trimmed().isEmpty() || column < 0 || column >= int(m_def->columns.size()))
            continue;
        conditions << m_def->columns[size_t(column)].name + QStringLiteral(" = ?");
        st.params << filter;
    }
    if (!conditions.isEmpty())
        st.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return st;
}

QString Record::loadedColumns(const QString &prefix) const
{
    QStringList cols;
    for (const auto &c : m_def->columns)
        if (!c.has(NotLoaded))
            cols << prefix + c.name;
    return cols.join(QStringLiteral(", "));
}

std::optional<db::Recordset> Record::lockRows(const QStringList &conditions, const QVariantList &params)
{
    return Db().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 FOR UPDATE")
                          .arg(loadedColumns(), m_def->name, conditions.join(QStringLiteral(" AND "))),
                      params);
}

bool Record::ready() const
{
    if (!m_def->valid) {
        setError(QStringLiteral("42602"), QStringLiteral("表名或列名无效: ") + m_def->name);
        return false;
    }
    if (!IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    clearError();
    return true;
}

bool Record::loadRows(const SqlStatement &st, const std::function<bool(const db::Recordset &, QString &)> &addRow)
{
    if (!ready())
        return false;
    auto result = Db().query(st.text, st.params);
    if (!result) {
        // A failed load must not look like an empty table.
        return failWithDbError();
    }
    db::Recordset &rs = *result;
    if (rs.recordCount() == 0) {
        NoData(m_def->name);
        return true;
    }
    ++g_loading;
    QString error;
    bool ok = true;
    for (rs.moveFirst(); ok && !rs.eof(); rs.moveNext())
        ok = addRow(rs, error);
    --g_loading;
    if (!ok)
        setError(QStringLiteral("23505"), error);
    return ok;
}

QVariant Record::bindValue(int column) const { return bindText(column, m_values[size_t(column)]); }

QVariant Record::bindText(int column, const QString &v) const
{
    const std::optional<QString> text = boundText(column, v);
    return text ? QVariant(*text) : QVariant(QMetaType::fromType<QString>());
}

std::optional<QString> Record::boundText(int column, const QString &v) const
{
    const auto &c = m_def->columns[size_t(column)];
    if (!v.isEmpty())
        return v;
    if (c.nullable)
        return std::nullopt;
    if (isCharacterType(c.type))
        return QString(QLatin1String(""));
    // An empty number where NULL is not allowed is stored as 0.
    if (isNumberType(c.type))
        return QStringLiteral("0");
    return std::nullopt;
}

bool Record::run(const SqlStatement &st, int *rowsAffected)
{
    if (!ready())
        return false;
    if (!Db().execute(st.text, st.params, rowsAffected)) {
        return failWithDbError();
    }
    return true;
}

QString RowLockKey(const QString &table, const QString &key)
{
    return table.toUpper() + QLatin1Char('\x1f') + key.trimmed().toCaseFolded();
}

bool Record::WritesNothing(const Record *objOld) const
{
    return unchangedFrom(objOld, true);
}

bool Record::WritesOnlyStamps(const Record *objOld) const
{
    return unchangedFrom(objOld, false);
}

bool Record::setSaveStamps(const ColumnValues &stamps, const Record *objOld)
{
    m_stamped.clear();
    if (isLoadedRow() && WritesOnlyStamps(objOld))
        return true;
    if (!setValues(stamps))
        return false;
    for (const auto &stamp : stamps)
        if (const int i = m_def->indexOf(stamp.first); i >= 0)
            m_stamped.push_back(i);
    return true;
}

bool Record::unchangedFrom(const Record *objOld, bool stampsCount) const
{
    if (m_allColumns || m_def->keys.empty() || (objOld && objOld->m_def != m_def))
        return false;
    const std::vector<QString> *loaded = loadedCopy(*this, objOld);
    return loaded && !changesAny(*this, *loaded, stampsCount);
}

const std::vector<QString> *Record::loadedCopy(const Record &obj, const Record *objOld, bool *ownSaveNewer)
{
    // objOld, else what obj holds as loaded or saved, as long as it is of
    // the same row. A save of obj after objOld was taken is newer than it:
    // the window's own earlier save is then the copy, not a change made
    // elsewhere.
    if (ownSaveNewer)
        *ownSaveNewer = false;
    if (!obj.isLoadedRow())
        return objOld ? &objOld->m_values : nullptr;
    if (!objOld)
        return obj.savedValues();
    bool bySave = false;
    const quint64 at = obj.snapshotTime(&bySave);
    if (!(bySave && at > objOld->snapshotTime()))
        return &objOld->m_values;
    if (ownSaveNewer)
        *ownSaveNewer = true;
    return obj.savedValues();
}

bool Record::ObjToDb(Record &obj, const Record *objOld)
{
    const auto save = [&]() -> bool {
        if (obj.m_def != m_def || (objOld && objOld->m_def != m_def)) {
            setError(QString(), QStringLiteral("对象类型不符"));
            return false;
        }
        m_changedColumns.clear();
        if (!ready())
            return false;
        if (m_def->keys.empty())
            return lockOwner(obj) && insertRow(obj);
        // The row lock, the rules and the write are one unit: a state
        // another desk commits meanwhile waits for this save or refuses it.
        db::Transaction tx(Db());
        if (!tx.started())
            return failWithDbError();
        if (!lockOwner(obj) || !saveLocked(obj, objOld))
            return false;
        if (!tx.commit())
            return failWithDbError();
        return true;
    };
    const bool ok = save();
    // The save's own transaction has rolled back, which clears the
    // connection's error: callers that read it there still find why.
    if (!ok && m_lastError.isError() && IsConnected())
        Db().setLastError(m_lastError);
    // Callers show the error of the object they saved, whichever object ran the save.
    if (&obj != this) {
        obj.m_lastError = m_lastError;
        obj.m_changedColumns = m_changedColumns;
    }
    return ok;
}

bool Record::lockStoredRow(const QStringList &keyValues, Record &stored, bool &found)
{
    found = false;
    QStringList conditions;
    QVariantList params;
    for (int n = 0; n < int(m_def->keys.size()); ++n) {
        conditions << m_def->columns[size_t(m_def->keys[size_t(n)])].name + QStringLiteral(" = ?");
        params << (n < keyValues.size() ? keyValues[n] : QString());
    }
    auto rs = lockRows(conditions, params);
    if (!rs)
        return failWithDbError();
    if (rs->recordCount() == 0)
        return true;
    rs->moveFirst();
    stored.Db2Obj(*rs);
    found = true;
    return true;
}

bool Record::isLoadedRow() const
{
    const std::vector<QString> *saved = savedValues();
    if (!saved || m_def->keys.empty())
        return false;
    for (int k : m_def->keys) {
        if ((*saved)[size_t(k)].compare(m_values[size_t(k)], Qt::CaseInsensitive) != 0)
            return false;
        // A key the server numbers and this object never read back names no
        // stored row: saved again, the object is another new row.
        const QString &v = (*saved)[size_t(k)];
        if (m_def->columns[size_t(k)].has(Identity) && (v.isEmpty() || v == QLatin1String("0")))
            return false;
    }
    return true;
}

bool Record::isFlaggedDeleted() const
{
    if (m_def->softDeleteColumn.isEmpty())
        return false;
    const int sd = m_def->indexOf(m_def->softDeleteColumn);
    return m_values[size_t(sd)].trimmed() == m_def->softDeleteValue;
}

bool Record::saveLocked(Record &obj, const Record *objOld)
{
    QStringList keyValues;
    for (int k : m_def->keys)
        keyValues << m_values[size_t(k)];
    // The copy the window loaded (loadedCopy).
    const std::vector<QString> *loaded = objOld ? &objOld->m_values : nullptr;
    std::optional<Record> ownSave;
    if (!m_allColumns) {
        bool ownSaveNewer = false;
        loaded = loadedCopy(obj, objOld, &ownSaveNewer);
        if (ownSaveNewer) {
            ownSave.emplace(*objOld);
            ownSave->m_values = *obj.savedValues();
            objOld = &*ownSave;
            loaded = &objOld->m_values;
        }
    }
    // No rule reads the stored row: the guarded update is the lock and
    // the check (a row with nothing to write is still read, to tell it gone).
    if (loaded && !m_allColumns && m_def->softDeleteColumn.isEmpty() && noStoredRowRule()
        && changesAny(obj, *loaded))
        return updateRow(obj, objOld);
    Record stored(obj);
    bool found = false;
    if (!lockStoredRow(keyValues, stored, found))
        return false;
    if (!found) {
        if (loaded && !m_allColumns) {
            setError(kDeletedElsewhere, m_def->rowGoneSaveRefusal());
            return false;
        }
        return insertRow(obj);
    }
    if (!loaded && !m_allColumns && !settingsOfKey()) {
        // A row that is nothing but its key (a link of two codes) is the
        // same row when stored again: nothing to overwrite, nothing written.
        bool onlyKey = true;
        for (int i = 0; i < int(m_def->columns.size()) && onlyKey; ++i) {
            const auto &c = m_def->columns[size_t(i)];
            onlyKey = c.has(Key) || c.has(Identity) || c.has(NotWritten);
        }
        if (onlyKey) {
            obj.takeSnapshot();
            return true;
        }
        QStringList shown;
        for (int n = 0; n < int(m_def->keys.size()); ++n) {
            const auto &c = m_def->columns[size_t(m_def->keys[size_t(n)])];
            if (!keyValues[n].isEmpty())
                shown << (c.caption.isEmpty() ? c.name : c.caption) + QStringLiteral(" ") + keyValues[n];
        }
        setError(kKeyExists, QStringLiteral("%1 已存在，新记录不能覆盖已有的记录。\n本次保存未写入，请重新取号后再保存。")
                                 .arg(shown.join(QStringLiteral("、"))));
        return false;
    }
    if (loaded && !m_def->softDeleteColumn.isEmpty()) {
        // Flagged deleted by another desk since it was loaded.
        const int sd = m_def->indexOf(m_def->softDeleteColumn);
        if (stored.m_values[size_t(sd)] == m_def->softDeleteValue && (*loaded)[size_t(sd)] != m_def->softDeleteValue
            && obj.m_values[size_t(sd)] != m_def->softDeleteValue) {
            setError(kDeletedElsewhere, m_def->rowGoneSaveRefusal());
            return false;
        }
    }
    if (!checkStoredRow(stored, obj)) {
        if (!m_lastError.isError())
            setError(QStringLiteral("refused"), QStringLiteral("该记录的状态已改变，不能修改。"));
        return false;
    }
    const StoredBeforeUpdate read(stored);
    return updateRow(obj, objOld);
}

bool sameColumnValue(const TableDef &def, int column, const QString &a, const QString &b)
{
    const auto &c = def.columns[size_t(column)];
    if (sameStoredValue(c.type, a, b))
        return true;
    return isCharacterType(c.type) && a.compare(b, Qt::CaseInsensitive) == 0
           && StoredColumnType(def.name, c.name) == u"citext";
}

bool Record::changesAny(const Record &obj, const std::vector<QString> &loaded, bool stampsCount) const
{
    for (int i = 0; i < int(m_def->columns.size()); ++i) {
        const auto &c = m_def->columns[size_t(i)];
        if (!c.has(Identity) && !c.has(NotWritten) && (stampsCount || !c.has(SaveStamp))
            && !sameColumnValue(*m_def, i, loaded[size_t(i)], obj.m_values[size_t(i)]))
            return true;
    }
    return false;
}

// Two texts of one column as the same stored value: numbers by value, times
// to the millisecond. Also for the grid lines' saves (GridLines.h).
bool sameStoredValue(ColumnType type, const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (isNumberType(type)) {
        const auto x = Decimal::parse(a.trimmed()), y = Decimal::parse(b.trimmed());
        return x && y && *x == *y;
    }
    if (type == ColumnType::DateTime || type == ColumnType::SmallDateTime || type == ColumnType::Date) {
        const QDateTime x = QDateTime::fromString(a.trimmed(), Qt::ISODateWithMs);
        const QDateTime y = QDateTime::fromString(b.trimmed(), Qt::ISODateWithMs);
        return x.isValid() && y.isValid() && qAbs(x.msecsTo(y)) <= 1;
    }
    return false;
}

bool sameAsServerCompares(ColumnType type, const QString &a, const QString &b)
{
    return sameStoredValue(type, a, b) || (isCharacterType(type) && a.compare(b, Qt::CaseInsensitive) == 0);
}

QStringList Record::changedElsewhere() const
{
    QStringList captions;
    for (int i : m_changedColumns) {
        const auto &c = m_def->columns[size_t(i)];
        captions << (c.caption.isEmpty() ? c.name : c.caption);
    }
    return captions;
}

QStringList Record::changedColumnsElsewhere() const
{
    QStringList names;
    for (int i : m_changedColumns)
        names << m_def->columns[size_t(i)].name;
    return names;
}

bool Record::checkUnchangedSince(const Record &record, const Record &loaded, const Record &stored)
{
    m_changedColumns.clear();
    std::vector<int> written;
    for (int i = 0; i < int(m_def->columns.size()); ++i)
        if (!sameColumnValue(*m_def, i, record.m_values[size_t(i)], loaded.m_values[size_t(i)]))
            written.push_back(i);
    const std::vector<int> mates = MoneyGroupMatesOf(*m_def, written);
    for (int i = 0; i < int(m_def->columns.size()); ++i) {
        const auto &c = m_def->columns[size_t(i)];
        if (c.has(Identity) || c.has(NotWritten) || c.has(NotLoaded) || c.type == ColumnType::Image)
            continue;
        const QString &mine = record.m_values[size_t(i)];
        const QString &was = loaded.m_values[size_t(i)];
        const QString &now = stored.m_values[size_t(i)];
        // A field this desk left as loaded counts when it computes with one
        // this desk changed.
        const bool mate = std::find(mates.begin(), mates.end(), i) != mates.end();
        if ((mine == was && !mate) || sameStoredValue(c.type, was, now) || (!mate && sameStoredValue(c.type, mine, now)))
            continue;
        // The clerk's own commits since wrote what is stored over what was loaded.
        if (const auto own = OwnValueOver(*m_def, stored.keyValues(), i, was); own && sameStoredValue(c.type, *own, now))
            continue;
        m_changedColumns.push_back(i);
    }
    if (m_changedColumns.empty())
        return true;
    setError(kChangedElsewhere, QStringLiteral("以下内容已被其他用户修改：") + changedElsewhere().join(QStringLiteral("、"))
                                    + QStringLiteral("\n本次保存未写入，请重新载入后再修改。"));
    return false;
}

namespace {

// The registered class of table that declares an owner of its own (a
// document's class, whose owner is the job); null when none does.
const TableDef *ownedTableDef(const QString &table)
{
    for (const TableGetter get : registeredTables()) {
        const TableDef &d = get();
        if (!d.ownerTable.isEmpty() && d.name.compare(table, Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

// The owner's key columns as a condition, "k1 = ? AND k2 = ?".
QString ownerKeyCondition(const TableDef &def)
{
    QStringList where;
    for (const QString &k : def.ownerKeys)
        where << k + QStringLiteral(" = ?");
    return where.join(QStringLiteral(" AND "));
}

// Holds the owner row key of def's rows FOR SHARE, its own owner first (so
// that every save takes them top down, as a delete does); the refusal in
// refusal, a failed read in the connection's error.
bool holdOwner(const TableDef &def, const QStringList &key, QString &refusal, int depth = 0)
{
    if (def.ownerTable.isEmpty() || key.size() != def.ownerKeys.size()
        || std::any_of(key.begin(), key.end(), [](const QString &k) { return k.isEmpty(); }))
        return true;
    QVariantList params;
    for (const QString &k : key)
        params << k;
    // Held already by this transaction (the save of the owner's window,
    // another row of it): not taken again.
    const QString lockKey = RowLockKey(def.ownerTable, key.join(QLatin1Char('\x1e')));
    if (Db().holdsRowLock(lockKey))
        return true;
    const TableDef *upper = depth < 4 ? ownedTableDef(def.ownerTable) : nullptr;
    if (upper && !upper->ownerColumns.empty()) {
        QStringList holders;
        for (int c : upper->ownerColumns)
            holders << upper->columns[size_t(c)].name;
        auto up = Db().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                 .arg(holders.join(QStringLiteral(", ")), def.ownerTable, ownerKeyCondition(def)),
                             params);
        if (!up)
            return false;
        // A key that names a group of rows (a consolidation's rows under its
        // number) has no one owner above it: the group alone is held.
        if (up->recordCount() == 1) {
            up->moveFirst();
            QStringList upperKey;
            for (const QString &h : holders)
                upperKey << up->text(h);
            if (!holdOwner(*upper, upperKey, refusal, depth + 1))
                return false;
        }
    }
    // Shared, so that the owner's delete, which takes the row for update,
    // waits for this save or this save for it.
    const QString flag = def.ownerDeadColumn.isEmpty() ? QStringLiteral("NULL") : def.ownerDeadColumn;
    auto rs = Db().query(QStringLiteral("SELECT CAST(%1 AS text) FROM %2 WHERE %3 FOR SHARE")
                             .arg(flag, def.ownerTable, ownerKeyCondition(def)),
                         params);
    if (!rs)
        return false;
    bool live = rs->recordCount() > 0;
    if (live && !def.ownerDeadColumn.isEmpty()) {
        rs->moveFirst();
        live = rs->value(0).toString().trimmed() != def.ownerDeadValue;
    }
    if (!live) {
        refusal = def.ownerGoneRefusal(key.last());
        return false;
    }
    Db().noteRowLocked(lockKey);
    return true;
}

} // namespace

bool Record::lockOwner(const Record &obj)
{
    if (m_def->ownerTable.isEmpty())
        return true;
    return LockOwnerKey(m_def->ownerKeyOf(obj.m_values));
}

bool Record::LockOwnerKey(const QStringList &ownerKey)
{
    QString refusal;
    if (holdOwner(*m_def, ownerKey, refusal))
        return true;
    if (refusal.isEmpty())
        return failWithDbError();
    setError(kDeletedElsewhere, refusal);
    return false;
}

QString Record::unchangedCondition(int column, const QString &loaded, const QString &written,
                                   QVariantList &params) const
{
    const auto &c = m_def->columns[size_t(column)];
    const auto holds = [&](const QString &v) -> QString {
        const QVariant bound = bindText(column, v);
        if (bound.isNull())
            return isCharacterType(c.type) ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(c.name)
                                           : QStringLiteral("%1 IS NULL").arg(c.name);
        params << bound;
        // The object keeps a time to the millisecond, the column may hold more.
        if (c.type == ColumnType::DateTime || c.type == ColumnType::SmallDateTime)
            return QStringLiteral("(%1 - CAST(? AS timestamp)) BETWEEN interval '-1 millisecond' AND interval '1 "
                                  "millisecond'")
                .arg(c.name);
        return c.name + QStringLiteral(" = ?");
    };
    QStringList any{holds(loaded)};
    if (written != loaded)
        any << holds(written);
    // A copy that loaded what this desk's own commits replaced since: their
    // value stored now is the clerk's own work, not another desk's.
    if (const auto own = OwnValueOver(*m_def, keyValues(), column, loaded); own && *own != loaded && *own != written)
        any << holds(*own);
    return any.size() == 1 ? any.first() : u'(' + any.join(QStringLiteral(" OR ")) + u')';
}

bool Record::reportChangedElsewhere(Record &obj, const std::vector<QString> &loaded, const std::vector<int> &written)
{
    // The written columns, then the fields that compute with them (which
    // must still hold what was loaded).
    const std::vector<int> mates = MoneyGroupMatesOf(*m_def, written);
    QStringList tests;
    QVariantList params;
    for (int i : written)
        tests << QStringLiteral("COALESCE(%1, false)").arg(unchangedCondition(i, loaded[size_t(i)], obj.m_values[size_t(i)], params));
    for (int i : mates)
        tests << QStringLiteral("COALESCE(%1, false)").arg(unchangedCondition(i, loaded[size_t(i)], loaded[size_t(i)], params));
    QStringList conditions;
    for (int k : m_def->keys) {
        conditions << m_def->columns[size_t(k)].name + QStringLiteral(" = ?");
        params << m_values[size_t(k)];
    }
    auto rs = Db().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                   .arg(tests.join(QStringLiteral(", ")), m_def->name,
                                        conditions.join(QStringLiteral(" AND "))),
                               params);
    if (!rs)
        return failWithDbError();
    if (rs->recordCount() == 0) {
        // Worded as the save that read the row under lock words it.
        setError(kDeletedElsewhere, m_def->rowGoneSaveRefusal());
        return false;
    }
    rs->moveFirst();
    std::vector<int> tested = written;
    tested.insert(tested.end(), mates.begin(), mates.end());
    for (int n = 0; n < int(tested.size()); ++n) {
        if (rs->value(n).toBool())
            continue;
        m_changedColumns.push_back(tested[size_t(n)]);
    }
    setError(kChangedElsewhere,
             (m_changedColumns.empty() ? QStringLiteral("该资料已被其他用户修改")
                                       : QStringLiteral("以下内容已被其他用户修改：")
                                             + changedElsewhere().join(QStringLiteral("、")))
                 + QStringLiteral("\n本次保存未写入，请重新载入后再修改。"));
    return false;
}

QStringList Record::keyValues() const
{
    QStringList out;
    for (int k : m_def->keys)
        out << m_values[size_t(k)];
    return out;
}

bool Record::insertRow(Record &obj)
{
    QStringList cols, marks;
    SqlStatement st;
    for (int i = 0; i < int(m_def->columns.size()); ++i) {
        const auto &c = m_def->columns[size_t(i)];
        if (c.has(Identity) || c.has(NotWritten))
            continue;
        cols << c.name;
        marks << QStringLiteral("?");
        st.params << obj.bindValue(i);
    }
    st.text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(m_def->name, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!run(st))
        return false;
    NoteRowWritten(*m_def, obj.keyValues(), {}, &obj);
    NoteLineWritten(*m_def, obj);
    obj.takeSnapshot();
    return true;
}

bool Record::InsertAll(const std::vector<Record *> &objs)
{
    for (const Record *o : objs)
        if (!o || o->m_def != m_def) {
            setError(QString(), QStringLiteral("对象类型不符"));
            return false;
        }
    if (objs.empty())
        return true;
    if (!ready())
        return false;
    // A new row is written only under a live owner.
    int refused = -1;
    if (!LockOwners(std::vector<const Record *>(objs.begin(), objs.end()), refused))
        return false;
    std::vector<int> written;
    QStringList cols;
    for (int i = 0; i < int(m_def->columns.size()); ++i) {
        const auto &c = m_def->columns[size_t(i)];
        if (c.has(Identity) || c.has(NotWritten))
            continue;
        written.push_back(i);
        cols << c.name;
    }
    // The rows travel as one JSON array bound to one parameter, each value
    // read by its column's own type: a statement of a few parameters
    // whatever the row count, prepared once per table.
    const QString text = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM json_populate_recordset(NULL::%1, CAST(? AS json))")
                             .arg(m_def->name, cols.join(QStringLiteral(", ")));
    constexpr size_t perStatement = 20000;
    for (size_t from = 0; from < objs.size(); from += perStatement) {
        const size_t to = std::min(objs.size(), from + perStatement);
        SqlStatement st;
        st.text = text;
        st.params << rowsJson(std::vector<const Record *>(objs.begin() + qsizetype(from), objs.begin() + qsizetype(to)),
                              written);
        if (!run(st))
            return false;
        for (size_t k = from; k < to; ++k) {
            NoteRowWritten(*m_def, objs[k]->keyValues(), {}, objs[k]);
            NoteLineWritten(*m_def, *objs[k]);
            objs[k]->takeSnapshot();
        }
    }
    return true;
}

QString Record::rowsJson(const std::vector<const Record *> &rows, const std::vector<int> &columns) const
{
    QStringList keys;
    for (int i : columns) {
        QString k;
        appendJsonString(k, m_def->columns[size_t(i)].name.toLower());
        keys << k + u':';
    }
    QString json;
    json.reserve(qsizetype(rows.size() * columns.size() * 24));
    json += u'[';
    for (size_t k = 0; k < rows.size(); ++k) {
        if (k)
            json += u',';
        json += u'{';
        for (size_t n = 0; n < columns.size(); ++n) {
            if (n)
                json += u',';
            json += keys[qsizetype(n)];
            const int i = columns[n];
            if (const std::optional<QString> v = rows[k]->boundText(i, rows[k]->m_values[size_t(i)]))
                appendJsonString(json, *v);
            else
                json += QLatin1String("null");
        }
        json += u'}';
    }
    json += u']';
    return json;
}

QString Record::keysJoin() const
{
    QStringList on;
    for (int k : m_def->keys)
        on << QStringLiteral("t.%1 = v.%1").arg(m_def->columns[size_t(k)].name);
    return on.join(QStringLiteral(" AND "));
}

namespace {

// The rows of one rowsJson() of table as a FROM item; binds that text, then
// the number of rows it holds. The server takes a set-returning function
// for a hundred rows whatever it returns, and against a table of some
// thousands would read the whole table to join them; bounded by their
// count, the rows are found by the table's key.
QString boundRowsSource(const QString &table)
{
    return QStringLiteral("(SELECT * FROM json_populate_recordset(NULL::%1, CAST(? AS json)) LIMIT ?)").arg(table);
}

// A row's key as the server compares it (letter case ignored).
QString foldedKey(const Record &r) { return r.keyText().trimmed().toCaseFolded(); }


} // namespace

std::optional<QHash<QString, Record>> Record::lockStoredRows(const std::vector<const Record *> &rows)
{
    QStringList order;
    for (int k : m_def->keys)
        order << QStringLiteral("t.") + m_def->columns[size_t(k)].name;
    const std::vector<int> keyColumns(m_def->keys.begin(), m_def->keys.end());
    auto rs = Db().query(QStringLiteral("SELECT %1 FROM %2 t WHERE EXISTS (SELECT 1 FROM %3 v WHERE %4) ORDER BY %5 FOR UPDATE OF t")
                             .arg(loadedColumns(QStringLiteral("t.")), m_def->name, boundRowsSource(m_def->name), keysJoin(),
                                  order.join(QStringLiteral(", "))),
                         {rowsJson(rows, keyColumns), qlonglong(rows.size())});
    if (!rs)
        return std::nullopt;
    QHash<QString, Record> stored;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        Record row(*this);
        row.Db2Obj(*rs);
        stored.insert(foldedKey(row), row);
    }
    return stored;
}

bool Record::UpdateLoadedRows(const std::vector<std::pair<Record *, const Record *>> &rows, int &refused)
{
    refused = -1;
    m_changedColumns.clear();
    if (rows.empty())
        return true;
    for (const auto &[write, was] : rows)
        if (!write || !was || write->m_def != m_def || was->m_def != m_def || m_def->keys.empty()) {
            setError(QString(), QStringLiteral("对象类型不符"));
            return false;
        }
    if (!ready())
        return false;
    const auto refuse = [&](int at, const Record &from) {
        refused = at;
        if (&from != this) {
            m_lastError = from.m_lastError;
            m_changedColumns = from.m_changedColumns;
        }
        return false;
    };
    // The owners shared, then the rows held.
    std::vector<const Record *> writes;
    for (const auto &r : rows)
        writes.push_back(r.first);
    if (!LockOwners(writes, refused))
        return false;
    const auto locked = lockStoredRows(writes);
    if (!locked)
        return failWithDbError();
    const QHash<QString, Record> &stored = *locked;
    const std::vector<int> keyColumns(m_def->keys.begin(), m_def->keys.end());
    // Whether the row holds in column i what this desk's own commits wrote
    // over the value loaded.
    const auto heldOwn = [this](const Record &write, const Record &now, int i, const QString &loaded) {
        const auto own = OwnValueOver(*m_def, write.keyValues(), i, loaded);
        return own && sameAsServerCompares(m_def->columns[size_t(i)].type, *own, now.m_values[size_t(i)]);
    };
    // Each row checked as its own save checks it, and grouped by the columns
    // it writes.
    const int sd = m_def->softDeleteColumn.isEmpty() ? -1 : m_def->indexOf(m_def->softDeleteColumn);
    std::map<std::vector<int>, std::vector<int>> byColumns;
    for (int n = 0; n < int(rows.size()); ++n) {
        Record &write = *rows[size_t(n)].first;
        const Record &was = *rows[size_t(n)].second;
        const auto it = stored.constFind(foldedKey(write));
        if (it == stored.cend()) {
            setError(kDeletedElsewhere, m_def->rowGoneSaveRefusal());
            return refuse(n, *this);
        }
        const Record &now = *it;
        if (sd >= 0 && now.m_values[size_t(sd)] == m_def->softDeleteValue && was.m_values[size_t(sd)] != m_def->softDeleteValue
            && write.m_values[size_t(sd)] != m_def->softDeleteValue) {
            setError(kDeletedElsewhere, m_def->rowGoneSaveRefusal());
            return refuse(n, *this);
        }
        if (!write.checkStoredRow(now, write)) {
            if (!write.m_lastError.isError())
                write.setError(QStringLiteral("refused"), QStringLiteral("该记录的状态已改变，不能修改。"));
            return refuse(n, write);
        }
        std::vector<int> columns;
        std::vector<int> changed;
        for (int i = 0; i < int(m_def->columns.size()); ++i) {
            const auto &c = m_def->columns[size_t(i)];
            if (c.has(Identity) || c.has(NotWritten) || sameColumnValue(*m_def, i, was.m_values[size_t(i)], write.m_values[size_t(i)]))
                continue;
            columns.push_back(i);
            if (c.has(NotLoaded) || c.has(SaveStamp) || c.type == ColumnType::Image)
                continue;
            // Written only while the row still holds what this desk loaded
            // (or already what it writes), as the server compares them.
            const auto holds = [&](const QString &v) { return sameAsServerCompares(c.type, v, now.m_values[size_t(i)]); };
            if (!holds(was.m_values[size_t(i)]) && !holds(write.m_values[size_t(i)]) && !heldOwn(write, now, i, was.m_values[size_t(i)]))
                changed.push_back(i);
        }
        // The fields that compute with a written one, as loaded.
        for (int i : MoneyGroupMatesOf(*m_def, columns)) {
            const auto &c = m_def->columns[size_t(i)];
            if (!sameAsServerCompares(c.type, was.m_values[size_t(i)], now.m_values[size_t(i)])
                && !heldOwn(write, now, i, was.m_values[size_t(i)]))
                changed.push_back(i);
        }
        if (!changed.empty()) {
            m_changedColumns = changed;
            setError(kChangedElsewhere, QStringLiteral("以下内容已被其他用户修改：") + changedElsewhere().join(QStringLiteral("、"))
                                            + QStringLiteral("\n本次保存未写入，请重新载入后再修改。"));
            return refuse(n, *this);
        }
        if (!columns.empty())
            byColumns[columns].push_back(n);
    }
    // One statement per set of written columns, the rows bound as one value.
    for (const auto &[columns, members] : byColumns) {
        QStringList sets;
        for (int i : columns)
            sets << QStringLiteral("%1 = v.%1").arg(m_def->columns[size_t(i)].name);
        std::vector<int> bound = keyColumns;
        bound.insert(bound.end(), columns.begin(), columns.end());
        std::vector<const Record *> group;
        for (int n : members)
            group.push_back(rows[size_t(n)].first);
        SqlStatement st;
        st.text = QStringLiteral("UPDATE %1 t SET %2 FROM %3 v WHERE %4")
                      .arg(m_def->name, sets.join(QStringLiteral(", ")), boundRowsSource(m_def->name), keysJoin());
        st.params << rowsJson(group, bound) << qlonglong(group.size());
        int affected = 0;
        if (!run(st, &affected))
            return false;
        if (affected != int(members.size())) {
            setError(kDeletedElsewhere, m_def->rowGoneSaveRefusal());
            return false;
        }
        QStringList names;
        for (int i : columns)
            names << m_def->columns[size_t(i)].name;
        for (const Record *r : group) {
            const Record &now = *stored.constFind(foldedKey(*r));
            QStringList before, after;
            for (int i : columns) {
                before << now.m_values[size_t(i)];
                after << r->m_values[size_t(i)];
            }
            NoteRowWrittenOver(*m_def, r->keyValues(), names, before, after, r);
            NoteLineWritten(*m_def, *r);
        }
    }
    for (const auto &r : rows)
        r.first->takeSnapshot();
    return true;
}

bool Record::readyForKeyedRows(const std::vector<const Record *> &rows)
{
    for (const Record *r : rows)
        if (!r || r->m_def != m_def || m_def->keys.empty()) {
            setError(QString(), QStringLiteral("对象类型不符"));
            return false;
        }
    return ready();
}

bool Record::DeleteLoadedRows(const std::vector<const Record *> &rows, int &refused)
{
    refused = -1;
    if (rows.empty())
        return true;
    if (!readyForKeyedRows(rows))
        return false;
    for (int n = 0; n < int(rows.size()); ++n)
        for (int k : m_def->keys)
            if (rows[size_t(n)]->m_values[size_t(k)].trimmed().isEmpty()) {
                refused = n;
                setError(QString(), QStringLiteral("删除条件无效: ") + m_def->name);
                return false;
            }
    const auto locked = lockStoredRows(rows);
    if (!locked)
        return failWithDbError();
    const QHash<QString, Record> &stored = *locked;
    const std::vector<int> keyColumns(m_def->keys.begin(), m_def->keys.end());
    // Gone already, removed or flagged by another desk: nothing to do.
    const int sd = m_def->softDeleteColumn.isEmpty() ? -1 : m_def->indexOf(m_def->softDeleteColumn);
    std::vector<const Record *> remove;
    for (int n = 0; n < int(rows.size()); ++n) {
        const auto it = stored.constFind(foldedKey(*rows[size_t(n)]));
        if (it == stored.cend() || (sd >= 0 && it->m_values[size_t(sd)] == m_def->softDeleteValue))
            continue;
        const QStringList changed = ColumnsChangedSince(*rows[size_t(n)], *it);
        if (!changed.isEmpty()) {
            refused = n;
            setError(kChangedElsewhere, QStringLiteral("以下内容已被其他用户修改：") + changed.join(QStringLiteral("、"))
                                            + QStringLiteral("\n本次保存未写入，请重新载入后再修改。"));
            return false;
        }
        if (!checkStoredDelete(*it)) {
            refused = n;
            if (!m_lastError.isError())
                setError(QStringLiteral("refused"), QStringLiteral("该记录的状态已改变，不能删除。"));
            return false;
        }
        remove.push_back(rows[size_t(n)]);
    }
    if (remove.empty())
        return true;
    SqlStatement st;
    if (m_def->softDeleteColumn.isEmpty()) {
        st.text = QStringLiteral("DELETE FROM %1 t USING %2 v WHERE %3").arg(m_def->name, boundRowsSource(m_def->name), keysJoin());
    } else {
        st.text = QStringLiteral("UPDATE %1 t SET %2 = ? FROM %3 v WHERE %4")
                      .arg(m_def->name, m_def->softDeleteColumn, boundRowsSource(m_def->name), keysJoin());
        st.params << m_def->softDeleteValue;
    }
    st.params << rowsJson(remove, keyColumns) << qlonglong(remove.size());
    if (!run(st))
        return false;
    for (const Record *r : remove) {
        NoteRowWritten(*m_def, r->keyValues(), m_def->softDeleteColumn.isEmpty() ? QStringList() : QStringList{m_def->softDeleteColumn}, r);
        NoteLineWritten(*m_def, *r);
    }
    return true;
}

bool Record::LockOwners(const std::vector<const Record *> &rows, int &refused)
{
    refused = -1;
    if (m_def->ownerTable.isEmpty())
        return true;
    QSet<QString> owners;
    for (int n = 0; n < int(rows.size()); ++n) {
        const QString owner = m_def->ownerKeyOf(rows[size_t(n)]->m_values).join(QLatin1Char('\x1e')).toCaseFolded();
        if (owners.contains(owner))
            continue;
        if (!lockOwner(*rows[size_t(n)])) {
            refused = m_lastError.code == kDeletedElsewhere ? n : -1;
            return false;
        }
        owners.insert(owner);
    }
    return true;
}

bool Record::StoredKeys(const std::vector<const Record *> &rows, std::vector<int> &storedAt)
{
    storedAt.clear();
    if (rows.empty())
        return true;
    if (!readyForKeyedRows(rows))
        return false;
    const auto stored = lockStoredRows(rows);
    if (!stored)
        return failWithDbError();
    for (int n = 0; n < int(rows.size()); ++n)
        if (stored->contains(foldedKey(*rows[size_t(n)])))
            storedAt.push_back(n);
    return true;
}

bool Record::updateRow(Record &obj, const Record *objOld)
{
    const Record *storedNow = StoredBeforeUpdate::row();
    const std::vector<QString> *before = objOld ? &objOld->m_values
                                       : (m_allColumns ? nullptr : obj.savedValues());
    // Against the values as loaded (objOld or obj's own): a column is
    // written only where the row still holds what this desk loaded, in the
    // update's own statement.
    const bool guarded = before != nullptr;
    QStringList sets, writtenNames;
    QVariantList setParams;
    std::vector<int> written, writtenColumns;
    for (int i = 0; i < int(m_def->columns.size()); ++i) {
        const auto &c = m_def->columns[size_t(i)];
        if (c.has(Identity) || c.has(NotWritten))
            continue;
        // The same value in another form (a date with its time of
        // midnight, 1.50 for 1.5) is no change.
        const bool stamped = std::find(obj.m_stamped.begin(), obj.m_stamped.end(), i) != obj.m_stamped.end();
        if (before && !stamped && sameColumnValue(*m_def, i, (*before)[size_t(i)], obj.m_values[size_t(i)]))
            continue;
        sets << c.name + QStringLiteral(" = ?");
        writtenNames << c.name;
        writtenColumns.push_back(i);
        setParams << obj.bindValue(i);
        if (guarded && !c.has(NotLoaded) && !c.has(SaveStamp) && c.type != ColumnType::Image)
            written.push_back(i);
    }
    if (sets.isEmpty())
        return true;
    QStringList conditions;
    QVariantList keyParams;
    for (int k : m_def->keys) {
        conditions << m_def->columns[size_t(k)].name + QStringLiteral(" = ?");
        keyParams << m_values[size_t(k)];
    }
    const QString keyCondition = conditions.join(QStringLiteral(" AND "));
    QVariantList whereParams = keyParams;
    const std::vector<QString> loaded = guarded ? *before : std::vector<QString>();
    for (int i : written)
        conditions << unchangedCondition(i, loaded[size_t(i)], obj.m_values[size_t(i)], whereParams);
    // The fields that compute with a written one hold what was loaded.
    const std::vector<int> mates = guarded ? MoneyGroupMatesOf(*m_def, written) : std::vector<int>();
    for (int i : mates)
        conditions << unchangedCondition(i, loaded[size_t(i)], loaded[size_t(i)], whereParams);
    // What the update replaces, for the desk's log of its own writes: the
    // row as this save read it locked, else read by the update itself.
    const bool readsReplaced = guarded && !storedNow;
    SqlStatement st;
    st.params = setParams;
    if (readsReplaced) {
        QStringList was, returned;
        for (int n = 0; n < int(writtenColumns.size()); ++n) {
            was << QStringLiteral("%1 AS vt_was%2").arg(m_def->columns[size_t(writtenColumns[size_t(n)])].name).arg(n);
            returned << QStringLiteral("vt_was.vt_was%1").arg(n);
        }
        st.text = QStringLiteral("UPDATE %1 SET %2 FROM (SELECT %3 FROM %1 WHERE %4 FOR UPDATE) vt_was WHERE %5 RETURNING %6")
                      .arg(m_def->name, sets.join(QStringLiteral(", ")), was.join(QStringLiteral(", ")), keyCondition,
                           conditions.join(QStringLiteral(" AND ")), returned.join(QStringLiteral(", ")));
        st.params << keyParams;
    } else {
        st.text = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(m_def->name, sets.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND ")));
    }
    st.params << whereParams;
    int rows = 0;
    QStringList replaced;
    if (readsReplaced) {
        if (!ready())
            return false;
        auto rs = Db().query(st.text, st.params);
        if (!rs)
            return failWithDbError();
        rows = rs->recordCount();
        if (rows > 0) {
            rs->moveFirst();
            for (int n = 0; n < int(writtenColumns.size()); ++n)
                replaced << textOf(rs->value(n));
        }
    } else if (!run(st, &rows)) {
        return false;
    }
    if (guarded && rows == 0)
        return reportChangedElsewhere(obj, loaded, written);
    // An update of every column found no row under its key: the row is gone,
    // and nothing was saved.
    if (rows == 0) {
        setError(kDeletedElsewhere, m_def->rowGoneRefusal());
        return false;
    }
    QStringList after;
    for (int i : writtenColumns) {
        after << obj.m_values[size_t(i)];
        if (storedNow && guarded)
            replaced << storedNow->m_values[size_t(i)];
    }
    NoteRowWrittenOver(*m_def, keyValues(), writtenNames, replaced, after, &obj);
    NoteLineWritten(*m_def, obj);
    obj.takeSnapshot();
    return true;
}

bool Record::DeleteByID(const QStringList &keyValues)
{
    const auto remove = [&]() -> bool {
        QStringList conditions;
        QVariantList params;
        for (int i = 0; i < int(m_def->keys.size()) && i < int(keyValues.size()); ++i) {
            if (keyValues[i].isEmpty())
                continue;
            conditions << m_def->columns[size_t(m_def->keys[size_t(i)])].name + QStringLiteral(" = ?");
            params << keyValues[i];
        }
        clearError();
        if (conditions.isEmpty())
            return false;
        if (!ready())
            return false;
        // The rows are locked and the class's delete rules run on them as
        // stored now, in one unit with the delete.
        db::Transaction tx(Db());
        if (!tx.started())
            return failWithDbError();
        auto rs = lockRows(conditions, params);
        if (!rs)
            return failWithDbError();
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            Record stored(*this);
            stored.Db2Obj(*rs);
            if (!checkStoredDelete(stored)) {
                if (!m_lastError.isError())
                    setError(QStringLiteral("refused"), QStringLiteral("该记录的状态已改变，不能删除。"));
                return false;
            }
        }
        SqlStatement st;
        if (m_def->softDeleteColumn.isEmpty()) {
            st.text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_def->name, conditions.join(QStringLiteral(" AND ")));
        } else {
            st.text = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                          .arg(m_def->name, m_def->softDeleteColumn, conditions.join(QStringLiteral(" AND ")));
            params.prepend(m_def->softDeleteValue);
        }
        st.params = params;
        if (!run(st))
            return false;
        NoteRowWritten(*m_def, conditions.size() == int(m_def->keys.size()) ? keyValues : QStringList(),
                       m_def->softDeleteColumn.isEmpty() ? QStringList() : QStringList{m_def->softDeleteColumn}, this);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            Record stored(*this);
            stored.Db2Obj(*rs);
            NoteLineWritten(*m_def, [&stored](const QString &column) { return stored.value(column); }, this);
        }
        if (!tx.commit())
            return failWithDbError();
        return true;
    };
    const bool ok = remove();
    // As for a save: the connection keeps why, after the rollback.
    if (!ok && m_lastError.isError() && IsConnected())
        Db().setLastError(m_lastError);
    return ok;
}

bool Record::saveColumns(const std::vector<int> &columns)
{
    const std::vector<QString> *saved = savedValues();
    if (!saved || !isLoadedRow())
        return ObjToDb(*this);
    Record part(*this);
    for (int i = 0; i < int(m_values.size()); ++i)
        if (std::find(columns.begin(), columns.end(), i) == columns.end())
            part.m_values[size_t(i)] = (*saved)[size_t(i)];
    if (!ObjToDb(part))
        return false;
    // The loaded copy is now the row as written: the columns not written
    // keep what this object holds, changed against it.
    m_saved = part.m_saved;
    m_hasSnapshot = part.m_hasSnapshot;
    m_savedAt = part.m_savedAt;
    m_savedBySave = part.m_savedBySave;
    m_pending = part.m_pending;
    return true;
}

bool Record::insertObject(Record &obj)
{
    if (obj.m_def != m_def) {
        setError(QString(), QStringLiteral("对象类型不符"));
        return false;
    }
    return ready() && lockOwner(obj) && insertRow(obj);
}

bool Record::updateObject(Record &obj, const Record *objOld)
{
    if (obj.m_def != m_def || (objOld && objOld->m_def != m_def) || m_def->keys.empty()) {
        setError(QString(), QStringLiteral("对象类型不符"));
        return false;
    }
    if (!ready())
        return false;
    if (objOld)
        return updateRow(obj, objOld);
    // Every written column, whatever was loaded.
    m_allColumns = true;
    const bool ok = updateRow(obj, nullptr);
    m_allColumns = false;
    return ok;
}

} // namespace vt::core

namespace vt::core {

namespace {

// "a = ? AND b = ?" of filters, their values appended to params; empty when
// a name is no column of def or no filter is given.
QString whereOf(const TableDef &def, const Record::ColumnValues &filters, QVariantList &params)
{
    QStringList conditions;
    for (const auto &[column, value] : filters) {
        const int i = def.indexOf(column);
        if (i < 0)
            return {};
        conditions << def.columns[size_t(i)].name + QStringLiteral(" = ?");
        params << value;
    }
    return conditions.join(QStringLiteral(" AND "));
}

} // namespace

bool Record::UpdateWhere(const ColumnValues &values, const ColumnValues &filters, int *affected)
{
    if (!ready())
        return false;
    QStringList sets;
    QVariantList params;
    for (const auto &[column, typed] : values) {
        const int i = m_def->indexOf(column);
        if (i < 0 || m_def->columns[size_t(i)].has(Identity)) {
            setError(QStringLiteral("42703"), QStringLiteral("列名无效: ") + column);
            return false;
        }
        const auto &c = m_def->columns[size_t(i)];
        QString value = typed;
        if (const QString refusal = columnRefusal(c, value); !refusal.isEmpty()) {
            setError(QStringLiteral("22000"), refusal);
            return false;
        }
        sets << c.name + QStringLiteral(" = ?");
        if (value.isEmpty() && c.nullable)
            params << QVariant(QMetaType::fromType<QString>());
        else if (value.isEmpty() && isCharacterType(c.type))
            params << QString(QLatin1String("")); // '' where NULL is not allowed, as an insert writes it
        else
            params << value;
    }
    const QString where = whereOf(*m_def, filters, params);
    if (sets.isEmpty() || where.isEmpty()) {
        setError(QStringLiteral("42703"), QStringLiteral("更新条件无效: ") + m_def->name);
        return false;
    }
    if (!Db().execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_def->name, sets.join(QStringLiteral(", ")), where),
                      params, affected))
        return failWithDbError();
    QStringList names;
    for (const auto &v : values)
        names << v.first;
    NoteRowWritten(*m_def, keyOfFilters(*m_def, filters), names, this);
    NoteLineWritten(*m_def, [&filters](const QString &column) { return filterValue(filters, column); }, this);
    return true;
}

bool Record::setValues(const ColumnValues &values)
{
    clearError();
    for (const auto &[column, value] : values) {
        const int i = m_def->indexOf(column);
        if (i < 0) {
            setError(QStringLiteral("42703"), QStringLiteral("列名无效: ") + column);
            return false;
        }
        if (!setValue(i, value)) {
            QString checked = value;
            setError(QStringLiteral("22000"), columnRefusal(m_def->columns[size_t(i)], checked));
            return false;
        }
    }
    return true;
}

bool Record::DeleteWhere(const ColumnValues &filters, int *affected)
{
    if (!ready())
        return false;
    QVariantList params;
    const QString where = whereOf(*m_def, filters, params);
    if (where.isEmpty()) {
        setError(QStringLiteral("42703"), QStringLiteral("删除条件无效: ") + m_def->name);
        return false;
    }
    if (!Db().execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_def->name, where), params, affected))
        return failWithDbError();
    NoteRowWritten(*m_def, keyOfFilters(*m_def, filters), {}, this);
    NoteLineWritten(*m_def, [&filters](const QString &column) { return filterValue(filters, column); }, this);
    return true;
}

} // namespace vt::core
