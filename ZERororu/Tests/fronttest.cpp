// Groups boundary and trait: the circle and expanding-circle providers drawn before and after one
// propagation into "circle.m" and "ecircle.m", on a universe each case sets up itself; and an empty
// case.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>

#include "FrontProvider.h"
#include "GeoLimit.h"
#include "MatlabPolygon.h"
#include "MatlabStatements.h"
#include "Universe.h"
#include "boundaryproviders.h"
#include "sorvantaAdapt.h"

namespace {

typedef std::unique_ptr<spatial::FrontProvider<int>> Provider;
typedef matlabBridge::TPolygon<double> PolygonWriter;

/// Clears the universe and initialises it on [-10, 10] x [-10, 10] with no nodes.
void resetUniverse() {
  moving_boundary::Universe<2>& universe = moving_boundary::Universe<2>::get();
  universe.destroy();
  universe.init({spatial::GeoLimit(-10, 10), spatial::GeoLimit(-10, 10)}, {0, 0});
}

/// Writes the provider's front (style "k+-"), then its front after propagateTo(time) (style "r+-").
void drawBeforeAndAfter(std::ostream& script, spatial::FrontProvider<int>& provider, double time) {
  PolygonWriter before("k+-", 1, 6);
  sorvantaAdapt::copyVectorInto(before, provider.retrieveFront());
  provider.propagateTo(time);
  PolygonWriter after("r+-", 1, 6);
  sorvantaAdapt::copyVectorInto(after, provider.retrieveFront());
  before.write(script);
  after.write(script);
}

}  // namespace

TEST(boundary, circle) {
  resetUniverse();
  std::ofstream script("circle.m");
  matlabBridge::FigureName("Circle").write(script);
  const Provider circle(moving_boundary::circleFront(1, 2, 0.5, 0.01, 0.7));
  drawBeforeAndAfter(script, *circle, 1.0);
}

TEST(boundary, expanding) {
  resetUniverse();
  std::ofstream script("ecircle.m");
  matlabBridge::FigureName("Expanding Circle").write(script);
  const Provider circle(moving_boundary::expandingCircle(0.05, "1 + sin(t)"));
  drawBeforeAndAfter(script, *circle, 0.1);
}

TEST(trait, basic) {}
