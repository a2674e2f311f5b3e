// Console output, echoing console input and the library's start-up. Every character Scanf and
// Gets read is echoed to standard output; their buffers are bounded: Gets keeps at most
// GETS_LINE_LENGTH - 1 characters of a line and drops the rest of it, Scanf's %s reads at most
// SCANF_WORD_LENGTH characters of one word.
#include "screen.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cleanup.h"
#include "debug.h"

// Keeps standard output as a transcript of a console dialogue and sets up prompting and debugging
// at start-up. Scanf walks its format and hands each conversion to scan_conversion, which takes
// the next pointer from the caller's va_list; Gets rests on read_line, which the interactive
// start-up also uses, without echo. Both start-up functions settle suppress_prompts, store the
// debug parameters and then call apply_start_up_keys, so the keys are queried after debugging has
// been set up. Long texts and start-up questions go through screen and so obey suppress_prompts.
int suppress_prompts = 0;
int vmalloc_debug_on = 0;
int fgetstring_debug = 0;

namespace {

// SCANF_END_OF_INPUT is also what Scanf returns for an unknown conversion. RIGHT_FLUSH_LENGTH
// counts the terminating NUL, which leaves 19 visible characters.
enum { SCANF_END_OF_INPUT = -2, LONG_STRING_COLUMNS = 79, TAB_COLUMNS = 8, RIGHT_FLUSH_LENGTH = 20 };

/// Reads one white-space character after another, echoing each; pushes back the first other one.
void skip_echoed_white_space(void) {
  // An int rather than a char, so that EOF stays distinct from every character read.
  int c;
  while ((c = std::getchar()) != EOF && std::isspace(c)) std::putchar(c);
  if (c != EOF) std::ungetc(c, stdin);
}

/// One Scanf conversion: `conv` is its text, `letter` its conversion letter, `modified` the letter
/// after an 'l'. Returns NO for a conversion Scanf does not know.
int scan_conversion(std::string conv, char letter, char modified, va_list* args) {
  // This runs before %c too, so %c yields the first character that is not white space, unlike
  // plain scanf.
  skip_echoed_white_space();
  switch (letter) {
    case 'c': {
      char* c = va_arg(*args, char*);
      std::scanf(conv.c_str(), c);
      std::printf(conv.c_str(), *c);
      return YES;
    }
    case 'd': {
      int* i = va_arg(*args, int*);
      std::scanf(conv.c_str(), i);
      // The echo is printed from the parsed value, not from the typed text: 007 read with %d shows
      // as 7.
      std::printf(conv.c_str(), *i);
      return YES;
    }
    case 'f': {
      double* x = va_arg(*args, double*);
      // The target is a double, for which scanf needs %lf, so the caller's own text, with any
      // width in it, is not used. The %g echo shows six significant digits: 3.14159265 appears as
      // 3.14159.
      std::scanf("%lf", x);
      std::printf("%g", *x);
      return YES;
    }
    case 's': {
      char* s = va_arg(*args, char*);
      // Skips the '%' and reads the width. "%s" gives 0 and becomes "%255s", "%300s" is cut to 255
      // as well, and "%20s" stays. The caller's buffer needs one byte more than the width in
      // force.
      const int width = std::atoi(conv.c_str() + 1);
      if (width <= 0 || width > SCANF_WORD_LENGTH) conv = "%" + std::to_string(SCANF_WORD_LENGTH) + "s";
      std::scanf(conv.c_str(), s);
      std::printf("%s", s);
      return YES;
    }
    case 'l':
      if (modified == 'd') {
        long* l = va_arg(*args, long*);
        std::scanf(conv.c_str(), l);
        std::printf(conv.c_str(), *l);
        return YES;
      }
      if (modified == 'f' || modified == 'e' || modified == 'g') {
        double* x = va_arg(*args, double*);
        std::scanf(conv.c_str(), x);
        // printf takes a double without the 'l', so only the letter is kept: 2.5 read with %lf
        // echoes as 2.500000.
        const char echo[] = {'%', modified, '\0'};
        std::printf(echo, *x);
        return YES;
      }
      return NO;
    default:
      return NO;
  }
}

/// Reads one line of at most `size` - 1 characters into `line` and drops the rest of an over-long
/// line; `echo` echoes everything read. Null at end of input.
char* read_line(char* line, int size, bool echo) {
  if (std::fgets(line, size, stdin) == nullptr) return nullptr;
  if (echo) std::printf("%s", line);
  const size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') {
    line[length - 1] = '\0';
  } else {
    // No line break in the buffer means that the line was too long or that input ended without
    // one. Reading on to the break makes the next read start on a fresh line: with size 511, a
    // line of 600 characters keeps 510 and drops 90.
    int c;
    while ((c = std::getchar()) != EOF && c != '\n')
      if (echo) std::putchar(c);
    if (echo && c == '\n') std::putchar(c);
  }
  return line;
}

