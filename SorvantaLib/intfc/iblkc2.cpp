// Block-wise surface construction, two-component unit: the block records and their working copy,
// the turns of the cube, the crossing and surface lookups, making triangles in a block, stitching
// blocks inside and across faces, closing the holes two neighbouring blocks leave on their shared
// face, and the builder of a block whose corners carry two components with its fourteen cases.
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "iblkc.h"
#include "int.h"

namespace {

// Cuts a surface through one block at a time and joins the pieces into a triangulated surface.
// construct_comp2_blk collects the crossings on edges whose corners differ, relabels a working
// copy, turns it until its corner pattern equals one of fourteen, and lets build_comp2_case make
// the triangles and, on request, area and volume fraction. stitch_inside_blk then joins triangles
// within the block, while stitch_adj_blk and remove_null_pair join two blocks. Triangles go into
// the surface's own list behind the marker cur_tris, so start_surface_rebuild must come before the
// first triangle and end_surface_rebuild after the last. The pattern table and working copy
// persist between calls.
const char* const kUnit = "SorvantaLib/intfc/iblkc2";

// Moves every corner array of the block: new[i][j][k] takes old[from(i, j, k)].
template <typename F>
void permute_corners(BLK_CRX* blk, F from) {
  // ix, iy and iz travel with comp, so each turned position still knows the unrotated corner it
  // came from. The crossing tables stay where they are and are reached through those indices,
  // which is why leaving one of the four arrays behind would send lookups to the wrong edge.
  int(*arrays[4])[2][2] = {blk->comp, blk->ix, blk->iy, blk->iz};
  for (auto a : arrays) {
    int old[2][2][2];
    // A turn maps the array onto itself, so the old values are set aside first; permuting in place
    // would read corners already overwritten.
    std::memcpy(old, a, sizeof old);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
          int s[3];
          from(i, j, k, s);
          a[i][j][k] = old[s[0]][s[1]][s[2]];
        }
  }
}

// The first index of `s` among the rebuild's surfaces, -1 when absent.
int info_surface_index(const BLK_INFO* info, const SURFACE* s) {
  // Without a rebuild context the answer is the same -1 as for an absent surface, so callers need
  // a single test.
  if (info == NULL) return -1;
  for (int i = 0; i < info->num_surfs; ++i)
    if (info->surfs[i] == s) return i;
  return -1;
}

// Links t into its surface's list right after `after`.
void link_tri_after(TRI* t, TRI* after) {
  t->prev = after;
  t->next = after->next;
  // The old successor is reached through after->next, so it must be relinked before that pointer
  // changes. The head and tail markers of the list make after->next exist even behind the last
  // triangle.
  after->next->prev = t;
  after->next = t;
}

void unlink_tri(TRI* t) {
  t->prev->next = t->next;
  t->next->prev = t->prev;
}

// Gives t the three vertices in this order, no neighbours and boundary bits 0, and makes the
// vertices point back at it and at the surface.
void set_tri_vertices(TRI* t, POINT* a, POINT* b, POINT* c, SURFACE* s) {
  POINT* p[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    Point_of_tri(t)[i] = p[i];
    // A reused spare still carries the neighbours of its former place. They are cleared here
    // because the stitching takes a side as free only while it has no neighbour.
    t->neighbor[i] = NULL;
    // A point shared by several triangles ends up referring to the one set last.
    Hyper_surf_element(p[i]) = Hyper_surf_element_of_tri(t);
    Hyper_surf(p[i]) = Hyper_surf(s);
  }
  Boundary_tri(t) = 0;
}

