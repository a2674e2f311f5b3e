// Keyword input files of the programming interface: the file is opened by name, closed however its
// reader is left, and a missing file or an unreadable value ends the run naming the reader.
#ifndef SORVANTA_FRONT_FKEYWORD_H
#define SORVANTA_FRONT_FKEYWORD_H

#include <cstdio>

#include "front.h"

class KeywordFile {
 public:
  KeywordFile(const char* function, const char* file_name) : file_(fopen(file_name, "r")) {
    if (file_.get() == NULL) {
      screen("ERROR in %s(), can't open %s\n", function, file_name);
      clean_up(ERROR);
    }
  }
  FILE* get() const { return file_.get(); }

 private:
  OwnedFile file_;
};

[[noreturn]] inline void keyword_value_failure(const char* function, const char* label) {
  screen("ERROR in %s(), can't read the value after %s\n", function, label);
  clean_up(ERROR);
}

#endif
