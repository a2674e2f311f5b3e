// Runs the scripts the MATLAB writers produce through GNU Octave, headless; a missing Octave is a skip,
// or a failure under CI.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../sorvanta/sorvanta_test_support.h"
#include "MatlabPatch.h"
#include "MatlabPolygon.h"
#include "MatlabPolygons.h"
#include "MatlabScatter.h"
#include "MatlabStatements.h"
#include "sorvantaAdapt.h"
#include "test_clients.h"

namespace {

/// Writes `text` to `path`.
void writeFile(const std::string& path, const std::string& text) {
  // The stream closes when the function returns, so the whole script is on disk before Octave is
  // started on it.
  std::ofstream out(path);
  out << text;
}

/// The scripts under test, each named after what it draws.
std::vector<std::pair<std::string, std::string>> scripts() {
  std::vector<std::pair<std::string, std::string>> all;
  std::ostringstream polygon;
  matlabBridge::FigureName("it's a polygon").write(polygon);
  matlabBridge::TPolygon<int> ints("b-", 0, 6, "p");
  ints.add(0, 0);
  ints.add(3, 4);
  ints.add(5, -1);
  ints.close();
  ints.write(polygon);
  matlabBridge::Polygon doubles("g+-", 3);
  doubles.add(0.5, 0.25);
  doubles.add(-1e-7, 12345.678);
  doubles.write(polygon);
  // With no vertices the writer puts out a single comment line, which Octave must accept as well.
  matlabBridge::TPolygon<long long>("r").write(polygon);
  // The corners go in as x, y, x, y but come out as axis([-1,6,-2,5]).
  polygon << matlabBridge::FigureLimits<int>(-1, -2, 6, 5);
  all.emplace_back("writerpolygon.m", polygon.str());

  std::ostringstream collection;
  matlabBridge::Polygons rings("+", 0, 6, {'y', 'm', 'c', 'g', 'b', 'k'});
  rings.setAreaName("ringArea");
  // The empty first ring still takes number 1, so the areas are assigned to ringArea2 and
  // ringArea3.
  sorvantaAdapt::copyVectorsInto(rings, std::vector<std::vector<spatial::TPoint<int, 2>>>{
                                            {}, {{0, 0}, {1, 0}, {1, 1}}, {{2, 2}, {3, 2}, {2, 3}}});
  rings.write(collection);
  matlabBridge::Polygons("k").write(collection);
  all.emplace_back("writerpolygons.m", collection.str());

  std::ostringstream scatter;
  matlabBridge::TScatter<double> open('r', 5, false);
  open.add(0.5, 1.5);
  open.add(2, 3);
  open.write(scatter);
  matlabBridge::TScatter<int> filled('g', 2, true);
  filled.add(1, 1);
  filled.write(scatter);
  matlabBridge::TScatter<long>('k', 3, true).write(scatter);
  all.emplace_back("writerscatter.m", scatter.str());

  std::ostringstream statements;
  matlabBridge::Text(0.5, 1, "3,4 'quoted'").write(statements);
  // Percent sign, quote and backslash each need their own escape to pass through the string
  // literal and fprintf's format.
  matlabBridge::ConsoleMessage("50% isn't \\ done").write(statements);
  matlabBridge::PauseSeconds(0.5).write(statements);
  matlabBridge::PauseSeconds(0).write(statements);
  // Movie takes the stream up front and has no separate write call, so where its calls stand
  // decides where its statements land in the script.
  matlabBridge::Movie movie(statements, "M");
  movie.recordFrame();
  movie.recordFrame();
  movie.play(1, 4);
  // The outline is a 2 by 1 rectangle, so polyarea returns 2 and the generated assert holds for
  // setValue(2); a value off by 1e-3 or more would stop the script.
  matlabBridge::Patch patch("area", "polyarea", "1e-3");
  patch.add(0, 0);
  patch.add(2, 0);
  patch.add(2, 1);
  patch.add(0, 1);
  patch.setValue(2);
  patch.write(statements);
  // Without a check function no assert is written, so -1 need not match the triangle's area of
  // 0.5.
  matlabBridge::Patch plain(nullptr, nullptr, nullptr);
  plain.add(0, 0);
  plain.add(1, 0);
  plain.add(0, 1);
  plain.setValue(-1);
  plain.write(statements);
  all.emplace_back("writerstatements.m", statements.str());
  return all;
}

// Octave's runner for the tests keeps figures invisible; pause, getframe and movie do nothing there,
// getframe returning an empty frame.
TEST(MatlabOctave, WrittenScriptsRunWithoutError) {
  const sorvanta_test::TempDir dir;
  std::vector<std::string> files;
  for (const auto& script : scripts()) {
    files.push_back(dir.file(script.first));
    writeFile(files.back(), script.second);
  }
  const tavro_clients::Opened opened = tavro_clients::openWith("octave", files);
  // The skip returns from the test here; other nonzero statuses fail at the next check.
  if (opened.status == 77) GTEST_SKIP() << opened.output;
  EXPECT_EQ(opened.status, 0) << opened.output;
  EXPECT_NE(opened.output.find("50% isn't \\ done\n"), std::string::npos) << opened.output;
  // A status of 0 alone would not show that the whole list was run; the 4 is the number of pairs
  // scripts() returns.
  EXPECT_NE(opened.output.find("4 of 4 scripts ran without error"), std::string::npos) << opened.output;
}

}  // namespace
