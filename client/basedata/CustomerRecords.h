#pragma once
// Record classes of the customer windows' own writes: the customer row's
// state (new, void, restore, audit), the complaint, the grants, the
// three numbered detail tables, and the route areas with their ports.
// The customer window and the complaint window show and write their rows
// through Customer and Complaint.
#include "client/core/Record.h"

#include <QList>
#include <algorithm>
#include <vector>
#include <QStringList>

namespace vt::basedata {

// The customer a row of a customer's tables belongs to: a customer deleted
// (flagged SC) takes no new contact, address, account or complaint.
inline constexpr core::RowOwner CustomerRowOwner{"D_KHZB", "KHBM", "KHBM", "该客户已被其他用户删除，本次保存未写入。", nullptr,
                                                 "SC", "1"};
// The same owner, with the words for a row of the table itself gone.
constexpr core::RowOwner CustomerRowOwnerOf(const char *rowGoneText)
{
    core::RowOwner owner = CustomerRowOwner;
    owner.rowGoneText = rowGoneText;
    return owner;
}

// The state columns of a customer (D_KHZB).
class CustomerState : public core::Record {
public:
    enum Column { KHBMCol, SHCol, SHRYCol, SHRQCol, SCCol, SKRQCol, SKXYJECol, FKRQCol, FKXYJECol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"KHBM",   core::ColumnType::VarChar,  50, 0, false, "客户编码", "", core::Key},
        {"SH",     core::ColumnType::SmallInt,  5, 0, false, "审核", "0"},
        {"SHRY",   core::ColumnType::Text,      0, 0, true,  "审核人"},
        {"SHRQ",   core::ColumnType::DateTime,  8, 0, true,  "审核时间"},
        {"SC",     core::ColumnType::SmallInt,  5, 0, false, "作废", "0"},
        {"SKRQ",   core::ColumnType::Int,      10, 0, true,  "收款日期", "0"},
        {"SKXYJE", core::ColumnType::Decimal,  19, 4, true,  "收款信用金额", "0"},
        {"FKRQ",   core::ColumnType::Int,      10, 0, true,  "付款日期", "0"},
        {"FKXYJE", core::ColumnType::Decimal,  19, 4, true,  "付款信用金额", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    CustomerState();
    static const core::TableDef &Table();

    // A new customer row under code (in capitals), every other column at
    // its default.
    bool Create(const QString &code);
    // Sets or clears the void flag on the locked row; a customer no longer
    // on file, or one another desk already voided (restored), is refused
    // before anything is written.
    bool SetVoided(const QString &code, bool voided);
    // Audits a live customer by user at the server's time (when, to the
    // second); false with a message when it is voided or gone.
    bool Audit(const QString &code, const QString &user, QString &when);
};

// A customer's row (D_KHZB) as the customer window shows and writes it;
// its state changes go through CustomerState.
class Customer : public core::Record {
public:
    enum Column {
        KHBMCol, ZWQCCol, ZWJCCol, YWQCCol, YWJCCol, DZMCCol, YZBMCol, DHHMCol, CZHMCol, DZYJCol, WZCol, FJSMCol, SHCol, SHRYCol, SHRQCol, SCCol, CHKWTDWCol, CHKSHRCol, CHKHKGSCol, CHKHWDLCol, CHKQTCol, CHKCYDLCol, CHKCKCol, CHKCDCol, CHKBGHCol, CHKFHRCol, SKRQLXCol, SKRQHYCol, SKRQCol, SKRQDWCol, SKXYJECol, SKXYJEDWCol, FKRQLXCol, FKRQHYCol, FKRQCol, FKRQDWCol, FKXYJECol, FKXYJEDWCol, WBFKRCol, RMBFKRCol, SWDJHMCol, QYXZDMCol, JSBZCol, QKCol, YJCol, SQCol, KHDJCol, KHFXCol, CHKWTKHCol, CHKCYWTKHCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"KHBM", core::ColumnType::VarChar, 50, 0, false, "客户编码", "", core::Key},
        {"ZWQC", core::ColumnType::Text, 0, 0, true, "中文全称"},
        {"ZWJC", core::ColumnType::Text, 0, 0, true, "中文简称"},
        {"YWQC", core::ColumnType::Text, 0, 0, true, "英文全称"},
        {"YWJC", core::ColumnType::Text, 0, 0, true, "英文简称"},
        {"DZMC", core::ColumnType::Text, 0, 0, true, "地址"},
        {"YZBM", core::ColumnType::Text, 0, 0, true, "邮政编码"},
        {"DHHM", core::ColumnType::Text, 0, 0, true, "电话号码"},
        {"CZHM", core::ColumnType::Text, 0, 0, true, "传真号码"},
        {"DZYJ", core::ColumnType::Text, 0, 0, true, "电子邮件"},
        {"WZ", core::ColumnType::Text, 0, 0, true, "网址"},
        {"FJSM", core::ColumnType::Text, 0, 0, true, "附加说明"},
        {"SH", core::ColumnType::SmallInt, 5, 0, false, "审核", "0"},
        {"SHRY", core::ColumnType::Text, 0, 0, true, "审核人"},
        {"SHRQ", core::ColumnType::DateTime, 8, 0, true, "审核时间"},
        {"SC", core::ColumnType::SmallInt, 5, 0, false, "作废", "0"},
        {"CHKWTDW", core::ColumnType::SmallInt, 5, 0, true, "委托单位"},
        {"CHKSHR", core::ColumnType::SmallInt, 5, 0, true, "收货人"},
        {"CHKHKGS", core::ColumnType::SmallInt, 5, 0, true, "承运人"},
        {"CHKHWDL", core::ColumnType::SmallInt, 5, 0, true, "海外代理"},
        {"CHKQT", core::ColumnType::SmallInt, 5, 0, true, "其它"},
        {"CHKCYDL", core::ColumnType::SmallInt, 5, 0, true, "承运代理"},
        {"CHKCK", core::ColumnType::SmallInt, 5, 0, true, "仓库"},
        {"CHKCD", core::ColumnType::SmallInt, 5, 0, true, "车队"},
        {"CHKBGH", core::ColumnType::SmallInt, 5, 0, true, "报关行"},
        {"CHKFHR", core::ColumnType::SmallInt, 5, 0, true, "发货人"},
        {"SKRQLX", core::ColumnType::Text, 0, 0, true, "应收款期限类型"},
        {"SKRQHY", core::ColumnType::Text, 0, 0, true, "应收款期限起算"},
        {"SKRQ", core::ColumnType::Int, 10, 0, true, "收款日期", "0"},
        {"SKRQDW", core::ColumnType::Text, 0, 0, true, "应收款期限单位"},
        {"SKXYJE", core::ColumnType::Decimal, 19, 4, true, "收款信用金额", "0"},
        {"SKXYJEDW", core::ColumnType::Text, 0, 0, true, "应收信用额度币种"},
        {"FKRQLX", core::ColumnType::Text, 0, 0, true, "应付款期限类型"},
        {"FKRQHY", core::ColumnType::Text, 0, 0, true, "应付款期限起算"},
        {"FKRQ", core::ColumnType::Int, 10, 0, true, "付款日期", "0"},
        {"FKRQDW", core::ColumnType::Text, 0, 0, true, "应付款期限单位"},
        {"FKXYJE", core::ColumnType::Decimal, 19, 4, true, "付款信用金额", "0"},
        {"FKXYJEDW", core::ColumnType::Text, 0, 0, true, "应付信用额度币种"},
        {"WBFKR", core::ColumnType::Text, 0, 0, true, "外币付款人"},
        {"RMBFKR", core::ColumnType::Text, 0, 0, true, "人民币付款人"},
        {"SWDJHM", core::ColumnType::Text, 0, 0, true, "税务登记号码"},
        {"QYXZDM", core::ColumnType::Text, 0, 0, true, "企业性质代码"},
        {"JSBZ", core::ColumnType::Text, 0, 0, true, "结算备注"},
        {"QK", core::ColumnType::SmallInt, 5, 0, true, "是否欠款"},
        {"YJ", core::ColumnType::SmallInt, 5, 0, true, "是否月结"},
        {"SQ", core::ColumnType::Text, 0, 0, true, "月结数期"},
        {"KHDJ", core::ColumnType::Text, 0, 0, true, "客户等级"},
        {"KHFX", core::ColumnType::Text, 0, 0, true, "客户分析"},
        {"CHKWTKH", core::ColumnType::SmallInt, 5, 0, true, "问题客户"},
        {"CHKCYWTKH", core::ColumnType::SmallInt, 5, 0, true, "次要问题客户"},
    };
    VT_COLUMN_LIST_CHECK();
    Customer();
    static const core::TableDef &Table();

