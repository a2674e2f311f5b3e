// Records of three-dimensional construction and repair: crossing curves of the intersection search,
// grid-crossing tables of constructions from grid data, block reconstruction records and the
// index boxes of the grid-based repair. The tables own nothing: every point, curve and surface they
// name belongs to an interface.
#ifndef SORVANTA_INTFC_INT3D_H
#define SORVANTA_INTFC_INT3D_H

// Position of one end of a crossing bond on one triangle.
struct C_SURF_FLAG {
  int on_bdry;         ///< the end lies on a vertex or a side of the triangle
  int edge_vertex;     ///< the end lies inside a side
  int tri_side_index;  ///< the side holding the end, -1 for a vertex or an interior end
};

// One triangle's side of a crossing bond.
struct C_SURF {
  TRI* t;       ///< the triangle of this surface holding the piece
  TRI* prev_t;  ///< where the crossing curve continues beyond the piece's start
  TRI* next_t;  ///< the same beyond its end
  C_SURF_FLAG start_flag;
  C_SURF_FLAG end_flag;
};

struct _C_BOND {
  C_BOND* prev;
  C_BOND* next;
  POINT* start;
  POINT* end;
  BOND* bond;        ///< the interface bond made for it later
  C_SURF s[2];       ///< the piece seen from each of the two triangles
  C_CURVE* c_curve;  ///< owning crossing curve
};

struct _C_CURVE {
  INTERFACE* interface;
  NODE* start;
  NODE* end;
  SURFACE* s[2];  ///< the ordered surface pair
  int boundary;   ///< boundary-crossing flag
  C_BOND* first;
  C_BOND* last;
  int num_points;  ///< crossing bonds + 1 after sorting, -1 while filled
  CURVE* curve;    ///< the interface curve made for it later
};

// The closest point of one triangle to a query point. The caller sets query, tri and surface;
// shortest_distance3d fills the rest. dist2 +infinity marks a record without a triangle yet and a
// degenerate triangle.
struct CLOSEST_ON_TRI {
  double query[3];
  double offset[3];  ///< query minus the closest point
  double bary[3];    ///< barycentric coordinates of the closest point
  double dist;
  double dist2;
  double plane_dist2;  ///< squared distance of query from the triangle's plane
  SIDE side;           ///< face (POSITIVE_SIDE, NEGATIVE_SIDE, COPLANAR), ONEDGE, ONVERTEX or UNKNOWN_SIDE
  int edge_index;      ///< ONEDGE: the closest side
  int vertex_index;    ///< ONVERTEX: the closest vertex
  POINT* vertex;       ///< ONVERTEX: that vertex, else NULL
  POINT* edge_start;   ///< ONEDGE: the side's first vertex, else NULL
  POINT* edge_end;     ///< ONEDGE: the side's second vertex, else NULL
  TRI* tri;
  SURFACE* surface;
};

// One crossing of a grid edge or face, or a node point inside a block.
struct CRX_POINT {
  SURFACE* s;  ///< edge entries: the surface crossing the edge
  CURVE* c;    ///< face entries: the curve crossing the face
  POINT* p;    ///< the crossing point; NULL means no crossing
};
typedef CRX_POINT BLK_POINT;

// Grid-crossing tables of a construction from grid data; indexed [i][j][k], x outermost.
struct EG_CRX {
  CRX_POINT**** x_crx;
  CRX_POINT**** y_crx;
  CRX_POINT**** z_crx;
  CRX_POINT**** x_curve_crx;
  CRX_POINT**** y_curve_crx;
  CRX_POINT**** z_curve_crx;
  CRX_POINT**** node_crx;
  CRX_POINT* crx_store;
  int num_crx_store;  ///< records in crx_store
  COMPONENT*** comp;  ///< component of each grid node, -1 when not yet assigned
  SURFACE** surfaces;
  int num_surfaces;
  CURVE** curves;
  int num_curves;
};

// The context shared by all blocks of one rebuild.
struct BLK_INFO {
  SURFACE** surfs;
  CURVE** curves;
  TRI** cur_tris;    ///< per surface slot: the last triangle written in this rebuild
  BOND** cur_bonds;  ///< per curve slot: the current bond
  int num_surfs;
  int num_curves;
  int do_volume_frac;
};

