// The writer half of the interface print: the whole print with its grid section, boundary types,
// random seed and component classes, the node, curve, point and surface writers, the ordered
// triangle table of a three-dimensional curve and the diagnostic prints of hypersurfaces and
// triangles. Elements are named by their print numbers, so a reader can relink them; triangles by
// their position in their surface's list, set for the length of a three-dimensional print. Writers
// never fail: NULL and deleted elements are printed as such. Coordinates are text, or binary runs
// (form feed, count byte, raw doubles) while the binary-output switch is on.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "int.h"

// The spacing between coordinates is part of the labels, so the text form needs no separator of
// its own.
static const char* const coord_labels[MAXD] = {"x =", "   y =", "   z ="};

// The coordinates of a node or point position, without the line end.
static void fprint_position(FILE* file, POINT* p, int dim) {
  // Binary mode writes the values as one run without labels. The caller ends the line in both
  // modes.
  if (is_binary_output()) {
    fprint_vector_of_floats(file, dim, Coords(p));
    return;
  }
  for (int i = 0; i < dim; ++i) fprintf(file, "%s %24.18g", coord_labels[i], Coords(p)[i]);
}

// A NULL list prints the word NULL, while a list with no entries prints nothing after the title,
// so the two stay distinguishable.
static void fprint_curve_numbers(FILE* file, const char* title, CURVE** curves) {
  fprintf(file, "%s", title);
  if (curves == NULL) fprintf(file, "NULL");
  for (CURVE** c = curves; c && *c; ++c) fprintf(file, "%llu ", curve_number(*c));
  fprintf(file, "\n");
}

void i_fprint_node(FILE* file, NODE* node) {
  fprintf(file, "\tNode %llu:\n", node_number(node));
  if (node == NULL) {
    fprintf(file, "\t\tNULL Node\n\t\tEnd Node\n");
    return;
  }
  fprintf(file, "\t\t%s Node\n", is_bdry(node) ? "Boundary" : "Interior");
  fprintf(file, "\t\tPosition  ");
  if (node->posn == NULL)
    fprintf(file, "NULL\n");
  else {
    fprint_position(file, node->posn, node->interface->dim);
    fprintf(file, "\n");
  }
  fprint_curve_numbers(file, "\t\tIn_curves->  ", node->in_curves);
  fprint_curve_numbers(file, "\t\tOut_curves-> ", node->out_curves);
  // The user hook writes inside the element, before the End line, so extra data stays within the
  // node's section. Curves, points, surfaces and the interface follow the same pattern.
  user_fprint_node(file, node);
  fprintf(file, "\tEnd Node\n\n");
}

// Binary form: a run marker before every fourth bond's start point, counting the values up to the
// next marker, and the end point of the last bond after its own marker when the bond count is a
// multiple of 4.
static void fprint_curve_points_binary(FILE* file, CURVE* c, int dim, int num_points) {
  // k counts bonds, and also the points written so far. The caller guarantees a first bond, and
  // num_points must be the number of bonds plus one, or the count bytes will not match the data.
  int k = 0;
  BOND* last = c->first;
  for (BOND* b = c->first; b != NULL; b = b->next, ++k) {
    if (k % 4 == 0) {
      fputc(BINARY_RECORD_MARK, file);
      // With 5 bonds in two dimensions there are 6 points. The first marker counts 2 * 4 = 8
      // values and the second, at k = 4, counts 2 * 2 = 4, which covers the last start and the end
      // point. In three dimensions the largest count is 12, so it fits one byte.
      fputc(dim * std::min(4, num_points - k), file);
    }
    fwrite(Coords(b->start), sizeof(double), (size_t)dim, file);
    last = b;
  }
  // With 4 bonds the only marker in the loop counted four points, all of them starts, so the fifth
  // point needs its own. With 3 bonds the first marker already counted the end point and nothing
  // is added.
  if (k % 4 == 0) {
    fputc(BINARY_RECORD_MARK, file);
    fputc(dim, file);
  }
  fwrite(Coords(last->end), sizeof(double), (size_t)dim, file);
}

