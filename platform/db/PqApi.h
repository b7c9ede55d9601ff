#pragma once
// libpq's functions as the program uses them, on the connection the Qt
// driver opened. They are taken from the library the driver loaded for that
// connection when first needed, so that the program does not load libpq and
// the libraries it needs (TLS, Kerberos, LDAP: some twenty) at start-up,
// before any connection exists.
#include "platform/dynlib/LazyLibrary.h"

#include <libpq-fe.h>

namespace vt::db::pq {

#define VT_PQ_FUNCTIONS(X)                                                                                             \
    X(PQcancel) X(PQclear) X(PQcmdTuples) X(PQenterPipelineMode) X(PQerrorMessage) X(PQexec) X(PQexitPipelineMode)       \
    X(PQfname) X(PQfreeCancel) X(PQfreemem) X(PQftype) X(PQgetCancel) X(PQgetResult) X(PQgetisnull) X(PQgetlength)          \
    X(PQgetvalue) X(PQnfields) X(PQntuples) X(PQpipelineSync) X(PQresultErrorField) X(PQresultErrorMessage)                \
    X(PQresultStatus) X(PQsendPrepare) X(PQsendQuery) X(PQsendQueryParams) X(PQsendQueryPrepared) X(PQsetNoticeReceiver) X(PQsetSingleRowMode)     \
    X(PQstatus) X(PQtransactionStatus) X(PQunescapeBytea) X(PQbackendPID) X(PQsocket)

struct Api {
    // The library the build found (its run-time name, from the build).
    static constexpr const char *soname = VT_LIBPQ_SONAME;
    VT_PQ_FUNCTIONS(VT_DYNLIB_MEMBER)
    VT_DYNLIB_FILL(VT_PQ_FUNCTIONS)
};

// Whether libpq could be had (every function found); api() is usable only then.
bool available();
const Api &api();

} // namespace vt::db::pq