    // Writes the columns changed since the row was loaded or saved; a
    // customer another desk removed or voided meanwhile is refused, not
    // written again. Takes the customer's row FOR UPDATE first: the rest of
    // the save (its detail rows) runs under that lock.
    bool SaveEdits();
};

// A customer complaint (D_KHTSCL): the complaint window's form and the
// row's state.
class Complaint : public core::Record {
public:
    enum Column {
        TSCODECol, KHBMCol, KHMCCol, TSLXRXXCol, TSNRCol, TSSJCol, JSTSRXXCol, JSTSSJCol, YJCLSJCol,
        TSCLLXRXXCol, TSSJCLSJCol, TSCLJGCol, TSCLYJCol, SCCol, LRSJCol, LRRYCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"TSCODE",    core::ColumnType::Text,      0, 0, false, "流水号", "", core::Key},
        {"KHBM",      core::ColumnType::Text,      0, 0, true,  "客户编码"},
        {"KHMC",      core::ColumnType::Text,      0, 0, true,  "客户名称"},
        {"TSLXRXX",   core::ColumnType::Text,      0, 0, true,  "投诉联系人信息"},
        {"TSNR",      core::ColumnType::Text,      0, 0, true,  "投诉内容"},
        {"TSSJ",      core::ColumnType::DateTime,  8, 0, true,  "投诉时间"},
        {"JSTSRXX",   core::ColumnType::Text,      0, 0, true,  "接受投诉人信息"},
        {"JSTSSJ",    core::ColumnType::DateTime,  8, 0, true,  "接受投诉时间"},
        {"YJCLSJ",    core::ColumnType::DateTime,  8, 0, true,  "预计处理时间"},
        {"TSCLLXRXX", core::ColumnType::Text,      0, 0, true,  "投诉处理联系人信息"},
        {"TSSJCLSJ",  core::ColumnType::DateTime,  8, 0, true,  "投诉实际处理时间"},
        {"TSCLJG",    core::ColumnType::Text,      0, 0, true,  "投诉处理结果"},
        {"TSCLYJ",    core::ColumnType::Text,      0, 0, true,  "投诉处理意见"},
        {"SC",        core::ColumnType::SmallInt,  5, 0, false, "删除", "0"},
        {"LRSJ",      core::ColumnType::DateTime,  8, 0, true,  "录入时间"},
        {"LRRY",      core::ColumnType::Text,      0, 0, true,  "录入人员"},
    };
    VT_COLUMN_LIST_CHECK();
    Complaint();
    static const core::TableDef &Table();

