// Debugging summaries of an interface on standard output: a table of its nodes, curves and (in three
// dimensions) surfaces, the same with xgraph and geomview plot files, and a listing of one curve's
// bonds. Nothing is changed.
#include <cstdio>
#include <string>

#include "front.h"

namespace {

// Prints one row per node in list order. The in[ ] and out[ ] numbers are looked up in
// intfc->curves, the list that print_curve_table numbers, so the two tables can be read against
// each other.
void print_node_table(INTERFACE* intfc) {
  int dim = intfc->dim;
  (void)printf("NOD | bdry   obj 0x    hsb 0x   intfc 0x       x              y         ");
  (void)printf(dim == 3 ? "      z           curves\n" : "  curves\n");
  (void)printf("===   ====  ========  ========  ========  =============  =============  ");
  (void)printf(dim == 3 ? "=============  ==========\n" : " ==========\n");
  int i = 0;
  // The pointer lists end with NULL, and a NULL list counts as empty; the loops over curves and
  // surfaces test both in the same way.
  for (NODE** n = intfc->nodes; n && *n; ++n, ++i) {
    (void)printf("%3d | %3d   %llu  %llu  %llu", i, Boundary(*n), node_number(*n),
                 hypersurface_boundary_number((*n)->hsb), interface_number(intfc));
    // One column per dimension, which is why the headings add z only for dim 3.
    for (int k = 0; k < dim; ++k) (void)printf("  %g", Coords((*n)->posn)[k]);
    (void)printf("   in[");
    for (CURVE** c = (*n)->in_curves; c && *c; ++c) (void)printf(" %d", index_of_pointer(intfc->curves, *c));
    (void)printf(" ] out[");
    for (CURVE** c = (*n)->out_curves; c && *c; ++c) (void)printf(" %d", index_of_pointer(intfc->curves, *c));
    (void)printf(" ]\n");
  }
  (void)fflush(stdout);
  (void)printf("\n");
}

// Prints one row per curve. The s->e column is looked up in intfc->nodes, the list numbered by
// print_node_table.
void print_curve_table(INTERFACE* intfc) {
  int dim = intfc->dim;
  (void)printf("CUR | bdry   obj 0x %10s   hsb 0x   intfc 0x   pts   type   s->e   %10s %10s %12s\n",
               "  hs 0x ", " first ", " last  ", dim == 3 ? " surfaces" : "");
  (void)printf("===   ====  ========%10s  ========  ========  ====== ====  ======  %10s %10s %12s\n",
               "========", "========", "========", dim == 3 ? "============" : "");
  int i = 0;
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc, ++i) {
    CURVE* c = *cc;
    // In two dimensions a curve is itself a hypersurface and is identified by hs; in three it
    // bounds surfaces and is identified by hsb, so only the matching field is read.
    unsigned long long hs_or_hsb =
        (dim == 2) ? hypersurface_number(c->hs) : hypersurface_boundary_number(c->hsb);
    (void)printf("%3d | %3d  %llu  %llu  %llu", i, Boundary(c), curve_number(c), hs_or_hsb,
                 interface_number(intfc));
    (void)printf(" %6d", c->num_points);
    // The type column follows the same split: the wave type of the hypersurface in 2-D, the
    // curve's own boundary type in 3-D.
    if (dim == 2)
      fprint_wave_type(stdout, " ", wave_type(c->hs), "", intfc);
    else if (dim == 3)
      fprint_hsbdry_type(stdout, " ", curve_type(c), "", intfc);
    (void)printf(" %3d->%-3d %llu %llu %4s", index_of_pointer(intfc->nodes, c->start),
                 index_of_pointer(intfc->nodes, c->end), bond_number(c->first, intfc),
                 bond_number(c->last, intfc), dim == 3 ? "pos[" : "");
    // For dim 3 the row has already printed the opening pos[, so this block must close that
    // bracket before it starts neg[.
    if (dim == 3) {
      for (SURFACE** s = c->pos_surfaces; s && *s; ++s)
        (void)printf(" %d", index_of_pointer(intfc->surfaces, *s));
      (void)printf(" ] neg[");
      for (SURFACE** s = c->neg_surfaces; s && *s; ++s)
        (void)printf(" %d", index_of_pointer(intfc->surfaces, *s));
      (void)printf(" ]");
    }
    (void)printf("\n");
  }
  (void)fflush(stdout);
  (void)printf("\n");
}

