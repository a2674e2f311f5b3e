// Voronoi cells over int sites through Boost.Polygon's builder. The diagram is rebuilt only when the
// owner's dirty flag is set, and a site-to-cell table is made with it, so a cell query costs constant
// time. Cell vertices are the diagram's vertices snapped to int; the open ends of unbounded cells get
// ghost vertices where the bisector ray from the two sites' midpoint meets the world's box.
#include <algorithm>
#include <boost/polygon/voronoi.hpp>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "SVector.h"
#include "Voronoi2D.h"
#include "sourceposition.h"

namespace boost {
namespace polygon {

template <>
struct geometry_concept<spatial::TPoint<int, 2>> {
  typedef point_concept type;
};

template <>
struct point_traits<spatial::TPoint<int, 2>> {
  typedef int coordinate_type;
  static coordinate_type get(const spatial::TPoint<int, 2>& p, orientation_2d orient) {
    return orient == HORIZONTAL ? p(spatial::cX) : p(spatial::cY);
  }
};

std::ostream& operator<<(std::ostream& os, const voronoi_vertex<double>* vertex) {
  if (vertex == nullptr) return os << "infinite";
  return os << '[' << vertex->x() << ',' << vertex->y() << ']';
}

}  // namespace polygon
}  // namespace boost

namespace spatial {

namespace {

/// The project path the fixed positions of the range failures name.
constexpr const char* voronoiSource = "ZERororu/Solver/src/Voronoi32";

}  // namespace

int fixDriftFromInt(double v) {
  if (std::isnan(v) || v > INT_MAX)
    THROW_AT(std::out_of_range, voronoiSource, 31, v << " > max value " << INT_MAX);
  if (v < INT_MIN) THROW_AT(std::out_of_range, voronoiSource, 36, v << " < min value " << INT_MIN);
  if (std::trunc(v) == v) return static_cast<int>(v);
  return static_cast<int>(v > 0 ? std::trunc(v + 0.001) : std::trunc(v - 0.001));
}

int siteMidpoint(int p, int q) {
  return (p >> 1) + (q >> 1) + (p & q & 1);
}

namespace {

typedef TPoint<int, 2> Site;
typedef GhostPoint<int, 2> Vertex;
typedef boost::polygon::voronoi_diagram<double> Diagram;

/// The back end over int sites.
class Voronoi2DImpl32 : public Voronoi2DImpl<int> {
 public:
  Voronoi2DImpl32(Voronoi2D<int>& owner, bool& dirty, std::vector<Site>& sites)
      : owner_(owner), dirty_(dirty), sites_(sites) {}

  size_t num_cells() const override {
    build();
    return diagram_.num_cells();
  }

  void clear() override {
    diagram_.clear();
    cellOfSite_.clear();
  }

  void getVertices(TVoronoiResult<int>& result, size_t index) const override;

 private:
  /// Rebuilds the diagram and the site-to-cell table when the sites changed.
  void build() const;
  /// The cell of site `index`; std::invalid_argument when there is none.
  const Diagram::cell_type& cellOf(size_t index) const;
  /// The site of a cell.
  const Site& siteOf(const Diagram::cell_type& cell) const { return sites_[cell.source_index()]; }
  /// Where the ray from m along direction (dx, dy) first meets the world's box, marked ghost.
  Vertex ghostTo(const Site& m, long long dx, long long dy) const;
  /// Appends the vertices one edge contributes, given its start and end; returns what the edge is:
  /// closed for a finite start, singleOpen for a ray, straightLine for a full line.
  VoronoiResult::Type extractPoint(std::vector<Vertex>& vertices, const Diagram::edge_type& edge,
                                   const Diagram::vertex_type* start, const Diagram::vertex_type* end,
                                   bool reverse) const;
  /// The cell of one of exactly two distinct sites: the half-plane ghost, midpoint, ghost.
  void getDoubleInfinite(TVoronoiResult<int>& result, const Diagram::cell_type& cell) const;

