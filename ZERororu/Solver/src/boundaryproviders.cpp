// The analytic front providers and their builders. A builder knows a provider's XML element and its
// persistence key; frontFromXML and restoreFrontProvider ask the builders in the fixed order circle,
// rectangle, expanding circle. Every ring is closed (its last point repeats the first) and every world
// coordinate is checked to fit int before it is truncated, so a provider never hands on a wrapped
// point.
#include "boundaryproviders.h"

#include <tinyxml2.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ios>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "SExpression.h"
#include "SimpleSymbolTable.h"
#include "World.h"
#include "persist.h"
#include "sourceposition.h"
#include "tavroxml.h"

namespace moving_boundary {

namespace {

typedef spatial::TPoint<int, 2> WorldPoint;
typedef std::vector<WorldPoint> Ring;
typedef World<int, 2> IntWorld;

/// The end of every sampled ring's angles.
constexpr double twoPi = 6.283185307179586;

/// `value` truncated toward zero; std::out_of_range when it is not finite or int cannot hold it.
int worldCoordinate(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) {
    THROW_WITH_POSITION(std::out_of_range, "front coordinate " << value << " outside the int world");
  }
  return static_cast<int>(value);
}

/// The world point of the problem point (x, y), refused when either coordinate leaves the int world.
WorldPoint worldPoint(const IntWorld& world, double x, double y) {
  const std::array<double, 2>& zeros = world.universe().zeros();
  worldCoordinate((x - zeros[0]) * world.theScale());
  worldCoordinate((y - zeros[1]) * world.theScale());
  return world.toWorld(spatial::TPoint<double, 2>(x, y));
}

/// Refuses an angle step that is not finite and positive or that would give more ring points than
/// maxProviderRingPoints, before anything is built.
void checkAngleStep(double step) {
  if (!(std::isfinite(step) && step > 0)) {
    THROW_WITH_POSITION(std::domain_error, "angle step " << step << " is not finite and positive");
  }
  if (twoPi / step + 2 > static_cast<double>(maxProviderRingPoints)) {
    THROW_WITH_POSITION(std::domain_error, "angle step " << step << " gives more than "
                                                         << maxProviderRingPoints << " ring points");
  }
}

/// pointAt(angle) for the angles 0, step, 2 step, ... (by repeated addition) below 2 pi, then the
/// first point again. `step` must have passed checkAngleStep.
template <class F>
Ring sampledRing(double step, F pointAt) {
  Ring ring;
  ring.reserve(static_cast<std::size_t>(twoPi / step) + 2);
  for (double angle = 0; angle < twoPi; angle += step) ring.push_back(pointAt(angle));
  ring.push_back(ring.front());
  return ring;
}

/// A ring fixed at time 0, carried along x at a constant speed.
class FixedBoundary : public spatial::FrontProvider<int> {
 public:
  bool propagateTo(double time) override {
    time_ = time;
    return true;
  }
  /// The ring with every x moved by trunc(worldVelocityX * time + 0.5).
  Ring retrieveFront() override {
    const int shift = worldCoordinate(worldVelocityX_ * time_ + 0.5);
    Ring front(ring_);
    for (WorldPoint& p : front) p[0] = worldCoordinate(static_cast<double>(p[0]) + shift);
    return front;
  }
  std::string describe() const override {
    std::ostringstream text;
    text << "Fixed boundary front with " << ring_.size() << " points and x velocity " << worldVelocityX_;
    return text.str();
  }
  void registerType() const override { registerTokens(); }
  void persist(std::ostream&) const override {}

  /// Registers "fixedBoundary", shared by every fixed boundary, and the ring points' token.
  static void registerTokens() {
    tavro_persist::Registrar::registerTypeToken("fixedBoundary", typeid(FixedBoundary));
    WorldPoint::registerType();
  }

  /// Sets the time reached, as a restored record holds it.
  void setTime(double time) { time_ = time; }
  /// Replaces the ring by one read from a record.
  void setRing(Ring ring) { ring_ = std::move(ring); }

 protected:
  explicit FixedBoundary(double velocityX)
      : world_(IntWorld::get()),
        velocityX_(velocityX),
        worldVelocityX_(velocityX * world_.theScale()),
        time_(0) {}

  /// Writes the token, the builder key and the time: the part every fixed boundary's record shares.
  void persistHead(std::ostream& os, const char* key) const {
    registerType();
    tavro_persist::TokenT<bool>::insert(os, typeid(FixedBoundary));
    tavro_persist::StdString<unsigned char>::save(os, key);
    tavro_persist::binaryWrite(os, time_);
  }

