// Failure texts whose source position is fixed: each names its file and a line of its own, whatever
// line the throwing statement stands on, and the texts below are the whole of what(). (The model's
// failures to grow its lists need a failing allocation; the allocation tests check those two.)
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Distance.h"
#include "Physiology.h"
#include "Polygon.h"
#include "ProblemSupport.h"
#include "Voronoi2D.h"
#include "boundaryproviders.h"
#include "persist.h"
#include "tavroxml.h"

namespace {

using namespace moving_boundary;

// These typedefs fix the type token in readVolume, "Volume<int,double,2>"; change the template
// arguments and that token must change with them.
typedef spatial::TPoint<int, 2> FixedPoint;
typedef spatial::Volume<int, double, 2> FixedVolume;

/// The universe the setup and problem rows initialise is put back.
class FixedPositionTest : public problem_test::ProblemFixture {
 protected:
  // Runs once before the first test of the suite, so the type is registered by the time a row
  // persists or reads a volume.
  static void SetUpTestSuite() { FixedVolume::registerType(); }
};

/// The raw bytes of a value.
template <class T>
std::string fixedRaw(T value) {
  // Copies the object representation, so the bytes follow the byte order and type sizes of the
  // machine running the test.
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

/// Reads a volume record made of the volume token, `kind` and `body`.
void readVolume(std::uint16_t kind, const std::string& body) {
  // `kind` goes in as two bytes with no separator before `body`. 65535 becomes FF FF, which the
  // expected text reports as -1: the reader takes the field as a signed 16-bit number.
  std::istringstream is("Volume<int,double,2>" + fixedRaw(kind) + body);
  FixedVolume v(is, nullptr);
}

/// The root element of `text`, which `doc` keeps.
const tinyxml2::XMLElement& rootOf(tinyxml2::XMLDocument& doc, const char* text) {
  // The result refers into `doc`, so each row declares its document first and keeps it alive until
  // the call under test has thrown.
  EXPECT_EQ(doc.Parse(text), tinyxml2::XML_SUCCESS) << text;
  return *doc.RootElement();
}

TEST_F(FixedPositionTest, TextsNameTheirFixedLine) {
  const struct {
    // std::function lets plain lambdas and those capturing `this` for the fixture's make() share
    // one table.
    std::function<void()> call;
    const char* text;
  } rows[] = {
      {[] { spatial::GeoLimit(5, 0); },
       "GeoLimit low value 5 may not be higher than high value 0 at ZERororu/Solver/include/GeoLimit:16"},
      {[] { spatial::DefaultDistancePolicy<long long>::convert(std::ldexp(1.0L, 63)); },
       "9.22337e+18 too big to be long at ZERororu/Solver/include/Distance:41"},
      {[] { spatial::fixDriftFromInt(3e9); },
       "3e+09 > max value 2147483647 at ZERororu/Solver/src/Voronoi32:31"},
      {[] { spatial::fixDriftFromInt(-3e9); },
       "-3e+09 < min value -2147483648 at ZERororu/Solver/src/Voronoi32:36"},
      {[] {
         // Two squares of four corners have four sides each once closed, so the segments run from
         // 0 to 7 and 8 is the first index past the end.
         FixedVolume v(2, nullptr);
         for (const FixedPoint& p : {FixedPoint(0, 0), FixedPoint(2, 0), FixedPoint(2, 2), FixedPoint(0, 2)})
           v.add(p);
         v.nextSection();
         for (const FixedPoint& p : {FixedPoint(5, 5), FixedPoint(6, 5), FixedPoint(6, 6), FixedPoint(5, 6)})
           v.add(p);
         v.close();
         v.getSegment(8);
       },
       "invalid call to get, index = 8 at ZERororu/Solver/src/Polygon:600"},
      {[] {
         // Never closed: two points give one segment, index 0, so index 1 already fails.
         FixedVolume v(1, nullptr);
         v.add(FixedPoint(0, 0));
         v.add(FixedPoint(1, 0));
         v.getSegment(1);
       },
       "invalid call to get, index = 1 at ZERororu/Solver/src/Polygon:600"},
      {[] {
         std::ostringstream os;
         // No point is added before persisting; the failure comes from writing the volume, not
         // from building it.
         FixedVolume(2, nullptr).persist(os);
       },
       "Can't find index of current pointer at ZERororu/Solver/src/Polygon:629"},
      {[] { readVolume(65535, ""); },
       "Volume readback number polys -1out of range 0 - 2 at ZERororu/Solver/src/Polygon:706"},
      {[] { readVolume(2, fixedRaw<std::uint64_t>(0) + fixedRaw<std::uint16_t>(0) + "\1" + fixedRaw(0.0)); },
       "Retrieved index 0 >= 0 at ZERororu/Solver/src/Polygon:422"},
      {[this] {
         problem_test::ProblemFields f;
         // Must stay above the 0.01 the problem allows, or the row would throw nothing.
         f.frontTimeStep = "0.5";
         f.species = {{"a", "1", "0", "1", ""}};
         f.hardTime = "true";
         make(f);
       },
       "hard set input time step 0.5 greater than maximum allowed by problem (0.01) at "
       "ZERororu/Solver/src/MovingBoundaryParabolicProblem:262"},
      {[this] { make(problem_test::ProblemFields())->reportProgress(0); },
       "percent value 0 must be between 1 and 99 at ZERororu/Solver/src/MovingBoundaryParabolicProblem:1838"},
      {[] { VolumeVariable("a").evaluateExpression(rateExpression, nullptr); },
       "Expression for Rate is null  at ZERororu/Solver/src/Variable:82"},
      {[] { VolumeVariable("a").setCurrSol(0, 1); },
       "currSol for Variable a is not allocated.  at ZERororu/Solver/src/Variable:114"},
      {[] { VolumeVariable("a").getCurrSol(0); },
       "currSol for Variable a is not allocated.  at ZERororu/Solver/src/Variable:123"},
      {[] { VolumeVariable("a").getCurrSol(); },
       "currSol for Variable a is not allocated.  at ZERororu/Solver/src/Variable:132"},
      {[] {
         problem_test::ProblemFields f;
         // Only the words true and false are accepted. The throw comes out of problemSetup, so no
         // problem object is needed here.
         f.hardTime = "yes";
         problem_test::problemSetup(f);
       },
       "invalid boolean string yes, must be 'true' or 'false' at ZERororu/Solver/src/MovingBoundarySetup:61"},
      {[] {
         tinyxml2::XMLDocument doc;
         frontFromXML(rootOf(doc, "<front><square/></front>"));
       },
       "Invalid XML for alternate front at ZERororu/Solver/src/boundaryproviders:484"},
      {[] {
         // \x06 is the length of "square", written as one byte before the key. The hex escape ends
         // there only because 's' is no hex digit; a key starting with a to f would be swallowed
         // into it.
         std::istringstream record("fixedBoundary\x06square");
         restoreFrontProvider(record);
       },
       "Invalid FixedBoundary restoration key square at ZERororu/Solver/src/boundaryproviders:378"},
      {[] {
         tinyxml2::XMLDocument doc;
         tavro_xml::get(rootOf(doc, "<MovingBoundarySetup/>"), "problem");
       },
       "missing XML element problem at tavrocommons/include/tavroxml:107"},
      {[] {
         // A sibling `high` is present, so the failure is about the missing `low` and not about an
         // empty parent.
         tinyxml2::XMLDocument doc;
         tavro_xml::convertChildElement<double>(rootOf(doc, "<xLimits><high>1</high></xLimits>"), "low");
       },
       "no element low at tavrocommons/include/tavroxml:45"},
  };
  for (const auto& row : rows) {
    // Stands in for the message when a row does not throw, so the comparison below fails with a
    // readable text.
    std::string text = "nothing thrown";
    try {
      row.call();
    } catch (const std::exception& e) {
      text = e.what();
    }
    // Compares the entire text, position included. A mismatch is not fatal, so the remaining rows
    // still run.
    EXPECT_EQ(text, row.text);
  }
}

}  // namespace
