// Ring intersections through Clipper. Each call is independent: the scale, the paths, the Clipper run
// and the debug files belong to the call. Scaled coordinates never leave Clipper's range through our
// own arithmetic: the scale comes from the largest magnitude of the call's operands, and a magnitude
// beyond the range (or a non-finite double) reaches Clipper's own range check.
#include "intersection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <polyclipping/clipper.hpp>
#include <stdexcept>
#include <type_traits>

#include "CheckedOutputFile.h"
#include "MatlabPolygon.h"
#include "World.h"
#include "sourceposition.h"

namespace spatial {

namespace {

typedef ClipperLib::cInt cInt;

/// The largest coordinate magnitude Clipper accepts.
constexpr cInt clipperMax = 4611686018427387903LL;

/// Caps World<long long,2> at Clipper's range.
const moving_boundary::WorldMax<long long> clipperWorldMax(clipperMax);

/// Adds `path` as a closed path; a path Clipper refuses raises std::logic_error "bad clipper add".
void AddPath(ClipperLib::Clipper& clipper, const ClipperLib::Path& path, ClipperLib::PolyType type) {
  if (!clipper.AddPath(path, type, true)) THROW_WITH_POSITION(std::logic_error, "bad clipper add");
}

/// One line per point: a tab, name, ".push_back(IntPoint(", X, ",", Y, "));", flushed.
void dump(std::ostream& os, const char* name, const ClipperLib::Path& path) {
  for (const ClipperLib::IntPoint& p : path) {
    os << '\t' << name << ".push_back(IntPoint(" << p.X << ',' << p.Y << "));" << std::endl;
  }
}

/// Coordinates of type C as Clipper coordinates and back. Int coordinates pass unchanged (back: the
/// low 32 bits); other types are multiplied by a whole-number scale s chosen so that the largest
/// magnitude m of the operands times s stays within Clipper's range, and multiplied back by 1 / s.
template <class C>
class ClipperScale {
 public:
  static constexpr bool scaled = !std::is_same<C, int>::value;
  /// Magnitudes are compared in this type: the lowest integer value has its true magnitude there.
  typedef std::conditional_t<std::is_floating_point<C>::value, long double, std::uint64_t> Magnitude;

  /// The scale for operands of largest magnitude m.
  explicit ClipperScale(Magnitude m) : scale_(scaleFor(m)), inverse_(1.0L / scale_) {}

  /// |c| in the magnitude type; a NaN gives 0 and so never raises the largest magnitude.
  static Magnitude magnitude(C c) {
    if constexpr (std::is_floating_point<C>::value) {
      return std::isnan(c) ? 0 : std::fabs(static_cast<long double>(c));
    } else {
      return c < 0 ? Magnitude(0) - static_cast<Magnitude>(c) : static_cast<Magnitude>(c);
    }
  }

  /// c in Clipper units.
  cInt toClipper(C c) const {
    if constexpr (!scaled) {
      return c;
    } else if constexpr (std::is_floating_point<C>::value) {
      const long double v = std::trunc(static_cast<long double>(c) * scale_);
      if (!(std::fabs(v) <= clipperMax))
        throw ClipperLib::clipperException("Coordinate outside allowed range");
      return static_cast<cInt>(v);
    } else {
      return static_cast<cInt>(c) * scale_;
    }
  }

  /// A Clipper coordinate back in C, truncated toward zero for integer types.
  C fromClipper(cInt x) const {
    if constexpr (!scaled) {
      return static_cast<C>(x);
    } else if constexpr (std::is_same<C, short>::value) {
      return static_cast<short>(static_cast<int>(x * static_cast<double>(inverse_)));
    } else if constexpr (std::is_floating_point<C>::value) {
      return static_cast<C>(x * static_cast<double>(inverse_));
    } else {
      return static_cast<C>(x * inverse_);
    }
  }

  /// The scale s (1 for int).
  cInt scale() const { return scale_; }

