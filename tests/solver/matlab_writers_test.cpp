// The MATLAB script writers: exact statements for polygons, collections, scatter sets, single
// statements, patches and the debug switchboard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "MatLabDebug.h"
#include "MatlabPatch.h"
#include "MatlabPolygon.h"
#include "MatlabPolygons.h"
#include "MatlabScatter.h"
#include "MatlabStatements.h"
#include "sorvantaAdapt.h"

namespace {

/// What a writer's write() produced.
template <class W>
std::string written(const W& writer) {
  // Taking the writer by const reference lets the tests pass temporaries such as
  // FigureName("dual") directly.
  std::ostringstream os;
  writer.write(os);
  return os.str();
}

// Vertex k becomes row k of the matrix, counted from 1, with x in column 1 and y in column 2. A
// width of 0 leaves the 'LineWidth' argument out of the plot call.
TEST(MatlabPolygon, WritesTheSevenLineScript) {
  matlabBridge::TPolygon<int> p("b-", 0, 6, "p");
  p.add(0, 0);
  p.add(3, 4);
  EXPECT_EQ(
      written(p),
      "hold on;\nclear p;\np(1,1) = 0;\np(1,2) = 0;\np(2,1) = 3;\np(2,2) = 4;\nplot(p(:,1),p(:,2),'b-');\n");
}

TEST(MatlabPolygon, EmptyWidthAndPrecision) {
  matlabBridge::TPolygon<long long> empty("g+-");
  EXPECT_EQ(written(empty), "%plotPolygonMatrix empty\n");

  // The second argument is the line width and the third the number of significant digits, so
  // 3.14159 is written as 3.14. The matrix takes its default name because none is given.
  matlabBridge::Polygon wide("r", 3, 3);
  wide.add(3.14159, -2.5e-7);
  EXPECT_EQ(written(wide),
            "hold on;\nclear plotPolygonMatrix;\nplotPolygonMatrix(1,1) = 3.14;\n"
            "plotPolygonMatrix(1,2) = -2.5e-07;\nplot(plotPolygonMatrix(:,1),plotPolygonMatrix(:,2),'r',"
            "'LineWidth',3);\n");
}

TEST(MatlabPolygon, CloseAppendsTheFirstVertexOnce) {
  matlabBridge::TPolygon<long long> p("k");
  // The exception is caught by hand because its exact text is compared; FAIL() ends the test if
  // close() returns normally on a polygon without vertices.
  try {
    p.close();
    FAIL();
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "close( ):no points");
  }
  p.add(1, 2);
  p.add(5, 6);
  p.close();
  // The last vertex already equals the first after the previous call, so this one adds nothing:
  // (1,2), (5,6), (1,2) stays at three vertices.
  p.close();
  ASSERT_EQ(p.vertices().size(), 3u);
  EXPECT_EQ(p.vertices().back(), std::make_pair(1LL, 2LL));
}

// A quote inside a MATLAB string literal is written twice. Left single, it would end the literal
// after the b, and the rest of the style would be read as statements.
TEST(MatlabPolygon, QuotesInTheStyleAreDoubled) {
  matlabBridge::TPolygon<int> p("b');delete('x", 0, 6, "p");
  p.add(1, 1);
  EXPECT_THAT(written(p), ::testing::HasSubstr("plot(p(:,1),p(:,2),'b'');delete(''x');\n"));
}

TEST(MatlabGenerator, NumberFollowsTheName) {
  EXPECT_EQ(matlabBridge::MatlabGenerator("q", 2).vName(), "q2");
  EXPECT_EQ(matlabBridge::MatlabGenerator("q").vName(), "q");
}

