/*
 * Maps a row of the party table to a record whose values are addressed by column position. The
 * Column enum, the Columns array and the VT_COLUMN accessors describe the same columns, and
 * Table() wraps the array in the definition that the constructor hands to Record. A list is read
 * by passing a Filter to GetInf_Actor, which runs the statement of GetSql and fills a Collection.
 * The static functions answer questions about one code or name directly from the database.
 */
#pragma once
// The record class of the party table Inf_Actor, with its lookups. Every
// column counts as not nullable; the audit columns are read, never written.
#include "client/core/Record.h"

class QComboBox;

namespace vt::basedata {

// The roles of a party are separate flag columns, bconsigner to bInsurer, so one row can be
// shipper, receiver and storehouse at once. A new role needs an enum value, a Columns entry and an
// accessor, plus a Filter member and a pair in GetSql if lists are to be narrowed by it.
class Inf_Actor : public core::Record {
public:
    // A value here is the index of its entry in Columns, so both lists must keep the same order:
    // ActorIDCol is 0, bconsignerCol is 19, and ColumnCount comes out as 35, the number of
    // entries. A column inserted in only one of them would shift the meaning of those after it.
    enum Column {
        ActorIDCol, AddressIDCol, CNameCol, ENameCol, CJCCol, EJCCol, YZBMCol, DHCol, DZCol, DZYJCol, CZCol, WZCol,
        FJSMCol, KHLXCol, AudFlagCol, AudUserCol, AudDateCol, Remark4Col, Remark5Col, bconsignerCol, bShipperCol,
        bReceiverCol, bStorehouseCol, bOrderCabinProxyCol, bDistPortProxyCol, bBootCoCol, bTrailerCoCol, bBgbjCoCol,
        bSupplierCol, bInformerCol, bCargoCoCol, bOthersCol, bCommissionCol, bInsurerCol, DelFlagCol, ColumnCount
    };
    // The names in the first field are what the SQL uses. The Chinese captions do not identify a
    // column: AddressID, a number, and DZ, a text of up to 500, are both 地址.
    static constexpr core::ColumnDef Columns[] = {
        {"ActorID",          core::ColumnType::VarChar,        15, 0, false, "参与者id", "", core::Key},
        {"AddressID",        core::ColumnType::BigInt,         19, 0, false, "地址"},
        {"CName",            core::ColumnType::VarChar,       100, 0, false, "中文名称"},
        {"EName",            core::ColumnType::VarChar,       100, 0, false, "英文名"},
        {"CJC",              core::ColumnType::VarChar,       100, 0, false, "中文简称"},
        {"EJC",              core::ColumnType::VarChar,       100, 0, false, "英文简称"},
        {"YZBM",             core::ColumnType::VarChar,        10, 0, false, "邮政编码"},
        {"DH",               core::ColumnType::VarChar,        50, 0, false, "电话"},
        {"DZ",               core::ColumnType::VarChar,       500, 0, false, "地址"},
        {"DZYJ",             core::ColumnType::VarChar,       100, 0, false, "电子邮件"},
        {"CZ",               core::ColumnType::VarChar,        50, 0, false, "传真"},
        {"WZ",               core::ColumnType::VarChar,       100, 0, false, "网址"},
        {"FJSM",             core::ColumnType::VarChar,       500, 0, false, "附加说明"},
        {"KHLX",             core::ColumnType::VarChar,       500, 0, false, "客户类型"},
        {"AudFlag",          core::ColumnType::TinyInt,        10, 0, true,  "", "", core::NotWritten},
        {"AudUser",          core::ColumnType::VarChar,        20, 0, true,  "", "", core::NotWritten},
        {"AudDate",          core::ColumnType::SmallDateTime,  10, 0, true,  "", "", core::NotWritten},
        {"REMARK4",          core::ColumnType::VarChar,        10, 0, false, "备注4"},
        {"REMARK5",          core::ColumnType::VarChar,        10, 0, false, "备注5"},
        {"bconsigner",       core::ColumnType::SmallInt,        5, 0, false, "是否委托单位"},
        {"bShipper",         core::ColumnType::SmallInt,        5, 0, false, "是否发货人"},
        {"bReceiver",        core::ColumnType::SmallInt,        5, 0, false, "是否收货人"},
        {"bStorehouse",      core::ColumnType::SmallInt,        5, 0, false, "是否仓库"},
        {"bOrderCabinProxy", core::ColumnType::SmallInt,        5, 0, false, "是否订舱代理"},
        {"bDistPortProxy",   core::ColumnType::SmallInt,        5, 0, false, "目的港代理"},
        {"bBootCo",          core::ColumnType::SmallInt,        5, 0, false, "船公司"},
        {"bTrailerCo",       core::ColumnType::SmallInt,        5, 0, false, "拖车行"},
        {"bBgbjCo",          core::ColumnType::SmallInt,        5, 0, false, "报关报检行"},
        {"bSupplier",        core::ColumnType::SmallInt,        5, 0, false, "供货单位"},
        {"bInformer",        core::ColumnType::SmallInt,        5, 0, false, "通知人"},
        {"bCargoCo",         core::ColumnType::SmallInt,        5, 0, false, "货运代理"},
        {"bOthers",          core::ColumnType::SmallInt,        5, 0, false, "其他"},
        {"bCommission",      core::ColumnType::SmallInt,        5, 0, false, "代办行"},
        {"bInsurer",         core::ColumnType::SmallInt,        5, 0, false, "保险公司"},
        {"DelFlag",          core::ColumnType::SmallInt,        5, 0, false, "删除标志"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Inf_Actor>;

    // The filters of GetSql and GetInf_Actor; a blank one is left out.
    struct Filter {
        // The flags are texts although their columns are SmallInt, so that blank can mean "do not
        // ask": bShipper "1" finds shippers, "0" finds parties with that flag at 0, and "" ignores
        // it. CName and EName stand last, unlike in Column, which matters when a Filter is
        // initialised by position.
        QString ActorID, bconsigner, bShipper, bReceiver, bStorehouse, bOrderCabinProxy, bDistPortProxy, bBootCo,
            bTrailerCo, bBgbjCo, bSupplier, bInformer, bCargoCo, bOthers, bCommission, bInsurer, CName, EName;
    };

    Inf_Actor();
    static const core::TableDef &Table();

    // The first argument picks the position and the second names the accessors, such as CName() to
    // read and setCName() to write. Remark4 and Remark5 differ in case from their database names
    // REMARK4 and REMARK5.
    VT_COLUMN(ActorIDCol, ActorID)
    VT_COLUMN(AddressIDCol, AddressID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(CJCCol, CJC)
    VT_COLUMN(EJCCol, EJC)
    VT_COLUMN(YZBMCol, YZBM)
    VT_COLUMN(DHCol, DH)
    VT_COLUMN(DZCol, DZ)
    VT_COLUMN(DZYJCol, DZYJ)
    VT_COLUMN(CZCol, CZ)
    VT_COLUMN(WZCol, WZ)
    VT_COLUMN(FJSMCol, FJSM)
    VT_COLUMN(KHLXCol, KHLX)
    VT_COLUMN(AudFlagCol, AudFlag)
    VT_COLUMN(AudUserCol, AudUser)
    VT_COLUMN(AudDateCol, AudDate)
    VT_COLUMN(Remark4Col, Remark4)
    VT_COLUMN(Remark5Col, Remark5)
    VT_COLUMN(bconsignerCol, bconsigner)
    VT_COLUMN(bShipperCol, bShipper)
    VT_COLUMN(bReceiverCol, bReceiver)
    VT_COLUMN(bStorehouseCol, bStorehouse)
    VT_COLUMN(bOrderCabinProxyCol, bOrderCabinProxy)
    VT_COLUMN(bDistPortProxyCol, bDistPortProxy)
    VT_COLUMN(bBootCoCol, bBootCo)
    VT_COLUMN(bTrailerCoCol, bTrailerCo)
    VT_COLUMN(bBgbjCoCol, bBgbjCo)
    VT_COLUMN(bSupplierCol, bSupplier)
    VT_COLUMN(bInformerCol, bInformer)
    VT_COLUMN(bCargoCoCol, bCargoCo)
    VT_COLUMN(bOthersCol, bOthers)
    VT_COLUMN(bCommissionCol, bCommission)
    VT_COLUMN(bInsurerCol, bInsurer)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Flags the party deleted (DelFlag 1).
    bool DeleteByID(const QString &actorID) { return Record::DeleteByID({actorID}); }
    // A default Filter adds none of the filter conditions; several filled ones must all hold.
    core::SqlStatement GetSql(const Filter &filter = {}) const;
    // Keyed by ActorID.
    bool GetInf_Actor(Collection &coll, const Filter &filter = {});
    // Clears the combo box and adds each CName; nothing for an empty coll.
    static void SetInfActorCbo(QComboBox *cbo, const Collection &coll);

    // Whether any row has the code.
    static bool bExistActorID(const QString &actorID);
    // Whether exactly one row has the code.
    static bool ChkActorIDExist(const QString &actorID);
    // The code of the party whose Chinese or English name or short name is
    // the name; "" for an empty name, no row, or with a warning for several.
    static QString cmnGetID(const QString &name);
    // Like cmnGetID this goes through LookupSingleValue, so a code without a row gives "" and one
    // with several rows gives a warning that ends in the code.
    static QString cmnGetCName(const QString &actorID);
    static QString cmnGetEName(const QString &actorID);
    // The address text of vw_Actor.
    static QString cmnGetAddress(const QString &actorID);
};

} // namespace vt::basedata
