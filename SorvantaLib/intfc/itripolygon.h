// The polygon left around a surface vertex when its ring of triangles is taken away: the form in
// which vertex deletion and bond-point removal hand a hole to retriangulate_polygon. The arrays are
// the caller's (kept across calls so they only grow).
#ifndef SORVANTA_INTFC_ITRIPOLYGON_H
#define SORVANTA_INTFC_ITRIPOLYGON_H

#include <vector>

#include "int.h"

struct TRI_POLYGON {
  std::vector<POINT*> v;               ///< polygon vertices; side i runs from v[i] to v[i+1]
  std::vector<BOND_TRI*> nb_bond_tri;  ///< per side: the bond link along it, or NULL
  std::vector<TRI*> nb_tri;            ///< per side without a bond link: the triangle outside it
  std::vector<TRI*> oldtris;           ///< the ring triangles
};

// Fills `poly` from the n ring triangles around pt: ring triangle i with pt at vertex m gives the
// vertex v[i] = vertex (m+1) mod 3 and polygon side i = its side opposite pt. The triangles must
// follow one another across the sides ending at pt (the order of set_tri_list_around_point).
void polygon_around_vertex(POINT* pt, TRI** ring, int n, TRI_POLYGON* poly);

#endif
