#pragma once
// The record class of the party table Inf_Actor, with its lookups. Every
// column counts as not nullable; the audit columns are read, never written.
#include "client/core/Record.h"

class QComboBox;

namespace vt::basedata {

class Inf_Actor : public core::Record {
public:
    enum Column {
        ActorIDCol, AddressIDCol, CNameCol, ENameCol, CJCCol, EJCCol, YZBMCol, DHCol, DZCol, DZYJCol, CZCol, WZCol,
        FJSMCol, KHLXCol, AudFlagCol, AudUserCol, AudDateCol, Remark4Col, Remark5Col, bconsignerCol, bShipperCol,
        bReceiverCol, bStorehouseCol, bOrderCabinProxyCol, bDistPortProxyCol, bBootCoCol, bTrailerCoCol, bBgbjCoCol,
        bSupplierCol, bInformerCol, bCargoCoCol, bOthersCol, bCommissionCol, bInsurerCol, DelFlagCol
    };
    using Collection = core::RecordCollection<Inf_Actor>;

    // The filters of GetSql and GetInf_Actor; a blank one is left out.
    struct Filter {
        QString ActorID, bconsigner, bShipper, bReceiver, bStorehouse, bOrderCabinProxy, bDistPortProxy, bBootCo,
            bTrailerCo, bBgbjCo, bSupplier, bInformer, bCargoCo, bOthers, bCommission, bInsurer, CName, EName;
    };

    Inf_Actor();
    static const core::TableDef &Table();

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
    static QString cmnGetCName(const QString &actorID);
    static QString cmnGetEName(const QString &actorID);
    // The address text of vw_Actor.
    static QString cmnGetAddress(const QString &actorID);
};

} // namespace vt::basedata
