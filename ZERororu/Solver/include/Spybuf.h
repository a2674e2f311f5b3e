// Watching an output stream: Spybuf hands every character to a spy and forwards it to the stream's
// real buffer; OStreamSpy installs one on a stream for the guard's lifetime.
#ifndef TAVRO_SPYBUF_H
#define TAVRO_SPYBUF_H

#include <ostream>
#include <streambuf>

namespace tavro_util {

/// Stream buffer without a buffer of its own: each character goes to `spy << ch`, then to the
/// forwarded buffer. Spy and forwarded buffer are not owned and must outlive it.
template <class Spy, class C = char, class Tr = std::char_traits<C>>
class Spybuf : public std::basic_streambuf<C, Tr> {
 public:
  using int_type = typename Tr::int_type;
  using streambuf_type = std::basic_streambuf<C, Tr>;

  Spybuf(Spy& spy, streambuf_type* forward) : spy_(spy), forward_(forward) {}

 protected:
  int_type overflow(int_type c) override {
    if (Tr::eq_int_type(c, Tr::eof())) return Tr::not_eof(c);
    const C ch = Tr::to_char_type(c);
    spy_ << ch;
    return forward_->sputc(ch);
  }

  int sync() override { return forward_->pubsync(); }

 private:
  Spy& spy_;
  streambuf_type* forward_;  ///< not owned
};

/// Guard: while alive, what is written to the watched stream also reaches the spy. Its end puts the
/// stream's previous buffer back and clears the stream's state flags. Stream and spy must outlive it.
template <class Spy, class C = char, class Tr = std::char_traits<C>>
class OStreamSpy {
 public:
  OStreamSpy(std::basic_ostream<C, Tr>& watched, Spy& spy)
      : watched_(watched), spy_(spy), previous_(watched.rdbuf()), spybuf_(spy_, previous_) {
    watched_.rdbuf(&spybuf_);
  }
  ~OStreamSpy() { watched_.rdbuf(previous_); }
  OStreamSpy(const OStreamSpy&) = delete;
  OStreamSpy& operator=(const OStreamSpy&) = delete;

 private:
  std::basic_ostream<C, Tr>& watched_;
  Spy& spy_;
  std::basic_streambuf<C, Tr>* previous_;  ///< the watched stream's own buffer, not owned
  Spybuf<Spy, C, Tr> spybuf_;
};

}  // namespace tavro_util

#endif
