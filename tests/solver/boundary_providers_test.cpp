// The analytic front providers: rings, motion and scaling, descriptions, XML elements, the circle's
// record and its restoration, and the refusals of steps, points and records that would give a wrong
// ring; the front-tracking callbacks as a problem implements them.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ios>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Exception.h"
#include "Expression.h"
#include "GeometryTestState.h"
#include "SorvantaCallbacks.h"
#include "ThrowsBeginning.h"
#include "World.h"
#include "boundaryproviders.h"
#include "persist.h"

namespace {

using moving_boundary::circleFront;
using moving_boundary::expandingCircle;
using moving_boundary::frontFromXML;
using moving_boundary::restoreFrontProvider;

// Owns what the factories return: circleFront, expandingCircle, frontFromXML and
// restoreFrontProvider all hand out raw pointers that the caller must delete.
typedef std::unique_ptr<spatial::FrontProvider<int>> Provider;
typedef spatial::TPoint<int, 2> WorldPoint;
typedef std::vector<WorldPoint> Ring;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

/// Every test runs on the universe [-50, 50] x [-50, 50] without nodes; the state comes back after.
class BoundaryProviders : public geometry_test::GeometryStateTest {
 protected:
  // Tests may call initUniverse again to change the world in mid-test.
  void SetUp() override { initUniverse(spatial::GeoLimit(-50, 50), spatial::GeoLimit(-50, 50)); }

  // Fetches the world anew on each call, so worldOf converts with the universe in force at that
  // moment, including one a test has just set up.
  static const moving_boundary::World<int, 2>& world() { return moving_boundary::World<int, 2>::get(); }
  static WorldPoint worldOf(double x, double y) { return world().toWorld(spatial::TPoint<double, 2>(x, y)); }

  /// The provider named by the document's root element.
  static Provider fromXML(const char* xml) {
    // The document dies when this function returns, while the tests go on using the provider, so a
    // provider must not depend on the XML after its construction.
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS) << xml;
    return Provider(frontFromXML(*doc.RootElement()));
  }
  /// What `provider` persists.
  static std::string record(const spatial::FrontProvider<int>& provider) {
    std::ostringstream os;
    provider.persist(os);
    return os.str();
  }
  /// The provider restored from `bytes`, read from a stream whose failed reads throw.
  static Provider restored(const std::string& bytes) {
    std::istringstream is(bytes);
    // With these bits set, a read past the end throws ios_base::failure instead of leaving the
    // provider with unread values.
    is.exceptions(std::ios::badbit | std::ios::failbit);
    // The result may be null, as for a rectangle's record, so a test that goes on to use it relies
    // on the record being a circle's.
    return Provider(restoreFrontProvider(is));
  }
};

// The angles run from 0 in steps of 0.3 while below 2 pi: 6.283 / 0.3 is 20.9, so there are 21
// angles, and the repeated first point makes 22. Point 5 therefore lies at angle 1.5,
// counterclockwise from east.
TEST_F(BoundaryProviders, CircleRingStartsEastClosesAndMovesAlongX) {
  const Provider circle(circleFront(3, 4, 12, 0.3, 2));
  const Ring ring = circle->retrieveFront();
  ASSERT_EQ(ring.size(), 22u);
  EXPECT_EQ(ring.front(), worldOf(15, 4));
  EXPECT_EQ(ring[5], worldOf(3 + 12 * std::cos(1.5), 4 + 12 * std::sin(1.5)));
  EXPECT_EQ(ring.back(), ring.front());
  // World scale 3796250; from the step on, 12 significant digits.
  EXPECT_EQ(circle->describe(),
            "Circle at 3,4 of radius 12 theta step 0.3 with 22 points and x velocity 7592500\n");

  EXPECT_TRUE(circle->propagateTo(2));
  const Ring moved = circle->retrieveFront();
  ASSERT_EQ(moved.size(), ring.size());
  // Velocity 2 for time 2 moves the circle 4 problem units, which is 4 * 3796250 = 15185000 world
  // units. The shift is a whole number added to finished integer points, so each x can be compared
  // exactly and y stays as it was.
  const long long shift = static_cast<long long>(4 * world().theScale());
  for (std::size_t i = 0; i < ring.size(); i++) {
    EXPECT_EQ(moved[i][0], ring[i][0] + shift) << i;
    EXPECT_EQ(moved[i][1], ring[i][1]) << i;
  }
}

