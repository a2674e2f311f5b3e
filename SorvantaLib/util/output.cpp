// Blocked output and the two per-stream registries. A header is "\n#%9ld %9ld\n#" (next, previous),
// 23 bytes; offsets above 999999999 cannot be written, so foutput refuses them. Walks follow the
// chain only forwards (next) or only backwards (prev), so a damaged chain cannot make them loop.
// Every stream the library closes leaves both registries first.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cleanup.h"
#include "debug.h"
#include "fgetstrin.h"
#include "ppsub.h"
#include "screen.h"
#include "vectormalloc.h"

namespace {

// LINE_READ_LENGTH is the size given to fgets, so a longer line arrives in pieces of at most 2047
// characters and each piece is searched by itself.
enum { LARGEST_BLOCK_OFFSET = 999999999, LINE_READ_LENGTH = 2048, PARTIAL_PATH_LENGTH = 1023 };

const char* const trace_marker = "#$$$002$$$";

// Both registries are doubly linked lists searched by the FILE pointer itself. The C library may
// hand out the same address again after a close, so an entry has to go before its stream does;
// otherwise a new stream would inherit old block positions.
WRITE_FILE_ENTRY* wlist_head = nullptr;
WRITE_FILE_ENTRY* wlist_tail = nullptr;
IOUTPUT* rlist_head = nullptr;
IOUTPUT* rlist_tail = nullptr;

void warn_foutput(const char* text) {
  if (debugging("foutput")) screen("%s\n", text);
}

/// Reads the header at `offset`; false when it cannot be read or is not a header.
bool read_block_header(FILE* file, long offset, long* next, long* prev) {
  // The extra byte holds a terminator, so that sscanf cannot run past the 23 bytes read.
  char header[BLOCK_HEADER_LENGTH + 1];
  if (std::fseek(file, offset, SEEK_SET) != 0) return false;
  if (std::fread(header, 1, BLOCK_HEADER_LENGTH, file) != BLOCK_HEADER_LENGTH) return false;
  header[BLOCK_HEADER_LENGTH] = '\0';
  // Offsets 0-1 and 21-22 are the fixed characters around the two numbers: 2 + 9 digits + 1 blank
  // + 9 digits = 21. Ordinary text at a wrong offset is rejected here before its digits are
  // parsed.
  if (header[0] != '\n' || header[1] != '#' || header[21] != '\n' || header[22] != '#') return false;
  return std::sscanf(header + 2, "%ld %ld", next, prev) == 2;
}

/// The offset of the last header of a blocked file and its previous offset; false for a broken chain.
bool find_last_block(FILE* file, long* last, long* before_last) {
  // The chain starts at offset 0 and ends at the header whose next is negative. With headers at 0,
  // 500 and 1200 the result is last = 1200 and before_last = 500; with a single header,
  // before_last is its own previous offset, -1. The stream is left wherever the last read ended,
  // so callers reposition it.
  long offset = 0, next, prev;
  for (;;) {
    if (!read_block_header(file, offset, &next, &prev)) return false;
    if (next < 0) break;
    // Offsets must strictly increase, which is what ends the walk on a damaged file.
    if (next <= offset) return false;
    offset = next;
  }
  *last = offset;
  *before_last = prev;
  return true;
}

WRITE_FILE_ENTRY* find_write_entry(FILE* file) {
  WRITE_FILE_ENTRY* e = wlist_head;
  while (e != nullptr && e->file != file) e = e->next;
  return e;
}

IOUTPUT* find_read_entry(FILE* file) {
  IOUTPUT* e = rlist_head;
  while (e != nullptr && e->io_type.file != file) e = e->next_entry;
  return e;
}

/// Decides whether blocks can be written to the stream of a new write entry.
int decide_seekable(WRITE_FILE_ENTRY* wlist) {
  FILE* file = wlist->file;
  struct stat status;
  // Blocks need a file that can be revisited: terminals and files with no remaining directory
  // entry are refused, as is a stream whose status cannot be read.
  if (fstat(fileno(file), &status) != 0 || status.st_nlink == 0 || isatty(fileno(file))) {
    warn_foutput("WARNING in reopen_foutput, wlist->seekable = NO");
    return NO;
  }
  const long position = std::ftell(file);
  // At offset 0 there is no chain to continue, so the entry keeps its starting values of -1 and 0.
  if (position == 0) return YES;
  const int flags = fcntl(fileno(file), F_GETFL);
  long last, before_last;
  // A stream already past its start can only join an existing chain. That takes read and write
  // access, because old headers are read back and patched, and a chain that is intact from offset
  // 0 to its last header.
  if (flags == -1 || (flags & O_ACCMODE) != O_RDWR || check_output(file) != YES ||
      std::fseek(file, 0L, SEEK_END) != 0 || index_of_read_file(file, YES) == nullptr ||
      !find_last_block(file, &last, &before_last)) {
    warn_foutput("WARNING in reopen_foutput, searchable tests fail");
    return NO;
  }
  // The next foutput links onto the last block found, replacing the starting values set by
  // index_of_write_file.
  wlist->prev_position = wlist->last_position = last;
  if (std::fseek(file, position, SEEK_SET) != 0) {
    warn_foutput("WARNING in reopen_foutput(), fseek(file,0L,SEEK_END) < 0");
    return NO;
  }
  return YES;
}

/// Makes the header at `offset` the one the next block links to.
void continue_chain_at(FILE* file, long offset) {
  // This may create the write entry, which runs decide_seekable; the positions are set afterwards
  // so that `offset` wins over what was found there.
  WRITE_FILE_ENTRY* wlist = index_of_write_file(file, YES);
  wlist->prev_position = wlist->last_position = offset;
}

/// Walks headers forwards (next) or backwards (prev) to the first block beyond the current position.
int walk_blocks(FILE* file, bool forwards) {
  // Each step reads one header and takes over its links, until a block's text starts beyond where
  // the stream stood at entry. With headers at 0, 500 and 1200, a fresh read state and the stream
  // at 600, the forward walk passes text starts 23 and 523 and stops at 1223, leaving next = -1
  // and prev = 500.
  IOUTPUT* oput = index_of_read_file(file, YES);
  if (oput == nullptr) return NO;
  oput->walk_from = std::ftell(file);
  for (;;) {
    const long at = forwards ? oput->next : oput->prev;
    if (at < 0) break;
    long next, prev;
    // A forward link must grow and a backward link must shrink; a negative next is allowed because
    // it marks the last block.
    if (!read_block_header(file, at, &next, &prev) || (forwards ? (next >= 0 && next <= at) : (prev >= at))) {
      if (forwards)
        screen("WARNING in next_output(), can't find next output block, oput->next = %ld\n", at);
      else
        screen("WARNING in prev_output(), can't find prev output block oput->prev = %ld\n", at);
      return NO;
    }
    // The links are stored even for blocks that are passed over, so after a walk to the end next
    // is negative and is_end_output answers YES.
    oput->next = next;
    oput->prev = prev;
    const long after = at + BLOCK_HEADER_LENGTH;
    if (forwards ? after > oput->walk_from : after < oput->walk_from) return YES;
  }
  // No block lies beyond the position: the stream goes back to where it was, while the links stay
  // at the last header visited.
  std::fseek(file, oput->walk_from, SEEK_SET);
  return NO;
}

/// The read state of a stream nothing has been read from yet.
void init_read_state(IOUTPUT* oput, FILE* file) {
  default_io_type(file, &oput->io_type);
  oput->position = 0;
  oput->output_blocked = NO;
  oput->check_for_blocked_output = YES;
  // next = 0 with prev = -1 stands for "before the first block", so the first next_output reads
  // the header at offset 0.
  oput->next = 0;
  oput->walk_from = 0;
  oput->prev = -1;
  oput->prev_entry = oput->next_entry = nullptr;
}

/// Reads lines of a plain file from the current position until one contains `text`.
char* search_plain_lines(FILE* file, char* line, const char* text) {
  // On success the stream stands after the matching line, so a repeated call finds the next match;
  // on failure it returns to this position.
  const long start = std::ftell(file);
  while (std::fgets(line, LINE_READ_LENGTH, file) != nullptr)
    if (sgetstring(line, text) != nullptr) return line;
  std::fseek(file, start, SEEK_SET);
  return nullptr;
}

/// Reads the first line of each further block until one contains `text`.
char* search_block_titles(FILE* file, char* line, const char* text) {
  IOUTPUT save;
  save_read_file_variables(file, &save);
  // The text of a block may open with an empty line, as trace_foutput writes it, so empty lines
  // are skipped before the title is compared. They are kept when `text` is empty or starts with a
  // newline, since an empty line may then be the match.
  const bool skip_empty = text[0] != '\0' && text[0] != '\n';
  while (next_output(file)) {
    bool got;
    do {
      got = std::fgets(line, LINE_READ_LENGTH, file) != nullptr;
    } while (got && skip_empty && std::strcmp(line, "\n") == 0);
    if (!got) break;
    if (sgetstring(line, text) != nullptr) return line;
  }
  // Without a match both the position and the block links return to their state at entry.
  reset_read_file_variables(&save);
  return nullptr;
}

/// The read states and streams of the current open_close_file list.
struct INPUT_FILE_LIST {
  // The caller's array, compared by address and not by content; the same array passed again
  // continues the same list.
  char** names = nullptr;
  // slots[i] and files[i] belong to names[i]. A slot outlives the closing of its file, which is
  // how a reopened file resumes where it was left.
  std::vector<IOUTPUT> slots;
  std::vector<FILE*> files;
};

INPUT_FILE_LIST input_files;

void close_input_files(void) {
  for (FILE*& file : input_files.files)
    if (file != nullptr) {
      // Fclose rather than fclose, so that the registries drop the stream too.
      Fclose(file);
      file = nullptr;
    }
  input_files.names = nullptr;
  // This ends the life of the IO_TYPE pointers that open_close_file returned into the slots.
  input_files.slots.clear();
  input_files.files.clear();
}

}  // namespace

