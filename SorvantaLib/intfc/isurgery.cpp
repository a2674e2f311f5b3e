// Walks about a surface vertex to the next triangle with a null side there, and the repair of a
// surface that came loose from its bounding curve: the ring of its null sides and the curve's bonds
// are aligned and zipped together with new triangles, the shorter new diagonal first.
#include <cmath>
#include <limits>
#include <string>

#include "int.h"

namespace {

// A walk that neither meets a null side nor comes back to its start within this many steps is
// taken for a broken neighbour structure.
const int MAX_WALK_STEPS = 102;

// The other bond of c at v beyond b, NULL at an end of an open curve.
BOND* bond_beyond(BOND* b, CURVE* c, POINT* v) {
  if (c->start == c->end) {
    if (b == c->first && b->start == v) return c->last;
    if (b == c->last && b->end == v) return c->first;
  }
  return (b->start == v) ? b->prev : b->next;
}

// Turns about v from start across the sides that start at v (forward) or end at v (backward) until
// that side is null; the side's index, or -1 with *out NULL after a full turn or at a curve's end.
int null_sided_walk(TRI* start, POINT* v, TRI** out, bool forward) {
  const char* name = forward ? "next_null_sided_tri" : "prev_null_sided_tri";
  *out = NULL;
  if (start == NULL) return -1;
  TRI* t = start;
  for (int step = 0; step < MAX_WALK_STEPS; ++step) {
    POINT** p = Point_of_tri(t);
    int k = vertex_of_tri(t, v);
    if (k < 0) {
      screen("new_tri vertices: %p %p %p\n", (void*)p[0], (void*)p[1], (void*)p[2]);
      screen("vertex = %p\n", (void*)v);
      screen("In %s(), %s_side is ERROR\n", name, forward ? "next" : "prev");
      clean_up(ERROR);
    }
    int side = forward ? k : (k + 2) % 3;
    if (t->neighbor[side] == NULL) {
      *out = t;
      return side;
    }
    TRI* next = t;
    if (is_side_bdry(t, side)) {
      BOND* b = Bond_tri_on_side(t, side)->bond;
      BOND* nb = bond_beyond(b, Bond_tris(b)[0]->curve, v);
      if (nb == NULL) return -1;
      for (BOND_TRI** bt = Bond_tris(nb); bt != NULL && *bt != NULL; ++bt)
        if ((*bt)->surface == t->surf) {
          next = (*bt)->tri;
          break;
        }
    } else {
      next = Tri_on_side(t, side);
    }
    if (next == start) return -1;
    t = next;
  }
  screen("ERROR: dead loop in %s()\n", name);
  clean_up(ERROR);
}

int count_null_sides(SURFACE* s) {
  int n = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (t->neighbor[k] == NULL) ++n;
  return n;
}

[[noreturn]] void seam_fatal(const char* text) {
  screen("ERROR in identify_detached_surface_curve_pair(),\n%s\n", text);
  clean_up(ERROR);
}

// The ring of null sides of s, starting with the lowest null side of its first tri that has one.
void set_surface_seam(SEAM* seam, SURFACE* s, int num_null) {
  int room = num_null + 100;
  seam->stitch = NULL;
  uni_array(&seam->stitch, room, sizeof(STITCH));
  seam->surface = s;
  int n = 0;
  for (TRI* t = first_tri(s); n == 0 && !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3 && n == 0; ++k)
      if (t->neighbor[k] == NULL)
        seam->stitch[n++] = {Point_of_tri(t)[k], Point_of_tri(t)[(k + 1) % 3], t, NULL, k};
  seam->begin_pt = seam->finish_pt = seam->stitch[0].start;
  while (seam->stitch[n - 1].end != seam->begin_pt) {
    TRI* t = NULL;
    int k = next_null_sided_tri(seam->stitch[n - 1].tri, seam->stitch[n - 1].end, &t);
    if (k < 0) seam_fatal("no next null side is found on the seam.");
    if (n == room) seam_fatal("the seam outgrows its room.");
    seam->stitch[n] = {seam->stitch[n - 1].end, Point_of_tri(t)[(k + 1) % 3], t, NULL, k};
    ++n;
  }
  seam->number_of_stitches = n;
}

void set_curve_seam(SEAM* seam, CURVE* c, ORIENTATION orient) {
  if (orient != POSITIVE_ORIENTATION && orient != NEGATIVE_ORIENTATION) {
    screen("ERROR in set_curve_seam(), ORIENTATION_NOT_SET");
    clean_up(ERROR);
  }
  int n = c->num_points - 1;
  if (n < 1) {
    screen("ERROR in set_curve_seam(), the curve has no bond\n");
    clean_up(ERROR);
  }
  seam->stitch = NULL;
  uni_array(&seam->stitch, n, sizeof(STITCH));
  seam->surface = NULL;
  seam->number_of_stitches = n;
  if (orient == POSITIVE_ORIENTATION) {
    seam->begin_pt = c->start->posn;
    seam->finish_pt = c->end->posn;
    int i = 0;
    for (BOND* b = c->first; b != NULL; b = b->next) seam->stitch[i++] = {b->start, b->end, NULL, b, -1};
  } else {
    seam->begin_pt = c->end->posn;
    seam->finish_pt = c->start->posn;
    int i = 0;
    for (BOND* b = c->last; b != NULL; b = b->prev) seam->stitch[i++] = {b->end, b->start, NULL, b, -1};
  }
}

BOND_TRI* bond_tri_of_surface(BOND* b, SURFACE* s) {
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    if ((*bt)->surface == s) return *bt;
  return NULL;
}

double dist3(POINT* a, POINT* b) {
  return distance_between_positions(Coords(a), Coords(b), 3);
}

}  // namespace