// Adding one half and then truncating is not symmetric about zero: 0.7 gives trunc(1.2) = 1, but
// -0.7 gives trunc(-0.2) = 0, and -1.7 gives trunc(-1.2) = -1. Rounding to nearest would give -1
// and -2 for the last two cases.
TEST_F(BoundaryProviders, ShiftIsTruncatedAfterAddingOneHalf) {
  // Times are given as world distances d: the shift is trunc(d + 0.5), truncated toward zero.
  const struct {
    double velocity, distance;
    int shift;
  } cases[] = {{2, 0.3, 0}, {2, 0.7, 1}, {2, 1.7, 2}, {-2, -0.7, 0}, {-2, -1.7, -1}};
  for (const auto& c : cases) {
    const Provider circle(circleFront(0, 0, 1, 1, c.velocity));
    const Ring ring = circle->retrieveFront();
    // Turns the wanted world distance into a time by dividing by the speed in world units.
    // Velocity and distance have the same sign in each case, so the time is positive.
    circle->propagateTo(c.distance / (c.velocity * world().theScale()));
    EXPECT_EQ(circle->retrieveFront().front()[0], ring.front()[0] + c.shift) << c.distance;
  }
}

// The circle is moved before it is recorded, so equal rings show that the record carries the
// motion as well as the starting shape. Recording the restored circle again must give the same
// bytes, which would reveal a field lost on the way.
TEST_F(BoundaryProviders, CircleRecordRestoresTheSameFront) {
  const Provider circle(circleFront(3, 4, 12, 0.3, 2));
  circle->propagateTo(2);
  const std::string bytes = record(*circle);
  // The start up to and including the point count takes 13 + 7 + 6 * 8 + 8 = 76 bytes; the other
  // 462 belong to the 22 points, 21 bytes each.
  EXPECT_EQ(bytes.size(), 538u);
  const Provider back = restored(bytes);
  ASSERT_TRUE(back != nullptr);
  EXPECT_EQ(back->retrieveFront(), circle->retrieveFront());
  EXPECT_EQ(back->describe(), circle->describe());
  EXPECT_EQ(record(*back), bytes);
}

TEST_F(BoundaryProviders, RestoredRingIsTheRecordedOne) {
  // A ring recorded under another world comes back as recorded, not recomputed.
  const Provider circle(circleFront(3, 4, 12, 0.3, 2));
  const std::string bytes = record(*circle);
  // The circle was built before this change and has taken no step, so its own ring still holds the
  // integers of the wider world and serves as the reference.
  initUniverse(spatial::GeoLimit(-20, 20), spatial::GeoLimit(-20, 20));
  EXPECT_EQ(restored(bytes)->retrieveFront(), circle->retrieveFront());
}

TEST_F(BoundaryProviders, RectangleRingAndRecord) {
  const Provider rectangle = fromXML(
      "<front><rectangle><width>4</width><height>2</height><velocityx>1</velocityx>"
      "<originx>-1</originx><originy>3</originy></rectangle></front>");
  // The origin is the lower left corner; the ring goes counterclockwise from it and repeats it at
  // the end, giving five points for four corners.
  const Ring expected = {worldOf(-1, 3), worldOf(3, 3), worldOf(3, 5), worldOf(-1, 5), worldOf(-1, 3)};
  EXPECT_EQ(rectangle->retrieveFront(), expected);
  std::ostringstream description;
  description << "Rectangle corner at -1,3 width 4 height 2 and x velocity " << world().theScale() << '\n';
  EXPECT_EQ(rectangle->describe(), description.str());
  // Writing and reading a rectangle's record both succeed, but the outcome is a null provider and
  // not an exception, so callers must test the pointer.
  EXPECT_EQ(restored(record(*rectangle)), nullptr);
}

// Here x follows the sine and y the cosine, so the ring starts at the top and runs clockwise,
// unlike the plain circle. The step 0.05 fits 125.7 times into 2 pi: 126 angles and the closing
// point make 127.
TEST_F(BoundaryProviders, ExpandingCircleStartsNorthAndScalesWithTheRadius) {
  const Provider circle(expandingCircle(0.05, "1 + sin(t)"));
  const Ring ring = circle->retrieveFront();
  ASSERT_EQ(ring.size(), 127u);
  EXPECT_EQ(ring.front(), worldOf(0, 1));
  EXPECT_EQ(ring[1], worldOf(std::sin(0.05), std::cos(0.05)));
  EXPECT_EQ(ring.back(), ring.front());
  EXPECT_EQ(circle->describe(),
            "Expanding circle with 127 points and radius " + Tavro::Expression("1 + sin(t)").infix());

  EXPECT_TRUE(circle->propagateTo(0.1));
  const Ring scaled = circle->retrieveFront();
  // The radius is 1 at time 0, so the first ring serves as the unit ring and the factor is the new
  // radius itself, about 1.0998. Products are cut toward zero, not rounded, and the expected
  // values must use the same cast to match.
  const double r = 1 + std::sin(0.1);
  ASSERT_EQ(scaled.size(), ring.size());
  for (std::size_t i = 0; i < ring.size(); i++) {
    EXPECT_EQ(scaled[i][0], static_cast<int>(ring[i][0] * r)) << i;
    EXPECT_EQ(scaled[i][1], static_cast<int>(ring[i][1] * r)) << i;
  }
}

