// Zooming a two-dimensional interface: a copy restricted to a box [L, U], optionally seen in a frame
// rotated by an orthogonal Q, with the box sides installed as boundary curves. Box corner k has
// coordinate i at the upper value when bit i of k is set; corner 0 is L. Also the grid over a zoom
// box and the clipping of an interface to its topological grid, widened by a hundredth of its
// smallest spacing for the test only. The interface current before a
// zoom is current again after it; every failure inside a zoom ends the run. Last, the reordering
// of a curve's bond chain into start-to-end order.
#include <algorithm>
#include <cmath>

#include "int.h"

namespace {

// y = L + M·(x − L) for a d × d matrix M given by rows.
void map_about(const double* L, double* const* M, const double* x, double* y, int d) {
  double v[MAXD];
  for (int i = 0; i < d; ++i) v[i] = x[i] - L[i];
  for (int i = 0; i < d; ++i) {
    y[i] = L[i];
    for (int j = 0; j < d; ++j) y[i] += M[i][j] * v[j];
  }
}

// The transpose of Q in `store`, reached through the rows of `Qt`.
void transpose(double* const* Q, double store[MAXD][MAXD], double* Qt[MAXD], int d) {
  for (int i = 0; i < d; ++i) {
    Qt[i] = store[i];
    for (int j = 0; j < d; ++j) store[i][j] = Q[j][i];
  }
}

bool is_identity(double* const* Qt, int d) {
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < d; ++j)
      if (std::fabs((i == j ? 1.0 : 0.0) - Qt[i][j]) > 1e-10) return false;
  return true;
}

bool outside(const double* x, const RECT_GRID& gr) {
  for (int i = 0; i < gr.dim; ++i)
    if (x[i] < gr.L[i] || x[i] > gr.U[i]) return true;
  return false;
}

[[noreturn]] void zoom_fatal(const char* message) {
  screen("%s", message);
  clean_up(ERROR);
}

// Splits `c` at `p` on bond `b`, keeping its components, with the cross list kept current.
CURVE** split_at_cross(CROSS* cross, POINT* p, BOND* b, CURVE* c) {
  if (insert_point_in_bond(p, b, c) != 1)
    zoom_fatal("ERROR in insert_cuts_and_bdry2d(), insert_point_in_bond() failed\n");
  rcl_after_insert_point(cross, p, b);
  COMPONENT neg = negative_component(c->hs), pos = positive_component(c->hs);
  CURVE** halves = split_curve(p, b, c, neg, pos, neg, pos);
  if (halves == NULL) zoom_fatal("ERROR in insert_cuts_and_bdry2d(), split_curve() failed\n");
  CURVE* kept[2] = {halves[0], halves[1]};
  rcl_after_split(cross, p, b, c, kept);
  halves[0] = kept[0];
  halves[1] = kept[1];
  return halves;
}

// Cuts the copy's curves and the box curves at their crossings, so all halves meet at one node.
bool insert_cuts_and_bdry2d(INTERFACE* intfc) {
  CROSS* cross = NULL;
  if (!intersections(intfc, &cross, YES))
    zoom_fatal("ERROR in insert_cuts_and_bdry2d(), intersections() failed\n");
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) {
    CURVE** first = split_at_cross(cr, cr->p, cr->b1, cr->c1);
    NODE* joint = first[0]->end;
    CURVE** second = split_at_cross(cr, cr->p, cr->b2, cr->c2);
    NODE* other = second[0]->end;
    if (other != joint) {
      change_node_of_curve(second[0], NEGATIVE_ORIENTATION, joint);
      change_node_of_curve(second[1], POSITIVE_ORIENTATION, joint);
      delete_node(other);
    }
  }
  return cross != NULL;
}

