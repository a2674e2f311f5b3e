// Number I/O, machine parameters and byte order, and the small numeric, printing and path helpers.
// A binary record is the byte 12, a count n (1 to 255) and n raw 8-byte doubles in the writer's
// byte order. An IO_TYPE says how one input file's values are read; once a file's byte order is
// known it is kept in the file's read entry and reused.
#include "simpleio.h"

#include <strings.h>
#include <sys/utsname.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "cleanup.h"
#include "debug.h"
#include "fgetstrin.h"
#include "output.h"
#include "screen.h"
#include "timers.h"
#include "vectormalloc.h"

// Writes numbers as text or marked binary records and reads both back, converting word size and
// byte order where the writing machine differed. The writers follow binary_output, except
// fwrite_float, which is told the form by its caller. Readers take an IO_TYPE, which
// determine_io_type copies from the file's read entry or builds from defaults and the
// machine-parameters block; print_machine_parameters writes that block, so the labels on both
// sides must agree. The remaining functions are largely independent helpers for printing arrays,
// small rotations and splitting paths.
int binary_output = YES;

namespace {

// The two word lengths are repeated as literal widths in the "%263s" and "%255s" formats below;
// change both places together, since the buffers are sized from these constants.
enum { FLOAT_WORD_SIZE = 8, SINGLE_WORD_SIZE = 4, FLOAT_WORD_LENGTH = 263, BOOLEAN_WORD_LENGTH = 255 };

// These three are starting values for default_io_type; what a file's machine-parameters block
// states replaces them for that file.
size_t default_read_float_size = FLOAT_WORD_SIZE;
int default_read_endian = SV_UNKNOWN_ENDIAN;
int default_reverse_endian = NO;

void write_binary_records(FILE* file, int n, const double* v) {
  // The count is stored in one byte, so longer vectors are split: with at most 255 values a
  // record, 600 values give records of 255, 255 and 90. With n of 0 or less nothing is written.
  for (int start = 0; start < n; start += MAX_BINARY_RECORD) {
    const int count = (n - start < MAX_BINARY_RECORD) ? n - start : MAX_BINARY_RECORD;
    std::putc(BINARY_RECORD_MARK, file);
    std::putc(count, file);
    std::fwrite(v + start, sizeof(double), static_cast<size_t>(count), file);
  }
}

/// Reads one value of the file's word size, reversed when needed; false on a short read.
bool read_binary_value(const IO_TYPE* io, double* x) {
  if (io->read_float_size < FLOAT_WORD_SIZE) {
    float f;
    if (std::fread(&f, sizeof(f), 1, io->file) != 1) return false;
    // The bytes must be put in order while the value is still a 4-byte float; the assignment to *x
    // then widens it to double.
    if (io->reverse_endian == YES) reverse_string(&f, sizeof(f));
    *x = f;
    return true;
  }
  if (std::fread(x, sizeof(*x), 1, io->file) != 1) return false;
  if (io->reverse_endian == YES) reverse_string(x, sizeof(*x));
  return true;
}

template <typename T>
size_t read_binary_values(T* out, size_t n, const IO_TYPE* io) {
  // The elements are read straight into `out`, so T must have the size the values have in the
  // file. After a short read only the elements that arrived are reversed.
  const size_t got = std::fread(out, sizeof(T), n, io->file);
  if (io->reverse_endian == YES)
    for (size_t i = 0; i < got; ++i) reverse_string(out + i, sizeof(T));
  return got;
}

template <typename T>
T swap_bytes(T x) {
  // Works on the by-value copy, so the caller's variable keeps its bytes.
  reverse_string(&x, sizeof(x));
  return x;
}

/// Reads the rest of the current line (at most 23 characters) and names the byte order it gives.
int read_byte_ordering(FILE* file) {
  // "Little Endian" and "Big Endian" fit well within the buffer. "Undetermined Endian" matches
  // neither search and gives the unknown order.
  char text[24] = "";
  if (std::fgets(text, sizeof(text), file) == nullptr) return SV_UNKNOWN_ENDIAN;
  if (std::strstr(text, "Big") != nullptr) return SV_BIG_ENDIAN;
  if (std::strstr(text, "Little") != nullptr) return SV_LITTLE_ENDIAN;
  return SV_UNKNOWN_ENDIAN;
}

/// Reads the machine-parameters block of `file` into `io`; the file's read state is restored, so
/// `io` must not be the file's own entry.
void read_machine_parameters(FILE* file, IO_TYPE* io) {
  IOUTPUT save;
  // The search starts from the beginning of the file, wherever the caller had got to; `save` holds
  // the state that is put back at the end.
  rewind_read_file(file, &save);
  if (next_output_line_containing_string(file, "MACHINE PARAMETERS") != nullptr) {
    // The label, with its padding, repeats what print_machine_parameters writes; altering one side
    // alone would make the search miss.
    if (fgetstring(file, "\tByte Ordering            = ") == YES) io->read_endian = read_byte_ordering(file);
    unsigned long size;
    if (fgetstring(file, "\tFloating Point Word Size = ") == YES && std::fscanf(file, "%lu", &size) == 1)
      io->read_float_size = size;
    // Reversal is decided only when both orders are known: a big-endian file on a little-endian
    // machine gives YES. Otherwise the default for reverse_endian stays.
    if (io->read_endian != SV_UNKNOWN_ENDIAN && io->cpu_endian != SV_UNKNOWN_ENDIAN)
      io->reverse_endian = (io->read_endian != io->cpu_endian) ? YES : NO;
  }
  reset_read_file_variables(&save);
}

template <typename T>
void print_vector_elements(FILE* file, const char* title, int n, const T* v, const char* format) {
  std::fprintf(file, "\n\n");
  if (title != nullptr) std::fprintf(file, "%s\n", title);
  // Nothing is put between elements, so `format` must bring its own spacing.
  for (int i = 0; i < n; ++i) std::fprintf(file, format, v[i]);
  std::fprintf(file, "\n\n");
}

/// Rows of `cols` elements; with fewer than one column every element goes on one row.
template <typename T>
void print_vector_rows(FILE* file, const char* title, int length, int cols, const T* v, const char* format) {
  std::fprintf(file, "\n\n");
  if (title != nullptr) std::fprintf(file, "%s\n", title);
  if (length <= 0) std::fprintf(file, "\n");
  for (int i = 0; i < length; ++i) {
    std::fprintf(file, format, v[i]);
    // With 7 elements and 3 columns the row ends after the third, sixth and seventh. A last
    // element that also fills its row still ends it just once.
    if ((cols > 0 && (i + 1) % cols == 0) || i == length - 1) std::fprintf(file, "\n");
  }
  std::fprintf(file, "\n\n");
}

/// The rows from the last to the first, so a grid prints with its top row first.
template <typename T>
void print_matrix_rows(FILE* file, const char* title, int rows, int cols, T** m, const char* format) {
  std::fprintf(file, "\n\n");
  if (title != nullptr) std::fprintf(file, "%s\n", title);
  for (int i = rows - 1; i >= 0; --i) {
    for (int j = 0; j < cols; ++j) std::fprintf(file, format, m[i][j]);
    std::fprintf(file, "\n");
  }
  std::fprintf(file, "\n\n");
}

/// The in-place forms keep one operand in scratch of 3 values per row.
void check_in_place_dimension(const char* routine, int dim) {
  // Callers go on to copy into the scratch without a further test, so they rely on clean_up not
  // returning.
  if (dim <= 3) return;
  screen("ERROR in %s(), in-place product of dimension %d exceeds 3\n", routine, dim);
  clean_up(ERROR);
}

// A writable array rather than a literal because get_dirname returns char*. All empty path results
// share this one byte, so it must stay NUL.
char empty_text[1] = "";

}  // namespace

