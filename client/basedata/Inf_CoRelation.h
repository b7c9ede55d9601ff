#pragma once
// The record classes of a customer's partners (Inf_CoRelation) and of a
// shipping line's destination ports (Inf_BoatCoDistPort).
#include "client/core/Record.h"

#include <vector>

namespace vt::basedata {

// A relation is its five values, held once (the database keeps them
// unique); the row id names a stored relation, so that a grid of them is
// saved row by row against what it loaded.
class Inf_CoRelation : public core::Record {
public:
    enum Column { IDCol, ActorIDCol, CoperatorIDCol, CoperatorTypeCol, TYRemarkCol, DelFlagCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",            core::ColumnType::BigInt,   19, 0, false, "",           "",  core::Key | core::Identity},
        {"ActorID",       core::ColumnType::VarChar,  20, 0, false, "参与者id"},
        {"CoperatorID",   core::ColumnType::VarChar,  20, 0, false, "合作伙伴ID"},
        {"CoperatorType", core::ColumnType::VarChar,  15, 0, false, "合作类型"},
        {"TYRemark",      core::ColumnType::VarChar, 500, 0, false, "提运单备注"},
        {"DelFlag",       core::ColumnType::SmallInt,  5, 0, false, "删除标志",   "0"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Inf_CoRelation>;

    Inf_CoRelation();
    static const core::TableDef &Table();

    VT_COLUMN(IDCol, ID)
    VT_COLUMN(ActorIDCol, ActorID)
    VT_COLUMN(CoperatorIDCol, CoperatorID)
    VT_COLUMN(CoperatorTypeCol, CoperatorType)
    VT_COLUMN(TYRemarkCol, TYRemark)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Removes the relations matching the non-empty arguments; with all
    // empty nothing runs and the result is true.
    bool DeleteByID(const QString &actorID, const QString &coperatorID = {}, const QString &coperatorType = {},
                    const QString &tyRemark = {}, const QString &delFlag = {});
    core::SqlStatement GetSql(const QString &actorID = {}, const QString &coperatorID = {},
                              const QString &coperatorType = {}, const QString &tyRemark = {},
                              const QString &delFlag = {}) const;
    // Keyed by the row id.
    bool GetInf_CoRelation(Collection &coll, const QString &actorID = {}, const QString &coperatorID = {},
                           const QString &coperatorType = {}, const QString &tyRemark = {},
                           const QString &delFlag = {});
    // The customer's live relations as stored: the copies the customer
    // window saves its partner grid against.
    bool LoadLines(const QString &actorID, std::vector<Inf_CoRelation> &lines);
    // Inserts this relation as a new row; one already stored under the same
    // five values is refused (kKeyExists), never stored twice.
    bool InsertNew();
    // Stores this relation unless it is stored already (then nothing is
    // written and the result is true).
    bool Add();

private:
    // Whether a relation of these five values is stored.
    bool isStored(bool &stored);
};

// Adds one live relation; a refused value shows "数据错误 " and writes
// nothing. False when nothing was stored.
bool AddCustomerRelation(const QString &customerCode, const QString &partnerCode, const QString &relationType,
                         const QString &remark);

class Inf_BoatCoDistPort : public core::Record {
public:
    enum Column { ActorIDCol, DistPortCol, DelFlagCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ActorID",  core::ColumnType::VarChar,  15, 0, false, "公司ID",   "", core::Key},
        {"DistPort", core::ColumnType::VarChar,  15, 0, false, "目的港",   "", core::Key},
        {"DelFlag",  core::ColumnType::SmallInt,  5, 0, false, "删除标志"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Inf_BoatCoDistPort>;

    Inf_BoatCoDistPort();
    static const core::TableDef &Table();

    VT_COLUMN(ActorIDCol, ActorID)
    VT_COLUMN(DistPortCol, DistPort)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Removes the rows matching the non-empty arguments; with both empty
    // nothing runs and the result is true.
    bool DeleteByID(const QString &actorID, const QString &distPort = {});
    core::SqlStatement GetSql(const QString &actorID = {}, const QString &distPort = {}) const;
    // Keyed by ActorID followed by DistPort.
    bool GetInf_BoatCoDistPort(Collection &coll, const QString &actorID = {}, const QString &distPort = {});
};

} // namespace vt::basedata
