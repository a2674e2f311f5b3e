// Fuzz target of the persistence reader: arbitrary bytes are read as a stream (header, then objects
// chosen by selector bytes) until the stream fails. Only the reader's own failures may come out:
// std::invalid_argument, std::length_error and std::ios_base::failure. Inputs of odd length are read
// through a buffer that cannot seek, where vectors grow as their elements arrive.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "PersistTestPoint.h"
#include "persistContainers.h"

namespace {

using namespace tavro_persist;

// Bytes that can only be read forward.
class ForwardOnlyBuffer : public std::streambuf {
 public:
  ForwardOnlyBuffer(const char* data, std::size_t size) : bytes_(data, size) {
    setg(&bytes_[0], &bytes_[0], &bytes_[0] + bytes_.size());
  }

 private:
  std::string bytes_;
};

void registerTypes() {
  PersistTestPoint<double>::registerType();
  PersistTestPoint<int>::registerType();
  PersistTestPoint<short>::registerType();
}

template <class T, class R>
void readVector(std::istream& is) {
  std::vector<T> v;
  restore(is, v, InsertFrom<R>());
}

void readObjects(std::istream& is) {
  ReadFormatter reader(is, 1);
  for (;;) {
    std::uint8_t selector = 0;
    binaryRead(is, selector);
    switch (selector % 8) {
      case 0:
        readVector<int, persistReadBinaryType<int>>(is);
        break;
      case 1:
        readVector<std::string, persistReadString<unsigned char>>(is);
        break;
      case 2:
        readVector<PersistTestPoint<double>, persistReadPersistentType<PersistTestPoint<double>>>(is);
        break;
      case 3:
        StdString<unsigned short>::restore(is);
        break;
      case 4: {
        std::array<PersistTestPoint<int>, 3> points;
        restore(is, points, readFunctor<persistReadPersistentType<PersistTestPoint<int>>>(is));
        break;
      }
      case 5:
        TokenT<bool>::check(is, typeid(double));
        break;
      case 6:
        readVector<unsigned short, persistReadBinaryType<unsigned short>>(is);
        break;
      default:
        PersistTestPoint<short> point(is);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (registerTypes(), true);
  (void)registered;
  const char* bytes = reinterpret_cast<const char*>(data);
  try {
    if (size % 2 == 1) {
      ForwardOnlyBuffer buffer(bytes, size);
      std::istream is(&buffer);
      readObjects(is);
    } else {
      std::istringstream is(std::string(bytes, size));
      readObjects(is);
    }
  } catch (const std::invalid_argument&) {
  } catch (const std::length_error&) {
  } catch (const std::ios_base::failure&) {
  }
  return 0;
}
