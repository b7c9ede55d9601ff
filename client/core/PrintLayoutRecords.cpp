#include "client/core/PrintLayoutRecords.h"

#include "client/core/LoginState.h"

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

bool printLayoutUpdate(const Record &obj, int keyColumn, QString &error)
{
    const TableDef &def = obj.table();
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < int(def.columns.size()); ++i) {
        if (i == keyColumn)
            continue;
        sets << def.columns[size_t(i)].name + QStringLiteral("=?");
        values << printLayoutValue(obj, i);
    }
    values << printLayoutValue(obj, keyColumn);
    if (!IsConnected()) {
        error = QStringLiteral("数据库连接未打开");
        return false;
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                            .arg(def.name, sets.join(u','), def.columns[size_t(keyColumn)].name);
    int rows = 0;
    if (!Db().execute(sql, values, &rows)) {
        error = Db().lastError().message;
        return false;
    }
    if (rows == 0) {
        error = QStringLiteral("记录不存在：") + obj.value(keyColumn);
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
    return obj.Db2Obj(*rs);
}
} // namespace

const TableDef &Xtd_ModelList::Table()
{
    static const TableDef def("Xtd_ModelList", {
        {"XID",          "varchar",  50, 0, false, "", "",  Key},
        {"TypeID",       "varchar",  50, 0, false},
        {"CName",        "varchar", 100, 0, false},
        {"PageSize",     "smallint",  5, 0, false, "", "0"},
        {"PWidth",       "int",      10, 0, false, "", "0"},
        {"PHeight",      "int",      10, 0, false, "", "0"},
        {"PrintWidth",   "int",      10, 0, false, "", "0"},
        {"TopMargin",    "int",      10, 0, false, "", "0"},
        {"BottomMargin", "int",      10, 0, false, "", "0"},
        {"LeftMargin",   "int",      10, 0, false, "", "0"},
        {"RightMargin",  "int",      10, 0, false, "", "0"},
        {"BackImage",    "text",     16, 0, false},
        {"DataFrom",     "text",     16, 0, false},
        {"SQLString",    "text",     16, 0, false},
    });
    return def;
}

Xtd_ModelList::Xtd_ModelList() : Record(Table()) {}

bool Xtd_ModelList::NewModel()
{
    m_error.clear();
    return printLayoutInsert(*this, m_error);
}

bool Xtd_ModelList::ModifyModel()
{
    m_error.clear();
    return printLayoutUpdate(*this, XIDCol, m_error);
}

bool Xtd_ModelList::FindModel(const QString &sXID)
{
    m_error.clear();
    return printLayoutFind(*this, XIDCol, sXID, m_error);
}

const TableDef &Xtd_ModelListDetail::Table()
{
    static const TableDef def("Xtd_ModelListDetail", {
        {"XXID",           "varchar",  50, 0, false, "", "",  Key},
        {"XID",            "varchar",  50, 0, false},
        {"XXType",         "varchar",  50, 0, false},
        {"CName",          "varchar", 100, 0, false},
        {"IsVisable",      "bit",       1, 0, false, "", "1"},
        {"DataType",       "varchar",  50, 0, false},
        {"DataSource",     "text",     16, 0, false},
        {"DataValue",      "text",     16, 0, false},
        {"DataIndex",      "int",      10, 0, false, "", "0"},
        {"LeftMargin",     "int",      10, 0, false, "", "0"},
        {"TopMargin",      "int",      10, 0, false, "", "0"},
        {"XWidth",         "int",      10, 0, false, "", "0"},
        {"XHeight",        "int",      10, 0, false, "", "0"},
        {"VAlignment",     "varchar",  20, 0, false},
        {"HAlignment",     "varchar",  20, 0, false},
        {"LineWeight",     "smallint",  5, 0, false, "", "0"},
        {"LineStyle",      "smallint",  5, 0, false, "", "0"},
        {"LeftLine",       "bit",       1, 0, false, "", "0"},
        {"RightLine",      "bit",       1, 0, false, "", "0"},
        {"TopLine",        "bit",       1, 0, false, "", "0"},
        {"BottomLine",     "bit",       1, 0, false, "", "0"},
        {"FType",          "varchar",  50, 0, false},
        {"FBold",          "bit",       1, 0, false, "", "0"},
        {"FItalic",        "bit",       1, 0, false, "", "0"},
        {"FSize",          "smallint",  5, 0, false, "", "9"},
        {"FStrikethrough", "bit",       1, 0, false, "", "0"},
        {"FUnderLine",     "bit",       1, 0, false, "", "0"},
        {"BackColor",      "int",      10, 0, false, "", "16777215"},
        {"BackStyle",      "bit",       1, 0, false, "", "0"},
        {"ForeColor",      "int",      10, 0, false, "", "0"},
        {"MultiLine",      "bit",       1, 0, false, "", "0"},
        {"Prefix",         "text",     16, 0, false},
        {"Postfix",        "text",     16, 0, false},
        {"OutputFormat",   "text",     16, 0, false},
    });
    return def;
}

Xtd_ModelListDetail::Xtd_ModelListDetail() : Record(Table()) {}

bool Xtd_ModelListDetail::NewSave()
{
    m_error.clear();
    return printLayoutInsert(*this, m_error);
}

bool Xtd_ModelListDetail::ModifySave()
{
    m_error.clear();
    return printLayoutUpdate(*this, XXIDCol, m_error);
}

bool Xtd_ModelListDetail::FindControlInfo(const QString &sXXID)
{
    m_error.clear();
    return printLayoutFind(*this, XXIDCol, sXXID, m_error);
}

} // namespace vt::core
