// Blocked output files: a printout can be a chain of blocks, each opened by a 23-byte header with
// the offsets of the next and previous headers, so readers jump between sections. Two registries
// keep per-stream state for writing and reading; Fclose removes a stream from both before closing.
// Also the owner that closes an opened stream on every way out, and the creation of output directories.
#ifndef SORVANTA_OUTPUT_H
#define SORVANTA_OUTPUT_H

#include <cstdio>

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

/// Removes the stream from both registries and closes it.
int Fclose(FILE* file);

/// Owns an open stream: closes it through Fclose however its scope is left, also when a fatal exit
/// unwinds through it (a harness's exit hook throws), so that a refused file never keeps its
/// descriptor. A null stream is not closed.
class OwnedFile {
 public:
  explicit OwnedFile(FILE* file) : file_(file) {}
  ~OwnedFile() { close(); }
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  FILE* get() const { return file_; }
  /// Closes the stream now; Fclose's result (EOF when there is none).
  int close() {
    FILE* file = file_;
    file_ = nullptr;
    return Fclose(file);
  }

 private:
  FILE* file_;
};

WRITE_FILE_ENTRY* index_of_write_file(FILE* file, int add);
IOUTPUT* index_of_read_file(FILE* file, int add);
/// Opens and closes members of a null-terminated list of input files, keeping their read states.
IO_TYPE* open_close_file(char** names, int open_index, int close_index, int use_stdin);

/// Makes every missing component of `path` (mode 0755).
int create_directory(const char* path, int all_processes);

#endif
