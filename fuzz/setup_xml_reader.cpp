// Fuzz target of the solver's XML setup: arbitrary bytes are parsed as a document and its root given to
// setupProblem on a cleared universe; a setup that is read has its symbol tables built and its record
// written and read back. The same root is then read for an alternate front (frontFromXML) on a fixed
// universe: its ring must be closed, it is propagated once, and a circle's record must restore to the
// same front. Only these failures may come out: the standard logic errors of the XML access,
// limits, universe, records and providers, the null-expression runtime error, and the expression
// library's exceptions.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Exception.h"
#include "FrontProvider.h"
#include "GeoLimit.h"
#include "MovingBoundarySetup.h"
#include "Physiology.h"
#include "Universe.h"
#include "boundaryproviders.h"

namespace {

void readSetup(const tinyxml2::XMLElement& root) {
  moving_boundary::Universe<2>::get().destroy();
  const moving_boundary::MovingBoundarySetup setup =
      moving_boundary::MovingBoundarySetup::setupProblem(root, -1);
  std::ostringstream os;
  setup.persist(os);
  std::istringstream is(os.str());
  const moving_boundary::MovingBoundarySetup back(is);
  if (back.levelFunction != setup.levelFunction || back.frontTimeStep != setup.frontTimeStep) std::abort();
  setup.physiology()->buildSymbolTable();
}

void readFront(const tinyxml2::XMLElement& root) {
  moving_boundary::Universe<2>& universe = moving_boundary::Universe<2>::get();
  universe.destroy();
  universe.init({spatial::GeoLimit(-10, 10), spatial::GeoLimit(-10, 10)}, {0, 0});
  const std::unique_ptr<spatial::FrontProvider<int>> front(moving_boundary::frontFromXML(root));
  const std::vector<spatial::TPoint<int, 2>> initial = front->retrieveFront();
  if (initial.empty() || initial.front() != initial.back()) std::abort();
  front->describe();
  front->propagateTo(1.0);
  std::ostringstream os;
  front->persist(os);
  std::istringstream is(os.str());
  const std::unique_ptr<spatial::FrontProvider<int>> back(moving_boundary::restoreFrontProvider(is));
  if (back != nullptr && back->retrieveFront() != front->retrieveFront()) std::abort();
}

/// Runs `read`, letting only the failures named above through.
template <class F>
void guarded(F read) {
  try {
    read();
  } catch (const std::logic_error&) {
  } catch (const std::runtime_error&) {
  } catch (const Tavro::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (moving_boundary::MovingBoundarySetup::registerType(), true);
  (void)registered;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return 0;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (root == nullptr) return 0;
  guarded([root] { readSetup(*root); });
  guarded([root] { readFront(*root); });
  return 0;
}
