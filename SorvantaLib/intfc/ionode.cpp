// Ordered nodes and oriented curves. An ordered node holds the curve ends at one node in five
// parallel arrays sorted by the polar angle in which each end leaves the node (first two coordinates
// only); a closed curve at the node has one entry per end. Its storage comes from the node's
// interface and is never freed on its own. Oriented curves name a curve with the end it is taken at.
#include "int.h"

static const double DEGREES_PER_RADIAN = 180.0 / PI;

// Storage for n values of `size` bytes in the current interface, NULL for none.
static POINTER onode_array(int n, size_t size) {
  // NULL stands both for a failed Store and for n <= 0, so make_onode reads it as a failure only
  // when num_c is above 0.
  return (n > 0) ? Store((size_t)n * size) : NULL;
}

// Store draws on the current interface, so n's own interface is made current for the whole build
// and the caller's is put back on every path. A failed allocation gives NULL; a node without
// curves still gives a record, with num_c 0 and NULL arrays.
O_NODE* make_onode(NODE* n) {
  INTERFACE* saved = current_interface();
  set_current_interface(n->interface);
  O_NODE* on = (O_NODE*)Store(sizeof(O_NODE));
  if (on != NULL) {
    on->node = n;
    on->num_c = size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves);
    on->nopp = (NODE**)onode_array(on->num_c, sizeof(NODE*));
    on->nc = (CURVE**)onode_array(on->num_c, sizeof(CURVE*));
    on->pt = (POINT**)onode_array(on->num_c, sizeof(POINT*));
    on->ang = (double*)onode_array(on->num_c, sizeof(double));
    on->orient = (int*)onode_array(on->num_c, sizeof(int));
    if (on->num_c > 0 && (!on->nopp || !on->nc || !on->pt || !on->ang || !on->orient))
      on = NULL;
    else
      set_curves_at_onode(on);
  }
  set_current_interface(saved);
  return on;
}

// Builds the same record without interface storage: the arrays of `on` point into the vectors of
// `scratch`, so they hold only until scratch serves another node, which overwrites the entries or
// moves them in a resize.
void make_onode_in_scratch(O_NODE* on, NODE* n, ONODE_SCRATCH* scratch) {
  int num_c = size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves);
  // Only the length of nc is tested, so the five vectors must be resized together. They never
  // shrink: starting empty, nodes with 4, 3 and 6 curve ends cause a resize for the first and
  // third only.
  if ((int)scratch->nc.size() < num_c) {
    scratch->nopp.resize(num_c);
    scratch->nc.resize(num_c);
    scratch->pt.resize(num_c);
    scratch->ang.resize(num_c);
    scratch->orient.resize(num_c);
  }
  *on = O_NODE{};
  on->node = n;
  on->num_c = num_c;
  on->nopp = scratch->nopp.data();
  on->nc = scratch->nc.data();
  on->pt = scratch->pt.data();
  on->ang = scratch->ang.data();
  on->orient = scratch->orient.data();
  set_curves_at_onode(on);
}

template <typename T>
static void exchange(T* a, int i, int j) {
  T t = a[i];
  a[i] = a[j];
  a[j] = t;
}

// Fills the arrays with no bound check, so num_c must come from these same two curve lists,
// unchanged since they were counted.
void set_curves_at_onode(O_NODE* on) {
  NODE* n = on->node;
  const double* posn = Coords(n->posn);
  int k = 0;
  for (int in = 1; in >= 0; --in)
    for (CURVE** c = in ? n->in_curves : n->out_curves; c && *c; ++c, ++k) {
      on->nc[k] = *c;
      on->orient[k] = in ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
      // The angle is taken towards the neighbouring point on the curve, not the far node: an
      // incoming curve reaches the node through its last bond, an outgoing one leaves through its
      // first.
      on->pt[k] = in ? (*c)->last->start : (*c)->first->end;
      on->nopp[k] = in ? (*c)->start : (*c)->end;
      on->ang[k] = angle(Coords(on->pt[k])[0] - posn[0], Coords(on->pt[k])[1] - posn[1]);
    }
  // Exchange sort, fine for the few curves at a node: angles 3, 1, 2 become 1, 3, 2 and then 1, 2,
  // 3. Each swap must cover all five arrays, or an index would mix data of different curve ends.
  for (int i = 0; i < on->num_c - 1; ++i)
    for (int j = i + 1; j < on->num_c; ++j)
      if (on->ang[i] > on->ang[j]) {
        exchange(on->ang, i, j);
        exchange(on->nc, i, j);
        exchange(on->orient, i, j);
        exchange(on->pt, i, j);
        exchange(on->nopp, i, j);
      }
}

