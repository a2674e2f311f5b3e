/*
 * Feeds characters to a scanner from a circular buffer while tracking lines and columns.
 * BeginToken marks a start slot and readChar advances from it, calling fillBuffer once the filled
 * slots run out. The text of the token in progress must survive each refill, so fillBuffer chooses
 * between wrapping to the front, using free slots and growing. Characters given back through
 * backup are served from the buffer again without being recounted.
 */
#include "SimpleCharStream.h"

#include <algorithm>

#include "Exception.h"

namespace {
constexpr int defaultBufferSize = 4096;
constexpr int growth = 2048;  // slots added when one token does not fit; also the wrap threshold
}  // namespace

SimpleCharStream::SimpleCharStream(std::istream* input) : SimpleCharStream(input, 1, 1) {}

SimpleCharStream::SimpleCharStream(std::istream* input, int startLine, int startColumn)
    : SimpleCharStream(input, startLine, startColumn, defaultBufferSize) {}

SimpleCharStream::SimpleCharStream(std::istream* input, int startLine, int startColumn, int bufferSize) {
  init(input, startLine, startColumn, bufferSize);
}

void SimpleCharStream::init(std::istream* input, int startLine, int startColumn, int bufferSize) {
  this->input = input;
  line = startLine;
  // One less than the start column, because UpdateLineColumn increments before it records.
  column = startColumn - 1;
  this->bufferSize = available = std::max(bufferSize, 1);
  buffer.assign(this->bufferSize, 0);
  lines.assign(this->bufferSize, 0);
  columns.assign(this->bufferSize, 0);
  tokenStart = 0;
  position = -1;
  filled = 0;
  backedUp = 0;
  tabSize = 8;
  afterCarriageReturn = afterLineFeed = false;
}

// Corrects for a single wrap only, so amount must not exceed bufferSize.
int SimpleCharStream::slotBefore(int slot, int amount) const {
  slot -= amount;
  return slot < 0 ? slot + bufferSize : slot;
}

// Moves the token to slot 0. With 4096 slots and a token starting at 1000, the 3096 characters up
// to the buffer end are moved and position becomes 3096. When wrapped, the part at the front of
// the old buffer is appended after that tail, which makes the token contiguous again.
void SimpleCharStream::growBuffer(bool wrapAround) {
  const int newSize = bufferSize + growth;
  std::vector<char> newBuffer(newSize, 0);
  std::vector<int> newLines(newSize, 0);
  std::vector<int> newColumns(newSize, 0);
  const int tail = bufferSize - tokenStart;  // the token's part from its start to the buffer end
  std::copy_n(buffer.begin() + tokenStart, tail, newBuffer.begin());
  std::copy_n(lines.begin() + tokenStart, tail, newLines.begin());
  std::copy_n(columns.begin() + tokenStart, tail, newColumns.begin());
  if (wrapAround) {
    std::copy_n(buffer.begin(), position, newBuffer.begin() + tail);
    std::copy_n(lines.begin(), position, newLines.begin() + tail);
    std::copy_n(columns.begin(), position, newColumns.begin() + tail);
    position += tail;
  } else {
    position -= tokenStart;
  }
  filled = position;
  buffer.swap(newBuffer);
  lines.swap(newLines);
  columns.swap(newColumns);
  bufferSize = available = newSize;
  tokenStart = 0;
}

void SimpleCharStream::fillBuffer() {
  // Space is exhausted only when filled reaches available; otherwise the next block simply goes
  // behind the last one.
  if (filled == available) {
    if (available == bufferSize) {
      // Enough room lies before the token, so reading continues at slot 0 and must stop at
      // tokenStart to keep the token intact. A token starting at 3000 frees slots 0 to 2999.
      if (tokenStart > growth) {
        position = filled = 0;
        available = tokenStart;
      } else if (tokenStart < 0) {
        position = filled = 0;
      } else {
        growBuffer(false);
      }
    } else if (tokenStart < available) {
      available = bufferSize;
    } else if (tokenStart - available < growth) {
      growBuffer(true);
    } else {
      available = tokenStart;
    }
  }
  std::streamsize count = 0;
  if (input != nullptr && input->good()) {
    input->read(buffer.data() + filled, available - filled);
    count = input->gcount();
  }
  if (count <= 0 || (input != nullptr && input->bad())) {
    // Stay on the last character delivered so that backup and the position queries still hold.
    position = slotBefore(position, 1);
    // BeginToken failed before setting a start. Replacing -1 keeps getBeginLine and getBeginColumn
    // from indexing outside the buffer.
    if (tokenStart == -1) tokenStart = position;
    throw IOException("");
  }
  filled += static_cast<int>(count);
}

