#ifndef TAVRO_MATLABGENERATOR_H
#define TAVRO_MATLABGENERATOR_H
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace matlabBridge {

/// `text` made safe for a MATLAB single-quoted string: every ' doubled.
std::string quoted(const std::string& text);

/// Base of the MATLAB script writers: names the MATLAB variable a writer fills.
class MatlabGenerator {
 public:
  /// A writer of variable `name` with instance `number` (0: none).
  explicit MatlabGenerator(std::string name, int number = 0) : number_(number), name_(std::move(name)) {}

  /// The name, followed by the number in decimal when it is not 0.
  std::string vName() const { return number_ == 0 ? name_ : name_ + std::to_string(number_); }
  /// Sets the instance number.
  void setNumber(int number) { number_ = number; }

 protected:
  /// Writes v(i,1) = x; and v(i,2) = y; for each point, i from 1, separated by `comma` (",1" or ", 1"
  /// style); a non-negative `precision` is set on the stream before each coordinate.
  template <class T>
  void writeCoordinates(std::ostream& os, const std::vector<std::pair<T, T>>& points, const char* comma,
                        int precision) const {
    const std::string v = vName();
    size_t i = 1;
    for (const std::pair<T, T>& p : points) {
      os << v << '(' << i << comma << "1) = ";
      if (precision >= 0) os.precision(precision);
      os << p.first << ';' << std::endl;
      os << v << '(' << i << comma << "2) = ";
      if (precision >= 0) os.precision(precision);
      os << p.second << ';' << std::endl;
      i++;
    }
  }

 private:
  int number_;        ///< instance number; 0 means none
  std::string name_;  ///< MATLAB variable base name
};

}  // namespace matlabBridge

#endif
