// Fuzz target of the solver's XML setup: arbitrary bytes are parsed as a document and its root given to
// setupProblem on a cleared universe; a setup that is read has its symbol tables built and its record
// written and read back. Only the documented failures may come out: the standard logic errors of the
// XML access, limits, universe and records, the null-expression runtime error, and the expression
// library's exceptions.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Exception.h"
#include "MovingBoundarySetup.h"
#include "Physiology.h"
#include "Universe.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (moving_boundary::MovingBoundarySetup::registerType(), true);
  (void)registered;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return 0;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (root == nullptr) return 0;
  try {
    readSetup(*root);
  } catch (const std::logic_error&) {
  } catch (const std::runtime_error&) {
  } catch (const Tavro::Exception&) {
  }
  return 0;
}
