// Block-wise surface construction, three-component unit: the relabelled working copy of a block,
// its edge and face crossing lookups, and the builder of a block whose corners carry three
// components: the crossing check, the search of the block's turns for one of 57 prime patterns, the
// 57 cases and the inside stitching.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "iblkc.h"
#include "int.h"

namespace {
const char* const kUnit = "SorvantaLib/intfc/iblkc3";
}

void iblkc3::copy_blk_crx(const BLK_CRX* src, BLK_CRX* dst) {
  dst->blk_info = src->blk_info;
  std::memcpy(dst->crx, src->crx, sizeof dst->crx);
  std::memcpy(dst->curve_crx, src->curve_crx, sizeof dst->curve_crx);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        int c = src->comp[i][j][k];
        dst->comp[i][j][k] = (c == src->comps[0]) ? 0 : (c == src->comps[1]) ? 1 : 2;
        dst->ix[i][j][k] = src->ix[i][j][k];
        dst->iy[i][j][k] = src->iy[i][j][k];
        dst->iz[i][j][k] = src->iz[i][j][k];
      }
  std::memcpy(dst->comps, src->comps, sizeof dst->comps);
}

BLK_POINT* iblkc3::crxing_in_between(const int* ip, const int* ipn, const BLK_CRX* blk_crx) {
  return blk_edge_crossing(ip, ipn, blk_crx, kUnit, YES);
}

BLK_POINT* iblkc3::curve_crxing_in_between(const int* ipx, const int* ipy, const int* ipz,
                                           const BLK_CRX* blk_crx) {
  const int* idx[3] = {ipx, ipy, ipz};
  for (int d = 0; d < 3; ++d) {
    const int* v = idx[d];
    if (v[0] != v[1] || v[0] != v[2] || v[0] != v[3]) continue;
    if (v[0] != 0 && v[0] != 1) break;
    BLK_POINT* entry = blk_crx->curve_crx[d][v[0]];
    if (entry != NULL && entry->p == NULL) {
      screen("ERROR in curve_crxing_in_between(), no crossing point in curve_crx[%d][%d]\n", d, v[0]);
      print_blk_crx(blk_crx);
      clean_up_at(kUnit, __LINE__, ERROR);
    }
    return entry;
  }
  screen("ERROR in curve_crxing_in_between(), the four corners do not share a face\n");
  clean_up_at(kUnit, __LINE__, ERROR);
}

// ---------------------------------------------------------------------------------------------
// The 57 cases
//
// Each case is one constant text that the engine reads once into a descriptor:
//   curves | face points | surface | surface [| surface]
// curves names the face of C (and of C1), "-" for none; face points lists the faces whose points
// are read, in reading order; a surface is
//   KIND EDGE : tri / tri ... [> k a b] [+ tri / ... [> k a b]]
// with KIND S01, S02 or S12, EDGE the edge point the surface is taken from, "+" starting a further
// group of triangles under its own orientation test, and "> k a b" the bond of curve k made right
// after the group's triangles, listed as from a to b. Vertices are edge points "ijk.ijk" (lower
// corner first) and face points x0, x1, y0, y1, z0, z1. Triangles are in the order handed to
// create_triangle when the surface's test holds.

