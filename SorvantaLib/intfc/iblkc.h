// Routines the block units (iblkc2: two components, iblkc3: three components, iblkb: faces
// crossed by curves) keep to themselves: the cube turns, the relabelled working copies, the
// crossing lookups and the volume routines of the two-component cases. Only the block units and
// their tests include this header.
#ifndef SORVANTA_INTFC_IBLKC_H
#define SORVANTA_INTFC_IBLKC_H

#include "int.h"

// Slot capacities of a block's triangle record: surface slots index num_tris[8], curve slots
// bonds[12].
enum { BLK_MAX_SURF_SLOTS = 8, BLK_MAX_CURVE_SLOTS = 12 };

// Corner codes: bit 2 is i (x), bit 1 j (y), bit 0 k (z).
enum Corner { c000, c001, c010, c011, c100, c101, c110, c111 };
inline int ci(int c) {
  return (c >> 2) & 1;
}
inline int cj(int c) {
  return (c >> 1) & 1;
}
inline int ck(int c) {
  return c & 1;
}

// The corner maps of the quarter turns about x, y and z: after a turn, position (i, j, k) holds
// what position from[0..2] held before.
void x_turn_from(int i, int j, int k, int* from);
void y_turn_from(int i, int j, int k, int* from);
void z_turn_from(int i, int j, int k, int* from);
// Quarter turns of a block's corner arrays (comp, ix, iy, iz); nothing else moves.
void x_rotation(BLK_CRX* blk_crx);
void y_rotation(BLK_CRX* blk_crx);
void z_rotation(BLK_CRX* blk_crx);
// Step n of the fixed walk through the 24 turns of the cube.
void rot24(BLK_CRX* blk_crx, int n);
// The same walk with other quarter turns about x, y and z.
void blk_turn_walk(BLK_CRX* blk_crx, int n, void (*x)(BLK_CRX*), void (*y)(BLK_CRX*), void (*z)(BLK_CRX*));

// Quarter turns of a whole block record about x and z: the corner components, the edge crossings
// and the face crossings move, each with its corner, edge or face; ix, iy, iz, the corner
// coordinates and node_crx stay.
void x_rot(BLK_CRX* blk_crx);
void z_rot(BLK_CRX* blk_crx);
// Builds a two-component block whose faces are crossed by curves: the record is turned in place
// until it matches a known configuration, then bonds and triangles are made and linked. YES.
int construct_bdry_blk(BLK_CRX* blk_crx, BLK_TRI* blk_tri);

// The edge lookup shared by both units: the entry of the edge between the unrotated corners ip and
// ipn, NULL when the table holds no entry there. Same corner twice or an entry without a point ends
// the run; the clean-up line names `unit`. `trace` prints the x-edge entry under "comp3_blk".
BLK_POINT* blk_edge_crossing(const int* ip, const int* ipn, const BLK_CRX* blk_crx, const char* unit,
                             int trace);

// Links every free side of the block's triangles that lies on bond b of curve c to it. A side
// running against the orientation its surface has with the curve reverses b when `reverse` is set
// and otherwise ends the run.
void link_blk_bond_sides(BLK_TRI* blk_mem, BOND* b, CURVE* c, int reverse);
// Makes neighbours of every two triangles of a block's surface that share a free side.
void link_blk_tri_pairs(BLK_TRI* blk_mem);

// The entry of the edge between the corners at positions a and b (codes i * 4 + j * 2 + k) of a
// possibly turned block, looked up by their unrotated indices; a table without an entry there ends
// the run like a missing point.
BLK_POINT* blk_corner_edge_entry(const BLK_CRX* blk, int a, int b, const char* unit, int trace);

// The slot of a surface or curve in the rebuild's lists (first match); none, or a slot beyond the
// block's capacity, ends the run with the clean-up line naming `unit`.
int blk_surface_slot(const BLK_INFO* blk_info, SURFACE* surface, const char* unit);
int blk_curve_slot(CURVE* c, const BLK_INFO* blk_info, const char* unit);

namespace iblkc2 {
// Working copy in the two-component alphabet: label 1 for comps[0], 0 for the other.
void copy_blk_crx(const BLK_CRX* src, BLK_CRX* dst);
BLK_POINT* crxing_in_between(const int* ip, const int* ipn, const BLK_CRX* blk_crx);
}  // namespace iblkc2

namespace iblkc3 {
// Working copy in the three-component alphabet: labels 0, 1, 2 for comps[0], comps[1], the rest.
void copy_blk_crx(const BLK_CRX* src, BLK_CRX* dst);
BLK_POINT* crxing_in_between(const int* ip, const int* ipn, const BLK_CRX* blk_crx);
// The face entry of the four unrotated corners (x, y and z indices corner by corner); NULL when
// the table holds no entry there; an entry without a point ends the run.
BLK_POINT* curve_crxing_in_between(const int* ipx, const int* ipy, const int* ipz, const BLK_CRX* blk_crx);
}  // namespace iblkc3

// Volume routines of the two-component cases: the block turned to its case, then corner
// coordinates in the order each names; every result is a sum of absolute tetrahedron volumes.
double volume_plane_case01(const BLK_CRX* blk, const double* c110, const double* c111, const double* c100,
                           const double* c101);
double volume_edge_case02(const BLK_CRX* blk, const double* c111, const double* c110);
double volume_corner_case03(const BLK_CRX* blk, const double* c111);
double volume_glider_case04(const BLK_CRX* blk, const double* c101, const double* c111, const double* c110);
double volume_hexagon_case05(const BLK_CRX* blk, const double* c101, const double* c110, const double* c011,
                             const double* c111);
double volume_corner1_case06(const BLK_CRX* blk, const double* c110);
double volume_corner2_case06(const BLK_CRX* blk, const double* c101);
double volume_twister_case07(const BLK_CRX* blk, const double* c100, const double* c101, const double* c111,
                             const double* c011);
double volume_corner_case08(const BLK_CRX* blk, const double* c100);
double volume_corner2_case09(const BLK_CRX* blk, const double* c011);
double volume_twister_case10(const BLK_CRX* blk, const double* c100, const double* c110, const double* c111,
                             const double* c011);
double volume_corner1_case14(const BLK_CRX* blk, const double* c010);
double volume_corner4_case14(const BLK_CRX* blk, const double* c001);
double volume_corner1_p2_case14(const BLK_CRX* blk, const double* c000);

// The canonical case (1 to 14) a two-component block matched in its last construct_comp2_blk, 0
// before any; and the number of turn steps taken (-1 for none). For tests and debugging prints.
int last_comp2_case();
int last_comp2_rotation();

// Of the last construct_comp3_blk that reached the search: the case (1 to 57, 0 before any), the
// rotation state at which it matched (0 to 24) and whether it matched only in the retry after the
// exchange of comps. The prime table, NULL before the first call. For tests and debugging prints.
int last_comp3_case();
int last_comp3_rotation();
int last_comp3_retry();
int (*comp3_prime_table())[2][2][2];

#endif