static void fprint_curve_points_text(FILE* file, CURVE* c, int dim) {
  // Four points go on a line in two dimensions and two in three, where each point is wider.
  int per_line = (dim == 2) ? 4 : 2, k = 0;
  BOND* last = c->first;
  fprintf(file, "\n\t");
  for (BOND* b = c->first; b != NULL; b = b->next) {
    const char* sep = (++k % per_line == 0) ? "\n\t" : " ";
    if (b->start == NULL) {
      fprintf(file, "NULL ->%s", sep);
    } else {
      for (int i = 0; i < dim; ++i) fprintf(file, "%- 24.18g ", Coords(b->start)[i]);
      fprintf(file, "->%s", sep);
    }
    last = b;
  }
  // The last end point has no arrow behind it, and that closes the chain of points.
  for (int i = 0; i < dim; ++i) fprintf(file, "%- 24.18g ", Coords(last->end)[i]);
  fprintf(file, "\n");
}

static void fprint_surface_numbers(FILE* file, const char* title, SURFACE** surfaces) {
  // The title is itself a format and must contain exactly one %d, which receives the number of
  // surfaces.
  fprintf(file, title, size_of_pointers(surfaces));
  if (surfaces == NULL) fprintf(file, "NULL");
  for (SURFACE** s = surfaces; s && *s; ++s) fprintf(file, "%llu ", surface_number(*s));
  fprintf(file, "\n");
}

// The surfaces at a three-dimensional curve: those of its first bond's triangles in link order,
// then its positive and negative surface lists.
static void fprint_bounding_surfaces(FILE* file, CURVE* c) {
  // The count adds up the positive and negative lists, while the numbers after it come from the
  // bond triangles of the first bond.
  fprintf(file, "\t%d Surfaces at Curve-> ",
          size_of_pointers(c->pos_surfaces) + size_of_pointers(c->neg_surfaces));
  BOND_TRI** btris = (c->first != NULL) ? Bond_tris(c->first) : NULL;
  if (btris == NULL) fprintf(file, "NULL");
  for (BOND_TRI** bt = btris; bt && *bt; ++bt)
    fprintf(file, "%llu ", surface_number(((*bt)->tri != NULL) ? (*bt)->tri->surf : (*bt)->surface));
  fprintf(file, "\n");
  fprint_surface_numbers(file, "\t%d Pos_surfaces->  ", c->pos_surfaces);
  fprint_surface_numbers(file, "\t%d Neg_surfaces->  ", c->neg_surfaces);
  fprintf(file, "\tEnd Bounding Surface Data\n");
}

// One row per bond, one column per bond triangle in link order. The entries are list positions, so
// they mean something only after set_tri_array_numbers has run, as it has inside
// i_fprint_interface.
void fprint_tris_on_curve(FILE* file, CURVE* c) {
  INTERFACE* intfc = c->interface;
  fprintf(file, "\n");
  fprintf(file, "\tOrdered tri indices\n");
  fprintf(file, "%-10s ", "Bond");
  BOND_TRI** first = (c->first != NULL) ? Bond_tris(c->first) : NULL;
  // The first bond decides how many column titles appear. A later bond still prints all its own
  // triangles, even if their number differs.
  for (int k = 0; first && first[k]; ++k) {
    char title[32];
    snprintf(title, sizeof(title), "btri[%d]", k);
    fprintf(file, "%-10s", title);
  }
  for (BOND* b = c->first; b != NULL; b = b->next) {
    fprintf(file, "\n");
    fprintf(file, "%-10llu ", bond_number(b, intfc));
    for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt)
      fprintf(file, "%-10d ", ((*bt)->tri != NULL) ? Tri_index((*bt)->tri) : -1);
  }
  fprintf(file, "\n");
  fprintf(file, "\n");
}