 private:
  /// clipperMax / max(m rounded up, 1), at least 1.
  static cInt scaleFor(Magnitude m) {
    if constexpr (!scaled) {
      return 1;
    } else if constexpr (std::is_floating_point<C>::value) {
      const long double divisor = std::max(std::ceil(m), 1.0L);
      if (!(divisor <= clipperMax)) return 1;
      return std::max<cInt>(clipperMax / static_cast<cInt>(divisor), 1);
    } else {
      const std::uint64_t divisor = std::max<std::uint64_t>(m, 1);
      return std::max<cInt>(static_cast<cInt>(static_cast<std::uint64_t>(clipperMax) / divisor), 1);
    }
  }

  cInt scale_;           ///< s
  long double inverse_;  ///< 1 / s in extended precision
};

/// The work behind the three public functions for coordinate type C, area type V and point type P.
template <class C, class V, class P>
class IntersectImpl {
 public:
  typedef std::vector<P> Ring;
  typedef std::vector<Ring> Rings;
  typedef ClipperScale<C> Scale;

  static void intersections(Volume<C, V, 2>& result, const Ring& a, const Ring& b) {
    const Scale scale(largest(largest(typename Scale::Magnitude(0), a), b));
    const ClipperLib::Path pathA = toPath(a, scale);
    const ClipperLib::Path pathB = toPath(b, scale);
    tavro_util::CheckedOutputFile idebug;
    tavro_util::CheckedOutputFile frag;
    if constexpr (Scale::scaled) writeDebugFiles(idebug, frag, pathA, pathB);
    ClipperLib::Clipper clipper;
    AddPath(clipper, pathA, ClipperLib::ptSubject);
    AddPath(clipper, pathB, ClipperLib::ptClip);
    run(clipper, result, scale);
  }

  static void intersectionsManySingle(Volume<C, V, 2>& result, const Rings& many, const Ring& single) {
    if (many.empty()) {
      result.clear();
      return;
    }
    const Scale scale(largest(largest(typename Scale::Magnitude(0), many), single));
    ClipperLib::Clipper clipper;
    addRings(clipper, many, scale, ClipperLib::ptSubject);
    AddPath(clipper, toPath(single, scale), ClipperLib::ptClip);
    run(clipper, result, scale);
  }

  static void intersectionsManyMany(Volume<C, V, 2>& result, const Rings& a, const Rings& b) {
    if (a.empty() || b.empty()) {
      result.clear();
      return;
    }
    const Scale scale(largest(largest(typename Scale::Magnitude(0), a), b));
    ClipperLib::Clipper clipper;
    addRings(clipper, a, scale, ClipperLib::ptSubject);
    addRings(clipper, b, scale, ClipperLib::ptClip);
    run(clipper, result, scale);
  }

 private:
  /// The larger of m and every coordinate magnitude of the ring.
  static typename Scale::Magnitude largest(typename Scale::Magnitude m, const Ring& ring) {
    if constexpr (Scale::scaled) {
      for (const P& p : ring) m = std::max({m, Scale::magnitude(p(cX)), Scale::magnitude(p(cY))});
    }
    return m;
  }
  static typename Scale::Magnitude largest(typename Scale::Magnitude m, const Rings& rings) {
    for (const Ring& ring : rings) m = largest(m, ring);
    return m;
  }

  static ClipperLib::Path toPath(const Ring& ring, const Scale& scale) {
    ClipperLib::Path path;
    path.reserve(ring.size());
    for (const P& p : ring) path.emplace_back(scale.toClipper(p(cX)), scale.toClipper(p(cY)));
    return path;
  }

  static void addRings(ClipperLib::Clipper& clipper, const Rings& rings, const Scale& scale,
                       ClipperLib::PolyType type) {
    for (const Ring& ring : rings) AddPath(clipper, toPath(ring, scale), type);
  }

