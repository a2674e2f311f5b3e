// The writer half of the interface print in one and two dimensions: the whole print with its grid
// section, boundary types, random seed and component classes, the node, curve and point writers and
// the hypersurface prints. Elements are named by their print numbers, so a reader can relink them.
// Writers never fail: NULL and deleted elements are printed as such. Coordinates are text, or
// binary runs (form feed, count byte, raw doubles) while the binary-output switch is on.
#include <algorithm>

#include "int.h"

static const char* const coord_labels[MAXD] = {"x =", "   y =", "   z ="};

// The coordinates of a node or point position, without the line end.
static void fprint_position(FILE* file, POINT* p, int dim) {
  if (is_binary_output()) {
    fprint_vector_of_floats(file, dim, Coords(p));
    return;
  }
  for (int i = 0; i < dim; ++i) fprintf(file, "%s %24.18g", coord_labels[i], Coords(p)[i]);
}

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
  user_fprint_node(file, node);
  fprintf(file, "\tEnd Node\n\n");
}

// Binary form: a run marker before every fourth bond's start point, counting the values up to the
// next marker, and the end point of the last bond after its own marker when the bond count is a
// multiple of 4.
static void fprint_curve_points_binary(FILE* file, CURVE* c, int dim, int num_points) {
  int k = 0;
  BOND* last = c->first;
  for (BOND* b = c->first; b != NULL; b = b->next, ++k) {
    if (k % 4 == 0) {
      fputc(BINARY_RECORD_MARK, file);
      fputc(dim * std::min(4, num_points - k), file);
    }
    fwrite(Coords(b->start), sizeof(double), (size_t)dim, file);
    last = b;
  }
  if (k % 4 == 0) {
    fputc(BINARY_RECORD_MARK, file);
    fputc(dim, file);
  }
  fwrite(Coords(last->end), sizeof(double), (size_t)dim, file);
}

static void fprint_curve_points_text(FILE* file, CURVE* c, int dim) {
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
  for (int i = 0; i < dim; ++i) fprintf(file, "%- 24.18g ", Coords(last->end)[i]);
  fprintf(file, "\n");
}

void i_fprint_curve(FILE* file, CURVE* c) {
  fprintf(file, "\tCurve %llu:\n", curve_number(c));
  if (c == NULL) {
    fprintf(file, "\t\tNULL Curve\n\tEnd of Curve\n\n");
    return;
  }
  if (c->interface == NULL) {
    fprintf(file, "\t\tDELETED Curve\n\tEnd of Curve\n\n");
    return;
  }
  int dim = c->interface->dim;
  if (dim == 3) not_yet_implemented("i_fprint_curve in three dimensions");
  fprintf(file, "\tHypersurface of curve = %llu\n", hypersurface_number(c->hs));
  fprintf(file, "\tLeft Component = %-4d   Right Component = %-4d    ", negative_component(c->hs),
          positive_component(c->hs));
  fprintf(file, "%s\n", is_bdry(c) ? "Boundary Curve" : "Interior Curve");
  fprintf(file, "\tStart Node = %-8llu   End Node = %-8llu\n", node_number(c->start), node_number(c->end));
  fprintf(file, "\t%d Points on Curve\n", c->num_points);
  if (c->first != NULL) {
    if (is_binary_output())
      fprint_curve_points_binary(file, c, dim, num_points_on_curve(c));
    else
      fprint_curve_points_text(file, c, dim);
  }
  user_fprint_curve(file, c);
  fprintf(file, "\tEnd of Curve\n\n");
}

void i_fprint_point(FILE* file, POINT* p) {
  fprintf(file, "\tPoint %llu:\n", point_number(p));
  if (p == NULL) {
    fprintf(file, "\t\tNULL Point\n\t\tEnd Point\n");
    return;
  }
  INTERFACE* intfc = (p->interface != NULL) ? p->interface : current_interface();
  fprintf(file, "\t\tPosition ");
  fprint_position(file, p, intfc->dim);
  fprintf(file, "\n");
  if (intfc->dim == 1 && p->hs != NULL) {
    fprintf(file, "\tHypersurface of point = %llu\n", hypersurface_number(p->hs));
    fprintf(file, "\t\tLeft Component = %-4d   Right Component = %-4d    ", negative_component(p->hs),
            positive_component(p->hs));
    fprintf(file, "%s\n", is_bdry(p) ? "Boundary Point" : "Interior Point");
  }
  user_fprint_point(file, p);
  fprintf(file, "\tEnd Point\n\n");
}

static const char* remap_name_of(INTERFACE* intfc) {
  const char* name = exists_interface(intfc) ? topological_grid(intfc).Remap.remap_name : NULL;
  return (name != NULL) ? name : Remap.remap_name;
}

static void fprint_rect_boundary_types(FILE* file, INTERFACE* intfc) {
  static const char* directions[MAXD] = {"x", "y", "z"};
  unsigned long long number = interface_number(intfc);
  fprintf(file, "Rectangular Boundary Types for Interface %llu\n", number);
  fprintf(file, "\n\t\tLOWER BOUNDARY\t\t\tUPPER BOUNDARY\n");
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
  if (!exists_interface(intfc)) {
    fprintf(file, "Invalid Interface - Probably already deleted\n");
    fprintf(file, "End Interface\n\n");
    return;
  }
  fprint_intfc_rect_grids(file, intfc);
  if (intfc->dim == 1) {
    fprintf(file, "%d Points:\n", intfc->num_points);
    for (POINT** p = intfc->points; p && *p; ++p) fprint_point(file, *p);
    fprintf(file, "End Points\n\n");
  } else if (intfc->dim == 2) {
    fprintf(file, "%d Nodes:\n", size_of_pointers(intfc->nodes));
    for (NODE** n = intfc->nodes; n && *n; ++n) fprint_node(file, *n);
    fprintf(file, "End Nodes\n\n");
    fprintf(file, "%d Curves:\n", size_of_pointers(intfc->curves));
    for (CURVE** c = intfc->curves; c && *c; ++c) fprint_curve(file, *c);
    fprintf(file, "End Curves\n\n");
  } else {
    not_yet_implemented("i_fprint_interface in three dimensions");
  }
  fprintf(file, "%d Points in Interface\n", intfc->num_points);
  foutput(file);
  fprint_rect_boundary_types(file, intfc);
  foutput(file);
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
// Hypersurface prints

void fprint_hypersurface(FILE* file, HYPER_SURF* hs) {
  fprintf(file, "\tHypersurface %llu:\n", hypersurface_number(hs));
  if (hs == NULL) {
    fprintf(file, "\t\tNULL Hypersurface\n");
  } else {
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
    fprint_node(stdout, Node_of_hsb(list[0]));
  } else {
    for (int k = 0; list[k] != NULL; ++k) {
      printf("\t\tBounding curve %d\n", k);
      fprint_curve(stdout, Curve_of_hsb(list[k]));
      printf("\t\tEnd Bounding curve %d\n\n", k);
    }
  }
  printf("\tEnd of Hypersurface boundary list\n\n");
}
