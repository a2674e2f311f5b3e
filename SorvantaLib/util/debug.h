// Named debugging switches: debugging(key) answers whether a key is on (keys agree on their first
// 8 characters), debug_print prints under a key. While debugging is active, two rings keep the last
// 50 distinct keys asked about and the last 100 debug_print lines for debug_trace. Stored keys (the
// key list and the ring's names) are zero from their terminator to their eighth character, so that a
// key is compared as one 8-byte word.
#ifndef SORVANTA_DEBUG_H
#define SORVANTA_DEBUG_H

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "utildecs.h"

enum {
  MAX_DEBUG_KEYS = 50,   ///< capacity of the key list and of the recent-key ring
  DEBUG_KEY_LENGTH = 8,  ///< characters that make a key
  DEBUG_OFF = 0,         ///< no key is on, nothing recorded
  DEBUG_LISTED = 1,      ///< the listed keys are on
  DEBUG_ALL_BUT = 2,     ///< every key is on except the listed ones
  DEBUG_TRACE_ONLY = 3   ///< no key is on, activity is recorded
};

/// One entry of the ring of recently asked keys.
struct DEBUG_KEY_RING {
  char name[DEBUG_KEY_LENGTH + 1];  ///< the key cut to 8 characters, empty until used
  DEBUG_KEY_RING* prev;             ///< older entry
  DEBUG_KEY_RING* next;             ///< newer entry
};

/// The debugging-switch record; its one instance is DbParams.
struct DEBUG_PARAMS {
  int mode;                                         ///< DEBUG_OFF ... DEBUG_TRACE_ONLY
  FILE* output_file;                                ///< debug_print and debug_trace output
  FILE* input_file;                                 ///< where the dialogue reads the key list
  FILE* echo;                                       ///< unused echo stream, kept null
  int num_keys;                                     ///< number of listed keys
  DEBUG_KEY_RING* recent;                           ///< newest entry of the recent-key ring
  DEBUG_KEY_RING ring[MAX_DEBUG_KEYS];              ///< the recent-key ring
  char keys[MAX_DEBUG_KEYS][DEBUG_KEY_LENGTH + 1];  ///< the key list
};

extern DEBUG_PARAMS DbParams;

static_assert(DEBUG_KEY_LENGTH == sizeof(std::uint64_t), "a key is one word");

/// The first 8 characters of `key`, zero from its terminator on, as one word: two texts are the
/// same key exactly when their words are equal.
inline std::uint64_t debug_key_word(const char* key) {
  char bytes[DEBUG_KEY_LENGTH] = {};
  for (int i = 0; i < DEBUG_KEY_LENGTH && key[i] != '\0'; ++i) bytes[i] = key[i];
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof(word));
  return word;
}

/// The word of a stored key (already zero from its terminator on).
inline std::uint64_t debug_stored_word(const char* stored) {
  std::uint64_t word;
  std::memcpy(&word, stored, sizeof(word));
  return word;
}

/// debugging() past its common case: records the key in the recent-key ring when it differs from the
/// newest entry, and answers from the mode and the key list.
int debug_lookup(std::uint64_t key_word, const char* key);

/// YES when `key` is on; records the key in the recent-key ring. The most frequent case, the key
/// just asked about asked again while no key is listed, is answered here without a call.
inline int debugging(const char* key) {
  if (DbParams.mode == DEBUG_OFF) return NO;
  const std::uint64_t word = debug_key_word(key);
  if (DbParams.num_keys == 0 && DbParams.recent != nullptr &&
      word == debug_stored_word(DbParams.recent->name))
    return DbParams.mode == DEBUG_ALL_BUT ? YES : NO;
  return debug_lookup(word, key);
}
/// Prints under `key` to the output file and keeps the line in the trace ring.
void debug_print(const char* key, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Prints the recent keys and the kept debug lines, newest first.
void debug_trace(void);
/// Non-interactive set-up: mode 1 with no key listed, rings ready.
DEBUG_PARAMS* default_debug(int);
/// Sets the mode, or with -1 runs the console dialogue that chooses the keys.
DEBUG_PARAMS* init_debug(int mode);
/// Lists `key` (cut to 8 characters); refused past 50 keys; nothing while debugging is off.
void add_to_debug(const char* key);
/// Removes every listed key equal to `key`.
void remove_from_debug(const char* key);
/// Turns debugging off and empties the key list.
void unset_debug(void);
/// Sends debug output to `file`.
void set_debug_output(FILE* file);
/// The listed keys in a static table, with their count in `*n`; null when none.
char** debugging_names(int* n);

#endif