  /// The scaled operands as MATLAB polygons ("idebug.m") and as IntPoint lines ("frag.txt"); both
  /// files stay open in the caller's streams until it returns.
  static void writeDebugFiles(tavro_util::CheckedOutputFile& idebug, tavro_util::CheckedOutputFile& frag,
                              const ClipperLib::Path& a, const ClipperLib::Path& b) {
    matlabBridge::TPolygon<double> polyA("-g", 2, 6);
    matlabBridge::TPolygon<double> polyB("-b", 2, 6);
    for (const ClipperLib::IntPoint& p : a) polyA.add(static_cast<double>(p.X), static_cast<double>(p.Y));
    for (const ClipperLib::IntPoint& p : b) polyB.add(static_cast<double>(p.X), static_cast<double>(p.Y));
    idebug.open("idebug.m");
    polyA.write(idebug);
    polyB.write(idebug);
    frag.open("frag.txt");
    dump(frag, "polyA", a);
    dump(frag, "polyB", b);
  }

  /// Intersects with even-odd fill for both operands and writes the result.
  static void run(ClipperLib::Clipper& clipper, Volume<C, V, 2>& result, const Scale& scale) {
    ClipperLib::Paths solution;
    if (!clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftEvenOdd,
                         ClipperLib::pftEvenOdd))
      THROW_WITH_POSITION(std::logic_error, "clipper intersection failed");
    transformClipperResults(result, solution, scale);
  }

  /// Clipper's rings into the result: none clears it; one fills it; several each start a section.
  static void transformClipperResults(Volume<C, V, 2>& result, const ClipperLib::Paths& solution,
                                      const Scale& scale) {
    if (solution.empty()) {
      result.clear();
      return;
    }
    const bool sections = solution.size() > 1;
    for (const ClipperLib::Path& ring : solution) {
      if (sections) result.nextSection();
      typename Volume<C, V, 2>::iterator it = result.fillingIterator(ring.size());
      for (const ClipperLib::IntPoint& p : ring) *it++ = P(scale.fromClipper(p.X), scale.fromClipper(p.Y));
      result.close();
    }
  }
};

}  // namespace

template <class C, class V, class P>
void intersections(Volume<C, V, 2>& result, const std::vector<P>& a, const std::vector<P>& b) {
  IntersectImpl<C, V, P>::intersections(result, a, b);
}

template <class C, class V, class P>
void intersectionsManySingle(Volume<C, V, 2>& result, const std::vector<std::vector<P>>& many,
                             const std::vector<P>& single) {
  IntersectImpl<C, V, P>::intersectionsManySingle(result, many, single);
}

template <class C, class V, class P>
void intersectionsManyMany(Volume<C, V, 2>& result, const std::vector<std::vector<P>>& a,
                           const std::vector<std::vector<P>>& b) {
  IntersectImpl<C, V, P>::intersectionsManyMany(result, a, b);
}

#define TAVRO_INTERSECTION_INSTANCE(C, V)                                                                    \
  template void intersections<C, V>(Volume<C, V, 2>&, const std::vector<TPoint<C, 2>>&,                      \
                                    const std::vector<TPoint<C, 2>>&);                                       \
  template void intersectionsManySingle<C, V>(                                                               \
      Volume<C, V, 2>&, const std::vector<std::vector<TPoint<C, 2>>>&, const std::vector<TPoint<C, 2>>&);    \
  template void intersectionsManyMany<C, V>(Volume<C, V, 2>&, const std::vector<std::vector<TPoint<C, 2>>>&, \
                                            const std::vector<std::vector<TPoint<C, 2>>>&);

TAVRO_INTERSECTION_INSTANCE(double, double)
TAVRO_INTERSECTION_INSTANCE(short, double)
TAVRO_INTERSECTION_INSTANCE(int, double)
TAVRO_INTERSECTION_INSTANCE(long long, double)
TAVRO_INTERSECTION_INSTANCE(long long, long double)

}  // namespace spatial
