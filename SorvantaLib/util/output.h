// Blocked output files: a printout can be a chain of blocks, each opened by a 23-byte header with
// the offsets of the next and previous headers, so readers jump between sections. Two registries
// keep per-stream state for writing and reading; Fclose removes a stream from both before closing.
// Also the opening and closing of written files that say which file failed and why, the owner that
// closes an opened stream on every way out, and the creation of output directories.
#ifndef SORVANTA_OUTPUT_H
#define SORVANTA_OUTPUT_H

#include <cstdio>
#include <string>
#include <utility>

#include "simpleio.h"

enum { BLOCK_HEADER_LENGTH = 23, OUTPUT_LINE_LENGTH = 2050 };

/// Write state of one stream.
struct WRITE_FILE_ENTRY {
  FILE* file;              ///< the stream
  int seekable;            ///< YES when blocks can be written
  long prev_position;      ///< previous-block offset for the next header; -1 before the first
  long last_position;      ///< offset of the header whose next field the next block rewrites
  WRITE_FILE_ENTRY* prev;  ///< registry neighbours
  WRITE_FILE_ENTRY* next;
};

/// Read state of one stream; a saved read state is a copy without registry links.
struct IOUTPUT {
  IO_TYPE io_type;               ///< how the stream's values are read; io_type.file is the stream
  long position;                 ///< where a restore goes back to
  int output_blocked;            ///< YES once the stream is known to be blocked
  int check_for_blocked_output;  ///< YES until the blocked-file test has been made
  long next;                     ///< offset of the next header to read
  long walk_from;                ///< where the last block walk started
  long prev;                     ///< offset of the previous header
  IOUTPUT* prev_entry;           ///< registry neighbours
  IOUTPUT* next_entry;
};

int foutput(FILE* file);
int output(void);
void trace_foutput(FILE* file);
void trace_output(void);
int append_output(FILE* file);
int erase_last_foutput(FILE* file);

int check_output(FILE* file);
int next_output(FILE* file);
int prev_output(FILE* file);
int is_end_output(FILE* file);
int is_start_output(FILE* file);
int rewind_read_file(FILE* file, IOUTPUT* save);
IOUTPUT* save_read_file_variables(FILE* file, IOUTPUT* save);
void reset_read_file_variables(IOUTPUT* save);
/// The next line containing `text` (the first line of each block in a blocked file), or null.
char* next_output_line_containing_string(FILE* file, const char* text);

/// Removes the stream from both registries and closes it; EOF when the close fails or an earlier read
/// or write on the stream failed.
int Fclose(FILE* file);

/// Opens `name` as fopen does with `mode`, for writing. When it cannot be opened, prints "<prefix>can't
/// open <name>: <reason>" through screen, the reason being the system's, and returns null with errno
/// left as the reason.
FILE* open_written_file(const char* name, const char* mode, const char* prefix);
/// Flushes a stream written under `name` and checks that everything written to it so far reached the
/// file. 0 when it did; otherwise prints "<prefix>can't write <name>: <reason>" through screen, the
/// reason being the system's, and returns EOF. The stream stays open, its error flag cleared, so that
/// a later check reports later failures only.
int check_written_file(FILE* file, const char* name, const char* prefix);
/// Closes a stream written under `name` through Fclose, checking it as check_written_file does and
/// also the close itself: 0 when the file was written whole, else EOF after the same message. A null
/// stream is EOF without a word.
int close_written_file(FILE* file, const char* name, const char* prefix);

/// Owns an open stream: closes it through Fclose however its scope is left, also when a fatal exit
/// unwinds through it (a harness's exit hook throws), so that a refused file never keeps its
/// descriptor. A null stream is not closed. A stream owned with the name it was written under and a
/// message prefix is closed through close_written_file, so a failed write is reported on every way out.
class OwnedFile {
 public:
  explicit OwnedFile(FILE* file) : file_(file) {}
  OwnedFile(FILE* file, std::string name, std::string prefix)
      : file_(file), name_(std::move(name)), prefix_(std::move(prefix)), written_(true) {}
  ~OwnedFile() { close(); }
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  OwnedFile(OwnedFile&& other) noexcept
      : file_(other.file_),
        name_(std::move(other.name_)),
        prefix_(std::move(other.prefix_)),
        written_(other.written_) {
    other.file_ = nullptr;
  }
  OwnedFile& operator=(OwnedFile&&) = delete;
  FILE* get() const { return file_; }
  /// Closes the stream now: 0, or EOF when there is none or it failed (see Fclose, close_written_file).
  int close() {
    FILE* file = file_;
    file_ = nullptr;
    if (file == nullptr) return EOF;
    return written_ ? close_written_file(file, name_.c_str(), prefix_.c_str()) : Fclose(file);
  }

 private:
  FILE* file_;
  std::string name_;
  std::string prefix_;
  bool written_ = false;
};

WRITE_FILE_ENTRY* index_of_write_file(FILE* file, int add);
IOUTPUT* index_of_read_file(FILE* file, int add);
/// Opens and closes members of a null-terminated list of input files, keeping their read states.
IO_TYPE* open_close_file(char** names, int open_index, int close_index, int use_stdin);

/// Makes every missing component of `path` (mode 0755).
int create_directory(const char* path, int all_processes);

#endif