// Starts a new block at the current position in two writes: the previous header gets this position
// as its next, then the new header is written with next = -1. For a second block at 500 after one
// at 0, the header at 0 gets next = 500 and the new one holds -1 and 0.
int foutput(FILE* file) {
  WRITE_FILE_ENTRY* wlist = index_of_write_file(file, YES);
  if (wlist == nullptr) return NO;
  if (wlist->seekable != YES) {
    warn_foutput("WARNING in foutput(), file not seekable");
    return NO;
  }
  const long position = std::ftell(file);
  if (position < 0 || position > LARGEST_BLOCK_OFFSET) {
    warn_foutput("WARNING in foutput(), file offset does not fit a block header");
    return NO;
  }
  if (std::fseek(file, wlist->last_position, SEEK_SET) != 0) {
    warn_foutput("WARNING in foutput(), can't seek to the previous block header");
    return NO;
  }
  // Only the first 11 bytes of the old header are rewritten, so its previous offset survives. For
  // the first block both positions are 0, and the full header written next covers these bytes.
  std::fprintf(file, "\n#%9ld", position);
  std::fseek(file, position, SEEK_SET);
  std::fprintf(file, "\n#%9ld %9ld\n#", -1L, wlist->prev_position);
  wlist->prev_position = wlist->last_position = position;
  return YES;
}