// Prints one row per surface; summary_of_interface calls it only for dim 3. The bounding curves
// are listed in two groups, taken from pos_curves and neg_curves.
void print_surface_table(INTERFACE* intfc) {
  (void)printf("                                                        wave  comps         \n");
  (void)printf("SUR | bdry   obj 0x    hs 0x    intfc 0x  points  tris  type pos neg  curves\n");
  (void)printf("===   ====  ========  ========  ========  ====== ====== ==== === === ==========\n");
  int i = 0;
  for (SURFACE** ss = intfc->surfaces; ss && *ss; ++ss, ++i) {
    SURFACE* s = *ss;
    (void)printf("%3d | %3d   %llu  %llu  %llu", i, (int)Boundary(s), surface_number(s),
                 hypersurface_number(s->hs), interface_number(s->interface));
    (void)printf(" %6d %6d %4d  %3d %3d pos[", points_on_surface(s), s->num_tri, wave_type(s->hs),
                 positive_component(s->hs), negative_component(s->hs));
    // The number is looked up in the list of the interface the curve itself belongs to, not in
    // that of intfc.
    for (CURVE** c = s->pos_curves; c && *c; ++c)
      (void)printf(" %d", index_of_pointer((*c)->interface->curves, *c));
    (void)printf(" ] neg[");
    for (CURVE** c = s->neg_curves; c && *c; ++c)
      (void)printf(" %d", index_of_pointer((*c)->interface->curves, *c));
    (void)printf(" ]\n");
  }
  (void)fflush(stdout);
  (void)printf("\n");
}

// Bond listings of detail_of_curve: a heading before bond 0, 30, 60, ...
template <class Heading, class Line>
void list_bonds(CURVE* c, Heading heading, Line line) {
  // count is both the row number handed to line and the trigger for the heading: 65 bonds give
  // headings before rows 0, 30 and 60. A curve without bonds prints neither headings nor rows.
  int count = 0;
  for (BOND* b = c->first; b != NULL; b = b->next, ++count) {
    if (count % 30 == 0) heading();
    line(count, b);
  }
}

}  // namespace

void summary_of_interface(INTERFACE* intfc) {
  (void)printf("\n");
  (void)printf(
      "INTERFACE %llu; %3lu nod; %3lu cur; %3lu sur; n-p = %d; dim = %d  rbt = ", interface_number(intfc),
      (unsigned long)size_of_pointers(intfc->nodes), (unsigned long)size_of_pointers(intfc->curves),
      (unsigned long)size_of_pointers(intfc->surfaces), intfc->num_points, intfc->dim);
  // All three directions are printed with two sides each, so the line has six types even in 2-D.
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) (void)printf("%d ", intfc->rect_bdry_type[i][s]);
  (void)printf("\n\n");
  print_node_table(intfc);
  print_curve_table(intfc);
  if (intfc->dim == 3) print_surface_table(intfc);
}

// Prints the summary and then plots the same interface. The surface plot and the geomview output
// are made only in three dimensions; the grid, curves and nodes are plotted in any dimension.
void summarize_interface(const char* dir, const char* name, INTERFACE* intfc, int projection,
                         const char* caller, const char* message) {
  (void)printf("summarize_interface() called by %s(), %s  intfc = %p\n", caller, message, (void*)intfc);
  // The call line comes out before this test, so a NULL interface still leaves a trace of who
  // called.
  if (intfc == NULL) return;
  summary_of_interface(intfc);
  xgraph_RECT_GRID(dir, computational_grid(intfc));
  if (intfc->dim == 3) xgraph_interface_surfaces(dir, name, intfc, projection);
  xgraph_interface_curves(dir, name, intfc, projection);
  xgraph_interface_nodes(dir, name, intfc, projection);
  // A dir of out and a name of a give out/a_gv. The temporary string lives until the call returns,
  // so its c_str() holds during the call.
  if (intfc->dim == 3) gview_plot_interface((std::string(dir) + "/" + name + "_gv").c_str(), intfc);
}