    // Inserts this complaint under number, entered by user at the server's
    // time, with the values it holds (the window's form).
    bool Create(const QString &number, const QString &user);
    // Writes the columns changed since the complaint was loaded or saved;
    // a complaint another desk removed meanwhile is an error, not written
    // again.
    bool SaveEdits();
    // Flags the complaint deleted; one no longer on file, or one already
    // flagged (by another desk), is an error and nothing is written.
    bool SetVoided(const QString &number);
};

// The users a client is granted to (D_SQKH).
class CustomerGrant : public core::Record {
public:
    enum Column { KHBMCol, YHDMCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"KHBM", core::ColumnType::Text, 0, 0, false, "客户编码", "", core::Key},
        {"YHDM", core::ColumnType::Text, 0, 0, false, "用户代码", "", core::Key},
    };
    VT_COLUMN_LIST_CHECK();
    CustomerGrant();
    static const core::TableDef &Table();

    // The customer's grants as stored: the copies the window saves its
    // ticks against.
    bool LoadGrants(const QString &code, std::vector<CustomerGrant> &grants);
    // Grants the customer to users against the grants loaded (inside the
    // caller's transaction): a user ticked now is granted (once), a loaded
    // grant no longer ticked is removed, every other grant (another desk's
    // among them) stays. False with the reason in lastError().
    bool SaveGrants(const QString &code, const QStringList &users, const std::vector<CustomerGrant> &loaded);
};