int next_null_sided_tri(TRI* t, POINT* v, TRI** out) {
  return null_sided_walk(t, v, out, true);
}

int prev_null_sided_tri(TRI* t, POINT* v, TRI** out) {
  return null_sided_walk(t, v, out, false);
}

void identify_detached_surface_curve_pair(INTERFACE* intfc) {
  if (intfc->surfaces == NULL) return;
  SURFACE* s = NULL;
  int num_null = 0;
  for (SURFACE** ps = intfc->surfaces; *ps != NULL && s == NULL; ++ps)
    if ((num_null = count_null_sides(*ps)) > 0) s = *ps;
  if (s == NULL) return;

  CURVE* c = NULL;
  ORIENTATION orient = ORIENTATION_NOT_SET;
  if (s->pos_curves != NULL && *s->pos_curves != NULL) {
    c = *s->pos_curves;
    orient = POSITIVE_ORIENTATION;
  } else if (s->neg_curves != NULL && *s->neg_curves != NULL) {
    c = *s->neg_curves;
    orient = NEGATIVE_ORIENTATION;
  }
  if (debugging("surgery")) {
    screen("detached surf = %p  detached curve = %p  ", (void*)s, (void*)c);
    print_orientation("orientation = ", orient, "\n");
  }

  SEAM surface_seam;
  set_surface_seam(&surface_seam, s, num_null);
  if (surface_seam.number_of_stitches < num_null) {
    screen(
        "ERROR in identify_detached_surface_curve_pair(),\n"
        "the seam does not contain all null sides of surface.");
    clean_up(ERROR);
  }

  // Align the ring with the curve's start: the first stitch starting nearest to it.
  int ns = surface_seam.number_of_stitches, first = 0;
  if (c != NULL) {
    double best = 10000.0;
    for (int i = 0; i < ns; ++i) {
      double d = dist3(surface_seam.stitch[i].start, c->start->posn);
      if (d < best) {
        best = d;
        first = i;
      }
    }
  }
  SEAM seam;
  seam.stitch = NULL;
  uni_array(&seam.stitch, ns, sizeof(STITCH));
  for (int i = 0; i < ns; ++i) seam.stitch[i] = surface_seam.stitch[(first + i) % ns];
  seam.number_of_stitches = ns;
  seam.begin_pt = seam.stitch[0].start;
  seam.finish_pt = seam.stitch[ns - 1].end;
  seam.surface = s;
  f_ree((POINTER)surface_seam.stitch, "surface_seam.stitch");

  SEAM curve_seam;
  set_curve_seam(&curve_seam, c, orient);
  if (debugging("surgery")) {
    screen("The detached surface SEAM, after alignment.\n");
    print_seam(&seam);
    screen("The detached curve SEAM.\n");
    print_seam(&curve_seam);
  }

  // Zip: each new tri takes the next ring side or the next bond, whichever leaves the shorter
  // diagonal; a tie advances on the curve.
  const STITCH* S = seam.stitch;
  const STITCH* K = curve_seam.stitch;
  int nc = curve_seam.number_of_stitches;
  TRI** new_tris = NULL;
  uni_array(&new_tris, ns + nc, sizeof(TRI*));
  const double inf = std::numeric_limits<double>::infinity();
  int i = 0, j = 0;
  bool first_on_surface = false;
  TRI* prev = NULL;
  for (int n = 0; n < ns + nc; ++n) {
    POINT* ps = S[i % ns].start;
    POINT* pk = K[j % nc].start;
    double dS = (i < ns) ? dist3(pk, S[i].end) : inf;
    double dK = (j < nc) ? dist3(ps, K[j].end) : inf;
    TRI* t;
    if (dK > dS) {
      t = make_tri(S[i].end, S[i].start, pk, (POINTER)S[i].tri, (POINTER)prev, NULL, 0);
      S[i].tri->neighbor[S[i].side] = (POINTER)t;
      ++i;
      if (n == 0) first_on_surface = true;
    } else {
      BOND_TRI* bt = bond_tri_of_surface(K[j].bond, s);
      if (bt == NULL) seam_fatal("a bond of the curve has no bond tri of the surface.");
      t = make_tri(ps, pk, K[j].end, (POINTER)prev, (POINTER)bt, NULL, 2);
      ++j;
    }
    insert_tri_at_tail_of_list(t, s);
    if (prev != NULL) prev->neighbor[2] = (POINTER)t;
    new_tris[n] = t;
    prev = t;
  }
  TRI* t0 = new_tris[0];
  prev->neighbor[2] = (POINTER)t0;
  t0->neighbor[first_on_surface ? 1 : 0] = (POINTER)prev;

  f_ree((POINTER)new_tris, "surgery->new_tris");
  f_ree((POINTER)seam.stitch, "seam.stitch");
  f_ree((POINTER)curve_seam.stitch, "curve_seam.stitch");
}

