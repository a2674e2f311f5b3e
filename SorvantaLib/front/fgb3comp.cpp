// The three-component grid-based rebuild of a three-dimensional interface: two fluids and any number
// of walls. The fluid interface is rebuilt from its grid crossings while the walls stay put; where the
// fluid meets a wall, the grid faces whose corners carry three components get one curve crossing each,
// through which the block rebuild runs the contact curves.
#include "front.h"

// [h40b]

// The four grid edges of a face, named by its lower node and normal direction; WEST, SOUTH and LOWER
// name the face from the node one step further on.
int edge_index_of_face(int* e, int ix, int iy, int iz, int dir, const int* gmax) {
  switch (dir) {
    case WEST:
      --ix;
      [[fallthrough]];
    case EAST:
      e[0] = seg_index3d(ix, iy, iz, NORTH, gmax);
      e[1] = seg_index3d(ix, iy, iz + 1, NORTH, gmax);
      e[2] = seg_index3d(ix, iy, iz, UPPER, gmax);
      e[3] = seg_index3d(ix, iy + 1, iz, UPPER, gmax);
      return YES;
    case SOUTH:
      --iy;
      [[fallthrough]];
    case NORTH:
      e[0] = seg_index3d(ix, iy, iz, EAST, gmax);
      e[1] = seg_index3d(ix, iy, iz + 1, EAST, gmax);
      e[2] = seg_index3d(ix, iy, iz, UPPER, gmax);
      e[3] = seg_index3d(ix + 1, iy, iz, UPPER, gmax);
      return YES;
    case LOWER:
      --iz;
      [[fallthrough]];
    case UPPER:
      e[0] = seg_index3d(ix, iy, iz, EAST, gmax);
      e[1] = seg_index3d(ix, iy + 1, iz, EAST, gmax);
      e[2] = seg_index3d(ix, iy, iz, NORTH, gmax);
      e[3] = seg_index3d(ix + 1, iy, iz, NORTH, gmax);
      return YES;
    default:
      screen("ERROR in edge_index_of_face(), invalid direction %d\n", dir);
      clean_up(ERROR);
  }
  return NO;
}

// The node indices of a face's four corners in cyclic order.
int vertex_index_of_face(int* v, int ix, int iy, int iz, int dir, const int* gmax) {
  auto node = [gmax](int i, int j, int k) { return i + (gmax[0] + 1) * (j + (gmax[1] + 1) * k); };
  switch (dir) {
    case WEST:
      --ix;
      [[fallthrough]];
    case EAST:
      v[0] = node(ix, iy, iz);
      v[1] = node(ix, iy + 1, iz);
      v[2] = node(ix, iy + 1, iz + 1);
      v[3] = node(ix, iy, iz + 1);
      return YES;
    case SOUTH:
      --iy;
      [[fallthrough]];
    case NORTH:
      v[0] = node(ix, iy, iz);
      v[1] = node(ix + 1, iy, iz);
      v[2] = node(ix + 1, iy, iz + 1);
      v[3] = node(ix, iy, iz + 1);
      return YES;
    case LOWER:
      --iz;
      [[fallthrough]];
    case UPPER:
      v[0] = node(ix, iy, iz);
      v[1] = node(ix + 1, iy, iz);
      v[2] = node(ix + 1, iy + 1, iz);
      v[3] = node(ix, iy + 1, iz);
      return YES;
    default:
      screen("ERROR in vertex_index_of_face(), invalid direction %d\n", dir);
      clean_up(ERROR);
  }
  return NO;
}

// [h40c]

// [h40d]