void set_binary_output(int yes_no) {
  binary_output = yes_no;
}

int is_binary_output(void) {
  return binary_output;
}

void fprint_float(FILE* file, const char* prefix, const char* suffix, double x) {
  // Eighteen significant digits are more than the 17 that bring a double back exactly from text.
  fwrite_float(file, prefix, binary_output, "%24.18g", suffix, x);
}

// Here `binary` decides, not binary_output. Prefix and suffix are written as text in either form,
// and `format` matters only for text.
void fwrite_float(FILE* file, const char* prefix, int binary, const char* format, const char* suffix,
                  double x) {
  if (prefix != nullptr) std::fprintf(file, "%s", prefix);
  if (binary == YES)
    write_binary_records(file, 1, &x);
  else
    std::fprintf(file, format, x);
  if (suffix != nullptr) std::fprintf(file, "%s", suffix);
}

void fprint_vector_of_floats(FILE* file, int n, const double* v) {
  if (binary_output == YES) {
    write_binary_records(file, n, v);
    return;
  }
  // Values are separated by a blank and the text line is ended; the binary form adds no line
  // break.
  for (int i = 0; i < n; ++i) std::fprintf(file, (i == 0) ? "%24.18g" : " %24.18g", v[i]);
  std::fprintf(file, "\n");
}