int output(void) {
  return foutput(stdout);
}

void trace_foutput(FILE* file) {
  // The marker goes out only behind a header that was really written, so it appears as the title
  // of a block.
  if (foutput(file) == YES) std::fprintf(file, "\n%s\n", trace_marker);
}

void trace_output(void) {
  trace_foutput(stdout);
}

// Prepares an existing blocked file for more blocks: it finds the last header, makes it the link
// target and leaves the stream at end of file, where the next foutput will write.
int append_output(FILE* file) {
  if (check_output(file) != YES) {
    warn_foutput("WARNING in append_output(), check_output() returns NO");
    return NO;
  }
  const long position = std::ftell(file);
  long last, before_last;
  if (!find_last_block(file, &last, &before_last)) {
    std::fseek(file, position, SEEK_SET);
    warn_foutput("WARNING in append_output(), broken block chain");
    return NO;
  }
  // The walk has left the stream at least 23 bytes into the file, so a write entry created here
  // goes through the read-back tests of decide_seekable.
  continue_chain_at(file, last);
  if (std::fseek(file, 0L, SEEK_END) != 0) {
    warn_foutput("WARNING in append_output(), fseek(file,0L,SEEK_END) < 0");
    return NO;
  }
  return YES;
}

// Unlinks the last block by making the one before it the end of the chain; the bytes of the
// dropped block stay in the file. With headers at 0, 500 and 1200, the header at 500 gets next =
// -1 and the next foutput links from 500. A lone block cannot be erased, since no earlier header
// exists to end the chain.
int erase_last_foutput(FILE* file) {
  if (check_output(file) != YES) {
    warn_foutput("WARNING in erase_last_foutput(), check_output() returns NO");
    return NO;
  }
  const long position = std::ftell(file);
  long last, before_last;
  if (!find_last_block(file, &last, &before_last) || before_last < 0) {
    std::fseek(file, position, SEEK_SET);
    warn_foutput("WARNING in erase_last_foutput(), no block to erase");
    return NO;
  }
  std::fseek(file, before_last, SEEK_SET);
  std::fprintf(file, "\n#%9ld", -1L);
  continue_chain_at(file, before_last);
  // The caller's position is kept, so it decides where the next block will start.
  std::fseek(file, position, SEEK_SET);
  return YES;
}