// A row of a customer's numbered detail table: the row id, the customer,
// the number XH within the customer, then the table's own columns.
class CustomerDetailRow : public core::Record {
public:
    enum Column { IDCol, KHBMCol, XHCol, FirstValueCol };
    explicit CustomerDetailRow(const core::TableDef &def) : Record(def) {}

    // The customer's rows as stored, in number order: the copies a window
    // saves its grid against (T: the table's class).
    template <class T>
    bool LoadLines(const QString &code, std::vector<T> &lines)
    {
        lines.clear();
        core::RecordCollection<T> coll;
        if (!loadInto(coll, selectWhere({{KHBMCol, code}})))
            return false;
        for (const T &line : coll)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end(), [](const T &a, const T &b) {
            const int x = a.value(XHCol).toInt(), y = b.value(XHCol).toInt();
            return x != y ? x < y : a.value(IDCol).toLongLong() < b.value(IDCol).toLongLong();
        });
        return true;
    }
    // The number a new row of the customer takes: one above every number
    // stored. Run inside the save's transaction: the customer's numbers of
    // this table are held until it ends, so two desks never give one number
    // twice.
    bool NextNumber(const QString &code, int &next);
};

// Bank accounts (D_JSDWXX).
class CustomerAccount : public CustomerDetailRow {
public:
    enum Column { ZHCol = FirstValueCol, ZHTTCol, KHYHCol, BBCol, BZCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",   core::ColumnType::BigInt, 19, 0, false, "", "", core::Key | core::Identity},
        {"KHBM", core::ColumnType::Text,    0, 0, false, "客户编码"},
        {"XH",   core::ColumnType::Int,    10, 0, false, "序号", "0"},
        {"ZH",   core::ColumnType::Text,    0, 0, true,  "账号"},
        {"ZHTT", core::ColumnType::Text,    0, 0, true,  "账号抬头"},
        {"KHYH", core::ColumnType::Text,    0, 0, true,  "开户银行"},
        {"BB",   core::ColumnType::Text,    0, 0, true,  "币别"},
        {"BZ",   core::ColumnType::Text,    0, 0, true,  "备注"},
    };
    VT_COLUMN_LIST_CHECK();
    CustomerAccount();
    static const core::TableDef &Table();
};

// Bill-of-lading addresses (D_KHTDXX).
class CustomerBillAddress : public CustomerDetailRow {
public:
    enum Column { TDDZXXCol = FirstValueCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",     core::ColumnType::BigInt, 19, 0, false, "", "", core::Key | core::Identity},
        {"KHBM",   core::ColumnType::Text,    0, 0, false, "客户编码"},
        {"XH",     core::ColumnType::Int,    10, 0, false, "序号", "0"},
        {"TDDZXX", core::ColumnType::Text,    0, 0, true,  "提单地址信息"},
    };
    VT_COLUMN_LIST_CHECK();
    CustomerBillAddress();
    static const core::TableDef &Table();
};