// Four polygons share two colours, so polygon k takes colour k modulo 2 and the styles run +y, +m,
// +y, +m. The number in the comments cycles with the colours as 1, 0, 1, 0 and does not count up
// to 4.
TEST(MatlabPolygons, ColoursCycleWithCounterComments) {
  matlabBridge::TPolygons<int> c("+", 0, 6, {'y', 'm'}, "c");
  for (int k = 0; k < 4; k++) {
    c.add(k, 0);
    c.add(k, 1);
    c.nextPolygon();
  }
  const std::string text = written(c);
  std::vector<std::string> plots, comments;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // The 17 below is the length of "% polygon number ", so just the digits are kept.
    if (line.rfind("plot(", 0) == 0) plots.push_back(line);
    if (line.rfind("% polygon number ", 0) == 0) comments.push_back(line.substr(17));
  }
  ASSERT_EQ(plots.size(), 4u);
  EXPECT_EQ(plots[0], "plot(c(:,1),c(:,2),'+y');");
  EXPECT_EQ(plots[1], "plot(c(:,1),c(:,2),'+m');");
  EXPECT_EQ(plots[2], "plot(c(:,1),c(:,2),'+y');");
  EXPECT_EQ(plots[3], "plot(c(:,1),c(:,2),'+m');");
  EXPECT_EQ(comments, (std::vector<std::string>{"1", "0", "1", "0"}));
  EXPECT_EQ(text.find("hold on;"), 0u);
}

TEST(MatlabPolygons, EmptyCollectionsAndRings) {
  const matlabBridge::Polygons none("k");
  EXPECT_EQ(written(none), "%plotPolygonsMatrix collection empty\n");

  // An empty colour list leaves the style as it is, here 'k' with nothing appended.
  matlabBridge::TPolygons<int> rings("k", 0, 6, {}, "r");
  const std::vector<std::vector<spatial::TPoint<int, 2>>> input = {{}, {spatial::TPoint<int, 2>(1, 2)}};
  sorvantaAdapt::copyVectorsInto(rings, input);
  // The name is set after the rings were copied and still applies to them, since the statements
  // are made in write(). The empty ring counts in the numbering, so the first area written is
  // area2.
  rings.setAreaName("area");
  EXPECT_EQ(written(rings),
            "hold on;\n%r element empty\nclear r;\nr(1,1) = 1;\nr(1,2) = 2;\nplot(r(:,1),r(:,2),'k');\n"
            "area2 = polyarea(r(:,1),r(:,2));\n");
}

TEST(MatlabPolygons, PendingVerticesAreWrittenLast) {
  matlabBridge::TPolygons<int> c("k", 2, 6, {}, "c");
  // No nextPolygon() follows, so this vertex is still in the ring being built; write() must put
  // that ring out too.
  c.add(4, 5);
  EXPECT_EQ(written(c),
            "hold on;\nclear c;\nc(1,1) = 4;\nc(1,2) = 5;\nplot(c(:,1),c(:,2),'k','LineWidth',2);\n");
}

TEST(MatlabAdapt, CopiesPointsConverted) {
  matlabBridge::TPolygon<long long> p("k");
  sorvantaAdapt::copyVectorInto(p, std::vector<spatial::TPoint<int, 2>>{{-1, 2}, {3, -4}});
  ASSERT_EQ(p.vertices().size(), 2u);
  EXPECT_EQ(p.vertices()[1], std::make_pair(3LL, -4LL));
}

TEST(MatlabScatter, FilledOpenAndEmpty) {
  // The arguments are colour, marker size, filled and matrix name; filled adds 'fill' to the
  // scatter call.
  matlabBridge::TScatter<long> filled('g', 2, true, "s");
  filled.add(1, -2);
  EXPECT_EQ(written(filled),
            "hold on;\nclear s;\ns(1,1) = 1;\ns(1,2) = -2;\nscatter(s(:,1),s(:,2),2,'g', 'fill');\n");
  matlabBridge::TScatter<double> open('r', 5, false);
  open.add(0.5, 0.25);
  EXPECT_THAT(written(open),
              ::testing::EndsWith("scatter(scatterPlotMatrix(:,1),scatterPlotMatrix(:,2),5,'r');\n"));
  // An empty set still reports its size, colour and fill mode in the comment line that replaces
  // the plot.
  EXPECT_EQ(written(matlabBridge::TScatter<int>('r', 5, false)), "%scatterPlotMatrix 5, r open empty\n");
  EXPECT_EQ(written(matlabBridge::TScatter<int>('g', 2, true)), "%scatterPlotMatrix 2, g fill empty\n");
}

