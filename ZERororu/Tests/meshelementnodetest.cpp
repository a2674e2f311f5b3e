// Group persist (its first four cases) and group mes: the mesh node's checks. Three persist cases were
// withdrawn and report a skip; mes.states prints the node states by name.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "GeoLimit.h"
#include "MeshElementStateful.h"

TEST(persist, mesNeighbor) {
  std::vector<spatial::TGeoLimit<double>> limits;
  limits.push_back(spatial::TGeoLimit<double>(0, 5));
  limits.push_back(spatial::TGeoLimit<double>(0, 3));
  GTEST_SKIP() << "skipping - misconfigured test: throws exception 'Creating World  i,2 with no universe'";
}

TEST(persist, mes) {
  GTEST_SKIP() << "skipping - MeshElementNode::setVelocity() no longer exists - needs test maintenance";
}

TEST(persist, mesh) {
  GTEST_SKIP() << "skipping - MeshElementNode::setVelocity() no longer exists - needs test maintenance";
}

TEST(persist, dogx) {}

TEST(mes, states) {
  for (int i = 0; i < 30; i++)
    std::cout << static_cast<moving_boundary::MeshElementStateful::State>(i) << std::endl;
}