  mutable Diagram diagram_;                                    ///< the last build
  Voronoi2D<int>& owner_;                                      ///< source of the limits
  bool& dirty_;                                                ///< the owner's flag; cleared by build
  std::vector<Site>& sites_;                                   ///< the owner's sites
  mutable std::vector<const Diagram::cell_type*> cellOfSite_;  ///< cell per site index, null if dropped
};

void Voronoi2DImpl32::build() const {
  if (!dirty_) return;
  diagram_.clear();
  cellOfSite_.clear();
  boost::polygon::construct_voronoi(sites_.begin(), sites_.end(), &diagram_);
  cellOfSite_.assign(sites_.size(), nullptr);
  for (const Diagram::cell_type& cell : diagram_.cells()) cellOfSite_[cell.source_index()] = &cell;
  dirty_ = false;
}

const Diagram::cell_type& Voronoi2DImpl32::cellOf(size_t index) const {
  if (index >= cellOfSite_.size() || cellOfSite_[index] == nullptr)
    THROW_WITH_POSITION(std::invalid_argument,
                        "no voronoi cell for site " << index << " of " << sites_.size());
  return *cellOfSite_[index];
}

Vertex Voronoi2DImpl32::ghostTo(const Site& m, long long dx, long long dy) const {
  const SVector<double, 2> u =
      SVector<double, 2>(static_cast<double>(dx), static_cast<double>(dy)).normalize();
  const std::array<TGeoLimit<int>, 2>& limits = owner_.limits();
  double t = std::numeric_limits<double>::infinity();
  for (int axis = 0; axis < 2; axis++) {
    if (u[axis] == 0) continue;
    const long long bound = u[axis] < 0 ? limits[axis].low() : limits[axis].high();
    t = std::min(t, static_cast<double>(bound - m[axis]) / u[axis]);
  }
  const long long x = m(cX) + static_cast<long long>(std::trunc(u(cX) * t));
  const long long y = m(cY) + static_cast<long long>(std::trunc(u(cY) * t));
  return Vertex(Site(fixDriftFromInt(static_cast<double>(x)), fixDriftFromInt(static_cast<double>(y))), true);
}

VoronoiResult::Type Voronoi2DImpl32::extractPoint(std::vector<Vertex>& vertices,
                                                  const Diagram::edge_type& edge,
                                                  const Diagram::vertex_type* start,
                                                  const Diagram::vertex_type* end, bool reverse) const {
  if (start != nullptr) {
    vertices.emplace_back(Site(fixDriftFromInt(start->x()), fixDriftFromInt(start->y())), false);
    return VoronoiResult::closed;
  }
  const Site& s = siteOf(*edge.cell());
  const Site& n = siteOf(*edge.twin()->cell());
  const Site mid(siteMidpoint(s(cX), n(cX)), siteMidpoint(s(cY), n(cY)));
  long long dx = static_cast<long long>(n(cY)) - s(cY);
  long long dy = static_cast<long long>(s(cX)) - n(cX);
  if (end != nullptr) {
    fixDriftFromInt(end->x());
    fixDriftFromInt(end->y());
    if (reverse) {
      dx = -dx;
      dy = -dy;
    }
    vertices.push_back(ghostTo(mid, dx, dy));
    return VoronoiResult::singleOpen;
  }
  vertices.push_back(ghostTo(mid, dx, dy));
  vertices.emplace_back(mid, false);
  vertices.push_back(ghostTo(mid, -dx, -dy));
  return VoronoiResult::straightLine;
}

void Voronoi2DImpl32::getDoubleInfinite(TVoronoiResult<int>& result, const Diagram::cell_type& cell) const {
  result.type = VoronoiResult::straightLine;
  const Diagram::edge_type& edge = *cell.incident_edge();
  extractPoint(result.vertices, edge, nullptr, nullptr, false);
}

void Voronoi2DImpl32::getVertices(TVoronoiResult<int>& result, size_t index) const {
  build();
  if (sites_.size() < 2) throw std::invalid_argument("must have more than one point for voronoi");
  if (diagram_.num_cells() < 2) throw std::domain_error("normalize called on zero vector");
  const Diagram::cell_type& cell = cellOf(index);
  if (diagram_.num_cells() == 2) {
    getDoubleInfinite(result, cell);
    return;
  }
  result.type = VoronoiResult::closed;
  const Diagram::edge_type* const incident = cell.incident_edge();
  const Diagram::edge_type* first = incident;
  do {
    if (first->vertex0() == nullptr) break;
    first = first->next();
  } while (first != incident);
  if (first->vertex0() != nullptr) first = incident;

  const Diagram::edge_type* edge = first;
  const Diagram::edge_type* last = first;
  do {
    const VoronoiResult::Type code =
        extractPoint(result.vertices, *edge, edge->vertex0(), edge->vertex1(), false);
    if (code == VoronoiResult::singleOpen) {
      result.type = std::max(result.type, VoronoiResult::singleOpen);
    } else if (code == VoronoiResult::straightLine) {
      result.type = result.vertices.size() == 3 ? VoronoiResult::straightLine : VoronoiResult::doubleOpen;
    }
    last = edge;
    edge = edge->next();
  } while (edge != first);
  if (result.type == VoronoiResult::singleOpen)
    extractPoint(result.vertices, *last, last->vertex1(), last->vertex0(), true);
}

}  // namespace

template <>
Voronoi2DImpl<int>* ImplFactory<int>::createImplementation(Voronoi2D<int>& owner, bool& dirty,
                                                           std::vector<TPoint<int, 2>>& sites) {
  return new Voronoi2DImpl32(owner, dirty, sites);
}

template <class T>
Voronoi2D<T>::Voronoi2D(const std::array<TGeoLimit<T>, 2>& limits)
    : dirty_(true), limits_(limits), impl_(ImplFactory<T>::createImplementation(*this, dirty_, sites_)) {}

template <class T>
Voronoi2D<T>::~Voronoi2D() = default;

template <class T>
void Voronoi2D<T>::add(T x, T y) {
  sites_.emplace_back(x, y);
  dirty_ = true;
}

template <class T>
void Voronoi2D<T>::clear() {
  sites_.clear();
  impl_->clear();
  dirty_ = true;
}

template class Voronoi2D<int>;

}  // namespace spatial