// The file is examined only on the first call for a stream; later calls return the remembered
// answer. The test looks for a header at offset 0 and then restores the position, so it can be
// made in the middle of reading.
int check_output(FILE* file) {
  debug_print("foutput", "Entered check_output(), file = %p\n", static_cast<void*>(file));
  IOUTPUT* oput = index_of_read_file(file, YES);
  if (oput == nullptr) {
    warn_foutput("WARNING in check_output(), index_of_read_file() returns NULL");
    return NO;
  }
  if (oput->check_for_blocked_output == YES) {
    const long position = std::ftell(file);
    char header[BLOCK_HEADER_LENGTH + 1] = "";
    const size_t got =
        (std::fseek(file, 0L, SEEK_SET) == 0) ? std::fread(header, 1, BLOCK_HEADER_LENGTH, file) : 0;
    // A file shorter than a header leaves `got` below 23; it is still terminated here and then
    // counts as not blocked.
    header[got] = '\0';
    long next, prev;
    bool blocked = false;
    if (got != BLOCK_HEADER_LENGTH || header[0] != '\n' || header[1] != '#' || header[21] != '\n' ||
        header[22] != '#')
      warn_foutput("WARNING in check_output(), Can't find leading block printout");
    else if (std::sscanf(header + 2, "%ld %ld", &next, &prev) != 2)
      warn_foutput("WARNING in check_output(), Can't read prev and next addresses");
    else
      blocked = true;
    if (fgetstring_debug || debugging("foutput"))
      std::fprintf(stderr, blocked ? "Using output trace in file\n" : "No output trace in file\n");
    oput->check_for_blocked_output = NO;
    oput->output_blocked = blocked ? YES : NO;
    if (std::fseek(file, position, SEEK_SET) != 0) {
      warn_foutput("WARNING in check_output(), fseek() failed");
      return NO;
    }
    determine_io_type(file, &oput->io_type);
  }
  if (oput->output_blocked != YES) warn_foutput("WARNING in check_output(), !oput->output_blocked");
  debug_print("foutput", "Left check_output(), ans = %s\n", y_or_n(oput->output_blocked));
  return oput->output_blocked;
}

int next_output(FILE* file) {
  return walk_blocks(file, true);
}

int prev_output(FILE* file) {
  return walk_blocks(file, false);
}

// Answers from the stored links without touching the file. A stream on which no block has been
// read has next = 0 and prev = -1, so it is at the start and not at the end.
int is_end_output(FILE* file) {
  IOUTPUT* oput = index_of_read_file(file, YES);
  return (oput != nullptr && oput->next < 0) ? YES : NO;
}

int is_start_output(FILE* file) {
  IOUTPUT* oput = index_of_read_file(file, YES);
  return (oput != nullptr && oput->prev < 0) ? YES : NO;
}

