// CPU timers. The nested-timer stack is made on the first start_clock under "CLOCK" and doubles
// whenever it is full, so every open timer always has its slot; the accumulating timers are 20
// fixed slots. CPU seconds count user time of the process and its terminated children.
#include "timers.h"

#include <sys/resource.h>
#include <sys/times.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "debug.h"
#include "screen.h"
#include "vectormalloc.h"

namespace {

// Tick counts are brought to hundredths of a second whatever rate the system clock uses, so this
// constant also fixes the unit print_duration expects.
enum { INITIAL_TIMERS = 40, TICKS_PER_SECOND = 100 };

// Entries 0 to top - 1 hold the CPU readings at which the open timers started; MAX_TIMES is the
// allocated length and stays 0 until the first allocation.
double* cputime = nullptr;
int MAX_TIMES = 0;
int top = 0;

double add_time_st[MAX_ADD_TIMES];
double add_time[MAX_ADD_TIMES];

/// User and system ticks (hundredths of a second) of the process and its terminated children.
void process_ticks(long* user, long* system) {
  struct tms buffer;
  times(&buffer);
  // With 100 clock ticks per second the scale is 1; with 1000 it is 0.1, so 2500 clock ticks
  // become 250 hundredths.
  const double scale = static_cast<double>(TICKS_PER_SECOND) / static_cast<double>(sysconf(_SC_CLK_TCK));
  *user = static_cast<long>(static_cast<double>(buffer.tms_utime + buffer.tms_cutime) * scale);
  *system = static_cast<long>(static_cast<double>(buffer.tms_stime + buffer.tms_cstime) * scale);
}

void indent(int depth) {
  for (int i = 0; i < depth; ++i) std::printf("  ");
}

// On a bad index the callers skip their array access, or return 0.0, after this warning.
bool valid_slot(int i, const char* routine) {
  if (i >= 0 && i < MAX_ADD_TIMES) return true;
  screen("WARNING in %s(), timer %d outside 0 to %d\n", routine, i, MAX_ADD_TIMES - 1);
  return false;
}

const char* plural(long n) {
  return (n == 1) ? "" : "s";
}

}  // namespace

// The key must be in the same state at the matching stop_clock: both return early while it is off,
// and a push without its pop would shift the later pairings.
void start_clock(const char* name) {
  if (!debugging("CLOCK")) return;
  if (cputime == nullptr) {
    uni_array(&cputime, INITIAL_TIMERS, sizeof(double));
    MAX_TIMES = INITIAL_TIMERS;
  }
  if (top == MAX_TIMES) {
    double* larger;
    uni_array(&larger, 2 * MAX_TIMES, sizeof(double));
    // The old readings are copied before their block is freed; the first growth goes from 40 to 80
    // slots.
    std::memcpy(larger, cputime, static_cast<size_t>(MAX_TIMES) * sizeof(double));
    f_ree(cputime, "cputime");
    cputime = larger;
    MAX_TIMES *= 2;
  }
  indent(top);
  std::printf("CLOCK           (%s)\n", name);
  cputime[top++] = cpu_seconds();
}

// Closes the innermost open timer. The name is printed but not compared with the one given to
// start_clock, so calls must nest properly.
void stop_clock(const char* name) {
  if (!debugging("CLOCK") || cputime == nullptr) return;
  if (top == 0) {
    std::printf("ERROR: stop_clock(%s): CLOCK STACK EMPTY\n", name);
    return;
  }
  // Popping before indenting prints this line at the depth of its start line.
  --top;
  indent(top);
  std::printf("CLOCK  %6.2f   (%s)\n", cpu_seconds() - cputime[top], name);
}

double cpu_seconds(void) {
  long user, system;
  process_ticks(&user, &system);
  return static_cast<double>(user) / TICKS_PER_SECOND;
}

void cpu_time(const char* label) {
  std::printf("TIME: %7.2f  at %s\n", cpu_seconds(), label);
}

// The first call sets the origin and returns 0; later calls give whole seconds since then.
double real_time(void) {
  static time_t origin = 0;
  static bool started = false;
  const time_t now = std::time(nullptr);
  if (!started) {
    origin = now;
    started = true;
  }
  return static_cast<double>(now - origin);
}

// The text ends in a newline and lies in ctime's static buffer, which a later ctime call
// overwrites.
const char* date_string(void) {
  const time_t now = std::time(nullptr);
  return std::ctime(&now);
}

void add_time_start(int i) {
  if (valid_slot(i, "add_time_start")) add_time_st[i] = cpu_seconds();
}

// The start reading is kept, so a second end without a new start adds the time since that same
// start again.
void add_time_end(int i) {
  if (valid_slot(i, "add_time_end")) add_time[i] += cpu_seconds() - add_time_st[i];
}

void add_time_clear(int i) {
  if (valid_slot(i, "add_time_clear")) add_time[i] = 0.0;
}

double add_time_get(int i) {
  return valid_slot(i, "add_time_get") ? add_time[i] : 0.0;
}

// Zero hours and minutes are left out, while seconds are printed even when 0. For example, 9366100
// ticks give "1 Day 2 Hours 1 Minute 1 Second".
void print_duration(long ticks, int end_line) {
  const long ticks_per_day = 8640000L;
  if (ticks >= ticks_per_day)
    screen("%ld Day%s ", ticks / ticks_per_day, ticks < 2 * ticks_per_day ? "" : "s");
  const long hours = (ticks / 360000L) % 24;
  if (hours != 0) screen("%ld Hour%s ", hours, plural(hours));
  const long minutes = (ticks / 6000L) % 60;
  if (minutes != 0) screen("%ld Minute%s ", minutes, plural(minutes));
  const long seconds = (ticks / TICKS_PER_SECOND) % 60;
  screen(end_line ? "%ld Second%s\n" : "%ld Second%s", seconds, plural(seconds));
}

void print_execution_times(void) {
  long user, system;
  process_ticks(&user, &system);
  screen("\n\n\t\tEXECUTION TIME DATA:\n\n\t\tCPU TIME: ");
  print_duration(user, NO);
  screen("\n\t\tSYS TIME: ");
  print_duration(system, YES);
  struct rusage self, children;
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  // For children, ru_maxrss is the peak of the largest one waited for, not a sum over them; Linux
  // reports it in kilobytes.
  screen("\t\tMAX RSS = %d Kilobytes\n", static_cast<int>(self.ru_maxrss + children.ru_maxrss));
}
