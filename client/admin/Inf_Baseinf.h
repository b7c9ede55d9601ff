#pragma once
// The record class of the company using the system (Inf_Baseinf, one row).
#include "client/core/Record.h"

namespace vt::admin {

class Inf_Baseinf : public core::Record {
public:
    enum Column {
        IdCol, CnameCol, EnameCol, QYDMCol, AddressCol, EnAddressCol, PostCodeCol, TELCol, CWTELCol, FAXCol,
        TAXCODECol, BANKCol, ACCOUNTCol, BJCODECol, TENCODECol, VersionCol, QYRQCol
    };

    Inf_Baseinf();
    static const core::TableDef &Table();

    VT_COLUMN(IdCol, Id)
    VT_COLUMN(CnameCol, Cname)
    VT_COLUMN(EnameCol, Ename)
    VT_COLUMN(QYDMCol, QYDM)
    VT_COLUMN(AddressCol, Address)
    VT_COLUMN(EnAddressCol, EnAddress)
    VT_COLUMN(PostCodeCol, PostCode)
    VT_COLUMN(TELCol, TEL)
    VT_COLUMN(CWTELCol, CWTEL)
    VT_COLUMN(FAXCol, FAX)
    VT_COLUMN(TAXCODECol, TAXCODE)
    VT_COLUMN(BANKCol, BANK)
    VT_COLUMN(ACCOUNTCol, ACCOUNT)
    VT_COLUMN(BJCODECol, BJCODE)
    VT_COLUMN(TENCODECol, TENCODE)
    VT_COLUMN(VersionCol, Version)
    VT_COLUMN(QYRQCol, QYRQ)

    // Fills obj from the company row. Returns false on a read error; a
    // missing row leaves obj empty (with its key) and returns true.
    bool GetInf_Baseinf(Inf_Baseinf &obj, QString *error);
};

// Shows why a save of this area's records failed. The record class has
// shown the server's text itself; this is the one place to show it once
// the records keep their error instead.
void ReportAdminSaveFailure(const core::Record &record);

} // namespace vt::admin
