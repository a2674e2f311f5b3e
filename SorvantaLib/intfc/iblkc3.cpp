// Block-wise surface construction, three-component unit: the relabelled working copy of a block
// and its edge and face crossing lookups.
#include <cstring>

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