// Deletes the curves that carry boundary bits, and the boundary nodes no curve meets.
void delete_boundary_elements(INTERFACE* intfc) {
  for (bool again = true; again;) {
    again = false;
    for (CURVE** c = intfc->curves; c && *c; ++c)
      if (is_bdry(*c)) {
        delete_curve(*c);
        again = true;
        break;
      }
  }
  for (bool again = true; again;) {
    again = false;
    for (NODE** n = intfc->nodes; n && *n; ++n) {
      if (!is_bdry(*n)) continue;
      int in, out;
      if (num_curves_at_node(*n, &in, &out) == 0) {
        delete_node(*n);
        again = true;
        break;
      }
      set_not_bdry(*n);
    }
  }
}

void rotate_interface2d(INTERFACE* intfc, const double* origin, double* const* Qt) {
  for (NODE** n = intfc->nodes; n && *n; ++n)
    map_about(origin, Qt, Coords((*n)->posn), Coords((*n)->posn), 2);
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b != (*c)->last; b = b->next)
      map_about(origin, Qt, Coords(b->end), Coords(b->end), 2);
}

COMPONENT component_at(double* x, INTERFACE* intfc) {
  return intfc->modified ? long_component(x, intfc) : component(x, intfc);
}

}  // namespace

void calculate_box(double* L, double* U, double** corners, double** Q, double** Qt, int d) {
  double H[MAXD];
  if (Qt == NULL)
    for (int i = 0; i < d; ++i) H[i] = U[i];
  else
    map_about(L, Qt, U, H, d);
  int n = 1 << d;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < d; ++i) corners[k][i] = (k == n - 1) ? U[i] : ((k >> i) & 1) ? H[i] : L[i];
  if (Q != NULL)
    for (int k = 1; k < n; ++k) map_about(L, Q, corners[k], corners[k], d);
}

void rotate_and_zoom_rect_grid(RECT_GRID* gr, double* L, double* U, double** Q) {
  int d = gr->dim;
  double store[8][MAXD], *corners[8], tstore[MAXD][MAXD], *Qt[MAXD];
  for (int k = 0; k < 8; ++k) corners[k] = store[k];
  if (Q != NULL) transpose(Q, tstore, Qt, d);
  calculate_box(L, U, corners, Q, (Q != NULL) ? Qt : NULL, d);
  int gmax[MAXD], lbuf[MAXD], ubuf[MAXD];
  double upper[MAXD], GL[MAXD], GU[MAXD];
  for (int i = 0; i < d; ++i) {
    gmax[i] = irint(_scaled_separation(corners[1 << i], corners[0], gr->h, d));
    if (gmax[i] < 2) gmax[i] = 1;
    upper[i] = U[i];
    GL[i] = gr->GL[i];
    GU[i] = gr->GU[i];
    lbuf[i] = gr->lbuf[i];
    ubuf[i] = gr->ubuf[i];
  }
  if (Q != NULL) {
    map_about(L, Qt, U, upper, d);
    map_about(L, Qt, GU, GU, d);
    map_about(L, Qt, GL, GL, d);
  }
  REMAP_INFO remap = gr->Remap;
  set_rect_grid(L, upper, GL, GU, lbuf, ubuf, gmax, d, &remap, gr);
}

void clip_interface2d(INTERFACE* intfc) {
  RECT_GRID gr = topological_grid(intfc);
  double m = gr.h[0];
  for (int i = 1; i < intfc->dim; ++i) m = std::min(m, gr.h[i]);
  for (int i = 0; i < intfc->dim; ++i) {
    gr.L[i] -= 0.01 * m;
    gr.U[i] += 0.01 * m;
  }
  for (bool again = true; again;) {
    again = false;
    for (CURVE** c = intfc->curves; c && *c; ++c) {
      CURVE* curve = *c;
      bool out = outside(Coords(curve->start->posn), gr) || outside(Coords(curve->end->posn), gr) ||
                 (curve->num_points > 2 && is_bdry(curve->start) && is_bdry(curve->end) &&
                  outside(Coords(curve->first->end), gr));
      if (out) {
        delete_curve(curve);
        again = true;
        break;
      }
    }
  }
  for (bool again = true; again;) {
    again = false;
    for (NODE** n = intfc->nodes; n && *n; ++n) {
      bool lone = ((*n)->in_curves == NULL || (*n)->in_curves[0] == NULL) &&
                  ((*n)->out_curves == NULL || (*n)->out_curves[0] == NULL);
      if (lone && outside(Coords((*n)->posn), gr)) {
        delete_node(*n);
        again = true;
        break;
      }
    }
  }
}

