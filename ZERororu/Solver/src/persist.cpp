// The persistence stream's process-wide state and operations. The registry and the dictionary are
// function-local statics, so types may register from static initialisers of any translation unit;
// the registry starts with the eleven arithmetic types. The two flags keep the rule that at most one
// stream with a dictionary is written or read at a time; a formatter that fails to start puts them back.
#include "persist.h"

#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <typeindex>
#include <vector>

#include "Logger.h"
#include "convertNonPrintable.h"
#include "sourceposition.h"

namespace tavro_persist {

namespace {

using TokenMap = std::map<std::type_index, std::string>;
using Dictionary = std::map<std::string, std::uint16_t>;

constexpr std::uint64_t magicWord = 15661403;
/// Most dictionary entries: the entry count plus one must fit in 16 bits.
constexpr std::size_t maxTokens = 65534;
/// Longest token text: its length is written in one byte.
constexpr std::size_t maxTokenLength = 255;

TokenMap builtInTokens() {
  TokenMap tokens;
  const std::pair<const std::type_info&, const char*> builtIns[] = {
      {typeid(char), "char"},
      {typeid(signed char), "signed char"},
      {typeid(unsigned char), "unsigned char"},
      {typeid(short), "short"},
      {typeid(int), "int"},
      {typeid(long), "long"},
      {typeid(unsigned short), "unsigned short"},
      {typeid(unsigned int), "unsigned int"},
      {typeid(unsigned long), "unsigned long"},
      {typeid(float), "float"},
      {typeid(double), "double"}};
  for (const auto& builtIn : builtIns) tokens.emplace(builtIn.first, builtIn.second);
  return tokens;
}

TokenMap& typeTokens() {
  static TokenMap tokens = builtInTokens();
  return tokens;
}

/// Token text to index, valid while a formatter with a dictionary is alive.
Dictionary& tokenDictionary() {
  static Dictionary dictionary;
  return dictionary;
}

bool isDictionaryInUse = false;
bool writeInProgress = false;

/// The flags as a formatter found them, put back when its construction fails.
class FlagGuard {
 public:
  FlagGuard() : dictionaryInUse_(isDictionaryInUse), inProgress_(writeInProgress) {}
  ~FlagGuard() {
    if (committed_) return;
    isDictionaryInUse = dictionaryInUse_;
    writeInProgress = inProgress_;
    // A writer without a dictionary may start while another formatter's dictionary is in use. If
    // it then fails, that dictionary must survive, so the entries are dropped only when none was
    // in use on entry.
    if (!dictionaryInUse_) tokenDictionary().clear();
  }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;
  /// The formatter started: keep the flags it set.
  void commit() { committed_ = true; }

