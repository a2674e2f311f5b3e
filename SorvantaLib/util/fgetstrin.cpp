// Keyword search in input files and strings. One matcher serves every search: a character that
// breaks a partial match restarts the label without being retried as its first character.
// stripcomm writes its copy to a file it creates afresh (a stale copy of an earlier run with the
// same process id is replaced) and never writes more than the caller's buffer holds.
#include "fgetstrin.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cleanup.h"
#include "output.h"
#include "ppsub.h"
#include "screen.h"

namespace {

/// Walks a label one input character at a time.
class LabelMatcher {
 public:
  explicit LabelMatcher(const char* label) : label_(label) {}
  /// Takes the next input character; true once the whole label has been read.
  bool take(int c) {
    if (c == static_cast<unsigned char>(label_[matched_])) return label_[++matched_] == '\0';
    matched_ = 0;
    return false;
  }

 private:
  const char* label_;
  size_t matched_ = 0;
};

void trace_search(const char* routine, const char* label) {
  if (fgetstring_debug) std::fprintf(stderr, "%s(%s) ", routine, label);
}

void trace_result(bool found) {
  if (fgetstring_debug) std::fprintf(stderr, found ? "SUCCESS\n" : "FAIL\n");
}

/// Writes `text` into the caller's name buffer; a name that does not fit ends the run.
void copy_name(char* out_name, size_t out_size, const std::string& text) {
  if (text.size() >= out_size) {
    screen("ERROR in stripcomm(), file name %s too long\n", text.c_str());
    clean_up(ERROR);
  }
  std::memcpy(out_name, text.c_str(), text.size() + 1);
}

/// Writes the text after the first ": " of every line of `in` that has one into `out`.
void write_values(FILE* in, FILE* out) {
  char* line = nullptr;
  size_t capacity = 0;
  while (getline(&line, &capacity, in) != -1) {
    const char* value = std::strstr(line, ": ");
    if (value != nullptr) std::fputs(value + 2, out);
  }
  std::free(line);
}

/// Creates `name` afresh (replacing a stale file, never following a link planted there) and writes
/// the values of `in` into it; NO when the copy cannot be made.
int write_stripped_copy(FILE* in, const char* name) {
  unlink(name);
  const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return NO;
  FILE* out = fdopen(fd, "w");
  if (out == nullptr) {
    close(fd);
    return NO;
  }
  std::rewind(in);
  write_values(in, out);
  return (close_written_file(out, name, "ERROR in stripcomm(), ") == 0) ? YES : NO;
}

}  // namespace

int fgetstring(FILE* file, const char* label) {
  trace_search("fgetstring", label);
  const long start = std::ftell(file);
  LabelMatcher matcher(label);
  int c;
  while ((c = std::getc(file)) != EOF)
    if (matcher.take(c)) {
      trace_result(true);
      return YES;
    }
  std::fseek(file, start, SEEK_SET);
  trace_result(false);
  return NO;
}

void CursorAfterString(FILE* file, const char* label) {
  if (fgetstring(file, label) == YES) {
    std::printf("%s ", label);
    return;
  }
  screen("Cannot find string %s in file!\n", label);
  clean_up(ERROR);
}

int CursorAfterStringOpt(FILE* file, const char* label) {
  std::printf("%s ", label);
  if (fgetstring(file, label) == YES) return YES;
  screen("Cannot find the string, using default\n");
  return NO;
}

const char* sgetstring(const char* text, const char* label) {
  if (label[0] == '\0') return text;
  trace_search("sgetstring", label);
  LabelMatcher matcher(label);
  for (const char* p = text; *p != '\0'; ++p)
    if (matcher.take(static_cast<unsigned char>(*p))) {
      trace_result(true);
      return p + 1;
    }
  trace_result(false);
  return nullptr;
}

const char* copy_until(const char* label, FILE* in, FILE* out, int copy) {
  if (label == nullptr) return nullptr;
  if (label[0] == '\0') return label;
  LabelMatcher matcher(label);
  int c;
  while ((c = std::getc(in)) != EOF) {
    if (copy == YES) std::putc(c, out);
    if (matcher.take(c)) return label;
  }
  return nullptr;
}

void stripcomm(char* out_name, size_t out_size, const char* in_name) {
  OwnedFile in(std::fopen(in_name, "r"));
  if (in.get() == nullptr) {
    screen("ERROR in stripcomm(), can't open %s\n", in_name);
    clean_up(ERROR);
  }
  const bool commented = fgetstring(in.get(), ": ") == YES;
  if (!commented) {
    in.close();
    copy_name(out_name, out_size, in_name);
    return;
  }
  long id = (pp_mynode() == 0) ? static_cast<long>(getpid()) : 0;
  pp_global_lmax(&id, 1L);
  const std::string name = std::string(in_name) + "-" + std::to_string(id) + ".sc";
  copy_name(out_name, out_size, name);
  int status = YES;
  if (pp_mynode() == 0) status = write_stripped_copy(in.get(), out_name);
  in.close();
  if (pp_min_status(status) == NO) {
    screen("ERROR in stripcomm(), can't open %s\n", out_name);
    clean_up(ERROR);
  }
}
