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
#include <cstdio>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Walks along walls: a walk across the wall surfaces steps over the curves that separate two wall
// surfaces of one wall (moving-wall crossing curves and the rebuild's wall curves) and stops at
// every other curve.

namespace wallwalk {

std::vector<TRI*> tris;  // the list of the last tri_list_along_wall

// YES when the side lies on a curve that a walk along the wall steps over.
bool crossable_bond_side(TRI* tri, int side) {
  const BOND_TRI* bt = Bond_tri_on_side(tri, side);
  if (bt == NULL || bt->curve == NULL) return false;
  const int type = curve_type(bt->curve);
  return type == WALL_MOVING_CROSS_HSBDRY || type == WALL_CURVE_HSBDRY;
}

// Appends the fan of p starting at t to tris; the fan's collection failing ends the run.
void append_fan(POINT* p, TRI* t, INTERFACE* intfc, const char* message) {
  TRI** L = NULL;
  const int n = set_tri_list_around_point(p, t, &L, intfc);
  if (n == -1) {
    screen("%s", message);
    clean_up(ERROR);
  }
  tris.insert(tris.end(), L, L + n);
}

}  // namespace wallwalk

void reset_wall_walk3d_for_tests() {
  wallwalk::tris.clear();
  wallwalk::tris.shrink_to_fit();
}

int is_wall_side(TRI* tri, int side) {
  if (!is_side_bdry(tri, side)) return NO;
  return wallwalk::crossable_bond_side(tri, side) ? NO : YES;
}

TRI* Tri_on_side_along_wall(int* iside, TRI* tri, int side) {
  if (!is_side_bdry(tri, side)) {
    TRI* n = Tri_on_side(tri, side);
    *iside = (n == NULL) ? -1 : vertex_of_tri(n, Point_of_tri(tri)[(side + 1) % 3]);
    return n;
  }
  if (!wallwalk::crossable_bond_side(tri, side)) return NULL;
  BOND* b = Bond_tri_on_side(tri, side)->bond;
  TRI* t2 = NULL;
  for (BOND_TRI** btris = (b != NULL) ? Bond_tris(b) : NULL; btris != NULL && *btris != NULL; ++btris)
    if ((*btris)->tri != tri && (*btris)->surface != NULL && is_wall_surface((*btris)->surface)) {
      t2 = (*btris)->tri;
      break;
    }
  if (t2 == NULL) {
    screen("ERROR Tri_on_side_along_wall, no wall tri found\n");
    clean_up(ERROR);
  }
  for (int k = 0; k < 3; ++k)
    if (is_side_bdry(t2, k) && Bond_tri_on_side(t2, k) != NULL && Bond_tri_on_side(t2, k)->bond == b) {
      *iside = k;
      break;
    }
  (void)printf("#across curve  %p  %d\n", (void*)t2, *iside);
  return t2;
}

int is_wall_vertex(TRI* tri, int iv) {
  if (tri->surf == NULL) {
    screen("ERROR is_wall_vertex tri is not related to surf.\n");
    clean_up(ERROR);
  }
  POINT* p = Point_of_tri(tri)[iv];
  TRI** list = NULL;
  const int n = set_tri_list_around_point(p, tri, &list, tri->surf->interface);
  for (int i = 0; i < n; ++i) {
    const int j = vertex_of_tri(list[i], p);
    if (j < 0) continue;
    if (is_wall_side(list[i], j) || is_wall_side(list[i], (j + 2) % 3)) return YES;
  }
  return NO;
}

int tri_list_along_wall(POINT* p, TRI* tri, TRI*** list, INTERFACE* intfc) {
  using wallwalk::tris;
  tris.clear();
  wallwalk::append_fan(p, tri, intfc, "ERROR tri_list_along_wall set_tri_list_around fails.\n");
  const int na = (int)tris.size();
  *list = tris.data();
  if (na == 0) return 0;
  int k = -1;
  // The fan's first tri has its side from p at the fan's end, the last tri its side into p.
  TRI* f = tris[0];
  const int jf = vertex_of_tri(f, p);
  TRI* t = (jf >= 0 && is_side_bdry(f, jf)) ? Tri_on_side_along_wall(&k, f, jf) : NULL;
  const char* message = "ERROR tri_list_along_wall set_tri_list_around fails 1.\n";
  if (t == NULL) {
    TRI* g = tris[na - 1];
    const int ig = vertex_of_tri(g, p), jg = (ig + 2) % 3;
    t = (ig >= 0 && is_side_bdry(g, jg)) ? Tri_on_side_along_wall(&k, g, jg) : NULL;
    message = "ERROR tri_list_along_wall set_tri_list_around fails 2.\n";
  }
  if (t != NULL) wallwalk::append_fan(p, t, intfc, message);
  *list = tris.data();
  return (int)tris.size();
}
