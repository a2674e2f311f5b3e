// The clean-up exit and the error log. `first` is set on the first entry into clean_upp and stays
// set: every later entry, and every routed signal during clean-up, takes the second-entry path,
// whose own signals go to the terminating handler, so clean-up can never loop. Error-log texts are
// copied at logging time; the entries are never released.
#include "cleanup.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "debug.h"
#include "output.h"
#include "ppsub.h"
#include "screen.h"
#include "timers.h"
#include "vectormalloc.h"

namespace {

void (*user_clean_up)(void) = nullptr;
void (*clean_up_printout)(int) = nullptr;
void (*exit_hook)(int) = nullptr;
// Counts the live CleanUpUnwinding scopes. It is a count, not a flag, so that leaving an inner
// scope keeps clean_up throwing for the outer one.
int unwinding_scopes = 0;
int first = NO;
int dump_core = NO;

struct ERROR_LOG_ENTRY {
  char* filename;
  int line;
  int number;
  char* message;
  ERROR_LOG_ENTRY* next;
};

// The first entry lives in static storage, so logging the first error needs no allocation for the
// entry itself. Later entries come from malloc and are linked behind it.
ERROR_LOG_ENTRY error_list;
// Null means the log is empty. log_error also reads it to decide whether error_list is still
// unused.
ERROR_LOG_ENTRY* last_error = nullptr;
int num_errors = 0;
FILE* error_immediate = nullptr;

const int routed_signals[] = {SIGFPE, SIGINT, SIGBUS, SIGSEGV, SIGILL, SIGTERM};

/// Names by status + 1; the numbering is the BSD one, except that this platform's SIGBUS is
/// named by its own identity (see clean_up_status_name).
const char* const signal_names[] = {"Source Code Generated Error",
                                    "UNKNOWN SYSTEM ERROR",
                                    "Hang up",
                                    "Interrupt",
                                    "Quit",
                                    "Illegal Instruction",
                                    "Trace Trap",
                                    "ABORT",
                                    "Emulator Trap",
                                    "Floating Point Exception",
                                    "Kill",
                                    "Bus Error",
                                    "Segmentation Violation",
                                    "SIGSYS",
                                    "",
                                    "",
                                    "SIGTERM"};

/// Routes the six fatal signals to `handler`, or to their default action when dump_core is YES.
void route_signals(void (*handler)(int), int use_default) {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = use_default ? SIG_DFL : handler;
  // An empty mask leaves the other routed signals free to interrupt a running handler. With no
  // flags set, the handler also stays installed after a delivery.
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int sig : routed_signals) sigaction(sig, &action, nullptr);
}

// The full storage table appears only for a nonzero status or under the FINAL_STORAGE key. The
// total in use and the execution times are printed for every status.
void print_final_storage_and_error(int status) {
  if (status != 0 || debugging("FINAL_STORAGE")) {
    std::printf("\n\nAllocated Storage at end of run\n");
    std::printf("\n");
    long_alloc_view(stdout);
  }
  std::printf("\nStorage used %d bytes\n", get_vmalloc_storage_use());
  print_execution_times();
  if (status != 0) {
    const char* name = clean_up_status_name(status);
    screen("\t\t\tERROR = %d\n", status);
    if (name[0] != '\0') screen("\t\t\t%s\n", name);
  }
}

/// Steps shared by every way out: abort the other processes of a parallel run, finalize, end.
[[noreturn]] void end_run(int status) {
  // A failing parallel run aborts its peers before finalizing. dump_core is passed along here and
  // tested again below for the local core image.
  if (pp_numnodes() > 1 && status != 0) pp_abort(status, dump_core);
  pp_finalize();
  if (status != 0 && dump_core == YES) std::abort();
  std::exit(status);
}

// The user callback runs only in a one-process run, and only while user_clean_up is still set.
// second_clean_up clears the pointer just before it ends the run.
[[noreturn]] void terminate_run_handler(int sig) {
  if (user_clean_up != nullptr && pp_numnodes() == 1) (*user_clean_up)();
  end_run(sig);
}

[[noreturn]] void second_clean_up(int status) {
  screen("ERROR clean_up() called twice\n");
  std::printf("\n\t\tSECOND CLEAN_UP, error = %d", status);
  if (status == 0) {
    std::printf("\n");
  } else {
    const char* name = clean_up_status_name(status);
    if (name[0] != '\0') std::printf(", %s\n", name);
  }
  // Rerouting comes before the log and the reports, so a signal raised while they print goes to
  // terminate_run_handler instead of entering this function again.
  route_signals(terminate_run_handler, dump_core == YES);
  print_errors();
  debug_trace();
  print_final_storage_and_error(status);
  // From here on, a signal caught by terminate_run_handler skips the user callback.
  user_clean_up = nullptr;
  end_run(status);
}

void second_clean_up_handler(int sig) {
  second_clean_up(sig);
}

void clean_up_handler(int sig) {
  unwinding_scopes = 0;  // a signal is never unwound
  clean_up(sig);
}

void print_error_entry(FILE* file, const ERROR_LOG_ENTRY* e) {
  std::fprintf(file, "%15s %4d:  %5d   %s\n", e->filename, e->line, e->number, e->message);
}

// Null text becomes an empty string, so a null result can only mean that memory ran out. log_error
// relies on this.
char* copy_text(const char* text) {
  return strdup(text != nullptr ? text : "");
}

}  // namespace

