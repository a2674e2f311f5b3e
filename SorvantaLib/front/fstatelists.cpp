// State listings of curves, surfaces and triangles, and the names of the redistribution directions.
// Every listing prints only its no-states line when the interface has state size 0.
#include "front.h"

// Prints curve, surface and triangle states as text for a person to read, and turns redistribution
// directions into names. The curve listing picks one of three layouts by the byte size of a state,
// then walks the bonds from the first to the last. The surface listing walks the triangle list and
// prints three vertices per triangle. Both ask slsr for the states, since the pair at a point can
// depend on the bond or triangle through which the point is reached. The show functions send the
// same listings to stdout.
const char* redistribution_direction_as_string(int direction) {
  static char unknown[120];
  switch (direction) {
    case FORWARD_REDISTRIBUTION:
      return "FORWARD_REDISTRIBUTION";
    case BACKWARD_REDISTRIBUTION:
      return "BACKWARD_REDISTRIBUTION";
    default:
      // The buffer is static, so the returned text lasts until the next unknown direction
      // overwrites it. Two unknown directions named in one printf call would both show the same
      // number.
      snprintf(unknown, sizeof(unknown), "UNKNOWN REDISTRIBUTION DIRECTION %d", direction);
      return unknown;
  }
}

// Adds no newline of its own. The message and the suffix are printed as data, so a percent sign in
// them comes out literally.
void fprint_redistribution_direction(FILE* file, const char* mesg, int direction, const char* suffix) {
  fprintf(file, "%s%s%s", mesg, redistribution_direction_as_string(direction), suffix);
}

static const char* coord_name(INTERFACE* intfc, int i) {
  const char* name = computational_grid(intfc)->Remap.coord_names[i];
  // A missing name becomes an empty string because passing NULL to a %s conversion is undefined.
  return (name != NULL) ? name : "";
}

static double state_value(Locstate s, int k) {
  // Reads the block as an array of doubles without a bounds check, so the caller must know that
  // the state holds more than k values.
  return ((const double*)s)[k];
}

// One point of a two-value listing: position, two left values, two right values.
static void list_point_with_two_values(FILE* file, POINT* p, Locstate sl, Locstate sr) {
  fprintf(file, "%-11g %-11g  ", Coords(p)[0], Coords(p)[1]);
  fprintf(file, "%-11g %-11g ", state_value(sl, 0), state_value(sl, 1));
  fprintf(file, "%-11g %-11g\n", state_value(sr, 0), state_value(sr, 1));
}

static void list_one_value_pair(FILE* file, const char* label, Locstate sl, Locstate sr) {
  fprintf(file, "%s%-11g %-11g\n", label, state_value(sl, 0), state_value(sr, 0));
}

static void list_point_with_states(FILE* file, POINT* p, Locstate sl, Locstate sr, INTERFACE* intfc) {
  fprintf(file, "%g %g\n", Coords(p)[0], Coords(p)[1]);
  fprintf(file, "\t\tl_st ");
  fprint_intfc_state(file, sl, intfc);
  fprintf(file, "\n\t\tr_st ");
  fprint_intfc_state(file, sr, intfc);
  fprintf(file, "\n");
}

void fshow_curve_states(FILE* file, CURVE* c) {
  INTERFACE* intfc = c->interface;
  size_t sizest = size_of_state(intfc);
  if (sizest == 0) {
    fprintf(file, "No states sv_assigned on curve\n");
    return;
  }
  fprintf(file, "\t\tSTATES ON CURVE\n\n");
  fprintf(file, "    %-10s %-10s %-10s %llu ", coord_name(intfc, 0), coord_name(intfc, 1), "STATES on CURVE_",
          curve_number(c));
  fprintf(file, "%s\n", is_bdry(c) ? "Boundary curve" : "Interior curve");
  Locstate sl, sr;
  // The layout follows the state size: two doubles give one line per point with four values, one
  // double gives pairs with the curve end states, and other sizes go through the interface's own
  // state printer.
  if (sizest == 2 * sizeof(double)) {
    fprintf(file, "\t\t\t    l_st\t\tr_st\n");
    slsr(c->first->start, Hyper_surf_element_of_bond(c->first), c->hs, &sl, &sr);
    list_point_with_two_values(file, c->first->start, sl, sr);
    // The start of the first bond was printed above and each pass prints only a bond's end, so no
    // joint appears twice. A curve of 3 bonds gives 4 lines.
    for (BOND* b = c->first; b != NULL; b = b->next) {
      slsr(b->end, Hyper_surf_element_of_bond(b), c->hs, &sl, &sr);
      list_point_with_two_values(file, b->end, sl, sr);
    }
  } else if (sizest == sizeof(double)) {
    fprintf(file, "\t\t\t    l_st\tr_st\n");
    // The curve keeps states for its two ends apart from those stored in the node's point. Both
    // pairs are printed, so a difference between them shows up here.
    list_one_value_pair(file, "start curve states ", left_start_state(c), right_start_state(c));
    list_one_value_pair(file, "start posn states ", left_state(c->start->posn), right_state(c->start->posn));
    fprintf(file, "\n");
    slsr(c->first->start, Hyper_surf_element_of_bond(c->first), c->hs, &sl, &sr);
    fprintf(file, "%-11g %-11g  ", Coords(c->first->start)[0], Coords(c->first->start)[1]);
    list_one_value_pair(file, "", sl, sr);
    for (BOND* b = c->first; b != NULL; b = b->next) {
      slsr(b->end, Hyper_surf_element_of_bond(b), c->hs, &sl, &sr);
      fprintf(file, "%-11g %-11g  ", Coords(b->end)[0], Coords(b->end)[1]);
      list_one_value_pair(file, "", sl, sr);
    }
    fprintf(file, "\n");
    list_one_value_pair(file, "end curve states ", left_end_state(c), right_end_state(c));
    list_one_value_pair(file, "end posn states ", left_state(c->end->posn), right_state(c->end->posn));
  } else {
    list_point_with_states(file, c->first->start, left_start_state(c), right_start_state(c), intfc);
    // Stops before the last bond, because the final point is printed after the loop from the
    // curve's end states. With a single bond the loop does nothing and just the two ends are
    // listed.
    for (BOND* b = c->first; b != c->last; b = b->next) {
      slsr(b->end, Hyper_surf_element_of_bond(b), c->hs, &sl, &sr);
      list_point_with_states(file, b->end, sl, sr, intfc);
    }
    list_point_with_states(file, c->last->end, left_end_state(c), right_end_state(c), intfc);
  }
  fprintf(file, "\n\n\n");
  fprintf(file, "\t\tEND OF STATES ON CURVE %llu\n\n", curve_number(c));
}

