// Shared fixture of the wall tests: a two-dimensional front over a 10 x 10 square.
#ifndef SORVANTA_TESTS_FRONT_WALL_SUPPORT_H
#define SORVANTA_TESTS_FRONT_WALL_SUPPORT_H

#include "front_test_support.h"

namespace front_test {

/// A two-dimensional front over [0, 10]^2 with cells of side 1, states of kState16 bytes and the default
/// deletion of a point next to a node; `new_interface` makes its next current interface on that grid.
struct TenByTenFront {
  RECT_GRID grid{};
  Front front = zero_front();
  TenByTenFront() {
    double L[MAXD] = {0, 0, 0}, U[MAXD] = {10, 10, 0};
    int gmax[MAXD] = {10, 10, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid);
    front.rect_grid = &grid;
    front.sizest = kState16;
    front.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
  }
  TenByTenFront(const TenByTenFront&) = delete;
  TenByTenFront& operator=(const TenByTenFront&) = delete;
  INTERFACE* new_interface() {
    INTERFACE* intfc = front_interface(2, kState16);
    set_computational_grid(intfc, &grid);
    front.interf = intfc;
    return intfc;
  }
};

}  // namespace front_test

#endif
