// An output file whose writes are checked: the reason of the first failed write is kept, and the file is
// checked again when it is flushed and closed. A file that cannot be opened, or cannot be written whole,
// is reported once through the logger's destination, naming the file and the system's reason; the
// writer goes on.
#ifndef TAVRO_CHECKEDOUTPUTFILE_H
#define TAVRO_CHECKEDOUTPUTFILE_H

#include <fstream>
#include <ios>
#include <ostream>
#include <string>

namespace tavro_util {

/// A file buffer that keeps the errno of its first failed write, flush or close.
class ErrorKeepingFileBuf : public std::filebuf {
 public:
  /// The errno of the first failure, or 0.
  int error() const { return error_; }
  /// Opens like std::filebuf::open, forgetting any earlier failure; keeps the reason when it cannot.
  ErrorKeepingFileBuf* open(const std::string& name, std::ios_base::openmode mode);
  /// Closes like std::filebuf::close, keeping the reason when the last flush or the close fails.
  ErrorKeepingFileBuf* close();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  /// Keeps errno (or EIO when the failure set none) unless a failure was kept already.
  void keepError();
  int error_ = 0;  ///< errno of the first failure
};

/// A text file opened for writing (truncated), reported when it fails; usable wherever an
/// std::ostream is.
class CheckedOutputFile : public std::ostream {
 public:
  /// Not open yet; see open().
  CheckedOutputFile();
  /// Opens `name` as open() does.
  explicit CheckedOutputFile(const std::string& name);
  /// Closes the file as close() does; never throws.
  ~CheckedOutputFile() override;
  CheckedOutputFile(const CheckedOutputFile&) = delete;
  CheckedOutputFile& operator=(const CheckedOutputFile&) = delete;

  /// Opens `name` for writing, truncating it; reports "WARNING: can't open <name>: <reason>" when it
  /// cannot, and the writes that follow are dropped. An open file is closed first.
  void open(const std::string& name);
  /// Flushes and closes the file; reports "WARNING: can't write <name>: <reason>" when any write, the
  /// flush or the close failed. Returns whether the file was written whole; false also for a file that
  /// was never opened.
  bool close();

 private:
  /// Reports `what` about the file with the reason `error` to the logger's destination.
  void report(const char* what, int error) const;

  ErrorKeepingFileBuf buffer_;  ///< the file
  std::string name_;            ///< the name it was opened by
  bool opened_ = false;         ///< whether the file is open, so close() has work to do
};

}  // namespace tavro_util

#endif
