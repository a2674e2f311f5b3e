// Records of the three-dimensional untangling: one crossed triangle being cut along its crossing
// bonds (Cdt, its sides Cdt_Side and the planar vertices Vertex), and one crossing curve whose four
// surface pieces are being classified (NCLIST with its pieces NCSURF).
#ifndef SORVANTA_FRONT_FUNTAN3D_H
#define SORVANTA_FRONT_FUNTAN3D_H

#include "front.h"

/// One vertex of a crossed triangle's planar problem.
struct Vertex {
  POINT* point;
  double x, y;            ///< coordinates in the triangle's plane
  int index;              ///< position in the vertex table, the point number of the triangulation
  int cdt_side_index[3];  ///< position in the vertex list of side k, -1 when not on side k
  int tri_vertex_index;   ///< k for corner k, else -1
  int tri_side_index;     ///< k for a crossing point inside side k, else -1
  double d2;              ///< squared distance from its side's start corner; -inf for corners
};

/// One side of a crossed triangle: its vertices in order and the new triangles along its segments.
struct Cdt_Side {
  Vertex* verts[6];  ///< start corner, crossing points by distance, end corner
  TRI* seg_tris[5];  ///< entry j: the new triangle on the segment verts[j] .. verts[j+1]
  int tri_facing_side[5];
  int num_verts;
  int num_tris;
  int done_stiching;
};

/// One crossed triangle being retriangulated.
struct Cdt {
  Cdt* next;
  C_BOND** c_bonds;  ///< the triangle's crossing list
  Cdt_Side side[3];
  SURFACE* surf;
  TRI* tri;
  int isurf;  ///< the surface index of the crossing bond that led to the triangle
};

/// One surface piece at a crossing curve.
struct NCSURF {
  SURFACE* surface;  ///< NULL once deleted
  int orient;        ///< of its link on the curve's first bond; ORIENTATION_NOT_SET once deleted
  int physical;
  double area;
};

/// One crossing curve under classification.
struct NCLIST {
  NCLIST* prev;
  NCLIST* next;
  NCSURF NS[4];  ///< the four pieces in angular order
  C_CURVE* c_curve;
  int physical_region[4];  ///< region k lies between NS[k] and NS[(k+1) mod 4]
  int num_comps;
  int num_physical_regions;
  int num_surfaces;
};

struct triangulateio;
void print_nclist(NCLIST* ncl, INTERFACE* intfc);
/// The left and right states of both surfaces at the ends of every crossing bond of intfc's crossing
/// curves, interpolated on the bond's tris; a bond shares its start states with its predecessor. NO,
/// after the weights' report, when an end lies off its tri beyond their tolerance.
int set_states_at_cross_points(Front* front, INTERFACE* intfc);
int delete_detected_unphysical_surfaces(NCLIST** list);

#endif
