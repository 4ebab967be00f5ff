// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_engine/libpq_on_demand.h"

#include <QtGlobal>

#include <dlfcn.h>

#ifndef NATAL_LIBPQ_SONAME
// Defines the client library's functions under their own names, so that code written against
// <libpq-fe.h> links without the library, and passes each call on to the real function found at
// run time. One table of functions is expanded three times: into pointer slots, into the lookups
// that fill them, and into the forwarders that callers link to. A first call goes from its
// forwarder through resolved() to libpq(), which has load() open the library; later calls find the
// slots already filled. The outcome, a failure included, is kept for the life of the process, and
// libpqMissing() reports it without ending the program.
#define NATAL_LIBPQ_SONAME "libpq.so.5"
#endif

// The forwarded functions: return type, name, parameters, arguments. The
// definitions are checked against <libpq-fe.h>'s declarations as they
// compile, so a row can be added but not get a signature wrong.
// clang-format off
#define NATAL_LIBPQ_FUNCTIONS(X) \
    X(PGconn*, PQconnectStart, (const char* conninfo), (conninfo)) \
    X(PGconn*, PQconnectStartParams, (const char* const* keywords, const char* const* values, int expand_dbname), (keywords, values, expand_dbname)) \
    X(PostgresPollingStatusType, PQconnectPoll, (PGconn* conn), (conn)) \
    X(PGconn*, PQconnectdb, (const char* conninfo), (conninfo)) \
    X(PGconn*, PQconnectdbParams, (const char* const* keywords, const char* const* values, int expand_dbname), (keywords, values, expand_dbname)) \
    X(PGconn*, PQsetdbLogin, (const char* pghost, const char* pgport, const char* pgoptions, const char* pgtty, const char* dbName, const char* login, const char* pwd), (pghost, pgport, pgoptions, pgtty, dbName, login, pwd)) \
    X(void, PQfinish, (PGconn* conn), (conn)) \
    X(PQconninfoOption*, PQconndefaults, (void), ()) \
    X(PQconninfoOption*, PQconninfoParse, (const char* conninfo, char** errmsg), (conninfo, errmsg)) \
    X(PQconninfoOption*, PQconninfo, (PGconn* conn), (conn)) \
    X(void, PQconninfoFree, (PQconninfoOption* connOptions), (connOptions)) \
    X(int, PQresetStart, (PGconn* conn), (conn)) \
    X(PostgresPollingStatusType, PQresetPoll, (PGconn* conn), (conn)) \
    X(void, PQreset, (PGconn* conn), (conn)) \
    X(PGcancel*, PQgetCancel, (PGconn* conn), (conn)) \
    X(void, PQfreeCancel, (PGcancel* cancel), (cancel)) \
    X(int, PQcancel, (PGcancel* cancel, char* errbuf, int errbufsize), (cancel, errbuf, errbufsize)) \
    X(char*, PQdb, (const PGconn* conn), (conn)) \
    X(char*, PQuser, (const PGconn* conn), (conn)) \
    X(char*, PQpass, (const PGconn* conn), (conn)) \
    X(char*, PQhost, (const PGconn* conn), (conn)) \
    X(char*, PQhostaddr, (const PGconn* conn), (conn)) \
    X(char*, PQport, (const PGconn* conn), (conn)) \
    X(char*, PQoptions, (const PGconn* conn), (conn)) \
    X(ConnStatusType, PQstatus, (const PGconn* conn), (conn)) \
    X(PGTransactionStatusType, PQtransactionStatus, (const PGconn* conn), (conn)) \
    X(const char*, PQparameterStatus, (const PGconn* conn, const char* paramName), (conn, paramName)) \
    X(int, PQprotocolVersion, (const PGconn* conn), (conn)) \
    X(int, PQserverVersion, (const PGconn* conn), (conn)) \
    X(char*, PQerrorMessage, (const PGconn* conn), (conn)) \
    X(int, PQsocket, (const PGconn* conn), (conn)) \
    X(int, PQbackendPID, (const PGconn* conn), (conn)) \
    X(PGpipelineStatus, PQpipelineStatus, (const PGconn* conn), (conn)) \
    X(int, PQconnectionNeedsPassword, (const PGconn* conn), (conn)) \
    X(int, PQconnectionUsedPassword, (const PGconn* conn), (conn)) \
    X(int, PQclientEncoding, (const PGconn* conn), (conn)) \
    X(int, PQsetClientEncoding, (PGconn* conn, const char* encoding), (conn, encoding)) \
    X(int, PQsslInUse, (PGconn* conn), (conn)) \
    X(const char*, PQsslAttribute, (PGconn* conn, const char* attribute_name), (conn, attribute_name)) \
    X(const char* const*, PQsslAttributeNames, (PGconn* conn), (conn)) \
    X(int, PQgssEncInUse, (PGconn* conn), (conn)) \
    X(PGVerbosity, PQsetErrorVerbosity, (PGconn* conn, PGVerbosity verbosity), (conn, verbosity)) \
    X(PGContextVisibility, PQsetErrorContextVisibility, (PGconn* conn, PGContextVisibility show_context), (conn, show_context)) \
    X(PQnoticeReceiver, PQsetNoticeReceiver, (PGconn* conn, PQnoticeReceiver proc, void* arg), (conn, proc, arg)) \
    X(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn* conn, PQnoticeProcessor proc, void* arg), (conn, proc, arg)) \
    X(PGresult*, PQexec, (PGconn* conn, const char* query), (conn, query)) \
    X(PGresult*, PQexecParams, (PGconn* conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues, const int* paramLengths, const int* paramFormats, int resultFormat), (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat)) \
    X(PGresult*, PQprepare, (PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes), (conn, stmtName, query, nParams, paramTypes)) \
    X(PGresult*, PQexecPrepared, (PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues, const int* paramLengths, const int* paramFormats, int resultFormat), (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat)) \
    X(int, PQsendQuery, (PGconn* conn, const char* query), (conn, query)) \
    X(int, PQsendQueryParams, (PGconn* conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues, const int* paramLengths, const int* paramFormats, int resultFormat), (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat)) \
    X(int, PQsendPrepare, (PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes), (conn, stmtName, query, nParams, paramTypes)) \
    X(int, PQsendQueryPrepared, (PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues, const int* paramLengths, const int* paramFormats, int resultFormat), (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat)) \
    X(int, PQsetSingleRowMode, (PGconn* conn), (conn)) \
    X(PGresult*, PQgetResult, (PGconn* conn), (conn)) \
    X(int, PQisBusy, (PGconn* conn), (conn)) \
    X(int, PQconsumeInput, (PGconn* conn), (conn)) \
    X(int, PQenterPipelineMode, (PGconn* conn), (conn)) \
    X(int, PQexitPipelineMode, (PGconn* conn), (conn)) \
    X(int, PQpipelineSync, (PGconn* conn), (conn)) \
    X(int, PQsendFlushRequest, (PGconn* conn), (conn)) \
    X(PGnotify*, PQnotifies, (PGconn* conn), (conn)) \
    X(int, PQputCopyData, (PGconn* conn, const char* buffer, int nbytes), (conn, buffer, nbytes)) \
    X(int, PQputCopyEnd, (PGconn* conn, const char* errormsg), (conn, errormsg)) \
    X(int, PQgetCopyData, (PGconn* conn, char** buffer, int async), (conn, buffer, async)) \
    X(int, PQsetnonblocking, (PGconn* conn, int arg), (conn, arg)) \
    X(int, PQisnonblocking, (const PGconn* conn), (conn)) \
    X(int, PQisthreadsafe, (void), ()) \
    X(PGPing, PQping, (const char* conninfo), (conninfo)) \
    X(PGPing, PQpingParams, (const char* const* keywords, const char* const* values, int expand_dbname), (keywords, values, expand_dbname)) \
    X(int, PQflush, (PGconn* conn), (conn)) \
    X(ExecStatusType, PQresultStatus, (const PGresult* res), (res)) \
    X(char*, PQresStatus, (ExecStatusType status), (status)) \
    X(char*, PQresultErrorMessage, (const PGresult* res), (res)) \
    X(char*, PQresultVerboseErrorMessage, (const PGresult* res, PGVerbosity verbosity, PGContextVisibility show_context), (res, verbosity, show_context)) \
    X(char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode)) \
    X(int, PQntuples, (const PGresult* res), (res)) \
    X(int, PQnfields, (const PGresult* res), (res)) \
    X(int, PQbinaryTuples, (const PGresult* res), (res)) \
    X(char*, PQfname, (const PGresult* res, int field_num), (res, field_num)) \
    X(int, PQfnumber, (const PGresult* res, const char* field_name), (res, field_name)) \
    X(Oid, PQftable, (const PGresult* res, int field_num), (res, field_num)) \
    X(int, PQftablecol, (const PGresult* res, int field_num), (res, field_num)) \
    X(int, PQfformat, (const PGresult* res, int field_num), (res, field_num)) \
    X(Oid, PQftype, (const PGresult* res, int field_num), (res, field_num)) \
    X(int, PQfsize, (const PGresult* res, int field_num), (res, field_num)) \
    X(int, PQfmod, (const PGresult* res, int field_num), (res, field_num)) \
    X(char*, PQcmdStatus, (PGresult* res), (res)) \
    X(Oid, PQoidValue, (const PGresult* res), (res)) \
    X(char*, PQcmdTuples, (PGresult* res), (res)) \
    X(char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num)) \
    X(int, PQgetlength, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num)) \
    X(int, PQgetisnull, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num)) \
    X(int, PQnparams, (const PGresult* res), (res)) \
    X(Oid, PQparamtype, (const PGresult* res, int param_num), (res, param_num)) \
    X(PGresult*, PQdescribePrepared, (PGconn* conn, const char* stmt), (conn, stmt)) \
    X(PGresult*, PQdescribePortal, (PGconn* conn, const char* portal), (conn, portal)) \
    X(int, PQsendDescribePrepared, (PGconn* conn, const char* stmt), (conn, stmt)) \
    X(int, PQsendDescribePortal, (PGconn* conn, const char* portal), (conn, portal)) \
    X(void, PQclear, (PGresult* res), (res)) \
    X(void, PQfreemem, (void* ptr), (ptr)) \
    X(size_t, PQresultMemorySize, (const PGresult* res), (res)) \
    X(size_t, PQescapeStringConn, (PGconn* conn, char* to, const char* from, size_t length, int* error), (conn, to, from, length, error)) \
    X(char*, PQescapeLiteral, (PGconn* conn, const char* str, size_t len), (conn, str, len)) \
    X(char*, PQescapeIdentifier, (PGconn* conn, const char* str, size_t len), (conn, str, len)) \
    X(unsigned char*, PQescapeByteaConn, (PGconn* conn, const unsigned char* from, size_t from_length, size_t* to_length), (conn, from, from_length, to_length)) \
    X(unsigned char*, PQunescapeBytea, (const unsigned char* strtext, size_t* retbuflen), (strtext, retbuflen)) \
    X(int, PQlibVersion, (void), ())
