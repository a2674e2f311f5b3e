// The solver setup: read from the XML element `problem`, persisted (without domain and model), copied
// with a shared model.
#include "MovingBoundarySetup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "GeoLimit.h"
#include "Logger.h"
#include "Physiology.h"
#include "Universe.h"
#include "persist.h"
#include "sourceposition.h"
#include "tavroxml.h"

namespace moving_boundary {

namespace {

using tavro_xml::convertChildElement;
using tavro_xml::queryElement;

/// The limits below the child `name` of `problem`: low then high, finite and low not above high.
spatial::GeoLimit readLimits(const tinyxml2::XMLElement& problem, const char* name) {
  const tinyxml2::XMLElement& limits = tavro_xml::get(problem, name);
  const double low = convertChildElement<double>(limits, "low");
  const double high = convertChildElement<double>(limits, "high");
  // Tested before the GeoLimit is made, because a NaN answers false to an ordering comparison and
  // so could slip past a test for low above high.
  if (!std::isfinite(low) || !std::isfinite(high)) {
    THROW_WITH_POSITION(std::domain_error,
                        name << " low " << low << " and high " << high << " must be finite");
  }
  return spatial::GeoLimit(low, high);
}

/// The text of the optional child `name`, or `otherwise`.
std::string optionalText(const tinyxml2::XMLElement& parent, const char* name, const std::string& otherwise) {
  const std::pair<bool, std::string> found = queryElement<std::string>(parent, name);
  return found.first ? found.second : otherwise;
}

/// hardTime: "true" or "false" in any case, false when absent.
bool readHardTime(const tinyxml2::XMLElement& problem) {
  const std::string text = optionalText(problem, "hardTime", "false");
  std::string lower = text;
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold. The folding works on a copy, so the error message shows
  // the text as it was given.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  tavro_util::throwAt<std::domain_error>("invalid boolean string " + text + ", must be 'true' or 'false'",
                                         "ZERororu/Solver/src/MovingBoundarySetup", 61);
}

/// The attribute `name` of a `subdomain` or `species` element; std::invalid_argument when missing.
std::string attribute(const tinyxml2::XMLElement& element, const char* name) {
  const char* value = element.Attribute(name);
  // tinyxml2 gives a null pointer for a missing attribute, and building the returned std::string
  // from null would be undefined.
  if (value == nullptr) {
    THROW_WITH_POSITION(std::invalid_argument,
                        "XML element " << element.Name() << " has no attribute " << name);
  }
  return value;
}

/// Whether the type attribute says "point" ("volume" gives false); other texts are refused.
bool isPointType(const tinyxml2::XMLElement& element) {
  const std::string type = attribute(element, "type");
  // Compared exactly, so "Point" is refused, unlike the hardTime text, which is accepted in any
  // case.
  if (type == "point") return true;
  if (type == "volume") return false;
  THROW_WITH_POSITION(std::invalid_argument, "XML element " << element.Name() << " attribute type '" << type
                                                            << "' is neither 'volume' nor 'point'");
}

/// The optional expression child `name` of a species goes to its slot.
void optionalExpression(Variable& variable, const tinyxml2::XMLElement& species, const char* name,
                        ExpressionIndex index) {
  const std::pair<bool, std::string> text = queryElement<std::string>(species, name);
  // Without the child, the slot stays as the variable's constructor left it.
  if (text.first) variable.setExpression(index, text.second);
}

/// The species of one subdomain element, in document order.
void readSpecies(Physiology& physiology, Subdomain& subdomain, const tinyxml2::XMLElement& element) {
  for (const tinyxml2::XMLElement* species = element.FirstChildElement("species"); species != nullptr;
       species = species->NextSiblingElement("species")) {
    const std::string name = attribute(*species, "name");
    std::unique_ptr<Variable> variable;
    if (isPointType(*species)) {
      variable = std::make_unique<PointVariable>(name);
    } else {
      variable = std::make_unique<VolumeVariable>(name);
    }
    const std::string initial = convertChildElement<std::string>(*species, "initial");
    const std::string source = convertChildElement<std::string>(*species, "source");
    variable->setExpression(initialExpression, initial);
    variable->setExpression(rateExpression, source);
    optionalExpression(*variable, *species, "diffusion", diffusionExpression);
    optionalExpression(*variable, *species, "advectVelocityFunctionX", velocityXExpression);
    optionalExpression(*variable, *species, "advectVelocityFunctionY", velocityYExpression);
    // The variable is moved into the physiology and the subdomain is given what addVariable
    // returns. The expressions must be set before this line, because the local pointer is empty
    // afterwards.
    subdomain.addVariable(physiology.addVariable(std::move(variable)));
  }
}

/// The subdomains below `physiology`, each with its species.
void readPhysiology(Physiology& physiology, const tinyxml2::XMLElement& element) {
  for (const tinyxml2::XMLElement* sub = element.FirstChildElement("subdomain"); sub != nullptr;
       sub = sub->NextSiblingElement("subdomain")) {
    const bool point = isPointType(*sub);
    const std::string name = attribute(*sub, "name");
    std::unique_ptr<Subdomain> subdomain;
    if (point) {
      const std::string x = convertChildElement<std::string>(*sub, "positionX");
      const std::string y = convertChildElement<std::string>(*sub, "positionY");
      subdomain = std::make_unique<PointSubdomain>(name, &physiology, x, y);
    } else {
      subdomain = std::make_unique<VolumeSubdomain>(name, &physiology);
    }
    // The subdomain goes into the physiology before its species are read: the local pointer is
    // given away here, and readSpecies works through the pointer that addSubdomain returns.
    Subdomain* added = physiology.addSubdomain(std::move(subdomain));
    readSpecies(physiology, *added, *sub);
  }
}

}  // namespace

