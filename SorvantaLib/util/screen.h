// Console output and prompting: screen writes to standard output and, unless prompts are
// suppressed, to standard error; Scanf and Gets echo what they read so that standard output holds
// the whole dialogue. Also the start-up that sets up prompting and debugging, and text helpers.
#ifndef SORVANTA_SCREEN_H
#define SORVANTA_SCREEN_H

#include "frontinit.h"
#include "utildecs.h"

/// Buffer size that Gets needs: a line of at most GETS_LINE_LENGTH - 1 characters and its NUL.
enum { GETS_LINE_LENGTH = 511, SCANF_WORD_LENGTH = 255 };

extern int suppress_prompts;  ///< set: screen writes to standard output only
extern int vmalloc_debug_on;  ///< the allocator's checking level 0 to 5
extern int fgetstring_debug;  ///< set: input searches trace on standard error

/// Formats to standard output and, unless suppress_prompts, to standard error.
void screen(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Echoing console input; number of conversions, or -2 at end of input or for an unknown conversion.
int Scanf(const char* format, ...);
/// Reads and echoes one line into `line` (GETS_LINE_LENGTH bytes) without its line break and
/// leading white space; the rest of an over-long line is dropped. Null at end of input.
char* Gets(char* line);
/// Prints `text` through screen, breaking lines between words before column 79.
void screen_print_long_string(const char* text);
/// Interactive start-up: asks for prompting, runs the debugging dialogue, applies start-up keys.
void init_prompting_and_debugging(FRONT_INIT_DATA* init);
/// Non-interactive start-up: no prompting, default debugging, start-up keys.
void init_default_debugging(FRONT_INIT_DATA* init);
/// `n` zero-padded on the left to `width` characters (at most 19), in a static buffer.
const char* right_flush(int n, int width);
/// "yes" for YES, "no" otherwise.
const char* y_or_n(int b);
/// "st", "nd", "rd" or "th" for `i`.
const char* ordinal_suffix(int i);
/// Prints `prefix`, "YES, FUNCTION_SUCCEEDED" or "NO, FUNCTION_FAILED", and `suffix`.
void print_boolean(const char* prefix, int b, const char* suffix);

#endif