namespace {

struct Comp3CaseText {
  int pattern[8];  // labels of the corners 000, 001, ..., 111
  const char* text;
};

// clang-format off
const Comp3CaseText kCaseTexts[57] = {
  {{2, 2, 2, 2, 2, 0, 2, 1}, "x1 | z1 x1 | S02 100.101 : 100.101 x1 001.101 / x1 z1 001.101 > 0 z1 x1 | S01 101.111 : z1 101.111 x1 | S12 011.111 : z1 110.111 x1 / z1 011.111 110.111"},
  {{2, 2, 2, 1, 2, 0, 2, 2}, "- | - | S12 011.111 : 011.111 001.011 010.011 | S02 001.101 : 001.101 100.101 101.111"},
  {{2, 2, 1, 2, 2, 0, 2, 2}, "- | - | S12 010.011 : 010.110 010.011 000.010 | S02 001.101 : 001.101 100.101 101.111"},
  {{2, 2, 2, 1, 2, 0, 2, 1}, "x1 | x1 z1 | S02 001.101 : x1 001.101 100.101 / x1 z1 001.101 > 0 z1 x1 | S01 101.111 : x1 z1 101.111 | S12 110.111 : x1 z1 110.111 / 010.011 110.111 z1 / 010.011 z1 001.011"},
  {{2, 1, 2, 2, 2, 0, 2, 1}, "x1 | x1 y0 | S02 100.101 : 100.101 x1 y0 > 0 y0 x1 | S01 001.101 : y0 001.101 x1 / 101.111 x1 001.101 | S12 110.111 : 110.111 x1 y0 / 110.111 y0 000.001 / 110.111 000.001 001.011 / 110.111 001.011 011.111"},
  {{2, 2, 2, 2, 2, 0, 1, 1}, "x1 | x1 z1 | S02 100.101 : 100.101 x1 001.101 / z1 001.101 x1 > 0 z1 x1 | S01 101.111 : 101.111 x1 z1 | S12 011.111 : x1 010.110 100.110 / z1 010.110 x1 / z1 011.111 010.110"},
  {{2, 2, 1, 2, 2, 0, 2, 1}, "x1 | x1 z1 | S02 100.101 : 100.101 x1 001.101 / z1 001.101 x1 > 0 z1 x1 | S01 101.111 : z1 101.111 x1 | S12 110.111 : 011.111 010.011 z1 / z1 010.011 000.010 / z1 000.010 x1 / x1 000.010 010.110 / 110.111 x1 010.110"},
  {{1, 2, 2, 2, 2, 0, 2, 1}, "x1 | x1 z1 | S02 100.101 : 100.101 x1 001.101 / x1 z1 001.101 > 0 z1 x1 | S01 101.111 : x1 z1 101.111 | S12 110.111 : x1 z1 110.111 / z1 011.111 110.111 + 000.001 000.100 000.010"},
  {{2, 2, 2, 1, 2, 0, 1, 2}, "- | - | S02 001.101 : 001.101 100.101 101.111 | S12 011.111 : 011.111 001.011 010.011 + 110.111 010.110 100.110"},
  {{2, 2, 1, 1, 2, 0, 2, 2}, "- | - | S02 100.101 : 001.101 100.101 101.111 | S12 011.111 : 010.110 011.111 001.011 / 010.110 001.011 000.010"},
  {{2, 1, 2, 1, 2, 0, 2, 1}, "x1 | x1 y0 | S02 100.101 : 100.101 x1 y0 > 0 y0 x1 | S01 001.101 : y0 001.101 x1 / x1 001.101 101.111 | S12 000.001 : 000.001 010.011 y0 / y0 010.011 x1 / 010.011 110.111 x1"},
  {{2, 2, 2, 1, 1, 0, 2, 1}, "y0 | y0 z1 | S12 110.111 : y0 100.110 000.100 / z1 010.011 100.110 / 010.011 110.111 100.110 / 001.011 010.011 z1 / 100.110 y0 z1 > 0 z1 y0 | S01 100.101 : y0 101.111 100.101 / y0 z1 101.111 | S02 001.101 : 001.101 y0 z1"},
  {{2, 2, 2, 1, 2, 0, 1, 1}, "x1 | z1 x1 | S02 100.101 : 001.101 100.101 x1 / 001.101 x1 z1 > 0 z1 x1 | S01 101.111 : z1 101.111 x1 | S12 010.110 : z1 100.110 x1 / z1 001.011 100.110 / 001.011 010.011 100.110 / 100.110 010.011 010.110"},
  {{2, 2, 1, 1, 2, 0, 2, 1}, "x1 | z1 x1 | S02 100.101 : 001.101 100.101 x1 / 001.101 x1 z1 > 0 z1 x1 | S01 101.111 : z1 101.111 x1 | S12 110.111 : z1 000.010 x1 / z1 001.011 000.010 / x1 000.010 110.111 / 110.111 000.010 010.110"},
  {{1, 2, 2, 1, 2, 0, 2, 1}, "x1 | z1 x1 | S02 100.101 : 001.101 100.101 x1 / 001.101 x1 z1 > 0 z1 x1 | S01 101.111 : z1 101.111 x1 | S12 110.111 : z1 110.111 x1 / z1 010.011 110.111 / z1 001.011 010.011 + 000.001 000.100 000.010"},
  {{2, 1, 2, 2, 1, 0, 2, 1}, "- | - | S01 100.101 : 001.101 101.111 100.101 | S12 000.001 : 000.001 100.110 000.100 / 000.001 110.111 100.110 / 000.001 001.011 110.111 / 001.011 011.111 110.111"},
  {{2, 1, 2, 2, 2, 0, 1, 1}, "x1 | y0 x1 | S01 101.111 : 001.101 101.111 y0 / y0 101.111 x1 > 0 y0 x1 | S02 100.101 : x1 y0 100.101 | S12 000.001 : y0 100.110 x1 / y0 000.001 100.110 / 000.001 010.110 100.110 / 001.011 011.111 000.001 / 011.111 010.110 000.001"},
  {{2, 1, 1, 2, 2, 0, 2, 1}, "x1 | y0 x1 | S01 101.111 : 001.101 101.111 y0 / y0 101.111 x1 > 0 y0 x1 | S02 100.101 : y0 100.101 x1 | S12 000.001 : y0 010.110 x1 / 010.110 y0 000.010 / y0 000.001 000.010 / x1 010.110 110.111 + 001.011 011.111 010.011"},
  {{2, 2, 1, 2, 2, 0, 1, 1}, "x1 | z1 x1 | S02 100.101 : 001.101 100.101 x1 / 001.101 x1 z1 > 0 z1 x1 | S01 101.111 : z1 101.111 x1 | S12 010.011 : z1 000.010 x1 / x1 000.010 100.110 / z1 010.011 000.010 / z1 011.111 010.011"},
  {{1, 2, 2, 2, 2, 0, 1, 1}, "x1 | x1 z1 | S02 100.101 : 001.101 100.101 x1 / 001.101 x1 z1 > 0 z1 x1 | S01 101.111 : z1 101.111 x1 | S12 000.001 : 000.001 000.100 000.010 + x1 010.110 100.110 / x1 z1 010.110 / z1 011.111 010.110"},
  {{1, 2, 1, 2, 2, 0, 2, 1}, "x1 | z1 x1 | S02 100.101 : 001.101 100.101 x1 / 001.101 x1 z1 > 0 z1 x1 | S01 101.111 : z1 101.111 x1 | S12 110.111 : z1 110.111 x1 / z1 011.111 110.111 + 000.001 000.100 010.110 / 000.001 010.110 010.011"},
  {{2, 2, 1, 1, 2, 0, 1, 2}, "- | - | S02 100.101 : 001.101 100.101 101.111 | S12 100.110 : 000.010 100.110 110.111 / 000.010 110.111 001.011 / 001.011 110.111 011.111"},
  {{1, 2, 2, 1, 2, 0, 1, 2}, "- | - | S02 100.101 : 001.101 100.101 101.111 | S12 110.111 : 001.011 010.011 011.111 + 000.001 000.100 100.110 / 000.001 100.110 110.111 / 000.001 110.111 010.110 / 000.001 010.110 000.010"},
  {{2, 1, 2, 1, 2, 0, 2, 0}, "y1 | y0 y1 | S01 001.101 : 001.101 y1 y0 / 001.101 011.111 y1 > 0 y0 y1 | S02 100.101 : y1 100.101 110.111 / y1 y0 100.101 | S12 000.001 : 010.011 y1 y0 / 010.011 y0 000.001"},
  {{2, 2, 2, 1, 1, 0, 2, 0}, "y0 y1 | y0 x1 y1 z1 | S12 000.100 : y0 100.110 000.100 / y0 x1 100.110 > 0 x1 y0 + 001.011 010.011 z1 / z1 010.011 y1 > 1 z1 y1 | S01 100.101 : y0 x1 100.101 / 011.111 y1 z1 | S02 110.111 : y0 x1 y1 / y1 x1 110.111 / y0 z1 001.101 / y0 y1 z1"},
  {{2, 2, 2, 1, 2, 0, 1, 0}, "x1 | z1 x1 | S02 100.101 : 001.101 100.101 x1 / 001.101 x1 z1 > 0 z1 x1 | S12 001.011 : z1 001.011 010.011 / z1 010.011 010.110 / x1 z1 010.110 / x1 010.110 100.110 | S01 110.111 : z1 110.111 x1 / z1 011.111 110.111"},
  {{2, 2, 1, 1, 2, 0, 2, 0}, "y1 | z1 y1 | S02 100.101 : 001.101 100.101 z1 / z1 100.101 y1 / y1 100.101 110.111 > 0 z1 y1 | S01 011.111 : z1 011.111 y1 | S12 000.010 : 001.011 000.010 z1 / z1 000.010 010.110 / z1 010.110 y1"},
  {{1, 2, 2, 1, 2, 0, 2, 0}, "y1 | z1 y1 | S12 000.001 : 000.001 000.100 000.010 + z1 010.011 y1 / z1 001.011 010.011 > 0 z1 y1 | S02 100.101 : 100.101 110.111 y1 / 100.101 y1 z1 / 100.101 z1 001.101 | S01 011.111 : z1 011.111 y1"},
  {{2, 1, 2, 2, 2, 0, 1, 0}, "y0 y1 | y0 z1 y1 x1 | S12 010.110 : z1 y0 000.001 / z1 000.001 001.011 > 0 y0 z1 + x1 010.110 100.110 / x1 y1 010.110 > 1 y1 x1 | S02 100.101 : y0 100.101 x1 / y0 x1 y1 / y0 y1 z1 / z1 y1 011.111 | S01 110.111 : 001.101 z1 y0 / 110.111 x1 y1"},
  {{2, 1, 1, 2, 2, 0, 2, 0}, "y0 | y0 z1 | S02 110.111 : y0 100.101 110.111 / y0 110.111 z1 / 110.111 011.111 z1 > 0 y0 z1 | S01 001.101 : 001.101 z1 y0 | S12 000.010 : z1 y0 010.110 / z1 010.110 010.011 / z1 010.011 001.011 / y0 000.010 010.110 / y0 000.001 000.010"},
  {{1, 1, 2, 2, 2, 0, 2, 0}, "y0 | y0 z1 | S02 100.101 : y0 100.101 110.111 / y0 110.111 z1 / z1 110.111 011.111 > 0 y0 z1 | S12 001.011 : z1 000.010 001.011 / z1 y0 000.010 / y0 000.100 000.010 | S01 001.101 : y0 001.101 z1"},
  {{1, 2, 1, 2, 2, 0, 2, 0}, "- | - | S02 100.101 : 001.101 100.101 110.111 / 001.101 110.111 011.111 | S12 000.001 : 000.001 000.100 010.110 / 000.001 010.110 010.011"},
  {{2, 1, 2, 0, 2, 0, 2, 1}, "y0 y1 | y0 x1 y1 x0 | S02 100.101 : 100.101 x1 y0 > 0 y0 x1 + 010.011 x0 y1 > 1 y1 x0 | S01 101.111 : 001.101 101.111 y0 / 101.111 x1 y0 + 001.011 x0 011.111 / 011.111 x0 y1 | S12 000.001 : 000.001 x0 y0 / x0 y1 y0 / y0 y1 x1 / y1 110.111 x1"},
  {{2, 2, 2, 0, 1, 0, 2, 1}, "y0 | y1 y0 | S12 110.111 : y1 100.110 000.100 / y1 000.100 y0 / y1 110.111 100.110 > 0 y1 y0 | S01 100.101 : y0 101.111 100.101 / y0 011.111 101.111 / y0 y1 011.111 | S02 001.011 : y0 001.011 001.101 / y0 010.011 001.011 / y0 y1 010.011"},
  {{2, 2, 1, 0, 2, 0, 2, 1}, "x0 | x0 x1 | S02 001.011 : x0 001.011 001.101 / x0 001.101 100.101 / x0 100.101 x1 > 0 x0 x1 | S01 101.111 : x0 010.011 011.111 / x0 011.111 101.111 / x0 101.111 x1 | S12 110.111 : x0 000.010 010.110 / x0 010.110 110.111 / x0 110.111 x1"},
  {{1, 2, 2, 0, 2, 0, 2, 1}, "x1 | y1 x1 | S02 100.101 : 001.101 100.101 010.011 / 001.101 010.011 001.011 / 100.101 y1 010.011 / 100.101 x1 y1 > 0 y1 x1 | S12 110.111 : y1 110.111 x1 + 000.001 000.100 000.010 | S01 101.111 : 101.111 x1 y1 / y1 011.111 101.111"},
  {{1, 2, 0, 2, 2, 0, 2, 1}, "x1 x0 | x1 z1 x0 z0 | S02 100.101 : 001.101 100.101 z1 / 100.101 x1 z1 > 0 z1 x1 + x0 010.011 z0 / z0 010.011 010.110 > 1 x0 z0 | S01 101.111 : 101.111 x1 z1 / 000.010 z0 x0 | S12 110.111 : 011.111 x1 z1 / 011.111 110.111 x1 + 000.001 000.100 z0 / 000.001 z0 x0"},
  {{0, 2, 1, 2, 2, 0, 2, 1}, "x1 x0 | x1 z0 x0 z1 | S02 000.001 : 100.101 z0 000.100 / 100.101 x1 z0 > 0 z0 x1 + 000.001 x0 001.101 / 001.101 x0 z1 > 1 z1 x0 | S12 010.011 : 010.011 x0 z1 / 010.011 z1 011.111 + 010.110 110.111 z0 / 110.111 x1 z0 | S01 000.010 : 101.111 x1 z0 / 101.111 z0 z1 / 000.010 z1 z0 / 000.010 x0 z1"},
  {{1, 2, 2, 0, 2, 0, 1, 2}, "- | - | S02 100.101 : 001.101 100.101 101.111 + 011.111 010.011 001.011 | S12 000.001 : 000.100 000.010 000.001 + 010.110 100.110 110.111"},
  {{2, 1, 2, 1, 1, 0, 2, 0}, "x1 | x1 y1 | S01 100.101 : 001.101 011.111 y1 / 001.101 y1 100.101 / y1 x1 100.101 > 0 x1 y1 | S12 000.001 : 000.100 000.001 010.011 / 000.100 010.011 y1 / 000.100 y1 x1 / 000.100 x1 100.110 | S02 110.111 : y1 x1 110.111"},
  {{2, 1, 2, 1, 2, 0, 1, 0}, "x1 | y0 x1 | S01 110.111 : 001.101 x1 y0 / 001.101 011.111 x1 / 011.111 110.111 x1 > 0 y0 x1 | S02 100.101 : y0 100.101 x1 | S12 010.110 : 010.011 010.110 y0 / 010.011 y0 000.001 / 010.110 100.110 x1 / y0 010.110 x1"},
  {{2, 1, 1, 1, 2, 0, 2, 0}, "y0 | y0 y1 | S12 000.001 : y0 000.001 000.010 / y0 000.010 y1 / 000.010 010.110 y1 > 0 y0 y1 | S01 011.111 : y0 001.101 y1 / y1 001.101 011.111 | S02 100.101 : y0 100.101 y1 / 100.101 110.111 y1"},
  {{1, 1, 2, 1, 2, 0, 2, 0}, "y0 | y0 y1 | S01 011.111 : 001.101 y1 y0 / 001.101 011.111 y1 > 0 y0 y1 | S02 100.101 : y0 100.101 110.111 / y0 110.111 y1 | S12 000.100 : y0 000.100 y1 / 000.010 y1 000.100 / y1 000.010 010.011"},
  {{2, 2, 1, 1, 1, 0, 2, 0}, "y0 y1 | y0 x1 y1 z1 | S12 001.011 : 001.011 000.010 z1 / 000.010 010.110 z1 / 010.110 y1 z1 > 1 z1 y1 + 000.100 y0 100.110 / 100.110 y0 x1 > 0 x1 y0 | S01 100.101 : 011.111 y1 z1 / 100.101 y0 x1 | S02 110.111 : 001.101 y0 z1 / y0 y1 z1 / y0 x1 y1 / x1 110.111 y1"},
  {{2, 2, 1, 1, 2, 0, 1, 0}, "x1 | z1 x1 | S12 001.011 : z1 001.011 000.010 / z1 000.010 x1 / x1 000.010 100.110 > 0 z1 x1 | S02 100.101 : z1 001.101 100.101 / z1 100.101 x1 | S01 110.111 : z1 110.111 x1 / z1 011.111 110.111"},
  {{1, 2, 2, 1, 2, 0, 1, 0}, "x1 | z1 x1 | S12 000.001 : 000.100 000.010 000.001 + x1 010.011 010.110 / x1 010.110 100.110 / x1 z1 010.011 / z1 001.011 010.011 > 0 z1 x1 | S02 100.101 : z1 001.101 100.101 / z1 100.101 x1 | S01 110.111 : z1 110.111 x1 / z1 011.111 110.111"},
  {{2, 1, 2, 0, 1, 0, 2, 1}, "x0 | x0 y1 | S01 100.101 : 001.101 101.111 100.101 + x0 y1 001.011 / y1 011.111 001.011 > 0 y1 x0 | S02 010.011 : x0 y1 010.011 | S12 000.001 : x0 000.100 000.001 / x0 y1 000.100 / 000.100 y1 100.110 / y1 110.111 100.110"},
  {{2, 1, 2, 0, 2, 0, 1, 1}, "x0 x1 | x0 y0 x1 y1 | S01 001.011 : 001.011 x0 001.101 / 001.101 x0 y0 > 0 y0 x0 + 011.111 101.111 y1 / 101.111 x1 y1 > 1 y1 x1 | S12 000.001 : 000.001 x0 y0 + 010.110 x1 y1 / 010.110 100.110 x1 | S02 010.011 : 010.011 x0 y0 / 010.011 y0 y1 / 100.101 y1 y0 / 100.101 x1 y1"},
  {{2, 2, 2, 0, 1, 0, 1, 1}, "y0 | y1 y0 | S02 010.011 : 001.101 y0 010.011 / 001.101 010.011 001.011 / y0 y1 010.011 > 0 y1 y0 | S01 100.101 : y0 y1 100.101 / 100.101 y1 101.111 / y1 011.111 101.111 | S12 010.110 : y0 010.110 000.100 / y0 y1 010.110"},
  {{2, 2, 1, 0, 1, 0, 2, 1}, "x0 | x0 y0 | S02 001.011 : 001.011 001.101 x0 / x0 001.101 y0 > 0 x0 y0 | S12 000.100 : x0 000.010 y0 / 000.010 000.100 y0 + 110.111 100.110 010.110 | S01 010.011 : 010.011 y0 x0 / 010.011 100.101 y0 / 010.011 011.111 101.111 / 010.011 101.111 100.101"},
  {{1, 2, 2, 0, 1, 0, 2, 1}, "y0 | y1 y0 | S02 010.011 : y0 010.011 001.101 / y0 y1 010.011 / 001.101 010.011 001.011 > 0 y1 y0 | S12 000.001 : y0 000.010 000.001 / y1 110.111 100.110 / 000.010 y1 100.110 / y0 y1 000.010 | S01 100.101 : y0 101.111 100.101 / y0 011.111 101.111 / y0 y1 011.111"},
  {{2, 2, 1, 0, 2, 0, 1, 1}, "x0 | x0 x1 | S02 100.101 : x1 001.101 100.101 / x1 x0 001.101 / 001.101 x0 001.011 > 0 x0 x1 | S01 010.011 : x1 x0 010.011 / x1 010.011 011.111 / x1 011.111 101.111 | S12 000.010 : x1 x0 000.010 / x1 000.010 100.110"},
  {{1, 2, 1, 0, 2, 0, 2, 1}, "x0 | x0 x1 | S02 100.101 : x0 001.011 001.101 / x0 001.101 100.101 / x0 100.101 x1 > 0 x0 x1 | S12 000.001 : x0 000.001 000.100 / x0 000.100 010.110 / x0 010.110 110.111 / x0 110.111 x1 | S01 010.011 : x0 010.011 011.111 / x0 011.111 101.111 / x0 101.111 x1"},
  {{2, 1, 0, 1, 2, 0, 2, 1}, "y0 x0 | y0 x1 x0 y1 | S02 100.101 : 100.101 x1 y0 > 0 y0 x1 + 000.010 x0 010.110 / 010.110 x0 y1 > 1 y1 x0 | S01 101.111 : 001.101 101.111 y0 / 101.111 x1 y0 + 010.011 x0 y1 | S12 000.001 : x0 y0 000.001 / x0 y1 x1 / x0 x1 y0 / y1 110.111 x1"},
  {{2, 2, 0, 1, 1, 0, 2, 1}, "y0 x0 | y0 z1 x0 y1 | S01 101.111 : 101.111 100.101 y0 / 101.111 y0 z1 > 0 z1 y0 + 010.011 x0 y1 > 1 y1 x0 | S02 010.110 : 001.101 y0 z1 + 000.010 x0 010.110 / 010.110 x0 y1 | S12 110.111 : y0 100.110 000.100 / y0 110.111 100.110 / y0 y1 110.111 / y1 001.011 x0 / y1 z1 001.011 / y1 y0 z1"},
  {{2, 1, 0, 2, 1, 0, 2, 1}, "- | - | S01 100.101 : 001.101 101.111 100.101 | S12 000.001 : 000.001 100.110 000.100 / 000.001 110.111 100.110 / 000.001 011.111 110.111 / 000.001 001.011 011.111 | S02 010.011 : 010.011 010.110 000.010"},
  {{2, 1, 0, 2, 2, 0, 1, 1}, "y1 x1 | y1 y0 x1 z0 | S02 000.010 : 000.010 010.011 y1 / 000.010 y1 z0 > 0 z0 y1 + 100.101 x1 y0 > 1 y0 x1 | S12 000.001 : y1 001.011 011.111 / y1 000.001 001.011 / y1 y0 000.001 / y0 100.110 x1 / y0 z0 100.110 / y0 y1 z0 | S01 010.110 : y1 z0 010.110 + 001.101 101.111 x1 / 001.101 x1 y0"},
};
// clang-format on

enum { MAX_CASE_TRIS = 6, MAX_CASE_GROUPS = 2, FACE_VERTEX = 64 };

// A group of triangles made under one orientation test, and the bond that may follow it.
struct Comp3Group {
  int num_tris;
  int tris[MAX_CASE_TRIS][3];  // vertex codes: edge u * 8 + v, face point FACE_VERTEX + face
  int bond_curve;              // -1: no bond
  int bond[2];                 // listed from, to
};

struct Comp3Surface {
  int label;    // the label of the orientation test: 0 for S01, 2 for S02, 1 for S12
  int edge[2];  // the corners of the edge point the surface is taken from
  int num_tris;
  int num_groups;
  Comp3Group groups[MAX_CASE_GROUPS];
};

struct Comp3Case {
  int num_curves;
  int curve_face[2];
  int num_faces;
  int faces[4];
  int num_surfaces;
  Comp3Surface surfs[3];
};

Comp3Case cases[57];
bool cases_read = false;

[[noreturn]] void bad_case_text(int n, const char* token) {
  screen("ERROR in construct_comp3_blk(), case %d, unreadable token \"%s\"\n", n, token);
  clean_up_at(kUnit, __LINE__, ERROR);
}

// A face name x0 .. z1 as 2 * axis + side, -1 for anything else.
int face_code(const char* t) {
  if (std::strlen(t) != 2 || t[0] < 'x' || t[0] > 'z' || (t[1] != '0' && t[1] != '1')) return -1;
  return 2 * (t[0] - 'x') + (t[1] - '0');
}

// A corner name ijk as its code (i * 4 + j * 2 + k), -1 for anything else.
int corner_code(const char* t) {
  for (int d = 0; d < 3; ++d)
    if (t[d] != '0' && t[d] != '1') return -1;
  return ((t[0] - '0') << 2) | ((t[1] - '0') << 1) | (t[2] - '0');
}

// An edge "ijk.ijk" (adjacent corners, lower first) as u * 8 + v, -1 for anything else.
int edge_code(const char* t) {
  if (std::strlen(t) != 7 || t[3] != '.') return -1;
  int u = corner_code(t), v = corner_code(t + 4);
  if (u < 0 || v < 0 || u >= v) return -1;
  int d = u ^ v;
  return (d == 1 || d == 2 || d == 4) ? u * 8 + v : -1;
}

int vertex_code(int n, const char* t) {
  int f = face_code(t);
  if (f >= 0) return FACE_VERTEX + f;
  int e = edge_code(t);
  if (e < 0) bad_case_text(n, t);
  return e;
}

// Reads case n's text into cases[n - 1].
void read_case(int n) {
  char buf[1024];
  std::strncpy(buf, kCaseTexts[n - 1].text, sizeof buf - 1);
  buf[sizeof buf - 1] = '\0';
  Comp3Case& cs = cases[n - 1];
  cs = Comp3Case{};
  char* save = NULL;
  int section = 0;
  Comp3Surface* s = NULL;
  Comp3Group* g = NULL;
  int expect = 0;  // surface: 0 kind, 1 edge, 2 ':', 3 triangles
  int tri_fill = 0;
  for (char* t = strtok_r(buf, " ", &save); t != NULL; t = strtok_r(NULL, " ", &save)) {
    if (std::strcmp(t, "|") == 0) {
      ++section;
      expect = 0;
      continue;
    }
    if (section == 0) {
      if (std::strcmp(t, "-") == 0) continue;
      int f = face_code(t);
      if (f < 0 || cs.num_curves == 2) bad_case_text(n, t);
      cs.curve_face[cs.num_curves++] = f;
    } else if (section == 1) {
      if (std::strcmp(t, "-") == 0) continue;
      int f = face_code(t);
      if (f < 0 || cs.num_faces == 4) bad_case_text(n, t);
      cs.faces[cs.num_faces++] = f;
    } else if (expect == 0) {
      if (cs.num_surfaces == 3) bad_case_text(n, t);
      s = &cs.surfs[cs.num_surfaces++];
      if (std::strcmp(t, "S01") == 0)
        s->label = 0;
      else if (std::strcmp(t, "S02") == 0)
        s->label = 2;
      else if (std::strcmp(t, "S12") == 0)
        s->label = 1;
      else
        bad_case_text(n, t);
      expect = 1;
    } else if (expect == 1) {
      int e = edge_code(t);
      if (e < 0) bad_case_text(n, t);
      s->edge[0] = e / 8, s->edge[1] = e % 8;
      expect = 2;
    } else if (expect == 2) {
      if (std::strcmp(t, ":") != 0) bad_case_text(n, t);
      g = &s->groups[s->num_groups++];
      g->bond_curve = -1;
      tri_fill = 0;
      expect = 3;
    } else if (std::strcmp(t, "/") == 0) {
      if (tri_fill != 3) bad_case_text(n, t);
      tri_fill = 0;
    } else if (std::strcmp(t, "+") == 0) {
      if (tri_fill != 3 || s->num_groups == MAX_CASE_GROUPS) bad_case_text(n, t);
      g = &s->groups[s->num_groups++];
      g->bond_curve = -1;
      tri_fill = 0;
    } else if (std::strcmp(t, ">") == 0) {
      char* k = strtok_r(NULL, " ", &save);
      char* a = strtok_r(NULL, " ", &save);
      char* b = strtok_r(NULL, " ", &save);
      if (k == NULL || a == NULL || b == NULL || tri_fill != 3) bad_case_text(n, t);
      g->bond_curve = std::atoi(k);
      if (g->bond_curve < 0 || g->bond_curve >= cs.num_curves) bad_case_text(n, k);
      g->bond[0] = vertex_code(n, a);
      g->bond[1] = vertex_code(n, b);
    } else {
      if (tri_fill == 3) {
        if (g->num_tris == 0 || g->bond_curve >= 0) bad_case_text(n, t);
        tri_fill = 0;
      }
      if (tri_fill == 0) {
        if (g->num_tris == MAX_CASE_TRIS) bad_case_text(n, t);
        ++g->num_tris;
        ++s->num_tris;
      }
      g->tris[g->num_tris - 1][tri_fill++] = vertex_code(n, t);
    }
  }
}

void read_cases() {
  if (cases_read) return;
  for (int n = 1; n <= 57; ++n) read_case(n);
  cases_read = true;
}

// The unrotated indices of the corner at rotated position c (code i * 4 + j * 2 + k).
void unrotated(const BLK_CRX* blk, int c, int* ip) {
  int i = (c >> 2) & 1, j = (c >> 1) & 1, k = c & 1;
  ip[0] = blk->ix[i][j][k];
  ip[1] = blk->iy[i][j][k];
  ip[2] = blk->iz[i][j][k];
}

// The entry of the edge between rotated corners u and v.
BLK_POINT* edge_entry(const BLK_CRX* blk, int u, int v) {
  return blk_corner_edge_entry(blk, u, v, kUnit, YES);
}

// The four corners of a face: `side` along axis d, in the order 00, 01, 10, 11 of the free indices.
void face_corners(int d, int side, int* c) {
  for (int n = 0; n < 4; ++n) {
    int hi = (n >> 1) & 1, lo = n & 1;
    int bits[3];
    bits[d] = side;
    bits[d == 0 ? 1 : 0] = hi;
    bits[d == 2 ? 1 : 2] = lo;
    c[n] = (bits[0] << 2) | (bits[1] << 1) | bits[2];
  }
}

// The entry of rotated face f (2 * axis + side).
BLK_POINT* face_entry(const BLK_CRX* blk, int f) {
  int c[4], ipx[4], ipy[4], ipz[4];
  face_corners(f / 2, f % 2, c);
  for (int n = 0; n < 4; ++n) {
    int ip[3];
    unrotated(blk, c[n], ip);
    ipx[n] = ip[0], ipy[n] = ip[1], ipz[n] = ip[2];
  }
  BLK_POINT* e = iblkc3::curve_crxing_in_between(ipx, ipy, ipz, blk);
  if (e == NULL) {
    screen("ERROR in curve_crxing_in_between(), no crossing point in curve_crx[%d][%d]\n", f / 2, f % 2);
    print_blk_crx(blk);
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  return e;
}

// The point of vertex v, looked up on its first use in the case and kept in `known`.
POINT* vertex_point(const BLK_CRX* blk, int v, POINT** known) {
  if (known[v] == NULL)
    known[v] = (v >= FACE_VERTEX) ? face_entry(blk, v - FACE_VERTEX)->p : edge_entry(blk, v / 8, v % 8)->p;
  return known[v];
}

// The engine of the 57 cases: curves and face points first, then the surfaces in `is` order, each
// with its edge point, its slot and its groups of triangles and bonds.
void build_comp3_case(int n, BLK_CRX* blk, BLK_TRI* bm) {
  const Comp3Case& cs = cases[n - 1];
  BLK_INFO* info = blk->blk_info;
  bm->num_curves = cs.num_curves;
  bm->num_surfaces = cs.num_surfaces;
  CURVE* curve[2] = {NULL, NULL};
  POINT* known[FACE_VERTEX + 6] = {};
  auto take_curve = [&](int k) {
    CURVE* c = face_entry(blk, cs.curve_face[k])->c;
    if (n == 24 && debugging("print_blk")) {
      printf("blk_case24_comp3, found curve %p\n", (void*)c);
      for (int i = 0; info != NULL && i < info->num_curves; ++i)
        printf("blk_crx curve[%d] = %p\n", i, (void*)info->curves[i]);
    }
    int slot = blk_curve_slot(c, info, kUnit);
    bm->ic[k] = slot;
    bm->curves[slot] = c;
    curve[k] = c;
  };
  // Cases 50 to 57 look the second curve up just before the point of its own face.
  bool late = n >= 50;
  for (int k = 0; k < cs.num_curves; ++k)
    if (k == 0 || !late) take_curve(k);
  for (int i = 0; i < cs.num_faces; ++i) {
    if (late && cs.num_curves == 2 && cs.faces[i] == cs.curve_face[1]) take_curve(1);
    (void)vertex_point(blk, FACE_VERTEX + cs.faces[i], known);
  }
  for (int j = 0; j < cs.num_surfaces; ++j) {
    const Comp3Surface& sd = cs.surfs[j];
    SURFACE* s = edge_entry(blk, sd.edge[0], sd.edge[1])->s;
    int slot = blk_surface_slot(info, s, kUnit);
    bm->is[j] = slot;
    bm->num_null_sides[slot] = 3 * sd.num_tris;
    bm->surfs[slot] = s;
    for (int gi = 0; gi < sd.num_groups; ++gi) {
      const Comp3Group& g = sd.groups[gi];
      bool holds = blk->comps[sd.label] == positive_component(Hyper_surf(s));
      for (int t = 0; t < g.num_tris; ++t) {
        POINT* a = vertex_point(blk, g.tris[t][0], known);
        POINT* b = vertex_point(blk, g.tris[t][1], known);
        POINT* c = vertex_point(blk, g.tris[t][2], known);
        if (!holds) std::swap(b, c);
        create_triangle(bm, a, b, c, s);
      }
      if (g.bond_curve < 0) continue;
      int k = g.bond_curve;
      // A curve in neither list of the surface is taken as one of its positive curves.
      bool positive =
          pointer_is_in_array(curve[k], s->pos_curves) || !pointer_is_in_array(curve[k], s->neg_curves);
      POINT* from = vertex_point(blk, g.bond[0], known);
      POINT* to = vertex_point(blk, g.bond[1], known);
      if (holds != positive) std::swap(from, to);
      BOND* bond = Bond(from, to);
      int ic = bm->ic[k];
      if (k == 1 && ic == bm->ic[0])
        bm->bonds2[ic] = bond;
      else
        bm->bonds[ic] = bond;
    }
  }
}

}  // namespace

// One routine per case, each reached through the driver's table.
#define COMP3_CASE(nn, n)                                                \
  static void blk_case##nn##_comp3(BLK_CRX* blk_crx, BLK_TRI* blk_mem) { \
    build_comp3_case(n, blk_crx, blk_mem);                               \
  }