// Contacts (D_DWLXR).
class CustomerContact : public CustomerDetailRow {
public:
    enum Column { LXRLXCol = FirstValueCol, LXRXMCol, LXRCWCol, LXRDHCol, MSNORQQCol, BZCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",      core::ColumnType::BigInt, 19, 0, false, "", "", core::Key | core::Identity},
        {"KHBM",    core::ColumnType::Text,    0, 0, false, "客户编码"},
        {"XH",      core::ColumnType::Int,    10, 0, false, "序号", "0"},
        {"LXRLX",   core::ColumnType::Text,    0, 0, true,  "联系人类型"},
        {"LXRXM",   core::ColumnType::Text,    0, 0, true,  "联系人姓名"},
        {"LXRCW",   core::ColumnType::Text,    0, 0, true,  "联系人职务"},
        {"LXRDH",   core::ColumnType::Text,    0, 0, true,  "联系电话"},
        {"MSNORQQ", core::ColumnType::Text,    0, 0, true,  "MSN或QQ"},
        {"BZ",      core::ColumnType::Text,    0, 0, true,  "备注"},
    };
    VT_COLUMN_LIST_CHECK();
    CustomerContact();
    static const core::TableDef &Table();
};

// A route area of a customer (A_HQMC).
class RouteArea : public core::Record {
public:
    enum Column { KHBMCol, HQMCCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"KHBM", core::ColumnType::Text, 0, 0, false, "客户编码", "", core::Key},
        {"HQMC", core::ColumnType::Text, 0, 0, false, "航区名称", "", core::Key},
    };
    VT_COLUMN_LIST_CHECK();
    RouteArea();
    static const core::TableDef &Table();

    // A name the customer has already is refused (kKeyExists).
    bool Add(const QString &code, const QString &name);
    // Renames the area and moves its ports along (inside the caller's
    // transaction); an area no longer on file is an error.
    bool Rename(const QString &code, const QString &from, const QString &to);
    // Removes the area as listed and its ports, in one transaction; an area
    // renamed or removed since is refused (kDeletedElsewhere), naming it.
    bool Remove(const QString &code, const QString &name);
};

// The area a port belongs to: a port goes only into an area still stored
// under the name the window shows (held with its customer).
inline constexpr core::RowOwner RouteAreaRowOwner{"A_HQMC", "KHBM,HQMC", "KHBM,HQ",
                                                  "航区“%1”已被其他用户改名或删除，本次操作未执行，请重新载入后再操作。"};

// A port of a customer's route area (A_HQGK).
class RoutePort : public core::Record {
public:
    enum Column { HQCol, KHBMCol, GKDMCol, GKMCCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"HQ",   core::ColumnType::Text, 0, 0, false, "航区", "", core::Key},
        {"KHBM", core::ColumnType::Text, 0, 0, false, "客户编码", "", core::Key},
        {"GKDM", core::ColumnType::Text, 0, 0, false, "港口代码", "", core::Key},
        {"GKMC", core::ColumnType::Text, 0, 0, true,  "港口名称"},
    };
    VT_COLUMN_LIST_CHECK();
    RoutePort();
    static const core::TableDef &Table();

    // Stores the port in the area once: a port already there is replaced.
    // The area is held first: one renamed or removed since is refused.
    bool Put(const QString &code, const QString &area, const QString &port, const QString &name);
    // Removes the port as the window shows it (code and name): one removed
    // since, or its area renamed or removed, is refused (kDeletedElsewhere),
    // one changed since names what changed.
    bool Remove(const QString &code, const QString &area, const QString &port, const QString &name);
    // Moves every port of an area to its new name.
    bool MoveArea(const QString &code, const QString &from, const QString &to);
};

} // namespace vt::basedata
