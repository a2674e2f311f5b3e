// The binary persistence stream: the header (magic word, version, optional token dictionary, zero
// marker), the registry that gives every persistable type a token, the tokens written in front of each
// object, and length-prefixed strings. Every field is written with its in-memory width in host byte
// order; a reader must read the objects back in the order they were written.
//
// Process-wide state: the token registry (filled by registration, never emptied) and, while a
// formatter with a dictionary is alive, the dictionary and its flags. At most one stream with a
// dictionary is written or read at a time.
#ifndef TAVRO_PERSIST_H
#define TAVRO_PERSIST_H

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace tavro_persist {

/// Marker base of every persistable class: a static registerType(), a const persist(std::ostream&)
/// that writes the class's token then its fields, and a restoring constructor T(std::istream&).
struct Persistent {};

/// Registration of type tokens; no instances.
class Registrar {
 public:
  Registrar() = delete;
  /// Records `token` as the token of `type`. The same text again is harmless; another text throws
  /// std::invalid_argument; a new type while a dictionary writer is alive throws std::runtime_error.
  static void registerTypeToken(const char* token, const std::type_info& type);
  /// Registers name<n>.
  static void registerTypeToken(const char* name, const std::type_info& type, int n);
  /// Registers name<token of argument,n>.
  static void registerTypeToken(const char* name, const std::type_info& type, const std::type_info& argument,
                                int n);
  /// Registers name<token of first,token of second,n>.
  static void registerTypeToken(const char* name, const std::type_info& type, const std::type_info& first,
                                const std::type_info& second, int n);
};

/// The registered token of `type`; an unregistered type throws std::invalid_argument.
const std::string& getTypeToken(const std::type_info& type);

/// Writing and checking the token in front of an object; used as TokenT<bool>.
template <class Unused>
struct TokenT {
  /// Writes the token of `type`: its 2-byte dictionary index with a dictionary in use, else its text.
  static std::ostream& insert(std::ostream& os, const std::type_info& type);
  /// Reads a token and requires it to be the token of `type` (std::invalid_argument otherwise).
  static void check(std::istream& is, const std::type_info& type);
};
extern template struct TokenT<bool>;

/// Scope of a stream being written: its constructor writes the header, its end closes the dictionary.
/// Sets the stream's exception mask to bad, eof and fail (kept afterwards). A failed construction
/// leaves the process-wide flags as they were.
class WriteFormatter {
 public:
  /// Refuses (std::runtime_error) a dictionary while another dictionary stream is in use.
  WriteFormatter(std::ostream& os, unsigned short version, bool dictionary);
  ~WriteFormatter();
  WriteFormatter(const WriteFormatter&) = delete;
  WriteFormatter& operator=(const WriteFormatter&) = delete;
};

/// Scope of a stream being read: its constructor reads and checks the header and loads the dictionary.
/// Sets the stream's exception mask to bad and fail, so a short read throws std::ios_base::failure.
/// A failed construction leaves the process-wide flags as they were.
class ReadFormatter {
 public:
  /// Refuses (std::runtime_error) while a dictionary stream is in use.
  ReadFormatter(std::istream& is, unsigned short version);
  ~ReadFormatter();
  ReadFormatter(const ReadFormatter&) = delete;
  ReadFormatter& operator=(const ReadFormatter&) = delete;
};

/// Strings written as their length in an L (unsigned char or unsigned short) and their characters.
template <class L>
struct StdString {
  /// Throws std::out_of_range, writing nothing, for a string longer than L can count.
  static std::ostream& save(std::ostream& os, const std::string& text);
  static std::string restore(std::istream& is);
  /// Replaces `text` with the string read.
  static void restore(std::istream& is, std::string& text);
};
extern template struct StdString<unsigned char>;
extern template struct StdString<unsigned short>;

/// Writes the in-memory bytes of a plain value.
template <class T>
void binaryWrite(std::ostream& os, const T& value) {
  static_assert(std::is_trivially_copyable<T>::value, "only plain values are written as raw bytes");
  os.write(reinterpret_cast<const char*>(&value), sizeof(T));
}

/// Reads the in-memory bytes of a plain value.
template <class T>
void binaryRead(std::istream& is, T& value) {
  static_assert(std::is_trivially_copyable<T>::value, "only plain values are read as raw bytes");
  is.read(reinterpret_cast<char*>(&value), sizeof(T));
}

/// Checks a vector count just read from `is` before elements are read: a count above `maxElements` or
/// above the bytes left in a seekable stream throws std::length_error. Returns whether the stream could
/// tell what is left (only then may the caller reserve the count up front).
bool restoreCountFits(std::istream& is, std::uint64_t count, std::size_t maxElements);

}  // namespace tavro_persist

#endif