COMP3_CASE(01, 1)
COMP3_CASE(02, 2)
COMP3_CASE(03, 3)
COMP3_CASE(04, 4)
COMP3_CASE(05, 5)
COMP3_CASE(06, 6)
COMP3_CASE(07, 7)
COMP3_CASE(08, 8)
COMP3_CASE(09, 9)
COMP3_CASE(10, 10)
COMP3_CASE(11, 11)
COMP3_CASE(12, 12)
COMP3_CASE(13, 13)
COMP3_CASE(14, 14)
COMP3_CASE(15, 15)
COMP3_CASE(16, 16)
COMP3_CASE(17, 17)
COMP3_CASE(18, 18)
COMP3_CASE(19, 19)
COMP3_CASE(20, 20)
COMP3_CASE(21, 21)
COMP3_CASE(22, 22)
COMP3_CASE(23, 23)
COMP3_CASE(24, 24)
COMP3_CASE(25, 25)
COMP3_CASE(26, 26)
COMP3_CASE(27, 27)
COMP3_CASE(28, 28)
COMP3_CASE(29, 29)
COMP3_CASE(30, 30)
COMP3_CASE(31, 31)
COMP3_CASE(32, 32)
COMP3_CASE(33, 33)
COMP3_CASE(34, 34)
COMP3_CASE(35, 35)
COMP3_CASE(36, 36)
COMP3_CASE(37, 37)
COMP3_CASE(38, 38)
COMP3_CASE(39, 39)
COMP3_CASE(40, 40)
COMP3_CASE(41, 41)
COMP3_CASE(42, 42)
COMP3_CASE(43, 43)
COMP3_CASE(44, 44)
COMP3_CASE(45, 45)
COMP3_CASE(46, 46)
COMP3_CASE(47, 47)
COMP3_CASE(48, 48)
COMP3_CASE(49, 49)
COMP3_CASE(50, 50)
COMP3_CASE(51, 51)
COMP3_CASE(52, 52)
COMP3_CASE(53, 53)
COMP3_CASE(54, 54)
COMP3_CASE(55, 55)
COMP3_CASE(56, 56)
COMP3_CASE(57, 57)
#undef COMP3_CASE

