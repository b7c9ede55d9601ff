#pragma once
// libpq's functions as the program uses them, on the connection the Qt
// driver opened. They are taken from the library the driver loaded for that
// connection when first needed, so that the program does not load libpq and
// the libraries it needs (TLS, Kerberos, LDAP: some twenty) at start-up,
// before any connection exists.
#include <libpq-fe.h>

namespace vt::db::pq {

#define VT_PQ_FUNCTIONS(X)                                                                                             \
    X(PQcancel) X(PQclear) X(PQerrorMessage) X(PQexec) X(PQfname) X(PQfreeCancel) X(PQfreemem) X(PQftype) X(PQgetCancel)         \
    X(PQgetResult) X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQnfields) X(PQresultErrorField) X(PQresultErrorMessage) X(PQresultStatus)    \
    X(PQsendQueryParams) X(PQsetSingleRowMode) X(PQstatus) X(PQtransactionStatus) X(PQunescapeBytea)

struct Api {
#define VT_PQ_MEMBER(name) decltype(&::name) name = nullptr;
    VT_PQ_FUNCTIONS(VT_PQ_MEMBER)
#undef VT_PQ_MEMBER
};

// Whether libpq could be had (every function found); api() is usable only then.
bool available();
const Api &api();

} // namespace vt::db::pq
