// The solver setup read from XML: every field, node counts, legacy time steps, hardTime, refused
// documents and what they leave in the universe, the model's subdomains and species, and the
// setup's record.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Exception.h"
#include "GeometryTestState.h"
#include "MovingBoundarySetup.h"
#include "Physiology.h"
#include "ThrowsBeginning.h"
#include "samplesetup.inc"

namespace {

using moving_boundary::MovingBoundarySetup;
using moving_boundary::Universe;

// The other tests edit this text through replaced(), which looks for exact fragments such as
// "<maxTime>2.5</maxTime>", so a change of spacing or values here makes those searches fail. The
// redistribution and extrapolation settings run from 1 to 4, so two of them read in each other's
// place would show.
const std::string completeSetup =
    "<MovingBoundarySetup><problem>"
    "<xLimits><low>-1</low><high>1</high></xLimits>"
    "<yLimits><low>-2</low><high>2</high></yLimits>"
    "<numNodesX>10</numNodesX><numNodesY>20</numNodesY>"
    "<frontToNodeRatio>4</frontToNodeRatio>"
    "<redistributionMode>1</redistributionMode><redistributionVersion>2</redistributionVersion>"
    "<redistributionFrequency>3</redistributionFrequency><extrapolationMethod>4</extrapolationMethod>"
    "<maxTime>2.5</maxTime><outputTimeStep>0.5</outputTimeStep>"
    "<frontTimeStep>0.1</frontTimeStep><solverTimeStep>0.2</solverTimeStep>"
    "<hardTime>false</hardTime>"
    "<frontVelocityFunctionX>1</frontVelocityFunctionX><frontVelocityFunctionY>y</frontVelocityFunctionY>"
    "<levelFunction>x*x+y*y-1</levelFunction>"
    "<physiology>"
    "<subdomain type=\"volume\" name=\"cell\">"
    "<species name=\"a\" type=\"volume\"><initial>1</initial><source>-a</source><diffusion>0.5</diffusion>"
    "<advectVelocityFunctionX>0.5</advectVelocityFunctionX></species>"
    "<species name=\"b\" type=\"volume\"><initial>x</initial><source>a-b</source><diffusion>1</diffusion>"
    "<advectVelocityFunctionY>0</advectVelocityFunctionY></species>"
    "</subdomain>"
    "<subdomain type=\"point\" name=\"pt\"><positionX>0</positionX><positionY>t</positionY>"
    "<species name=\"p\" type=\"point\"><initial>0</initial><source>1</source></species>"
    "</subdomain>"
    "</physiology></problem></MovingBoundarySetup>";

/// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // A fragment that is not found fails the test here; otherwise the test would go on with the
  // unedited document and might pass for the wrong reason.
  EXPECT_NE(at, std::string::npos) << from;
  // std::string::replace throws std::out_of_range for a start of npos, hence the second check
  // after the non-fatal expectation.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

/// Fixture: the universe starts cleared and comes back as it was, with the logger's level.
class SetupTest : public geometry_test::GeometryStateTest {
 protected:
  // Reading a document initialises and locks the one shared universe, so each test starts by
  // clearing it. A test that reads several documents that get that far calls destroy() again
  // between them.
  void SetUp() override { Universe<2>::get().destroy(); }
  /// setupProblem over the root element of `document`.
  static MovingBoundarySetup read(const std::string& document, int numNodes = -1) {
    // The parsed document dies when read() returns while the tests go on using the setup, so a
    // setup may keep no pointer into the XML.
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(document.c_str()), tinyxml2::XML_SUCCESS);
    return MovingBoundarySetup::setupProblem(*doc.RootElement(), numNodes);
  }
  /// The text of what reading `document` throws.
  static std::string failureOf(const std::string& document) {
    try {
      read(document);
    } catch (const std::exception& e) {
      // The text ends with the source position of the throw, so callers compare only its
      // beginning.
      return e.what();
    }
    // This matches none of the expected beginnings, so a document accepted by mistake fails the
    // caller's comparison.
    return "nothing thrown";
  }
};

