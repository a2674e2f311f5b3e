// Groups mbs, persist (three cases) and memory: the solver setup's checks over the sample setup
// document, which parses but lacks redistributionMode, so the cases that would read it skip.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <limits>
#include <string>
#include <vector>

#include "MovingBoundaryParabolicProblem.h"
#include "MovingBoundarySetup.h"
#include "Universe.h"
#include "samplesetup.inc"

namespace {

/// Parses the sample setup document into `doc`.
tinyxml2::XMLError parseSample(tinyxml2::XMLDocument& doc) {
  return doc.Parse(sampleSetupDocument, std::numeric_limits<size_t>::max());
}

}  // namespace

TEST(mbs, lifetime) {
  tinyxml2::XMLDocument doc;
  const tinyxml2::XMLError rcode = parseSample(doc);
  ASSERT_TRUE(rcode == tinyxml2::XML_SUCCESS);
  const moving_boundary::MovingBoundarySetup mbs;
  GTEST_SKIP() << "skipping - XML doc missing required element <redistributionMode>";
}

TEST(persist, speciesSpecification) {
  GTEST_SKIP() << "Skipping test for SpeciesSpecification, class refactored away";
}

TEST(persist, movingBoundarySetup) {
  moving_boundary::Universe<2>::get().destroy();
  tinyxml2::XMLDocument doc;
  const tinyxml2::XMLError rcode = parseSample(doc);
  ASSERT_TRUE(rcode == tinyxml2::XML_SUCCESS);
  moving_boundary::MovingBoundarySetup::registerType();
  GTEST_SKIP() << "skipping - XML doc missing required element <redistributionMode>";
}

TEST(memory, vector) {
  std::vector<std::string> a;
  a.push_back("moe");
  a.push_back("curly");
  std::vector<std::string> b(a);
  std::vector<std::string> c(a);
  b = c;
  ASSERT_TRUE(a == b);
  ASSERT_TRUE(a == c);
  ASSERT_TRUE(b == c);
}

TEST(persist, movingBoundaryProblem) {
  tinyxml2::XMLDocument doc;
  const tinyxml2::XMLError rcode = parseSample(doc);
  ASSERT_TRUE(rcode == tinyxml2::XML_SUCCESS);
  moving_boundary::MovingBoundarySetup::registerType();
  moving_boundary::MovingBoundaryParabolicProblem::registerType();
  GTEST_SKIP() << "skipping - XML doc missing required element <redistributionMode>";
}