void i_fprint_curve(FILE* file, CURVE* c) {
  fprintf(file, "\tCurve %llu:\n", curve_number(c));
  if (c == NULL) {
    fprintf(file, "\t\tNULL Curve\n\tEnd of Curve\n\n");
    return;
  }
  // A curve whose interface pointer is NULL is taken as deleted, and none of its other fields are
  // read.
  if (c->interface == NULL) {
    fprintf(file, "\t\tDELETED Curve\n\tEnd of Curve\n\n");
    return;
  }
  int dim = c->interface->dim;
  if (dim == 3) {
    fprintf(file, "\tBoundary Status:   ");
  } else {
    // Only in two dimensions is a curve a hypersurface with components on its two sides. In three
    // dimensions this part is replaced by the boundary status, and the surfaces at the curve
    // follow later.
    fprintf(file, "\tHypersurface of curve = %llu\n", hypersurface_number(c->hs));
    fprintf(file, "\tLeft Component = %-4d   Right Component = %-4d    ", negative_component(c->hs),
            positive_component(c->hs));
  }
  fprintf(file, "%s\n", is_bdry(c) ? "Boundary Curve" : "Interior Curve");
  fprintf(file, "\tStart Node = %-8llu   End Node = %-8llu\n", node_number(c->start), node_number(c->end));
  if (dim == 3) fprint_bounding_surfaces(file, c);
  fprintf(file, "\t%d Points on Curve\n", c->num_points);
  if (c->first != NULL) {
    // The binary writer gets the point count from num_points_on_curve instead of the stored
    // num_points, since its count bytes depend on it. A curve without bonds prints no coordinates.
    if (is_binary_output())
      fprint_curve_points_binary(file, c, dim, num_points_on_curve(c));
    else
      fprint_curve_points_text(file, c, dim);
  }
  if (dim == 3) fprint_tris_on_curve(file, c);
  user_fprint_curve(file, c);
  fprintf(file, "\tEnd of Curve\n\n");
}

void i_fprint_point(FILE* file, POINT* p) {
  fprintf(file, "\tPoint %llu:\n", point_number(p));
  if (p == NULL) {
    fprintf(file, "\t\tNULL Point\n\t\tEnd Point\n");
    return;
  }
  // The interface is needed for the dimension, which sets how many coordinates are printed. A
  // point not tied to an interface borrows the current one.
  INTERFACE* intfc = (p->interface != NULL) ? p->interface : current_interface();
  fprintf(file, "\t\tPosition ");
  fprint_position(file, p, intfc->dim);
  fprintf(file, "\n");
  // A point is a hypersurface only in one dimension. In higher dimensions it has no components to
  // print.
  if (intfc->dim == 1 && p->hs != NULL) {
    fprintf(file, "\tHypersurface of point = %llu\n", hypersurface_number(p->hs));
    fprintf(file, "\t\tLeft Component = %-4d   Right Component = %-4d    ", negative_component(p->hs),
            positive_component(p->hs));
    fprintf(file, "%s\n", is_bdry(p) ? "Boundary Point" : "Interior Point");
  }
  user_fprint_point(file, p);
  fprintf(file, "\tEnd Point\n\n");
}

// The grid is read only for an interface that still exists. In any other case, or when the grid
// names no remap, the global setting supplies the name.
static const char* remap_name_of(INTERFACE* intfc) {
  const char* name = exists_interface(intfc) ? topological_grid(intfc).Remap.remap_name : NULL;
  return (name != NULL) ? name : Remap.remap_name;
}