TEST_F(SetupTest, ReadsEveryFieldAndInitialisesTheUniverse) {
  const MovingBoundarySetup s = read(completeSetup);
  EXPECT_EQ(s.numNodes.i, 10);
  EXPECT_EQ(s.numNodes.j, 20);
  // Both limit pairs store the low end in x and the high end in y, so yLimits.x is the low end of
  // the y axis, not a coordinate along x.
  EXPECT_EQ(s.xLimits.x, -1);
  EXPECT_EQ(s.xLimits.y, 1);
  EXPECT_EQ(s.yLimits.x, -2);
  EXPECT_EQ(s.yLimits.y, 2);
  EXPECT_EQ(s.frontToNodeRatio, 4);
  EXPECT_EQ(s.redistributionMode, 1u);
  EXPECT_EQ(s.redistributionVersion, 2u);
  EXPECT_EQ(s.redistributionFrequency, 3u);
  EXPECT_EQ(s.extrapolationMethod, 4u);
  EXPECT_EQ(s.maxTime, 2.5);
  // The three time steps stay as the document's text, unlike maxTime, which is converted to a
  // number. They are therefore compared as strings.
  EXPECT_EQ(s.outputTimeStep, "0.5");
  EXPECT_EQ(s.frontTimeStep, "0.1");
  EXPECT_EQ(s.solverTimeStep, "0.2");
  EXPECT_FALSE(s.hardTime);
  EXPECT_EQ(s.frontVelocityFunctionX, "1");
  EXPECT_EQ(s.frontVelocityFunctionY, "y");
  EXPECT_EQ(s.levelFunction, "x*x+y*y-1");
  EXPECT_EQ(s.reserved, 0);
  const Universe<2>& u = Universe<2>::get();
  // Reading has a side effect beyond the returned setup: the universe is locked with the
  // document's limits and node counts. Index 0 is the x axis and index 1 the y axis.
  EXPECT_TRUE(u.locked());
  EXPECT_EQ(u.limits()[1], spatial::GeoLimit(-2, 2));
  EXPECT_EQ(u.numNodes()[0], 10);
  EXPECT_EQ(u.numNodes()[1], 20);

  moving_boundary::Physiology* model = s.physiology();
  ASSERT_NE(model, nullptr);
  // These counts are asserted, not just expected, because the lines below index into the lists and
  // would reach past the end of a shorter one.
  ASSERT_EQ(model->getNumVolumeVariables(), 2u);
  ASSERT_EQ(model->getNumPointVariables(), 1u);
  ASSERT_EQ(model->getNumVolumeSubdomains(), 1u);
  ASSERT_EQ(model->getNumPointSubdomains(), 1u);
  EXPECT_EQ(model->getVolumeVariable(1).getName(), "b");
  EXPECT_EQ(model->getVolumeSubdomain(0).getName(), "cell");
  EXPECT_EQ(model->getVolumeSubdomain(0).getVariables().size(), 2u);
  // Addresses are compared: the subdomain refers to the very variable object the model holds, not
  // to a copy with the same name.
  EXPECT_EQ(model->getPointSubdomain(0).getVariables().front(), &model->getPointVariable(0));
  EXPECT_EQ(model->getPointSubdomain(0).getYExpression().infix(), "t");
  model->buildSymbolTable();
  // Species a has the x velocity 0.5 and counts as advected. Species b does have a velocity
  // element, but its value is 0, so the presence of the element alone does not decide it.
  EXPECT_TRUE(model->getVolumeVariable(0).isAdvected());
  EXPECT_FALSE(model->getVolumeVariable(1).isAdvected());
}

