// Debugging switches and their trace rings. Keys are stored cut to DEBUG_KEY_LENGTH characters and
// zero-padded, and compared as words of that length, so a shorter text matches only itself in full.
// The key list never holds more than MAX_DEBUG_KEYS entries; the line ring holds the last 100
// debug_print lines, each the key in 10 columns, "| " and at most 65 characters of the message.
#include "debug.h"

#include <cstdarg>
#include <cstring>

#include "screen.h"

DEBUG_PARAMS DbParams;

namespace {

// The line length is the sum of the widths in debug_print's format: 10 for the key, 2 for "| " and
// 65 for the message make 77. Change them together.
enum { DEBUG_LINES = 100, DEBUG_LINE_LENGTH = 77, DEBUG_MESSAGE_LENGTH = 1000, DEBUG_WORD_LENGTH = 255 };

char debug_lines[DEBUG_LINES][DEBUG_LINE_LENGTH + 1];
// The slot the next line goes into. Once `looped` is YES, the slots from here to the end hold the
// older lines.
int curr_line = 0;
int looped = NO;

/// Stores `key` cut to DEBUG_KEY_LENGTH characters, zero-padded (strncpy pads).
void store_key(char* dest, const char* key) {
  std::strncpy(dest, key, DEBUG_KEY_LENGTH);
  // strncpy writes no terminator when the key fills all DEBUG_KEY_LENGTH characters.
  dest[DEBUG_KEY_LENGTH] = '\0';
}

bool is_listed(std::uint64_t key_word) {
  for (int i = 0; i < DbParams.num_keys; ++i)
    if (key_word == debug_stored_word(DbParams.keys[i])) return true;
  return false;
}

void set_up_ring(void) {
  DEBUG_KEY_RING* ring = DbParams.ring;
  for (int i = 0; i < MAX_DEBUG_KEYS; ++i) {
    std::memset(ring[i].name, 0, sizeof(ring[i].name));
    // Adding MAX_DEBUG_KEYS - 1 instead of subtracting 1 keeps the index from going negative: slot
    // 0 gets the last slot as its predecessor.
    ring[i].prev = &ring[(i + MAX_DEBUG_KEYS - 1) % MAX_DEBUG_KEYS];
    ring[i].next = &ring[(i + 1) % MAX_DEBUG_KEYS];
  }
  // Starting at the last slot makes the first recorded key land in slot 0.
  DbParams.recent = &ring[MAX_DEBUG_KEYS - 1];
}

/// Appends `key` to the list; refuses it when the list is full.
void list_key(const char* key) {
  if (DbParams.num_keys >= MAX_DEBUG_KEYS) {
    screen("WARNING in add_to_debug(), more than %d debug keys, %s not added\n", MAX_DEBUG_KEYS, key);
    return;
  }
  store_key(DbParams.keys[DbParams.num_keys++], key);
}

/// The key-list part of the dialogue: words up to "end"; "all" switches to every-key-but mode.
void read_key_list(void) {
  char word[DEBUG_WORD_LENGTH + 1];
  DbParams.num_keys = 0;
  for (;;) {
    screen("\t: ");
    // The width 255 must match DEBUG_WORD_LENGTH; the array has one more byte for the terminator.
    if (std::fscanf(DbParams.input_file, "%255s", word) != 1) break;
    std::printf("%s\n", word);
    if (std::strcmp(word, "end") == 0) break;
    if (std::strcmp(word, "all") == 0) {
      DbParams.mode = DEBUG_ALL_BUT;
      // Keys typed before "all" are dropped, so "a all b end" leaves only b on the list, as the
      // key to exclude.
      DbParams.num_keys = 0;
      continue;
    }
    list_key(word);
  }
  int c;
  // fscanf leaves the rest of the line unread. Draining it keeps the next line read from this
  // stream from starting with that remainder.
  while ((c = std::getc(DbParams.input_file)) != EOF && c != '\n') {
  }
}

}  // namespace

// The key is recorded before the mode is looked at, so keys that answer NO also show up in the
// trace. Immediate repeats are stored once: A, A, B, A leaves A, B, A. Once the ring is full, each
// new key overwrites the oldest.
int debug_lookup(std::uint64_t key_word, const char* key) {
  DEBUG_KEY_RING* recent = DbParams.recent;
  if (recent != nullptr && key_word != debug_stored_word(recent->name)) {
    recent = recent->next;
    store_key(recent->name, key);
    DbParams.recent = recent;
  }
  if (DbParams.mode == DEBUG_ALL_BUT) return is_listed(key_word) ? NO : YES;
  if (DbParams.mode == DEBUG_LISTED) return is_listed(key_word) ? YES : NO;
  return NO;
}

void debug_print(const char* key, const char* format, ...) {
  if (DbParams.mode == DEBUG_OFF) return;
  va_list args;
  if (debugging(key)) {
    va_start(args, format);
    std::vfprintf(DbParams.output_file, format, args);
    va_end(args);
  }
  char message[DEBUG_MESSAGE_LENGTH];
  // vfprintf has used up the argument list, so it must be started again for the second formatting.
  // This part runs even when the key is not switched on, which is how the line ring gets its
  // content.
  va_start(args, format);
  std::vsnprintf(message, sizeof(message), format, args);
  va_end(args);
  std::snprintf(debug_lines[curr_line], sizeof(debug_lines[curr_line]), "%-10.10s| %.65s", key, message);
  if (++curr_line == DEBUG_LINES) {
    curr_line = 0;
    looped = YES;
  }
}