TEST_F(BoundaryProviders, ExpandingCircleRefusals) {
  // The radius may depend on t; the unbound name A is already refused at construction, before a
  // ring is asked for.
  EXPECT_THROW(expandingCircle(0.05, "1 + A"), ExpressionBindingException);
  const Provider circle(expandingCircle(0.05, "2"));
  EXPECT_TRUE(throwsBeginning<std::domain_error>([&] { record(*circle); },
                                                 "expanding circle persistence not implemented yet"));
}

TEST_F(BoundaryProviders, AngleStepsThatGiveNoBoundedRingAreRefused) {
  // The last two steps are positive and finite but too small: 6e-7 would need about 10.5 million
  // angles, and 1e-300 more than an integer can count. NaN needs its own attention because it
  // compares false with everything.
  for (double step : {0.0, -0.1, nan, inf, -inf, 6e-7, 1e-300}) {
    EXPECT_TRUE(
        throwsBeginning<std::domain_error>([&] { delete circleFront(0, 0, 1, step, 0); }, "angle step"))
        << step;
    EXPECT_TRUE(throwsBeginning<std::domain_error>([&] { delete expandingCircle(step, "1"); }, "angle step"))
        << step;
  }
}

TEST_F(BoundaryProviders, PointsOutsideTheIntWorldAreRefused) {
  const auto outside = [](const std::function<void()>& call) {
    return throwsBeginning<std::out_of_range>(call, "front coordinate ");
  };
  // At 3796250 world units per problem unit, 1000 units are about 3.8e9, beyond the int maximum of
  // 2147483647. Converting such a value, or a NaN, to int would be undefined behaviour, so the
  // check has to come before the cast.
  EXPECT_TRUE(outside([] { delete circleFront(0, 0, 1000, 0.5, 0); }));
  EXPECT_TRUE(outside([] { delete circleFront(nan, 0, 1, 0.5, 0); }));
  EXPECT_TRUE(outside([] { delete expandingCircle(0.5, "1000"); }));
  // The starting ring fits, so construction succeeds. The step to time 1 is accepted too, and the
  // range error appears only when the ring is retrieved.
  const Provider moving(circleFront(0, 0, 1, 0.5, 1000));
  moving->propagateTo(1);
  EXPECT_TRUE(outside([&] { moving->retrieveFront(); }));
  const Provider growing(expandingCircle(0.5, "1 + 1000 * t"));
  growing->propagateTo(1);
  EXPECT_TRUE(outside([&] { growing->retrieveFront(); }));
}

TEST_F(BoundaryProviders, XMLChoosesTheFirstKindAndFillsDefaults) {
  // The rectangle stands first in the document, yet the circle is chosen: the order of the
  // parser's own kinds decides, not the order of the elements. The circle omits origin and radius,
  // which default to 0,0 and 1.
  const Provider both = fromXML(
      "<front><rectangle><width>1</width><height>1</height><velocityx>0</velocityx></rectangle>"
      "<circle><thetaIncrement>0.5</thetaIncrement><velocityx>0</velocityx></circle></front>");
  const Provider unit(circleFront(0, 0, 1, 0.5, 0));
  EXPECT_EQ(both->retrieveFront(), unit->retrieveFront());
  // The 41 characters end just after the step, which leaves the point count and the velocity out
  // of the comparison.
  EXPECT_EQ(both->describe().substr(0, 41), "Circle at 0,0 of radius 1 theta step 0.5 ");

  const Provider expanding = fromXML(
      "<front><expandingCircle><theta>0.5</theta><radiusExpression>1+t</radiusExpression>"
      "</expandingCircle></front>");
  // 2 pi / 0.5 is 12.6, hence 13 angles and the closing point.
  EXPECT_EQ(expanding->retrieveFront().size(), 14u);
}