// The count is kept in 16 bits: 65556 is 65536 + 20, so it ends up as 20, the same as the first
// argument. Both axes get that count although the y range is twice as long as the x range.
TEST_F(SetupTest, NodeCountArgumentIsUsedForBothAxesIn16Bits) {
  std::string withoutCounts =
      replaced(completeSetup, "<numNodesX>10</numNodesX><numNodesY>20</numNodesY>", "");
  for (int argument : {20, 65556}) {
    Universe<2>::get().destroy();
    const MovingBoundarySetup s = read(withoutCounts, argument);
    EXPECT_EQ(s.numNodes.i, 20);
    EXPECT_EQ(s.numNodes.j, 20);
    EXPECT_EQ(Universe<2>::get().numNodes()[1], 20);
  }
}

// A front step that is missing or "0" takes the legacy step. A missing solver step takes the
// resulting front step, not the legacy one: with timeStep 0.1 and frontTimeStep 0.05 both become
// 0.05. A solver step that is present keeps its text, even "0.0".
TEST_F(SetupTest, LegacyTimeStepStandsInForMissingOrZeroSteps) {
  const struct {
    const char* steps;
    const char* front;
    const char* solver;
  } rows[] = {{"<timeStep>0.1</timeStep>", "0.1", "0.1"},
              {"<timeStep>0.1</timeStep><frontTimeStep>0.05</frontTimeStep>", "0.05", "0.05"},
              {"<timeStep>0.1</timeStep><frontTimeStep>0</frontTimeStep>", "0.1", "0.1"},
              {"<timeStep>0.1</timeStep><frontTimeStep>0</frontTimeStep><solverTimeStep>0.3</solverTimeStep>",
               "0.1", "0.3"},
              {"<timeStep>0.1</timeStep><solverTimeStep>0.0</solverTimeStep>", "0.1", "0.0"}};
  for (const auto& row : rows) {
    Universe<2>::get().destroy();
    const MovingBoundarySetup s = read(replaced(
        completeSetup, "<frontTimeStep>0.1</frontTimeStep><solverTimeStep>0.2</solverTimeStep>", row.steps));
    EXPECT_EQ(s.frontTimeStep, row.front) << row.steps;
    EXPECT_EQ(s.solverTimeStep, row.solver) << row.steps;
  }
}

TEST_F(SetupTest, LegacyTimeStepIsReportedAtLevelWarn) {
  // Only the front step is exchanged for the legacy one and the solver step stays, so a single
  // substitution is enough to cause the report.
  const std::string legacy =
      replaced(completeSetup, "<frontTimeStep>0.1</frontTimeStep>", "<timeStep>1</timeStep>");
  for (tavro_util::Logger::Level level : {tavro_util::Logger::warn, tavro_util::Logger::fatal}) {
    Universe<2>::get().destroy();
    tavro_util::Logger::instance.set(level);
    ::testing::internal::CaptureStdout();
    read(legacy);
    // The whole line is compared, newline included. At level fatal the same document is read
    // without any output.
    const std::string expected = level == tavro_util::Logger::warn
                                     ? "legacy timeTime replaced by frontTimeStep and solverTimeStep\n"
                                     : "";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected);
  }
}

// The front step is still 0.1 here, yet it does not fill in for the missing solver step: that
// happens only when the document has a timeStep.
TEST_F(SetupTest, StepsAreRequiredWithoutTheLegacyStep) {
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>(
      [] { read(replaced(completeSetup, "<solverTimeStep>0.2</solverTimeStep>", "")); },
      "no element solverTimeStep at "));
}

// A missing element means false, and upper or lower case makes no difference. Any other word, such
// as yes, is refused with a domain_error instead of being taken as false.
TEST_F(SetupTest, HardTimeIsTrueOrFalseInAnyCase) {
  const struct {
    const char* element;
    bool value;
  } rows[] = {{"<hardTime>TRUE</hardTime>", true}, {"", false}, {"<hardTime>False</hardTime>", false}};
  for (const auto& row : rows) {
    Universe<2>::get().destroy();
    EXPECT_EQ(read(replaced(completeSetup, "<hardTime>false</hardTime>", row.element)).hardTime, row.value)
        << row.element;
  }
  Universe<2>::get().destroy();
  // The expected text stops at the colon before the line number, so moving code within the source
  // file does not break the test.
  EXPECT_TRUE(throwsBeginning<std::domain_error>(
      [] { read(replaced(completeSetup, "<hardTime>false</hardTime>", "<hardTime>yes</hardTime>")); },
      "invalid boolean string yes, must be 'true' or 'false' at ZERororu/Solver/src/MovingBoundarySetup:"));
}

