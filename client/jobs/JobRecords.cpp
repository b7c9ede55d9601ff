#include "client/jobs/JobRecords.h"

#include "client/core/DbRoutines.h"
#include "client/core/LoginState.h"
#include "platform/ui/Messages.h"

namespace vt::jobs {

using namespace core;

namespace {

// A record of one key column, YWLSH, over a job table: its DeleteByID
// removes all rows of a job. Only the tables below are reachable.
class JobRowsOfTable : public Record {
public:
    explicit JobRowsOfTable(const TableDef &def) : Record(def) {}
};

#define VT_JOB_ROWS_TABLE(NAME)                                                                                        \
    [] {                                                                                                               \
        static const TableDef def(NAME, {{"YWLSH", "varchar", 50, 0, true, "业务流水号", "", Key}});                   \
        return &def;                                                                                                   \
    }()

const TableDef *jobRowsTable(const QString &table)
{
    static const TableDef *const tables[] = {
        VT_JOB_ROWS_TABLE("A_GZZB"),   VT_JOB_ROWS_TABLE("A_WTJH2"),  VT_JOB_ROWS_TABLE("A_FWXX"),
        VT_JOB_ROWS_TABLE("A_QTXX"),   VT_JOB_ROWS_TABLE("A_FYXX2"),  VT_JOB_ROWS_TABLE("A_CMZ"),
        VT_JOB_ROWS_TABLE("A_TDFYXX"), VT_JOB_ROWS_TABLE("A_MAWB2HAWB"),
    };
    for (const TableDef *t : tables)
        if (t->name.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

#undef VT_JOB_ROWS_TABLE

} // namespace

bool RemoveJobRows(const QString &table, const QString &jobNo)
{
    const TableDef *def = jobRowsTable(table);
    if (!def) {
        ui::showMessage(QStringLiteral("表名无效: ") + table, ui::Icon::Information, QStringLiteral("提示"));
        return false;
    }
    if (jobNo.isEmpty())
        return false;
    return JobRowsOfTable(*def).DeleteByID(QStringList{jobNo});
}

// ---------------------------------------------------------------- A_GZZB

const TableDef &A_GZZB::Table()
{
    static const TableDef def("A_GZZB", {
        {"GZH",     "varchar",  50, 0, false, "工作号"},
        {"YWLX",    "varchar",  20, 0, true,  "业务类型"},
        {"YWLSH",   "varchar",  50, 0, true,  "业务流水号", "", Key},
        {"GZHZTMC", "varchar",  50, 0, true,  "工作号状态名称"},
        {"TDZTMC",  "varchar",  50, 0, true,  ""},
        {"FYZTMC",  "varchar",  50, 0, true,  "费用状态名称"},
        {"JSZTMC",  "char",     10, 0, true,  "结算状态名称"},
        {"LRRY",    "varchar",  20, 0, true,  "录入人员"},
        {"LRSJ",    "datetime",  8, 3, true,  "录入时间", "", DefaultToday},
        {"SC",      "tinyint",   3, 0, true,  "删除", "0"},
    });
    return def;
}

A_GZZB::A_GZZB() : Record(Table()) {}

bool A_GZZB::DeleteByID(const QString &jobNo) { return Record::DeleteByID(QStringList{jobNo}); }

SqlStatement A_GZZB::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_GZZB::GetA_GZZB(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

bool A_GZZB::ChkWhetherCanDel(const A_GZZB &obj, QString &msg) const
{
    clsRecordSet fees;
    if (!fees.getRecordSet(QStringLiteral("SELECT 1 FROM bus_expense WHERE consigncode = ? AND bdelflag = 0 LIMIT 1"),
                           {obj.GZH()})) {
        ui::showMessage(IsConnected() ? Db().lastError().message : QStringLiteral("数据库连接未打开"),
                        ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (fees.Rs->recordCount() == 0)
        return true;
    msg = QStringLiteral("已经录入费用,不能删除!");
    return false;
}

// ---------------------------------------------------------------- A_WTJH2

const TableDef &A_WTJH2::Table()
{
    static const TableDef def("A_WTJH2", {
        {"JFZLDW",       "varchar",    50, 0, true, "计费重量单位"},
        {"JSDW",         "varchar",    50, 0, true, "件数单位"},
        {"YWLSH",        "varchar",    50, 0, true, "业务流水号", "", Key},
        {"WTBH",         "varchar",    50, 0, true, "委托编号"},
        {"WTRQ",         "datetime",    8, 3, true, "委托日期", "", DefaultToday},
        {"CKH",          "varchar",    50, 0, true, "参考号"},
        {"FPH",          "varchar",  1000, 0, true, "发票号"},
        {"CZY",          "varchar",    20, 0, true, "操作员"},
        {"CZZG",         "varchar",    20, 0, true, "操作主管"},
        {"FH",           "varchar",    20, 0, true, "复核"},
        {"KJ",           "varchar",    20, 0, true, "会计"},
        {"AIR",          "tinyint",     3, 0, true, "AIR", "0"},
        {"Sea",          "tinyint",     3, 0, true, "Sea", "0"},
        {"Truck",        "tinyint",     3, 0, true, "Truck", "0"},
        {"Freeh",        "tinyint",     3, 0, true, "Free.h", "0"},
        {"RO",           "char",       10, 0, true, "R/O"},
        {"VIAHKG",       "tinyint",     3, 0, true, "VIAHKG", "0"},
        {"MAWB",         "varchar",   500, 0, true, "MAWB"},
        {"HAWB",         "varchar",   500, 0, true, "HAWB"},
        {"WTDWMC",       "varchar",   150, 0, true, "委托单位名称"},
        {"WTDWDM",       "varchar",   150, 0, true, "委托单位代码"},
        {"WTDWDH",       "varchar",    50, 0, true, "委托单位电话"},
        {"WTDWCZ",       "varchar",   500, 0, true, "备注"},
        {"WTDWLXR",      "varchar",    50, 0, true, "委托单位联系人"},
        {"ZYGDM",        "varchar",    50, 0, true, "装运港代码"},
        {"ZYGMC",        "varchar",    50, 0, true, "装运港名称"},
        {"ZZGDM",        "varchar",    50, 0, true, "中转港代码"},
        {"ZZGMC",        "varchar",    50, 0, true, "中转港名称"},
        {"XHGDM",        "varchar",    50, 0, true, "卸货港代码"},
        {"XHGMC",        "varchar",    50, 0, true, "卸货港名称"},
        {"KHRQ",         "varchar",    50, 0, true, "开航日期"},
        {"YJDDRQ",       "datetime",    8, 3, true, "预计到达日期", "", DefaultToday},
        {"TYDHWMS",      "ntext",      16, 0, true, "托运单货物描述"},
        {"TDHWMS",       "ntext",      16, 0, true, "提单货物描述"},
        {"BJMM",         "ntext",      16, 0, true, "标记麦码"},
        {"JS",           "varchar",    50, 0, true, "件数"},
        {"MZ",           "varchar",    50, 0, true, "毛重"},
        {"ZLDW",         "varchar",    50, 0, true, "重量单位"},
        {"TJ",           "varchar",    50, 0, true, "体积"},
        {"TJDW",         "varchar",    50, 0, true, "体积单位"},
        {"YFTK",         "varchar",    50, 0, true, "运费条款"},
        {"Cjfs",         "varchar",    50, 0, true, "运输条款"},
        {"HKGSDM",       "varchar",    50, 0, true, "航空公司代码"},
        {"HKGSMC",       "varchar",   250, 0, true, "航空公司名称"},
        {"HB",           "varchar",    50, 0, true, "航班"},
        {"HC",           "varchar",    50, 0, true, "航次"},
        {"TCGSDM",       "varchar",    50, 0, true, "头程公司代码"},
        {"TCGSMC",       "varchar",   250, 0, true, "头程公司名称"},
        {"FHFS",         "varchar",    50, 0, true, "放货方式"},
        {"FHSM",         "ntext",      16, 0, true, "放货说明"},
        {"JSSM",         "ntext",      16, 0, true, "结算说明"},
        {"CZXX",         "ntext",      16, 0, true, "操作信息"},
        {"BZ",           "ntext",      16, 0, true, "备注"},
        {"SFYJ",         "tinyint",     3, 0, true, "是否月结", "0"},
        {"YJTS",         "int",        10, 0, true, "月结天数", "0"},
        {"TOTAL",        "varchar",   200, 0, true, "TOTAL"},
        {"MAWBBH",       "varchar",    50, 0, true, "MAWBBH"},
        {"HAWBBH",       "varchar",   500, 0, true, "HAWBBH"},
        {"XSY",          "char",       50, 0, true, "XSY"},
        {"TYDGS",        "char",      150, 0, true, "TYDGS"},
        {"SHRDM",        "char",       50, 0, true, "SHRDM"},
        {"BJBH",         "char",       50, 0, true, "BJBH"},
        {"DCH",          "char",      500, 0, true, "DCH"},
        {"MDD",          "char",       50, 0, true, "MDD"},
        {"DCCKH",        "char",       50, 0, true, "DCCKH"},
        {"BHZK",         "tinyint",     3, 0, true, "BHZK", "0"},
        {"LCL",          "tinyint",     3, 0, true, "LCL", "0"},
        {"FCL",          "tinyint",     3, 0, true, "FCL", "0"},
        {"BCLK",         "tinyint",     3, 0, true, "BCLK", "0"},
        {"ECGSDM",       "char",       50, 0, true, "ECGSDM"},
        {"ECGSMC",       "char",      250, 0, true, "ECGSMC"},
        // Each cargo-handling date names itself as its window label does.
        {"SISJ",         "datetime",    8, 3, true, "进仓时间", "", DefaultToday},
        {"JZSJ",         "datetime",    8, 3, true, "装箱时间", "", DefaultToday},
        {"FCSJ",         "datetime",    8, 3, true, "放仓时间", "", DefaultToday},
        {"BHSJ",         "datetime",    8, 3, true, "备货时间", "", DefaultToday},
        {"ZHSJ",         "datetime",    8, 3, true, "装货时间", "", DefaultToday},
        {"JFZL",         "decimal",    10, 0, true, "JFZL"},
        {"CYDLDM",       "char",       50, 0, true, "CYDLDM"},
        {"CYDLMC",       "char",      250, 0, true, "CYDLMC"},
        {"WTFHRADRESS",  "char",      250, 0, true, "WTFHRADRESS"},
        {"WTSHRADRESS",  "char",      250, 0, true, "WTSHRADRESS"},
        {"WTTZRADDRESS", "char",      250, 0, true, "WTTZRADDRESS"},
        {"TD_TOTAL",     "char",      250, 0, true, "TD_TOTAL"},
        {"XHGMCPM",      "char",      250, 0, true, "XHGMCPM"},
        {"ZYGMCBM",      "char",      250, 0, true, "ZYGMCBM"},
        {"DLRDM",        "varchar",    50, 0, true, "代理人代码"},
        {"DLRMC",        "varchar",   250, 0, true, "代理人名称"},
        {"DLRADDRESS",   "varchar",   500, 0, true, "代理人地址"},
    });
    return def;
}

A_WTJH2::A_WTJH2() : Record(Table()) {}

bool A_WTJH2::DeleteByID(const QString &jobNo) { return Record::DeleteByID(QStringList{jobNo}); }

SqlStatement A_WTJH2::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_WTJH2::GetA_WTJH2(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

// ---------------------------------------------------------------- A_FWXX

const TableDef &A_FWXX::Table()
{
    static const TableDef def("A_FWXX", {
        {"AID",       "bigint",   19, 0, false, "AID", "0", Identity},
        {"YWLSH",     "varchar",  50, 0, true,  "业务流水号", "", Key},
        {"DLGSDM",    "varchar",  50, 0, true,  "代理公司代码"},
        {"DLGSMC",    "varchar", 150, 0, true,  "代理公司名称"},
        {"DLREMARK1", "varchar", 500, 0, true,  "代理REMARK1"},
        {"DLREMARK2", "varchar", 500, 0, true,  "代理REMARK2"},
        {"DLREMARK3", "varchar", 500, 0, true,  "代理REMARK3"},
        {"DLREMARK4", "varchar", 500, 0, true,  "代理REMARK4"},
        {"CDGSDM",    "varchar",  50, 0, true,  "车队公司代码"},
        {"CDGSMC",    "varchar", 150, 0, true,  "车队公司名称"},
        {"MDDZ",      "varchar", 500, 0, true,  "门点地址"},
        {"THDZ",      "varchar", 500, 0, true,  "提货地址"},
        {"CDREMARK2", "varchar", 500, 0, true,  "车队REMARK2"},
        {"CDREMARK3", "varchar", 500, 0, true,  "车队REMARK3"},
        {"CDREMARK4", "varchar", 500, 0, true,  "车队REMARK4"},
        {"CKGSDM",    "varchar",  50, 0, true,  "仓库公司代码"},
        {"CKGSMC",    "varchar", 150, 0, true,  "仓库公司名称"},
        {"CKDZ",      "varchar", 500, 0, true,  "仓库地址"},
        {"CKREMARK1", "varchar", 500, 0, true,  "仓库REMARK1"},
        {"CKREMARK2", "varchar", 500, 0, true,  "仓库REMARK2"},
        {"CKREMARK3", "varchar", 500, 0, true,  "仓库REMARK3"},
        {"CKREMARK4", "varchar", 500, 0, true,  "仓库REMARK4"},
        {"BGGSDM",    "varchar",  50, 0, true,  "报关公司代码"},
        {"BGGSMC",    "varchar", 150, 0, true,  "抱关公司名称"},
        {"BGSJ",      "datetime", 50, 0, true,  "报关时间"},
        // Named in lower case wherever the class names it: the job windows
        // match the data-error field name "bgbm".
        {"bgbm",      "varchar", 200, 0, true,  "报关编码"},
        {"BGDD",      "varchar", 500, 0, true,  "报关编码"},
        {"CKLXR",     "varchar", 500, 0, true,  "报关编码"},
        {"CKLXDH",    "varchar", 500, 0, true,  "报关编码"},
        {"BGREMARK3", "varchar", 500, 0, true,  "报关REMARK3"},
        {"BGREMARK4", "varchar", 500, 0, true,  "报关REMARK4"},
    });
    return def;
}

A_FWXX::A_FWXX() : Record(Table()) {}

bool A_FWXX::DeleteByID(const QString &jobNo) { return Record::DeleteByID(QStringList{jobNo}); }

SqlStatement A_FWXX::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_FWXX::GetA_FWXX(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

// ---------------------------------------------------------------- A_QTXX

const TableDef &A_QTXX::Table()
{
    static const TableDef def("A_QTXX", {
        {"AID",     "bigint",   19, 0, false, "AID", "0", Identity},
        {"YWLSH",   "varchar",  50, 0, true,  "业务流水号", "", Key},
        {"MAWB",    "varchar",  50, 0, true,  "MAWB"},
        {"HAWB",    "varchar", 1000, 0, true, "HAWB"},
        {"SFYJ",    "bigint",   19, 0, true,  "是否月结", "0"},
        {"JSTS",    "varchar",  50, 0, true,  "结算天数"},
        {"JSSM",    "varchar", 500, 0, true,  "结算说明"},
        {"FHFSBM",  "varchar",  50, 0, true,  "放货方式编码"},
        {"FHFSMC",  "varchar",  50, 0, true,  "放货方式名称"},
        {"FHFSSM",  "varchar", 500, 0, true,  "放货方式说明"},
        {"CZXX",    "varchar", 500, 0, true,  "操作信息"},
        {"REMARK1", "varchar", 500, 0, true,  "REMARK1"},
        {"REMARK2", "varchar", 500, 0, true,  "REMARK2"},
        {"REMARK3", "varchar", 500, 0, true,  "REMARK3"},
        {"REMARK4", "varchar", 500, 0, true,  "REMARK4"},
        {"REMARK5", "varchar", 500, 0, true,  "REMARK5"},
        {"REMARK6", "varchar", 500, 0, true,  "REMARK6"},
        {"REMARK7", "varchar", 500, 0, true,  "REMARK7"},
        {"REMARK8", "varchar", 500, 0, true,  "REMARK8"},
        {"REMARK9", "varchar", 500, 0, true,  "REMARK9"},
        // Written only by DeleteByID; a saved row is live.
        {"DelFlag", "smallint",  5, 0, true,  "", "0", NotLoaded},
    }, SoftDelete{"DelFlag", "1"});
    return def;
}

A_QTXX::A_QTXX() : Record(Table()) {}

bool A_QTXX::DeleteByID(const QString &jobNo)
{
    if (AID().isEmpty())
        return false;
    return Record::DeleteByID(QStringList{jobNo});
}

SqlStatement A_QTXX::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_QTXX::GetA_QTXX(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

// ---------------------------------------------------------------- A_FYXX2

const TableDef &A_FYXX2::Table()
{
    static const TableDef def("A_FYXX2", {
        {"AID",   "bigint",   19, 0, false, "AID", "0", Identity},
        {"YWLSH", "varchar",  50, 0, true,  "业务流水号", "", Key},
        {"FHRDM", "varchar",  50, 0, true,  "发货人代码"},
        {"FHRMC", "varchar", 150, 0, true,  "发货人名称"},
        {"FHRTD", "varchar", 500, 0, true,  "发货人提单"},
        {"SHRDM", "varchar",  50, 0, true,  "收货人代码"},
        {"SHRMC", "varchar",  50, 0, true,  "收货人名称"},
        {"SHRTD", "varchar", 500, 0, true,  "收货人提单"},
        {"TZRDM", "varchar",  50, 0, true,  "通知人代码"},
        {"TZRMC", "varchar", 150, 0, true,  "通知人名称"},
        {"TZRTD", "varchar", 500, 0, true,  "通知人提单"},
        {"DLRDM", "varchar",  50, 0, true,  "代理人代码"},
        {"DLRMC", "varchar", 150, 0, true,  "代理人名称"},
        {"DLRTD", "varchar", 500, 0, true,  "代理人提单"},
        {"TYPE",  "smallint",  5, 0, true,  "类型"},
    });
    return def;
}

A_FYXX2::A_FYXX2() : Record(Table()) {}

bool A_FYXX2::DeleteByID(const QString &jobNo)
{
    if (AID().isEmpty())
        return false;
    return Record::DeleteByID(QStringList{jobNo});
}

SqlStatement A_FYXX2::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_FYXX2::GetA_FYXX2(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

// ---------------------------------------------------------------- A_CMZ

const TableDef &A_CMZ::Table()
{
    static const TableDef def("A_CMZ", {
        {"AID",    "bigint",  19, 0, false, "自动编码", "0", Key | Identity},
        {"YWLSH",  "varchar", 50, 0, true,  "业务流水号"},
        {"LONG1",  "decimal", 18, 0, true,  "长", "0"},
        {"WIDTH",  "decimal", 18, 0, true,  "宽", "0"},
        {"HEIGHT", "decimal", 18, 0, true,  "高", "0"},
        {"TJ",     "decimal", 18, 0, true,  "体积", "0"},
        {"JS",     "decimal", 18, 0, true,  "件数", "0"},
        {"JL",     "decimal", 18, 0, true,  "重量", "0"},
    });
    return def;
}

A_CMZ::A_CMZ() : Record(Table()) {}

bool A_CMZ::DeleteByID(const QString &jobNo) { return RemoveJobRows(QStringLiteral("A_CMZ"), jobNo); }

SqlStatement A_CMZ::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_CMZ::GetA_CMZ(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

} // namespace vt::jobs
