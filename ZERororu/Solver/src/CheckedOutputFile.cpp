/*
 * Writes a file through a stream that remembers the error number of the first failed operation and
 * logs a warning with its text. The buffer records the error as it happens; the stream's close,
 * called directly, by the next open or by the destructor, flushes and reports it.
 */
#include "CheckedOutputFile.h"

#include <cerrno>
#include <cstring>
#include <ios>

#include "Logger.h"

namespace tavro_util {

ErrorKeepingFileBuf* ErrorKeepingFileBuf::open(const std::string& name, std::ios_base::openmode mode) {
  error_ = 0;
  // Zeroed before the library call so that a stale value is not taken for this call's error.
  errno = 0;
  if (std::filebuf::open(name, mode) != nullptr) return this;
  keepError();
  return nullptr;
}

ErrorKeepingFileBuf* ErrorKeepingFileBuf::close() {
  errno = 0;
  if (std::filebuf::close() != nullptr) return this;
  keepError();
  return nullptr;
}

ErrorKeepingFileBuf::int_type ErrorKeepingFileBuf::overflow(int_type c) {
  errno = 0;
  const int_type result = std::filebuf::overflow(c);
  if (traits_type::eq_int_type(result, traits_type::eof())) keepError();
  return result;
}

std::streamsize ErrorKeepingFileBuf::xsputn(const char* s, std::streamsize n) {
  errno = 0;
  const std::streamsize written = std::filebuf::xsputn(s, n);
  if (written < n) keepError();
  return written;
}

int ErrorKeepingFileBuf::sync() {
  errno = 0;
  const int result = std::filebuf::sync();
  if (result != 0) keepError();
  return result;
}

void ErrorKeepingFileBuf::keepError() {
  // The first failure is kept until the next open; EIO stands in when errno stayed 0.
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

// The buffer is a member, made after the stream base: it is attached once it exists.
CheckedOutputFile::CheckedOutputFile() : std::ostream(nullptr) {
  init(&buffer_);
}

CheckedOutputFile::CheckedOutputFile(const std::string& name) : CheckedOutputFile() {
  open(name);
}

CheckedOutputFile::~CheckedOutputFile() {
  try {
    close();
  } catch (...) {
    // Only the report can throw (out of memory); the file is closed by the buffer's destructor.
  }
}

void CheckedOutputFile::open(const std::string& name) {
  close();
  // Set after close, so a warning about the previous file still carries that file's name.
  name_ = name;
  opened_ = buffer_.open(name, std::ios::out | std::ios::trunc) != nullptr;
  if (opened_) {
    clear();
  } else {
    setstate(std::ios::failbit);
    report("can't open", buffer_.error());
  }
}

bool CheckedOutputFile::close() {
  if (!opened_) return false;
  // Cleared first, so the destructor's call after an explicit close returns false without a second
  // warning.
  opened_ = false;
  flush();
  const bool closed = buffer_.close() != nullptr;
  // An earlier failed write counts too, since its state bit outlasts a successful flush.
  const bool whole = closed && !fail();
  if (!whole) {
    setstate(std::ios::badbit);
    report("can't write", buffer_.error() != 0 ? buffer_.error() : EIO);
  }
  return whole;
}

void CheckedOutputFile::report(const char* what, int error) const {
  const std::string text = std::string("WARNING: ") + what + ' ' + name_ + ": " + std::strerror(error);
  Logger::instance.destination().report(text.c_str(), true);
}

}  // namespace tavro_util
