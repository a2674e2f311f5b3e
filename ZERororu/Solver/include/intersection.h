// Intersections of integer rings through Clipper (even-odd fill for both operands), written into a
// result volume through its own operations: clear() for no ring; fillingIterator, the points and
// close() for one ring; nextSection() before each of several rings.
//
// Int coordinates go into Clipper as they are; short, long long and double coordinates are scaled so
// that the largest magnitude reaches Clipper's range and scaled back by truncation toward zero. The
// scaled two-ring form writes the debug files "idebug.m" and "frag.txt" into the working directory on
// every call.
#ifndef TAVRO_INTERSECTION_H
#define TAVRO_INTERSECTION_H
#include <vector>

#include "TPoint.h"
#include "Volume.h"

namespace spatial {

/// The intersection of ring a (subject) with ring b (clip). Throws std::logic_error "bad clipper add"
/// for a ring Clipper refuses and std::logic_error when Clipper fails; nothing is written then.
template <class C, class V, class P = TPoint<C, 2>>
void intersections(Volume<C, V, 2>& result, const std::vector<P>& a, const std::vector<P>& b);

/// The intersection of the rings of `many` (subjects) with `single` (clip); no ring in `many` gives an
/// empty result.
template <class C, class V, class P = TPoint<C, 2>>
void intersectionsManySingle(Volume<C, V, 2>& result, const std::vector<std::vector<P>>& many,
                             const std::vector<P>& single);

/// The intersection of the rings of a (subjects) with the rings of b (clips); no ring on either side
/// gives an empty result.
template <class C, class V, class P = TPoint<C, 2>>
void intersectionsManyMany(Volume<C, V, 2>& result, const std::vector<std::vector<P>>& a,
                           const std::vector<std::vector<P>>& b);

}  // namespace spatial

#endif
