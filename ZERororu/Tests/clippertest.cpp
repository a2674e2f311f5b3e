// Polygon clipping through Clipper: short literal integer paths intersected under several fill types,
// and large cases that clip quadrilaterals against one convex ring of 991 vertices (clipring.inc);
// operands and results are written as MATLAB scripts into the working directory. Apart from Clipper
// accepting the paths of largenum the cases assert nothing and pass unless an exception leaves them.
// The file also registers the empty case intersectp of group algo.
#include <gtest/gtest.h>

#include <algorithm>
#include <clipper.hpp>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <limits>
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

/// The intersection of two closed paths, even-odd filling for both; Clipper's flags are not looked at.
ClipperLib::Paths intersectEvenOdd(const ClipperLib::Path& subject, const ClipperLib::Path& clip) {
  ClipperLib::Clipper clipper(0);
  clipper.AddPath(subject, ClipperLib::ptSubject, true);
  clipper.AddPath(clip, ClipperLib::ptClip, true);
  ClipperLib::Paths result;
  clipper.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return result;
}

/// The path (xs[i], ys[i]) for i from 0 to n - 1, closed by repeating its first point.
ClipperLib::Path build(int n, const long long* xs, const long long* ys) {
  ClipperLib::Path path;
  for (int i = 0; i < n; ++i) path.push_back(ClipperLib::IntPoint(xs[i], ys[i]));
  path.push_back(path.front());
  return path;
}

/// A writer of `style` holding every vertex of `path`.
Writer pathWriter(const char* style, const ClipperLib::Path& path) {
  Writer writer(style);
  for (const ClipperLib::IntPoint& point : path) writer.add(point.X, point.Y);
  return writer;
}

/// Intersects the 5 x 5 square with a rectangle under each pair of fill types, printing a line per
/// non-empty solution (`separator` stands between the path count and "i is"), and writes the square,
/// the rectangle and the first path of the last non-empty solution as `fileName`.
void intersectUnderFillTypes(const long long* clipXs, const long long* clipYs, const char* separator,
                             const char* fileName) {
  const long long squareXs[] = {0, 5, 5, 0};
  const long long squareYs[] = {0, 0, 5, 5};
  const ClipperLib::Path subject = build(4, squareXs, squareYs);
  const ClipperLib::Path clip = build(4, clipXs, clipYs);
  const ClipperLib::PolyFillType fillTypes[] = {ClipperLib::pftPositive, ClipperLib::pftNegative,
                                                ClipperLib::pftNegative, ClipperLib::pftEvenOdd};
  ClipperLib::Clipper clipper(0);
  clipper.AddPath(subject, ClipperLib::ptSubject, true);
  clipper.AddPath(clip, ClipperLib::ptClip, true);
  ClipperLib::Path last;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      ClipperLib::Paths solution;
      const bool executed = clipper.Execute(ClipperLib::ctIntersection, solution, fillTypes[i], fillTypes[j]);
      if (solution.empty()) continue;
      std::cout << executed << ',' << solution.size() << separator << i << ", j is " << j << std::endl;
      last = solution.front();
    }
  }
  std::ofstream script(fileName);
  matlabBridge::FigureName("clipperFail").write(script);
  pathWriter("g", subject).write(script);
  pathWriter("b", clip).write(script);
  pathWriter("r+", last).write(script);
  script.flush();
}

/// Writes each result path with `style`, closed (Clipper does not repeat a path's first vertex).
void writeResults(std::ostream& os, const char* style, const ClipperLib::Paths& results) {
  for (const ClipperLib::Path& path : results) {
    Writer writer = pathWriter(style, path);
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
  Writer subjectWriter = pathWriter("g+-", subject);
  Writer ringWriter = pathWriter("b+-", ring);
  subjectWriter.close();
  ringWriter.close();
  matlabBridge::FigureName(figure).write(script);
  subjectWriter.write(script);
  ringWriter.write(script);
  writeResults(script, "r", results);
  script.flush();
}

}  // namespace

TEST(clipper, largenum) {
  const long long max = std::numeric_limits<long long>::max();
  std::cout << ClipperLib::hiRange << ' ' << max << ' ' << (ClipperLib::hiRange == max) << std::endl;
  std::cout << "max value is " << max << std::endl;
  const long long subjectXs[] = {4387414506071, 4157630003224, 3891577094948,
                                 3591914093955, 3261635133897, -3870280929772};
  const long long subjectYs[] = {2108535817006, 2483323859773, 2833299351411,
                                 3154965452493, 3445108181668, -440};
  const long long clipXs[] = {5717460464435, 3518437208883, 3518437208883, 5717460464435};
  const long long clipYs[] = {4398046511104, 4398046511104, 2199023255552, 2199023255552};
  ClipperLib::Path subject = build(6, subjectXs, subjectYs);
  ClipperLib::Path clip = build(4, clipXs, clipYs);
  std::reverse(clip.begin(), clip.end());
  ClipperLib::CleanPolygon(subject, 1.415);
  ClipperLib::CleanPolygon(clip, 1.415);
  ClipperLib::Clipper clipper(0);
  bool ap = clipper.AddPath(subject, ClipperLib::ptSubject, true);
  ASSERT_TRUE(ap);
  ap = clipper.AddPath(clip, ClipperLib::ptClip, true);
  ASSERT_TRUE(ap);
  ClipperLib::Paths solution;
  clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  std::ofstream script("clipperLarge.m");
  matlabBridge::FigureName("clipperLarge").write(script);
  pathWriter("g+-", subject).write(script);
  pathWriter("b+-", clip).write(script);
  for (const ClipperLib::Path& path : solution) pathWriter("r+-", path).write(script);
}