TEST_F(BoundaryProviders, XMLRefusals) {
  // Faults in the structure, an unknown kind or a missing required element, throw
  // invalid_argument. Values that are present but unusable throw domain_error, as the two checks
  // after the loop show.
  const struct {
    const char* xml;
    const char* begins;
  } invalid[] = {
      {"<front><square/></front>", "Invalid XML for alternate front at "},
      {"<front><circle><velocityx>0</velocityx></circle></front>", "no element thetaIncrement"},
      {"<front><rectangle><width>1</width><velocityx>0</velocityx></rectangle></front>", "no element height"},
      {"<front><expandingCircle><theta>0.1</theta></expandingCircle></front>", "no element radiusExpression"},
  };
  for (const auto& c : invalid) {
    EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { fromXML(c.xml); }, c.begins)) << c.xml;
  }
  EXPECT_TRUE(throwsBeginning<std::domain_error>(
      [] {
        fromXML(
            "<front><circle><thetaIncrement>0.1</thetaIncrement><velocityx>fast</velocityx></circle></"
            "front>");
      },
      "Can't convert XML element 'velocityx'"));
  // The text "nan" does convert to a number, so it passes the conversion and is stopped by the
  // same angle step check that guards direct construction.
  EXPECT_TRUE(throwsBeginning<std::domain_error>(
      [] {
        fromXML(
            "<front><circle><thetaIncrement>nan</thetaIncrement><velocityx>0</velocityx></circle></front>");
      },
      "angle step nan"));
}

TEST_F(BoundaryProviders, RecordRefusals) {
  const Provider circle(circleFront(3, 4, 12, 0.3, 2));
  const std::string bytes = record(*circle);
  // Offset of the point count: a 13-byte marker, the kind as a length byte and six letters, then
  // six 8-byte values, 68 bytes in all.
  const std::size_t countAt = 13 + 7 + 6 * 8;

  std::string unknown = bytes;
  // The new name has six letters like "circle", so its length byte is also 6 and everything behind
  // it stays in place.
  unknown.replace(13, 7, "\x06square");
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { restored(unknown); },
                                                     "Invalid FixedBoundary restoration key square at "));
  EXPECT_THROW(restored("fixedBoundarx" + bytes.substr(13)), std::invalid_argument);

  std::string huge = bytes;
  // The record holds only 22 points. A length_error, where running off the end of this stream
  // would throw ios_base::failure, shows that the count itself is checked.
  const std::uint64_t count = 1000;
  huge.replace(countAt, 8, reinterpret_cast<const char*>(&count), 8);
  EXPECT_THROW(restored(huge), std::length_error);

  std::string badStep = bytes;
  const double zero = 0;
  // The angle step is the last of the six values, directly before the count. A restored step has
  // to pass the same kind of check as one given to the factory.
  badStep.replace(countAt - 8, 8, reinterpret_cast<const char*>(&zero), 8);
  EXPECT_THROW(restored(badStep), std::domain_error);

  // Short records, read from a stream that does not throw by itself.
  for (std::size_t length : {countAt - 1, countAt + 8, bytes.size() - 1}) {
    std::istringstream is(bytes.substr(0, length));
    EXPECT_ANY_THROW(delete restoreFrontProvider(is)) << length;
  }
}

/// Level and velocity callbacks in the order a problem derives from them.
class Callbacks : public spatial::SorvantaLevel, public spatial::SorvantaVelocity {
 public:
  // At (3, 4) this gives 3 * 3 - 4 = 5; swapped coordinates would give 13.
  double level(double* coordinates) const override {
    return coordinates[0] * coordinates[0] - coordinates[1];
  }
  int velocity(Front*, POINT* point, HYPER_SURF_ELEMENT*, HYPER_SURF*, double* v) const override {
    v[0] = 1;
    // The second component tells whether the point arrived as null, and the return value 7 shows
    // that the callback's result is passed on unchanged.
    v[1] = point == nullptr ? -1 : 2;
    return 7;
  }
};

TEST(SorvantaCallbacks, AnswerThroughTheirInterfaces) {
  const Callbacks callbacks;
  // The calls go through references to the two bases, so they check virtual dispatch on each
  // interface and that both work on a const object.
  const spatial::SorvantaLevel& level = callbacks;
  const spatial::SorvantaVelocity& velocity = callbacks;
  double at[2] = {3, 4};
  EXPECT_EQ(level.level(at), 5);
  double v[2] = {0, 0};
  EXPECT_EQ(velocity.velocity(nullptr, nullptr, nullptr, nullptr, v), 7);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], -1);
}

}  // namespace