// Both setupProblem and the restoring constructor start from these values. After a restore, fields
// that the record does not hold, such as numNodes and the limits, still have them.
MovingBoundarySetup::MovingBoundarySetup()
    : numNodes(),
      xLimits(),
      yLimits(),
      frontToNodeRatio(5),
      redistributionMode(0),
      redistributionVersion(0),
      redistributionFrequency(0),
      extrapolationMethod(0),
      maxTime(0),
      hardTime(false),
      reserved(0) {}

// Has an effect beyond the returned setup: it initialises the shared Universe<2> with the limits
// and node counts. That happens before the remaining elements are read, so an exception from one
// of those leaves the Universe already initialised.
MovingBoundarySetup MovingBoundarySetup::setupProblem(const tinyxml2::XMLElement& element, int numNodes) {
  MovingBoundarySetup setup;
  const tinyxml2::XMLElement& problem = tavro_xml::get(element, "problem");
  const spatial::GeoLimit x = readLimits(problem, "xLimits");
  const spatial::GeoLimit y = readLimits(problem, "yLimits");
  setup.xLimits = CoordVect(x.low(), x.high());
  setup.yLimits = CoordVect(y.low(), y.high());
  Universe<2>::CountArray counts;
  // The value -1 asks for the counts in the XML, say 40 by 60; another number such as 50 sets 50
  // by 50 and leaves numNodesX and numNodesY unread.
  if (numNodes == -1) {
    counts[0] = convertChildElement<unsigned short>(problem, "numNodesX");
    counts[1] = convertChildElement<unsigned short>(problem, "numNodesY");
  } else {
    counts[0] = counts[1] = static_cast<unsigned short>(numNodes);
  }
  setup.numNodes = IndexVect(counts[0], counts[1]);
  Universe<2>::get().init({x, y}, counts);

  setup.frontToNodeRatio = convertChildElement<double>(problem, "frontToNodeRatio");
  setup.redistributionMode = convertChildElement<unsigned int>(problem, "redistributionMode");
  setup.redistributionVersion = convertChildElement<unsigned int>(problem, "redistributionVersion");
  setup.redistributionFrequency = convertChildElement<unsigned int>(problem, "redistributionFrequency");
  setup.extrapolationMethod = convertChildElement<unsigned int>(problem, "extrapolationMethod");
  setup.maxTime = convertChildElement<double>(problem, "maxTime");
  setup.outputTimeStep = optionalText(problem, "outputTimeStep", "");

  const std::pair<bool, std::string> legacyStep = queryElement<std::string>(problem, "timeStep");
  // With timeStep 0.1 and neither newer element, the front and solver steps both become "0.1".
  // With frontTimeStep 0.05 as well, both become "0.05" and the legacy value is not used.
  if (legacyStep.first) {
    // The literal text 0 counts as absent: the legacy step stands in for it.
    setup.frontTimeStep = optionalText(problem, "frontTimeStep", "0");
    setup.solverTimeStep = optionalText(problem, "solverTimeStep", "0");
    // The front step must be settled first, because the solver step falls back to it and not to
    // the legacy step directly. The comparison is by text, so "0.0" counts as a given value.
    if (setup.frontTimeStep == "0") setup.frontTimeStep = legacyStep.second;
    if (setup.solverTimeStep == "0") setup.solverTimeStep = setup.frontTimeStep;
    if (tavro_util::Logger::instance.enabled(tavro_util::Logger::warn)) {
      tavro_util::Logger::instance.destination().report(
          "legacy timeTime replaced by frontTimeStep and solverTimeStep", true);
    }
  } else {
    // Without a legacy step nothing stands in for these two, and a literal 0 is kept as given.
    setup.frontTimeStep = convertChildElement<std::string>(problem, "frontTimeStep");
    setup.solverTimeStep = convertChildElement<std::string>(problem, "solverTimeStep");
  }
  setup.hardTime = readHardTime(problem);
  setup.frontVelocityFunctionX = convertChildElement<std::string>(problem, "frontVelocityFunctionX");
  setup.frontVelocityFunctionY = convertChildElement<std::string>(problem, "frontVelocityFunctionY");
  setup.levelFunction = optionalText(problem, "levelFunction", "");

  const tinyxml2::XMLElement& physiology = tavro_xml::get(problem, "physiology");
  // Filled through the reference before the setup is returned. Copies of the setup share this
  // object, so a change to the model made through one of them shows in the others.
  setup.physiology_ = std::make_shared<Physiology>();
  readPhysiology(*setup.physiology_, physiology);
  return setup;
}