TEST_F(SetupTest, OnlyTheFirstProblemIsRead) {
  // Cutting the closing root tag off the first document and the opening one off the second joins
  // them into one root with two problem elements. Their maxTime, 2.5 or 7, tells which was read.
  const std::string first =
      completeSetup.substr(0, completeSetup.size() - std::string("</MovingBoundarySetup>").size());
  const std::string second = replaced(completeSetup, "<maxTime>2.5</maxTime>", "<maxTime>7</maxTime>")
                                 .substr(std::string("<MovingBoundarySetup>").size());
  EXPECT_EQ(read(first + second).maxTime, 2.5);
}

// The limits are checked in more than one way. Low 2 above high 1 fails the order check, but -inf
// is below 1 and a NaN compares false with any number, so those need the separate test for finite
// values.
TEST_F(SetupTest, BadLimitsFailBeforeTheUniverseIsTouched) {
  const struct {
    const char* limits;
    const char* text;
  } rows[] = {{"<low>2</low><high>1</high>", "GeoLimit low value 2 may not be higher than high value 1"},
              {"<low>-inf</low><high>1</high>", "xLimits low -inf and high 1 must be finite"},
              {"<low>0</low><high>nan</high>", "xLimits low 0 and high nan must be finite"},
              {"<low>0</low>", "no element high"}};
  for (const auto& row : rows) {
    const std::string text = failureOf(replaced(completeSetup, "<low>-1</low><high>1</high>", row.limits));
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with the expected words.
    EXPECT_EQ(text.rfind(row.text, 0), 0u) << text;
    // Each row fails before the universe is initialised, which is why this loop needs no destroy()
    // between documents.
    EXPECT_FALSE(Universe<2>::get().locked()) << row.limits;
  }
}

// The universe is set up before maxTime is converted, and the failure does not undo that: it stays
// locked with the limits -1 to 1 of the refused document.
TEST_F(SetupTest, BadMaxTimeFailsAfterTheUniverseIsInitialised) {
  EXPECT_TRUE(throwsBeginning<std::domain_error>(
      [] { read(replaced(completeSetup, "<maxTime>2.5</maxTime>", "<maxTime>soon</maxTime>")); },
      "Can't convert XML element 'maxTime'"));
  EXPECT_TRUE(Universe<2>::get().locked());
  EXPECT_EQ(Universe<2>::get().limits()[0], spatial::GeoLimit(-1, 1));
}

TEST_F(SetupTest, SampleDocumentLacksRedistributionMode) {
  // The length pins the included text, so an accidental edit of the sample shows here before the
  // checks that depend on its content.
  EXPECT_EQ(std::string(sampleSetupDocument).size(), 1224u);
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([] { read(sampleSetupDocument); },
                                                     "no element redistributionMode at "));
  // Limits and node counts are read before redistributionMode, so the refused sample still leaves
  // its own values in the universe.
  const Universe<2>& u = Universe<2>::get();
  EXPECT_TRUE(u.locked());
  EXPECT_EQ(u.limits()[0], spatial::GeoLimit(-1.5, 2.1));
  EXPECT_EQ(u.limits()[1], spatial::GeoLimit(-1.5, 2.1));
  EXPECT_EQ(u.numNodes()[0], 19);
  EXPECT_EQ(u.numNodes()[1], 19);
}