// ---------------------------------------------------------------------------------------------
// The driver

namespace {

typedef void (*Comp3CaseRoutine)(BLK_CRX*, BLK_TRI*);

const Comp3CaseRoutine kCaseRoutines[57] = {
    blk_case01_comp3, blk_case02_comp3, blk_case03_comp3, blk_case04_comp3, blk_case05_comp3,
    blk_case06_comp3, blk_case07_comp3, blk_case08_comp3, blk_case09_comp3, blk_case10_comp3,
    blk_case11_comp3, blk_case12_comp3, blk_case13_comp3, blk_case14_comp3, blk_case15_comp3,
    blk_case16_comp3, blk_case17_comp3, blk_case18_comp3, blk_case19_comp3, blk_case20_comp3,
    blk_case21_comp3, blk_case22_comp3, blk_case23_comp3, blk_case24_comp3, blk_case25_comp3,
    blk_case26_comp3, blk_case27_comp3, blk_case28_comp3, blk_case29_comp3, blk_case30_comp3,
    blk_case31_comp3, blk_case32_comp3, blk_case33_comp3, blk_case34_comp3, blk_case35_comp3,
    blk_case36_comp3, blk_case37_comp3, blk_case38_comp3, blk_case39_comp3, blk_case40_comp3,
    blk_case41_comp3, blk_case42_comp3, blk_case43_comp3, blk_case44_comp3, blk_case45_comp3,
    blk_case46_comp3, blk_case47_comp3, blk_case48_comp3, blk_case49_comp3, blk_case50_comp3,
    blk_case51_comp3, blk_case52_comp3, blk_case53_comp3, blk_case54_comp3, blk_case55_comp3,
    blk_case56_comp3, blk_case57_comp3};

// The name a debugging plot takes when none was set.
const char* const kDefaultDebugName = "comp3_blk";

int (*prime_comp)[2][2][2] = NULL;
BLK_CRX* bc_rot = NULL;
const char* blk_name = NULL;
// Bond reports under "BLK_check": per search (0 first, 1 retry) a running count and the curve
// slot last reported.
int bond_reports[2] = {0, 0};
int reported_slot[2] = {0, 0};
int last_case = 0;
int last_rotation = -1;
int last_retry = 0;

// The eight labels of a corner array packed two bits a corner, corner 000 lowest: two arrays are
// equal corner by corner exactly when their codes are. prime_code holds the rows' codes.
int pattern_code(const int (*comp)[2][2]) {
  int code = 0;
  for (int c = 7; c >= 0; --c) code = (code << 2) | (comp[(c >> 2) & 1][(c >> 1) & 1][c & 1] & 3);
  return code;
}
int prime_code[57];

// The 25 states the search meets, as the corner (code i * 4 + j * 2 + k) that each position holds
// after the turns rot24(0) .. rot24(t - 1): a turn moves positions alike whatever they hold.
int walk_state[25][8];

void make_walk_states() {
  BLK_CRX b;
  std::memset((void*)&b, 0, sizeof b);
  for (int c = 0; c < 8; ++c) b.comp[(c >> 2) & 1][(c >> 1) & 1][c & 1] = c;
  for (int t = 0; t < 25; ++t) {
    if (t > 0) rot24(&b, t - 1);
    for (int c = 0; c < 8; ++c) walk_state[t][c] = b.comp[(c >> 2) & 1][(c >> 1) & 1][c & 1];
  }
}

// Puts the working copy into state t of the walk, as rot24(0) .. rot24(t - 1) would.
void turn_to_state(BLK_CRX* blk, int t) {
  int(*arrays[4])[2][2] = {blk->comp, blk->ix, blk->iy, blk->iz};
  for (auto a : arrays) {
    int old[8];
    for (int c = 0; c < 8; ++c) old[c] = a[(c >> 2) & 1][(c >> 1) & 1][c & 1];
    for (int c = 0; c < 8; ++c) a[(c >> 2) & 1][(c >> 1) & 1][c & 1] = old[walk_state[t][c]];
  }
}

// The search: for t = 0 to 24 the labels of state t are compared with the prime rows in table
// order; the first row equal at all eight corners wins, and the copy is left in that state (in
// the last state when none wins). Returns the case, 0 for none; `t` receives the state.
int search_prime(BLK_CRX* blk, int* t) {
  int labels[8];
  for (int c = 0; c < 8; ++c) labels[c] = blk->comp[(c >> 2) & 1][(c >> 1) & 1][c & 1] & 3;
  for (*t = 0; *t <= 24; ++*t) {
    int code = 0;
    for (int c = 7; c >= 0; --c) code = (code << 2) | labels[walk_state[*t][c]];
    for (int n = 0; n < 57; ++n)
      if (prime_code[n] == code) {
        if (*t > 0) turn_to_state(blk, *t);
        return n + 1;
      }
  }
  turn_to_state(blk, 24);
  return 0;
}

const char* const kAxisNames[3] = {"x", "y", "z"};

// Every crossing the caller's record must hold: an entry on each edge whose corners differ, and one
// on each face a curve crosses. Returns the number found.
int check_consistence_of_crx(BLK_CRX* blk) {
  int found = 0;
  auto corner_index = [&](int i, int j, int k, int* ip) {
    ip[0] = blk->ix[i][j][k], ip[1] = blk->iy[i][j][k], ip[2] = blk->iz[i][j][k];
  };
  for (int d = 0; d < 3; ++d)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        // x-edges crx[0][j][k], y-edges crx[1][k][i], z-edges crx[2][i][j].
        int lo[3], hi[3];
        if (d == 0) lo[0] = 0, lo[1] = a, lo[2] = b;
        if (d == 1) lo[0] = b, lo[1] = 0, lo[2] = a;
        if (d == 2) lo[0] = a, lo[1] = b, lo[2] = 0;
        std::memcpy(hi, lo, sizeof hi);
        hi[d] = 1;
        if (blk->comp[lo[0]][lo[1]][lo[2]] == blk->comp[hi[0]][hi[1]][hi[2]]) continue;
        int ip[3], ipn[3];
        corner_index(lo[0], lo[1], lo[2], ip);
        corner_index(hi[0], hi[1], hi[2], ipn);
        if (iblkc3::crxing_in_between(ip, ipn, blk) == NULL) {
          screen("ERROR: in check_consistence_of_crx for crx_in_%s_direction\n", kAxisNames[d]);
          clean_up_at(kUnit, __LINE__, ERROR);
        }
        ++found;
      }
  for (int side = 0; side < 2; ++side)
    for (int d = 0; d < 3; ++d) {
      int c[4], comp[4], ipx[4], ipy[4], ipz[4];
      face_corners(d, side, c);
      for (int n = 0; n < 4; ++n) {
        int i = (c[n] >> 2) & 1, j = (c[n] >> 1) & 1, k = c[n] & 1;
        comp[n] = blk->comp[i][j][k];
        ipx[n] = blk->ix[i][j][k], ipy[n] = blk->iy[i][j][k], ipz[n] = blk->iz[i][j][k];
      }
      // (a, b, c, d) takes the corners 00, 10, 01, 11 of the free indices: a-d and b-c diagonal.
      if (!is_curve_crx(comp[0], comp[2], comp[1], comp[3])) continue;
      if (iblkc3::curve_crxing_in_between(ipx, ipy, ipz, blk) == NULL) {
        screen("ERROR: in check_consistence_of_crx for curve_crx_in_%s_direction\n", kAxisNames[d]);
        clean_up_at(kUnit, __LINE__, ERROR);
      }
      ++found;
    }
  return found;
}

