// Print numbers of interface elements and the names of rectangular boundary types. A number is the
// 1-based list position of the element; its address is given instead while the debugging switch
// "addresses" is on, for an element or interface that is NULL, or for an element not in its list.
// Bond, bond-triangle and element numbers are counted only while "numbers" is on.
#include <strings.h>

#include "int.h"

// 1-based position of `p` in a NULL-terminated array, or its address.
static unsigned long long list_number(const void* p, void* const* list) {
  // The switch wins even for an element that has a position. A NULL list is what LIST_OF yields
  // for a missing element or interface.
  if (p == NULL || list == NULL || debugging("addresses")) return u_ptr2ull(p);
  // In the list {a, b, c, NULL}, b is found at i = 1 and gets number 2.
  for (int i = 0; list[i] != NULL; ++i)
    if (list[i] == p) return (unsigned long long)(i + 1);
  return u_ptr2ull(p);
}

// Tests the element and its interface before reading the member, so callers may pass NULL. elem is
// expanded several times and must have no side effects.
#define LIST_OF(elem, member) \
  (((elem) != NULL && (elem)->interface != NULL) ? (void* const*)(elem)->interface->member : NULL)

unsigned long long node_number(NODE* n) {
  return list_number(n, LIST_OF(n, nodes));
}
unsigned long long curve_number(CURVE* c) {
  return list_number(c, LIST_OF(c, curves));
}
unsigned long long surface_number(SURFACE* s) {
  return list_number(s, LIST_OF(s, surfaces));
}
unsigned long long hypersurface_number(HYPER_SURF* hs) {
  return list_number(hs, LIST_OF(hs, hss));
}
unsigned long long hypersurface_boundary_number(HYPER_SURF_BOUNDARY* hsb) {
  return list_number(hsb, LIST_OF(hsb, hses));
}

// The dimension is that of the current interface, not of p's own, so one must exist, and the
// answer for p can change when another becomes current.
unsigned long long point_number(POINT* p) {
  if (current_interface()->dim != 1) return u_ptr2ull(p);
  return list_number(p, LIST_OF(p, points));
}

// The count runs on from curve to curve in list order: with 3 bonds on the first curve, the second
// bond of the second curve is number 5.
unsigned long long bond_number(BOND* b, INTERFACE* intfc) {
  if (b == NULL || intfc == NULL || debugging("addresses") || !debugging("numbers")) return u_ptr2ull(b);
  unsigned long long count = 0;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* bb = (*c)->first; bb != NULL; bb = bb->next) {
      ++count;
      if (bb == b) return count;
    }
  return u_ptr2ull(b);
}

// Gives the number of the bond that carries the link, so all links on one bond share a number.
unsigned long long bond_tri_number(BOND_TRI* btri, INTERFACE* intfc) {
  if (btri == NULL || intfc == NULL || debugging("addresses") || !debugging("numbers"))
    return u_ptr2ull(btri);
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      if (pointer_is_in_array(btri, Bond_tris(b))) return bond_number(b, intfc);
  return u_ptr2ull(btri);
}

// In two dimensions the element is numbered as a bond; in three, tris are counted on across the
// surfaces, so after a surface of 10 tris the third tri of the next is 13. Other dimensions give
// the address.
unsigned long long hypersurface_element_number(HSE_T* hse, INTERFACE* intfc) {
  if (hse == NULL || intfc == NULL || debugging("addresses") || !debugging("numbers")) return u_ptr2ull(hse);
  if (intfc->dim == 2) return bond_number(Bond_of_hse(hse), intfc);
  if (intfc->dim == 3) {
    unsigned long long count = 0;
    for (SURFACE** s = intfc->surfaces; s && *s; ++s)
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
        ++count;
        if (t == Tri_of_hse(hse)) return count;
      }
  }
  return u_ptr2ull(hse);
}

// Text for a value outside the cases sits in one static buffer that the next such call overwrites:
// use or copy it first, and do not pass two such results to one printf.
const char* i_boundary_type_as_string(int type) {
  static char unknown[256];
  switch (type) {
    case UNKNOWN_BOUNDARY_TYPE:
      return "UNKNOWN_BOUNDARY_TYPE";
    case SUBDOMAIN_BOUNDARY:
      return "SUBDOMAIN_BOUNDARY";
    case REFLECTION_BOUNDARY:
      return "REFLECTION_BOUNDARY";
    case MIXED_TYPE_BOUNDARY:
      return "MIXED_TYPE_BOUNDARY";
    case OPEN_BOUNDARY:
      return "OPEN_BOUNDARY";
    default:
      snprintf(unknown, sizeof(unknown), "%d -- ** UNKNOWN boundary type**", type);
      return unknown;
  }
}

// Matches the whole string without regard to case, so "pe" is accepted but "PE " is not. Periodic
// names map to SUBDOMAIN_BOUNDARY and are printed back under that name. NULL or an unlisted name
// gives UNKNOWN_BOUNDARY_TYPE.
int i_read_boundary_type_from_string(const char* type, INTERFACE*) {
  static const struct {
    const char* name;
    int type;
  } names[] = {{"SUBDOMAIN_BOUNDARY", SUBDOMAIN_BOUNDARY},
               {"S", SUBDOMAIN_BOUNDARY},
               {"PERIODIC_BOUNDARY", SUBDOMAIN_BOUNDARY},
               {"PE", SUBDOMAIN_BOUNDARY},
               {"REFLECTION_BOUNDARY", REFLECTION_BOUNDARY},
               {"R", REFLECTION_BOUNDARY},
               {"MIXED_TYPE_BOUNDARY", MIXED_TYPE_BOUNDARY},
               {"M", MIXED_TYPE_BOUNDARY},
               {"OPEN_BOUNDARY", OPEN_BOUNDARY},
               {"O", OPEN_BOUNDARY}};
  for (const auto& n : names)
    if (type != NULL && strcasecmp(type, n.name) == 0) return n.type;
  return UNKNOWN_BOUNDARY_TYPE;
}

// Either message may be NULL and is then left out; no line break is added.
void i_fprint_boundary_type(FILE* file, const char* mesg1, int type, const char* mesg2, INTERFACE*) {
  if (mesg1 != NULL) fprintf(file, "%s", mesg1);
  fprintf(file, "%s", i_boundary_type_as_string(type));
  if (mesg2 != NULL) fprintf(file, "%s", mesg2);
}