TEST_F(SetupTest, SpeciesKindIsItsOwnAndLooseSpeciesAreIgnored) {
  // Species b becomes a point species inside the volume subdomain, and an extra species is placed
  // directly under physiology, outside any subdomain.
  const std::string document = replaced(
      replaced(completeSetup, "<species name=\"b\" type=\"volume\">", "<species name=\"b\" type=\"point\">"),
      "<physiology>", "<physiology><species name=\"loose\" type=\"volume\"><initial>1</initial></species>");
  const MovingBoundarySetup s = read(document);
  moving_boundary::Physiology& model = *s.physiology();
  // Only a is left as a volume variable, since the loose species is not counted. Species b comes
  // before p in the document and so takes point index 0, while the volume subdomain still lists it
  // second.
  EXPECT_EQ(model.getNumVolumeVariables(), 1u);
  ASSERT_EQ(model.getNumPointVariables(), 2u);
  EXPECT_EQ(model.getPointVariable(0).getName(), "b");
  EXPECT_EQ(model.getVolumeSubdomain(0).getVariables().at(1), &model.getPointVariable(0));
}

// Unlike hardTime, the type is compared with its case: 'Volume' is refused. The messages tell a
// missing attribute from one with an unknown value.
TEST_F(SetupTest, SubdomainsAndSpeciesNeedTypeAndName) {
  const struct {
    const char* from;
    const char* to;
    const char* text;
  } rows[] = {
      {"<subdomain type=\"volume\" name=\"cell\">", "<subdomain name=\"cell\">",
       "XML element subdomain has no attribute type at "},
      {"<subdomain type=\"volume\" name=\"cell\">", "<subdomain type=\"volume\">",
       "XML element subdomain has no attribute name at "},
      {"<subdomain type=\"volume\" name=\"cell\">", "<subdomain type=\"Volume\" name=\"cell\">",
       "XML element subdomain attribute type 'Volume' is neither 'volume' nor 'point' at "},
      {"<species name=\"a\" type=\"volume\">", "<species type=\"volume\">",
       "XML element species has no attribute name at "},
      {"<species name=\"a\" type=\"volume\">", "<species name=\"a\">",
       "XML element species has no attribute type at "},
      {"<species name=\"a\" type=\"volume\">", "<species name=\"a\" type=\"surface\">",
       "XML element species attribute type 'surface' is neither 'volume' nor 'point' at "},
  };
  for (const auto& row : rows) {
    Universe<2>::get().destroy();
    EXPECT_TRUE(throwsBeginning<std::invalid_argument>(
        [&] { read(replaced(completeSetup, row.from, row.to)); }, row.text))
        << row.to;
  }
}

TEST_F(SetupTest, MissingRequiredPartsAreNamed) {
  const struct {
    const char* from;
    const char* to;
    const char* text;
  } rows[] = {
      {"<problem>", "<problemo>", "missing XML element problem"},
      {"<physiology>", "<biology>", "missing XML element physiology"},
      {"<positionX>0</positionX>", "", "no element positionX"},
      {"<initial>1</initial>", "", "no element initial"},
      {"<frontVelocityFunctionY>y</frontVelocityFunctionY>", "", "no element frontVelocityFunctionY"}};
  for (const auto& row : rows) {
    Universe<2>::get().destroy();
    std::string document = replaced(completeSetup, row.from, row.to);
    // An empty replacement removes a whole element, but a renamed opening tag needs its closing
    // tag renamed too, or the XML would not parse. Adding 1 skips the '<', so "<problem>" gives
    // "</problem>".
    if (*row.to != '\0')
      document = replaced(document, std::string("</") + (row.from + 1), std::string("</") + (row.to + 1));
    EXPECT_EQ(failureOf(document).rfind(row.text, 0), 0u) << row.text;
  }
  Universe<2>::get().destroy();
  // A lone minus sign is no complete expression, so here the failure comes from parsing the
  // expression, not from a missing XML part.
  EXPECT_THROW(read(replaced(completeSetup, "<source>-a</source>", "<source>-</source>")), ParserException);
}