// The debugging reports after a case routine; retry 0 for the first search, 1 for the retry.
void report_case(int n, int retry, BLK_CRX* blk_crx, BLK_TRI* blk_mem) {
  if (debugging("print_blk") || debugging("case_num")) {
    printf("construct_comp3_blk found case %d\n", n);
    if (!retry && n == 17) {
      printf("#new db tst\n");
      blk_crx->debug_flag = 1;
      blk_name = "bonddb";
    }
  }
  if (!debugging("BLK_check")) return;
  int slot = blk_mem->ic[0];
  reported_slot[retry] = slot;
  printf("%d case=%d, num_surfaces=%d, num_curves=%d\n", retry, n, blk_mem->num_surfaces,
         blk_mem->num_curves);
  printf("ic=%d, curve=%p, bond=%p\n", slot, (void*)blk_mem->curves[slot], (void*)blk_mem->bonds[slot]);
  if (retry) printf("case=%d, bond=%p \n", n, (void*)blk_mem->bonds[0]);
  BOND* b = blk_mem->bonds[0];
  if (n == 31 && b != NULL) {
    printf("case-%d finding bonds[%d]\n", n, ++bond_reports[retry]);
    printf("%f %f %f\n", Coords(b->start)[0], Coords(b->start)[1], Coords(b->start)[2]);
    printf("%f %f %f\n", Coords(b->end)[0], Coords(b->end)[1], Coords(b->end)[2]);
  }
}

}  // namespace