  const IntWorld& world_;        ///< the process-wide int world (not owned)
  const double velocityX_;       ///< problem units per unit time
  const double worldVelocityX_;  ///< world units per unit time
  double time_;                  ///< the last time propagated to
  Ring ring_;                    ///< the closed ring at time 0
};

class Circle : public FixedBoundary {
 public:
  Circle(double originX, double originY, double radius, double thetaIncrement, double velocityX)
      : FixedBoundary(velocityX),
        originX_(originX),
        originY_(originY),
        radius_(radius),
        thetaIncrement_(thetaIncrement) {
    checkAngleStep(thetaIncrement);
    ring_ = sampledRing(thetaIncrement, [this](double angle) {
      return worldPoint(world_, originX_ + radius_ * std::cos(angle), originY_ + radius_ * std::sin(angle));
    });
  }
  std::string describe() const override {
    std::ostringstream text;
    text << "Circle at " << originX_ << ',' << originY_ << " of radius " << radius_ << std::setprecision(12)
         << " theta step " << thetaIncrement_ << " with " << ring_.size() << " points and x velocity "
         << worldVelocityX_ << '\n';
    return text.str();
  }
  void persist(std::ostream& os) const override {
    persistHead(os, "circle");
    for (double field : {velocityX_, originX_, originY_, radius_, thetaIncrement_}) {
      tavro_persist::binaryWrite(os, field);
    }
    tavro_persist::binaryWrite(os, static_cast<std::uint64_t>(ring_.size()));
    for (const WorldPoint& p : ring_) p.persist(os);
  }

 private:
  const double originX_, originY_;  ///< centre, problem units
  const double radius_;             ///< problem units
  const double thetaIncrement_;     ///< radians between ring points
};

class Rectangle : public FixedBoundary {
 public:
  Rectangle(double originX, double originY, double width, double height, double velocityX)
      : FixedBoundary(velocityX), originX_(originX), originY_(originY), width_(width), height_(height) {
    const double right = originX + width;
    ring_ = {worldPoint(world_, originX, originY), worldPoint(world_, right, originY),
             worldPoint(world_, right, originY + height),
             worldPoint(world_, right - width, originY + height)};
    ring_.push_back(ring_.front());
  }
  std::string describe() const override {
    std::ostringstream text;
    text << "Rectangle corner at " << originX_ << ',' << originY_ << " width " << width_ << " height "
         << height_ << " and x velocity " << worldVelocityX_ << '\n';
    return text.str();
  }
  void persist(std::ostream& os) const override {
    persistHead(os, "rectangle");
    for (double field : {originX_, originY_, width_, height_}) tavro_persist::binaryWrite(os, field);
  }

 private:
  const double originX_, originY_;  ///< first corner, problem units
  const double width_, height_;     ///< problem units
};

/// A ring about the problem origin scaled by an expression of time.
class ExpandingCircle : public spatial::FrontProvider<int> {
 public:
  ExpandingCircle(double thetaStep, const std::string& radiusExpression)
      : world_(IntWorld::get()), currentRadius_(1.0), values_{0, 0, 0} {
    checkAngleStep(thetaStep);
    static const std::string names[] = {"x", "y", "t"};
    table_ = std::make_unique<SimpleSymbolTable>(names, 3, nullptr);
    radius_ = SExpression(radiusExpression, table_.get());
    const double r0 = radius_.evaluate(values_);
    ring_ = sampledRing(thetaStep, [this, r0](double angle) {
      return worldPoint(world_, r0 * std::sin(angle), r0 * std::cos(angle));
    });
  }
  /// Evaluates the radius at `time`.
  bool propagateTo(double time) override {
    values_[2] = time;
    currentRadius_ = radius_.evaluate(values_);
    return true;
  }
  /// The ring with each coordinate multiplied by the current radius (about world 0), truncated.
  Ring retrieveFront() override {
    Ring front(ring_);
    for (WorldPoint& p : front) {
      for (int axis = 0; axis < 2; axis++) p[axis] = worldCoordinate(p[axis] * currentRadius_);
    }
    return front;
  }
  std::string describe() const override {
    std::ostringstream text;
    text << "Expanding circle with " << ring_.size() << " points and radius " << radius_.infix();
    return text.str();
  }
  void registerType() const override {
    tavro_persist::Registrar::registerTypeToken("expandingCircle", typeid(ExpandingCircle));
    WorldPoint::registerType();
  }
  void persist(std::ostream&) const override {
    throw std::domain_error("expanding circle persistence not implemented yet");
  }

 private:
  const IntWorld& world_;                     ///< the process-wide int world (not owned)
  Ring ring_;                                 ///< the closed ring of the radius at time 0
  std::unique_ptr<SimpleSymbolTable> table_;  ///< x, y, t; the radius is bound to it
  SExpression radius_;                        ///< the radius as a function of t
  double currentRadius_;                      ///< the radius at the last propagated time
  double values_[3];                          ///< x, y (always 0) and t
};

/// The double child `name` of `element`, or `fallback` when there is none.
double optionalChild(const tinyxml2::XMLElement& element, const char* name, double fallback) {
  const std::pair<bool, double> found = tavro_xml::queryElement<double>(element, name);
  return found.first ? found.second : fallback;
}

/// Knows one provider's XML element and persistence key.
class Builder {
 public:
  virtual ~Builder() = default;
  /// A new provider from the child of `element` named token(), or null when there is none.
  spatial::FrontProvider<int>* build(const tinyxml2::XMLElement& element) const {
    const tinyxml2::XMLElement* child = element.FirstChildElement(token());
    return child == nullptr ? nullptr : make(*child);
  }
  /// The element name and persistence key.
  virtual const char* token() const = 0;
  /// A new provider from the record after its key, or null for a kind that cannot be restored.
  virtual spatial::FrontProvider<int>* restore(std::istream& is) const = 0;