void apply_start_up_keys(void) {
  static const char* const vm_keys[][2] = {{"vm_1", "vmalloc_1"},
                                           {"vm_2", "vmalloc_2"},
                                           {"vm_3", "vmalloc_3"},
                                           {"vm_4", "vmalloc_4"},
                                           {"vm_5", "vmalloc_5"}};
  // Later levels overwrite earlier ones, so with vm_2 and vm_4 both set the level is 4. With no
  // key set, vmalloc_debug_on keeps its value.
  for (int level = 1; level <= 5; ++level)
    if (debugging(vm_keys[level - 1][0]) || debugging(vm_keys[level - 1][1])) vmalloc_debug_on = level;
  if (debugging("make_core")) set_dump_core(YES);
  if (debugging("fgetstring") || debugging("init")) fgetstring_debug = YES;
  if (debugging("nobuf")) {
    // Text still in the buffer is written out before the stream becomes unbuffered.
    std::fflush(stdout);
    std::setbuf(stdout, nullptr);
  }
}

}  // namespace

void screen(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  if (suppress_prompts) return;
  // vprintf has used up the argument list, so it must be started again for the second stream.
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

// Blanks in the format are skipped, a '%' starts a conversion, and other characters are searched
// for in the input. The count is replaced by -2 on failure, even when earlier conversions have
// already stored their values.
int Scanf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int count = 0;
  for (const char* f = format;; ++f) {
    if (*f == ' ') continue;
    if (*f == '\0') break;
    if (*f != '%') {
      int c;
      // Input is consumed up to and including the wanted character, where scanf would stop at the
      // first mismatch: "=%d" applied to "n = 5" passes over "n =" and then reads 5.
      while ((c = std::getchar()) != EOF) {
        std::putchar(c);
        if (c == *f) break;
      }
      if (c == EOF) {
        count = SCANF_END_OF_INPUT;
        break;
      }
      continue;
    }
    // Steps over a width, so that in "%10s" the letter found is 's'.
    const char* letter = f + 1;
    while (*letter != '\0' && !std::isalpha(static_cast<unsigned char>(*letter))) ++letter;
    if (*letter == '\0') {
      count = SCANF_END_OF_INPUT;
      break;
    }
    const char modified = (*letter == 'l') ? letter[1] : '\0';
    // `end` is the last character of the conversion: for "%ld" it is the 'd', conv is "%ld", and
    // the loop's ++f then moves on to what follows.
    const char* end = (*letter == 'l' && modified != '\0') ? letter + 1 : letter;
    const std::string conv(f, end + 1);
    if (!scan_conversion(conv, *letter, modified, &args)) {
      count = SCANF_END_OF_INPUT;
      break;
    }
    ++count;
    f = end;
  }
  va_end(args);
  // An echo without a line break could otherwise stay in the output buffer.
  std::fflush(stdout);
  return count;
}

char* Gets(char* line) {
  if (read_line(line, GETS_LINE_LENGTH, true) == nullptr) return nullptr;
  std::fflush(stdout);
  size_t lead = 0;
  while (line[lead] != '\0' && std::isspace(static_cast<unsigned char>(line[lead]))) ++lead;
  // Source and target overlap, hence memmove; the + 1 carries the NUL along. The echo came before
  // this step, so the transcript keeps the leading white space.
  if (lead > 0) std::memmove(line, line + lead, std::strlen(line + lead) + 1);
  return line;
}