void set_debug_name(const char* name) {
  blk_name = name;
}

int last_comp3_case() {
  return last_case;
}
int last_comp3_rotation() {
  return last_rotation;
}
int last_comp3_retry() {
  return last_retry;
}

int (*comp3_prime_table())[2][2][2] {
  return prime_comp;
}

void reset_blk_comp3_for_tests() {
  if (prime_comp != NULL) f_ree((POINTER)prime_comp, "prime_comp");
  if (bc_rot != NULL) f_ree((POINTER)bc_rot, "bc_rot");
  prime_comp = NULL;
  bc_rot = NULL;
  blk_name = NULL;
  bond_reports[0] = bond_reports[1] = 0;
  reported_slot[0] = reported_slot[1] = 0;
  last_case = 0;
  last_rotation = -1;
  last_retry = 0;
}

int construct_comp3_blk(BLK_CRX* blk_crx, BLK_TRI* blk_mem) {
  if (prime_comp == NULL) {
    read_cases();
    int* table = NULL;
    array_T("&prime_comp", (POINTER)&table, 1, 57 * 8, (int)sizeof(int));
    prime_comp = (int(*)[2][2][2])table;
    for (int n = 0; n < 57; ++n) {
      for (int c = 0; c < 8; ++c) prime_comp[n][(c >> 2) & 1][(c >> 1) & 1][c & 1] = kCaseTexts[n].pattern[c];
      prime_code[n] = pattern_code(prime_comp[n]);
    }
    make_walk_states();
  }
  if (check_consistence_of_crx(blk_crx) == 0) {
    for (int i = 0; i < 7; ++i) blk_mem->num_tris[i] = 0;
    return YES;
  }
  // With four components the copy would label every other component 2.
  if (blk_crx->num_comps != 3 || blk_crx->nv[0] > 2 || blk_crx->nv[1] > 3) {
    screen("ERROR: in construct_comp3_blk(), no such case!\n");
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  for (int i = 0; i < 7; ++i) {
    blk_mem->first[i] = NULL;
    blk_mem->num_tris[i] = 0;
  }
  if (bc_rot == NULL) bc_rot = alloc_blk_crx(0);
  iblkc3::copy_blk_crx(blk_crx, bc_rot);
  int t;
  int n = search_prime(bc_rot, &t);
  int retry = 0;
  if (n != 0) {
    if (debugging("print_blk")) {
      printf("construct_comp3_blk(bc_rot) exame i=%d, j %d\n", n - 1, t);
      print_blk_crx(bc_rot);
    }
  } else {
    int* comps = blk_crx->comps;
    if (blk_crx->nv[0] == blk_crx->nv[1])
      std::swap(comps[0], comps[1]);
    else if (blk_crx->nv[1] == blk_crx->nv[2])
      std::swap(comps[1], comps[2]);
    iblkc3::copy_blk_crx(blk_crx, bc_rot);
    n = search_prime(bc_rot, &t);
    if (n == 0) {
      printf("ERROR: No case is found\n");
      for (int c = 0; c < 8; ++c) {
        int i = (c >> 2) & 1, j = (c >> 1) & 1, k = c & 1;
        printf("comp[%d][%d][%d] = %d\n", i, j, k, blk_crx->comp[i][j][k]);
      }
      clean_up_at(kUnit, __LINE__, ERROR);
    }
    printf("WARNING: Special case is found\n");
    retry = 1;
  }
  last_case = n;
  last_rotation = t;
  last_retry = retry;
  kCaseRoutines[n - 1](bc_rot, blk_mem);
  report_case(n, retry, blk_crx, blk_mem);
  stitch_inside_blk(blk_mem);
  if (blk_crx->debug_flag) {
    const char* name = (blk_name != NULL) ? blk_name : kDefaultDebugName;
    printf("#bm debug  %s \n", name);
    tecplot_blk_intfc_plot(name, blk_mem);
    print_blk_tri(blk_mem);
  }
  return YES;
}