int rewind_read_file(FILE* file, IOUTPUT* save) {
  // Looks the stream up without registering it: a stream with no read state is left alone and the
  // answer is NO.
  IOUTPUT* oput = find_read_entry(file);
  if (oput == nullptr) return NO;
  // Saving comes before the reset, so that `save` can bring back the old position and links.
  if (save != nullptr) save_read_file_variables(file, save);
  oput->next = 0;
  oput->walk_from = 0;
  oput->prev = -1;
  std::rewind(file);
  oput->position = 0;
  return YES;
}

IOUTPUT* save_read_file_variables(FILE* file, IOUTPUT* save) {
  IOUTPUT* oput = index_of_read_file(file, YES);
  // With a null `save` a new record is allocated and handed to the caller.
  if (save == nullptr) {
    IOUTPUT* soput;
    scalar(&soput, sizeof(IOUTPUT));
    save = soput;
  }
  *save = *oput;
  // The copy is not a member of the list, so it must not carry links to its neighbours.
  save->prev_entry = save->next_entry = nullptr;
  // The position is taken from the stream, as the field in the live entry does not follow ordinary
  // reads.
  save->position = std::ftell(file);
  return save;
}

void reset_read_file_variables(IOUTPUT* save) {
  // The stream to restore is named by the saved record itself, so its io_type.file must refer to
  // an open stream.
  FILE* file = save->io_type.file;
  std::fseek(file, save->position, SEEK_SET);
  IOUTPUT* oput = index_of_read_file(file, YES);
  // The blocked-output test counts as pending only if neither record has made it. If the state was
  // saved before the test and the test has since found blocks, restoring keeps that answer instead
  // of going back to "unknown".
  const bool awaiting = oput->check_for_blocked_output == YES && save->check_for_blocked_output == YES;
  const bool blocked = oput->output_blocked == YES || save->output_blocked == YES;
  // The list links belong to the live entry; they are set aside because the structure copy would
  // overwrite them with the nulls of the saved record.
  IOUTPUT* prev_entry = oput->prev_entry;
  IOUTPUT* next_entry = oput->next_entry;
  *oput = *save;
  oput->prev_entry = prev_entry;
  oput->next_entry = next_entry;
  oput->check_for_blocked_output = awaiting ? YES : NO;
  oput->output_blocked = (!awaiting && blocked) ? YES : NO;
}

char* next_output_line_containing_string(FILE* file, const char* text) {
  // One buffer, allocated at the first call, serves all calls, so a returned line is valid only
  // until the next call.
  static char* line = nullptr;
  if (line == nullptr) uni_array(&line, OUTPUT_LINE_LENGTH, sizeof(char));
  if (fgetstring_debug) std::fprintf(stderr, "next_output_line_containing_string(%s) ", text);
  IOUTPUT* oput = index_of_read_file(file, YES);
  if (oput == nullptr) return nullptr;
  if (oput->check_for_blocked_output == YES) {
    if (fgetstring_debug) std::fprintf(stderr, "call check_output() ");
    check_output(file);
  }
  // A blocked file is searched by the first line of its further blocks only, a plain file line by
  // line.
  char* found = (oput->output_blocked == YES) ? search_block_titles(file, line, text)
                                              : search_plain_lines(file, line, text);
  if (found == nullptr && fgetstring_debug) std::fprintf(stderr, "FAIL\n");
  return found;
}

int Fclose(FILE* file) {
  if (file == nullptr) return EOF;
  index_of_read_file(file, NO);
  index_of_write_file(file, NO);
  // The error flag has to be read while the stream still exists. An earlier failed write makes the
  // result EOF even when the close itself succeeds.
  const bool failed_before = std::ferror(file) != 0;
  const int status = std::fclose(file);
  return failed_before ? EOF : status;
}

namespace {

/// Prints the failure of a written file; errno is left as the reason.
int report_unwritten(const char* name, const char* prefix, int reason) {
  screen("%scan't write %s: %s\n", prefix, name, std::strerror(reason));
  // Printing may change errno, so the reason is put back for the caller.
  errno = reason;
  return EOF;
}

/// Flushes the stream; 0 when it holds no failed write, else the system's reason. A write that failed
/// earlier left its reason in errno unless a later call replaced it (`earlier`, errno at entry).
int flush_failure(FILE* file, int earlier) {
  // Clearing errno first shows whether fflush supplied a reason; EIO stands in when it did not, so
  // that a failure is never reported as 0.
  errno = 0;
  if (std::fflush(file) != 0) return (errno != 0) ? errno : EIO;
  if (std::ferror(file) == 0) return 0;
  return (earlier != 0) ? earlier : EIO;
}

}  // namespace