static void fprint_rect_boundary_types(FILE* file, INTERFACE* intfc) {
  static const char* directions[MAXD] = {"x", "y", "z"};
  unsigned long long number = interface_number(intfc);
  fprintf(file, "Rectangular Boundary Types for Interface %llu\n", number);
  fprintf(file, "\n\t\tLOWER BOUNDARY\t\t\tUPPER BOUNDARY\n");
  // Each direction prints its lower and upper type on one line; the upper call carries the line
  // end. The bound by MAXD keeps the index inside the table of names.
  for (int i = 0; i < intfc->dim && i < MAXD; ++i) {
    fprintf(file, "%s-direction\t", directions[i]);
    fprint_boundary_type(file, "", intfc->rect_bdry_type[i][0], "", intfc);
    fprintf(file, "\t\t");
    fprint_boundary_type(file, "", intfc->rect_bdry_type[i][1], "\n", intfc);
  }
  fprintf(file, "\n");
  fprintf(file, "End Rectangular Boundary Types for Interface %llu\n", number);
  fprintf(file, "\n");
}

void i_fprint_interface(FILE* file, INTERFACE* intfc) {
  foutput(file);
  fprintf(file, "Interface %llu ", interface_number(intfc));
  fprintf(file, "Dimension %d Remap Geometry %s\n", intfc->dim, remap_name_of(intfc));
  // An interface no longer on record gets its title, a notice and the end line, so the print still
  // has a beginning and an end.
  if (!exists_interface(intfc)) {
    fprintf(file, "Invalid Interface - Probably already deleted\n");
    fprintf(file, "End Interface\n\n");
    return;
  }
  // The grids come before every element, and the rest follows by dimension: points alone in one
  // dimension, otherwise nodes, then curves, then surfaces.
  fprint_intfc_rect_grids(file, intfc);
  if (intfc->dim == 1) {
    fprintf(file, "%d Points:\n", intfc->num_points);
    for (POINT** p = intfc->points; p && *p; ++p) fprint_point(file, *p);
    fprintf(file, "End Points\n\n");
  } else {
    // Triangles are named by their position in their surface's list while the print lasts.
    if (intfc->dim == 3) set_tri_array_numbers(intfc, 1);
    fprintf(file, "%d Nodes:\n", size_of_pointers(intfc->nodes));
    for (NODE** n = intfc->nodes; n && *n; ++n) fprint_node(file, *n);
    fprintf(file, "End Nodes\n\n");
    fprintf(file, "%d Curves:\n", size_of_pointers(intfc->curves));
    for (CURVE** c = intfc->curves; c && *c; ++c) fprint_curve(file, *c);
    fprintf(file, "End Curves\n\n");
    if (intfc->dim == 3) {
      fprintf(file, "%d Surfaces:\n", size_of_pointers(intfc->surfaces));
      for (SURFACE** s = intfc->surfaces; s && *s; ++s) fprint_surface(file, *s);
      fprintf(file, "End Surfaces\n\n");
      // The positions are cleared only after the last surface. Curves are printed before surfaces
      // yet already name triangles by position, so the numbering has to cover both sections.
      null_tri_array_numbers(intfc);
    }
  }
  fprintf(file, "%d Points in Interface\n", intfc->num_points);
  foutput(file);
  fprint_rect_boundary_types(file, intfc);
  foutput(file);
  // The three 16-bit words of the generator's state are written in hexadecimal, which keeps them
  // exact.
  const unsigned short* seed = random01_seed(intfc);
  fprintf(file, "Random number seeds\n");
  fprintf(file, "random01_seed = 0x%x 0x%x 0x%x\n", seed[0], seed[1], seed[2]);
  fprintf(file, "End Random number seeds\n");
  fprintf(file, "\n");
  fprint_comp_equiv_lists(file, intfc);
  fprintf(file, "\n");
  user_fprint_interface(file, intfc);
  foutput(file);
  fprintf(file, "End Interface\n\n");
}

// ---------------------------------------------------------------------------------------------
// Surfaces and triangles

static const char* const side_names[3] = {"01", "12", "20"};

// The number of a triangle's neighbour across side i, or -1 when the side has none. A bond side has
// no triangle neighbour.
static int neighbour_number(TRI* t, int i) {
  TRI* nb = Tri_on_side(t, i);
  return (nb != NULL) ? Tri_index(nb) : -1;
}