void print_onode(O_NODE* on) {
  if (on == NULL) {
    printf("O_NODE unallocated\n\n");
    return;
  }
  printf("onode %p prev %p next %p\n", (void*)on, (void*)on->prev, (void*)on->next);
  printf("node -\n");
  print_node(on->node);
  int dim = on->node->interface->dim;
  for (int i = 0; i < on->num_c; ++i) {
    printf("curve on->nc[%d] %llu ", i, curve_number(on->nc[i]));
    print_orientation("orient", on->orient[i], "\n");
    if (on->ang != NULL)
      printf("%s %g (%g deg)%s", "\tang", on->ang[i], on->ang[i] * DEGREES_PER_RADIAN, "\n");
    printf("\topp_node %llu ", node_number(on->nopp[i]));
    print_general_vector("posn ", Coords(on->nopp[i]->posn), dim, "\n");
    print_general_vector("\tpt ", Coords(on->pt[i]), dim, "\n");
    printf("\n");
  }
  if (dim == 2 && on->num_c > 0) {
    printf("Components about onode %p\n", (void*)on);
    for (int i = 0; i < on->num_c; ++i) {
      HYPER_SURF* hs = on->nc[i]->hs;
      // The two components swap for an incoming curve, so the first is the same side as seen when
      // leaving the node: components 2 (positive) and 1 (negative) at index 0 print as 2-0-1
      // outgoing and 1-0-2 incoming.
      bool positive = on->orient[i] == POSITIVE_ORIENTATION;
      printf("%d-%d-%d ", positive ? positive_component(hs) : negative_component(hs), i,
             positive ? negative_component(hs) : positive_component(hs));
    }
    printf("\n");
  }
  printf("\n");
}

void print_onode_list(O_NODE** head) {
  printf("\n\t\tO_NODE list\n");
  for (O_NODE* on = *head; on != NULL; on = on->next) print_onode(on);
}

// The links prev and next of dst stay as they are, so dst keeps its place in its own list.
void copy_o_curve(O_CURVE* dst, const O_CURVE* src) {
  dst->curve = src->curve;
  dst->orient = src->orient;
}

static void print_o_curve_body(O_CURVE* oc) {
  print_orientation("orient ", oc->orient, "  ");
  printf("prev %p  next %p\n", (void*)oc->prev, (void*)oc->next);
  print_curve(oc->curve);
  printf("\n");
}

void print_o_curve(O_CURVE* oc) {
  printf("O_curve = %p:\n", (void*)oc);
  if (oc != NULL) print_o_curve_body(oc);
}

void print_o_curve_family(O_CURVE_FAMILY* fam) {
  printf("\tO_curve_family %p:\n", (void*)fam);
  if (fam != NULL) {
    printf("first %p  last %p\n", (void*)fam->first, (void*)fam->last);
    for (O_CURVE* oc = fam->first; oc != NULL; oc = oc->next) {
      printf("O_curve = %p:\n", (void*)oc);
      print_o_curve_body(oc);
      // Stopping at last ends the walk even when the list is closed into a ring; the NULL test
      // covers an open one.
      if (oc == fam->last) break;
    }
  }
  printf("\tEnd O_curve_family %p:\n\n", (void*)fam);
}

void print_curve_with_orient(CURVE* c, int orient) {
  print_orientation("The orientation is", orient, "\n");
  print_curve(c);
}