// Prints the curve's own data and the surfaces on both sides, then passes over the bonds twice:
// first for the bond-triangle links, then for end points and lengths. Both passes number the bonds
// from 0, so equal cnt values mean the same bond.
void detail_of_curve(CURVE* c) {
  INTERFACE* intfc = c->interface;
  int dim = intfc->dim;
  (void)printf("\n");
  (void)printf("  start of detail_of_curve( %llu )\n", curve_number(c));
  (void)printf("  _boundary = %d  obj = %llu  %s %llu  interface = %p, num_points = %d\n", Boundary(c),
               curve_number(c), dim == 2 ? "hs = " : "hsb = ",
               dim == 2 ? hypersurface_number(c->hs) : hypersurface_boundary_number(c->hsb), (void*)intfc,
               c->num_points);
  const double* s = Coords(c->start->posn);
  const double* e = Coords(c->end->posn);
  (void)printf("  c->start = %g %g %g  c ->end = %g %g %g\n", s[0], s[1], s[2], e[0], e[1], e[2]);
  (void)printf("  positive surfaces: ");
  for (SURFACE** ps = c->pos_surfaces; ps && *ps; ++ps)
    (void)printf("  %p [ %d ]", (void*)*ps, index_of_pointer(intfc->surfaces, *ps));
  (void)printf("\n");
  (void)printf("  negative surfaces: ");
  for (SURFACE** ns = c->neg_surfaces; ns && *ns; ++ns)
    (void)printf("  %p [ %d ]", (void*)*ns, index_of_pointer(intfc->surfaces, *ns));
  (void)printf("\n");

  (void)printf("  start of bond btris listing:");
  list_bonds(
      c,
      [] {
        (void)printf("\n");
        (void)printf("%4s %9s %9s %9s | %20s\n", "cnt", "bond ", "prev ", "next ", "btris [ surf ]  ");
        (void)printf("%4s %9s %9s %9s | %20s\n",
                     "====", "=========", "=========", "=========", "====================");
      },
      [&](int count, BOND* b) {
        (void)printf("%4d %llu %llu %llu |", count, bond_number(b, intfc), bond_number(b->prev, intfc),
                     bond_number(b->next, intfc));
        // A row has as many entries as the bond has links, and none when it has no list. The
        // bracket holds the index of the link's surface in the interface.
        for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt)
          (void)printf(" %llu [ %d ]", bond_tri_number(*bt, intfc),
                       index_of_pointer(intfc->surfaces, (*bt)->surface));
        (void)printf("\n");
      });

  (void)printf("\n");
  (void)printf("  start of bond length listing:");
  // The same walk again, now for geometry. The length shown is the stored b->length, not one
  // worked out from the two printed points, so the row lets them be compared.
  list_bonds(
      c,
      [] {
        (void)printf("\n");
        (void)printf("%4s %9s %9s %9s | %23s | %23s | %8s\n", "cnt", "bond ", "prev ", "next ",
                     "b->start       ", "b->end        ", "length ");
        (void)printf("%4s %9s %9s %9s | %23s | %23s | %8s\n", "====", "=========", "=========", "=========",
                     "=======================", "=======================", "========");
      },
      [&](int count, BOND* b) {
        const double* bs = Coords(b->start);
        const double* be = Coords(b->end);
        (void)printf("%4d %llu %llu %llu | %g %g %g | %g %g %g | %g\n", count, bond_number(b, intfc),
                     bond_number(b->prev, intfc), bond_number(b->next, intfc), bs[0], bs[1], bs[2], be[0],
                     be[1], be[2], b->length);
      });
  (void)printf("\n");
  (void)printf("  end of detail_of_curve()");
}