// clang-format on

namespace natal {

namespace {

// Holds one function pointer for each row of the table. load() fills it completely before libpq()
// gives it out, and from then on it is reached only as const, so threads can read it without a
// lock.
struct Libpq
{
    // Empty means that the library was opened, not that every slot is filled. When it holds a
    // reason, all slots are null, because load() returns before the lookups.
    QString missing;
// The leading :: names the header's function; without it the name would mean the member being
// declared. The row for PQntuples becomes a member called PQntuples of type int (*)(const
// PGresult*), initially null, so the slot's type follows the header and not the table's own return
// type and parameters.
#define NATAL_LIBPQ_SLOT(result, name, parameters, arguments) decltype(&::name) name = nullptr;
    NATAL_LIBPQ_FUNCTIONS(NATAL_LIBPQ_SLOT)
#undef NATAL_LIBPQ_SLOT
};

// Loaded once, by whichever thread comes first (a cancel runs on a thread
// of its own); never unloaded, since its connections may live to the end.
// Local to us: nothing else in the process can reach the library's symbols
// by name, and nothing of ours is taken for them.
Libpq load()
{
    Libpq libpq;
    // RTLD_NOW binds the library's own undefined symbols here, so a dependency that is absent or
    // does not fit shows as a null handle that can be reported, rather than ending the process at
    // some later call. The handle is not kept, as nothing ever closes it.
    void* handle = dlopen(NATAL_LIBPQ_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() describes the latest failure and clears it as it is read, so it has to be
        // called once, before any other dl function. Its text is copied into the QString at once
        // because the buffer belongs to the loader.
        libpq.missing = QStringLiteral("the client library for database servers cannot be loaded (%1)")
                            .arg(QString::fromLocal8Bit(dlerror()));
        return libpq;
    }
    // A function an older library lacks stays unset: only calling it fails.
#define NATAL_LIBPQ_RESOLVE(result, name, parameters, arguments)                                                       \
    libpq.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));
    // The lookup goes through the handle, so it searches the library and its dependencies; a
    // search of the whole process could find the forwarder of the same name defined below, which
    // would then call itself without end. A failed dlsym() gives null and the remaining rows are
    // still looked up.
    NATAL_LIBPQ_FUNCTIONS(NATAL_LIBPQ_RESOLVE)
#undef NATAL_LIBPQ_RESOLVE
    return libpq;
}