INTERFACE* i_zoom_interface(INTERFACE* intfc, RECT_GRID* gr, double* L, double* U, double** Q) {
  debug_print("zoom", "Entered zoom_interface()\n");
  INTERFACE* previous = current_interface_if_any();
  INTERFACE* copy = copy_interface(intfc);
  if (copy == NULL) {
    log_error(__FILE__, __LINE__, ERROR, "Unable to copy interface.");
    clean_up(ERROR);
  }
  if (debugging("zoom")) {
    output();
    printf("INTERFACE before zoom:\n");
    print_interface(copy);
  }
  int d = copy->dim;
  double tstore[MAXD][MAXD], *Qt[MAXD], store[8][MAXD], *corners[8];
  for (int k = 0; k < 8; ++k) corners[k] = store[k];
  if (Q != NULL) transpose(Q, tstore, Qt, d);
  calculate_box(L, U, corners, Q, (Q != NULL) ? Qt : NULL, d);
  rotate_and_zoom_rect_grid(&topological_grid(copy), L, U, Q);
  copy->table->new_grid = YES;
  if (d != 2) return NULL;

  COMPONENT inside = component_at(corners[0], copy);
  delete_boundary_elements(copy);
  NODE* nodes[4];
  const int order[4] = {0, 2, 3, 1};
  for (int k = 0; k < 4; ++k) {
    nodes[k] = make_node(Point(corners[order[k]]));
    set_is_bdry(nodes[k]);  // the boundary set-up recognises its corners by boundary nodes
  }
  CURVE* box[4];
  for (int k = 0; k < 4; ++k) {
    box[k] = make_curve(-1, -1, nodes[k], nodes[(k + 1) % 4]);
    set_is_bdry(box[k]);
  }
  if (!insert_cuts_and_bdry2d(copy))
    for (CURVE* c : box) {
      positive_component(c->hs) = inside;
      negative_component(c->hs) = exterior_component(copy);
    }
  clip_interface2d(copy);
  if (Q != NULL && !is_identity(Qt, d)) rotate_interface2d(copy, corners[0], Qt);
  RECT_GRID* zgr = &topological_grid(copy);
  const RECT_GRID* tol_grid = (gr != NULL) ? gr : zgr;
  double eps = 0.001 * std::min(tol_grid->h[0], tol_grid->h[1]);
  if (!set_boundary(copy, zgr, component_at(corners[0], intfc), eps))
    zoom_fatal("ERROR in i_zoom_interface(), set_boundary failed\n");
  if (previous != NULL && exists_interface(previous)) set_current_interface(previous);
  if (debugging("zoom")) {
    printf("INTERFACE after zoom:\n");
    print_interface(copy);
  }
  debug_print("zoom", "Leaving zoom_interface()\n");
  return copy;
}

void i_reorder_curve_link_list(CURVE* c) {
  if (c == NULL || c->first == NULL) return;
  int num_points = 1;
  BOND* b1 = c->first;
  for (BOND* b2 = (b1 != NULL) ? b1->next : NULL; b2 != NULL; b1 = b2, b2 = b2->next) {
    if (b1->end == b2->end) reverse_bond(b2);
    if (b2->prev != b1) std::swap(b2->next, b2->prev);
    // A chain that leads back to its first bond would be walked for ever.
    if (b2->prev != b1 || b2 == c->first) {
      screen("ERROR in order_curve_link_list(),");
      screen("b2 is not linked to b1!\n");
      clean_up(ERROR);
    }
    ++num_points;
  }
  c->last = b1;
  c->num_points = num_points + 1;
}
