// Block-wise surface construction, boundary unit: a block whose corners carry two components and
// whose faces are crossed by curves. Three configurations are known (four, two or one corner of
// comps[0]); the record is turned in place until it shows one, then each curve piece gets a bond
// and each surface piece two triangles, and the triangles are linked to the bonds and each other.
#include <cstring>

#include "iblkc.h"
#include "int.h"

namespace {

const char* const kUnit = "SorvantaLib/intfc/iblkb";

// The entry of the edge between corners u and v (index triples) in an edge table.
BLK_POINT*& edge_ref(BLK_POINT* crx[3][2][2], const int* u, const int* v) {
  if (u[0] != v[0]) return crx[0][u[1]][u[2]];
  if (u[1] != v[1]) return crx[1][u[2]][u[0]];
  return crx[2][u[0]][u[1]];
}

// Turns the record so that position ijk holds what position from(ijk) held; every edge and face
// crossing follows its edge and face.
template <typename F>
void turn_blk(BLK_CRX* blk, F from) {
  int comp[2][2][2];
  BLK_POINT* crx[3][2][2];
  BLK_POINT* faces[3][2];
  std::memcpy(comp, blk->comp, sizeof comp);
  std::memcpy(crx, blk->crx, sizeof crx);
  std::memcpy(faces, blk->curve_crx, sizeof faces);
  int old[8][3];
  for (int c = 0; c < 8; ++c) {
    from(ci(c), cj(c), ck(c), old[c]);
    blk->comp[ci(c)][cj(c)][ck(c)] = comp[old[c][0]][old[c][1]][old[c][2]];
  }
  for (int u = 0; u < 8; ++u)
    for (int d = 0; d < 3; ++d) {
      int bit = 4 >> d;
      if (u & bit) continue;
      int nu[3] = {ci(u), cj(u), ck(u)}, nv[3] = {ci(u | bit), cj(u | bit), ck(u | bit)};
      edge_ref(blk->crx, nu, nv) = edge_ref(crx, old[u], old[u | bit]);
    }
  // A face's four corners came from the old face on which one old coordinate is the same for all.
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 2; ++s) {
      int on[4], n = 0;
      for (int c = 0; c < 8; ++c)
        if (((c >> (2 - d)) & 1) == s) on[n++] = c;
      for (int e = 0; e < 3; ++e) {
        int v = old[on[0]][e];
        if (old[on[1]][e] == v && old[on[2]][e] == v && old[on[3]][e] == v)
          blk->curve_crx[d][s] = faces[e][v];
      }
    }
}

void y_rot(BLK_CRX* blk) {
  turn_blk(blk, y_turn_from);
}

// The three configurations in corner order 000 .. 111: 1 marks a corner of comps[0].
const char* pattern_of(int nv0) {
  switch (nv0) {
    case 4:
      return "01010101";
    case 2:
      return "00001100";
    case 1:
      return "00000100";
    default:
      return NULL;
  }
}

bool face_crossed(const BLK_CRX* blk, int d, int s) {
  const BLK_POINT* e = blk->curve_crx[d][s];
  return e != NULL && e->c != NULL;
}

bool matches_configuration(const BLK_CRX* blk) {
  const char* pattern = pattern_of(blk->nv[0]);
  if (pattern == NULL) return false;
  for (int c = 0; c < 8; ++c) {
    int want = (pattern[c] == '1') ? blk->comps[0] : blk->comps[1];
    if (blk->comp[ci(c)][cj(c)][ck(c)] != want) return false;
  }
  if (blk->nv[0] != 4) return true;
  bool y0 = face_crossed(blk, 1, 0), y1 = face_crossed(blk, 1, 1);
  return face_crossed(blk, 0, 0) && face_crossed(blk, 0, 1) && y0 == y1;
}