void SimpleCharStream::UpdateLineColumn(char c) {
  column++;
  // The line advances on the character after a break, so the break itself keeps the number of the
  // line it ends.
  if (afterLineFeed) {
    afterLineFeed = false;
    column = 1;
    line++;
  } else if (afterCarriageReturn) {
    afterCarriageReturn = false;
    // A newline right after a carriage return belongs to the same break; the line is counted once,
    // on the following character.
    if (c == '\n') {
      afterLineFeed = true;
      lines[position] = line;
      columns[position] = column;
      return;
    }
    column = 1;
    line++;
  }
  switch (c) {
    case '\r':
      afterCarriageReturn = true;
      break;
    case '\n':
      afterLineFeed = true;
      break;
    case '\t': {
      // With tab size 8, a tab at column 3 has previous 2 and is recorded at column 8; one at
      // column 9 is recorded at 16.
      const int previous = column - 1;
      column = previous + tabSize - (previous % tabSize);
      break;
    }
    default:
      break;
  }
  lines[position] = line;
  columns[position] = column;
}

char SimpleCharStream::readChar() {
  // These characters already have their line and column recorded, so they skip UpdateLineColumn.
  if (backedUp > 0) {
    --backedUp;
    if (++position == bufferSize) position = 0;
    return buffer[position];
  }
  if (++position >= filled) fillBuffer();
  const char c = buffer[position];
  UpdateLineColumn(c);
  return c;
}

char SimpleCharStream::BeginToken() {
  // Tells fillBuffer that no earlier text has to be kept if this read needs a refill.
  tokenStart = -1;
  const char c = readChar();
  tokenStart = position;
  return c;
}

void SimpleCharStream::backup(int amount) {
  backedUp += amount;
  position = slotBefore(position, amount);
}

int SimpleCharStream::tokenLength() const {
  // A position below tokenStart means the token wraps: start 4090 and position 3 in 4096 slots
  // give 6 + 4 = 10 characters.
  return position >= tokenStart ? position - tokenStart + 1 : bufferSize - tokenStart + position + 1;
}

std::string SimpleCharStream::GetImage() const {
  if (position >= tokenStart) return std::string(buffer.data() + tokenStart, position - tokenStart + 1);
  return std::string(buffer.data() + tokenStart, bufferSize - tokenStart) +
         std::string(buffer.data(), position + 1);
}

std::unique_ptr<char[]> SimpleCharStream::GetSuffix(int length) const {
  std::unique_ptr<char[]> suffix(new char[length + 1]);
  for (int i = 0; i < length; ++i) suffix[i] = buffer[slotBefore(position, length - 1 - i)];
  suffix[length] = '\0';
  return suffix;
}

void SimpleCharStream::Done() {
  // Swapping with an empty vector frees the memory, which clear() need not do.
  std::vector<char>().swap(buffer);
  std::vector<int>().swap(lines);
  std::vector<int>().swap(columns);
  bufferSize = available = filled = backedUp = tokenStart = 0;
  position = -1;
}

void SimpleCharStream::adjustBeginLineColumn(int newLine, int newColumn) {
  // Includes characters read ahead and stepped back over, since they will be delivered without
  // being numbered again.
  const int length = tokenLength() + backedUp;
  int start = tokenStart;
  int i = 0;
  int j = start % bufferSize;
  int columnDifference = 0;
  // Characters on the token's first line keep their spacing from the new start column.
  while (i < length) {
    j = start % bufferSize;
    const int k = ++start % bufferSize;
    if (lines[j] != lines[k]) break;
    lines[j] = newLine;
    // Computed before columns[j] is overwritten, as it needs the old value. Old columns 5, 6, 7
    // with a new start of 1 give differences 0, 1, 2.
    const int nextDifference = columnDifference + columns[k] - columns[j];
    columns[j] = newColumn + columnDifference;
    columnDifference = nextDifference;
    ++i;
  }
  // After a line break inside the token, every further line gets the next number.
  if (i < length) {
    lines[j] = newLine++;
    columns[j] = newColumn + columnDifference;
    while (i++ < length) {
      j = start % bufferSize;
      lines[j] = lines[j] != lines[++start % bufferSize] ? newLine++ : newLine;
    }
  }
  line = lines[j];
  column = columns[j];
}
