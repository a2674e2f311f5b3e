// Random make/split/join/insert/delete operations over several two-dimensional interfaces, and a checker
// of the record invariants of a live interface. The front layer's stress test derives from Stress to
// add its own operations and checks on top of the same sequence.
#ifndef SORVANTA_TESTS_INTFC_STRESS_SUPPORT_H
#define SORVANTA_TESTS_INTFC_STRESS_SUPPORT_H

#include <cmath>
#include <random>

#include "intfc_test_support.h"

namespace intfc_stress {

// YES when `p` lies in one of the storage blocks of the table's interface.
inline bool in_storage(INTERFACE_TABLE* T, const void* p) {
  // The usable bytes of a block start right after its STORE_CHUNK header, at k + 1, and run for
  // size bytes. A pointer to the header itself, or one just past the last byte, is outside.
  for (STORE_CHUNK* k = T->first_chunk; k != NULL; k = k->next)
    if ((const char*)p >= (const char*)(k + 1) && (const char*)p < (const char*)(k + 1) + k->size)
      return true;
  // Large blocks hang on a second list, chained through prev instead of next, so the first loop
  // never reaches them.
  for (STORE_CHUNK* k = T->big_chunks; k != NULL; k = k->prev)
    if ((const char*)p >= (const char*)(k + 1) && (const char*)p < (const char*)(k + 1) + k->size)
      return true;
  return false;
}

template <typename T>
bool terminated(T** a) {
  // NULL passes as an empty list, and is tested first so that it is never indexed.
  return a == NULL || a[size_of_pointers(a)] == NULL;
}

template <typename T>
bool holds(T** a, const T* x) {
  for (int i = 0; a && a[i]; ++i)
    if (a[i] == x) return true;
  return false;
}

// Checks every invariant of a live two-dimensional interface; reports the first broken one.
inline void check_interface(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  ASSERT_EQ(table_of_interface(intfc), T);
  ASSERT_EQ(T->interface, intfc);
  ASSERT_TRUE(terminated(intfc->curves) && terminated(intfc->nodes) && terminated(intfc->hss) &&
              terminated(intfc->hses));
  // Each curve is paired with one entry of hss and each node with one of hses, so the lengths must
  // agree.
  ASSERT_EQ(size_of_pointers(intfc->hss), size_of_pointers(intfc->curves));
  ASSERT_EQ(size_of_pointers(intfc->hses), size_of_pointers(intfc->nodes));
  int total_points = 0;
  for (CURVE** cp = intfc->curves; cp && *cp; ++cp) {
    CURVE* c = *cp;
    ASSERT_TRUE(in_storage(T, c));
    ASSERT_EQ(c->interface, intfc);
    ASSERT_TRUE(holds(intfc->hss, c->hs));
    // Because hs->obj leads back to this curve, no two curves can share one hs.
    ASSERT_EQ(c->hs->obj, (POINTER)c);
    ASSERT_EQ(c->hs->interface, intfc);
    ASSERT_TRUE(holds(c->start->out_curves, c));
    ASSERT_TRUE(holds(c->end->in_curves, c));
    ASSERT_TRUE(holds(intfc->nodes, c->start) && holds(intfc->nodes, c->end));
    ASSERT_EQ(c->first->prev, nullptr);
    ASSERT_EQ(c->last->next, nullptr);
    // These compare POINT addresses, not coordinates: the end bonds must use the nodes' own point
    // objects.
    ASSERT_EQ(c->first->start, c->start->posn);
    ASSERT_EQ(c->last->end, c->end->posn);
    // A curve of k bonds has k + 1 points, hence the start at 1; a single bond leaves n at 2. A
    // closed curve counts its node's point at both ends.
    int n = 1;
    for (BOND* b = c->first; b != NULL; b = b->next, ++n) {
      ASSERT_TRUE(in_storage(T, b) && in_storage(T, b->start));
      if (b->next != NULL) {
        ASSERT_EQ(b->next->prev, b);
        ASSERT_EQ(b->end, b->next->start);
      } else {
        ASSERT_EQ(b, c->last);
      }
      // The length is stored in the bond, so an operation that changes either end without
      // recomputing it is caught here.
      double dx = Coords(b->end)[0] - Coords(b->start)[0], dy = Coords(b->end)[1] - Coords(b->start)[1];
      ASSERT_NEAR(b->length, std::hypot(dx, dy), 1e-12);
    }
    ASSERT_EQ(n, c->num_points);
    total_points += n;
  }
  // A node's point is counted once for each curve end that meets there, so this total is not the
  // number of distinct points.
  ASSERT_EQ(total_points, intfc->num_points);
  for (NODE** np = intfc->nodes; np && *np; ++np) {
    NODE* node = *np;
    ASSERT_TRUE(in_storage(T, node));
    ASSERT_EQ(node->interface, intfc);
    ASSERT_TRUE(holds(intfc->hses, node->hsb));
    ASSERT_EQ(node->hsb->obj, (POINTER)node);
    // The curve loop showed that each curve is listed by its nodes; this is the converse, which
    // catches an entry left behind by a deleted curve.
    for (CURVE** c = node->in_curves; c && *c; ++c)
      ASSERT_TRUE((*c)->end == node && holds(intfc->curves, *c));
    for (CURVE** c = node->out_curves; c && *c; ++c)
      ASSERT_TRUE((*c)->start == node && holds(intfc->curves, *c));
  }
}

// Runs `check` on every live interface; stops at the first fatal failure.
template <typename Check>
void check_all(Check check) {
  for (INTERFACE_TABLE* T = interface_table_list(); T != NULL; T = T->next) {
    check(T->interface);
    // A failed ASSERT inside check returns only from check, so the loop has to ask for the failure
    // itself.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

inline void check_all() {
  check_all(check_interface);
}

class Stress {
 public:
  explicit Stress(unsigned seed) : rng_(seed) {}
  virtual ~Stress() = default;

  // One random operation; returns the interface it touched, or NULL.
  virtual INTERFACE* step() {
    int live = live_interfaces();
    int op = pick(100);
    // The order of these tests bounds the list. With five live interfaces op 0 or 1 falls through
    // to the deletion below, and the last one is never deleted, so after the first step between
    // one and five stay alive.
    if (live == 0 || (op < 2 && live < 5)) return new_interface();
    INTERFACE* intfc = random_interface(live);
    if (op < 4 && live > 1) {
      delete_interface(intfc);
      return NULL;
    }
    // make_node, make_curve and new_point take no interface and work on the current one, so the
    // chosen interface must be made current first.
    set_current_interface(intfc);
    int ncurves = size_of_pointers(intfc->curves);
    // Without curves this branch is forced, since the ones below index curves with pick(ncurves)
    // and pick(0) would ask for the empty range 0 to -1.
    if (op < 25 || ncurves == 0) {
      make_random_curve(intfc);
      return intfc;
    }
    CURVE* c = intfc->curves[pick(ncurves)];
    if (op < 45) {
      if (c->num_points < 40) insert_point_in_bond(new_point(), random_bond(c), c);
    } else if (op < 55) {
      BOND* b = random_bond(c);
      // The first bond is skipped because its start is the start node's point, which the curve
      // must keep.
      if (b->prev != NULL) delete_start_of_bond(b, c);
    } else if (op < 75) {
      split_random(c);
    } else if (op < 90) {
      join_at_random_node(intfc);
    } else if (op < 97) {
      // The nodes are read before the curve goes. On a closed curve s and e are the same node, and
      // other curves may still meet at either.
      NODE* s = c->start;
      NODE* e = c->end;
      delete_curve(c);
      delete_node(s);
      delete_node(e);
    } else {
      join_curves(c, c, 3, 4, NULL);
    }
    return intfc;
  }

  int splits = 0;  ///< successful splits
  int joins = 0;   ///< successful joins of two curves

 protected:
  // The distribution includes both bounds, so pick(3) yields 0, 1 or 2; n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }

  static int live_interfaces() {
    int live = 0;
    for (INTERFACE_TABLE* T = interface_table_list(); T != NULL; T = T->next) ++live;
    return live;
  }

  INTERFACE* random_interface(int live) {
    INTERFACE_TABLE* T = interface_table_list();
    // live must be the present length of the list: at most live - 1 steps are taken, so T does not
    // run off the end.
    for (int k = pick(live); k > 0; --k) T = T->next;
    return T->interface;
  }

  // A new interface, made current.
  virtual INTERFACE* new_interface() { return make_interface(2); }

  // A new point of the current interface at a random position.
  virtual POINT* new_point() {
    double c[2] = {uniform(), uniform()};
    return Point(c);
  }

  BOND* random_bond(CURVE* c) {
    BOND* b = c->first;
    // num_points - 1 is the number of bonds. With 3 points there are 2 bonds, and k is 0 or 1.
    for (int k = pick(c->num_points - 1); k > 0; --k) b = b->next;
    return b;
  }

  bool make_random_curve(INTERFACE* intfc) {
    NODE* s = make_node(new_point());
    // Counted after s is made, so there is at least one node to pick, and the pick may be s
    // itself.
    int nnodes = size_of_pointers(intfc->nodes);
    NODE* e = (pick(4) == 0) ? s : (pick(2) == 0 ? intfc->nodes[pick(nnodes)] : make_node(new_point()));
    CURVE* c = make_curve(pick(3), pick(3), s, e);
    if (c == NULL) return false;
    if (pick(10) == 0) set_is_bdry(c);
    // Each point goes into the bond that is last at that moment, so the 0 to 5 new points follow
    // one another in the order made.
    for (int k = pick(6); k > 0; --k) insert_point_in_bond(new_point(), c->last, c);
    return true;
  }

  void split_random(CURVE* c) {
    BOND* b = random_bond(c);
    POINT* p = (pick(2) == 0) ? new_point() : b->end;
    if (split_curve(p, b, c, pick(3), pick(3), pick(3), pick(3)) != NULL) ++splits;
  }

  void join_at_random_node(INTERFACE* intfc) {
    NODE* n = intfc->nodes[pick(size_of_pointers(intfc->nodes))];
    // With exactly one curve in and one out, the join leaves no third curve hanging on the node.
    if (size_of_pointers(n->in_curves) == 1 && size_of_pointers(n->out_curves) == 1)
      if (join_curves(n->in_curves[0], n->out_curves[0], pick(3), pick(3), NULL) != NULL) ++joins;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace intfc_stress

#endif