namespace {

void print_line_of_values(FILE* file, int n, va_list args) {
  std::vector<double> values;
  // Arguments are taken as double without conversion, so a caller must pass 1.0, not 1. They are
  // gathered first because write_binary_records needs them as an array.
  for (int i = 0; i < n; ++i) values.push_back(va_arg(args, double));
  if (binary_output == YES) {
    write_binary_records(file, n, values.data());
    return;
  }
  for (double x : values) std::fprintf(file, "%-24.18g ", x);
  std::fprintf(file, "\n");
}

}  // namespace

void fprint_line_of_floats(FILE* file, int n, ...) {
  va_list args;
  va_start(args, n);
  print_line_of_values(file, n, args);
  va_end(args);
}

void print_line_of_floats(int n, ...) {
  va_list args;
  va_start(args, n);
  print_line_of_values(stdout, n, args);
  va_end(args);
}

void unreadable_float(void) {
  screen("ERROR in fread_float(), can't read floating point variable\n");
  clean_up(ERROR);
}

double fread_float(const char* label, const IO_TYPE* io) {
  FILE* file = io->file;
  // The label is looked for first, so that the next byte read is the start of the value.
  if (label != nullptr) fgetstring(file, label);
  double x;
  const int c = std::getc(file);
  // The first byte chooses the form: the record mark means binary; any other is pushed back and
  // read as text.
  if (c == BINARY_RECORD_MARK) {
    // Skips the count byte. Just one value is taken, which suits the one-value records that
    // fwrite_float writes; values beyond the first would remain in the stream.
    std::getc(file);
    if (!read_binary_value(io, &x)) unreadable_float();
    return x;
  }
  if (c != EOF) std::ungetc(c, file);
  // The position is kept because looking for an infinity consumes up to four characters and ungetc
  // guarantees only one. The file must therefore be seekable.
  const long position = std::ftell(file);
  char head[5] = "";
  if (std::fgets(head, sizeof(head), file) != nullptr) {
    if (strncasecmp(head, "inf", 3) == 0) return std::numeric_limits<double>::infinity();
    if (strncasecmp(head, "-inf", 4) == 0) return -std::numeric_limits<double>::infinity();
  }
  // No infinity at the start: go back and let fscanf parse from there, which also skips leading
  // blanks.
  std::fseek(file, position, SEEK_SET);
  if (std::fscanf(file, "%lf", &x) != 1) unreadable_float();
  return x;
}

double read_print_float(const char* label, const IO_TYPE* io, double dflt) {
  // The label has already been consumed, so null is passed on; passing it again would search for a
  // further occurrence. A null label reads at the current position, and a label not found gives
  // `dflt`.
  if (label == nullptr || fgetstring(io->file, label) == YES) return fread_float(nullptr, io);
  return dflt;
}

size_t read_binary_real_array(double* out, size_t n, const IO_TYPE* io) {
  // Equal word sizes allow one bulk read; otherwise each value is read and widened singly. Both
  // ways return the number of values obtained, less than n after a short read.
  if (io->read_float_size == io->cpu_float_size) return read_binary_values(out, n, io);
  size_t got = 0;
  while (got < n && read_binary_value(io, out + got)) ++got;
  return got;
}

size_t read_binary_int_array(int* out, size_t n, const IO_TYPE* io) {
  // Unlike the real values, integers have their byte order adjusted but not their size: the file
  // must hold them in this machine's int size.
  return read_binary_values(out, n, io);
}

