#ifndef TAVRO_VORONOI2D_H
#define TAVRO_VORONOI2D_H
#include <array>
#include <boost/polygon/voronoi_diagram.hpp>
#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

#include "GeoLimit.h"
#include "TPoint.h"

namespace spatial {

/// A vertex of a Voronoi cell: its coordinates and whether it is a synthetic vertex placed on the
/// world's limits to close an unbounded cell.
template <class T, int N>
struct GhostPoint : public TPoint<T, N> {
  GhostPoint(const TPoint<T, N>& p, bool isGhost) : TPoint<T, N>(p), ghost(isGhost) {}
  bool ghost;  ///< true for a vertex on the world's limits
};

/// Shape classes of a Voronoi cell.
struct VoronoiResult {
  enum Type {
    closed = 0,        ///< bounded: every vertex real
    straightLine = 1,  ///< a half-plane: ghost, site midpoint, ghost
    singleOpen = 2,    ///< unbounded between two rays: a ghost at each open end
    doubleOpen = 3     ///< bounded by more than one infinite line: three vertices per line
  };
};

/// One cell: its shape class and its vertices counter-clockwise about the site.
template <class T>
struct TVoronoiResult : public VoronoiResult {
  Type type = closed;                      ///< shape class
  std::vector<GhostPoint<T, 2>> vertices;  ///< vertices in the diagram's edge order
};

/// The back end that builds the diagram and converts its cells.
template <class T>
class Voronoi2DImpl {
 public:
  virtual ~Voronoi2DImpl() = default;
  /// Number of cells (one per distinct site), building first when the sites changed.
  virtual size_t num_cells() const = 0;
  /// Forgets the diagram; the sites and the dirty flag stay.
  virtual void clear() = 0;
  /// Appends the cell of site `index` to result.vertices (not emptied first) and sets result.type.
  virtual void getVertices(TVoronoiResult<T>& result, size_t index) const = 0;
};

template <class T>
class Voronoi2D;

/// Makes the back end for sites of type T.
template <class T>
struct ImplFactory {
  /// A new back end bound to the owner, its dirty flag and its sites (all must outlive it); the caller
  /// owns it.
  static Voronoi2DImpl<T>* createImplementation(Voronoi2D<T>& owner, bool& dirty,
                                                std::vector<TPoint<T, 2>>& sites);
};

/// Voronoi cells over integer sites, built lazily: adding sites only marks the diagram dirty, and the
/// next query rebuilds it once. Unbounded cells are closed by ghost vertices on the world's limits.
///
/// Queries throw std::invalid_argument for fewer than two sites ("must have more than one point for
/// voronoi") and for an index that names no cell (out of range, or a coincident site the builder
/// dropped), and std::domain_error "normalize called on zero vector" when all sites coincide.
/// Instance: T = int.
template <class T>
class Voronoi2D {
 public:
  /// Empty, with ghost vertices placed on `limits` (x then y).
  explicit Voronoi2D(const std::array<TGeoLimit<T>, 2>& limits);
  ~Voronoi2D();
  Voronoi2D(const Voronoi2D&) = delete;
  Voronoi2D& operator=(const Voronoi2D&) = delete;

  /// Appends the site (x, y); its index is the number of sites before.
  void add(T x, T y);
  /// Removes every site and forgets the diagram; the next query after new sites rebuilds it.
  void clear();
  size_t num_cells() const { return impl_->num_cells(); }
  void getVertices(TVoronoiResult<T>& result, size_t index) const { impl_->getVertices(result, index); }

  /// The sites in the order added.
  const std::vector<TPoint<T, 2>>& sites() const { return sites_; }
  /// The x and y limits on which ghost vertices lie.
  const std::array<TGeoLimit<T>, 2>& limits() const { return limits_; }

 private:
  std::vector<TPoint<T, 2>> sites_;         ///< site i is the site of cell i
  bool dirty_;                              ///< the diagram must be rebuilt before the next query
  std::array<TGeoLimit<T>, 2> limits_;      ///< x limits, then y limits
  std::unique_ptr<Voronoi2DImpl<T>> impl_;  ///< owned back end, bound to the three fields above
};

/// A Voronoi vertex coordinate as an int: whole numbers unchanged, others moved 0.001 away from zero
/// and truncated, so a value that drifted just short of the next integer away from zero snaps to it.
/// Throws std::out_of_range beyond the int range (also for NaN).
int fixDriftFromInt(double v);

/// The floor of the average of p and q, without overflow.
int siteMidpoint(int p, int q);

}  // namespace spatial

namespace boost {
namespace polygon {
/// Diagnostic: "[x,y]" for a vertex, "infinite" for a null pointer.
std::ostream& operator<<(std::ostream& os, const voronoi_vertex<double>* vertex);
}  // namespace polygon
}  // namespace boost

#endif