TRI* new_tri(POINT* a, POINT* b, POINT* c, SURFACE* s) {
  TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
  if (t == NULL) {
    screen("ERROR in create_triangle(), no storage for a triangle\n");
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  // The storage from make_tri is brought to the same state as a reused spare, so callers can treat
  // both alike. The list links are not set here; link_tri_after must follow.
  set_tri_vertices(t, a, b, c, s);
  return t;
}

// Side s of t runs from vertex s to vertex s + 1.
inline POINT* side_start(TRI* t, int s) {
  return Point_of_tri(t)[s];
}
inline POINT* side_end(TRI* t, int s) {
  return Point_of_tri(t)[(s + 1) % 3];
}
inline bool null_side(TRI* t, int s) {
  // A side on a curve bond counts as taken even though it has no neighbouring triangle, so neither
  // the pairing nor the hole closing touches it.
  return !is_side_bdry(t, s) && Tri_on_side(t, s) == NULL;
}
inline bool sides_match(TRI* t, int s, TRI* u, int r) {
  // Two triangles of a consistently wound surface run along their shared side in opposite
  // directions. Sides with equal ends but the same direction are therefore no match. Points are
  // compared by address, so coinciding coordinates are not enough.
  return side_start(t, s) == side_end(u, r) && side_end(t, s) == side_start(u, r);
}

// The n triangles of a block in one surface slot, from `first` along the list links.
template <typename F>
void for_slot_tris(const BLK_TRI* bm, int slot, F f) {
  // Relies on a block's triangles standing next to each other in the surface's list.
  // create_triangle appends them in sequence and place_pair_tri inserts right after the first,
  // which keeps the run unbroken.
  TRI* t = bm->first[slot];
  for (int n = 0; n < bm->num_tris[slot] && t != NULL; ++n, t = t->next) f(t);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Block records

BLK_CRX* alloc_blk_crx(int flag) {
  BLK_CRX* blk_crx = NULL;
  array_T("&blk_crx", (POINTER)&blk_crx, 1, 1, (int)sizeof(BLK_CRX));
  std::memset((void*)blk_crx, 0, sizeof(BLK_CRX));
  // With flag 0 the entry pointers stay NULL. That suits a working copy, whose references are
  // filled from the source block by copy_blk_crx.
  if (flag == 0) return blk_crx;
  BLK_POINT* e = blk_crx->crx_store;
  // The entries are handed out in one run from crx_store: 12 for edges, 6 for faces and the next
  // for the node, 19 altogether. Entry n = 6, for example, becomes crx[1][1][0].
  for (int n = 0; n < 12; ++n) blk_crx->crx[n / 4][(n / 2) % 2][n % 2] = e++;
  for (int n = 0; n < 6; ++n) blk_crx->curve_crx[n / 2][n % 2] = e++;
  blk_crx->node_crx = e;
  return blk_crx;
}

namespace {
// What both working copies take alike: the context and the 18 entry references.
void copy_blk_references(const BLK_CRX* src, BLK_CRX* dst) {
  dst->blk_info = src->blk_info;
  // Pointers are copied, not the entries behind them, so the copy and its source share the same
  // crossing points.
  std::memcpy(dst->crx, src->crx, sizeof dst->crx);
  std::memcpy(dst->curve_crx, src->curve_crx, sizeof dst->curve_crx);
  std::memcpy(dst->ix, src->ix, sizeof dst->ix);
  std::memcpy(dst->iy, src->iy, sizeof dst->iy);
  std::memcpy(dst->iz, src->iz, sizeof dst->iz);
  std::memcpy(dst->comps, src->comps, sizeof dst->comps);
}
}  // namespace

void iblkc2::copy_blk_crx(const BLK_CRX* src, BLK_CRX* dst) {
  copy_blk_references(src, dst);
  dst->cell_volume = src->cell_volume;
  dst->comp_vfrac = src->comp_vfrac;
  std::memcpy(dst->h, src->h, sizeof dst->h);
  // Labels replace the component numbers so that comp can be compared directly with the 0/1
  // patterns. comps and comp_vfrac keep the real numbers, which build_comp2_case needs for the
  // surface's sides. With comps = {3, 2}, a corner of 3 becomes 1 and a corner of 2 becomes 0.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) dst->comp[i][j][k] = (src->comp[i][j][k] == src->comps[0]) ? 1 : 0;
  std::memcpy(dst->corner_coords, src->corner_coords, sizeof dst->corner_coords);
  std::memcpy(dst->nv, src->nv, sizeof dst->nv);
}

// ---------------------------------------------------------------------------------------------
// Turns of the cube

void x_turn_from(int i, int j, int k, int* from) {
  // Position (0, 0, 0) takes what stood at (0, 1, 0), and four such turns restore the block. The x
  // index is untouched, so the two x faces turn in themselves.
  from[0] = i;
  from[1] = 1 - k;
  from[2] = j;
}

void y_turn_from(int i, int j, int k, int* from) {
  from[0] = k;
  from[1] = j;
  from[2] = 1 - i;
}

void z_turn_from(int i, int j, int k, int* from) {
  from[0] = 1 - j;
  from[1] = i;
  from[2] = k;
}

void x_rotation(BLK_CRX* blk_crx) {
  permute_corners(blk_crx, x_turn_from);
}

void y_rotation(BLK_CRX* blk_crx) {
  permute_corners(blk_crx, y_turn_from);
}

void z_rotation(BLK_CRX* blk_crx) {
  permute_corners(blk_crx, z_turn_from);
}

void blk_turn_walk(BLK_CRX* blk_crx, int n, void (*x)(BLK_CRX*), void (*y)(BLK_CRX*), void (*z)(BLK_CRX*)) {
  // Four x turns cancel out, so steps 0 to 15 show the four spins about x and then a y turn brings
  // the next side onto the x axis. Step 15 is back at the start, after the fourth y turn. The
  // order matters, since each step builds on the state left by the one before.
  if (n <= 15) {
    x(blk_crx);
    if ((n + 1) % 4 == 0) y(blk_crx);
  } else if (n == 16) {
    // The y turns never bring the two remaining sides onto the x axis. One z turn reaches the
    // first of them, and steps 16 to 19 spin it about x, ending at the z-turned state.
    z(blk_crx);
    x(blk_crx);
  } else if (n == 20) {
    // Two more z turns make three in total and bring up the opposite side, which steps 20 to 23
    // spin. From n = 24 on the walk leaves the block as it is.
    z(blk_crx);
    z(blk_crx);
    x(blk_crx);
  } else if (n < 24) {
    x(blk_crx);
  }
}

void rot24(BLK_CRX* blk_crx, int n) {
  blk_turn_walk(blk_crx, n, x_rotation, y_rotation, z_rotation);
}

// ---------------------------------------------------------------------------------------------
// Lookups

BLK_POINT* blk_edge_crossing(const int* ip, const int* ipn, const BLK_CRX* blk_crx, const char* unit,
                             int trace) {
  BLK_POINT* entry;
  // The first differing index decides the axis, so the two corners must be neighbours; further
  // differences are not looked at. The table is indexed by the other two coordinates in cyclic
  // order: [j][k] for x, [k][i] for y and [i][j] for z.
  if (ip[0] != ipn[0]) {
    if (trace && debugging("comp3_blk")) {
      printf("ip[1] = %d  ip[2] = %d\n", ip[1], ip[2]);
      printf("blk_crx->crx[0][ip[1]][ip[2]] = %p\n", (void*)blk_crx->crx[0][ip[1]][ip[2]]);
    }
    entry = blk_crx->crx[0][ip[1]][ip[2]];
  } else if (ip[1] != ipn[1]) {
    entry = blk_crx->crx[1][ip[2]][ip[0]];
  } else if (ip[2] != ipn[2]) {
    entry = blk_crx->crx[2][ip[0]][ip[1]];
  } else {
    screen("ERROR in crxing_in_between(), Inconsistent values of ip and ipn arrays\n");
    clean_up_at(unit, __LINE__, ERROR);
  }
  // A missing entry and an entry without a point are different cases. NULL goes back to the
  // caller, who may give the block up, while an entry without a point ends the run.
  if (entry != NULL && entry->p == NULL) {
    screen("ERROR in crxing_in_between(), no crossing point between:\n(%d %d %d) and (%d %d %d)\n", ip[0],
           ip[1], ip[2], ipn[0], ipn[1], ipn[2]);
    clean_up_at(unit, __LINE__, ERROR);
  }
  return entry;
}

BLK_POINT* blk_corner_edge_entry(const BLK_CRX* blk, int a, int b, const char* unit, int trace) {
  int ip[3], ipn[3];
  const int c[2] = {a, b};
  int* out[2] = {ip, ipn};
  for (int n = 0; n < 2; ++n) {
    int i = (c[n] >> 2) & 1, j = (c[n] >> 1) & 1, k = c[n] & 1;
    // Translates a position in the turned block to the corner's unrotated indices. In an unturned
    // block, a = 2 and b = 6 give (0, 1, 0) and (1, 1, 0), and so the entry crx[0][1][0].
    out[n][0] = blk->ix[i][j][k], out[n][1] = blk->iy[i][j][k], out[n][2] = blk->iz[i][j][k];
  }
  BLK_POINT* e = blk_edge_crossing(ip, ipn, blk, unit, trace);
  if (e == NULL) {
    screen("ERROR in crxing_in_between(), no crossing point between:\n(%d %d %d) and (%d %d %d)\n", ip[0],
           ip[1], ip[2], ipn[0], ipn[1], ipn[2]);
    clean_up_at(unit, __LINE__, ERROR);
  }
  return e;
}

BLK_POINT* iblkc2::crxing_in_between(const int* ip, const int* ipn, const BLK_CRX* blk_crx) {
  return blk_edge_crossing(ip, ipn, blk_crx, kUnit, NO);
}

int blk_surface_slot(const BLK_INFO* blk_info, SURFACE* surface, const char* unit) {
  int i = info_surface_index(blk_info, surface);
  if (i < 0) {
    screen("ERROR in is_surface, No surface matched\n");
    clean_up_at(unit, __LINE__, ERROR);
  }
  // The slot is the surface's index in the whole rebuild, not a count within the block. A block
  // with a single surface can therefore still exceed the capacity when that surface stands ninth
  // or later in the list.
  if (i >= BLK_MAX_SURF_SLOTS) {
    screen("ERROR in is_surface, surface slot %d beyond the %d slots of a block\n", i, BLK_MAX_SURF_SLOTS);
    clean_up_at(unit, __LINE__, ERROR);
  }
  return i;
}

int is_surface(BLK_CRX* blk_crx, SURFACE* surface) {
  return blk_surface_slot(blk_crx->blk_info, surface, kUnit);
}

int blk_curve_slot(CURVE* c, const BLK_INFO* blk_info, const char* unit) {
  int i = 0;
  while (blk_info != NULL && i < blk_info->num_curves && blk_info->curves[i] != c) ++i;
  // An absent curve leaves i at num_curves. The NULL test has to stand first, because the count is
  // read from blk_info.
  if (blk_info == NULL || i == blk_info->num_curves) {
    screen("ERROR in is_curve, No curve matched\n");
    printf("#c  = %p\n", (void*)c);
    clean_up_at(unit, __LINE__, ERROR);
  }
  if (i >= BLK_MAX_CURVE_SLOTS) {
    screen("ERROR in is_curve, curve slot %d beyond the %d slots of a block\n", i, BLK_MAX_CURVE_SLOTS);
    clean_up_at(unit, __LINE__, ERROR);
  }
  return i;
}

int is_curve(CURVE* c, BLK_INFO* blk_info) {
  return blk_curve_slot(c, blk_info, kUnit);
}

ORIENTATION curve_surface_orientation(SURFACE* surface, CURVE* curve) {
  // The positive list is asked first, so a surface found in both lists of the curve reports
  // positive.
  if (pointer_is_in_array(surface, curve->pos_surfaces)) return POSITIVE_ORIENTATION;
  if (pointer_is_in_array(surface, curve->neg_surfaces)) return NEGATIVE_ORIENTATION;
  return ORIENTATION_NOT_SET;
}

// ---------------------------------------------------------------------------------------------
// Triangles of a block

void start_surface_rebuild(BLK_INFO* blk_info, int slot, int reuse) {
  SURFACE* s = blk_info->surfs[slot];
  // Without reuse the list is emptied by joining head to tail. With reuse the old triangles stay
  // linked and serve as spares that create_triangle refills from the front.
  if (!reuse) {
    head_of_tri_list(s)->next = tail_of_tri_list(s);
    tail_of_tri_list(s)->prev = head_of_tri_list(s);
  }
  s->num_tri = 0;
  // NULL means that no triangle has been placed yet, so the next spare is the first of the list.
  // Later the marker separates placed triangles from spares.
  blk_info->cur_tris[slot] = NULL;
}

void end_surface_rebuild(BLK_INFO* blk_info, int slot) {
  SURFACE* s = blk_info->surfs[slot];
  TRI* last = blk_info->cur_tris[slot];
  // With nothing placed the cut is made at the head, which leaves an empty list. Otherwise the
  // spares behind the marker drop out of the list; they are unlinked here, not freed.
  if (last == NULL) last = head_of_tri_list(s);
  last->next = tail_of_tri_list(s);
  tail_of_tri_list(s)->prev = last;
}

int create_triangle(BLK_TRI* blk_mem, POINT* p1, POINT* p2, POINT* p3, SURFACE* surface) {
  BLK_INFO* info = blk_mem->blk_info;
  int si = info_surface_index(info, surface);
  int k = 0;
  while (k < blk_mem->num_surfaces && blk_mem->surfs[blk_mem->is[k]] != surface) ++k;
  // The surface must be known twice: in the rebuild, whose index selects the marker, and in the
  // block, whose is[] and surfs[] must be filled in before the first triangle is made.
  if (si < 0 || k == blk_mem->num_surfaces) {
    screen("ERROR in create_triangle(), the surface is not among the block's surfaces\n");
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  int slot = blk_mem->is[k];
  TRI* t;
  if (no_tris_on_surface(surface)) {
    // The vertices are stored in the reverse of the argument order, in all three branches. Callers
    // choose their argument order with this in mind.
    t = new_tri(p3, p2, p1, surface);
    link_tri_after(t, head_of_tri_list(surface));
  } else if (info->cur_tris[si] == last_tri(surface)) {
    t = new_tri(p3, p2, p1, surface);
    link_tri_after(t, last_tri(surface));
  } else {
    // Refills the next spare where it stands. Its links are already right, so it is not linked
    // again.
    t = (info->cur_tris[si] != NULL) ? info->cur_tris[si]->next : first_tri(surface);
    set_tri_vertices(t, p3, p2, p1, surface);
  }
  t->surf = surface;
  set_normal_of_tri(t);
  info->cur_tris[si] = t;
  ++blk_mem->num_tris[slot];
  ++surface->num_tri;
  // The first triangle anchors the block's run in the list. The caller must have set this entry to
  // NULL, or the run would start at a triangle from earlier work.
  if (blk_mem->first[slot] == NULL) blk_mem->first[slot] = t;
  return slot;
}

// ---------------------------------------------------------------------------------------------
// Stitching

void link_blk_bond_sides(BLK_TRI* blk_mem, BOND* b, CURVE* c, int reverse) {
  for (int j = 0; j < blk_mem->num_surfaces; ++j) {
    int slot = blk_mem->is[j];
    SURFACE* s = blk_mem->surfs[slot];
    // A surface in neither list of the curve yields ORIENTATION_NOT_SET, and then a side is
    // accepted in both directions.
    ORIENTATION d = curve_surface_orientation(s, c);
    for_slot_tris(blk_mem, slot, [&](TRI* t) {
      for (int side = 0; side < 3; ++side) {
        if (!null_side(t, side)) continue;
        bool along = side_start(t, side) == b->start && side_end(t, side) == b->end;
        bool against = side_start(t, side) == b->end && side_end(t, side) == b->start;
        if (!along && !against) continue;
        // On a positive surface a side must run with the bond, on a negative one against it. A
        // side from b->start to b->end on a negative surface is the wrong way round; once b is
        // reversed, the same side runs against it as required.
        bool wrong_way = (along && d == NEGATIVE_ORIENTATION) || (against && d == POSITIVE_ORIENTATION);
        if (wrong_way && reverse) {
          reverse_bond(b);
        } else if (wrong_way) {
          printf("ERROR stitch_inside_blk, curve has %s orientation.\n", along ? "negative" : "positive");
          clean_up_at(kUnit, __LINE__, ERROR);
        }
        link_tri_to_bond(NULL, t, s, b, c);
        // A side on a bond is no longer open, and remove_null_pair reads this count to decide
        // whether a hole can exist.
        --blk_mem->num_null_sides[slot];
      }
    });
  }
}

void link_blk_tri_pairs(BLK_TRI* blk_mem) {
  for (int j = 0; j < blk_mem->num_surfaces; ++j) {
    int slot = blk_mem->is[j];
    TRI* t = blk_mem->first[slot];
    for (int n = 0; n < blk_mem->num_tris[slot]; ++n, t = t->next) {
      // Comparing with later triangles alone visits each pair once, so the two links and the count
      // change together. In case 1, two triangles start with 6 free sides and share one, which
      // leaves the 4 sides of the outline.
      TRI* u = t->next;
      for (int m = n + 1; m < blk_mem->num_tris[slot]; ++m, u = u->next)
        for (int s = 0; s < 3; ++s) {
          if (!null_side(t, s)) continue;
          for (int r = 0; r < 3; ++r) {
            if (!null_side(u, r) || !sides_match(t, s, u, r)) continue;
            t->neighbor[s] = (POINTER)u;
            u->neighbor[r] = (POINTER)t;
            blk_mem->num_null_sides[slot] -= 2;
            // Side s now has its neighbour; going on could give it a second one.
            break;
          }
        }
    }
  }
}

void stitch_inside_blk(BLK_TRI* blk_mem) {
  for (int k = 0; k < blk_mem->num_curves; ++k) {
    int ic = blk_mem->ic[k];
    // When the block's two curve entries name the same curve, both share one slot. The second
    // piece then has its bond in bonds2, and taking bonds twice would leave it unlinked.
    BOND* b = (k == 1 && blk_mem->ic[0] == blk_mem->ic[1]) ? blk_mem->bonds2[ic] : blk_mem->bonds[ic];
    if (b != NULL) link_blk_bond_sides(blk_mem, b, blk_mem->curves[ic], NO);
  }
  // Pairs come after the bonds. The pairing joins any two free sides that match, so two triangles
  // of one surface meeting at a curve would otherwise be joined across it.
  link_blk_tri_pairs(blk_mem);
}

void stitch_adj_blk(BLK_TRI* blk_a, BLK_TRI* blk_b) {
  // A block without a neighbour on this side is passed over.
  if (blk_a == NULL || blk_b == NULL) return;
  for (int i = 0; i < blk_a->num_surfaces; ++i) {
    int sa = blk_a->is[i];
    for (int j = 0; j < blk_b->num_surfaces; ++j) {
      int sb = blk_b->is[j];
      if (blk_a->surfs[sa] != blk_b->surfs[sb] || blk_a->num_tris[sa] == 0 || blk_b->num_tris[sb] == 0)
        continue;
      for_slot_tris(blk_a, sa, [&](TRI* t) {
        for_slot_tris(blk_b, sb, [&](TRI* u) {
          for (int s = 0; s < 3; ++s)
            for (int r = 0; r < 3; ++r) {
              // Both tests for a free side are repeated for every combination, so a side linked a
              // moment ago is not linked again.
              if (!null_side(t, s) || !null_side(u, r) || !sides_match(t, s, u, r)) continue;
              t->neighbor[s] = (POINTER)u;
              u->neighbor[r] = (POINTER)t;
              // One side is closed in each block, so each count drops by one, unlike the two taken
              // off inside a single block.
              --blk_a->num_null_sides[sa];
              --blk_b->num_null_sides[sb];
            }
        });
      });
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Closing null-side pairs

namespace {

// One null side of a block's triangle lying in the shared plane.
struct NullSide {
  TRI* t = NULL;
  int side = 0;
};

// The hole's four sides: p3 runs d to t, a runs u to d, p4 runs t to f, c runs f to u.
struct NullLoop {
  // Head to tail the sides form the closed path d, t, f, u and back to d. p3 and a come from
  // different blocks, and so do p4 and c, so the hole takes two free sides from either block.
  NullSide p3, a, p4, c;
  POINT *d = NULL, *t = NULL, *f = NULL, *u = NULL;
};

bool in_plane(TRI* t, int side, int dir, double x) {
  // The comparison is exact, without a tolerance. Both ends must carry the identical value in
  // direction dir to count as lying in the shared plane.
  return Coords(side_start(t, side))[dir] == x && Coords(side_end(t, side))[dir] == x;
}

// Finds the first pair of null sides that meet at a point and a second pair that closes the loop;
// false when there is none.
bool find_null_loop(BLK_TRI* bm1, int s1, BLK_TRI* bm2, int s2, int dir, NullLoop* L) {
  // State 0 looks for two sides meeting at a point, 1 for the two that complete the loop, and 2 is
  // done. The triangle loops cannot be left early, so the side loops test the state and do nothing
  // more once it is 2.
  int state = 0;
  for_slot_tris(bm1, s1, [&](TRI* T1) {
    for_slot_tris(bm2, s2, [&](TRI* T2) {
      for (int i = 0; i < 3 && state < 2; ++i) {
        if (!null_side(T1, i)) continue;
        double x = Coords(side_start(T1, i))[dir];
        if (Coords(side_end(T1, i))[dir] != x) continue;
        for (int j = 0; j < 3 && state < 2; ++j) {
          if (!null_side(T2, j) || !in_plane(T2, j, dir, x)) continue;
          POINT *P = side_start(T1, i), *Q = side_end(T1, i), *R = side_start(T2, j), *S = side_end(T2, j);
          if (state == 0) {
            // The side of T2 ends where that of T1 starts, giving the path R, P, Q: u = R, d = P
            // and t = Q. The branch below is the mirror case, where T1 leads into T2 and the path
            // is P, Q, S.
            if (P == S) {
              *L = NullLoop{};
              L->p3 = {T1, i};
              L->a = {T2, j};
              L->d = P, L->t = Q, L->u = R;
              state = 1;
            } else if (Q == R) {
              *L = NullLoop{};
              L->p3 = {T2, j};
              L->a = {T1, i};
              L->d = Q, L->t = S, L->u = P;
              state = 1;
            }
          } else if (P == S && Q == L->u && R == L->t) {
            L->c = {T1, i};
            L->p4 = {T2, j};
            L->f = P;
            state = 2;
          } else if (Q == R && S == L->u && P == L->t) {
            L->c = {T2, j};
            L->p4 = {T1, i};
            L->f = Q;
            state = 2;
          }
        }
      }
    });
  });
  return state == 2;
}

// Places a triangle (a, b, c) of s right after `after`: a spare after the marker when there is
// one, a new triangle otherwise. When `after` is the marker the placed triangle becomes the marker,
// so that it never lands among the spares.
TRI* place_pair_tri(BLK_INFO* info, int si, SURFACE* s, TRI* after, POINT* a, POINT* b, POINT* c) {
  // The marker splits the list into placed triangles and spares. With the marker on the last
  // triangle there is no spare, so a new one is made.
  TRI* marker = info->cur_tris[si];
  TRI* t;
  if (marker == last_tri(s)) {
    t = new_tri(a, b, c, s);
  } else {
    t = (marker != NULL) ? marker->next : first_tri(s);
    // Unlike in create_triangle, the spare has to move: its place is behind `after`, which may lie
    // far in front of the marker.
    unlink_tri(t);
    set_tri_vertices(t, a, b, c, s);
  }
  link_tri_after(t, after);
  // If a block's single triangle is the marker, the new one lands right behind it and must become
  // the marker itself, or the next create_triangle would refill it. When `after` lies further
  // forward, the new triangle is already on the placed side and the marker stays.
  if (after == marker) info->cur_tris[si] = t;
  t->surf = s;
  ++s->num_tri;
  return t;
}

void debug_print_pair(BLK_TRI* bm1, BLK_TRI* bm2) {
  if (!debugging("chk_bm")) return;
  printf("#bm debug rm \n");
  tecplot_blk_intfc_plot("blk_bm1", bm1);
  print_blk_tri(bm1);
  tecplot_blk_intfc_plot("blk_bm2", bm2);
  print_blk_tri(bm2);
}

}  // namespace

void remove_null_pair(BLK_TRI* bm1, BLK_TRI* bm2, int dir) {
  if (bm2 == NULL) return;
  if (debugging("chk_bm")) {
    find_blk_tri(bm1);
    find_blk_tri(bm2);
  }
  BLK_INFO* info = bm1->blk_info;
  for (int k1 = 0; k1 < bm1->num_surfaces; ++k1) {
    int s1 = bm1->is[k1];
    for (int k2 = 0; k2 < bm2->num_surfaces; ++k2) {
      int s2 = bm2->is[k2];
      // Closing a hole uses up two free sides of each block in the same surface, so pairs with
      // fewer are skipped before the search.
      if (bm1->surfs[s1] != bm2->surfs[s2] || bm1->num_null_sides[s1] < 2 || bm2->num_null_sides[s2] < 2 ||
          bm1->num_tris[s1] < 1 || bm2->num_tris[s2] < 1)
        continue;
      NullLoop L;
      if (!find_null_loop(bm1, s1, bm2, s2, dir, &L)) continue;
      SURFACE* s = L.a.t->surf;
      int si = info_surface_index(info, s);
      if (si < 0) {
        screen("ERROR in remove_null_pair(), the surface is not in the rebuild\n");
        clean_up_at(kUnit, __LINE__, ERROR);
      }
      // Both triangles join bm1's run and go in behind its first triangle. Appending them at the
      // marker could put triangles of other blocks between them and the run, and for_slot_tris
      // would then count wrongly.
      TRI* n1 = place_pair_tri(info, si, s, bm1->first[s1], L.t, L.d, L.u);
      ++bm1->num_tris[s1];
      TRI* n2 = place_pair_tri(info, si, s, bm1->first[s1], L.u, L.f, L.t);
      ++bm1->num_tris[s1];
      // n1 = (t, d, u) runs t to d against p3, d to u against a, and u to t against n2. n2 = (u,
      // f, t) likewise runs against c, p4 and n1. The neighbour indices follow these sides, so
      // changing the vertex order above means changing them too.
      n1->neighbor[0] = (POINTER)L.p3.t;
      n1->neighbor[1] = (POINTER)L.a.t;
      n1->neighbor[2] = (POINTER)n2;
      n2->neighbor[0] = (POINTER)L.c.t;
      n2->neighbor[1] = (POINTER)L.p4.t;
      n2->neighbor[2] = (POINTER)n1;
      L.p3.t->neighbor[L.p3.side] = (POINTER)n1;
      L.a.t->neighbor[L.a.side] = (POINTER)n1;
      L.c.t->neighbor[L.c.side] = (POINTER)n2;
      L.p4.t->neighbor[L.p4.side] = (POINTER)n2;
      // The new triangles have no free side, and each of the two blocks supplied two of the four
      // sides that were closed.
      bm1->num_null_sides[s1] -= 2;
      bm2->num_null_sides[s2] -= 2;
      // The normals wait until here because place_pair_tri, unlike create_triangle, does not
      // compute them.
      set_normal_of_tri(n1);
      set_normal_of_tri(n2);
    }
  }
  debug_print_pair(bm1, bm2);
}

// ---------------------------------------------------------------------------------------------
// Volume routines

namespace {

typedef std::array<double, 3> V3;

// The unrotated indices of the corner at case-frame position c.
void unrotated(const BLK_CRX* blk, int c, int* ip) {
  ip[0] = blk->ix[ci(c)][cj(c)][ck(c)];
  ip[1] = blk->iy[ci(c)][cj(c)][ck(c)];
  ip[2] = blk->iz[ci(c)][cj(c)][ck(c)];
}

// The crossing entry on the edge between case-frame corners a and b; a table without an entry
// there ends the run like a missing point.
BLK_POINT* edge_entry(const BLK_CRX* blk, int a, int b) {
  return blk_corner_edge_entry(blk, a, b, kUnit, NO);
}

V3 e(const BLK_CRX* blk, int a, int b) {
  const double* x = Coords(edge_entry(blk, a, b)->p);
  return {x[0], x[1], x[2]};
}

// The coordinates of the block corner sitting at case-frame position c.
const double* corner(const BLK_CRX* blk, int c) {
  int ip[3];
  unrotated(blk, c, ip);
  return blk->corner_coords[ip[0]][ip[1]][ip[2]];
}

V3 v3(const double* x) {
  return {x[0], x[1], x[2]};
}
V3 operator+(const V3& a, const V3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
V3 operator-(const V3& a, const V3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
V3 operator*(double s, const V3& a) {
  return {s * a[0], s * a[1], s * a[2]};
}

// Six times the volume of the tetrahedron abcd.
double T(const V3& a, const V3& b, const V3& c, const V3& d) {
  // The absolute value of the triple product makes the order of the points irrelevant. The
  // division by six is left to the callers, who combine it with the number of splits they average.
  V3 u = b - a, v = c - a, w = d - a;
  return std::fabs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                   u[2] * (v[0] * w[1] - v[1] * w[0]));
}

// The tetrahedron that the crossings on the edges (a_n, b_n) of one corner cut off at the corner
// A, the crossings looked up in the order given.
double corner_tet(const BLK_CRX* blk, const double* A, const int (&edges)[3][2]) {
  V3 p1 = e(blk, edges[0][0], edges[0][1]);
  V3 p2 = e(blk, edges[1][0], edges[1][1]);
  V3 p3 = e(blk, edges[2][0], edges[2][1]);
  // In a unit cube with crossings at the edge midpoints, T is 0.125 and the corner tetrahedron has
  // volume 1/48.
  return T(p1, p2, p3, v3(A)) / 6;
}

}  // namespace

double volume_corner_case03(const BLK_CRX* blk, const double* c) {
  return corner_tet(blk, c, {{c011, c111}, {c101, c111}, {c110, c111}});
}
double volume_corner1_case06(const BLK_CRX* blk, const double* c) {
  return corner_tet(blk, c, {{c010, c110}, {c110, c111}, {c100, c110}});
}
double volume_corner2_case06(const BLK_CRX* blk, const double* c) {
  return corner_tet(blk, c, {{c101, c111}, {c001, c101}, {c100, c101}});
}
double volume_corner_case08(const BLK_CRX* blk, const double* c) {
  return corner_tet(blk, c, {{c100, c110}, {c100, c101}, {c000, c100}});
}
double volume_corner2_case09(const BLK_CRX* blk, const double* c) {
  return corner_tet(blk, c, {{c010, c011}, {c001, c011}, {c011, c111}});
}
double volume_corner1_case14(const BLK_CRX* blk, const double* c) {
  return corner_tet(blk, c, {{c010, c110}, {c000, c010}, {c010, c011}});
}
double volume_corner4_case14(const BLK_CRX* blk, const double* c) {
  return corner_tet(blk, c, {{c001, c011}, {c000, c001}, {c001, c101}});
}
double volume_corner1_p2_case14(const BLK_CRX* blk, const double* c) {
  return corner_tet(blk, c, {{c000, c100}, {c000, c010}, {c000, c001}});
}

double volume_plane_case01(const BLK_CRX* blk, const double* c110_, const double* c111_, const double* c100_,
                           const double* c101_) {
  V3 a = e(blk, c010, c110), b = e(blk, c011, c111), c = e(blk, c000, c100), d = e(blk, c001, c101);
  V3 C110 = v3(c110_), C111 = v3(c111_), C100 = v3(c100_), C101 = v3(c101_);
  // The four crossings need not lie in one plane, so the solid is split in two ways, along either
  // diagonal, and the mean is taken: 12 = 6 * 2. In a unit cube with midpoint crossings, the six
  // terms of each split are 0.5, their total is 6, and the result is 0.5.
  double sum = T(a, d, C101, C111) + T(a, b, d, C111) + T(a, C101, C110, C111) + T(a, C101, C110, C100) +
               T(d, C101, C111, C100) + T(a, c, d, C100);
  sum += T(a, b, c, C100) + T(b, c, d, C100) + T(b, d, C100, C101) + T(b, C101, C111, C100) +
         T(a, b, C100, C111) + T(a, C100, C110, C111);
  return sum / 12;
}

double volume_edge_case02(const BLK_CRX* blk, const double* c1, const double* c2) {
  V3 a = e(blk, c011, c111), b = e(blk, c101, c111), c = e(blk, c010, c110), d = e(blk, c100, c110);
  V3 C111 = v3(c1), C110 = v3(c2);
  double sum = T(a, c, d, C110) + T(a, b, d, C110) + T(a, b, C110, C111);
  sum += T(a, b, c, C111) + T(b, c, d, C111) + T(c, d, C110, C111);
  return sum / 12;
}

double volume_glider_case04(const BLK_CRX* blk, const double* c101_, const double* c111_,
                            const double* c110_) {
  V3 a = e(blk, c010, c110), b = e(blk, c011, c111), c = e(blk, c100, c110), d = e(blk, c100, c101),
     f = e(blk, c001, c101);
  V3 C101 = v3(c101_), C111 = v3(c111_), C110 = v3(c110_);
  double sum = T(a, d, f, C110) + T(a, c, d, C110) + T(a, b, f, C110) + T(d, f, C101, C110) +
               T(b, f, C101, C110) + T(b, C110, C111, C101);
  sum += T(a, b, c, C110) + T(b, c, d, C101) + T(b, d, f, C101) + T(b, c, C101, C111) + T(b, c, C110, C111);
  sum += T(c, d, f, C101) + T(b, c, f, C101) + T(a, b, c, C110) + T(b, c, C110, C111) + T(b, c, C101, C111);
  sum +=
      T(a, c, d, C110) + T(a, b, d, C110) + T(b, d, f, C101) + T(b, d, C101, C110) + T(b, C110, C111, C101);
  sum += T(c, d, f, C101) + T(a, c, f, C101) + T(a, b, f, C101) + T(a, b, C101, C110) + T(a, c, C101, C110) +
         T(b, C110, C111, C101);
  // A pentagon has five triangulations by diagonals, and five splits are summed above, hence 30 =
  // 6 * 5.
  return sum / 30;
}

double volume_hexagon_case05(const BLK_CRX* blk, const double* c101_, const double* c110_,
                             const double* c011_, const double* c111_) {
  V3 a = e(blk, c010, c110), b = e(blk, c100, c101), c = e(blk, c100, c110), d = e(blk, c010, c011),
     f = e(blk, c001, c101), g = e(blk, c001, c011);
  V3 C101 = v3(c101_), C110 = v3(c110_), C011 = v3(c011_), C111 = v3(c111_);
  // Shifts the triangle at corner 101 along the edge to corner 111, so that ft and bt are its
  // copies at the far end.
  V3 t = C111 - C101;
  V3 ft = f + t, bt = b + t;
  // The tetrahedron fills a third of the prism between the two triangles, so its volume T / 6 is
  // tripled, giving T / 2. The prism belongs to both splits and therefore stays out of the mean
  // below.
  double prism = T(C111, C101, bt, ft) / 2;
  double sum = T(a, g, ft, C011) + T(a, d, g, C011) + T(a, b, g, ft) + T(b, f, g, ft) + T(a, b, ft, bt) +
               T(a, b, c, bt) + T(a, c, bt, C110);
  sum += T(d, g, ft, C011) + T(d, f, g, ft) + T(a, c, d, C110) + T(c, d, bt, C110) + T(b, c, f, bt) +
         T(c, d, f, bt) + T(d, f, ft, bt);
  return prism + sum / 12;
}

double volume_twister_case07(const BLK_CRX* blk, const double* c100_, const double* c101_,
                             const double* c111_, const double* c011_) {
  V3 a = e(blk, c010, c011), b = e(blk, c001, c011), c = e(blk, c110, c111), d = e(blk, c001, c101),
     f = e(blk, c100, c110), g = e(blk, c000, c100);
  V3 C100 = v3(c100_), C101 = v3(c101_), C111 = v3(c111_), C011 = v3(c011_);
  double sum = T(b, c, C111, C011) + T(a, b, c, C011) + T(b, c, g, C111) + T(b, d, g, C111) +
               T(d, g, C101, C111) + T(g, C111, C100, C101) + T(f, g, C100, C111) + T(c, f, g, C111);
  sum += T(a, b, C111, C011) + T(a, b, d, C111) + T(a, c, f, C111) + T(a, d, f, C111) + T(f, g, C100, C101) +
         T(d, f, g, C101) + T(d, f, C101, C111);
  // The two splits have eight and seven tetrahedra. The divisor still is 6 * 2, since it counts
  // splits and not terms.
  return sum / 12;
}

double volume_twister_case10(const BLK_CRX* blk, const double* c100_, const double* c110_,
                             const double* c111_, const double* c011_) {
  V3 a = e(blk, c010, c110), b = e(blk, c100, c101), c = e(blk, c000, c100), d = e(blk, c101, c111),
     f = e(blk, c010, c011), g = e(blk, c001, c011);
  V3 C100 = v3(c100_), C110 = v3(c110_), C111 = v3(c111_), C011 = v3(c011_);
  double sum = T(a, f, g, C111) + T(f, g, C111, C011) + T(a, g, C110, C111) + T(b, g, C110, C111) +
               T(a, b, c, C100) + T(a, b, C100, C110) + T(a, b, g, C110) + T(b, d, g, C111);
  sum += T(a, c, f, C110) + T(c, d, f, C110) + T(b, c, d, C100) + T(c, d, C100, C110) + T(d, f, C110, C111) +
         T(f, g, C111, C011) + T(d, f, g, C111);
  return sum / 12;
}

// ---------------------------------------------------------------------------------------------
// Two-component builder

namespace {

// The corner tetrahedron at case-frame corner c, through the routine of that corner.
double Tc(const BLK_CRX* blk, int c) {
  // Works for corners of either label, provided that the three edges at the corner are crossed.
  // The callers subtract such tetrahedra as well as add them.
  const double* x = corner(blk, c);
  switch (c) {
    case c000:
      return volume_corner1_p2_case14(blk, x);
    case c001:
      return volume_corner4_case14(blk, x);
    case c010:
      return volume_corner1_case14(blk, x);
    case c011:
      return volume_corner2_case09(blk, x);
    case c100:
      return volume_corner_case08(blk, x);
    case c101:
      return volume_corner2_case06(blk, x);
    case c110:
      return volume_corner1_case06(blk, x);
    default:
      return volume_corner_case03(blk, x);
  }
}

// The wedge with end triangles (A, a1, a2) and (B, b1, b2), a1 and b1 on parallel edges: the mean
// of its two splits into three tetrahedra.
double W(const V3& A, const V3& a1, const V3& a2, const V3& B, const V3& b1, const V3& b2) {
  // For A at the origin, crossings 0.5 along x and y, and B one unit along z, the six terms are
  // 0.25 each. Their total of 1.5 over 12 gives 0.125, the triangle's area times the length.
  return (T(A, B, a1, a2) + T(B, a1, a2, b2) + T(B, a1, b1, b2) + T(A, B, b1, b2) + T(A, a2, b1, b2) +
          T(A, a1, a2, b1)) /
         12;
}

// A wedge named by corners: A with the crossings toward a1 and a2, B with those toward b1 and b2.
double Wc(const BLK_CRX* blk, int A, int a1, int a2, int B, int b1, int b2) {
  return W(v3(corner(blk, A)), e(blk, A, a1), e(blk, A, a2), v3(corner(blk, B)), e(blk, B, b1),
           e(blk, B, b2));
}

// A point named for the weighted tetrahedron sums of cases 13 and 14: a corner (b < 0) or the
// crossing on the edge a-b, moved by `move` case-frame x spacings.
struct PtRef {
  int a, b, move;
};
typedef int (*CornerMap)(int);

V3 eval(const BLK_CRX* blk, PtRef r, CornerMap m, int move_sign) {
  // The map is applied to the named corners before the lookup, so one table of tetrahedra serves
  // several symmetric positions.
  if (r.b < 0) return v3(corner(blk, m(r.a)));
  V3 p = e(blk, m(r.a), m(r.b));
  if (r.move == 0) return p;
  // The spacing is taken from the turned block without the map. A map that flips x therefore needs
  // move_sign -1, so that the moved point still goes to the mirrored side.
  V3 x = v3(corner(blk, c100)) - v3(corner(blk, c000));
  return p + (double)(r.move * move_sign) * x;
}

struct WeightedTet {
  double w;
  PtRef p[4];
};

template <size_t N>
double weighted_sum(const BLK_CRX* blk, const WeightedTet (&tets)[N], CornerMap m, int move_sign) {
  double sum = 0;
  for (const auto& t : tets)
    sum += t.w *
           T(eval(blk, t.p[0], m, move_sign), eval(blk, t.p[1], m, move_sign),
             eval(blk, t.p[2], m, move_sign), eval(blk, t.p[3], m, move_sign)) /
           6;
  return sum;
}

int same_corner(int c) {
  return c;
}
// (i, j, k) -> (1 - i, k, j)
int flip_x_swap_yz(int c) {
  return ((1 - ci(c)) << 2) | (ck(c) << 1) | cj(c);
}
// (i, j, k) -> (i, k, j)
int swap_yz(int c) {
  return (ci(c) << 2) | (ck(c) << 1) | cj(c);
}
// (i, j, k) -> (1 - i, k, 1 - j)
int flip_x_turn_yz(int c) {
  return ((1 - ci(c)) << 2) | (ck(c) << 1) | (1 - cj(c));
}

#define K(c) \
  PtRef {    \
    c, -1, 0 \
  }
#define E(a, b) \
  PtRef {       \
    a, b, 0     \
  }
#define EX(a, b) \
  PtRef {        \
    a, b, 1      \
  }

double case13_volume(const BLK_CRX* blk) {
  static const WeightedTet R[] = {
      {0.6, {K(c100), K(c101), K(c110), E(c000, c100)}},
      {0.4, {K(c101), E(c000, c100), E(c001, c101), E(c101, c111)}},
      {0.4, {K(c110), E(c000, c100), E(c010, c110), E(c110, c111)}},
      {0.4, {K(c100), K(c101), E(c000, c100), E(c101, c111)}},
      {0.4, {K(c100), K(c110), E(c000, c100), E(c101, c111)}},
      {0.4, {K(c101), E(c001, c101), E(c101, c111), E(c110, c111)}},
      {0.4, {K(c110), E(c010, c110), E(c101, c111), E(c110, c111)}},
      {0.2, {K(c101), E(c000, c100), E(c001, c101), E(c010, c110)}},
      {0.2, {K(c110), E(c000, c100), E(c001, c101), E(c010, c110)}},
      {0.2, {K(c101), E(c000, c100), E(c001, c101), E(c110, c111)}},
      {0.2, {K(c101), K(c110), E(c000, c100), E(c001, c101)}},
      {0.2, {K(c110), E(c000, c100), E(c010, c110), E(c101, c111)}},
      {0.2, {K(c101), K(c110), E(c000, c100), E(c010, c110)}},
      {0.2, {K(c110), E(c000, c100), E(c101, c111), E(c110, c111)}},
      {0.2, {K(c101), K(c110), E(c000, c100), E(c110, c111)}},
      {0.2, {K(c110), E(c001, c101), E(c010, c110), E(c101, c111)}},
      {0.2, {K(c101), E(c001, c101), E(c010, c110), E(c110, c111)}},
      {0.2, {K(c101), K(c110), E(c001, c101), E(c101, c111)}},
      {0.2, {K(c101), K(c110), E(c010, c110), E(c110, c111)}},
  };
  double r = weighted_sum(blk, R, same_corner, 1);
  double r2 = weighted_sum(blk, R, flip_x_swap_yz, 1);
  // The mean of two readings. The first adds the region around corners 100, 101 and 110 to the
  // tetrahedron at 011; the second takes the matching region of the 0-corners 000, 001 and 010 and
  // the tetrahedron at 111 off the cell. The map sends 100, 101 and 110 to 000, 010 and 001. The
  // table moves no points, so the sign has no effect here.
  return 0.5 * (r + Tc(blk, c011) + blk->cell_volume - r2 - Tc(blk, c111));
}

double case14_volume(const BLK_CRX* blk) {
  static const WeightedTet G[] = {
      {1, {E(c000, c001), EX(c000, c001), E(c000, c100), E(c001, c011)}},
      {1, {E(c000, c001), EX(c000, c001), E(c000, c100), E(c100, c110)}},
      {1, {E(c000, c001), EX(c000, c001), EX(c001, c011), E(c100, c110)}},
      {1, {E(c000, c001), EX(c000, c001), EX(c001, c011), E(c110, c111)}},
      {1, {E(c000, c001), E(c001, c011), EX(c001, c011), E(c011, c111)}},
      {1, {E(c000, c001), EX(c001, c011), E(c011, c111), E(c100, c110)}},
      {1, {EX(c000, c001), E(c000, c100), E(c001, c011), E(c110, c111)}},
      {1, {EX(c000, c001), E(c000, c100), E(c100, c110), K(c100)}},
      {1, {EX(c000, c001), E(c000, c100), E(c110, c111), K(c100)}},
      {1, {E(c000, c100), E(c100, c110), E(c110, c111), K(c100)}},
      {1, {E(c001, c011), EX(c001, c011), E(c011, c111), E(c110, c111)}},
      {1, {EX(c001, c011), E(c011, c111), E(c100, c110), K(c111)}},
      {1, {EX(c001, c011), E(c011, c111), E(c110, c111), K(c111)}},
      {1, {E(c011, c111), E(c100, c110), E(c110, c111), K(c111)}},
  };
  // The prism over corner 001's triangle, extruded along x to corner 101.
  static const WeightedTet prism[] = {{3, {K(c001), K(c101), EX(c000, c001), EX(c001, c011)}}};
  auto g = [&](CornerMap m, int sign) {
    // The prism's tetrahedron is a third of it, hence the weight 3 in its table, and it enters in
    // full while the sum over G is halved.
    return 0.5 * weighted_sum(blk, G, m, sign) + weighted_sum(blk, prism, m, sign);
  };
  // Both maps keep i + j + k even or odd, so 1-corners go to 1-corners and the edges they name are
  // crossed here as well. The third map flips x and so moves its points the other way.
  double g1 = g(same_corner, 1), g2 = g(swap_yz, 1), g3 = g(flip_x_turn_yz, -1);
  // In this pattern the corners with an odd index sum carry label 1 and the others label 0, so
  // `odd` lies on the measured side and `even` on the opposite one.
  double odd = Tc(blk, c001) + Tc(blk, c010) + Tc(blk, c100) + Tc(blk, c111);
  double even = Tc(blk, c000) + Tc(blk, c011) + Tc(blk, c101) + Tc(blk, c110);
  double hex =
      volume_hexagon_case05(blk, corner(blk, c101), corner(blk, c110), corner(blk, c011), corner(blk, c111));
  return (2 * blk->cell_volume + 2 * odd - 2 * even - hex + g1 + g2 + g3) / 6;
}

#undef K
#undef E
#undef EX

typedef double (*CaseVolume)(const BLK_CRX*);

// One canonical case: its pattern (corner 000 first), the crossings it fetches by their two
// corners, its triangles and area polygons as indices into those crossings, and its volume on the
// side of its 1-corners. Lists end at -1.
struct Comp2Case {
  int pattern[8];
  int crx[12][2];
  int num_crx;
  int tris[4][3];
  int num_tris;
  int polys[4][7];
  CaseVolume volume;
};

double vol01(const BLK_CRX* b) {
  return volume_plane_case01(b, corner(b, c110), corner(b, c111), corner(b, c100), corner(b, c101));
}
double vol02(const BLK_CRX* b) {
  return volume_edge_case02(b, corner(b, c111), corner(b, c110));
}
double vol03(const BLK_CRX* b) {
  return Tc(b, c111);
}
double vol04(const BLK_CRX* b) {
  return volume_glider_case04(b, corner(b, c101), corner(b, c111), corner(b, c110));
}
double vol05(const BLK_CRX* b) {
  return volume_hexagon_case05(b, corner(b, c101), corner(b, c110), corner(b, c011), corner(b, c111));
}
double vol06(const BLK_CRX* b) {
  return Tc(b, c110) + Tc(b, c101);
}
double vol07(const BLK_CRX* b) {
  return volume_twister_case07(b, corner(b, c100), corner(b, c101), corner(b, c111), corner(b, c011));
}
double vol08(const BLK_CRX* b) {
  return Tc(b, c100) + Wc(b, c011, c010, c001, c111, c110, c101);
}
double vol09(const BLK_CRX* b) {
  return Tc(b, c100) + Tc(b, c011);
}
double vol10(const BLK_CRX* b) {
  return volume_twister_case10(b, corner(b, c100), corner(b, c110), corner(b, c111), corner(b, c011));
}
double vol11(const BLK_CRX* b) {
  return 0.5 * (Wc(b, c010, c110, c000, c011, c111, c001) + Wc(b, c100, c110, c000, c101, c111, c001) +
                b->cell_volume - Wc(b, c000, c010, c100, c001, c011, c101) -
                volume_edge_case02(b, corner(b, c110), corner(b, c111)));
}
double vol12(const BLK_CRX* b) {
  // The mean of two readings: three separate corner tetrahedra, or the hexagon solid of case 5
  // with corner 111 cut out of it. The six crossings of case 5 are crossed in this pattern too.
  return 0.5 * (Tc(b, c110) + Tc(b, c011) + Tc(b, c101) + vol05(b) - Tc(b, c111));
}

// No pattern has more than four 1-corners, so the component with fewer corners must be comps[0].
// Triangles of a case that share a side list it in opposite directions, as 1-2 and 2-1 in case 1;
// the pairing depends on that. Cases 7 and 10 are mirror images, with j and k exchanged, and both
// are needed because turns cannot produce a mirror image. The first crossing of each list also
// supplies the surface.
const Comp2Case kCases[14] = {
    {{0, 0, 0, 0, 1, 1, 1, 1},
     {{c010, c110}, {c011, c111}, {c000, c100}, {c001, c101}},
     4,
     {{0, 1, 2}, {1, 3, 2}},
     2,
     {{0, 1, 3, 2, -1}, {-1}},
     vol01},
    {{0, 0, 0, 0, 0, 0, 1, 1},
     {{c011, c111}, {c101, c111}, {c010, c110}, {c100, c110}},
     4,
     {{0, 1, 2}, {2, 1, 3}},
     2,
     {{0, 1, 3, 2, -1}, {-1}},
     vol02},
    {{0, 0, 0, 0, 0, 0, 0, 1},
     {{c011, c111}, {c101, c111}, {c110, c111}},
     3,
     {{0, 1, 2}},
     1,
     {{0, 1, 2, -1}, {-1}},
     vol03},
    {{0, 0, 0, 0, 0, 1, 1, 1},
     {{c010, c110}, {c011, c111}, {c100, c110}, {c100, c101}, {c001, c101}},
     5,
     {{0, 1, 2}, {2, 1, 3}, {1, 4, 3}},
     3,
     {{0, 1, 4, 3, 2, -1}, {-1}},
     vol04},
    {{0, 0, 0, 1, 0, 1, 1, 1},
     {{c010, c110}, {c100, c101}, {c100, c110}, {c010, c011}, {c001, c101}, {c001, c011}},
     6,
     {{0, 1, 2}, {0, 3, 1}, {3, 4, 1}, {3, 5, 4}},
     4,
     {{0, 2, 1, 4, 5, 3, -1}, {-1}},
     vol05},
    {{0, 0, 0, 0, 0, 1, 1, 0},
     {{c010, c110}, {c110, c111}, {c100, c110}, {c101, c111}, {c001, c101}, {c100, c101}},
     6,
     {{0, 1, 2}, {3, 4, 5}},
     2,
     {{0, 1, 2, -1}, {3, 4, 5, -1}, {-1}},
     vol06},
    {{0, 0, 0, 1, 1, 1, 0, 1},
     {{c010, c011}, {c001, c011}, {c110, c111}, {c001, c101}, {c100, c110}, {c000, c100}},
     6,
     {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 5}},
     4,
     {{0, 1, 3, 5, 4, 2, -1}, {-1}},
     vol07},
    {{0, 0, 0, 1, 1, 0, 0, 1},
     {{c100, c110}, {c100, c101}, {c000, c100}, {c010, c011}, {c001, c011}, {c110, c111}, {c101, c111}},
     7,
     {{0, 1, 2}, {3, 4, 5}, {5, 4, 6}},
     3,
     {{0, 1, 2, -1}, {3, 4, 6, 5, -1}, {-1}},
     vol08},
    {{0, 0, 0, 1, 1, 0, 0, 0},
     {{c100, c110}, {c100, c101}, {c000, c100}, {c010, c011}, {c001, c011}, {c011, c111}},
     6,
     {{0, 1, 2}, {3, 4, 5}},
     2,
     {{0, 1, 2, -1}, {3, 4, 5, -1}, {-1}},
     vol09},
    {{0, 0, 0, 1, 1, 0, 1, 1},
     {{c010, c110}, {c100, c101}, {c000, c100}, {c101, c111}, {c010, c011}, {c001, c011}},
     6,
     {{0, 1, 2}, {0, 3, 1}, {0, 4, 3}, {4, 5, 3}},
     4,
     {{4, 0, 2, 1, 3, 5, -1}, {-1}},
     vol10},
    {{0, 0, 1, 1, 1, 1, 0, 0},
     {{c010, c110},
      {c000, c010},
      {c001, c011},
      {c011, c111},
      {c100, c110},
      {c001, c101},
      {c000, c100},
      {c101, c111}},
     8,
     {{0, 1, 2}, {3, 0, 2}, {4, 5, 6}, {4, 7, 5}},
     4,
     {{1, 2, 3, 0, -1}, {6, 5, 7, 4, -1}, {-1}},
     vol11},
    {{0, 0, 0, 1, 0, 1, 1, 0},
     {{c010, c110},
      {c110, c111},
      {c100, c110},
      {c010, c011},
      {c001, c011},
      {c011, c111},
      {c101, c111},
      {c001, c101},
      {c100, c101}},
     9,
     {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}},
     3,
     {{0, 1, 2, -1}, {3, 4, 5, -1}, {6, 7, 8, -1}, {-1}},
     vol12},
    {{0, 0, 0, 1, 1, 1, 1, 0},
     {{c010, c110},
      {c110, c111},
      {c000, c100},
      {c101, c111},
      {c001, c101},
      {c010, c011},
      {c001, c011},
      {c011, c111}},
     8,
     {{0, 1, 2}, {1, 3, 2}, {3, 4, 2}, {5, 6, 7}},
     4,
     {{2, 0, 1, 3, 4, -1}, {5, 6, 7, -1}, {-1}},
     case13_volume},
    {{0, 1, 1, 0, 1, 0, 0, 1},
     {{c010, c110},
      {c000, c010},
      {c010, c011},
      {c110, c111},
      {c011, c111},
      {c101, c111},
      {c100, c110},
      {c100, c101},
      {c000, c100},
      {c001, c011},
      {c000, c001},
      {c001, c101}},
     12,
     {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}},
     4,
     {{0, 1, 2, -1}, {3, 4, 5, -1}, {6, 7, 8, -1}, {9, 10, 11, -1}},
     case14_volume},
};

// Mean area of a polygon over all its triangulations by diagonals: each triangle (i, j, k) weighs
// the number of triangulations that hold it.
double mean_polygon_area(const std::vector<V3>& v) {
  // The entries count the triangulations of polygons with 2 to 6 corners, so n must not exceed 6.
  // The longest outlines in kCases have six.
  static const double catalan[] = {1, 1, 2, 5, 14};
  int n = (int)v.size();
  double sum = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      for (int k = j + 1; k < n; ++k) {
        V3 a = v[j] - v[i], b = v[k] - v[i];
        V3 c = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        // A triangle leaves a smaller polygon beyond each of its sides, and the product counts the
        // ways to split those three. In a pentagon, triangle (0, 1, 2) gets weight 2 and (0, 1, 3)
        // weight 1.
        double w = catalan[j - i - 1] * catalan[k - j - 1] * catalan[n - k + i - 1];
        sum += w * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      }
  // The cross products are twice the areas, hence the 2. For a unit square the four triangles
  // contribute 1 each, and 4 / (2 * 2) gives 1.
  return sum / (2 * catalan[n - 2]);
}

void print_point_line(const char* label, int n, const double* x) {
  printf("%s %d = %f %f %f\n", label, n, x[0], x[1], x[2]);
}

// Makes the case's triangles in `blk_tri` and, when the rebuild asks, its area and volume fraction.
void build_comp2_case(int n, BLK_CRX* blk, BLK_TRI* blk_tri) {
  const Comp2Case& cs = kCases[n - 1];
  POINT* p[12];
  for (int i = 0; i < cs.num_crx; ++i) p[i] = edge_entry(blk, cs.crx[i][0], cs.crx[i][1])->p;
  SURFACE* s = edge_entry(blk, cs.crx[0][0], cs.crx[0][1])->s;
  int slot = is_surface(blk, s);
  // create_triangle finds the block's surface through is[], so the slot has to be entered before
  // the first triangle; construct_comp2_blk has already filled surfs[slot].
  blk_tri->is[0] = slot;
  // Keeps the winding tied to the surface's sides rather than to comps[0]. create_triangle
  // reverses its arguments, so (0, 1, 2) is stored as 2, 1, 0 without the swap and as 1, 2, 0, the
  // table's own direction, with it. In case 3 the right-hand normal then points to the positive
  // side either way.
  bool swap = blk->comps[0] == positive_component(Hyper_surf(s));
  for (int i = 0; i < cs.num_tris; ++i) {
    POINT *a = p[cs.tris[i][0]], *b = p[cs.tris[i][1]], *c = p[cs.tris[i][2]];
    if (swap) std::swap(b, c);
    create_triangle(blk_tri, a, b, c, s);
  }
  BLK_INFO* info = blk->blk_info;
  // Without the request, area and volume_fraction keep whatever they held before.
  if (info == NULL || !info->do_volume_frac) return;
  double area = 0;
  // The bound of 4 is needed besides the end mark, because case 14 fills all four outlines and has
  // no closing entry.
  for (int k = 0; k < 4 && cs.polys[k][0] >= 0; ++k) {
    std::vector<V3> poly;
    for (int i = 0; cs.polys[k][i] >= 0; ++i) poly.push_back(v3(Coords(p[cs.polys[k][i]])));
    area += mean_polygon_area(poly);
  }
  double frac = cs.volume(blk) / blk->cell_volume;
  // The volume lies on the side of comps[0]; the fraction of the other component is the rest.
  int other = (blk->comps[0] == negative_component(Hyper_surf(s))) ? positive_component(Hyper_surf(s))
                                                                   : negative_component(Hyper_surf(s));
  blk_tri->area = area;
  // With a cell fraction of 0.25 on the side of comps[0], asking for comps[0] gives 0.25, asking
  // for the surface's other component gives 0.75, and a component on neither side gives 0.
  blk_tri->volume_fraction = (blk->comp_vfrac == blk->comps[0]) ? frac
                             : (blk->comp_vfrac == other)       ? 1 - frac
                                                                : 0;
  if (debugging("vol_frac")) {
    printf("In blk_case%02d_comp2() doing volume fraction\n", n);
    printf("blk_crx->comps = %d %d\n", blk->comps[0], blk->comps[1]);
    printf("blk_crx->nv = %d %d\n", blk->nv[0], blk->nv[1]);
    printf("blk_crx->comp_vfrac = %d\n", blk->comp_vfrac);
    printf("neg_component(s) = %d\n", negative_component(Hyper_surf(s)));
    printf("pos_component(s) = %d\n", positive_component(Hyper_surf(s)));
    printf("area = %f  volume_fraction = %f\n", area, blk_tri->volume_fraction);
    if (n <= 5) {
      print_point_line("corner", 1, corner(blk, c000));
      print_point_line("corner", 8, corner(blk, c111));
      for (int i = 0; i < cs.num_crx; ++i) print_point_line("crx", i + 1, Coords(p[i]));
    }
    printf("\n");
  }
}

// Built on first use and kept for later calls. bc_rot holds the one block being worked on, so its
// contents last only until the next construct_comp2_blk.
int (*prime_comp)[2][2][2] = NULL;
BLK_CRX* bc_rot = NULL;
int last_case = 0;
int last_rotation = -1;

int matching_case(const BLK_CRX* blk) {
  for (int n = 0; n < 14; ++n)
    if (std::memcmp(prime_comp[n], blk->comp, sizeof blk->comp) == 0) return n + 1;
  return 0;
}

}  // namespace

int last_comp2_case() {
  return last_case;
}
int last_comp2_rotation() {
  return last_rotation;
}

void reset_blk_comp2_for_tests() {
  if (prime_comp != NULL) f_ree((POINTER)prime_comp, "prime_comp");
  if (bc_rot != NULL) f_ree((POINTER)bc_rot, "bc_rot");
  // The NULL pointers make the next construct_comp2_blk allocate and fill both again.
  prime_comp = NULL;
  bc_rot = NULL;
  last_case = 0;
  last_rotation = -1;
}

int construct_comp2_blk(BLK_CRX* blk_crx, BLK_TRI* blk_tri) {
  if (prime_comp == NULL) {
    int* table = NULL;
    array_T("&prime_comp", (POINTER)&table, 1, 14 * 8, (int)sizeof(int));
    prime_comp = (int(*)[2][2][2])table;
    for (int n = 0; n < 14; ++n)
      for (int c = 0; c < 8; ++c) prime_comp[n][ci(c)][cj(c)][ck(c)] = kCases[n].pattern[c];
  }
  blk_tri->num_curves = 0;
  blk_tri->num_surfaces = 1;
  // The edges in the order x (j, k) = 00 01 10 11, y (i, k) = 00 10 01 11, z (i, j) = 00 01 10 11.
  static const int edges[12][2][3] = {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}}, {{0, 1, 0}, {1, 1, 0}},
                                      {{0, 1, 1}, {1, 1, 1}}, {{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}},
                                      {{0, 0, 1}, {0, 1, 1}}, {{1, 0, 1}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 1}},
                                      {{0, 1, 0}, {0, 1, 1}}, {{1, 0, 0}, {1, 0, 1}}, {{1, 1, 0}, {1, 1, 1}}};
  BLK_POINT* crxs[12];
  int num_crx = 0;
  for (const auto& ed : edges) {
    const int *u = ed[0], *v = ed[1];
    // The surface crosses an edge exactly where its end corners differ, so edges with equal
    // corners are not looked up.
    if (blk_crx->comp[u[0]][u[1]][u[2]] == blk_crx->comp[v[0]][v[1]][v[2]]) continue;
    int ip[3] = {blk_crx->ix[u[0]][u[1]][u[2]], blk_crx->iy[u[0]][u[1]][u[2]], blk_crx->iz[u[0]][u[1]][u[2]]};
    int ipn[3] = {blk_crx->ix[v[0]][v[1]][v[2]], blk_crx->iy[v[0]][v[1]][v[2]],
                  blk_crx->iz[v[0]][v[1]][v[2]]};
    BLK_POINT* bp = iblkc2::crxing_in_between(ip, ipn, blk_crx);
    // A needed edge without an entry makes the block unbuildable here. NO is returned before any
    // triangle is made, so the surface's list and marker are unchanged.
    if (bp == NULL) return NO;
    crxs[num_crx++] = bp;
  }
  // No crossed edge means that the eight corners agree: nothing to build, which counts as success.
  if (num_crx == 0) {
    blk_tri->num_tris[0] = 0;
    return YES;
  }
  for (int i = 1; i < num_crx; ++i) {
    if (crxs[i]->s == crxs[0]->s) continue;
    printf("surface_numbe of crxs[0]->s = %llu\n", surface_number(crxs[0]->s));
    printf("surface_numbe of crxs[i]->s = %llu\n", surface_number(crxs[i]->s));
    screen("ERROR in construct_comp2_blk(), more than one surface in a block, code needed\n");
    printf("crx[%d]->hs = %p  crx[0] = %p\n", i, (void*)crxs[i]->s, (void*)crxs[0]->s);
    printf("i = %d,num_crx = %d\n", i, num_crx);
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  // The patterns mark at most four corners of comps[0], so a block with five or more could never
  // match, whatever the turn. Callers must order comps accordingly.
  if (blk_crx->nv[0] > 4) {
    screen("ERROR: in construct_comp2_blk(), no such case!\n");
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  int slot = is_surface(blk_crx, crxs[0]->s);
  // These entries have to be reset before build_comp2_case, since create_triangle counts up from
  // them and takes `first` only when it is NULL.
  blk_tri->first[slot] = NULL;
  blk_tri->num_tris[slot] = 0;
  blk_tri->surfs[slot] = crxs[0]->s;
  if (bc_rot == NULL) bc_rot = alloc_blk_crx(NO);
  // The copy is refreshed for each block, because the turns of the previous search are still in
  // it. The caller's block itself is never turned.
  iblkc2::copy_blk_crx(blk_crx, bc_rot);
  int n = matching_case(bc_rot);
  int turn = -1;
  // The unturned block is tried first and leaves turn at -1. After that, steps 0 to 23 are taken
  // one by one, each followed by a comparison.
  while (n == 0 && turn < 23) {
    rot24(bc_rot, ++turn);
    n = matching_case(bc_rot);
  }
  if (n == 0) {
    screen("ERROR: in construct_comp2_blk() No case is found\n");
    for (int c = 0; c < 8; ++c)
      screen("comp[%d][%d][%d] = %d\n", ci(c), cj(c), ck(c), blk_crx->comp[ci(c)][cj(c)][ck(c)]);
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  last_case = n;
  last_rotation = turn;
  build_comp2_case(n, bc_rot, blk_tri);
  // At this point the triangles are unconnected, so their sides are all free. Case 5 starts with 4
  // * 3 = 12, and the three shared sides take 6 away in the stitching, leaving the six sides of
  // its outline.
  blk_tri->num_null_sides[slot] = 3 * blk_tri->num_tris[slot];
  if (debugging("print_blk_tri")) {
    printf("debugging(print_blk_tri), printing blk_mem BEFORE stitching inside.\n");
    print_blk_tri(blk_tri);
  }
  // num_curves is 0 here, so this call links no bonds and only pairs the block's own triangles.
  stitch_inside_blk(blk_tri);
  if (debugging("print_blk_tri")) {
    printf("debugging(print_blk_tri), printing blk_mem AFTER stitching inside.\n");
    print_blk_tri(blk_tri);
  }
  return YES;
}
