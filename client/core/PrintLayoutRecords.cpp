/*
 * Writes and reads print layout rows with statements built from each class's column list. The
 * public methods clear m_error and pass it, with the object, to one insert and one find helper
 * shared by both classes. The helpers check the connection first, then leave either the database's
 * message or a text of their own in that string.
 */
#include "client/core/PrintLayoutRecords.h"

#include "client/core/LoginSession.h"

namespace vt::core {

namespace {
// An empty text is stored as such, not as NULL.
QVariant printLayoutValue(const Record &obj, int column)
{
    const QString v = obj.value(column);
    return v.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(v);
}

// Whole-row statements from the column list: names are the class's own
// constants, every value is bound.
bool printLayoutInsert(const Record &obj, QString &error)
{
    const TableDef &def = obj.table();
    QStringList names, marks;
    QVariantList values;
    // Names, marks and values grow together in column order, so the n-th "?" receives the n-th
    // named column; skipping a column in one list alone would shift the values after it.
    for (int i = 0; i < int(def.columns.size()); ++i) {
        names << def.columns[size_t(i)].name;
        marks << QStringLiteral("?");
        values << printLayoutValue(obj, i);
    }
    if (!IsConnected()) {
        error = QStringLiteral("数据库连接未打开");
        return false;
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(def.name, names.join(u','), marks.join(u','));
    if (!Db().execute(sql, values)) {
        error = Db().lastError().message;
        return false;
    }
    return true;
}

bool printLayoutFind(Record &obj, int keyColumn, const QString &key, QString &error)
{
    const TableDef &def = obj.table();
    if (!IsConnected()) {
        error = QStringLiteral("数据库连接未打开");
        return false;
    }
    const auto rs = Db().query(QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(def.name, def.columns[size_t(keyColumn)].name),
                               {key});
    if (!rs) {
        error = Db().lastError().message;
        return false;
    }
    if (rs->recordCount() == 0) {
        error = QStringLiteral("记录不存在：") + key;
        return false;
    }
    // Db2Obj also keeps the row as the saved copy, against which Record judges later changes.
    return obj.Db2Obj(*rs);
}
} // namespace

const TableDef &Xtd_ModelList::Table()
{
    // Built once and returned by reference: Record compares definitions by address, so objects of
    // one class must share this instance.
    static const TableDef def("Xtd_ModelList", Columns);
    return def;
}

Xtd_ModelList::Xtd_ModelList() : Record(Table()) {}

bool Xtd_ModelList::NewModel()
{
    // Cleared first, so that a reason from an earlier call does not outlast a success.
    m_error.clear();
    return printLayoutInsert(*this, m_error);
}

bool Xtd_ModelList::FindModel(const QString &sXID)
{
    m_error.clear();
    return printLayoutFind(*this, XIDCol, sXID, m_error);
}

const TableDef &Xtd_ModelListDetail::Table()
{
    static const TableDef def("Xtd_ModelListDetail", Columns);
    return def;
}

Xtd_ModelListDetail::Xtd_ModelListDetail() : Record(Table()) {}

bool Xtd_ModelListDetail::NewSave()
{
    m_error.clear();
    return printLayoutInsert(*this, m_error);
}

bool Xtd_ModelListDetail::FindControlInfo(const QString &sXXID)
{
    m_error.clear();
    return printLayoutFind(*this, XXIDCol, sXXID, m_error);
}

VT_REGISTER_RECORD_TABLE(Xtd_ModelList)
VT_REGISTER_RECORD_TABLE(Xtd_ModelListDetail)

} // namespace vt::core