// The block being built: corner components, crossings and geometry.
struct BLK_CRX {
  int comp[2][2][2];
  int ix[2][2][2];
  int iy[2][2][2];
  int iz[2][2][2];
  int num_comps;
  int nv[8];
  int comps[8];
  BLK_POINT* crx[3][2][2];
  BLK_POINT* curve_crx[3][2];
  BLK_POINT* node_crx;
  BLK_POINT crx_store[19];
  BLK_INFO* blk_info;
  int blk_type;  ///< 0 boundary block, 1 two-component block, 2 three-component block
  double corner_coords[2][2][2][3];
  double h[3];
  double cell_volume;
  int comp_vfrac;
  int debug_flag;
};

// The result of one block reconstruction.
struct BLK_TRI {
  TRI* first[12];
  BOND* bonds[12];
  BOND* bonds2[12];
  CURVE* curves[12];
  SURFACE* surfs[8];
  int num_null_sides[8];
  int num_tris[8];
  int ic[3];
  int is[3];
  int num_curves;
  int num_surfaces;
  BLK_INFO* blk_info;
  double area;
  double volume_fraction;
};

// One surface of an ordered triple of surfaces meeting at a curve; a triple is three consecutive
// entries, the first two oriented against the third.
struct O_SURFACE {
  SURFACE* surface;
  int orient;  ///< ORIENTATION
};

// A box of grid nodes of the grid-based repair, kept in doubly linked lists: the nodes bmin to bmax,
// both inclusive (so bmax is also the exclusive upper cell index), within the repair range smin to smax.
// Boxes come from their interface's storage and go with it.
struct CELL_BOX {
  CELL_BOX* prev;
  CELL_BOX* next;
  int bmin[3];  ///< lowest node index, which is the lowest cell index
  int bmax[3];  ///< highest node index, which is the cell index bound (exclusive)
  RECT_GRID* grid;
  int smin[3];  ///< lowest node of the repair range
  int smax[3];  ///< highest node of the repair range
};
typedef CELL_BOX RECT_BOX;

// One point to be smoothed: the result of the smoothing test of the three-dimensional redistribution.
struct SMOOTH_POINT {
  double dist_ratio;  ///< distance from the ring mean over the ring's outer edge lengths, -1 within its limit
  double max_cos;     ///< largest cosine between heights of consecutive ring tris, -1 within its limit
  POINT* p;
  TRI* tri;           ///< a triangle holding p
  double average[3];  ///< mean position of the point's ring of neighbours
};
typedef SMOOTH_POINT SMOOTH_PARA;

// Limits of the smoothing test and the weight of the ring mean in the smoothed position.
struct SMOOTH_LIMITS {
  double ratio_limit;
  double cos_limit;
  double weight;
};

// One closed rim of null sides: side k runs from pts[k] to pts[k+1] along side null_sides[k] of
// null_tris[k], and pts[num_null_sides] is pts[0]. The arrays are process-wide and rewritten by the
// next walk.
struct NULL_LOOP {
  TRI** null_tris;
  int* null_sides;
  POINT** pts;
  int num_null_sides;
};

// One link of a seam: a null side of a tri (surface seam) or a bond of a curve (curve seam).
struct STITCH {
  POINT* start;
  POINT* end;
  TRI* tri;    ///< surface seam: the tri of the null side, else NULL
  BOND* bond;  ///< curve seam: the bond, else NULL
  int side;    ///< surface seam: the null side's index in tri; curve seam: -1
};

// A chain of stitches in order.
struct SEAM {
  STITCH* stitch;    ///< from the bookkeeping allocator
  SURFACE* surface;  ///< NULL for a curve seam
  int number_of_stitches;
  POINT* begin_pt;
  POINT* finish_pt;  ///< begin_pt for a closed chain
};

// Limits of surface redistribution: squared areas in physical units, squared sides in grid units.
struct SURFACE_REDIST_LIMITS {
  double max_area_sq;  ///< a tri whose squared area is at least this is too large
  double min_area_sq;  ///< a tri whose squared area is at most this is too small
  double max_side_sq;  ///< a tri with a squared scaled side above this is too large
  double shape_tol;    ///< a tri whose shape measure is below this is badly shaped
};

// The record a redistribution queue element carries.
struct TRI_SURFACE {
  TRI* tri;
  SURFACE* surface;
  double sqr_norm;  ///< squared length of the tri's unnormalised normal when queued
  double dist;      ///< sum of the nine vertex coordinates when queued, the tie-break key
};

#endif