 private:
  const bool dictionaryInUse_;
  const bool inProgress_;
  bool committed_ = false;
};

/// Index of `token` in the active dictionary; a token it lacks is entered with index 0.
std::uint16_t dictionaryIndex(const std::string& token) {
  return tokenDictionary().emplace(token, 0).first->second;
}

/// Numbers every registered token from 1 and writes the entry count plus one and the entries.
void writeDictionary(std::ostream& os) {
  Dictionary& dictionary = tokenDictionary();
  dictionary.clear();
  std::vector<const std::string*> entries;
  // The order is that of std::type_index, which can differ between programs and runs; a reader
  // therefore takes the numbers from the stream and not from its own registry. If two types share
  // a token text, the later number wins here and in readDictionary alike.
  for (const auto& registered : typeTokens()) {
    if (entries.size() == maxTokens) {
      THROW_WITH_POSITION(std::domain_error, "too many tokens, exceeds limit " << maxTokens);
    }
    entries.push_back(&registered.second);
    dictionary[registered.second] = static_cast<std::uint16_t>(entries.size());
  }
  // With just the eleven built-in types this writes 12, followed by entries 1 to 11; at the limit
  // of 65534 entries it writes 65535.
  binaryWrite(os, static_cast<std::uint16_t>(entries.size() + 1));
  std::size_t index = 0;
  for (const std::string* token : entries) {
    ++index;
    if (token->size() > maxTokenLength) {
      THROW_WITH_POSITION(std::out_of_range,
                          *token << " length " << token->size() << " > max size " << maxTokenLength);
    }
    StdString<unsigned char>::save(os, *token);
    LOGGER_MESSAGE(tavro_util::Logger::info, "token " << *token << " index " << index);
  }
}

/// Reads the entry count plus one and the entries, numbering them from 1.
void readDictionary(std::istream& is) {
  Dictionary& dictionary = tokenDictionary();
  dictionary.clear();
  std::uint16_t countPlusOne = 0;
  binaryRead(is, countPlusOne);
  // A count field of 12 reads eleven entries; 0 and 1 both read none. The largest field, 65535,
  // ends the loop at that index before the 16-bit counter could wrap.
  for (std::uint16_t index = 1; index < countPlusOne; ++index) {
    dictionary[StdString<unsigned char>::restore(is)] = index;
  }
}

}  // namespace

void Registrar::registerTypeToken(const char* token, const std::type_info& type) {
  TokenMap& tokens = typeTokens();
  const auto found = tokens.find(type);
  if (found != tokens.end()) {
    if (found->second == token) return;
    THROW_WITH_POSITION(std::invalid_argument, "type " << type.name() << " registration token " << token
                                                       << " differs from previously registered "
                                                       << found->second);
  }
  // A new type would have no number in the dictionary already written to the stream. The flag is
  // set only by a writer with a dictionary, so plain-text writing does not block registration, and
  // repeating a known pair has already returned above.
  if (writeInProgress)
    THROW_WITH_POSITION(std::runtime_error, "Invalid registration attempt during streaming out");
  tokens.emplace(type, token);
}

void Registrar::registerTypeToken(const char* name, const std::type_info& type, int n) {
  std::ostringstream token;
  token << name << '<' << n << '>';
  registerTypeToken(token.str().c_str(), type);
}

void Registrar::registerTypeToken(const char* name, const std::type_info& type,
                                  const std::type_info& argument, int n) {
  std::ostringstream token;
  // The argument must be registered first, or getTypeToken throws. Its whole token is embedded, so
  // nesting works: name Box with int and 2 gives Box<int,2>, and Box with that type and 3 gives
  // Box<Box<int,2>,3>.
  token << name << '<' << getTypeToken(argument) << ',' << n << '>';
  registerTypeToken(token.str().c_str(), type);
}

void Registrar::registerTypeToken(const char* name, const std::type_info& type, const std::type_info& first,
                                  const std::type_info& second, int n) {
  std::ostringstream token;
  token << name << '<' << getTypeToken(first) << ',' << getTypeToken(second) << ',' << n << '>';
  registerTypeToken(token.str().c_str(), type);
}

const std::string& getTypeToken(const std::type_info& type) {
  const TokenMap& tokens = typeTokens();
  const auto found = tokens.find(type);
  if (found == tokens.end()) {
    THROW_WITH_POSITION(std::invalid_argument,
                        "type " << type.name() << " not registered with call to registerTypeToken");
  }
  return found->second;
}

template <class Unused>
std::ostream& TokenT<Unused>::insert(std::ostream& os, const std::type_info& type) {
  const std::string& token = getTypeToken(type);
  // With a dictionary the stream holds a 16-bit index; without one it holds the bare text, with
  // neither length nor terminator, so check has to know how much to read.
  if (isDictionaryInUse) {
    binaryWrite(os, dictionaryIndex(token));
  } else {
    os.write(token.data(), static_cast<std::streamsize>(token.size()));
  }
  return os;
}

template <class Unused>
void TokenT<Unused>::check(std::istream& is, const std::type_info& type) {
  const std::string& expected = getTypeToken(type);
  if (isDictionaryInUse) {
    const std::uint16_t expectedIndex = dictionaryIndex(expected);
    std::uint16_t index = 0;
    binaryRead(is, index);
    if (!is || index != expectedIndex) {
      THROW_WITH_POSITION(std::invalid_argument, "Read token key "
                                                     << index << ", mapped  to "
                                                     << " tbd "
                                                     << ", expected " << expectedIndex << " mapped to "
                                                     << tavro_util::convertNonPrintable(expected));
    }
    return;
  }
  // Takes exactly as many bytes as the expected token has, three for int. On short input gcount
  // trims the buffer, so the comparison fails and the message shows what did arrive.
  std::string read(expected.size(), '\0');
  is.read(&read[0], static_cast<std::streamsize>(read.size()));
  read.resize(static_cast<std::size_t>(is.gcount()));
  if (read != expected) {
    THROW_WITH_POSITION(std::invalid_argument, "Read token " << tavro_util::convertNonPrintable(read) << ", "
                                                             << tavro_util::convertNonPrintable(expected)
                                                             << " expected");
  }
}

template struct TokenT<bool>;

WriteFormatter::WriteFormatter(std::ostream& os, unsigned short version, bool dictionary) {
  // Tested before the guard exists and before the stream is touched, so a refused formatter leaves
  // the live one as it was.
  if (dictionary && isDictionaryInUse) {
    throw std::runtime_error(
        "attempt to create second formatter object before destruction of first (on writing)");
  }
  FlagGuard entryFlags;
  // From here a failed write throws, and so does this call itself if the stream is already in a
  // failed state. The mask stays on the stream after the formatter is gone.
  os.exceptions(std::ios_base::badbit | std::ios_base::eofbit | std::ios_base::failbit);
  writeInProgress = dictionary;
  isDictionaryInUse = dictionary;
  // The header is magic word, version, dictionary flag, optional dictionary and a zero byte.
  // ReadFormatter reads the same fields in the same order, so the two must change together.
  binaryWrite(os, magicWord);
  binaryWrite(os, static_cast<std::uint16_t>(version));
  binaryWrite(os, static_cast<std::uint8_t>(dictionary ? 1 : 0));
  if (dictionary) writeDictionary(os);
  binaryWrite(os, std::uint8_t{0});
  entryFlags.commit();
}

// Runs only for a formatter whose constructor finished; a failed one is undone by FlagGuard.
WriteFormatter::~WriteFormatter() {
  writeInProgress = false;
  isDictionaryInUse = false;
  tokenDictionary().clear();
}

ReadFormatter::ReadFormatter(std::istream& is, unsigned short version) {
  // Whether the stream carries a dictionary is known only after its header is read, so this
  // refuses any reader while a dictionary is in use.
  if (isDictionaryInUse) {
    throw std::runtime_error(
        "attempt to create second formatter object before destruction of first (on reading)");
  }
  FlagGuard entryFlags;
  // eofbit is left out: a read that runs short sets failbit too, so truncated input still throws.
  is.exceptions(std::ios_base::badbit | std::ios_base::failbit);
  std::int64_t magic = 0;
  binaryRead(is, magic);
  if (magic != static_cast<std::int64_t>(magicWord)) {
    THROW_WITH_POSITION(std::invalid_argument, "file does not begin with correct magic word, "
                                                   << magic << " read, " << magicWord << " expected");
  }
  std::uint16_t versionRead = 0;
  binaryRead(is, versionRead);
  if (versionRead != version) {
    THROW_WITH_POSITION(std::invalid_argument, "file does not begin with correct version, "
                                                   << versionRead << " read, " << version << " expected");
  }
  std::uint8_t flag = 0;
  binaryRead(is, flag);
  isDictionaryInUse = flag != 0;
  if (isDictionaryInUse) readDictionary(is);
  char marker = 0;
  binaryRead(is, marker);
  if (marker != 0) THROW_WITH_POSITION(std::invalid_argument, "expected zero marker, read " << marker);
  entryFlags.commit();
}

ReadFormatter::~ReadFormatter() {
  isDictionaryInUse = false;
  tokenDictionary().clear();
}

template <class L>
std::ostream& StdString<L>::save(std::ostream& os, const std::string& text) {
  // L sets both the type of the length prefix and the longest text: 255 for unsigned char, 65535
  // for a 16-bit unsigned short.
  constexpr std::size_t maxLength = std::numeric_limits<L>::max();
  if (text.size() > maxLength) {
    THROW_WITH_POSITION(std::out_of_range, "string " << text << " length " << text.size()
                                                     << " greater than max allowed " << maxLength);
  }
  binaryWrite(os, static_cast<L>(text.size()));
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  return os;
}

template <class L>
std::string StdString<L>::restore(std::istream& is) {
  std::string text;
  restore(is, text);
  return text;
}

template <class L>
void StdString<L>::restore(std::istream& is, std::string& text) {
  L length = 0;
  binaryRead(is, length);
  // A failed length read gives an empty text. On a stream that does not throw, short input leaves
  // the text cut to the bytes that arrived, by way of gcount below.
  text.assign(is ? length : 0, '\0');
  if (text.empty()) return;
  is.read(&text[0], static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(is.gcount()));
}

template struct StdString<unsigned char>;
template struct StdString<unsigned short>;

// True means the count was held against the bytes left; false means the stream could not tell its
// size, so only the maxElements limit was applied. The comparison reckons one byte per element:
// with 40 bytes left, 41 throws and 40 passes, though larger elements may still run out.
bool restoreCountFits(std::istream& is, std::uint64_t count, std::size_t maxElements) {
  if (count > maxElements) {
    THROW_WITH_POSITION(std::length_error,
                        "restored count " << count << " larger than the largest vector, " << maxElements);
  }
  // Seeking through the buffer bypasses the stream's state flags and exception mask, so a buffer
  // that reports it cannot seek yields false and not a stream exception.
  std::streambuf* buffer = is.rdbuf();
  if (buffer == nullptr) return false;
  const std::streampos unknown(std::streamoff(-1));
  const std::streampos here = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (here == unknown) return false;
  const std::streampos end = buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  // Goes back before end is examined, so the read position is restored even when the seek to the
  // end failed.
  buffer->pubseekpos(here, std::ios_base::in);
  if (end == unknown) return false;
  const std::uint64_t left = static_cast<std::uint64_t>(end - here);
  if (count > left) {
    THROW_WITH_POSITION(std::length_error, "restored count " << count << " larger than the " << left
                                                             << " bytes left in the stream");
  }
  return true;
}

}  // namespace tavro_persist