void show_curve_states(CURVE* c) {
  fshow_curve_states(stdout, c);
}

void show_phys_curve_states(INTERFACE* intfc) {
  if (intfc->dim != 2) return;
  if (size_of_state(intfc) == 0) {
    printf("No states sv_assigned on intfc\n");
    return;
  }
  printf("\t\tSTATES ON THE FRONT\n");
  // The curve list may be NULL and otherwise ends with a NULL entry. Curves whose wave type is
  // below the first physics type are skipped.
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if (wave_type((*c)->hs) >= FIRST_PHYSICS_WAVE_TYPE) fshow_curve_states(stdout, *c);
  printf("\n");
  printf("\t\tEND OF STATES ON THE FRONT\n");
}

void fshow_surface_states(FILE* file, SURFACE* s) {
  if (s == NULL) return;
  INTERFACE* intfc = s->interface;
  if (size_of_state(intfc) == 0) {
    fprintf(file, "No states sv_assigned on surface\n");
    return;
  }
  int bdry = is_bdry(s);
  fprintf(file, "\t\tSTATES ON %s SURFACE %llu, ", bdry ? "BOUNDARY" : "INTERIOR", surface_number(s));
  fprint_wave_type(file, "WAVE TYPE = ", wave_type(s->hs), "", intfc);
  fprintf(file, "\tPositive Component = %-4d   Negative Component = %-4d    ", positive_component(s->hs),
          negative_component(s->hs));
  fprintf(file, "%s\n\n", bdry ? "Boundary Surface" : "Interior Surface");
  fprintf(file, "States on Tris\n");
  int n = 0;
  // The number n is the triangle's position in this walk, not a stored identifier, so it changes
  // when the list order changes.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next, ++n) {
    fprintf(file, "States on Tri %d, Boundary = %d\n", n, (int)Boundary_tri(t));
    for (int i = 0; i < 3; ++i) {
      POINT* p = Point_of_tri(t)[i];
      // Vertices are labelled from 1 here, so index 0 prints as p1, whereas print_tri_states
      // labels the same vertex p[0].
      fprintf(file, "tri->p%d %g %g %g, Boundary = %d\n", i + 1, Coords(p)[0], Coords(p)[1], Coords(p)[2],
              (int)Boundary_point(p));
      Locstate sl, sr;
      // The triangle is passed along with the point because a point on a bounding curve can have
      // different states on different surfaces. A vertex shared by several triangles is listed
      // once for each of them.
      slsr(p, Hyper_surf_element_of_tri(t), s->hs, &sl, &sr);
      fprintf(file, "\t\tl_st ");
      fprint_intfc_state(file, sl, intfc);
      fprintf(file, "\n\t\tr_st ");
      fprint_intfc_state(file, sr, intfc);
      fprintf(file, "\n");
    }
    fprintf(file, "End States on Tri %d\n", n);
  }
  fprintf(file, "\n");
  fprintf(file, "\t\tEND OF STATES ON SURFACE\n\n");
}

void show_surface_states(SURFACE* s) {
  fshow_surface_states(stdout, s);
}

// Reads the states stored in the points themselves and does not go through slsr. For a vertex on a
// curve bond the output can therefore differ from the states that state_in_tri interpolates.
void print_tri_states(TRI* tri, HYPER_SURF* hs) {
  for (int i = 0; i < 3; ++i) {
    POINT* p = Point_of_tri(tri)[i];
    printf("left state at p[%d]\n", i);
    fprint_state_data(stdout, left_state(p), hs->interface);
    printf("right state at p[%d]\n", i);
    fprint_state_data(stdout, right_state(p), hs->interface);
  }
}
