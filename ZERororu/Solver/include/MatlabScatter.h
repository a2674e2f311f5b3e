#ifndef TAVRO_MATLABSCATTER_H
#define TAVRO_MATLABSCATTER_H
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "MatlabGenerator.h"

namespace matlabBridge {

/// Collects points and writes them as a MATLAB matrix and a scatter statement.
template <class T>
class TScatter : public MatlabGenerator {
 public:
  /// A writer of markers in colour letter `colour`, of size `size`, filled or open.
  TScatter(char colour, int size, bool fill, std::string name = "scatterPlotMatrix")
      : MatlabGenerator(std::move(name)), colour_(colour), size_(size), fill_(fill) {}

  /// Appends the point (x, y).
  void add(T x, T y) { points_.emplace_back(x, y); }
  /// The points in insertion order.
  const std::vector<std::pair<T, T>>& points() const { return points_; }

  /// Writes the matrix and scatter statements, or one comment line without points.
  std::ostream& write(std::ostream& os) const {
    const std::string v = vName();
    const std::string colour = quoted(std::string(1, colour_));
    if (points_.empty())
      return os << '%' << v << ' ' << size_ << ", " << colour << (fill_ ? " fill" : " open") << " empty"
                << std::endl;
    os << "hold on;" << std::endl << "clear " << v << ';' << std::endl;
    writeCoordinates(os, points_, ",", -1);
    os << "scatter(" << v << "(:,1)," << v << "(:,2)," << size_ << ",'" << colour << '\'';
    if (fill_) os << ", 'fill'";
    return os << ");" << std::endl;
  }

 private:
  std::vector<std::pair<T, T>> points_;  ///< points in insertion order
  char colour_;                          ///< MATLAB colour letter
  int size_;                             ///< marker size
  bool fill_;                            ///< filled markers
};

}  // namespace matlabBridge

#endif
