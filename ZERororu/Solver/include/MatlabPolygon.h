#ifndef TAVRO_MATLABPOLYGON_H
#define TAVRO_MATLABPOLYGON_H
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "MatlabGenerator.h"

namespace matlabBridge {

/// Collects the vertices of one polygon and writes them as a MATLAB matrix and a plot statement.
template <class T>
class TPolygon : public MatlabGenerator {
 public:
  /// A writer with MATLAB line style `style` (borrowed; must outlive the writer), a line width
  /// (written only when positive) and the stream precision set before each coordinate.
  explicit TPolygon(const char* style, int lineWidth = 0, int precision = 6,
                    std::string name = "plotPolygonMatrix")
      : MatlabGenerator(std::move(name)),
        style_(style ? style : ""),
        lineWidth_(lineWidth),
        precision_(precision) {}

  /// Appends the vertex (x, y).
  void add(T x, T y) { vertices_.emplace_back(x, y); }
  /// Closes the ring: appends the first vertex unless the last equals it; throws std::domain_error
  /// when there is no vertex.
  void close() {
    if (vertices_.empty()) throw std::domain_error("close( ):no points");
    if (vertices_.back() != vertices_.front()) vertices_.push_back(vertices_.front());
  }
  /// The vertices in insertion order.
  const std::vector<std::pair<T, T>>& vertices() const { return vertices_; }

  /// Writes the matrix and plot statements, or one "%name empty" comment without vertices.
  std::ostream& write(std::ostream& os) const {
    const std::string v = vName();
    if (vertices_.empty()) return os << '%' << v << " empty" << std::endl;
    os << "hold on;" << std::endl << "clear " << v << ';' << std::endl;
    writeCoordinates(os, vertices_, ",", precision_);
    os << "plot(" << v << "(:,1)," << v << "(:,2),'" << quoted(style_) << '\'';
    if (lineWidth_ > 0) os << ",'LineWidth'," << lineWidth_;
    return os << ");" << std::endl;
  }

 private:
  std::vector<std::pair<T, T>> vertices_;  ///< vertices in insertion order
  const char* style_;                      ///< line style (borrowed)
  int lineWidth_;                          ///< written when above 0
  int precision_;                          ///< stream precision for coordinates
};

/// The polygon writer over double coordinates.
class Polygon : public TPolygon<double> {
 public:
  using TPolygon<double>::TPolygon;
};

}  // namespace matlabBridge

#endif
