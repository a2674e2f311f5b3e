// An in-process loopback for interface transfer: messages sent are kept by tag, and the receive
// steps take them back, so a live interface's table, chunk starts and bytes feed a reconstruction.
#ifndef SORVANTA_TESTS_INTFC_TRANSFER_SUPPORT_H
#define SORVANTA_TESTS_INTFC_TRANSFER_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "int.h"

class Loopback {
 public:
  Loopback() : messenger_{send, recv, this} {}
  const INTFC_MESSENGER* messenger() const { return &messenger_; }
  const std::map<int, std::vector<char>>& messages() const { return messages_; }

  /// Sends `intfc` into the loopback and receives it back as a new interface.
  INTERFACE* transfer(INTERFACE* intfc) {
    send_interface_with(intfc, 0, &messenger_);
    return receive_interface_with(0, &messenger_);
  }

 private:
  static void send(int tag, const void* buf, size_t len, int, void* context) {
    const char* bytes = static_cast<const char*>(buf);
    static_cast<Loopback*>(context)->messages_[tag].assign(bytes, bytes + len);
  }
  static void recv(int tag, int, void* buf, size_t len, void* context) {
    const std::vector<char>& m = static_cast<Loopback*>(context)->messages_.at(tag);
    ASSERT_EQ(m.size(), len) << "message " << tag;
    if (len > 0) std::memcpy(buf, m.data(), len);
  }

  INTFC_MESSENGER messenger_;
  std::map<int, std::vector<char>> messages_;
};

/// The interface print of `intfc` as text, with the addresses it names (bond numbers of a
/// three-dimensional print) replaced, so that the prints of two copies compare equal.
inline std::string print_of(INTERFACE* intfc) {
  char* text = NULL;
  size_t size = 0;
  FILE* file = open_memstream(&text, &size);
  fprint_interface(file, intfc);
  fclose(file);
  std::string s(text, size);
  free(text);
  static const std::regex address("[0-9]{10,}");
  return std::regex_replace(s, address, "ADDR");
}

#endif