// The crossing of face (d, s) that the matched configuration uses; without a curve or a point the
// run ends naming the face as X0 .. Z1.
BLK_POINT* face_entry(const BLK_CRX* blk, int d, int s) {
  BLK_POINT* e = blk->curve_crx[d][s];
  if (e == NULL || e->c == NULL || e->p == NULL) {
    screen("ERROR in construct_bdry_blk(), no curve crossing point on face %c%d\n", "XYZ"[d], s);
    print_blk_crx(blk);
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  return e;
}

// The crossing on the edge between corner codes u and v, ending the run when there is none.
BLK_POINT* edge_entry(BLK_CRX* blk, int u, int v) {
  int a[3] = {ci(u), cj(u), ck(u)}, b[3] = {ci(v), cj(v), ck(v)};
  BLK_POINT* e = edge_ref(blk->crx, a, b);
  if (e == NULL || e->p == NULL) {
    screen("ERROR in construct_bdry_blk(), no crossing point on edge %d%d%d-%d%d%d\n", a[0], a[1], a[2], b[0],
           b[1], b[2]);
    print_blk_crx(blk);
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  return e;
}

POINT* node_point(const BLK_CRX* blk) {
  if (blk->node_crx == NULL || blk->node_crx->p == NULL) {
    screen("ERROR in construct_bdry_blk(), no node point where the curves meet\n");
    print_blk_crx(blk);
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  return blk->node_crx->p;
}

bool has_node_at(const CURVE* c, const POINT* p) {
  return (c->start != NULL && c->start->posn == p) || (c->end != NULL && c->end->posn == p);
}

// Records curve c with a new bond from `from` to `to` in the next curve entry.
void add_curve(BLK_CRX* blk, BLK_TRI* blk_tri, CURVE* c, POINT* from, POINT* to) {
  int slot = blk_curve_slot(c, blk->blk_info, kUnit);
  blk_tri->curves[slot] = c;
  blk_tri->bonds[slot] = Bond(from, to);
  blk_tri->ic[blk_tri->num_curves++] = slot;
}

// Records the surface of edge crossing `crx` in the next surface entry and makes its two
// triangles, each given as for a surface whose positive side is not comps[0].
void add_surface(BLK_CRX* blk, BLK_TRI* blk_tri, const BLK_POINT* crx, POINT* const (&tris)[2][3]) {
  SURFACE* s = crx->s;
  int slot = is_surface(blk, s);
  blk_tri->surfs[slot] = s;
  blk_tri->is[blk_tri->num_surfaces++] = slot;
  blk_tri->first[slot] = NULL;
  blk_tri->num_tris[slot] = 0;
  blk_tri->num_null_sides[slot] = 6;
  bool swap = blk->comps[0] == positive_component(Hyper_surf(s));
  for (const auto& t : tris) create_triangle(blk_tri, t[0], swap ? t[2] : t[1], swap ? t[1] : t[2], s);
}

void build_four_corners(BLK_CRX* blk, BLK_TRI* blk_tri) {
  BLK_POINT* x0 = face_entry(blk, 0, 0);
  add_curve(blk, blk_tri, x0->c, x0->p, face_entry(blk, 0, 1)->p);
  if (face_crossed(blk, 1, 0)) {
    BLK_POINT* y0 = face_entry(blk, 1, 0);
    add_curve(blk, blk_tri, y0->c, y0->p, face_entry(blk, 1, 1)->p);
  }
  BLK_POINT* e0 = edge_entry(blk, c000, c001);
  POINT *a = e0->p, *b = edge_entry(blk, c100, c101)->p, *c = edge_entry(blk, c010, c011)->p,
        *d = edge_entry(blk, c110, c111)->p;
  add_surface(blk, blk_tri, e0, {{a, b, c}, {d, c, b}});
}

void build_two_corners(BLK_CRX* blk, BLK_TRI* blk_tri) {
  BLK_POINT* z1 = face_entry(blk, 2, 1);
  POINT *Z0 = face_entry(blk, 2, 0)->p, *Z1 = z1->p;
  add_curve(blk, blk_tri, z1->c, Z1, Z0);
  POINT* x_from = NULL;
  if (face_crossed(blk, 0, 0) || face_crossed(blk, 0, 1)) {
    BLK_POINT* x = face_entry(blk, 0, face_crossed(blk, 0, 0) ? 0 : 1);
    x_from = has_node_at(x->c, Z0) ? Z0 : Z1;
    add_curve(blk, blk_tri, x->c, x_from, x->p);
  }
  if (face_crossed(blk, 1, 0) || face_crossed(blk, 1, 1)) {
    BLK_POINT* y = face_entry(blk, 1, face_crossed(blk, 1, 0) ? 0 : 1);
    POINT* from = has_node_at(y->c, Z0) ? Z0 : has_node_at(y->c, Z1) ? Z1 : (x_from != NULL) ? x_from : Z1;
    add_curve(blk, blk_tri, y->c, from, y->p);
  }
  BLK_POINT* e1 = edge_entry(blk, c001, c101);
  POINT* p000_100 = edge_entry(blk, c000, c100)->p;
  add_surface(blk, blk_tri, e1, {{e1->p, p000_100, Z1}, {Z0, Z1, p000_100}});
  BLK_POINT* e2 = edge_entry(blk, c100, c110);
  POINT* p101_111 = edge_entry(blk, c101, c111)->p;
  add_surface(blk, blk_tri, e2, {{Z1, e2->p, p101_111}, {e2->p, Z1, Z0}});
}

void build_one_corner(BLK_CRX* blk, BLK_TRI* blk_tri) {
  BLK_POINT* f[3] = {face_entry(blk, 0, 1), face_entry(blk, 1, 0), face_entry(blk, 2, 1)};
  POINT* N = node_point(blk);
  for (BLK_POINT* e : f) {
    bool out = e->c->start != NULL && e->c->start->posn == e->p;
    add_curve(blk, blk_tri, e->c, out ? e->p : N, out ? N : e->p);
  }
  POINT *X1 = f[0]->p, *Y0 = f[1]->p, *Z1 = f[2]->p;
  BLK_POINT* e = edge_entry(blk, c001, c101);
  add_surface(blk, blk_tri, e, {{e->p, Y0, Z1}, {N, Z1, Y0}});
  e = edge_entry(blk, c101, c111);
  add_surface(blk, blk_tri, e, {{e->p, Z1, X1}, {N, X1, Z1}});
  e = edge_entry(blk, c100, c101);
  add_surface(blk, blk_tri, e, {{e->p, X1, Y0}, {N, Y0, X1}});
}

}  // namespace

void x_rot(BLK_CRX* blk_crx) {
  turn_blk(blk_crx, x_turn_from);
}

void z_rot(BLK_CRX* blk_crx) {
  turn_blk(blk_crx, z_turn_from);
}

int construct_bdry_blk(BLK_CRX* blk_crx, BLK_TRI* blk_tri) {
  if (blk_crx->nv[0] >= 5) {
    screen("ERROR: in construct_bdry_blk(), no such case!\n");
    clean_up_at(kUnit, __LINE__, ERROR);
  }
  blk_tri->num_curves = 0;
  blk_tri->num_surfaces = 0;
  int given[2][2][2];
  std::memcpy(given, blk_crx->comp, sizeof given);
  bool matched = false;
  for (int n = 0; n < 24 && !matched; ++n) {
    matched = matches_configuration(blk_crx);
    if (matched) {
      switch (blk_crx->nv[0]) {
        case 4:
          build_four_corners(blk_crx, blk_tri);
          break;
        case 2:
          build_two_corners(blk_crx, blk_tri);
          break;
        default:
          build_one_corner(blk_crx, blk_tri);
      }
    } else {
      blk_turn_walk(blk_crx, n, x_rot, y_rot, z_rot);
    }
  }
  if (!matched) {
    screen("WARNING in construct_bdry_blk(), the block matches no configuration, nothing made\n");
    screen("nv[0] = %d  comps = %d %d\n", blk_crx->nv[0], blk_crx->comps[0], blk_crx->comps[1]);
    for (int c = 0; c < 8; ++c)
      screen("comp[%d][%d][%d] = %d\n", ci(c), cj(c), ck(c), given[ci(c)][cj(c)][ck(c)]);
  }
  for (int l = 0; l < blk_tri->num_curves; ++l) {
    int slot = blk_tri->ic[l];
    link_blk_bond_sides(blk_tri, blk_tri->bonds[slot], blk_tri->curves[slot], YES);
  }
  link_blk_tri_pairs(blk_tri);
  return YES;
}
