#ifndef TAVRO_MATLABPOLYGONS_H
#define TAVRO_MATLABPOLYGONS_H
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "MatlabGenerator.h"

namespace matlabBridge {

/// Collects several polygons and writes each into the same MATLAB variable, plotted in cycling colours.
template <class T>
class TPolygons : public MatlabGenerator {
 public:
  /// A writer with line style `style` (borrowed; must outlive the writer), line width,
  /// coordinate precision and the colour letters its plots cycle through (none: the style alone).
  explicit TPolygons(const char* style, int lineWidth = 0, int precision = 6, std::vector<char> colours = {},
                     std::string name = "plotPolygonsMatrix")
      : MatlabGenerator(std::move(name)),
        style_(style ? style : ""),
        lineWidth_(lineWidth),
        precision_(precision),
        colours_(std::move(colours)) {}

  /// Appends (x, y) to the polygon under construction.
  void add(T x, T y) { pending_.emplace_back(x, y); }
  /// Moves the polygon under construction, empty or not, to the collection.
  void nextPolygon() {
    polygons_.push_back(std::move(pending_));
    pending_.clear();
  }
  /// Names the MATLAB variable that receives each polygon's area; empty: no area lines.
  void setAreaName(std::string name) { areaName_ = std::move(name); }
  /// The finished polygons.
  const std::vector<std::vector<std::pair<T, T>>>& polygons() const { return polygons_; }

  /// Writes every polygon, the one under construction as the last when it has vertices, or one
  /// "collection empty" comment.
  ///
  /// An empty polygon writes an "element empty" comment. Each non-empty polygon's area goes to areaName
  /// followed by the polygon's number in the collection (from 1).
  void write(std::ostream& os) const {
    const std::string v = vName();
    if (polygons_.empty() && pending_.empty()) {
      os << '%' << v << " collection empty" << std::endl;
      return;
    }
    os << "hold on;" << std::endl;
    size_t colour = 0;
    size_t number = 0;
    const auto writeOne = [&](const std::vector<std::pair<T, T>>& polygon) {
      number++;
      if (polygon.empty()) {
        os << '%' << v << " element empty" << std::endl;
      } else {
        os << "clear " << v << ';' << std::endl;
        writeCoordinates(os, polygon, ",", precision_);
        os << "plot(" << v << "(:,1)," << v << "(:,2),'" << quoted(style_);
        if (!colours_.empty()) {
          os << quoted(std::string(1, colours_[colour]));
          colour = (colour + 1) % colours_.size();
        }
        os << '\'';
        if (lineWidth_ > 0) os << ",'LineWidth'," << lineWidth_;
        os << ");" << std::endl;
      }
      if (!colours_.empty()) os << "% polygon number " << colour << std::endl;
      if (!areaName_.empty() && !polygon.empty())
        os << areaName_ << number << " = polyarea(" << v << "(:,1)," << v << "(:,2));" << std::endl;
    };
    for (const std::vector<std::pair<T, T>>& polygon : polygons_) writeOne(polygon);
    if (!pending_.empty()) writeOne(pending_);
  }

 private:
  std::vector<std::vector<std::pair<T, T>>> polygons_;  ///< finished polygons
  std::vector<std::pair<T, T>> pending_;                ///< polygon under construction
  const char* style_;                                   ///< line style (borrowed)
  int lineWidth_;                                       ///< written when above 0
  int precision_;                                       ///< stream precision for coordinates
  std::string areaName_;                                ///< area variable; empty: none
  std::vector<char> colours_;                           ///< colour letters cycled over the polygons
};

/// The polygon-collection writer over double coordinates.
class Polygons : public TPolygons<double> {
 public:
  using TPolygons<double>::TPolygons;
};

}  // namespace matlabBridge

#endif