TEST(MatlabStatements, WriteOneLineEach) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {written(matlabBridge::FigureName("dual")), "figure('Name','dual');\n"},
      {written(matlabBridge::FigureName("it's")), "figure('Name','it''s');\n"},
      {written(matlabBridge::Text(1.5, -2, "3,4")), "text(1.5,-2,'3,4');\n"},
      {written(matlabBridge::Text(0, 1, "a'b")), "text(0,1,'a''b');\n"},
      {written(matlabBridge::ConsoleMessage("step done")), "fprintf(1,'step done\\n');\n"},
      {written(matlabBridge::ConsoleMessage("50% isn't \\ all")), "fprintf(1,'50%% isn''t \\\\ all\\n');\n"},
      {written(matlabBridge::PauseSeconds(0.5)), "pause(0.5);\n"},
      {written(matlabBridge::PauseSeconds(0)), "pause\n"},
      {written(matlabBridge::PauseSeconds(std::nan(""))), "pause(nan);\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
  std::ostringstream os;
  os << matlabBridge::FigureLimits<int>(-1, -2, 3, 4);
  EXPECT_EQ(os.str(), "axis([-1,3,-2,4]);\n");
}

TEST(MatlabMovie, NumbersFramesFromOne) {
  std::ostringstream os;
  matlabBridge::Movie movie(os, "M");
  movie.recordFrame();
  movie.recordFrame();
  movie.play(1, 4);
  EXPECT_EQ(os.str(), "M(1) = getframe;\nM(2) = getframe;\nmovie(M,1,4);\n");
  // frame() is the number the next recorded frame will get, so it is 3 after two frames.
  EXPECT_EQ(movie.frame(), 3);
}

TEST(MatlabPatch, WritesCheckOnlyWithACheckFunction) {
  matlabBridge::Patch plain(nullptr, nullptr, nullptr);
  // The range starts inverted, so the first setValue() replaces both ends. The upper end has to be
  // lowest(), because numeric_limits<double>::min() is a small positive number and would stay
  // above the negative values set below.
  EXPECT_EQ(plain.minValue(), std::numeric_limits<double>::max());
  EXPECT_EQ(plain.maxValue(), std::numeric_limits<double>::lowest());
  plain.add(0, 0);
  plain.setValue(-3);
  plain.setValue(-1);
  EXPECT_EQ(plain.minValue(), -3);
  EXPECT_EQ(plain.maxValue(), -1);
  EXPECT_EQ(written(plain),
            "hold on;\nclear patchMatrix;\npatchMatrix(1, 1) = 0;\npatchMatrix(1, 2) = 0;\n"
            "patch(patchMatrix(:,1),patchMatrix(:,2),-1,'CDataMapping','scaled');\n");

  matlabBridge::Patch checked("area", "polyarea", "1e-3");
  // No vertex is added, yet the check statements are still written after the patch.
  checked.setValue(0.5);
  EXPECT_THAT(written(checked),
              ::testing::EndsWith("patchMatrixarea = 0.5;\n"
                                  "patchMatrixcheck = polyarea(patchMatrix(:,1),patchMatrix(:,2));\n"
                                  "assert( abs(patchMatrixcheck - 0.5) < 1e-3);\n"));
  // A null name falls back to the suffix "value", a null tolerance to 1e-5, and a value that was
  // not set is written as 0.
  matlabBridge::Patch defaults(nullptr, "f", nullptr);
  EXPECT_THAT(written(defaults), ::testing::HasSubstr("patchMatrixvalue = 0;\n"));
  EXPECT_THAT(written(defaults), ::testing::HasSubstr(") < 1e-5);\n"));
}

TEST(MatlabDebug, EveryChannelIsOff) {
  for (const char* channel :
       {"edgefind", "frontmove", "frontmovefull", "tiling", "tilingmovie", "collectmass", ""})
    EXPECT_FALSE(matlabBridge::MatLabDebug::instance.on(channel)) << channel;
  // There is no stream while the channels are off, so callers have to ask on() before they write.
  EXPECT_EQ(matlabBridge::MatLabDebug::instance.stream(), nullptr);
}

}  // namespace