TEST_F(SetupTest, CopiesShareTheModel) {
  const MovingBoundarySetup s = read(completeSetup);
  const MovingBoundarySetup copy(s);
  // The copy holds the same model pointer, so a change to the model made through one setup is seen
  // through the other.
  EXPECT_EQ(copy.physiology(), s.physiology());
  EXPECT_EQ(copy.levelFunction, s.levelFunction);
  EXPECT_EQ(copy.maxTime, s.maxTime);
  EXPECT_EQ(copy.numNodes.j, s.numNodes.j);
}

// The bytes of a value as they lie in memory, so the expected record matches only in the byte
// order and type sizes of the machine running the test. T must be trivially copyable.
template <class T>
std::string setupRaw(T value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// A text in the record is one length byte followed by its characters without a terminator: "0.1"
// becomes the byte 3 and three characters.
std::string counted(const std::string& text) {
  return setupRaw(static_cast<unsigned char>(text.size())) + text;
}

TEST_F(SetupTest, RecordHoldsTheTokenAndNineFields) {
  MovingBoundarySetup::registerType();
  MovingBoundarySetup s = read(completeSetup);
  // The document says false, so setting true makes sure that the byte 1 in the record comes from
  // the field and not from a default.
  s.hardTime = true;
  std::ostringstream os;
  s.persist(os);
  // The order is part of the format: token, ratio, maximum time, front and solver steps, hardTime
  // in one byte, level function, the two velocities and the reserved double. That makes 21 bytes
  // of token and 47 of fields.
  const std::string expected = "Moving Boundary Setup" + setupRaw(4.0) + setupRaw(2.5) + counted("0.1") +
                               counted("0.2") + setupRaw<std::uint8_t>(1) + counted("x*x+y*y-1") +
                               counted("1") + counted("y") + setupRaw(0.0);
  EXPECT_EQ(os.str(), expected);
  std::istringstream is(os.str());
  const MovingBoundarySetup back(is);
  // The reader must use up exactly what was written; a leftover byte would shift whatever follows
  // in the same stream.
  EXPECT_EQ(is.peek(), EOF);
  EXPECT_EQ(back.frontToNodeRatio, 4);
  EXPECT_EQ(back.maxTime, 2.5);
  EXPECT_EQ(back.frontTimeStep, "0.1");
  EXPECT_EQ(back.solverTimeStep, "0.2");
  EXPECT_TRUE(back.hardTime);
  EXPECT_EQ(back.levelFunction, "x*x+y*y-1");
  EXPECT_EQ(back.frontVelocityFunctionX, "1");
  EXPECT_EQ(back.frontVelocityFunctionY, "y");
  EXPECT_EQ(back.reserved, 0);
  // The model, the node counts and the output step are not part of the record, so a setup read
  // back has them empty and cannot replace one read from XML.
  EXPECT_EQ(back.physiology(), nullptr);
  EXPECT_EQ(back.numNodes.i, 0);
  EXPECT_EQ(back.outputTimeStep, "");
}

TEST_F(SetupTest, TextsLongerThan255CharactersCannotBeWritten) {
  MovingBoundarySetup::registerType();
  MovingBoundarySetup s;
  // The length has to fit in one byte. Cut to 8 bits, 300 would become 44 and the reader would
  // lose its place, so writing throws instead.
  s.levelFunction = std::string(300, 'x');
  std::ostringstream os;
  EXPECT_THROW(s.persist(os), std::out_of_range);
}

TEST_F(SetupTest, RecordWithAnotherTokenIsRefused) {
  MovingBoundarySetup::registerType();
  // The token has the right length and differs only in its last letter. The 64 zero bytes are more
  // than the 30 that nine fields with empty texts need, so the refusal cannot come from a stream
  // that is too short.
  std::istringstream is("Moving Boundary Setuq" + std::string(64, '\0'));
  EXPECT_THROW(MovingBoundarySetup back(is), std::invalid_argument);
}

}  // namespace