size_t read_binary_uint_array(unsigned int* out, size_t n, const IO_TYPE* io) {
  return read_binary_values(out, n, io);
}

size_t read_binary_uint64_t_array(uint64_t* out, size_t n, const IO_TYPE* io) {
  return read_binary_values(out, n, io);
}

int sscan_float(const char* text, double* x) {
  if (text[0] == '\0') return 0;
  if (strncasecmp(text, "inf", 3) == 0) {
    *x = std::numeric_limits<double>::infinity();
    return 1;
  }
  if (strncasecmp(text, "-inf", 4) == 0) {
    *x = -std::numeric_limits<double>::infinity();
    return 1;
  }
  // The result is 1 on success and 0 for text that is no number, but text of blanks alone gives
  // EOF, which is negative; callers should test for 1.
  return std::sscanf(text, "%lf", x);
}

int fscan_float(FILE* file, double* x) {
  char word[FLOAT_WORD_LENGTH + 1];
  // A word of more than 263 characters is split: the rest stays in the file for the next read.
  if (std::fscanf(file, "%263s", word) != 1) return NO;
  return sscan_float(word, x);
}

int fscan_int(FILE* file, int* n) {
  char word[FLOAT_WORD_LENGTH + 1];
  if (std::fscanf(file, "%263s", word) != 1) return NO;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  char* end;
  const long value = std::strtol(word, &end, 10);
  // The whole word must be a number within int range: "12abc" fails at the 'a' and 99999999999
  // fails on range. On failure *n is left as it was.
  if (end == word || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return NO;
  *n = static_cast<int>(value);
  return YES;
}

int fread_boolean(FILE* file) {
  // This starting text is what the error message shows when the file ends before any word.
  char word[BOOLEAN_WORD_LENGTH + 1] = "(end of file)";
  int c;
  while ((c = std::getc(file)) != EOF && std::isspace(c)) {
  }
  if (c != EOF) {
    std::ungetc(c, file);
    int value;
    // A first character that is not a letter is tried as a number: 0 is NO and any other value
    // YES. If no number can be read, the word test below has its turn.
    if (!std::isalpha(c) && std::fscanf(file, "%d", &value) == 1) return (value != 0) ? YES : NO;
    if (std::fscanf(file, "%255s", word) == 1) {
      // The first letter alone decides, so "y", "Yes" and "YES" are the same.
      if (word[0] == 'Y' || word[0] == 'y') return YES;
      if (word[0] == 'N' || word[0] == 'n') return NO;
    }
  }
  screen("ERROR in fread_boolean(), invalid value %s\n", word);
  // No value is returned after this, so the function depends on clean_up not coming back.
  clean_up(ERROR);
}

void default_io_type(FILE* file, IO_TYPE* io) {
  io->file = file;
  io->read_float_size = default_read_float_size;
  io->cpu_float_size = FLOAT_WORD_SIZE;
  io->read_endian = default_read_endian;
  // The processor's order is measured, whereas the file's order and the reversal come from the
  // settable defaults and may be replaced later.
  io->cpu_endian = sv_endian_type();
  io->reverse_endian = default_reverse_endian;
}

void determine_io_type(FILE* file, IO_TYPE* io) {
  static bool under_way = false;
  // A call made while the machine-parameters scan is running returns at once and leaves `io`
  // untouched. The flag is shared by all files, not kept for each one.
  if (under_way) return;
  debug_print("io_type", "Entered determine_io_type()\n");
  IOUTPUT* oput = index_of_read_file(file, YES);
  // Without a read entry there is nowhere to keep a result, so the defaults are used and the file
  // is not scanned.
  if (oput == nullptr) {
    default_io_type(file, io);
    if (debugging("foutput")) screen("WARNING in determine_io_type(), index_of_read_file() returns NULL\n");
    return;
  }
  // A known byte order marks the entry as filled in. A file that states none, with no default set,
  // stays unknown and is scanned again on the next call.
  if (oput->io_type.read_endian != SV_UNKNOWN_ENDIAN) {
    *io = oput->io_type;
    debug_print("io_type", "Copying io_type from index of read file\n");
  } else {
    under_way = true;
    IO_TYPE found;
    default_io_type(file, &found);
    read_machine_parameters(file, &found);
    *io = found;
    // Stored only after the scan, because restoring the file's read state would replace an entry
    // written earlier.
    oput->io_type = found;
    debug_print("io_type", "Copying io_type to index of read file\n");
    under_way = false;
  }
  if (debugging("io_type")) fprint_io_type(stdout, "IO_TYPE from determine_io_type\n", io);
  debug_print("io_type", "Left determine_io_type()\n");
}

void fprint_io_type(FILE* out, const char* title, const IO_TYPE* io) {
  if (title != nullptr) std::fprintf(out, "%s", title);
  std::fprintf(out, "IO_TYPE structure %p\n", static_cast<const void*>(io));
  std::fprintf(out, "\tfile = %p\n", static_cast<void*>(io->file));
  std::fprintf(out, "\tread_float_size = %llu\n", static_cast<unsigned long long>(io->read_float_size));
  std::fprintf(out, "\tread_endian = %s\n", sv_endian_name(io->read_endian));
  std::fprintf(out, "\treverse_endian = %s\n", y_or_n(io->reverse_endian));
  std::fprintf(out, "\tcpu_float_size = %llu\n", static_cast<unsigned long long>(io->cpu_float_size));
  std::fprintf(out, "\tcpu_endian = %s\n", sv_endian_name(io->cpu_endian));
  std::fprintf(out, "End IO_TYPE structure %p\n", static_cast<const void*>(io));
}

void set_read_float_size(size_t size) {
  default_read_float_size = size;
}

void set_read_endian(int endian) {
  default_read_endian = endian;
}

void set_reverse_endian(int yes_no) {
  default_reverse_endian = yes_no;
}

void print_machine_parameters(FILE* file) {
  foutput(file);
  // This heading and the byte-order and word-size labels below are searched for by
  // read_machine_parameters; keep the wording and the padding the same there.
  std::fprintf(file, "#MACHINE PARAMETERS\n");
  struct utsname name;
  // If uname fails only the host lines are missing; the two entries needed for reading the file
  // back are still written.
  if (uname(&name) == 0) {
    std::fprintf(file, "#\tHostname                 = %s\n", name.nodename);
    std::fprintf(file, "#\tOperating System         = %s\n", name.sysname);
    std::fprintf(file, "#\tOS Release               = %s\n", name.release);
    std::fprintf(file, "#\tOS Version               = %s\n", name.version);
    std::fprintf(file, "#\tCPU Type                 = %s\n", name.machine);
  }
  std::fprintf(file, "#\tByte Ordering            = ");
  switch (sv_endian_type()) {
    case SV_LITTLE_ENDIAN:
      std::fprintf(file, "Little Endian\n");
      break;
    case SV_BIG_ENDIAN:
      std::fprintf(file, "Big Endian\n");
      break;
    default:
      std::fprintf(file, "Undetermined Endian\n");
      break;
  }
  std::fprintf(file, "#\tFloating Point Word Size = %lu\n", static_cast<unsigned long>(FLOAT_WORD_SIZE));
  std::fprintf(file, "\n");
}

void print_title(FILE* file, const char* title) {
  std::fprintf(file, "%s", title);
  std::fprintf(file, "\n\t\tDATE OF RUN  %s\n\n", date_string());
  print_machine_parameters(file);
}

int sv_endian_type(void) {
  static int endian = SV_UNKNOWN_ENDIAN;
  if (endian == SV_UNKNOWN_ENDIAN) {
    // The value 1 has a single non-zero byte, the lowest one. If it comes first in memory the
    // machine is little-endian. The answer is kept in `endian`, so the test runs once.
    const uint32_t one = 1;
    unsigned char bytes[sizeof(one)];
    std::memcpy(bytes, &one, sizeof(one));
    endian = (bytes[0] == 1) ? SV_LITTLE_ENDIAN : SV_BIG_ENDIAN;
  }
  return endian;
}

const char* sv_endian_name(int code) {
  switch (code) {
    case SV_LITTLE_ENDIAN:
      return "SV_LITTLE_ENDIAN";
    case SV_UNKNOWN_ENDIAN:
      return "SV_UNKNOWN_ENDIAN";
    case SV_BIG_ENDIAN:
      return "SV_BIG_ENDIAN";
    default:
      return "INVALID ENDIAN VALUE";
  }
}

int hardware_is_little_endian(void) {
  // Settled at compile time from the compiler's predefined macros, whereas sv_endian_type looks at
  // memory at run time.
  return (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) ? YES : NO;
}

float endian_float_swap(float x) {
  return swap_bytes(x);
}

double endian_double_swap(double x) {
  return swap_bytes(x);
}

int endian_int_swap(int x) {
  return swap_bytes(x);
}

void reverse_string(void* buf, size_t n) {
  unsigned char* bytes = static_cast<unsigned char*>(buf);
  // `j` is one past the upper byte. For n = 4 bytes 0 and 3 are swapped, then 1 and 2, and the
  // loop ends at i = 2, j = 2. An odd middle byte stays put, and writing i + 1 < j avoids an
  // unsigned wrap when n is 0.
  for (size_t i = 0, j = n; i + 1 < j; ++i, --j) {
    const unsigned char t = bytes[i];
    bytes[i] = bytes[j - 1];
    bytes[j - 1] = t;
  }
}

double d1_mach(int i) {
  static const double constants[] = {DBL_MIN, DBL_MAX, DBL_EPSILON / 2, DBL_EPSILON, 0.3010299956639812};
  // Numbering starts at 1, hence the i - 1 below. An index outside 1 to 5 prints a message and
  // yields 0 instead of ending the run.
  if (i < 1 || i > 5) {
    std::printf("d1mach - i = %d out of bounds\n", i);
    return 0.0;
  }
  return constants[i - 1];
}

float r1_mach(int i) {
  static const float constants[] = {FLT_MIN, FLT_MAX, FLT_EPSILON / 2, FLT_EPSILON, 0.3010299956639812f};
  if (i < 1 || i > 5) {
    std::printf("r1mach - i = %d out of bounds\n", i);
    return 0.0f;
  }
  return constants[i - 1];
}

int irint(double x) {
  // rint follows the current rounding mode, by default to the nearest even number on a tie: 2.5
  // gives 2 and 3.5 gives 4. The result must fit in an int.
  return static_cast<int>(std::rint(x));
}

int count_digits(int n) {
  int digits = 1;
  // For 1234 the loop divides three times, through 123 and 12 to 1, and the count is 4. Zero has
  // one digit.
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

unsigned long long u_ptr2ull(const void* p) {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p));
}