// Numbers the vertices of the surface's triangles from 0 in the order they are first met.
static std::unordered_map<POINT*, int> number_surface_vertices(SURFACE* s) {
  // The size is read before the insertion, so a new vertex gets the next free number and a
  // repeated one keeps its own. Two triangles sharing an edge give the numbers 0 to 3.
  std::unordered_map<POINT*, int> index;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) index.emplace(Point_of_tri(t)[k], (int)index.size());
  return index;
}

// Side i runs from vertex i to vertex (i + 1) % 3, which is what the names 01, 12 and 20 say. Each
// side prints either its bond or its neighbouring triangle.
static void fprint_tri_borders(FILE* file, TRI* t) {
  INTERFACE* intfc = current_interface();
  fprintf(file, "\tTri %d Borders", Tri_index(t));
  for (int i = 0; i < 3; ++i) {
    // This flag decides how the side's link is to be read, so it is tested before either accessor.
    // Reading a bond side as a triangle would follow a pointer of the wrong kind.
    if (is_side_bdry(t, i)) {
      BOND_TRI* bt = Bond_tri_on_side(t, i);
      if (bt != NULL && bt->bond != NULL)
        fprintf(file, " Bond%s %llu", side_names[i], bond_number(bt->bond, intfc));
      else
        fprintf(file, " Bond%s NULL", side_names[i]);
    } else if (Tri_on_side(t, i) != NULL) {
      fprintf(file, " Tri%s %d", side_names[i], neighbour_number(t, i));
    } else {
      fprintf(file, " Tri%s NULL", side_names[i]);
    }
  }
  fprintf(file, " Boundary %d\n", (int)Boundary_tri(t));
}

static void fprint_tri_positions(FILE* file, TRI* t, const std::unordered_map<POINT*, int>& index) {
  POINT** p = Point_of_tri(t);
  // at throws for an unknown point, so the table must come from the same surface as the triangle.
  // i_fprint_surface builds it from the very list it then prints.
  fprintf(file, "\tPoints - Indices %-4d %-4d %-4d Positions", index.at(p[0]), index.at(p[1]),
          index.at(p[2]));
  if (is_binary_output()) {
    double v[9];
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) v[3 * k + i] = Coords(p[k])[i];
    // The nine coordinates go out as one run, vertex by vertex, so the value for vertex k and
    // direction i is at 3 * k + i.
    fprint_vector_of_floats(file, 9, v);
  } else {
    for (int k = 0; k < 3; ++k)
      fprintf(file, (k < 2) ? " %-24.18g %-24.18g %-24.18g ->" : " %-24.18g %-24.18g %-24.18g",
              Coords(p[k])[0], Coords(p[k])[1], Coords(p[k])[2]);
  }
  fprintf(file, "\n");
}

void i_fprint_surface(FILE* file, SURFACE* s) {
  fprintf(file, "\tSurface %llu:\n", surface_number(s));
  if (s == NULL) {
    fprintf(file, "\t\t NULL Surface\n\tEnd of Surface\n\n");
    return;
  }
  fprintf(file, "\tHypersurface of surface = %llu\n", hypersurface_number(s->hs));
  fprintf(file, "\tHypersurface index = %d\n", Hyper_surf_index(s->hs));
  fprintf(file, "\tPositive Component = %-4d   Negative Component = %-4d    ", positive_component(s->hs),
          negative_component(s->hs));
  fprintf(file, "%s\n\n", is_bdry(s) ? "Boundary Surface" : "Interior Surface");
  fprintf(file,
          "\t%lu Positively Oriented Bounding Curves : ", (unsigned long)size_of_pointers(s->pos_curves));
  for (CURVE** c = s->pos_curves; c && *c; ++c) fprintf(file, "%llu ", curve_number(*c));
  fprintf(file, "\n");
  fprintf(file,
          "\t%lu Negatively Oriented Bounding Curves : ", (unsigned long)size_of_pointers(s->neg_curves));
  for (CURVE** c = s->neg_curves; c && *c; ++c) fprintf(file, "%llu ", curve_number(*c));
  fprintf(file, "\n\n");
  // The table is built before any triangle is printed, because the number of distinct points comes
  // first in the text. That number is counted from the triangles, whereas the number of triangles
  // is the stored num_tri.
  std::unordered_map<POINT*, int> index = number_surface_vertices(s);
  fprintf(file, "\t%d Points on Surface\n", (int)index.size());
  fprintf(file, "\t%d Triangles on Surface\n", s->num_tri);
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    // A broken list ends with a notice instead of a crash in the prints below.
    if (t == NULL) {
      fprintf(file, "NULL Triangle\n");
      break;
    }
    fprint_tri_borders(file, t);
    fprint_tri_positions(file, t, index);
  }
  user_fprint_surface(file, s);
  fprintf(file, "\tEnd of Surface\n\n");
}

