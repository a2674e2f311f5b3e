// Surfaces made from grid data: the face test for a curve crossing and the print of a block record.
#include "int.h"

int is_curve_crx(COMPONENT a, COMPONENT b, COMPONENT c, COMPONENT d) {
  if (b == c || a == d) return NO;
  if (a == b) return (a == c || d == c) ? NO : YES;
  if (c == a) return (d == b) ? NO : YES;
  return (d == c || d == b) ? YES : NO;
}

void print_blk_crx(const BLK_CRX* blk_crx) {
  static const char* const formats[4] = {"blk_crx->comp[0][0][%d] = %d\n", "blk_crx->comp[0][1][%d] = %d\n",
                                         "blk_crx->comp[1][0][%d] = %d\n", "blk_crx->comp[1][1][%d] = %d\n"};
  for (int c = 0; c < 2; ++c)
    for (int ab = 0; ab < 4; ++ab) printf(formats[ab], c, blk_crx->comp[ab / 2][ab % 2][c]);
  printf("crx in the block\n");
  for (int d = 0; d < 3; ++d)
    for (int ab = 0; ab < 4; ++ab) {
      const BLK_POINT* e = blk_crx->crx[d][ab / 2][ab % 2];
      if (e == NULL || e->p == NULL) continue;
      printf("blk_crx->crx[%d][%d][%d]->p ", d, ab / 2, ab % 2);
      printf("on the surface[%llu]\n", surface_number(e->s));
      print_general_vector("p", Coords(e->p), 3, "\n");
    }
  printf("curve_crx in the block\n");
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 2; ++s) {
      const BLK_POINT* e = blk_crx->curve_crx[d][s];
      if (e == NULL || e->p == NULL) continue;
      printf("blk_crx->curve_crx[%d][%d]->p ", d, s);
      printf("on the curve[%llu]\n", curve_number(e->c));
      print_general_vector("p", Coords(e->p), 3, "\n");
    }
}