FILE* open_written_file(const char* name, const char* mode, const char* prefix) {
  FILE* file = std::fopen(name, mode);
  if (file == nullptr) {
    // errno is saved before the message is printed and restored after it, so the caller can still
    // read why the open failed.
    const int reason = errno;
    screen("%scan't open %s: %s\n", prefix, name, std::strerror(reason));
    errno = reason;
  }
  return file;
}

int check_written_file(FILE* file, const char* name, const char* prefix) {
  if (file == nullptr) return EOF;
  // Taken before other calls can replace it: it may hold the reason of an earlier failed write,
  // and on success it is restored because flush_failure clears errno.
  const int earlier = errno;
  const int reason = flush_failure(file, earlier);
  if (reason != 0) {
    // A stream kept open reports each failure once: the next check looks at later writes only.
    std::clearerr(file);
    return report_unwritten(name, prefix, reason);
  }
  errno = earlier;
  return 0;
}

int close_written_file(FILE* file, const char* name, const char* prefix) {
  if (file == nullptr) return EOF;
  const int earlier = errno;
  // The flush comes first, while the error state can still be read. Fclose then runs whether or
  // not the flush failed, because it is the left operand of the condition, and its error counts
  // only if no earlier reason is known.
  int reason = flush_failure(file, earlier);
  errno = 0;
  if (Fclose(file) != 0 && reason == 0) reason = (errno != 0) ? errno : EIO;
  if (reason != 0) return report_unwritten(name, prefix, reason);
  errno = earlier;
  return 0;
}

// With `add` equal to YES the entry is found or created; with another value it is unlinked and
// freed, and the result is null.
WRITE_FILE_ENTRY* index_of_write_file(FILE* file, int add) {
  if (file == nullptr) return nullptr;
  WRITE_FILE_ENTRY* wlist = find_write_entry(file);
  if (add != YES) {
    if (wlist != nullptr) {
      (wlist->prev != nullptr ? wlist->prev->next : wlist_head) = wlist->next;
      (wlist->next != nullptr ? wlist->next->prev : wlist_tail) = wlist->prev;
      f_ree(wlist, "wlist");
    }
    return nullptr;
  }
  if (wlist != nullptr) return wlist;
  scalar(&wlist, sizeof(WRITE_FILE_ENTRY));
  wlist->file = file;
  // These are the values for a file with no block yet: the first header gets previous offset -1
  // and is written at 0. They must be set before decide_seekable, which may replace them with the
  // end of an existing chain.
  wlist->prev_position = -1;
  wlist->last_position = 0;
  wlist->prev = wlist_tail;
  (wlist_tail != nullptr ? wlist_tail->next : wlist_head) = wlist;
  wlist_tail = wlist;
  wlist->seekable = decide_seekable(wlist);
  return wlist;
}

IOUTPUT* index_of_read_file(FILE* file, int add) {
  if (file == nullptr) return nullptr;
  IOUTPUT* rlist = find_read_entry(file);
  if (add != YES) {
    if (rlist != nullptr) {
      (rlist->prev_entry != nullptr ? rlist->prev_entry->next_entry : rlist_head) = rlist->next_entry;
      (rlist->next_entry != nullptr ? rlist->next_entry->prev_entry : rlist_tail) = rlist->prev_entry;
      f_ree(rlist, "rlist");
    }
    return nullptr;
  }
  if (rlist != nullptr) return rlist;
  scalar(&rlist, sizeof(IOUTPUT));
  // Must come before the linking below, because it clears both list links.
  init_read_state(rlist, file);
  rlist->prev_entry = rlist_tail;
  (rlist_tail != nullptr ? rlist_tail->next_entry : rlist_head) = rlist;
  rlist_tail = rlist;
  return rlist;
}

