// Analytic front providers: a circle and a rectangle carried along x at a constant speed, and a circle
// about the problem origin whose radius follows an expression of time. They deliver closed rings of
// World<int,2> points (no normals) without any front tracking, can be named by an XML element, and the
// circle can be persisted and restored. Every provider takes World<int,2>::get() when it is made, so
// the universe must be initialised first; the caller owns what these functions return.
#ifndef TAVRO_BOUNDARYPROVIDERS_H
#define TAVRO_BOUNDARYPROVIDERS_H
#include <cstddef>
#include <istream>
#include <string>

#include "FrontProvider.h"

namespace tinyxml2 {
class XMLElement;
}

namespace moving_boundary {

/// Most points a provider's ring may hold; larger rings are refused before they are built.
constexpr std::size_t maxProviderRingPoints = 10000000;

/// A circle of `radius` about (originX, originY), sampled every `thetaIncrement` radians from the
/// east point counter-clockwise, carried along x at `velocityX` problem units per unit time. An
/// increment that is not finite and positive, or that would give more than maxProviderRingPoints
/// points, throws std::domain_error; a point outside the int world throws std::out_of_range.
spatial::FrontProvider<int>* circleFront(double originX, double originY, double radius, double thetaIncrement,
                                         double velocityX);

/// A circle about the problem origin sampled every `thetaStep` radians from the north point clockwise,
/// whose ring is scaled by the value of `radiusExpression` (in x, y and t, with x = y = 0) at each
/// propagated time. Step refusals as for circleFront; the expression library's exceptions for a text
/// that does not parse, names anything else or fails to evaluate.
spatial::FrontProvider<int>* expandingCircle(double thetaStep, const std::string& radiusExpression);

/// The provider named by the first of the children `circle`, `rectangle`, `expandingCircle` of
/// `element`; std::invalid_argument when it has none; the XML readers' exceptions for a child that is
/// missing or does not convert.
spatial::FrontProvider<int>* frontFromXML(const tinyxml2::XMLElement& element);

/// Rebuilds a provider from what its persist wrote: a circle, or null for a rectangle. An unknown key
/// throws std::invalid_argument; tokens, counts and short streams the persistence stream's exceptions.
spatial::FrontProvider<int>* restoreFrontProvider(std::istream& is);

}  // namespace moving_boundary

#endif
