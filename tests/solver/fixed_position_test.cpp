// Failure texts whose source position is fixed: each names its file and a line of its own, whatever
// line the throwing statement stands on, and the texts below are the whole of what().
//
// An exception while appending to the model's lists can only be a failed allocation, so this program's
// allocation functions are replaced: a test can make the next allocation fail.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "../ReplacedAllocation.h"
#include "GeometryTestState.h"
#include "Physiology.h"
#include "ProblemSupport.h"
#include "boundaryproviders.h"
#include "tavroxml.h"

namespace {

/// Set by a test: the next allocation fails with std::bad_alloc, once.
bool failNextAllocation = false;

}  // namespace

void* replacedAllocation(std::size_t size) {
  if (failNextAllocation) {
    failNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

namespace {

using namespace moving_boundary;

/// The universe the setup row initialises is put back.
class FixedPositionTest : public geometry_test::GeometryStateTest {
 protected:
  void TearDown() override {
    failNextAllocation = false;
    geometry_test::GeometryStateTest::TearDown();
  }
};

/// The root element of `text`, which `doc` keeps.
const tinyxml2::XMLElement& rootOf(tinyxml2::XMLDocument& doc, const char* text) {
  EXPECT_EQ(doc.Parse(text), tinyxml2::XML_SUCCESS) << text;
  return *doc.RootElement();
}

/// The model refuses an item whose list cannot grow; the item is released once, by its owner.
void addWithFailingList(bool subdomain) {
  Physiology model;
  if (subdomain) {
    auto cell = std::make_unique<VolumeSubdomain>("cell", &model);
    failNextAllocation = true;
    model.addSubdomain(std::move(cell));
  } else {
    auto a = std::make_unique<VolumeVariable>("a");
    failNextAllocation = true;
    model.addVariable(std::move(a));
  }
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
      {[] { addWithFailingList(false); },
       "error adding Species a: std::bad_alloc at ZERororu/Solver/src/Physiology:83"},
      {[] { addWithFailingList(true); },
       "error adding subdomain cell: std::bad_alloc at ZERororu/Solver/src/Physiology:98"},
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