void debug_trace(void) {
  if (DbParams.mode == DEBUG_OFF || DbParams.recent == nullptr) return;
  FILE* out = DbParams.output_file;
  std::fprintf(out, "\n\nBacktrace of recent debug calls:\n");
  const DEBUG_KEY_RING* entry = DbParams.recent;
  // Walks from the newest key backwards and stops at the first unused slot, or after one full
  // turn.
  for (int i = 0; i < MAX_DEBUG_KEYS && entry->name[0] != '\0'; ++i, entry = entry->prev)
    std::fprintf(out, "%s\n", entry->name);
  std::fprintf(out, "End of trace\n\n");
  std::fprintf(out, "Recent Debug Lines:\n");
  // Lines come out newest first. With curr_line 3 after a wrap, this loop prints slots 2, 1, 0 and
  // the next one slots 99 down to 3.
  for (int i = curr_line - 1; i >= 0; --i) std::fprintf(out, "%s\n", debug_lines[i]);
  if (looped)
    for (int i = DEBUG_LINES - 1; i >= curr_line; --i) std::fprintf(out, "%s\n", debug_lines[i]);
  std::fprintf(out, "End recent debug output\n\n");
}

// Sets up the switches without the dialogue. The list starts empty in DEBUG_LISTED mode, so
// lookups answer NO until add_to_debug names a key.
DEBUG_PARAMS* default_debug(int) {
  DbParams.input_file = stdin;
  set_up_ring();
  DbParams.mode = DEBUG_LISTED;
  DbParams.num_keys = 0;
  DbParams.echo = nullptr;
  DbParams.output_file = stdout;
  return &DbParams;
}

DEBUG_PARAMS* init_debug(int mode) {
  if (DbParams.output_file == nullptr) DbParams.output_file = stdout;
  // Any mode other than -1 is simply stored; the key list and the key ring stay as they are, and
  // no question is asked.
  if (mode != -1) {
    DbParams.mode = mode;
    return &DbParams;
  }
  DbParams.mode = DEBUG_OFF;
  DbParams.num_keys = 0;
  DbParams.input_file = stdin;
  set_up_ring();

  char answer[GETS_LINE_LENGTH];
  screen("Type debug to Turn On Debugging: ");
  if (Gets(answer) != nullptr && answer[0] == 'd') {
    DbParams.mode = DEBUG_LISTED;
    DbParams.echo = nullptr;
    screen("Specify Debugging Destination, screen or file: ");
    const bool to_screen = Gets(answer) != nullptr && answer[0] == 's';
    DbParams.output_file = to_screen ? stderr : stdout;
    screen(
        "List Functions to Debug - or all -  end  ends list\n"
        "Names following  all  will not be debugged - end ends\n");
    read_key_list();
  } else {
    screen("Type 't' to obtain traceback of debug lines upon ");
    screen("error termination: ");
    if (Gets(answer) != nullptr && answer[0] == 't') DbParams.mode = DEBUG_TRACE_ONLY;
  }
  return &DbParams;
}

// In DEBUG_ALL_BUT mode the list holds exclusions, so adding a key silences it and
// remove_from_debug turns it back on.
void add_to_debug(const char* key) {
  if (DbParams.mode == DEBUG_OFF || is_listed(debug_key_word(key))) return;
  list_key(key);
}

void remove_from_debug(const char* key) {
  if (DbParams.mode == DEBUG_OFF) return;
  const std::uint64_t key_word = debug_key_word(key);
  int kept = 0;
  for (int i = 0; i < DbParams.num_keys; ++i)
    if (key_word != debug_stored_word(DbParams.keys[i])) {
      // Closes the gaps in place and keeps the order. The test avoids copying an entry onto
      // itself.
      if (kept != i) std::memcpy(DbParams.keys[kept], DbParams.keys[i], sizeof(DbParams.keys[i]));
      ++kept;
    }
  DbParams.num_keys = kept;
}

void unset_debug(void) {
  DbParams.mode = DEBUG_OFF;
  DbParams.num_keys = 0;
}

void set_debug_output(FILE* file) {
  DbParams.output_file = file;
}

// Returns copies in static storage, which the next successful call overwrites. Changing them does
// not alter the active keys, and the pointers past the last key are null.
char** debugging_names(int* n) {
  static char names[MAX_DEBUG_KEYS][DEBUG_KEY_LENGTH + 1];
  static char* pointers[MAX_DEBUG_KEYS];
  if (DbParams.mode == DEBUG_OFF || DbParams.num_keys == 0) {
    *n = 0;
    return nullptr;
  }
  for (int i = 0; i < MAX_DEBUG_KEYS; ++i) {
    if (i < DbParams.num_keys) {
      std::memcpy(names[i], DbParams.keys[i], sizeof(names[i]));
      pointers[i] = names[i];
    } else {
      pointers[i] = nullptr;
    }
  }
  *n = DbParams.num_keys;
  return pointers;
}
