// The library's single exit: clean_up/clean_upp print the cause, the error log, the debug trace and
// the storage report, call the registered callbacks and end the process. A second entry (an error or
// signal during clean-up) takes a shorter path that cannot loop. Also the log of non-fatal errors.
#ifndef SORVANTA_CLEANUP_H
#define SORVANTA_CLEANUP_H

#include <sourceposition.h>

#include <cstdio>

#include "utildecs.h"

/// Prints the call site's source position and ends the process through clean_upp(status).
#define clean_up(status) clean_up_at(tavro_util::sourcePath(__FILE__).c_str(), __LINE__, (status))

/// The form behind clean_up: prints "calling clean_up" with `file` and `line`, then clean_upp. Inside
/// a CleanUpUnwinding scope it throws CleanUpUnwound instead.
[[noreturn]] void clean_up_at(const char* file, int line, int status);

/// What clean_up throws inside a CleanUpUnwinding scope: the status the run would have ended with.
struct CleanUpUnwound {
  int status;
};

/// While one lives, clean_up does not end the process: it says where it was called and throws
/// CleanUpUnwound. A repair that may give up without ending the run works inside one, catches the
/// unwinding and restores what it changed. Signals still end the process.
class CleanUpUnwinding {
 public:
  CleanUpUnwinding();
  ~CleanUpUnwinding();
  CleanUpUnwinding(const CleanUpUnwinding&) = delete;
  CleanUpUnwinding& operator=(const CleanUpUnwinding&) = delete;
};
/// The exit sequence; `status` becomes the exit code (ERROR gives 255). Never returns normally.
[[noreturn]] void clean_upp(int status);
/// Installs the process-wide exit hook (null removes it): clean_upp calls it first with its status
/// (the signal's number when the clean-up handler called it). Only test, fuzz and replay harnesses
/// install one: to throw, so that a fatal path becomes an outcome the harness catches, or to give a
/// signal back to the handler the harness had; a hook that returns lets the exit go on as usual.
void set_clean_up_exit_hook(void (*hook)(int status));
/// Stores the two optional callbacks and routes the fatal signals to the clean-up handler.
void init_clean_up(void (*user_clean_up)(void), void (*clean_up_printout)(int));
/// YES makes a failing exit abort (core image) and keeps default signal actions during clean-up.
void set_dump_core(int yes_no);
/// Prints the storage in use under debug key `key` or "ALL_storage" (and the table under "BIG_STORAGE").
void print_storage(const char* mesg, const char* key);
/// Appends an entry to the error log; `file` and `message` are copied.
void log_error(const char* file, int line, int number, const char* message);
/// Prints the error log on standard output; nothing while it is empty.
void print_errors(void);
/// Also writes each new error-log entry to `file` (null turns this off).
void set_error_immediate(FILE* file);
/// YES exactly when `x` is not a number.
int is_floating_point(double x);
/// Hook for the allocator's traces; does nothing.
void print_call_stack(const char* mesg);
/// The name clean-up prints for an exit status ("" for none).
const char* clean_up_status_name(int status);

#endif
