#pragma once
// The record classes of ports (Inf_Port) and shipping lanes (inf_lane).
// Both delete by flagging DelFlag, which they carry for that alone.
#include "client/core/Record.h"

class QComboBox;

namespace vt::basedata {

class Inf_Port : public core::Record {
public:
    enum Column { PortIDCol, CNameCol, ENameCol, CouIDCol, CityIDCol, PortTypeCol, RemarkCol, DelFlagCol };
    using Collection = core::RecordCollection<Inf_Port>;

    Inf_Port();
    static const core::TableDef &Table();

    VT_COLUMN(PortIDCol, PortID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(CouIDCol, CouID)
    VT_COLUMN(CityIDCol, CityID)
    VT_COLUMN(PortTypeCol, PortType)
    VT_COLUMN(RemarkCol, Remark)

    // False for an empty code.
    bool DeleteByID(const QString &portID) { return Record::DeleteByID({portID}); }
    core::SqlStatement GetSql(const QString &portID = {}) const;
    // Keyed by PortID.
    bool GetInf_Port(Collection &coll, const QString &portID = {});
    // Loads coll with every port when empty; adds each CName.
    bool SetCbo(QComboBox *cbo, Collection &coll);

    static QString cmnGetPortID(const QString &name);
    static QString cmnGetPortName(const QString &portID);
};

class Inf_Lane : public core::Record {
public:
    enum Column { LineIDCol, CNameCol, ENameCol, RemarkCol, FlagCol, PageOrderCol, PageVisableCol, DelFlagCol };
    using Collection = core::RecordCollection<Inf_Lane>;

    Inf_Lane();
    static const core::TableDef &Table();

    VT_COLUMN(LineIDCol, LineID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(RemarkCol, Remark)
    VT_COLUMN(FlagCol, Flag)
    VT_COLUMN(PageOrderCol, PageOrder)
    VT_COLUMN(PageVisableCol, PageVisable)

    bool DeleteByID(const QString &lineID) { return Record::DeleteByID({lineID}); }
    core::SqlStatement GetSql(const QString &lineID = {}) const;
    // Keyed by LineID.
    bool Getinf_lane(Collection &coll, const QString &lineID = {});

    static QString cmnGetID(const QString &name);
    static QString cmnGetName(const QString &lineID);
};

} // namespace vt::basedata