void MovingBoundarySetup::registerType() {
  // The typeid given here is the same one that persist and the restoring constructor hand to
  // TokenT, so the three must go on naming the same type.
  tavro_persist::Registrar::registerTypeToken("Moving Boundary Setup", typeid(MovingBoundarySetup));
}

// The fields are written without names, so the restoring constructor must read the same ones in
// the same order and with the same text type. A field added here has to be added there, and
// records saved before such a change would no longer line up.
void MovingBoundarySetup::persist(std::ostream& os) const {
  typedef tavro_persist::StdString<unsigned char> Text;
  tavro_persist::TokenT<bool>::insert(os, typeid(MovingBoundarySetup));
  tavro_persist::binaryWrite(os, frontToNodeRatio);
  tavro_persist::binaryWrite(os, maxTime);
  Text::save(os, frontTimeStep);
  Text::save(os, solverTimeStep);
  tavro_persist::binaryWrite(os, hardTime);
  Text::save(os, levelFunction);
  Text::save(os, frontVelocityFunctionX);
  Text::save(os, frontVelocityFunctionY);
  tavro_persist::binaryWrite(os, reserved);
}

// Delegating first gives defined values to the fields that the record lacks. The type token is
// checked before the first field is read, so that a record of another type is not taken for a
// setup.
MovingBoundarySetup::MovingBoundarySetup(std::istream& is) : MovingBoundarySetup() {
  typedef tavro_persist::StdString<unsigned char> Text;
  tavro_persist::TokenT<bool>::check(is, typeid(MovingBoundarySetup));
  tavro_persist::binaryRead(is, frontToNodeRatio);
  tavro_persist::binaryRead(is, maxTime);
  Text::restore(is, frontTimeStep);
  Text::restore(is, solverTimeStep);
  std::uint8_t hard = 0;
  // Read as a byte and compared with zero, because copying an arbitrary byte straight into a bool
  // could give it a value that is neither true nor false.
  tavro_persist::binaryRead(is, hard);
  hardTime = hard != 0;
  Text::restore(is, levelFunction);
  Text::restore(is, frontVelocityFunctionX);
  Text::restore(is, frontVelocityFunctionY);
  tavro_persist::binaryRead(is, reserved);
}

}  // namespace moving_boundary
