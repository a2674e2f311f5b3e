// Runs the scripts the MATLAB writers produce through GNU Octave, headless, when octave-cli is
// installed; reports a skip otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MatlabPatch.h"
#include "MatlabPolygon.h"
#include "MatlabPolygons.h"
#include "MatlabScatter.h"
#include "MatlabStatements.h"
#include "sorvantaAdapt.h"

namespace {

/// Whether a program is found on the search path.
bool installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

/// Writes `text` to `path`.
void writeFile(const std::string& path, const std::string& text) {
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
  matlabBridge::TPolygon<long long>("r").write(polygon);
  polygon << matlabBridge::FigureLimits<int>(-1, -2, 6, 5);
  all.emplace_back("writerpolygon.m", polygon.str());

  std::ostringstream collection;
  matlabBridge::Polygons rings("+", 0, 6, {'y', 'm', 'c', 'g', 'b', 'k'});
  rings.setAreaName("ringArea");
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
  matlabBridge::ConsoleMessage("50% isn't \\ done").write(statements);
  matlabBridge::PauseSeconds(0.5).write(statements);
  matlabBridge::PauseSeconds(0).write(statements);
  matlabBridge::Movie movie(statements, "M");
  movie.recordFrame();
  movie.recordFrame();
  movie.play(1, 4);
  matlabBridge::Patch patch("area", "polyarea", "1e-3");
  patch.add(0, 0);
  patch.add(2, 0);
  patch.add(2, 1);
  patch.add(0, 1);
  patch.setValue(2);
  patch.write(statements);
  matlabBridge::Patch plain(nullptr, nullptr, nullptr);
  plain.add(0, 0);
  plain.add(1, 0);
  plain.add(0, 1);
  plain.setValue(-1);
  plain.write(statements);
  all.emplace_back("writerstatements.m", statements.str());
  return all;
}

// Figures stay invisible; pause, getframe and movie do nothing, getframe returning an empty frame.
const char* const prelude =
    "graphics_toolkit('gnuplot');\n"
    "set(0, 'defaultfigurevisible', 'off');\n"
    "addpath([pwd() '/stubs']);\n";

TEST(MatlabOctave, WrittenScriptsRunWithoutError) {
  if (!installed("octave-cli")) GTEST_SKIP() << "octave-cli is not installed";
  char dirTemplate[] = "/tmp/tavro_octave_XXXXXX";
  const char* dir = mkdtemp(dirTemplate);
  ASSERT_NE(dir, nullptr);
  const std::string base(dir);
  const std::string stubs = base + "/stubs";
  ASSERT_EQ(mkdir(stubs.c_str(), 0700), 0);
  writeFile(stubs + "/pause.m", "function pause(varargin)\nend\n");
  writeFile(stubs + "/movie.m", "function movie(varargin)\nend\n");
  writeFile(stubs + "/getframe.m",
            "function frame = getframe(varargin)\n  frame = struct('cdata', zeros(1, 1, 3, 'uint8'), "
            "'colormap', []);\n"
            "end\n");

  std::ostringstream driver;
  driver << prelude;
  for (const auto& script : scripts()) {
    writeFile(base + "/" + script.first, script.second);
    driver << "try\n  source('" << script.first << "');\ncatch err\n  fprintf(2, 'FAILED " << script.first
           << ": %s\\n', err.message);\n  exit(1);\nend\n";
  }
  driver << "fprintf(1, 'all scripts ran\\n');\nexit(0);\n";
  writeFile(base + "/driver.m", driver.str());

  const std::string log = base + "/octave.log";
  const std::string command =
      "cd '" + base +
      "' && timeout 120 octave-cli --norc --no-history --quiet --no-window-system driver.m"
      " </dev/null >'" +
      log + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream output;
  output << in.rdbuf();
  EXPECT_EQ(status, 0) << output.str();
  EXPECT_NE(output.str().find("50% isn't \\ done\n"), std::string::npos) << output.str();
  EXPECT_NE(output.str().find("all scripts ran"), std::string::npos) << output.str();
  std::system(("rm -rf '" + base + "'").c_str());
}

}  // namespace