void screen_print_long_string(const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  std::vector<std::string> words;
  // Only blanks separate words; a tab or line break stays inside its word. The p > start test
  // drops the empty word that trailing blanks would give.
  for (const char* p = text; *p != '\0';) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p != '\0' && *p != ' ') ++p;
    if (p > start) words.emplace_back(start, p);
  }
  int column = 0;
  bool line_start = true;
  for (const std::string& word : words) {
    const int length = static_cast<int>(word.size());
    // From column 70 a word of 9 would reach 79 and moves to a new line, while one of 8 still
    // fits.
    if (column + length >= LONG_STRING_COLUMNS) {
      screen("\n\t%s", word.c_str());
      column = TAB_COLUMNS;
    } else if (line_start) {
      screen("%s", word.c_str());
    } else {
      screen(" %s", word.c_str());
      ++column;
    }
    // The separating blank can bring the line to exactly 79: column 70 plus blank plus 8. The line
    // is then broken here, and line_start keeps the next word from getting a blank in front.
    if (column + length == LONG_STRING_COLUMNS) {
      screen("\n\t");
      column = TAB_COLUMNS;
      line_start = true;
      continue;
    }
    // Together with the next word's own blank this puts two blanks after a full stop.
    if (word.back() == '.') {
      screen(" ");
      ++column;
    }
    column += length;
    line_start = false;
  }
}

void init_prompting_and_debugging(FRONT_INIT_DATA* init) {
  char answer[GETS_LINE_LENGTH];
  screen("\nType 'p' to obtain prompting on input: ");
  // Only a lower-case 'p' as the very first character turns prompting on; end of input counts as
  // no.
  const bool prompting = read_line(answer, GETS_LINE_LENGTH, false) != nullptr && answer[0] == 'p';
  screen("\n");
  if (prompting) {
    std::fprintf(stderr, "\n\n");
    init->prompting = YES;
    suppress_prompts = NO;
  } else {
    init->prompting = NO;
    suppress_prompts = YES;
  }
  init->dbparams = init_debug(-1);
  apply_start_up_keys();
}

void init_default_debugging(FRONT_INIT_DATA* init) {
  init->prompting = NO;
  suppress_prompts = YES;
  init->dbparams = default_debug(0);
  apply_start_up_keys();
}

const char* right_flush(int n, int width) {
  // Each call overwrites this buffer, so a result must be used or copied before the next call; two
  // calls in one printf would show the same text.
  static char buffer[RIGHT_FLUSH_LENGTH];
  const std::string digits = std::to_string(n);
  size_t zeros = (width > 0) ? static_cast<size_t>(width) : 0;
  if (zeros > RIGHT_FLUSH_LENGTH) zeros = RIGHT_FLUSH_LENGTH;
  // The digits take their share of the width: 7 in width 3 gets two zeros, "007", and 1234 in
  // width 3 gets none.
  if (n >= 0) zeros = (zeros > digits.size()) ? zeros - digits.size() : 0;
  const std::string text = std::string(zeros, '0') + digits;
  const size_t length = (text.size() < RIGHT_FLUSH_LENGTH - 1) ? text.size() : RIGHT_FLUSH_LENGTH - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return buffer;
}

const char* y_or_n(int b) {
  return (b == YES) ? "yes" : "no";
}

const char* ordinal_suffix(int i) {
  const long long m = std::llabs(static_cast<long long>(i)) % 20;
  if (m == 1) return "st";
  if (m == 2) return "nd";
  if (m == 3) return "rd";
  return "th";
}

void print_boolean(const char* prefix, int b, const char* suffix) {
  // Either text may be null and is then left out.
  if (prefix != nullptr) std::printf("%s", prefix);
  std::printf("%s", (b == 1) ? "YES, FUNCTION_SUCCEEDED" : "NO, FUNCTION_FAILED");
  if (suffix != nullptr) std::printf("%s", suffix);
}