 protected:
  /// A new provider from its element's children.
  virtual spatial::FrontProvider<int>* make(const tinyxml2::XMLElement& e) const = 0;
};

class CircleBuild : public Builder {
 public:
  spatial::FrontProvider<int>* make(const tinyxml2::XMLElement& e) const override {
    const double thetaIncrement = tavro_xml::convertChildElement<double>(e, "thetaIncrement");
    const double velocityX = tavro_xml::convertChildElement<double>(e, "velocityx");
    const double originX = optionalChild(e, "originx", 0);
    const double originY = optionalChild(e, "originy", 0);
    const double radius = optionalChild(e, "radius", 1);
    return new Circle(originX, originY, radius, thetaIncrement, velocityX);
  }
  const char* token() const override { return "circle"; }
  /// The circle made anew from its fields, then given the recorded time and ring.
  spatial::FrontProvider<int>* restore(std::istream& is) const override {
    double time = 0, velocityX = 0, originX = 0, originY = 0, radius = 0, thetaIncrement = 0;
    for (double* field : {&time, &velocityX, &originX, &originY, &radius, &thetaIncrement}) {
      tavro_persist::binaryRead(is, *field);
    }
    std::uint64_t count = 0;
    tavro_persist::binaryRead(is, count);
    if (!is) THROW_WITH_POSITION(std::ios_base::failure, "circle record ends before its ring");
    std::unique_ptr<Circle> circle(new Circle(originX, originY, radius, thetaIncrement, velocityX));
    circle->setTime(time);
    Ring ring;
    if (tavro_persist::restoreCountFits(is, count, maxProviderRingPoints)) {
      ring.reserve(static_cast<std::size_t>(count));
    }
    for (std::uint64_t i = 0; i < count; i++) ring.emplace_back(is);
    if (!is) THROW_WITH_POSITION(std::ios_base::failure, "circle record ends inside its ring");
    circle->setRing(std::move(ring));
    return circle.release();
  }
};

class RectangleBuild : public Builder {
 public:
  spatial::FrontProvider<int>* make(const tinyxml2::XMLElement& e) const override {
    const double width = tavro_xml::convertChildElement<double>(e, "width");
    const double height = tavro_xml::convertChildElement<double>(e, "height");
    const double velocityX = tavro_xml::convertChildElement<double>(e, "velocityx");
    const double originX = optionalChild(e, "originx", 0);
    const double originY = optionalChild(e, "originy", 0);
    return new Rectangle(originX, originY, width, height, velocityX);
  }
  const char* token() const override { return "rectangle"; }
  spatial::FrontProvider<int>* restore(std::istream&) const override { return nullptr; }
};

class ExpandingCircleBuild : public Builder {
 public:
  spatial::FrontProvider<int>* make(const tinyxml2::XMLElement& e) const override {
    const double theta = tavro_xml::convertChildElement<double>(e, "theta");
    const std::string radius = tavro_xml::convertChildElement<std::string>(e, "radiusExpression");
    return new ExpandingCircle(theta, radius);
  }
  const char* token() const override { return "expandingCircle"; }
  spatial::FrontProvider<int>* restore(std::istream&) const override { return nullptr; }
};

const CircleBuild Cb;
const RectangleBuild Rb;
const ExpandingCircleBuild Ecb;
/// The builders in the order they are asked.
const Builder* const builders[] = {&Cb, &Rb, &Ecb};

/// The project path the providers' fixed failure positions name.
const char* const providersSource = "ZERororu/Solver/src/boundaryproviders";

}  // namespace

spatial::FrontProvider<int>* circleFront(double originX, double originY, double radius, double thetaIncrement,
                                         double velocityX) {
  return new Circle(originX, originY, radius, thetaIncrement, velocityX);
}

spatial::FrontProvider<int>* expandingCircle(double thetaStep, const std::string& radiusExpression) {
  return new ExpandingCircle(thetaStep, radiusExpression);
}

spatial::FrontProvider<int>* frontFromXML(const tinyxml2::XMLElement& element) {
  for (const Builder* builder : builders) {
    if (spatial::FrontProvider<int>* provider = builder->build(element)) return provider;
  }
  tavro_util::throwAt<std::invalid_argument>("Invalid XML for alternate front", providersSource, 484);
}

spatial::FrontProvider<int>* restoreFrontProvider(std::istream& is) {
  FixedBoundary::registerTokens();
  tavro_persist::TokenT<bool>::check(is, typeid(FixedBoundary));
  const std::string key = tavro_persist::StdString<unsigned char>::restore(is);
  for (const Builder* builder : builders) {
    if (key == builder->token()) return builder->restore(is);
  }
  tavro_util::throwAt<std::invalid_argument>("Invalid FixedBoundary restoration key " + key, providersSource,
                                             378);
}

}  // namespace moving_boundary
