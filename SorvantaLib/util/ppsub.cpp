// The communication layer run as one process: node 0 of 1. Every communicating member traces its
// entry under "ppsub" (except u_pp_send), times itself under "pp_clock", and either returns with
// its single-process meaning or, when it would need another process or communication is switched
// off, ends the run through clean_up.
#include "ppsub.h"

#include <cstdio>
#include <cstdlib>

#include "cleanup.h"
#include "debug.h"
#include "screen.h"
#include "timers.h"

// Compared with YES on each use, so any other value counts as switched off. Each communicating
// member describes itself in a PP_MEMBER and takes one of two paths: local_operation (or the same
// steps written out in u_pp_send_all) returns while communication is permitted, whereas
// unavailable, or enter followed by refuse, never returns. The query, setup and status functions
// do not look at this flag.
int allow_pp_comm = YES;

namespace {

// The default wording in refuse; the two allgather members at the end pass the other one.
const char* const scalar_mode = "scalar mode";
const char* const non_mpi_mode = "non-MPI mode";

/// One member of the family: its printed name, clock name and consequence text when switched off.
struct PP_MEMBER {
  const char* name;
  // Handed to both start_clock and stop_clock, so the two calls name the same clock. It can differ
  // from the printed name: u_pp_send runs under "pp_send".
  const char* clock;
  const char* turned_off;  ///< null: not implemented either way
};

// trace_entry is false only for u_pp_send; its clock is started all the same.
void enter(const PP_MEMBER& m, bool trace_entry) {
  if (trace_entry) debug_print("ppsub", "Entered %s()\n", m.name);
  if (debugging("pp_clock")) start_clock(m.clock);
}

// Reached only by members that return. A refused member ends the run without stopping its clock
// here.
void leave(const PP_MEMBER& m) {
  if (debugging("pp_clock")) stop_clock(m.clock);
  debug_print("ppsub", "Left %s()\n", m.name);
}

// The [[noreturn]] here, and in refuse and unavailable, rests on clean_up ending the run. Members
// with an int result rely on it to have no return statement.
[[noreturn]] void not_implemented(const PP_MEMBER& m, const char* mode) {
  screen("ERROR - %s() not implemented for %s\n", m.name, mode);
  clean_up(ERROR);
}

/// Ends the run for a member that would need another process, or any member while communication
/// is switched off.
[[noreturn]] void refuse(const PP_MEMBER& m, const char* mode = scalar_mode) {
  // While communication is permitted the reason is always the missing implementation. When it is
  // switched off, u_pp_send reports "parallel communication turned off" and then "no message
  // sent", but u_pp_all_gather, whose text is null, still reports "not implemented".
  if (allow_pp_comm == YES || m.turned_off == nullptr) not_implemented(m, mode);
  screen("ERROR in %s(), parallel communication turned off\n%s\n", m.name, m.turned_off);
  clean_up(ERROR);
}

// Enters first, so the trace names the member before the run ends.
[[noreturn]] void unavailable(const PP_MEMBER& m, const char* mode = scalar_mode) {
  enter(m, true);
  refuse(m, mode);
}

/// A reduction or barrier: with one process the values stay as they are.
void local_operation(const PP_MEMBER& m) {
  // Takes no data pointer, so a reduction cannot alter its array, whatever the count. The flag is
  // tested after the entry trace, so a refused call is still traced.
  enter(m, true);
  if (allow_pp_comm != YES) refuse(m);
  leave(m);
}

// `first` and `second` are printf formats: one receives this node and the tag, the other the
// length and the node. A `second` without a place for the node is allowed, since printf ignores
// surplus arguments; callers then pass 0. A null `first` leaves out the opening part.
void trace_message(const char* first, int tag, const char* second, int len, int node, const char* file,
                   int line) {
  if (!debugging("ppsub")) return;
  if (first != nullptr) std::printf(first, pp_mynode(), tag);
  std::printf(second, len, node);
  std::printf("File %s, line %d\n", file, line);
}

}  // namespace

int pp_mynode(void) {
  return 0;
}

int pp_numnodes(void) {
  return 1;
}

int pp_init(int*, char***) {
  return 0;
}

int pp_finalize(void) {
  return 0;
}

void pp_abort(int status, int dump_core) {
  if (dump_core == YES) {
    // abort() need not flush open streams, so pending output would be lost without this. The
    // status is not used on this path, while exit() below flushes by itself and reports it.
    std::fflush(stdout);
    std::abort();
  }
  std::exit(status);
}

// Passes the value through untouched, unlike the next two, which turn anything other than YES into
// NO.
int pp_global_status(int status) {
  return status;
}

// With one process the minimum and the maximum of a status are the same, so both functions give
// the same answer.
int pp_min_status(int status) {
  return (status == YES) ? YES : NO;
}

int pp_max_status(int status) {
  return (status == YES) ? YES : NO;
}

int pp_comm_split(int) {
  return 0;
}

// This and the next four setters accept their argument and ignore it: no message is ever buffered
// or waited for.
void set_MSG_BUF_SIZE(size_t) {}

void EnsureSufficientMessageBufferSize(size_t) {}

void set_pp_recv_wait_interval(unsigned int) {}

void set_pp_recv_num_retries(unsigned int) {}

void set_pp_recv_timeout(unsigned int) {}

