// Failure texts whose source position is fixed: each names its file and a line of its own, whatever
// line the throwing statement stands on, and the texts below are the whole of what(). (The model's
// failures to grow its lists need a failing allocation; the allocation tests check those two.)
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "GeometryTestState.h"
#include "Physiology.h"
#include "ProblemSupport.h"
#include "boundaryproviders.h"
#include "tavroxml.h"

namespace {

using namespace moving_boundary;

/// The universe the setup row initialises is put back.
class FixedPositionTest : public geometry_test::GeometryStateTest {};

/// The root element of `text`, which `doc` keeps.
const tinyxml2::XMLElement& rootOf(tinyxml2::XMLDocument& doc, const char* text) {
  EXPECT_EQ(doc.Parse(text), tinyxml2::XML_SUCCESS) << text;
  return *doc.RootElement();
}

TEST_F(FixedPositionTest, TextsNameTheirFixedLine) {
  const struct {
    std::function<void()> call;
    const char* text;
  } rows[] = {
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
         tinyxml2::XMLDocument doc;
         tavro_xml::convertChildElement<double>(rootOf(doc, "<xLimits><high>1</high></xLimits>"), "low");
       },
       "no element low at tavrocommons/include/tavroxml:45"},
  };
  for (const auto& row : rows) {
    std::string text = "nothing thrown";
    try {
      row.call();
    } catch (const std::exception& e) {
      text = e.what();
    }
    EXPECT_EQ(text, row.text);
  }
}

}  // namespace