// SIGBUS is tested first because its number varies: where it is 7, as on Linux, the table would
// answer "Emulator Trap". The range test keeps the index status + 1 within 0 to 16; status 11, for
// example, reads entry 12, "Segmentation Violation". Statuses 13 and 14 give an empty name, which
// callers test for before printing.
const char* clean_up_status_name(int status) {
  if (status == SIGBUS) return "Bus Error";
  if (status < -1 || status > 15) return "UNKNOWN SYSTEM ERROR";
  return signal_names[status + 1];
}

void clean_up_at(const char* file, int line, int status) {
  if (unwinding_scopes > 0) {
    screen("\n%s:%i: clean_up unwinds to the enclosing repair\n", file, line);
    throw CleanUpUnwound{status};
  }
  screen("\n%s:%i: error: calling clean_up\n", file, line);
  clean_upp(status);
}

CleanUpUnwinding::CleanUpUnwinding() {
  ++unwinding_scopes;
}

// clean_up_handler may have reset the count while this scope was alive. Without the test the count
// would fall to -1, the next scope would raise it only to 0, and clean_up would end the run
// instead of throwing.
CleanUpUnwinding::~CleanUpUnwinding() {
  if (unwinding_scopes > 0) --unwinding_scopes;
}

// The hook runs before `first` is set, so a hook that throws leaves the state untouched and a
// later call still takes the full first-entry path.
void clean_upp(int status) {
  if (exit_hook != nullptr) exit_hook(status);
  // The errno text is fetched before the printing below, which may change errno.
  const char* errno_text = std::strerror(errno);
  if (first) second_clean_up(status);
  first = YES;

  std::printf("\n\t\tCLEAN_UP, error = %d", status);
  if (status == 0) {
    std::printf("\n");
  } else {
    const char* name = clean_up_status_name(status);
    if (name[0] != '\0') std::printf(", %s, errno = %s\n", name, errno_text);
  }
  // From here a signal leads to second_clean_up. This must precede the reports and callbacks,
  // since any of them may fault.
  route_signals(second_clean_up_handler, dump_core == YES);
  print_errors();
  if (status != 0) {
    debug_trace();
    print_final_storage_and_error(status);
    if (pp_numnodes() == 1 && clean_up_printout != nullptr) (*clean_up_printout)(status);
  }
  print_final_storage_and_error(status);
  std::printf("\n\t\tTERMINATION TIME OF RUN:   %s\n", date_string());
  trace_output();
  // Unlike the printout callback, which needs a nonzero status, this one also runs on a normal
  // exit. Both are limited to one-process runs.
  if (user_clean_up != nullptr && pp_numnodes() == 1) (*user_clean_up)();
  end_run(status);
}

void init_clean_up(void (*user)(void), void (*printout)(int)) {
  user_clean_up = user;
  clean_up_printout = printout;
  // Passing NO installs the handler whatever dump_core says. Default signal actions apply only
  // once clean_upp has rerouted the signals.
  route_signals(clean_up_handler, NO);
}

void set_clean_up_exit_hook(void (*hook)(int status)) {
  exit_hook = hook;
}

void set_dump_core(int yes_no) {
  dump_core = yes_no;
}

void print_storage(const char* mesg, const char* key) {
  if (!debugging(key) && !debugging("ALL_storage")) return;
  std::printf("Storage current %d bytes: %s\n", get_vmalloc_storage_use(), mesg);
  if (debugging("BIG_STORAGE")) alloc_view(stdout);
}

void log_error(const char* file, int line, int number, const char* message) {
  ERROR_LOG_ENTRY* entry = &error_list;
  if (last_error != nullptr) {
    entry = static_cast<ERROR_LOG_ENTRY*>(std::malloc(sizeof(ERROR_LOG_ENTRY)));
    if (entry == nullptr) return;
  }
  // Both texts are copied before anything is linked, so a failed allocation drops the new entry
  // and leaves the list and its count as they were.
  char* filename = copy_text(file);
  char* text = copy_text(message);
  if (filename == nullptr || text == nullptr) {
    std::free(filename);
    std::free(text);
    // The static first entry did not come from malloc and must not be freed.
    if (entry != &error_list) std::free(entry);
    return;
  }
  if (last_error != nullptr) last_error->next = entry;
  ++num_errors;
  last_error = entry;
  entry->filename = filename;
  entry->line = line;
  entry->number = number;
  entry->message = text;
  entry->next = nullptr;
  if (error_immediate != nullptr) print_error_entry(error_immediate, entry);
}

void print_errors(void) {
  // error_list exists even when nothing is logged, so without this test the loop would print one
  // blank entry.
  if (last_error == nullptr) return;
  std::printf("ERROR:  The following %d errors have been detected:\n", num_errors);
  std::printf("%15s %4s:  %5s   %s\n", "Filename", "Line", "Number", "Message");
  for (const ERROR_LOG_ENTRY* e = &error_list; e != nullptr; e = e->next) print_error_entry(stdout, e);
}

void set_error_immediate(FILE* file) {
  error_immediate = file;
}

int is_floating_point(double x) {
  // Only NaN compares unequal to itself; infinities give NO.
  return (x != x) ? YES : NO;
}

void print_call_stack(const char*) {}
