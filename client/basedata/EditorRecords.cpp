#include "client/basedata/EditorRecords.h"

#include "client/core/CheckData.h"
#include "client/core/LoginState.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/ui/Messages.h"

namespace vt::basedata {

const core::TableDef &Inf_ExchangeRate::Table()
{
    using namespace core;
    static const TableDef def("Inf_ExchangeRate", {
        {"ERID",           "bigint",   19, 0, false, "", "", Key},
        {"YCur",           "varchar",  10, 0, false, "源币种"},
        {"SCur",           "varchar",  10, 0, false, "宿币种"},
        {"Norm",           "int",      10, 0, false, "基数"},
        {"RateofExchange", "decimal",  18, 8, true,  "比率"},
        {"InureDate",      "datetime",  8, 0, true,  "生效日期"},
        {"LapseDate",      "datetime",  8, 0, true,  "失效日期"},
    });
    return def;
}

Inf_ExchangeRate::Inf_ExchangeRate() : Record(Table()) {}

void Inf_ExchangeRate::storeValue(int column, QString &value)
{
    // The validity columns hold days: any accepted date form is kept as one.
    if (column != InureDateCol && column != LapseDateCol)
        return;
    if (const auto d = core::ParseDateText(value))
        value = d->date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString Inf_ExchangeRate::NextERID()
{
    if (!core::IsConnected())
        return {};
    const QVariant n = core::Db().scalar(QStringLiteral("SELECT nextval(pg_get_serial_sequence('inf_exchangerate', 'erid'))"));
    if (!n.isValid()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return {};
    }
    return n.toString();
}

const core::TableDef &Inf_Country::Table()
{
    using namespace core;
    static const TableDef def("Inf_Country", {
        {"CouID",     "varchar", 50, 0, false, "国家代码", "", Key | GbkBytes},
        {"Continent", "varchar", 50, 0, true,  "区域"},
        {"CName",     "varchar", 50, 0, true,  "中文名称", "", GbkBytes},
        {"EName",     "varchar", 50, 0, true,  "英文名称", "", GbkBytes},
        {"TelArea",   "varchar", 50, 0, true,  "电话区号", "", GbkBytes},
        {"Remark",    "text",     0, 0, true,  "备注"},
        {"DelFlag",   "smallint", 5, 0, false, "", "0"},
    });
    return def;
}

Inf_Country::Inf_Country() : Record(Table()) {}

const core::TableDef &PortEntry::Table()
{
    using namespace core;
    static const TableDef def("inf_Port", {
        {"PortID", "varchar",  50, 0, false, "港口编号", "", Key | GbkBytes},
        {"CName",  "varchar",  50, 0, true,  "中文名称", "", GbkBytes},
        {"EName",  "varchar", 150, 0, true,  "英文名称", "", GbkBytes},
        {"LineID", "varchar",  50, 0, true,  "航线编号"},
        {"CouID",  "varchar",  50, 0, true,  "国家编号"},
        {"City",   "varchar",  50, 0, true,  "城市名称", "", GbkBytes},
        {"Remark", "text",      0, 0, true,  "备注"},
    });
    return def;
}

PortEntry::PortEntry() : Record(Table()) {}

bool DeleteBaseDataRows(const QString &table, const QStringList &columns, const QVariantList &values)
{
    if (!db::isPlainIdentifier(table) || columns.isEmpty() || columns.size() != values.size() || !core::IsConnected())
        return false;
    QStringList conditions;
    for (const QString &c : columns) {
        if (!db::isPlainIdentifier(c))
            return false;
        conditions << c + QStringLiteral(" = ?");
    }
    if (!core::Db().execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, conditions.join(QStringLiteral(" AND "))),
                            values)) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    return true;
}

} // namespace vt::basedata