uint64_t size_t2uint64_t(size_t n) {
  return n;
}

void rotate_vector(double* ans, double** M, const double* v, int dim) {
  if (dim <= 0) return;
  double copy[3];
  // In place, ans[0] would be overwritten while later rows still need v[0], so the product reads
  // from a copy. The limit of 3 applies only to this case.
  if (ans == v) {
    check_in_place_dimension("rotate_vector", dim);
    std::memcpy(copy, v, static_cast<size_t>(dim) * sizeof(double));
    v = copy;
  }
  for (int i = 0; i < dim; ++i) {
    ans[i] = 0.0;
    for (int j = 0; j < dim; ++j) ans[i] += M[i][j] * v[j];
  }
}

void rotate_matrix(double** ans, double** A, double** B, int dim) {
  static double** mtmp1 = nullptr;
  static double** mtmp2 = nullptr;
  if (dim <= 0) return;
  if (ans == A || ans == B) check_in_place_dimension("rotate_matrix", dim);
  // The scratch matrices are allocated on the first call with a positive dimension, kept for later
  // calls and shared by all of them.
  if (mtmp1 == nullptr) {
    bi_array(&mtmp1, 3, 3, sizeof(double));
    bi_array(&mtmp2, 3, 3, sizeof(double));
  }
  // Each operand that is also the result is copied and its pointer redirected to the copy. With
  // ans, A and B all the same matrix both copies are made, so squaring in place works.
  if (ans == A) {
    for (int i = 0; i < dim; ++i) std::memcpy(mtmp1[i], A[i], static_cast<size_t>(dim) * sizeof(double));
    A = mtmp1;
  }
  if (ans == B) {
    for (int i = 0; i < dim; ++i) std::memcpy(mtmp2[i], B[i], static_cast<size_t>(dim) * sizeof(double));
    B = mtmp2;
  }
  for (int i = 0; i < dim; ++i)
    for (int j = 0; j < dim; ++j) {
      ans[i][j] = 0.0;
      for (int k = 0; k < dim; ++k) ans[i][j] += A[i][k] * B[k][j];
    }
}

