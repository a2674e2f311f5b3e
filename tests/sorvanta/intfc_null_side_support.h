// Builders and checks shared by the tests of null-side walks, loops, seals and bridges: loose
// triangles on the fixture's surface, holes cut into closed surfaces, and the neighbour check of a
// surface that should be closed again.
#ifndef SORVANTA_TESTS_INTFC_NULL_SIDE_SUPPORT_H
#define SORVANTA_TESTS_INTFC_NULL_SIDE_SUPPORT_H

#include <string>
#include <vector>

#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

class NullSideTest : public SurfaceTest {
 protected:
  // The tris of s that have p as a vertex, taken out of s; their neighbours keep null sides there.
  std::vector<TRI*> cut_out_fan(POINT* p) {
    std::vector<TRI*> gone;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      if (vertex_of_tri(t, p) >= 0) gone.push_back(t);
    for (TRI* t : gone) remove_tri_from_surface(t, s, NO);
    return gone;
  }
  std::vector<TRI*> surface_tris() const {
    std::vector<TRI*> v;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) v.push_back(t);
    return v;
  }
  // The tris of s with a null side, in list order.
  std::vector<TRI*> rim_tris() const {
    std::vector<TRI*> v;
    for (TRI* t : surface_tris())
      if (t->neighbor[0] == NULL || t->neighbor[1] == NULL || t->neighbor[2] == NULL) v.push_back(t);
    return v;
  }
};

// Empty when every side of every tri of s has a partner: a tri of s across it running the other
// way and pointing back, or the bond-tri of its bond pointing back; else what is wrong first.
inline std::string unpaired_side(SURFACE* s) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) {
      std::string where =
          "tri " + std::to_string((long long)tri_number(t, s->interface)) + " side " + std::to_string(k);
      if (t->neighbor[k] == NULL) return where + " is null";
      if (is_side_bdry(t, k)) {
        if (Bond_tri_on_side(t, k)->tri != t) return where + ": its bond-tri points elsewhere";
        continue;
      }
      TRI* nb = Tri_on_side(t, k);
      if (nb->surf != s) return where + ": neighbour not on the surface";
      POINT* a = Point_of_tri(t)[k];
      POINT* b = Point_of_tri(t)[(k + 1) % 3];
      int j = vertex_of_tri(nb, b);
      if (j < 0 || Point_of_tri(nb)[(j + 1) % 3] != a || Tri_on_side(nb, j) != t)
        return where + ": neighbour does not match";
    }
  return "";
}

// Regex tail of a fatal exit from the given source unit.
inline std::string fatal_tail(const std::string& unit) {
  return ".*SorvantaLib/intfc/" + unit + ":[0-9]+: error: calling clean_up";
}

#endif