TEST(clipper, small) {
  const long long bandXs[] = {-1, 6, 6, -1};
  const long long bandYs[] = {2, 2, 4, 4};
  intersectUnderFillTypes(bandXs, bandYs, "i is ", "clippersmall.m");
}

TEST(clipper, request) {
  const long long subjectXs[] = {4721014781795280, 4721014781795280, 5438484791397062, 5438484791397062};
  const long long subjectYs[] = {1947418597490553, 1879088120385621, 1879088120385621, 1947418597490551};
  const long long clipXs[] = {4814313922692160, 4800114314395577, 4785679378820044,
                              4771009946699843, 4710004338769085, -3792559502082542};
  const long long clipYs[] = {1856220285199938, 1887294857627051, 1918260815746161,
                              1949116377458356, 2071399242770190, -450359};
  const ClipperLib::Path subject = build(4, subjectXs, subjectYs);
  const ClipperLib::Path clip = build(6, clipXs, clipYs);
  const ClipperLib::Paths solution = intersectEvenOdd(subject, clip);
  ClipperLib::Path result;
  if (!solution.empty()) {
    result = solution.front();
    std::ofstream results("results.txt");
    for (const ClipperLib::IntPoint& point : result)
      results << '(' << point.X << ',' << point.Y << ") " << std::endl;
  }
  std::ofstream script("clipperReq.m");
  Writer subjectWriter = pathWriter("g+-", subject);
  Writer clipWriter = pathWriter("b+-", clip);
  Writer resultWriter = pathWriter("r", result);
  subjectWriter.close();
  clipWriter.close();
  resultWriter.close();
  matlabBridge::FigureName("clipperReq").write(script);
  subjectWriter.write(script);
  clipWriter.write(script);
  resultWriter.write(script);
  script.flush();
}

TEST(clipper, miss) {
  const long long farXs[] = {14, 16, 16, 14};
  const long long farYs[] = {2, 2, 4, 4};
  intersectUnderFillTypes(farXs, farYs, " i is ", "clippermiss.m");
}

TEST(clipper, size) {
  std::cout << "Clipper integer values range from " << std::numeric_limits<long long>::min() << " to "
            << std::numeric_limits<long long>::max() << std::endl;
}

TEST(clipper, example) {
  const long long subjectRows[][2] = {
      {9081931755000444, 3852088701037340},  {9223372036854776, 4261755592555446},
      {8899528943709485, 4784327748787467},  {5665663308460032, 9168595685557330},
      {6920856759147015, 4512437454088893},  {6128204351779665, 2903238065584625},
      {4119204340890290, -4142963787133938}, {8746542643914421, 3787478073965549},
      {9043878658276244, 3593034637283243},  {9081931755000444, 3852088701037340},
      {9081931755000444, 3852088701037340}};
  const long long clipRows[][2] = {
      {6410775356470902, 2942958277678163},  {6286170965356830, 7405526866037764},
      {1298773977681875, 9202139602414040},  {-684110545974676, 4585850964304698},
      {-160563237570624, 1552192686524017},  {1159040607476757, -3928434943053781},
      {6771193485403109, -2127809313692678}, {6410775356470902, 2942958277678163},
      {6410775356470902, 2942958277678163}};
  ClipperLib::Path subject;
  appendRows(subject, subjectRows);
  ClipperLib::Path clip;
  appendRows(clip, clipRows);
  const ClipperLib::Paths solution = intersectEvenOdd(subject, clip);
  std::ofstream script("clipperExample.m");
  Writer subjectWriter = pathWriter("g+-", subject);
  Writer clipWriter = pathWriter("b+-", clip);
  subjectWriter.close();
  clipWriter.close();
  matlabBridge::FigureName("clipperReq").write(script);
  subjectWriter.write(script);
  clipWriter.write(script);
  writeResults(script, "r", solution);
  script.flush();
}

TEST(clipper, m85a) {
  clipQuadrilateral("clipper85a.m", "85a", m85aRows);
}

TEST(clipper, m85b) {
  clipQuadrilateral("clipper85b.m", "clipper85b", m85bRows);
}

TEST(algo, intersectp) {}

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
  Writer lowerWriter = pathWriter("g+", lower);
  Writer ringWriter = pathWriter("b+", ring);
  Writer upperWriter = pathWriter("c+", upper);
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
