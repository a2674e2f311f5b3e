// Number I/O with machine parameters and byte order: floating values are written as text or as
// binary records (byte 12, a count of at most 255, raw doubles); readers learn a file's byte order
// and word size from its "#MACHINE PARAMETERS" block (its IO_TYPE) and reverse bytes as needed.
// Also small numeric helpers, vector and matrix printers and file-path splitting.
#ifndef SORVANTA_SIMPLEIO_H
#define SORVANTA_SIMPLEIO_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "utildecs.h"

enum { SV_LITTLE_ENDIAN = -1, SV_UNKNOWN_ENDIAN = 0, SV_BIG_ENDIAN = 1 };

/// The byte that opens a binary record of floating values and the largest count of one record.
enum { BINARY_RECORD_MARK = 12, MAX_BINARY_RECORD = 255 };

/// How the binary values of one input file are read.
struct IO_TYPE {
  FILE* file;              ///< the stream
  size_t read_float_size;  ///< the file's floating word size in bytes
  size_t cpu_float_size;   ///< this processor's, 8
  int read_endian;         ///< the file's byte order
  int cpu_endian;          ///< this processor's byte order
  int reverse_endian;      ///< YES when values must have their bytes reversed
};

extern int binary_output;  ///< YES: printouts write floating values as binary records

void set_binary_output(int yes_no);
int is_binary_output(void);

/// `prefix`, `x` (binary record or "%24.18g" by binary_output), `suffix`.
void fprint_float(FILE* file, const char* prefix, const char* suffix, double x);
/// The same with the binary choice and the text format given.
void fwrite_float(FILE* file, const char* prefix, int binary, const char* format, const char* suffix,
                  double x);
/// n values: records of at most 255 in binary, one line in text.
void fprint_vector_of_floats(FILE* file, int n, const double* v);
/// The n double arguments, as fprint_vector_of_floats but "%-24.18g " each in text.
void fprint_line_of_floats(FILE* file, int n, ...);
void print_line_of_floats(int n, ...);

/// The fatal stop of an unreadable floating value.
[[noreturn]] void unreadable_float(void);
/// One value after an optional label, as text or as a binary record; unreadable text ends the run.
double fread_float(const char* label, const IO_TYPE* io);
/// fread_float after `label`, or `dflt` with the file unchanged when the label is missing.
double read_print_float(const char* label, const IO_TYPE* io, double dflt);
/// Reads n values of the file's word size into doubles; the number read.
size_t read_binary_real_array(double* out, size_t n, const IO_TYPE* io);
size_t read_binary_int_array(int* out, size_t n, const IO_TYPE* io);
size_t read_binary_uint_array(unsigned int* out, size_t n, const IO_TYPE* io);
size_t read_binary_uint64_t_array(uint64_t* out, size_t n, const IO_TYPE* io);
/// A double from `text` ("inf" and "-inf" in any case accepted); 0 for an empty text.
int sscan_float(const char* text, double* x);
/// One blank-delimited word of `file` as sscan_float; NO when none can be read.
int fscan_float(FILE* file, double* x);
/// One blank-delimited word of `file` as a whole decimal int; NO, with `n` unchanged, when no word
/// can be read or the word is not an int in range.
int fscan_int(FILE* file, int* n);
/// A yes/no word (or an integer, non-zero being YES); anything else ends the run.
int fread_boolean(FILE* file);

/// Fills `io` for `file` from its machine-parameters block, kept in the file's read entry.
void determine_io_type(FILE* file, IO_TYPE* io);
void fprint_io_type(FILE* out, const char* title, const IO_TYPE* io);
void set_read_float_size(size_t size);
void set_read_endian(int endian);
void set_reverse_endian(int yes_no);
/// An IO_TYPE for `file` with the current defaults and this processor's parameters.
void default_io_type(FILE* file, IO_TYPE* io);

/// Starts a block and writes the "#MACHINE PARAMETERS" block.
void print_machine_parameters(FILE* file);
/// `title`, the date of the run and the machine parameters.
void print_title(FILE* file, const char* title);

int sv_endian_type(void);
const char* sv_endian_name(int code);
int hardware_is_little_endian(void);
float endian_float_swap(float x);
double endian_double_swap(double x);
int endian_int_swap(int x);
/// Reverses n bytes in place.
void reverse_string(void* buf, size_t n);

double d1_mach(int i);
float r1_mach(int i);
int irint(double x);
int count_digits(int n);
unsigned long long u_ptr2ull(const void* p);
uint64_t size_t2uint64_t(size_t n);

/// ans = M v for dim x dim row pointers M; in place (ans == v) for dim <= 3.
void rotate_vector(double* ans, double** M, const double* v, int dim);
/// ans = A B; ans may be A or B for dim <= 3.
void rotate_matrix(double** ans, double** A, double** B, int dim);

void fprint_vector(FILE* file, const char* title, int n, const double* v, const char* format);
void fprint_float_vector(FILE* file, const char* title, int n, const double* v, const char* format);
void fprint_double_vector(FILE* file, const char* title, int n, const double* v, const char* format);
void fprint_vector_as_matrix(FILE* file, const char* title, int length, int cols, const double* v,
                             const char* format);
void fprint_float_vector_as_matrix(FILE* file, const char* title, int length, int cols, const double* v,
                                   const char* format);
void fprint_double_vector_as_matrix(FILE* file, const char* title, int length, int cols, const double* v,
                                    const char* format);
void fprint_int_vector_as_matrix(FILE* file, const char* title, int length, int cols, const int* v,
                                 const char* format);
void fprint_matrix(FILE* file, const char* title, int rows, int cols, double** m, const char* format);
void fprint_float_matrix(FILE* file, const char* title, int rows, int cols, double** m, const char* format);
void fprint_double_matrix(FILE* file, const char* title, int rows, int cols, double** m, const char* format);
void fprint_int_matrix(FILE* file, const char* title, int rows, int cols, int** m, const char* format);

/// The part of `path` after its last '/'.
const char* get_basename(const char* path);
/// Cuts `path` at its last '/' and returns it ("" when nothing or only "." remains).
char* get_dirname(char* path);
/// Splits a copy of `path` into directory and base name (valid until the next call).
void base_and_dir_name(const char* path, char** dir, char** base);

#endif
