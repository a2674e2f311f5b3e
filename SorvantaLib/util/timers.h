// Timers: nested CPU timers printed under the debug key "CLOCK", accumulating timers, wall-clock
// time and the execution-time summary of the exit. CPU seconds are user time of the process and
// its terminated children.
#ifndef SORVANTA_TIMERS_H
#define SORVANTA_TIMERS_H

enum { MAX_ADD_TIMES = 20 };

void start_clock(const char* name);
void stop_clock(const char* name);
double cpu_seconds(void);
void cpu_time(const char* label);
double real_time(void);
const char* date_string(void);
void add_time_start(int i);
void add_time_end(int i);
void add_time_clear(int i);
double add_time_get(int i);
void print_execution_times(void);
/// Prints a duration of `ticks` hundredths of a second through screen ("%d Day%s " ... "%d Second%s").
void print_duration(long ticks, int end_line);

#endif