// Diagnostic print of one triangle: its vertices, links, boundary bits, work field and geometry.
void fprint_tri(FILE* file, TRI* tri, INTERFACE* intfc) {
  if (tri == NULL) {
    fprintf(file, "NULL Triangle\n");
    return;
  }
  // The triangle's own interface replaces the argument when it can be reached, so the argument
  // matters only for a triangle not attached to a surface. It serves for the numbers of elements
  // only.
  if (tri->surf != NULL && tri->surf->interface != NULL) intfc = tri->surf->interface;
  POINT** p = Point_of_tri(tri);
  fprintf(file, "Tri = %llu\n", tri_number(tri, intfc));
  for (int k = 0; k < 3; ++k) {
    fprintf(file, "p%d: ", k);
    // A triangle under construction may lack vertices, so each is checked before its coordinates
    // are read.
    if (p[k] == NULL) {
      fprintf(file, "NULL ");
      continue;
    }
    fprintf(file, "( %24.18g %24.18g %24.18g ) ", Coords(p[k])[0], Coords(p[k])[1], Coords(p[k])[2]);
    fprintf(file, "%llu Boundary %d Boundary_point %d\n", point_number(p[k]), Boundary(p[k]),
            (int)Boundary_point(p[k]));
  }
  if (tri->surf == NULL) fprintf(file, "Triangle is not connected to a surface\n");
  fprintf(file, "Tri = %llu ", tri_number(tri, intfc));
  for (int i = 0; i < 3; ++i) {
    if (i > 0) fprintf(file, " ");
    if (is_side_bdry(tri, i))
      fprintf(file, "Bond%2s = %llu", side_names[i],
              bond_number(Bond_tri_on_side(tri, i) ? Bond_tri_on_side(tri, i)->bond : NULL, intfc));
    else if (Tri_on_side(tri, i) != NULL)
      fprintf(file, "Tri%2s  = %llu", side_names[i], tri_number(Tri_on_side(tri, i), intfc));
    else
      fprintf(file, "Tri%2s  =       NULL", side_names[i]);
  }
  fprintf(file, "\n");
  fprintf(file, "Boundary = %2d ", (int)Boundary_tri(tri));
  // These labels count vertices from 1, so bdry12, bdry23 and bdry31 are the sides called 01, 12
  // and 20 elsewhere in the print.
  fprintf(file, "bdry12 = %3s ", is_side_bdry(tri, 0) ? "YES" : "NO");
  fprintf(file, "bdry23 = %3s ", is_side_bdry(tri, 1) ? "YES" : "NO");
  fprintf(file, "bdry31 = %3s\n", is_side_bdry(tri, 2) ? "YES" : "NO");
  fprintf(file, "prev = %llu next = %llu ", tri_number(tri->prev, intfc), tri_number(tri->next, intfc));
  fprintf(file, "index = %-10d ", Tri_index(tri));
  fprintf(file, "work space = %p\n", (void*)Tri_workspace(tri));
  // The normal is asked for only when all three vertices are there; otherwise zeros are printed.
  double nor[3] = {0, 0, 0};
  if (p[0] != NULL && p[1] != NULL && p[2] != NULL)
    for (int k = 0; k < 3; ++k) nor[k] = Tri_normal(tri)[k];
  fprintf(file, "Normal = ( %24.18g %24.18g %24.18g ) Surface_of_tri = %llu\n\n", nor[0], nor[1], nor[2],
          surface_number(tri->surf));
  for (int k = 0; k < 3; ++k) {
    // Side vectors go around the triangle from vertex k to the next, and the third returns from
    // vertex 2 to 0, so for a complete triangle the three add up to zero apart from rounding.
    POINT *a = p[k], *b = p[(k + 1) % 3];
    if (a == NULL || b == NULL) {
      fprintf(file, "side_vector%d = NULL\n", k);
      continue;
    }
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = Coords(b)[i] - Coords(a)[i];
    fprintf(file, "side_vector%d = (%24.18g %24.18g %24.18g), len = %24.18g\n", k, v[0], v[1], v[2],
            std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  }
  for (int i = 0; i < 3; ++i) {
    // Triangle neighbours were already named above, so only bond sides are printed in full here.
    if (!is_side_bdry(tri, i)) continue;
    fprintf(file, "\nSIDE%s ", side_names[i]);
    fprint_bond(file, Bond_tri_on_side(tri, i) ? Bond_tri_on_side(tri, i)->bond : NULL);
  }
  fprintf(file, "\n");
}

void print_tri(TRI* tri, INTERFACE* intfc) {
  fprint_tri(stdout, tri, intfc);
}

void print_tris_on_surface(SURFACE* s) {
  printf("\n\nPrint the triangles on surface (%llu)\n", surface_number(s));
  printf("There are %d triangles on the surface\n\n", s->num_tri);
  // The stored num_tri is printed above, but the walk follows the list itself, so a mismatch
  // between the two shows in the output.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) fprint_tri(stdout, t, s->interface);
  printf("END\n");
}

// ---------------------------------------------------------------------------------------------
// Hypersurface prints

void fprint_hypersurface(FILE* file, HYPER_SURF* hs) {
  fprintf(file, "\tHypersurface %llu:\n", hypersurface_number(hs));
  if (hs == NULL) {
    fprintf(file, "\t\tNULL Hypersurface\n");
  } else {
    // The dimension tells what the hypersurface is: a point, a curve or a surface. One without an
    // interface counts as dimension 0 and prints only its title and end line.
    switch ((hs->interface != NULL) ? hs->interface->dim : 0) {
      case 1:
        fprint_point(file, Point_of_hs(hs));
        break;
      case 2:
        fprint_curve(file, Curve_of_hs(hs));
        break;
      case 3:
        fprint_surface(file, Surface_of_hs(hs));
        break;
      default:
        break;
    }
  }
  fprintf(file, "\tEnd of Hypersurface\n\n");
}

void print_hypersurface(HYPER_SURF* hs) {
  fprint_hypersurface(stdout, hs);
}

void print_hypersurface_boundaries(HYPER_SURF_BOUNDARY** list) {
  printf("\tHypersurface boundary list %p:\n", (void*)list);
  if (list == NULL || list[0] == NULL) {
    printf("\t\tNULL Hypersurface boundary list\n");
  } else if (list[0]->interface != NULL && list[0]->interface->dim == 2) {
    // In two dimensions only the first entry of the list is printed, as a node. In other cases
    // each entry is taken as a curve.
    fprint_node(stdout, Node_of_hsb(list[0]));
  } else {
    // The list must end with a NULL entry, since no count comes with it.
    for (int k = 0; list[k] != NULL; ++k) {
      printf("\t\tBounding curve %d\n", k);
      fprint_curve(stdout, Curve_of_hsb(list[k]));
      printf("\t\tEnd Bounding curve %d\n\n", k);
    }
  }
  printf("\tEnd of Hypersurface boundary list\n\n");
}
