/*
 * Maps the rows kept beside a job to their tables and gives the statements that insert, read and
 * void them. Each Table() builds its definition once, on first call, and the constructors pass
 * that same object to Record. Inserts fill a fresh local row and hand it to insertObject; reads
 * empty the caller's collection, then load it through a filtered select. A blank key counts as
 * success with no rows.
 */
#include "client/jobs/JobSideRecords.h"
#include "client/jobs/JobRecords.h"

namespace vt::jobs {

using namespace core;

const TableDef &A_MAWB2HAWB::Table()
{
    static const TableDef def("A_MAWB2HAWB", Columns, {}, JobRowOwner);
    return def;
}

A_MAWB2HAWB::A_MAWB2HAWB() : Record(Table()) {}

bool A_MAWB2HAWB::Link(const QString &jobNo, const QString &master, const QString &house)
{
    A_MAWB2HAWB row;
    // AID is left out because it is an identity column. One call makes one row, so a master with
    // two house bills takes two calls.
    if (!row.setValues({{QStringLiteral("YWLSH"), jobNo}, {QStringLiteral("MAWB"), master},
                        {QStringLiteral("HAWB"), house}, {QStringLiteral("DELFLAG"), QStringLiteral("0")}})) {
        // The error sits on the local row, which is gone after the return, so it is copied to the
        // object the caller holds.
        setError(row.lastError().code, row.lastError().message);
        return false;
    }
    return insertObject(row);
}

bool A_MAWB2HAWB::GetLinks(Collection &coll, const QString &jobNo)
{
    // Emptied before the blank check, so a reused collection cannot keep the previous job's links.
    coll.clear();
    if (jobNo.trimmed().isEmpty())
        return true; // no filter would read every job's links
    SqlStatement st = selectWhere({{YWLSHCol, jobNo}});
    // AID is the identity key, so ascending order is insertion order. The leading space separates
    // the clause from the text already built.
    st.text += QStringLiteral(" ORDER BY AID");
    return loadInto(coll, st);
}

const TableDef &A_REL_INVOICE::Table()
{
    static const TableDef def("A_REL_INVOICE", Columns);
    return def;
}

A_REL_INVOICE::A_REL_INVOICE() : Record(Table()) {}

bool A_REL_INVOICE::Link(const QString &jobNo, const QString &refNo, const QString &invoiceNo)
{
    // The rows name the reference, which jobs share, not the job: the job
    // the number is drawn for is the owner checked.
    A_GZZB job;
    // Comes before the insert, so a refused job leaves no row behind.
    if (!job.LockJobForSave(jobNo)) {
        setError(job.lastError().code, job.lastError().message);
        return false;
    }
    A_REL_INVOICE row;
    if (!row.setValues({{QStringLiteral("REFNO"), refNo}, {QStringLiteral("INVOICENO"), invoiceNo},
                        {QStringLiteral("DELFLAG"), QStringLiteral("0")}})) {
        setError(row.lastError().code, row.lastError().message);
        return false;
    }
    return insertObject(row);
}

bool A_REL_INVOICE::GetLinks(Collection &coll, const QString &refNo)
{
    coll.clear();
    if (refNo.trimmed().isEmpty())
        return true; // no filter would read every reference's links
    // Two jobs with the same reference number get the same rows back, since no column here names a
    // job.
    SqlStatement st = selectWhere({{REFNOCol, refNo.trimmed()}});
    st.text += QStringLiteral(" ORDER BY AID");
    return loadInto(coll, st);
}

const TableDef &A_WTJH2ChangeBill::Table()
{
    // Covers only some columns of the job header, keyed by YWLSH.
    static const TableDef def("A_WTJH2", Columns, {}, JobRowOwner);
    return def;
}

A_WTJH2ChangeBill::A_WTJH2ChangeBill() : Record(Table()) {}

bool A_WTJH2ChangeBill::GetChangeBill(Collection &coll, const QString &jobNo)
{
    coll.clear();
    if (jobNo.trimmed().isEmpty())
        return true;
    return loadInto(coll, selectWhere({{YWLSHCol, jobNo.trimmed()}}));
}

const TableDef &Bus_GZHSM::Table()
{
    // A note belongs to its job: none is stored for a job removed meanwhile.
    static const TableDef def("Bus_GZHSM", Columns, {}, RowOwner{"A_GZZB", "YWLSH", "JOBCODE", JobRowOwner.goneText});
    return def;
}

Bus_GZHSM::Bus_GZHSM() : Record(Table()) {}

bool Bus_GZHSM::Void(const QString &code)
{
    // The first list is what is set, the second the filter; the row itself stays.
    return UpdateWhere({{QStringLiteral("YX"), QStringLiteral("0")}}, {{QStringLiteral("CODE"), code}});
}

const TableDef &A_KYGZHZTGXJL::Table()
{
    // The owner is spelled out because this table holds the job number in GZH, matched against
    // YWLSH of A_GZZB.
    static const TableDef def("A_KYGZHZTGXJL", Columns, {}, RowOwner{"A_GZZB", "YWLSH", "GZH", JobRowOwner.goneText});
    return def;
}

A_KYGZHZTGXJL::A_KYGZHZTGXJL() : Record(Table()) {}

const TableDef &A_GZZBFlowState::Table()
{
    // No owner is given: this is the job row itself, the one the other definitions name as owner.
    static const TableDef def("A_GZZB", Columns);
    return def;
}

A_GZZBFlowState::A_GZZBFlowState() : Record(Table()) {}

VT_REGISTER_RECORD_TABLE(A_MAWB2HAWB)
VT_REGISTER_RECORD_TABLE(A_REL_INVOICE)
VT_REGISTER_RECORD_TABLE(Bus_GZHSM)
VT_REGISTER_RECORD_TABLE(A_KYGZHZTGXJL)
VT_REGISTER_RECORD_TABLE(A_GZZBFlowState)

} // namespace vt::jobs
