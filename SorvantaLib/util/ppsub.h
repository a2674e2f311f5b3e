// The single-process form of the communication layer: this process is node 0 of 1, reductions
// leave their values unchanged, barriers return at once; anything that needs another process ends
// the run. With allow_pp_comm NO every communicating operation ends the run.
#ifndef SORVANTA_PPSUB_H
#define SORVANTA_PPSUB_H

#include <sourceposition.h>

#include <cstddef>

#include "utildecs.h"

// Read at the time of each call, so a change takes effect from the next operation on. It starts as
// YES. Callers normally use the pp_ macros at the end, which add the source position and forward
// to the u_pp_ functions; those either return with the one-process result or end the run.
extern int allow_pp_comm;  ///< YES: communication is permitted

int pp_mynode(void);
int pp_numnodes(void);
// Neither argument is read or changed, so the command line stays as the caller passed it; the
// result is always 0.
int pp_init(int* argc, char*** argv);
int pp_finalize(void);
// With dump_core YES the process aborts and `status` is not used; otherwise it exits with
// `status`.
[[noreturn]] void pp_abort(int status, int dump_core);
int pp_global_status(int status);
int pp_min_status(int status);
int pp_max_status(int status);
// The result is 0 for every color.
int pp_comm_split(int color);
void set_MSG_BUF_SIZE(size_t size);
void EnsureSufficientMessageBufferSize(size_t size);
void set_pp_recv_wait_interval(unsigned int interval);
void set_pp_recv_num_retries(unsigned int retries);
void set_pp_recv_timeout(unsigned int timeout);

// `file` and `line` serve the trace output only. The buffer is never read, as the call always ends
// the run.
void u_pp_send(int tag, const void* buf, size_t len, int node, const char* file, int line);
void u_pp_send_all(int tag, const void* buf, size_t len, const char* file, int line);
void u_pp_recv(int tag, int source, void* buf, size_t len, const char* file, int line);
void u_pp_recv_any(int tag, void* buf, size_t len, const char* file, int line);
void u_pp_bcast(int root, void* buf, size_t len, const char* file, int line);
void u_pp_all_gather(const void* sendbuf, size_t sendlen, void* recvbuf, size_t recvlen, const char* file,
                     int line);
// Never gives a result: both probes end the run, so they cannot be used to test whether a message
// is waiting.
int u_pp_iprobe(int source, int tag, const char* file, int line);
int u_pp_iprobe_any(int tag, const char* file, int line);
void u_pp_global_ior(int* x, long n, const char* file, int line);
void u_pp_global_lor(long* x, long n, const char* file, int line);
// From here to u_pp_global_min, x is left as it is and n is not checked, as long as communication
// is permitted.
void u_pp_global_isum(int* x, long n, const char* file, int line);
void u_pp_global_lsum(long* x, long n, const char* file, int line);
void u_pp_global_sum(double* x, long n, const char* file, int line);
void u_pp_global_imax(int* x, long n, const char* file, int line);
void u_pp_global_lmax(long* x, long n, const char* file, int line);
void u_pp_global_max(double* x, long n, const char* file, int line);
void u_pp_global_imin(int* x, long n, const char* file, int line);
void u_pp_global_lmin(long* x, long n, const char* file, int line);
void u_pp_global_min(double* x, long n, const char* file, int line);
// Returns at once while communication is permitted, but ends the run when it is switched off.
void u_pp_gsync(const char* file, int line);
void u_pp_f_allgatherv(const double* sendbuf, long sendcount, double* recvbuf, long* recvcounts,
                       const char* file, int line);
void u_pp_l_allgather(const long* sendbuf, long sendcount, long* recvbuf, long recvcount, const char* file,
                      int line);

/// The call forms: each passes the caller's source position.
#define PP_WHERE tavro_util::sourcePath(__FILE__).c_str(), __LINE__
// PP_WHERE expands where the macro is used, so __LINE__ is the caller's line. The path comes from
// c_str() on the result of sourcePath, so a callee should use the pointer only during the call and
// not keep it.
#define pp_send(tag, buf, len, node) u_pp_send(tag, buf, len, node, PP_WHERE)
#define pp_send_all(tag, buf, len) u_pp_send_all(tag, buf, len, PP_WHERE)
#define pp_recv(tag, source, buf, len) u_pp_recv(tag, source, buf, len, PP_WHERE)
#define pp_recv_any(tag, buf, len) u_pp_recv_any(tag, buf, len, PP_WHERE)
#define pp_bcast(root, buf, len) u_pp_bcast(root, buf, len, PP_WHERE)
// Lengths are passed on unchanged as size_t, the type the function takes for both buffers.
#define pp_all_gather(sbuf, slen, rbuf, rlen) u_pp_all_gather(sbuf, slen, rbuf, rlen, PP_WHERE)
#define pp_iprobe(source, tag) u_pp_iprobe(source, tag, PP_WHERE)
#define pp_iprobe_any(tag) u_pp_iprobe_any(tag, PP_WHERE)
#define pp_global_ior(x, n) u_pp_global_ior(x, n, PP_WHERE)
#define pp_global_lor(x, n) u_pp_global_lor(x, n, PP_WHERE)
// The macro does not pick a version by type: isum takes int, lsum long and sum double values, and
// a pointer of the wrong type does not compile. The maxima and minima follow the same pattern.
#define pp_global_isum(x, n) u_pp_global_isum(x, n, PP_WHERE)
#define pp_global_lsum(x, n) u_pp_global_lsum(x, n, PP_WHERE)
#define pp_global_sum(x, n) u_pp_global_sum(x, n, PP_WHERE)
#define pp_global_imax(x, n) u_pp_global_imax(x, n, PP_WHERE)
#define pp_global_lmax(x, n) u_pp_global_lmax(x, n, PP_WHERE)
#define pp_global_max(x, n) u_pp_global_max(x, n, PP_WHERE)
#define pp_global_imin(x, n) u_pp_global_imin(x, n, PP_WHERE)
#define pp_global_lmin(x, n) u_pp_global_lmin(x, n, PP_WHERE)
#define pp_global_min(x, n) u_pp_global_min(x, n, PP_WHERE)
// Function-like although it takes no argument: without the parentheses the name is not expanded
// and no position is passed.
#define pp_gsync() u_pp_gsync(PP_WHERE)
#define pp_f_allgatherv(sbuf, scount, rbuf, rcounts) u_pp_f_allgatherv(sbuf, scount, rbuf, rcounts, PP_WHERE)
#define pp_l_allgather(sbuf, scount, rbuf, rcount) u_pp_l_allgather(sbuf, scount, rbuf, rcount, PP_WHERE)

#endif