void fprint_vector(FILE* file, const char* title, int n, const double* v, const char* format) {
  print_vector_elements(file, title, n, v, format);
}

// Despite the name the elements are doubles, and the output is the same as that of fprint_vector
// and fprint_double_vector.
void fprint_float_vector(FILE* file, const char* title, int n, const double* v, const char* format) {
  print_vector_elements(file, title, n, v, format);
}

void fprint_double_vector(FILE* file, const char* title, int n, const double* v, const char* format) {
  print_vector_elements(file, title, n, v, format);
}

void fprint_vector_as_matrix(FILE* file, const char* title, int length, int cols, const double* v,
                             const char* format) {
  print_vector_rows(file, title, length, cols, v, format);
}

void fprint_float_vector_as_matrix(FILE* file, const char* title, int length, int cols, const double* v,
                                   const char* format) {
  print_vector_rows(file, title, length, cols, v, format);
}

void fprint_double_vector_as_matrix(FILE* file, const char* title, int length, int cols, const double* v,
                                    const char* format) {
  print_vector_rows(file, title, length, cols, v, format);
}

// The elements go to fprintf as int, so `format` needs an int conversion such as "%4d".
void fprint_int_vector_as_matrix(FILE* file, const char* title, int length, int cols, const int* v,
                                 const char* format) {
  print_vector_rows(file, title, length, cols, v, format);
}

