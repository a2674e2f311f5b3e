// Polygon clipping through Clipper: literal integer paths intersected with even-odd filling for both
// operands, operands and results written as MATLAB scripts into the working directory. The large cases
// clip quadrilaterals against one convex ring of 991 vertices (clipring.inc); they assert nothing and
// pass unless an exception leaves them.
#include <gtest/gtest.h>

#include <clipper.hpp>
#include <cstddef>
#include <fstream>
#include <ostream>

#include "MatlabPolygon.h"
#include "MatlabStatements.h"

namespace {

/// The clip ring: 991 vertices, counter-clockwise, the last repeating the first.
const long long clipRingRows[][2] = {
#include "clipring.inc"
};
/// Subject of m85a: closed by repeating its first vertex.
const long long m85aRows[][2] = {
#include "clipquad_m85a.inc"
};
/// Subject of m85b: closed by repeating its first vertex.
const long long m85bRows[][2] = {
#include "clipquad_m85b.inc"
};
/// First subject of dual: its first vertex stands twice at the start and is not repeated at the end.
const long long dualLowerRows[][2] = {
#include "clipquad_dual_lower.inc"
};
/// Second subject of dual: closed by repeating its first vertex.
const long long dualUpperRows[][2] = {
#include "clipquad_dual_upper.inc"
};

using Writer = matlabBridge::TPolygon<long long>;

/// Appends rows [first, last) of a literal table to `path`, one vertex at a time.
template <std::size_t N>
void appendRows(ClipperLib::Path& path, const long long (&rows)[N][2], std::size_t first = 0,
                std::size_t last = N) {
  for (std::size_t i = first; i < last; ++i) path.push_back(ClipperLib::IntPoint(rows[i][0], rows[i][1]));
}

/// Adds every vertex of `path` to `writer`, in path order.
void addVertices(Writer& writer, const ClipperLib::Path& path) {
  for (const ClipperLib::IntPoint& point : path) writer.add(point.X, point.Y);
}

/// The intersection of two closed paths, even-odd filling for both; Clipper's flags are not looked at.
ClipperLib::Paths intersectEvenOdd(const ClipperLib::Path& subject, const ClipperLib::Path& clip) {
  ClipperLib::Clipper clipper(0);
  clipper.AddPath(subject, ClipperLib::ptSubject, true);
  clipper.AddPath(clip, ClipperLib::ptClip, true);
  ClipperLib::Paths result;
  clipper.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return result;
}

/// Writes each result path with `style`, closed (Clipper does not repeat a path's first vertex).
void writeResults(std::ostream& os, const char* style, const ClipperLib::Paths& results) {
  for (const ClipperLib::Path& path : results) {
    Writer writer(style);
    addVertices(writer, path);
    writer.close();
    writer.write(os);
  }
}

/// Intersects a quadrilateral with the clip ring and writes the script `fileName`: figure `figure`,
/// the quadrilateral "g+-", the ring "b+-" and every result ring "r".
template <std::size_t N>
void clipQuadrilateral(const char* fileName, const char* figure, const long long (&quadrilateral)[N][2]) {
  ClipperLib::Path subject;
  appendRows(subject, quadrilateral);
  ClipperLib::Path ring;
  appendRows(ring, clipRingRows);
  const ClipperLib::Paths results = intersectEvenOdd(subject, ring);

  std::ofstream script(fileName);
  Writer subjectWriter("g+-");
  Writer ringWriter("b+-");
  addVertices(subjectWriter, subject);
  addVertices(ringWriter, ring);
  subjectWriter.close();
  ringWriter.close();
  matlabBridge::FigureName(figure).write(script);
  subjectWriter.write(script);
  ringWriter.write(script);
  writeResults(script, "r", results);
  script.flush();
}

}  // namespace

TEST(clipper, m85a) {
  clipQuadrilateral("clipper85a.m", "85a", m85aRows);
}

TEST(clipper, m85b) {
  clipQuadrilateral("clipper85b.m", "clipper85b", m85bRows);
}

TEST(clipper, dual) {
  ClipperLib::Path lower;
  appendRows(lower, dualLowerRows, 0, 1);
  ClipperLib::Path ring;
  appendRows(ring, clipRingRows);
  appendRows(lower, dualLowerRows, 1);
  ClipperLib::Path upper;
  appendRows(upper, dualUpperRows);
  const ClipperLib::Paths lowerResults = intersectEvenOdd(lower, ring);
  const ClipperLib::Paths upperResults = intersectEvenOdd(upper, ring);

  std::ofstream script("dual.m");
  Writer lowerWriter("g+");
  Writer ringWriter("b+");
  Writer upperWriter("c+");
  addVertices(lowerWriter, lower);
  addVertices(ringWriter, ring);
  addVertices(upperWriter, upper);
  lowerWriter.close();
  ringWriter.close();
  upperWriter.close();
  matlabBridge::FigureName("dual").write(script);
  ringWriter.write(script);
  lowerWriter.write(script);
  upperWriter.write(script);
  writeResults(script, "r+-", lowerResults);
  writeResults(script, "k+-", upperResults);
  script.flush();
}
