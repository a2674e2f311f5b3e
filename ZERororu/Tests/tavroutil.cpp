// Group tavroutil: number formatting on standard output, the named option table, and the tee and spy
// stream buffers. Buffers swapped into std::cout go back through a guard, so a failing case leaves the
// stream usable for the cases after it. Formatting set on std::cout stays for later cases.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "Dictionary.h"
#include "Spybuf.h"
#include "basic_teebuf.h"

namespace {

/// Copies every character it is handed into its own file, created or emptied when the spy is made.
class TestSpy {
 public:
  explicit TestSpy(const char* fileName) : file(fileName, std::ios::out) {}
  TestSpy& operator<<(char c) {
    file << c;
    return *this;
  }

 private:
  std::ofstream file;
};

/// Installs a buffer on a stream for the guard's lifetime; its end puts the previous buffer back.
class BufferSwap {
 public:
  /// Installs `installed` (borrowed; must outlive the guard) on `stream`.
  BufferSwap(std::ostream& stream, std::streambuf* installed)
      : stream(stream), previous_(stream.rdbuf(installed)) {}
  ~BufferSwap() { stream.rdbuf(previous_); }
  BufferSwap(const BufferSwap&) = delete;
  BufferSwap& operator=(const BufferSwap&) = delete;

  /// The buffer the stream had before.
  std::streambuf* previous() const { return previous_; }

 private:
  std::ostream& stream;
  std::streambuf* previous_;  ///< not owned
};

}  // namespace

TEST(tavroutil, digits) {
  std::cout.fill('0');
  std::cout.width(8);
  std::cout.setf(std::ios::fixed, std::ios::floatfield);
  std::cout.precision(5);
  std::cout << 1.23 << std::endl;
  std::cout << true << std::endl;
}

TEST(tavroutil, multiply) {}

TEST(tavroutil, tvarray) {}

TEST(tavroutil, print) {
  const double value = 123456789012.0;
  std::cout.width(12);
  std::cout.precision(12);
  std::cout << value << std::endl;
  std::cout.precision(12);
  std::cout << value << std::endl;
  std::cout.width(12);
  std::cout << value << std::endl;
  std::cout << value << std::endl;
}

TEST(tavroutil, nochange) {}

TEST(tavroutil, dictionary) {
  tavro_util::Dictionary<int> tdict("names");
  tdict["bob"] = 3;
  tdict["sally"] = 4;
  std::cout << tdict.options(false) << std::endl;
  std::cout << tdict.get("bob") << std::endl;
  ASSERT_THROW(tdict.get("jane"), std::domain_error);
}

TEST(tavroutil, teebuf) {
  std::cout << "Beginning " << std::endl;
  std::ofstream copy("copy.txt", std::ios::out);
  basic_teebuf<char, std::char_traits<char>> tee(std::cout.rdbuf(), copy.rdbuf());
  {
    const BufferSwap swap(std::cout, &tee);
    std::cout << "Have a very nice pi " << 3.14159 << " day!" << std::endl;
  }
  std::cout << "eot" << std::endl;
}

TEST(tavroutil, spy1) {
  std::cout << "Beginning spy test" << std::endl;
  {
    TestSpy spy("spy1.txt");
    std::streambuf* const outbuf = std::cout.rdbuf();
    tavro_util::Spybuf<TestSpy, char> spybuf(spy, outbuf);
    const BufferSwap swap(std::cout, &spybuf);
    std::streambuf* const ebuf = swap.previous();
    ASSERT_TRUE(outbuf == ebuf);
    std::cout << "Meet at the donut shop" << std::endl;
  }
  std::cout << " for coffee" << std::endl;
}

TEST(tavroutil, spy) {
  std::cout << "Beginning spy test" << std::endl;
  {
    TestSpy spy("spy.txt");
    {
      const tavro_util::OStreamSpy<TestSpy, char> watch(std::cout, spy);
      std::cout << "Down at the corner" << std::endl;
    }
  }
  std::cout << " at the bottom of the street" << std::endl;
}