// Switches between the files of a null-terminated list, closing one and opening another; an index
// outside the list skips that half. For two names, (names, 1, 0, NO) stores the state of file 0
// and opens file 1, and a later (names, 0, 1, NO) resumes file 0 at its old position. A null
// `names` closes the whole list.
IO_TYPE* open_close_file(char** names, int open_index, int close_index, int use_stdin) {
  static IO_TYPE stdin_io_type;
  if (names == nullptr || names != input_files.names) {
    close_input_files();
    if (names == nullptr) return nullptr;
    input_files.names = names;
    for (char** name = names; *name != nullptr; ++name) {
      IOUTPUT slot;
      init_read_state(&slot, nullptr);
      input_files.slots.push_back(slot);
      input_files.files.push_back(nullptr);
    }
  }
  const int count = static_cast<int>(input_files.slots.size());
  // An empty list means that input comes from standard input.
  if (count == 0) {
    determine_io_type(stdin, &stdin_io_type);
    return &stdin_io_type;
  }
  if (close_index >= 0 && close_index < count && input_files.files[close_index] != nullptr) {
    // The state must be saved before Fclose, which removes the read entry it is copied from.
    save_read_file_variables(input_files.files[close_index], &input_files.slots[close_index]);
    Fclose(input_files.files[close_index]);
    input_files.files[close_index] = nullptr;
  }
  if (open_index < 0 || open_index >= count) return nullptr;
  FILE* file =
      use_stdin == YES ? std::freopen(names[open_index], "r", stdin) : std::fopen(names[open_index], "r");
  if (file == nullptr) return nullptr;
  input_files.files[open_index] = file;
  IOUTPUT* slot = &input_files.slots[open_index];
  // The test is made at the first opening only; on a reopening the slot's answer is carried into
  // the new read entry.
  if (slot->check_for_blocked_output == YES) {
    slot->output_blocked = check_output(file);
    slot->check_for_blocked_output = NO;
  }
  // The slot must name the newly opened stream before the reset, because the reset finds its
  // stream through this field.
  slot->io_type = index_of_read_file(file, YES)->io_type;
  reset_read_file_variables(slot);
  // The pointer leads into the slot and stays valid until another list replaces this one.
  return &slot->io_type;
}

int create_directory(const char* path, int all_processes) {
  // With nothing to create, or on a process other than 0 when only one is to do the work, the
  // answer is YES without looking at the file system.
  if (path == nullptr || path[0] == '\0' || (all_processes != YES && pp_mynode() != 0)) return YES;
  debug_print("directory", "Entered create_directory()\n");
  const bool trace = debugging("directory");
  if (trace) std::printf("Creating directory %s\n", path);
  int status = YES;
  // The path is built up one component at a time, and runs of slashes count as one: "/a//b/" is
  // tried as "/a" and then "/a/b".
  std::string partial = (path[0] == '/') ? "/" : "";
  bool first_component = true;
  for (const char* p = path; *p != '\0';) {
    while (*p == '/') ++p;
    const char* end = p;
    while (*end != '\0' && *end != '/') ++end;
    // Only trailing slashes were left, so there is no further component.
    if (end == p) break;
    if (!first_component) partial += '/';
    partial.append(p, end);
    first_component = false;
    p = end;
    if (partial.size() > PARTIAL_PATH_LENGTH) {
      screen("WARNING in create_directory(), path %s too long.\n", path);
      status = NO;
      break;
    }
    struct stat st;
    if (stat(partial.c_str(), &st) == 0) {
      if (trace) std::printf("Path component %s already exists\n", partial.c_str());
      continue;
    }
    // Only a component that does not exist is created; other stat failures are reported below.
    if (errno == ENOENT) {
      if (trace) std::printf("Creating path component %s\n", partial.c_str());
      if (mkdir(partial.c_str(), 0755) != 0) {
        screen("WARNING in create_directory(), mkdir() failed for path %s.\n", partial.c_str());
        status = NO;
        break;
      }
      continue;
    }
    screen("WARNING in create_directory(), stat() failed for path %s.\n", partial.c_str());
    status = NO;
  }
  debug_print("directory", "Left create_directory()\n");
  return status;
}
