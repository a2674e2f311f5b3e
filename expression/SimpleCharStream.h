#ifndef TAVRO_EXPRESSION_SIMPLECHARSTREAM_H
#define TAVRO_EXPRESSION_SIMPLECHARSTREAM_H

#include <istream>
#include <memory>
#include <string>
#include <vector>

/// The character source of the expression scanner. Bytes are read in blocks from an input stream into a
/// circular buffer that records the line and column of every character; the scanner may step back over
/// characters it read ahead, and asks for the text and position of the token in progress. The buffer
/// grows (by 2048 slots) only when one token does not fit. Lines and columns are 1-based; a tab advances
/// the column to the next multiple of the tab width; a line break belongs to the line it ends.
class SimpleCharStream {
 public:
  /// Reads from `input` (not owned; must outlive the stream), starting at line 1, column 1.
  explicit SimpleCharStream(std::istream* input);
  /// Reads from `input`, numbering its first character `startLine`, `startColumn`.
  SimpleCharStream(std::istream* input, int startLine, int startColumn);
  /// As above with an initial buffer of `bufferSize` slots.
  SimpleCharStream(std::istream* input, int startLine, int startColumn, int bufferSize);

  /// Puts the stream into the state of the four-argument constructor.
  void init(std::istream* input, int startLine, int startColumn, int bufferSize);

  /// The next character; throws IOException when the input fails or is exhausted, leaving the position
  /// on the last character delivered.
  char readChar();
  /// Records line and column of the character `c` just stored at the current position.
  void UpdateLineColumn(char c);
  /// Starts a token at the next character and returns that character.
  char BeginToken();
  /// Steps back `amount` characters; the next reads deliver them again.
  void backup(int amount);

  int getBeginLine() const { return lines[tokenStart]; }      ///< line of the token's first character
  int getBeginColumn() const { return columns[tokenStart]; }  ///< column of the token's first character
  int getEndLine() const { return lines[position]; }          ///< line of the last character delivered
  int getEndColumn() const { return columns[position]; }      ///< column of the last character delivered
  int getLine() const { return getEndLine(); }                ///< same as getEndLine()
  int getColumn() const { return getEndColumn(); }            ///< same as getEndColumn()

  /// The characters from the token's start to the last character delivered.
  std::string GetImage() const;
  /// The last `length` characters delivered, followed by a zero byte.
  std::unique_ptr<char[]> GetSuffix(int length) const;
  /// Releases the buffers; the stream must not be read afterwards.
  void Done();
  /// Renumbers the characters of the current token so that it starts at `newLine`, `newColumn`.
  void adjustBeginLineColumn(int newLine, int newColumn);

 private:
  /// Makes room if needed and reads the next block of input.
  void fillBuffer();
  /// Enlarges the buffer by 2048 slots, keeping the token in progress at its start.
  void growBuffer(bool wrapAround);
  /// The slot `amount` places before `slot`, wrapping around the buffer.
  int slotBefore(int slot, int amount) const;
  /// Number of characters from the token's start to the current position, inclusive.
  int tokenLength() const;

  int bufferSize = 0;                ///< slots of buffer, lines and columns
  int available = 0;                 ///< slot up to which the next read may fill (exclusive)
  int tokenStart = 0;                ///< slot of the token's first character; -1 while BeginToken reads it
  std::vector<int> lines;            ///< line of the character in each slot
  std::vector<int> columns;          ///< column of the character in each slot
  int column = 0;                    ///< column of the character most recently read from the input
  int line = 1;                      ///< line of that character
  bool afterCarriageReturn = false;  ///< the previous character was a carriage return
  bool afterLineFeed = false;        ///< the previous character was a newline
  std::istream* input = nullptr;     ///< the source; not owned
  std::vector<char> buffer;          ///< the characters
  int filled = 0;                    ///< number of slots holding input
  int backedUp = 0;                  ///< characters stepped back over and not yet delivered again
  int tabSize = 8;                   ///< tab width for columns
  int position = -1;                 ///< slot of the character most recently delivered
};

#endif