// Never destroyed, so that a connection closed as the program ends (by an
// object destroyed after this one would have been) still reaches libpq.
const Libpq& libpq()
{
    // The language runs this initialiser once, and a second thread arriving meanwhile waits for it
    // to finish. For the same reason nothing in load() may call a forwarder: that would enter this
    // initialisation again from within itself, which is undefined.
    static const Libpq& loaded = *new Libpq(load());
    return loaded;
}

// A template because each slot has its own function type: the member pointer fixes Function, and
// the caller gets back a pointer it can call with no cast. The name serves only the message.
template <typename Function>
Function resolved(Function Libpq::*slot, const char* name)
{
    const Libpq& loaded = libpq();
    // A forwarder has no general way to report failure, since its return type is whatever the
    // libpq function has, so a null slot ends the program here. An empty reason means that the
    // library did load but lacks this one function, and the message says which of the two it was.
    if (!(loaded.*slot))
        qFatal("%s called without the database server's client library: %s", name,
               loaded.missing.isEmpty() ? "the library has no such function" : qPrintable(loaded.missing));
    return loaded.*slot;
}

} // namespace

// The first call may do the loading itself, and so take as long as that takes. The answer does not
// change afterwards: a library installed while the program runs is noticed only at its next start.
// Empty does not promise every function, as an older library can still leave single slots null.
QString libpqMissing()
{
    return libpq().missing;
}

} // namespace natal

// The row for PQntuples becomes a function int PQntuples(const PGresult* res) whose body returns
// resolved(...)(res): the arguments column brings its own parentheses and so forms the call. Those
// parentheses also keep a parameter list with commas together as one macro argument; a return type
// containing a bare comma would be split. Rows returning void work too, as a void expression may
// be returned.
#define NATAL_LIBPQ_FORWARD(result, name, parameters, arguments)                                                       \
    extern "C" result name parameters                                                                                  \
    {                                                                                                                  \
        return natal::resolved(&natal::Libpq::name, #name) arguments;                                                  \
    }
// Expanded outside the namespace and with C linkage, so that these definitions are the very
// functions the header declares and the linker finds them for every caller.
NATAL_LIBPQ_FUNCTIONS(NATAL_LIBPQ_FORWARD)
#undef NATAL_LIBPQ_FORWARD
