// Stream buffer that duplicates every character into two other buffers (for example standard output
// and a file). It has no buffer of its own, so every character passes through overflow.
#ifndef TAVRO_BASIC_TEEBUF_H
#define TAVRO_BASIC_TEEBUF_H

#include <streambuf>

/// Puts each character into both targets, which it does not own and which must outlive it.
template <class C, class Tr = std::char_traits<C>>
class basic_teebuf : public std::basic_streambuf<C, Tr> {
 public:
  using int_type = typename Tr::int_type;
  using streambuf_type = std::basic_streambuf<C, Tr>;

  basic_teebuf(streambuf_type* first, streambuf_type* second) : first_(first), second_(second) {}

 protected:
  /// Puts `c` into the first target, then the second; end-of-file when either failed.
  int_type overflow(int_type c) override {
    if (Tr::eq_int_type(c, Tr::eof())) return Tr::not_eof(c);
    const C ch = Tr::to_char_type(c);
    const bool firstFailed = Tr::eq_int_type(first_->sputc(ch), Tr::eof());
    const bool secondFailed = Tr::eq_int_type(second_->sputc(ch), Tr::eof());
    return firstFailed || secondFailed ? Tr::eof() : c;
  }

  /// Syncs both targets; -1 when either failed.
  int sync() override {
    const int firstResult = first_->pubsync();
    const int secondResult = second_->pubsync();
    return firstResult == 0 && secondResult == 0 ? 0 : -1;
  }

 private:
  streambuf_type* first_;   ///< not owned
  streambuf_type* second_;  ///< not owned
};

#endif