void print_seam(SEAM* seam) {
  const double* b = Coords(seam->begin_pt);
  const double* f = Coords(seam->finish_pt);
  screen("Start of SEAM %p\n", (void*)seam);
  screen("  surface = %p    number_of_stitches = %d\n", (void*)seam->surface, seam->number_of_stitches);
  screen("  begin_pt = ( %g %g %g )  finish_pt = ( %g %g %g )\n", b[0], b[1], b[2], f[0], f[1], f[2]);
  screen("\n");
  screen("%3s  %30s  %30s  %8s\n", "num", "   start of stitch   ", "    end of stitch    ", "    nhbr  ");
  screen("%s\n", std::string(101, '=').c_str());
  for (int i = 0; i < seam->number_of_stitches; ++i) {
    const STITCH& st = seam->stitch[i];
    const double* a = Coords(st.start);
    const double* e = Coords(st.end);
    screen("%3d  ( %g %g %g )  ( %g %g %g )  ", i, a[0], a[1], a[2], e[0], e[1], e[2]);
    if (st.side == -1)
      screen(" BOND");
    else if (st.side < 3)
      screen(" TRI SIDE%d%d\n", st.side, (st.side + 1) % 3);
    else
      screen(" unknown");
  }
  screen("End of SEAM %p.\n", (void*)seam);
  screen("\n");
}