// `m` is an array of row pointers, not one contiguous block.
void fprint_matrix(FILE* file, const char* title, int rows, int cols, double** m, const char* format) {
  print_matrix_rows(file, title, rows, cols, m, format);
}

void fprint_float_matrix(FILE* file, const char* title, int rows, int cols, double** m, const char* format) {
  print_matrix_rows(file, title, rows, cols, m, format);
}

void fprint_double_matrix(FILE* file, const char* title, int rows, int cols, double** m, const char* format) {
  print_matrix_rows(file, title, rows, cols, m, format);
}

void fprint_int_matrix(FILE* file, const char* title, int rows, int cols, int** m, const char* format) {
  print_matrix_rows(file, title, rows, cols, m, format);
}

const char* get_basename(const char* path) {
  if (path == nullptr || path[0] == '\0') return empty_text;
  const char* slash = std::strrchr(path, '/');
  // The result points into `path` and lives as long as it does. "a/b.c" gives "b.c", "a/" gives an
  // empty name, and a path without a slash is returned whole.
  return (slash != nullptr) ? slash + 1 : path;
}

// Cuts `path` itself at its last slash, so the caller's string must be writable and loses its last
// part: "a/b/c" becomes "a/b". Without a slash nothing is changed and the result is empty, as it
// is for "./x".
char* get_dirname(char* path) {
  if (path == nullptr || path[0] == '\0') return empty_text;
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return empty_text;
  *slash = '\0';
  return (std::strcmp(path, ".") == 0) ? empty_text : path;
}

void base_and_dir_name(const char* path, char** dir, char** base) {
  // Both results can point into this buffer; the next call overwrites it and may move it when it
  // grows, so copy them if they must last.
  static std::vector<char> buffer;
  if (path == nullptr) {
    if (dir != nullptr) *dir = empty_text;
    if (base != nullptr) *base = empty_text;
    return;
  }
  const size_t length = std::strlen(path);
  if (buffer.size() < length + 1) buffer.resize(length + 256);
  std::memcpy(buffer.data(), path, length + 1);
  // The name must be found before get_dirname replaces the last slash with a NUL, as that slash
  // could not be found afterwards. For "/a/b/c.txt" the buffer then holds "/a/b", a NUL and
  // "c.txt", and both pointers stay usable.
  char* name = const_cast<char*>(get_basename(buffer.data()));
  char* directory = get_dirname(buffer.data());
  // Either output pointer may be null when the caller wants only the other part.
  if (dir != nullptr) *dir = directory;
  if (base != nullptr) *base = name;
}
