// Named option tables: values looked up by option text, with a listing of the valid options for
// messages.
#ifndef TAVRO_DICTIONARY_H
#define TAVRO_DICTIONARY_H

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace tavro_util {

/// Option table named `name`, mapping option texts to values of T in key order.
template <class T>
class Dictionary {
 public:
  explicit Dictionary(std::string name) : name_(std::move(name)) {}

  /// The value under `key`, made (value-initialised) when missing; for filling the table.
  T& operator[](const std::string& key) { return entries_[key]; }

  /// The value under `key`; an unknown key throws std::domain_error listing the valid ones.
  T get(const std::string& key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
      throw std::domain_error("Invalid option " + key + ", value must be one of (" + options(false) + ")");
    }
    return found->second;
  }

  /// The keys in order separated by ", ", preceded by the table's name and ":  " when `withName`.
  std::string options(bool withName) const {
    std::string text = withName ? name_ + ":  " : std::string();
    const char* separator = "";
    for (const auto& entry : entries_) {
      text += separator + entry.first;
      separator = ", ";
    }
    return text;
  }

 private:
  std::map<std::string, T> entries_;
  std::string name_;
};

}  // namespace tavro_util

#endif