void u_pp_send(int tag, const void*, size_t len, int node, const char* file, int line) {
  // Traced before enter, the reverse of the other members. With tag 7, length 16 and node 1 it
  // prints "Node 0 sending message with tag 7 and len 16 to node 1, " and then the caller's
  // position.
  trace_message("Node %d sending message with tag %d ", tag, "and len %d to node %d, ", static_cast<int>(len),
                node, file, line);
  const PP_MEMBER m = {"u_pp_send", "pp_send", "no message sent"};
  enter(m, false);
  // Ends the run for any destination, node 0 included.
  refuse(m);
}

// The one send that can return: with a single process there is no other node to reach, so the
// buffer is not read.
void u_pp_send_all(int tag, const void*, size_t len, const char* file, int line) {
  const PP_MEMBER m = {"u_pp_send_all", "pp_send_all", "no message sent"};
  enter(m, true);
  trace_message("Node %d sending message with tag %d ", tag, "and len %d to all nodes, ",
                static_cast<int>(len), 0, file, line);
  if (allow_pp_comm != YES) refuse(m);
  leave(m);
}

void u_pp_recv(int tag, int source, void*, size_t len, const char* file, int line) {
  const PP_MEMBER m = {"u_pp_recv", "pp_recv", "no message received"};
  enter(m, true);
  trace_message("Node %d seeking message with tag %d ", tag, "and len %d from node %d, ",
                static_cast<int>(len), source, file, line);
  // No message can have been queued, so a receive ends the run instead of waiting.
  refuse(m);
}

void u_pp_recv_any(int tag, void*, size_t len, const char* file, int line) {
  const PP_MEMBER m = {"u_pp_recv_any", "pp_recv_any", "no message received"};
  enter(m, true);
  trace_message("Node %d seeking message with tag %d ", tag, "and len %d from any node, ",
                static_cast<int>(len), 0, file, line);
  refuse(m);
}

void u_pp_bcast(int root, void*, size_t len, const char* file, int line) {
  const PP_MEMBER m = {"u_pp_bcast", "pp_bcast", "no message received"};
  enter(m, true);
  // A broadcast has no tag, so the opening part is left out and the 0 is not printed.
  trace_message(nullptr, 0, "len %d from root node %d, ", static_cast<int>(len), root, file, line);
  // Refused for every root, node 0 included.
  refuse(m);
}

void u_pp_all_gather(const void*, size_t, void*, size_t, const char* file, int line) {
  const PP_MEMBER m = {"u_pp_all_gather", "pp_all_gather", nullptr};
  enter(m, true);
  // The trace gives the position only, not the two lengths.
  if (debugging("ppsub")) std::printf("File %s, line %d\n", file, line);
  refuse(m);
}

int u_pp_iprobe(int, int, const char*, int) {
  unavailable({"pp_iprobe", "pp_iprobe", "no checking for messages performed"});
}

int u_pp_iprobe_any(int, const char*, int) {
  unavailable({"pp_iprobe_any", "pp_iprobe_any", "no checking for messages performed"});
}

// The two "or" reductions end the run even with one process, unlike the sums, maxima and minima
// below.
void u_pp_global_ior(int*, long, const char*, int) {
  unavailable({"pp_global_ior", "pp_global_ior", "no operation performed"});
}

void u_pp_global_lor(long*, long, const char*, int) {
  unavailable({"pp_global_lor", "pp_global_lor", "no operation performed"});
}

// The total over one process is its own contribution, so x already holds the result. The same
// holds for the other sums, the maxima and the minima.
void u_pp_global_isum(int*, long, const char*, int) {
  local_operation({"pp_global_isum", "pp_global_isum", "no summation performed"});
}

void u_pp_global_lsum(long*, long, const char*, int) {
  local_operation({"pp_global_lsum", "pp_global_lsum", "no summation performed"});
}

void u_pp_global_sum(double*, long, const char*, int) {
  local_operation({"pp_global_sum", "pp_global_sum", "no summation performed"});
}

void u_pp_global_imax(int*, long, const char*, int) {
  local_operation({"pp_global_imax", "pp_global_imax", "maximum not computed"});
}

void u_pp_global_lmax(long*, long, const char*, int) {
  local_operation({"pp_global_lmax", "pp_global_lmax", "maximum not computed"});
}

void u_pp_global_max(double*, long, const char*, int) {
  local_operation({"pp_global_max", "pp_global_max", "maximum not computed"});
}

void u_pp_global_imin(int*, long, const char*, int) {
  local_operation({"pp_global_imin", "pp_global_imin", "minimum not computed"});
}

void u_pp_global_lmin(long*, long, const char*, int) {
  local_operation({"pp_global_lmin", "pp_global_lmin", "minimum not computed"});
}

void u_pp_global_min(double*, long, const char*, int) {
  local_operation({"pp_global_min", "pp_global_min", "minimum not computed"});
}

void u_pp_gsync(const char*, int) {
  local_operation({"pp_gsync", "pp_gsync", "no synchronization performed"});
}

// Ends the run before the receive buffer or the counts are written, so no caller sees a partial
// result.
void u_pp_f_allgatherv(const double*, long, double*, long*, const char*, int) {
  unavailable({"pp_f_allgatherv", "pp_f_allgatherv", nullptr}, non_mpi_mode);
}

void u_pp_l_allgather(const long*, long, long*, long, const char*, int) {
  unavailable({"pp_l_allgather", "pp_l_allgather", nullptr}, non_mpi_mode);
}
