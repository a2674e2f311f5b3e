// Untangling of crossing surfaces. The crossing curves that the intersection search leaves behind are
// turned into curves of the interface: every crossed triangle is cut along its crossing bonds by a
// constrained Delaunay triangulation and stitched to its neighbours, every cut surface is split into
// the pieces the new curves separate, and at each crossing curve the pieces that lie inside the
// tangle are deleted and the two that remain are joined across the curve.
#include "funtan3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

#include "ivec3.h"
#include "triangle.h"

namespace {

// Placeholder for a measurement that was never taken: the squared distance of a vertex that lies
// on no side, and the area of a piece before it is measured.
const double kMinusInf = -std::numeric_limits<double>::infinity();

// The list is NULL-terminated and may itself be NULL, so the loops over it test the list pointer
// before the element.
C_CURVE** c_curves_of(INTERFACE* intfc) {
  return (C_CURVE**)intfc->c_curves;
}

// The state slots exist only in F_C_BOND, so this cast holds only for crossing bonds that were
// allocated as that larger record.
F_C_BOND* f_c_bond(C_BOND* cb) {
  return (F_C_BOND*)cb;
}

// A tri whose normal has zero length yields the zero vector here instead of a division by zero.
void unit_tri_normal(TRI* t, double* n) {
  const double* N = Tri_normal(t);
  double len = std::sqrt(dot3(N, N));
  for (int k = 0; k < 3; ++k) n[k] = (len > 0.0) ? N[k] / len : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Retriangulation of crossed triangles

// The triangulation records and the table of new triangles, reused from call to call.
struct triangulateio in, out;
// Capacities count points and segments, not array elements: each array holds two numbers per
// entry, so a capacity of 10 points means 20 doubles.
int in_points_capacity, in_segments_capacity;
// The option fields of the input record are set once and then kept from call to call. Whoever
// clears that record must also reset this flag, or the next triangulation runs without its
// options.
int options_set = NO;
// Entry j is the new tri made from output triangle j of the latest triangulation. The neighbour
// links rely on this pairing, and the next crossed tri overwrites the table.
TRI** newtris;
int max_n_newtris;

void print_vertex(const Vertex* v, const char* pre) {
  const double* c = Coords(v->point);
  printf("%sVertex structure 0x%p\n", pre, (const void*)v);
  printf(
      "%s\tpoint = %llu %g %g %g\n%s\tx, y = %g %g\n%s\tindex = %d\n%s\tcdt_side_index = %d %d %d\n"
      "%s\ttri_vertex_index = %d\n%s\ttri_side_index = %d\n%s\td2 = %g\n",
      pre, point_number(v->point), c[0], c[1], c[2], pre, v->x, v->y, pre, v->index, pre,
      v->cdt_side_index[0], v->cdt_side_index[1], v->cdt_side_index[2], pre, v->tri_vertex_index, pre,
      v->tri_side_index, pre, v->d2);
  printf("%sEnd Vertex structure 0x%p\n", pre, (const void*)v);
}

// Works both during the retriangulation of a tri and after it: the vertex pointers are cleared at
// the end of that step while the counts stay, hence the NULL test on each vertex.
void print_cdt(Cdt* cdt, INTERFACE* intfc) {
  printf("Cdt structure 0x%p\n", (void*)cdt);
  printf("next = 0x%p\n", (void*)cdt->next);
  printf("tri - ");
  print_tri(cdt->tri, intfc);
  printf("isurf = %d\n", cdt->isurf);
  printf("surf = %llu\n", surface_number(cdt->surf));
  printf("Cdt_Sides's\n");
  for (int k = 0; k < 3; ++k) {
    Cdt_Side* side = &cdt->side[k];
    printf("side[%d] - ", k);
    printf("Cdt_Side structure 0x%p\n", (void*)side);
    printf("\tnum_verts = %d\n", side->num_verts);
    for (int j = 0; j < side->num_verts; ++j)
      if (side->verts[j] != NULL) print_vertex(side->verts[j], "\t");
    printf("\tnum_tris = %d\n", side->num_tris);
    for (int j = 0; j < side->num_tris; ++j) {
      print_tri(side->seg_tris[j], intfc);
      printf("tri_facing_side[%d] = %d\n", j, side->tri_facing_side[j]);
    }
    printf("done_stiching = %s\n", y_or_n(side->done_stiching));
    printf("End Cdt_Side structure 0x%p\n", (void*)side);
  }
  printf("C_BOND's\n");
  for (C_BOND** cb = cdt->c_bonds; cb && *cb; ++cb) print_c_bond(*cb, intfc);
  printf("End Cdt structure 0x%p\n", (void*)cdt);
}

// The planar problem of one crossed triangle: its vertices and edges.
struct PlanarTri {
  // Entries 0 to 2 are the tri's corners in order, followed by the crossing bond ends in the order
  // they are first met. Points and side records hold addresses of these entries, so the vector
  // must not reallocate once those are taken.
  std::vector<Vertex> verts;
  // The crossing bonds come first, then the segments of sides 0, 1 and 2. All of them are passed
  // on as constraints, so each must survive as an edge of the triangulation.
  std::vector<int> edges;  // two vertex indices per edge
};

int fail_prepare(const char* why) {
  puts(why);
  return NO;
}

// Does the crossing bond pair (P, Q), (R, S) cross strictly inside both?
int c_bonds_intersect(C_BOND* b1, C_BOND* b2) {
  // Bonds that share an end point meet there by construction, as consecutive bonds of one curve
  // do, and this must not be counted as a crossing. The test compares point addresses, not
  // coordinates.
  if (b1->start == b2->start || b1->start == b2->end || b1->end == b2->start || b1->end == b2->end) return NO;
  double u[3], v[3], w[3];
  sub3(Coords(b1->end), Coords(b1->start), u);
  sub3(Coords(b2->end), Coords(b2->start), v);
  sub3(Coords(b1->start), Coords(b2->start), w);
  double a = dot3(u, u), b = dot3(u, v), c = dot3(v, v), d = dot3(u, w), e = dot3(v, w);
  double D = b * b - a * c;
  // D is minus the squared length of the cross product of u and v, so zero means parallel bonds or
  // a bond of no length. Neither is reported as a crossing.
  if (D == 0.0) return NO;
  // s and t place the nearest points of the two lines, which coincide when both bonds lie in the
  // tri's plane. For a bond from (0,1) to (2,1) and one from (1,0) to (1,2): a = 4, b = 0, c = 4,
  // d = -2, e = 2, D = -16, so s = t = 0.5 and they cross.
  double s = (c * d - b * e) / D, t = (b * d - a * e) / D;
  return (0.0 < s && s < 1.0 && 0.0 < t && t < 1.0) ? YES : NO;
}

// Builds the vertex table, the constraint edges and the ordered vertices of each side, then
// projects the vertices into the tri's plane. One bond running from inside side 0 to inside side 1
// gives 5 vertices and 6 edges: the bond itself, two segments on each cut side and one on side 2.
// On NO the caller clears the point workspaces that were set here.
int prepare_v_and_e_for_cdt(Cdt* cdt, PlanarTri* pt) {
  debug_print("untan3d", "Entered %s()\n", "prepare_v_and_e_for_cdt");
  TRI* tri = cdt->tri;
  POINT** p = Point_of_tri(tri);
  int ncb = 0;
  // The workspaces of the bond ends are cleared before those of the corners are set. A bond that
  // ends at a corner then finds the corner's vertex already there and adds no second one for the
  // same point.
  for (C_BOND** cb = cdt->c_bonds; cb && *cb; ++cb, ++ncb) {
    (*cb)->start->workspace = NULL;
    (*cb)->end->workspace = NULL;
  }
  // Two constraints that cross inside the tri would need a vertex at their crossing, which the
  // table does not have. Every pair is therefore tested before anything is built.
  for (int i = 0; i < ncb; ++i)
    for (int j = i + 1; j < ncb; ++j)
      if (c_bonds_intersect(cdt->c_bonds[i], cdt->c_bonds[j])) {
        debug_print("untan3d", "Left %s()\n", "prepare_v_and_e_for_cdt");
        return fail_prepare("WARNING in prepare_v_and_e_for_cdt(), two c_bonds intersect with each other!");
      }
  // Reserved up front: the side records keep pointers into the table.
  pt->verts.reserve(3 + 2 * ncb);
  for (int k = 0; k < 3; ++k) {
    Vertex v;
    v.point = p[k];
    v.x = v.y = 0.0;
    v.index = k;
    // Corner k opens side k, so its position there is 0. Its position as the closing vertex of
    // side k - 1 is filled in once the crossing points on that side have been placed.
    for (int j = 0; j < 3; ++j) v.cdt_side_index[j] = (j == k) ? 0 : -1;
    v.tri_vertex_index = k;
    v.tri_side_index = -1;
    v.d2 = kMinusInf;
    pt->verts.push_back(v);
  }
  // A separate loop from the one above, because it takes addresses in the vertex table. Each side
  // starts with its first corner alone; the closing corner is added after all the crossing points.
  for (int k = 0; k < 3; ++k) {
    p[k]->workspace = (POINTER)&pt->verts[k];
    Cdt_Side* side = &cdt->side[k];
    std::memset(side, 0, sizeof(*side));
    side->verts[0] = &pt->verts[k];
    side->num_verts = 1;
    side->done_stiching = NO;
  }
  for (int i = 0; i < ncb; ++i) {
    C_BOND* cb = cdt->c_bonds[i];
    // The tri is one of the two that meet in the bond. The matching entry holds the flags that
    // tell where the ends lie on this tri, and those of the other entry would describe the other
    // tri.
    C_SURF* cs = (cb->s[0].t == tri) ? &cb->s[0] : (cb->s[1].t == tri) ? &cb->s[1] : NULL;
    if (cs == NULL) {
      screen("ERROR in prepare_v_and_e_for_cdt(), c_bond is not attatched to tri!\n");
      clean_up(ERROR);
    }
    POINT* ends[2] = {cb->start, cb->end};
    const C_SURF_FLAG* flags[2] = {&cs->start_flag, &cs->end_flag};
    int index[2];
    for (int e = 0; e < 2; ++e) {
      POINT* q = ends[e];
      // An end shared by several bonds gets its vertex from the first bond that reaches it, and
      // the later ones only read its index. The constraints thus join at one vertex instead of at
      // coincident copies.
      if (q->workspace == NULL) {
        Vertex v;
        v.point = q;
        v.x = v.y = 0.0;
        v.index = (int)pt->verts.size();
        v.cdt_side_index[0] = v.cdt_side_index[1] = v.cdt_side_index[2] = -1;
        v.tri_vertex_index = -1;
        v.tri_side_index = -1;
        v.d2 = kMinusInf;
        pt->verts.push_back(v);
        Vertex* nv = &pt->verts.back();
        q->workspace = (POINTER)nv;
        // Only an end strictly inside a side is entered in a side record. Interior ends keep side
        // index -1, and corners already have their places.
        if (flags[e]->on_bdry && flags[e]->edge_vertex) {
          int k = flags[e]->tri_side_index;
          if (k < 0 || k > 2) {
            debug_print("untan3d", "Left %s()\n", "prepare_v_and_e_for_cdt");
            return fail_prepare("WARNING in prepare_v_and_e_for_cdt(), crossing point on no side of the tri");
          }
          // A side holds at most six vertices: its first corner, up to four crossing points and
          // the closing corner.
          Cdt_Side* side = &cdt->side[k];
          // Room for the end corner must stay.
          if (side->num_verts >= 5) {
            debug_print("untan3d", "Left %s()\n", "prepare_v_and_e_for_cdt");
            return fail_prepare("WARNING in prepare_v_and_e_for_cdt(), too many crossing points on one side");
          }
          nv->tri_side_index = k;
          nv->d2 = dist2_3(Coords(q), Coords(p[k]));
          // Keeps the crossing points in order of distance from corner k. The search starts at 1
          // because the corner stays at 0: with squared distances 1 and 9 present, a new point at
          // 4 goes to position 2 and the 9 moves to 3. A point at an equal distance goes after the
          // one already there.
          int j = 1;
          while (j < side->num_verts && side->verts[j]->d2 <= nv->d2) ++j;
          for (int m = side->num_verts; m > j; --m) side->verts[m] = side->verts[m - 1];
          side->verts[j] = nv;
          ++side->num_verts;
        }
      }
      index[e] = ((Vertex*)q->workspace)->index;
    }
    pt->edges.push_back(index[0]);
    pt->edges.push_back(index[1]);
  }
  for (int k = 0; k < 3; ++k) {
    Cdt_Side* side = &cdt->side[k];
    // The closing corner turns n vertices into n - 1 segments. Segment j runs from vertex j to
    // vertex j + 1 in the direction of the tri's own side, and stitching depends on that
    // direction.
    side->verts[side->num_verts++] = &pt->verts[(k + 1) % 3];
    side->num_tris = side->num_verts - 1;
    // A corner belongs to two sides and so holds a position on each, which is why the position is
    // stored per side. A value of -1 still means that the vertex is not on that side.
    for (int j = 0; j < side->num_verts; ++j) side->verts[j]->cdt_side_index[k] = j;
    for (int j = 0; j < side->num_tris; ++j) {
      pt->edges.push_back(side->verts[j]->index);
      pt->edges.push_back(side->verts[j + 1]->index);
    }
  }
  // Plane frame on the longest side, ties to the higher index: counterclockwise in (x, y) is the
  // orientation of the tri.
  double n[3], e1[3], e2[3], len[3];
  unit_tri_normal(tri, n);
  for (int k = 0; k < 3; ++k) len[k] = std::sqrt(dist2_3(Coords(p[(k + 1) % 3]), Coords(p[k])));
  // With side lengths 3, 4 and 4, side 1 first beats side 0 and then side 2 wins the tie, so m =
  // 2. The longest side gives the best determined direction for the x axis of the frame.
  int m = (len[1] >= len[0]) ? 1 : 0;
  if (len[2] >= len[m]) m = 2;
  vector_on_tri_side(tri, m, e1);
  double l1 = std::sqrt(dot3(e1, e1));
  for (int k = 0; k < 3; ++k) e1[k] /= l1;
  // The normal crossed with e1 points from side m into the tri. A triangle that is
  // counterclockwise in (x, y) therefore has the same normal direction as the crossed tri, and the
  // new tris need no reordering of their corners.
  cross3(n, e1, e2);
  double l2 = std::sqrt(dot3(e2, e2));
  for (int k = 0; k < 3; ++k) e2[k] /= l2;
  const double* O = Coords(p[m]);
  for (Vertex& v : pt->verts) {
    double d[3];
    sub3(Coords(v.point), O, d);
    v.x = dot3(d, e1);
    v.y = dot3(d, e2);
  }
  if (debugging("untan3d")) {
    puts("After prepare_v_and_e_for_cdt():");
    printf("number of vertices  = %d\n", (int)pt->verts.size());
    printf("number of crx edges = %d\n", ncb);
    for (int k = 0; k < 3; ++k) printf("side %d: num_vertices = %d\n", k, cdt->side[k].num_verts);
    puts("Vertex list");
    for (size_t i = 0; i < pt->verts.size(); ++i) {
      printf("vertex %d\n", (int)i);
      print_vertex(&pt->verts[i], "");
    }
    for (size_t i = 0; i < pt->edges.size() / 2; ++i)
      printf("edge %d, %d -> %d\n", (int)i, pt->edges[2 * i], pt->edges[2 * i + 1]);
  }
  debug_print("untan3d", "Left %s()\n", "prepare_v_and_e_for_cdt");
  return YES;
}

// Triangulates the planar problem; NO when the triangulation refuses it.
int run_triangulation(const PlanarTri& pt) {
  if (!options_set) {
    in.opt_poly = in.opt_zero_base = in.opt_neighbors = in.opt_no_holes = 1;
    options_set = YES;
  }
  // Each edge takes two entries in the edge table, so m is the number of segments.
  int n = (int)pt.verts.size(), m = (int)pt.edges.size() / 2;
  // The arrays only ever grow. Their old contents can be dropped without copying, because both are
  // filled afresh below.
  if (n > in_points_capacity) {
    f_ree(in.pointlist, "in.pointlist");
    uni_array(&in.pointlist, 2 * n, sizeof(double));
    in_points_capacity = n;
  }
  if (m > in_segments_capacity) {
    f_ree(in.segmentlist, "in.segmentlist");
    uni_array(&in.segmentlist, 2 * m, sizeof(int));
    in_segments_capacity = m;
  }
  for (int i = 0; i < n; ++i) {
    in.pointlist[2 * i] = pt.verts[i].x;
    in.pointlist[2 * i + 1] = pt.verts[i].y;
  }
  for (int i = 0; i < 2 * m; ++i) in.segmentlist[i] = pt.edges[i];
  in.numberofpoints = n;
  in.numberofsegments = m;
  // The output of the previous call is released first, since the triangulation writes new arrays
  // into the same record.
  free_triangulateio_output(&out);
  triangulate(&in, &out, NULL);
  // Output corners are used as indices into the vertex table, so the point count must be
  // unchanged. An added or dropped point would leave that table out of step with the triangles.
  return (out.numberofpoints == n && out.numberoftriangles > 0) ? YES : NO;
}

// The crossed tri's side and its segment position under the new tri's boundary side a -> b; NO when
// the side lies on no side of the crossed tri.
int boundary_segment(const Vertex* a, const Vertex* b, int* side, int* pos) {
  // Two corners name the side by themselves, in either direction: corners 2 and 0 give side 2
  // because (2 + 1) % 3 = 0, and so do corners 0 and 2 through the other branch. Such an edge
  // spans the whole side, hence position 0.
  if (a->tri_vertex_index >= 0 && b->tri_vertex_index >= 0) {
    *side =
        (b->tri_vertex_index == (a->tri_vertex_index + 1) % 3) ? a->tri_vertex_index : b->tri_vertex_index;
    *pos = 0;
  } else {
    *side = (a->tri_vertex_index < 0) ? a->tri_side_index : b->tri_side_index;
    // At least one end is not a corner here, and its side index decides the side. An interior
    // vertex has -1, which means the edge cannot lie on the boundary of the crossed tri.
    if (*side < 0) return NO;
    // Both ends must have a place on the chosen side. The lower position names the segment:
    // vertices 1 and 2 of a side bound segment 1, whichever of them comes first.
    int ia = a->cdt_side_index[*side], ib = b->cdt_side_index[*side];
    if (ia < 0 || ib < 0) return NO;
    *pos = std::min(ia, ib);
  }
  return YES;
}

// Creates the new tris, links them to each other, records which of them lies under each side
// segment of the crossed tri, and hangs them on the crossing bonds with their states. The links to
// tris outside the crossed tri are left to stitch_side.
int install_tris_from_dtris(Cdt* cdt, PlanarTri* pt) {
  debug_print("untan3d", "Entered %s()\n", "install_tris_from_dtris");
  int nt = out.numberoftriangles;
  if (nt > max_n_newtris) {
    f_ree(newtris, "newtris");
    max_n_newtris = 2 * nt;
    uni_array(&newtris, max_n_newtris, sizeof(TRI*));
  }
  // All tris are made before any link is set, because a triangle's neighbour may come later in the
  // list.
  for (int j = 0; j < nt; ++j) {
    const int* c = out.trianglelist + 3 * j;
    newtris[j] =
        make_tri(pt->verts[c[0]].point, pt->verts[c[1]].point, pt->verts[c[2]].point, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(newtris[j], cdt->surf);
  }
  // Side k joins corners k and k + 1, so the corner opposite it is k + 2 modulo 3. The neighbour
  // list is ordered by opposite corner and has to be read through this table.
  static const int opposite[3] = {2, 0, 1};  // side k of a new tri lies opposite its corner opposite[k]
  for (int j = 0; j < nt; ++j) {
    const int* c = out.trianglelist + 3 * j;
    for (int k = 0; k < 3; ++k) {
      int nb = out.neighborlist[3 * j + opposite[k]];
      // A negative neighbour marks an edge on the outer boundary, that is, on a side of the
      // crossed tri. Those edges are noted in the side records instead of being linked.
      if (nb >= 0) {
        newtris[j]->neighbor[k] = (POINTER)newtris[nb];
        continue;
      }
      int side, pos;
      if (!boundary_segment(&pt->verts[c[k]], &pt->verts[c[(k + 1) % 3]], &side, &pos) ||
          pos >= cdt->side[side].num_tris) {
        puts("WARNING in install_tris_from_dtris(), a new tri side lies on no side of the crossed tri");
        debug_print("untan3d", "Left %s()\n", "install_tris_from_dtris");
        return NO;
      }
      cdt->side[side].seg_tris[pos] = newtris[j];
      cdt->side[side].tri_facing_side[pos] = k;
    }
  }
  // The new links get the crossing bonds' states, so linking must allocate none.
  INTERFACE* intfc = current_interface();
  size_t sizest = size_of_state(intfc);
  size_of_state(intfc) = 0;
  for (C_BOND** pcb = cdt->c_bonds; pcb && *pcb; ++pcb) {
    C_BOND* cb = *pcb;
    // The bond is made by the first surface to reach this crossing bond and reused by the second.
    // New tris of both surfaces must hang on the same bond for the pieces to meet along one curve.
    if (cb->bond == NULL) cb->bond = Bond(cb->start, cb->end);
    for (int j = 0; j < nt; ++j) {
      POINT** q = Point_of_tri(newtris[j]);
      int has_start = (q[0] == cb->start || q[1] == cb->start || q[2] == cb->start);
      int has_end = (q[0] == cb->end || q[1] == cb->end || q[2] == cb->end);
      // A tri with both ends among its corners has the bond as a side. An interior bond matches
      // the two tris on either side of it; one that lies along a side of the crossed tri matches a
      // single tri.
      if (!has_start || !has_end) continue;
      BOND_TRI* btri = link_tri_to_bond(NULL, newtris[j], cdt->surf, cb->bond, NULL);
      if (sizest != 0) {
        F_C_BOND* f = f_c_bond(cb);
        left_start_btri_state(btri) = f->left_start_c_bond_state[cdt->isurf];
        right_start_btri_state(btri) = f->right_start_c_bond_state[cdt->isurf];
        left_end_btri_state(btri) = f->left_end_c_bond_state[cdt->isurf];
        right_end_btri_state(btri) = f->right_end_c_bond_state[cdt->isurf];
      }
    }
  }
  // Restores the state size for the whole interface. No path leaves the function while it is zero,
  // and any new return added between must keep that so.
  size_of_state(intfc) = sizest;
  if (debugging("untan3d")) {
    print_triangulateio(&out);
    puts("cdt after install_tris_from_dtris");
    print_cdt(cdt, intfc);
  }
  debug_print("untan3d", "Left %s()\n", "install_tris_from_dtris");
  return YES;
}

// Takes one crossed tri through preparation, triangulation and installation. The crossed tri
// itself stays on its surface with its old neighbours, since stitching still needs both.
int cdt_triangulate_one_tri(Cdt* cdt) {
  debug_print("untan3d", "Entered %s()\n", "cdt_triangulate_one_tri");
  // The workspace leads stitching from a neighbouring tri to its record. The crossing bond list
  // that it held before has already been moved into cdt->c_bonds.
  Tri_workspace(cdt->tri) = (POINTER)cdt;
  PlanarTri pt;
  int ok = prepare_v_and_e_for_cdt(cdt, &pt);
  if (ok && !run_triangulation(pt)) {
    puts("WARNING in cdt_triangulate_one_tri(), the triangulation refused the crossing bonds");
    ok = NO;
  }
  if (ok) ok = install_tris_from_dtris(cdt, &pt);
  free_triangulateio_output(&out);
  // The vertex table goes with this call: no point or side record may keep it.
  for (const Vertex& v : pt.verts) v.point->workspace = NULL;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 6; ++j) cdt->side[k].verts[j] = NULL;
  if (!ok) puts("WARNING in cdt_triangulate_one_tri(), prepare_v_and_e_for_cdt() failed!");
  debug_print("untan3d", "Left %s()\n", "cdt_triangulate_one_tri");
  return ok;
}

void print_stitch_fault(TRI* tri, int k, TRI* nb, int nside, INTERFACE* intfc) {
  printf("tri - ");
  print_tri(tri, intfc);
  printf("Neighbor on side %d - ", k);
  print_tri(nb, intfc);
  if (nside >= 0) printf("nside = %d\n", nside);
}

// Links side k of a retriangulated tri to what lies across it; NO on unequal segment counts.
int stitch_side(Cdt* cdt, int k, const std::unordered_set<Cdt*>& crossed) {
  // Needs the side records of both tris, so every crossed tri of the surface must have been
  // triangulated before the first call. A NO can be passed up; contradictions between old
  // neighbours end the run instead.
  TRI* tri = cdt->tri;
  Cdt_Side* side = &cdt->side[k];
  INTERFACE* intfc = cdt->surf->interface;
  for (int j = 0; j < side->num_tris; ++j)
    if (side->seg_tris[j] == NULL) {
      puts("WARNING in cdt_retriangulate_surface_along_c_curves(), a side segment has no new tri");
      return NO;
    }
  // A side on a bond has no neighbouring tri to link. Its existing bond record is handed to the
  // new tri, which is possible only while the side is a single segment.
  if (is_side_bdry(tri, k)) {
    if (side->num_tris > 1) {
      screen("ERROR in cdt_retriangulate_surface_along_c_curves() Code needed for tri-bond intersection\n");
      clean_up(ERROR);
    }
    BOND_TRI* bt = Bond_tri_on_side(tri, k);
    if (bt != NULL) link_tri_to_bond(bt, side->seg_tris[0], cdt->surf, bt->bond, bt->curve);
    return YES;
  }
  TRI* nb = Tri_on_side(tri, k);
  if (nb == NULL) return YES;
  int nside = -1;
  // The way back from the neighbour is found through the old tri, which works because crossed tris
  // keep their old neighbour fields until all sides are stitched.
  for (int i = 0; i < 3; ++i)
    if (!is_side_bdry(nb, i) && Tri_on_side(nb, i) == tri) {
      nside = i;
      break;
    }
  if (nside < 0) {
    screen("ERROR in cdt_retriangulate_surface_along_c_curves(), inconsistent neighbors on side %d\n", k);
    print_stitch_fault(tri, k, nb, -1, intfc);
    clean_up(ERROR);
  }
  if (debugging("untan3d")) {
    printf("Neighbor on side %d, nside = %d - ", k, nside);
    print_tri(nb, intfc);
  }
  // For an uncrossed neighbour the workspace need not hold a record. The pointer is therefore only
  // looked up in the set, and is followed only once it is known to be a record of this surface.
  Cdt* ncdt = (Cdt*)Tri_workspace(nb);
  if (crossed.count(ncdt) == 0) {
    // An uncrossed neighbour has one whole side to offer, so it can take only one new tri. More
    // segments would leave the mesh with an unmatched vertex on the shared side.
    if (side->num_tris > 1) {
      puts(
          "WARNING in cdt_retriangulate_surface_along_c_curves(), crossing points on a side whose neighbor "
          "is not crossed");
      return NO;
    }
    TRI* T0 = side->seg_tris[0];
    T0->neighbor[side->tri_facing_side[0]] = (POINTER)nb;
    nb->neighbor[nside] = (POINTER)T0;
    return YES;
  }
  POINT** p = Point_of_tri(tri);
  POINT** pn = Point_of_tri(nb);
  // Two tris with the same orientation run along their shared side in opposite directions, so
  // corner k here is the far end of the neighbour's side. If it is the near end, the normals
  // disagree.
  if (p[k] != pn[(nside + 1) % 3]) {
    if (p[k] == pn[nside])
      screen(
          "ERROR in cdt_retriangulate_surface_along_c_curves(), inconsistent normals for neighboring tris\n");
    else
      screen("ERROR in cdt_retriangulate_surface_along_c_curves(), inconsistent neighboring points\n");
    print_stitch_fault(tri, k, nb, nside, intfc);
    clean_up(ERROR);
  }
  Cdt_Side* other = &ncdt->side[nside];
  int n = other->num_tris;
  // Equal counts are needed because segments are paired purely by position; the points themselves
  // are not compared again.
  if (n != side->num_tris) {
    puts("WARNING in cdt_retriangulate_surface_along_c_curves(), unequal segment counts on a shared side");
    return NO;
  }
  // The two sides run in opposite directions, so segment j meets segment n - 1 - j. With three
  // segments the pairs are 0 with 2, 1 with 1 and 2 with 0.
  for (int j = 0; j < n; ++j) {
    TRI* A = side->seg_tris[j];
    int fa = side->tri_facing_side[j];
    TRI* B = other->seg_tris[n - 1 - j];
    int fb = other->tri_facing_side[n - 1 - j];
    if (A == NULL || B == NULL) {
      puts("WARNING in cdt_retriangulate_surface_along_c_curves(), a side segment has no new tri");
      return NO;
    }
    // A side that already lies on a crossing bond carries its bond record in the neighbour field.
    // Writing a tri there would lose that link and open a way through the curve when the pieces
    // are painted.
    if (!is_side_bdry(A, fa)) A->neighbor[fa] = (POINTER)B;
    if (!is_side_bdry(B, fb)) B->neighbor[fb] = (POINTER)A;
  }
  // Both directions were linked at once, so the neighbour's turn must skip this side.
  other->done_stiching = YES;
  return YES;
}

int cdt_failed(const char* name) {
  debug_print("untan3d", "Left %s()\n", name);
  return NO;
}

// ---------------------------------------------------------------------------------------------
// Splitting at crossing curves

int* colors;
// The entries with the same index in these four tables describe one piece: its colour, its number
// of tris, the surface it comes from and the surface it becomes.
int* num_tris_of_color;
SURFACE** olds;
SURFACE** news;
int max_ncolors;

// Starts with 100 entries and doubles from there, to 200 and then 400. It is called while pieces
// are still being painted, so the colours, counts and old surfaces are copied over. The new
// surfaces are filled only after painting, so that table is simply replaced.
void grow_color_tables() {
  if (max_ncolors == 0) {
    max_ncolors = 100;
    uni_array(&colors, max_ncolors, sizeof(int));
    uni_array(&num_tris_of_color, max_ncolors, sizeof(int));
    uni_array(&news, max_ncolors, sizeof(SURFACE*));
    uni_array(&olds, max_ncolors, sizeof(SURFACE*));
    return;
  }
  int n = 2 * max_ncolors;
  int *new_colors = NULL, *new_num_tris_of_color = NULL;
  SURFACE** new_olds = NULL;
  uni_array(&new_colors, n, sizeof(int));
  uni_array(&new_num_tris_of_color, n, sizeof(int));
  uni_array(&new_olds, n, sizeof(SURFACE*));
  for (int i = 0; i < max_ncolors; ++i) {
    new_colors[i] = colors[i];
    new_num_tris_of_color[i] = num_tris_of_color[i];
    new_olds[i] = olds[i];
  }
  free_these(4, colors, num_tris_of_color, olds, news);
  colors = new_colors;
  num_tris_of_color = new_num_tris_of_color;
  olds = new_olds;
  news = NULL;
  uni_array(&news, n, sizeof(SURFACE*));
  max_ncolors = n;
}

[[noreturn]] void queue_fault() {
  screen("ERROR in paint_component(), cannot get memory for the queue\n");
  clean_up(ERROR);
}

// Paints the piece of tri t with colour `color` across the sides that lie on no bond; the tri count.
int paint_component(TRI* t, int color) {
  // Process-wide queue options: this walk sets the ones it needs.
  set_pointer_queue_opts(1, 100, 2, "store", 3, 0, 0);
  POINTER_Q* q = add_to_pointer_queue((POINTER)t, NULL);
  if (q == NULL) queue_fault();
  // A tri gets its colour when it enters the queue, not when it leaves it. Otherwise a tri reached
  // from two neighbours would be queued and counted twice.
  Tri_index(t) = color;
  int count = 1;
  while (q != NULL) {
    TRI* h = (TRI*)q->pointer;
    for (int k = 0; k < 3; ++k) {
      // Bonds stop the paint. This is what makes a colour stand for one piece, and it requires
      // that the crossing bonds are already linked to the new tris.
      if (is_side_bdry(h, k)) continue;
      TRI* nb = Tri_on_side(h, k);
      if (nb == NULL) {
        screen("ERROR in paint_component(): NULL pointer found along tri edge\n");
        clean_up(ERROR);
      }
      if (Tri_index(nb) != color) {
        Tri_index(nb) = color;
        ++count;
        if (add_to_pointer_queue((POINTER)nb, tail_of_pointer_queue(q)) == NULL) queue_fault();
      }
    }
    q = delete_from_pointer_queue(q);
    if (q != NULL) q = head_of_pointer_queue(q);
  }
  return count;
}

int split_failed(const char* warning) {
  if (warning != NULL) puts(warning);
  debug_print("untan3d", "Left %s()\n", "split_surfaces_at_c_curves");
  return NO;
}

// Makes the interface curve of crossing curve c from the bonds of its crossing bonds.
void make_curve_of_c_curve(C_CURVE* c, INTERFACE* intfc) {
  // Relies on every crossing bond having received its interface bond during the retriangulation.
  // The bonds are chained here in the order of the crossing bonds, then the curve is entered on
  // the surfaces it cuts.
  POINT* ps = c->first->start;
  POINT* pe = c->last->end;
  NODE* ns = node_of_point(ps, intfc);
  if (ns == NULL) ns = make_node(ps);
  // A closed crossing curve starts and ends at the same point and gets one node for both ends. For
  // an open one, nodes that already exist at the end points are reused, so that curves can meet
  // there.
  NODE* ne = (pe == ps) ? ns : node_of_point(pe, intfc);
  if (ne == NULL) ne = make_node(pe);
  CURVE* curve = make_curve(-1, -1, ns, ne);
  if (curve == NULL || ns == NULL || ne == NULL) {
    screen("ERROR in split_surfaces_at_c_curves(), cannot make the curve of a crossing curve\n");
    clean_up(ERROR);
  }
  c->curve = curve;
  int nbonds = 0;
  // The walk stops at c->last and not at a NULL link, because the crossing bonds of a closed curve
  // may run on into the first. The bond chain gets NULL at both ends for the same reason.
  for (C_BOND* cb = c->first; cb != NULL; cb = (cb == c->last) ? NULL : cb->next) {
    cb->bond->prev = (cb == c->first || cb->prev == NULL) ? NULL : cb->prev->bond;
    cb->bond->next = (cb == c->last || cb->next == NULL) ? NULL : cb->next->bond;
    ++nbonds;
  }
  curve->first = c->first->bond;
  curve->last = c->last->bond;
  // A chain of n bonds has n + 1 points; for a closed curve the shared end point is counted twice.
  curve->num_points = nbonds + 1;
  // The first bond stands for the whole curve here: its tris tell on which surfaces, and with
  // which orientation, the curve becomes a boundary.
  for (BOND_TRI** bt = Bond_tris(curve->first); bt && *bt; ++bt)
    if ((*bt)->surface == c->s[0] || (*bt)->surface == c->s[1])
      install_curve_in_surface_bdry((*bt)->surface, curve, (*bt)->orient);
  // The bond records were made before the curve existed and were given no curve. Linking each one
  // again with the same tri and surface now sets it.
  for (BOND* b = curve->first; b != NULL; b = b->next)
    for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt)
      if ((*bt)->surface == c->s[0] || (*bt)->surface == c->s[1])
        link_tri_to_bond(*bt, (*bt)->tri, (*bt)->surface, b, curve);
}

// ---------------------------------------------------------------------------------------------
// Unphysical pieces at crossing curves

void mark_physical(NCLIST* list, SURFACE* s) {
  // Region r of a record lies between pieces r and r + 1, so piece k borders regions k - 1 and k:
  // piece 0 borders regions 3 and 0. A region is counted only when its flag first changes, which
  // keeps num_physical_regions equal to the number of flags set.
  for (NCLIST* ncl = list; ncl != NULL; ncl = ncl->next)
    for (int k = 0; k < 4; ++k) {
      if (ncl->NS[k].surface != s) continue;
      ncl->NS[k].physical = YES;
      for (int r : {(k + 3) % 4, k})
        if (!ncl->physical_region[r]) {
          ncl->physical_region[r] = YES;
          ++ncl->num_physical_regions;
        }
    }
}

// Makes one record per crossing curve, with the four pieces that meet there sorted by angle around
// the first bond. That cyclic order gives the region numbers their meaning, so nothing may reorder
// the entries later. The records are not freed here.
int set_nclist(INTERFACE* intfc, NCLIST** list) {
  debug_print("untan3d", "Entered %s()\n", "set_nclist");
  *list = NULL;
  NCLIST* tail = NULL;
  for (C_CURVE** pc = c_curves_of(intfc); pc && *pc; ++pc) {
    C_CURVE* c = *pc;
    BOND* b = (c->curve != NULL) ? c->curve->first : NULL;
    if (b == NULL) {
      puts("WARNING in set_nclist(), crossing curve without curve");
      debug_print("untan3d", "Left %s()\n", "set_nclist");
      return NO;
    }
    int nbt = 0;
    for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt) ++nbt;
    // A record describes exactly four pieces. Fewer come from a tangle through a shared vertex or
    // along a side, which the caller repairs otherwise: the step fails as with more.
    if (nbt != 4) {
      printf("WARNING in set_nclist(), unexpected case %d %s 4 surfaces\n", nbt, (nbt < 4) ? "<" : ">");
      debug_print("untan3d", "Left %s()\n", "set_nclist");
      return NO;
    }
    NCLIST* ncl = (NCLIST*)store(sizeof(NCLIST));
    if (ncl == NULL) {
      screen("ERROR in set_nclist(), cannot get memory\n");
      clean_up(ERROR);
    }
    std::memset(ncl, 0, sizeof(*ncl));
    double t[3];
    sub3(Coords(b->end), Coords(b->start), t);
    // Division by the bond length makes t a unit vector, so the cross products below are unit
    // vectors as well when the tri is nearly or exactly in line with the bond.
    for (int k = 0; k < 3; ++k) t[k] /= b->length;
    NCSURF ns[4];
    double w[4][3], n0[3];
    for (int j = 0; j < 4; ++j) {
      BOND_TRI* bt = Bond_tris(b)[j];
      ns[j].surface = bt->surface;
      ns[j].orient = bt->orient;
      ns[j].physical = NO;
      ns[j].area = kMinusInf;
      double n[3];
      unit_tri_normal(bt->tri, n);
      if (j == 0)
        for (int k = 0; k < 3; ++k) n0[k] = n[k];
      // w[j] lies in the plane of the tri at right angles to the bond. The orientation decides the
      // order of the product, because the tri lies on the other side of the bond when it runs
      // along it in the opposite direction.
      if (bt->orient == POSITIVE_ORIENTATION)
        cross3(t, n, w[j]);
      else if (bt->orient == NEGATIVE_ORIENTATION)
        cross3(n, t, w[j]);
      else {
        puts("WARNING in set_nclist(), unset orientation");
        debug_print("untan3d", "Left %s()\n", "set_nclist");
        return NO;
      }
    }
    int order[3] = {1, 2, 3};
    double ang[4] = {0.0, 0.0, 0.0, 0.0};
    // The angles are measured around the bond from the first piece, with w[0] and its normal n0 as
    // the two axes. Only the other three need sorting, as the first piece defines the zero angle.
    for (int j = 1; j < 4; ++j) ang[j] = angle(dot3(w[j], w[0]), dot3(w[j], n0));
    std::stable_sort(order, order + 3, [&](int a, int b2) { return ang[a] < ang[b2]; });
    ncl->NS[0] = ns[0];
    for (int j = 0; j < 3; ++j) ncl->NS[j + 1] = ns[order[j]];
    ncl->c_curve = c;
    ncl->num_surfaces = 4;
    // Collects each component once over both sides of the four pieces. The count later decides
    // whether a comparison of components may be used on this tangle.
    std::vector<COMPONENT> comps;
    for (int j = 0; j < 4; ++j)
      for (COMPONENT cc :
           {positive_component(ncl->NS[j].surface->hs), negative_component(ncl->NS[j].surface->hs)})
        if (std::find(comps.begin(), comps.end(), cc) == comps.end()) comps.push_back(cc);
    ncl->num_comps = (int)comps.size();
    ncl->prev = tail;
    if (tail != NULL)
      tail->next = ncl;
    else
      *list = ncl;
    tail = ncl;
  }
  debug_print("untan3d", "Left %s()\n", "set_nclist");
  return YES;
}

// A piece that is also bounded by a curve other than the crossing curves belongs to the interface
// as it was before the tangle, and is marked physical in every record where it appears.
void set_physical_surfaces_at_curve(INTERFACE* intfc, NCLIST* list) {
  debug_print("untan3d", "Entered %s()\n", "set_physical_surfaces_at_curve");
  for (CURVE** pc = intfc->curves; pc && *pc; ++pc) {
    int of_crossing = NO;
    for (NCLIST* ncl = list; ncl != NULL; ncl = ncl->next)
      if (ncl->c_curve->curve == *pc) of_crossing = YES;
    // Curves of crossings are skipped even when no record in the list refers to them. They bound
    // good and bad pieces alike and so prove nothing.
    for (C_CURVE** cc = c_curves_of(intfc); cc && *cc; ++cc)
      if ((*cc)->curve == *pc) of_crossing = YES;
    if (of_crossing) continue;
    for (SURFACE** s = (*pc)->pos_surfaces; s && *s; ++s) mark_physical(list, *s);
    for (SURFACE** s = (*pc)->neg_surfaces; s && *s; ++s) mark_physical(list, *s);
  }
  debug_print("untan3d", "Left %s()\n", "set_physical_surfaces_at_curve");
}

// The head must be passed by address, since the removed record may be the first one. Its own links
// are cleared, so a caller walking the list has to fetch the next record beforehand.
void remove_from_nclist(NCLIST* ncl, NCLIST** head) {
  if (ncl->prev != NULL) ncl->prev->next = ncl->next;
  if (ncl->next != NULL) ncl->next->prev = ncl->prev;
  if (*head == ncl) *head = ncl->next;
  ncl->prev = ncl->next = NULL;
}

int unphysical_fail() {
  puts("WARNING in delete_inconsistent_surfs(), delete_unphysical_surfaces_at_c_curve failed");
  return NO;
}

// Deletes the unphysical pieces at ncl and joins every record left with two pieces; *changed tells
// whether anything was deleted or joined.
int delete_unphysical_surfaces_at_c_curve(NCLIST* ncl, NCLIST** head, int* changed) {
  debug_print("untan3d", "Entered %s()\n", "delete_unphysical_surfaces_at_c_curve");
  for (int k = 0; k < 4; ++k) {
    NCSURF* e = &ncl->NS[k];
    // A piece already deleted has a NULL surface. This also covers a piece that occurs twice at
    // the same curve: the first deletion clears both entries.
    if (e->physical || e->surface == NULL) continue;
    SURFACE* S = e->surface;
    e->area = kMinusInf;
    e->orient = ORIENTATION_NOT_SET;
    e->physical = NO;
    if (!delete_surface(S)) return unphysical_fail();
    *changed = YES;
    // One piece may reach several crossing curves, so every record, including this one, has to
    // forget it before its surface pointer is used again.
    for (NCLIST* r = *head; r != NULL; r = r->next)
      for (int j = 0; j < 4; ++j) {
        NCSURF* f = &r->NS[j];
        if (f->surface != S) continue;
        f->surface = NULL;
        f->area = kMinusInf;
        f->orient = ORIENTATION_NOT_SET;
        f->physical = NO;
        --r->num_surfaces;
        // Deleting a piece merges the regions on either side of it, so a physical one makes the
        // other physical too. If pieces 0 and 1 are physical, regions 3, 0 and 1 are set; deleting
        // piece 2 then joins regions 1 and 2 and the count goes from 3 to 4. Deleting piece 3
        // changes nothing more.
        int a = (j + 3) % 4, b = j;
        if (r->physical_region[a] != r->physical_region[b]) {
          r->physical_region[a] = r->physical_region[b] = YES;
          ++r->num_physical_regions;
        }
      }
  }
  for (NCLIST* r = *head; r != NULL;) {
    NCLIST* next = r->next;
    // Two pieces left means that the curve no longer separates anything. All records are checked,
    // since the deletions above may have settled curves other than the one handled here.
    if (r->num_surfaces == 2) {
      CURVE* curve = r->c_curve->curve;
      SURFACE *s1 = NULL, *s2 = NULL;
      SURFACE* joined = NULL;
      if (!find_surfaces_to_join_at_curve(curve, &s1, &s2) || (joined = join_surfaces(curve)) == NULL)
        return unphysical_fail();
      *changed = YES;
      // The record leaves the list once its curve has been joined, so an empty list means that
      // every tangle is resolved.
      remove_from_nclist(r, head);
      // The join replaces two surfaces by one, and the other records must follow or they would go
      // on to use surfaces that are gone. The physical flags stay as they were.
      for (NCLIST* o = *head; o != NULL; o = o->next)
        for (int j = 0; j < 4; ++j)
          if (o->NS[j].surface == s1 || o->NS[j].surface == s2) o->NS[j].surface = joined;
    }
    r = next;
  }
  debug_print("untan3d", "Left %s()\n", "delete_unphysical_surfaces_at_c_curve");
  return YES;
}

// Takes half the length of each tri's normal as its area, which fits a normal formed as the cross
// product of two sides.
double surface_area(SURFACE* s) {
  double a = 0.0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    const double* N = Tri_normal(t);
    a += 0.5 * std::sqrt(dot3(N, N));
  }
  return a;
}

int delete_failed(const char* warning) {
  if (warning != NULL) puts(warning);
  debug_print("untan3d", "Left %s()\n", "delete_inconsistent_surfs");
  return NO;
}

// ---------------------------------------------------------------------------------------------
// The untangling

int inside_grid(const double* x, const RECT_GRID* gr) {
  // The bounds belong to the grid: a point exactly on a face counts as inside.
  for (int d = 0; d < 3; ++d)
    if (x[d] < gr->L[d] || x[d] > gr->U[d]) return NO;
  return YES;
}

// A single corner of a single crossed tri inside the grid is enough to keep the whole curve.
// Corners are tested instead of the crossing points, so a curve just outside stays if its tris
// reach in.
int c_curve_in_grid(C_CURVE* c) {
  const RECT_GRID* gr = computational_grid(c->interface != NULL ? c->interface : current_interface());
  for (C_BOND* cb = c->first; cb != NULL; cb = (cb == c->last) ? NULL : cb->next)
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 3; ++k)
        if (cb->s[i].t != NULL && inside_grid(Coords(Point_of_tri(cb->s[i].t)[k]), gr)) return YES;
  return NO;
}

// Has to run before the retriangulation, while the workspace of a crossed tri still holds its list
// of crossing bonds and not a triangulation record.
void remove_c_curves_outside_grid(INTERFACE* intfc) {
  C_CURVE** list = c_curves_of(intfc);
  for (int i = 0; list != NULL && list[i] != NULL;) {
    C_CURVE* c = list[i];
    if (c_curve_in_grid(c)) {
      ++i;
      continue;
    }
    // Its crossing bonds leave their tris' crossing lists: left there, the retriangulation would
    // cut along bonds that no curve owns.
    for (C_BOND* cb = c->first; cb != NULL; cb = (cb == c->last) ? NULL : cb->next)
      for (int k = 0; k < 2; ++k) {
        TRI* t = cb->s[k].t;
        if (t == NULL || Tri_workspace(t) == NULL) continue;
        C_BOND** cl = (C_BOND**)Tri_workspace(t);
        delete_from_pointers_if_present(cb, &cl);
        // The removal can change the list pointer itself, so it is written back. An emptied list
        // is skipped when the records for the surface are set up.
        Tri_workspace(t) = (POINTER)cl;
      }
    delete_from_pointers(c, &intfc->c_curves);
    // A surface that crosses itself is both s[0] and s[1] of the curve, and the curve is then
    // taken off its list only once.
    if (c->s[0] != NULL) delete_from_pointers_if_present(c, &c->s[0]->c_curves);
    if (c->s[1] != NULL && c->s[1] != c->s[0]) delete_from_pointers_if_present(c, &c->s[1]->c_curves);
    list = c_curves_of(intfc);
    // After a removal the list is fetched again and the scan starts over, as neither its address
    // nor its order is relied on.
    i = 0;
  }
}

// The point of tri t where the states of a crossing-bond end x are taken: the end's foot on side k of
// t when the bond puts the end inside that side, else x itself. Two side crossings, one of each tri,
// that lie within the crossing tolerance along the crossing line make one end at their midpoint, up to
// half the tolerance over the sine of the tris' angle beyond one tri's side: interpolated there, the
// states would be extrapolated, and on a small tri a weight would fall below its tolerance.
void state_point_on_tri(const C_SURF_FLAG& flag, TRI* t, const double* x, double tol, double* on_t) {
  const int k = flag.tri_side_index;
  if (flag.on_bdry && flag.edge_vertex && k >= 0 && k < 3) {
    int end;
    (void)line_point_projection(on_t, &end, x, Coords(Point_of_tri(t)[k]),
                                Coords(Point_of_tri(t)[(k + 1) % 3]), tol);
    return;
  }
  for (int d = 0; d < 3; ++d) on_t[d] = x[d];
}

// Interpolates the left and right states at the start or end of cb on surface s[i]'s tri t into the
// slots of cb; NO when the point lies off a tri beyond the weights' tolerance.
int interpolate_c_bond_states(Front* front, C_CURVE* c, C_BOND* cb, int at_start) {
  // Each call fills four slots: the left and right state on each of the two crossed tris. The
  // corner states come from the tris as they were before cutting, so this must be done before the
  // retriangulation replaces them.
  F_C_BOND* f = f_c_bond(cb);
  const double* x = Coords(at_start ? cb->start : cb->end);
  const double tol = cross_tolerance(front->interf);
  // An interpolator set on the front takes precedence, with linear interpolation as the fallback.
  TRI_STATE_INTERPOLATOR interp = (front->_tri_state_interpolator != NULL) ? front->_tri_state_interpolator
                                                                           : linear_tri_state_interpolator;
  for (int i = 0; i < 2; ++i) {
    TRI* t = cb->s[i].t;
    HYPER_SURF* hs = c->s[i]->hs;
    POINT** p = Point_of_tri(t);
    Locstate sl[3], sr[3];
    for (int k = 0; k < 3; ++k) slsr(p[k], Hyper_surf_element_of_tri(t), hs, &sl[k], &sr[k]);
    double w[3], on_t[3];
    state_point_on_tri(at_start ? cb->s[i].start_flag : cb->s[i].end_flag, t, x, tol, on_t);
    // A point too far off the tri can be reported to the caller as an ordinary failure, whereas a
    // failing interpolator below ends the run.
    if (!tri_interpolation_weights(on_t, t, w, c->s[i]->interface)) return NO;
    for (int side = 0; side < 2; ++side) {
      Locstate* vs = side ? sr : sl;
      // Each slot gets a state of its own, allocated here and filled by the interpolator, before
      // its address is stored in the bond.
      Locstate st = alloc_intfc_state(front->interf, front->sizest);
      if (!interp(w[0], w[1], w[2], Coords(p[0]), vs[0], Coords(p[1]), vs[1], Coords(p[2]), vs[2],
                  front->rect_grid, st)) {
        screen(
            "ERROR in set_states_at_cross_points(), tri_interpolate_states() fails on the %s side of surface "
            "%d%s\n",
            side ? "positive" : "negative", i, at_start ? " at start of c_curve" : "");
        clean_up(ERROR);
      }
      if (at_start)
        (side ? f->right_start_c_bond_state : f->left_start_c_bond_state)[i] = st;
      else
        (side ? f->right_end_c_bond_state : f->left_end_c_bond_state)[i] = st;
    }
  }
  return YES;
}

}  // namespace

// Interpolates at the start of the first bond and at the end of every bond, so a curve of three
// bonds needs four evaluations. Curves without bonds are passed over.
int set_states_at_cross_points(Front* front, INTERFACE* intfc) {
  for (C_CURVE** pc = c_curves_of(intfc); pc && *pc; ++pc) {
    C_CURVE* c = *pc;
    if (c->first == NULL) continue;
    if (!interpolate_c_bond_states(front, c, c->first, YES)) return NO;
    for (C_BOND* cb = c->first; cb != NULL; cb = (cb == c->last) ? NULL : cb->next) {
      // An inner point is the end of one bond and the start of the next. Taking the start states
      // from the previous bond keeps them identical there, which requires the bonds to be visited
      // in order.
      if (cb->prev != NULL && cb != c->first) {
        F_C_BOND *f = f_c_bond(cb), *pf = f_c_bond(cb->prev);
        for (int i = 0; i < 2; ++i) {
          f->left_start_c_bond_state[i] = pf->left_end_c_bond_state[i];
          f->right_start_c_bond_state[i] = pf->right_end_c_bond_state[i];
        }
      }
      if (!interpolate_c_bond_states(front, c, cb, NO)) return NO;
    }
  }
  return YES;
}

namespace {

// An inconsistent interface ends the run here and is not returned as a failure. The callers reach
// this only with debugging switched on.
void check_consistency(INTERFACE* intfc, const char* before, const char* fatal, const char* after) {
  puts(before);
  if (!consistent_interface(intfc)) {
    screen("ERROR in scalar_unravel_3d(), %s\n", fatal);
    clean_up(ERROR);
  }
  puts(after);
}

// Gives the caller back its current interface on every failure. The changes already made to the
// front's interface are not undone.
int unravel_failed(INTERFACE* save, const char* warning) {
  set_current_interface(save);
  puts(warning);
  debug_print("untan3d", "Left %s()\n", "scalar_unravel_3d");
  return NO;
}

}  // namespace

void print_triangulateio(struct triangulateio* io) {
  printf("triangulateio structure 0x%p\n", (void*)io);
  printf("\tnumberofpoints = %d\n", io->numberofpoints);
  for (int i = 0; i < io->numberofpoints && io->pointlist != NULL; ++i)
    printf("\tpoint %d = %g %g\n", i, io->pointlist[2 * i], io->pointlist[2 * i + 1]);
  if (io->numberofsegments > 0 && io->segmentlist != NULL) {
    printf("\tnumberofsegments = %d\n", io->numberofsegments);
    for (int i = 0; i < io->numberofsegments; ++i)
      printf("\tsegment %d = %d %d\n", i, io->segmentlist[2 * i], io->segmentlist[2 * i + 1]);
  }
  if (io->numberoftriangles > 0 && io->trianglelist != NULL) {
    printf("\tnumberoftriangles = %d\n", io->numberoftriangles);
    for (int i = 0; i < io->numberoftriangles; ++i) {
      const int* t = io->trianglelist + 3 * i;
      const int* n = (io->neighborlist != NULL) ? io->neighborlist + 3 * i : NULL;
      printf("\ttriangle %d = %d %d %d, neighbors = %d %d %d\n", i, t[0], t[1], t[2], n ? n[0] : -1,
             n ? n[1] : -1, n ? n[2] : -1);
    }
  }
  printf("end triangulateio structure 0x%p\n", (void*)io);
}

// Works in four passes over the surface: collect the crossed tris, triangulate each one, stitch
// the sides, remove the old tris. Each pass needs the one before it finished for all tris, so they
// cannot be merged into one loop. A surface without crossing curves is left alone.
int cdt_retriangulate_surface_along_c_curves(SURFACE* surf) {
  static const char* kName = "cdt_retriangulate_surface_along_c_curves";
  debug_print("untan3d", "Entered %s()\n", kName);
  if (surf->c_curves == NULL || surf->c_curves[0] == NULL) {
    debug_print("untan3d", "Left %s()\n", kName);
    return YES;
  }
  INTERFACE* intfc = surf->interface;
  Cdt* head = NULL;
  std::unordered_set<Cdt*> crossed;
  for (C_CURVE** pc = surf->c_curves; *pc != NULL; ++pc) {
    C_CURVE* c = *pc;
    if (debugging("untan3d"))
      printf("Setting up cdt's along c_curve %p of surface %llu\n", (void*)c, surface_number(surf));
    int idx[2], nidx = 0;
    // A surface crossed by another appears once on the curve. One that crosses itself appears as
    // both, and then both tris of each bond have to be cut.
    if (c->s[0] == surf) {
      idx[nidx++] = 0;
      if (c->s[1] == surf) idx[nidx++] = 1;
    } else if (c->s[1] == surf) {
      idx[nidx++] = 1;
    } else {
      screen("ERROR in cdt_retriangulate_surface_along_c_curves(), surfaces on c_curve do not match surf\n");
      clean_up(ERROR);
    }
    for (C_BOND* cb = c->first; cb != NULL; cb = (cb == c->last) ? NULL : cb->next)
      for (int m = 0; m < nidx; ++m) {
        int i = idx[m];
        cb->c_curve = c;
        TRI* t = cb->s[i].t;
        C_BOND** list = (C_BOND**)Tri_workspace(t);
        if (debugging("untan3d")) {
          int count = 0;
          for (C_BOND** l = list; l && *l; ++l) ++count;
          printf("c_bond %p TRI %llu  c_bond count = %d\n", (void*)cb, tri_number(t, intfc), count);
        }
        // A tri crossed by several bonds is met several times, but its list holds all of them. The
        // first visit takes the list and clears the workspace, so later visits stop here and each
        // tri gets one record.
        if (list == NULL || list[0] == NULL) continue;
        Cdt* cdt = (Cdt*)store(sizeof(Cdt));
        if (cdt == NULL) {
          screen("ERROR in cdt_retriangulate_surface_along_c_curves(), cannot get memory\n");
          clean_up(ERROR);
        }
        std::memset(cdt, 0, sizeof(*cdt));
        cdt->c_bonds = list;
        cdt->surf = surf;
        cdt->tri = t;
        cdt->isurf = i;
        cdt->next = head;
        head = cdt;
        crossed.insert(cdt);
        Tri_workspace(t) = NULL;
      }
  }
  // Stitching compares the segments of two neighbouring tris, so no side is touched until all the
  // crossed tris have been triangulated.
  for (Cdt* cdt = head; cdt != NULL; cdt = cdt->next)
    if (!cdt_triangulate_one_tri(cdt)) {
      puts("WARNING in in cdt_retriangulate_surface_along_c_curves(), cdt_triangulate_one_tri() failed!");
      return cdt_failed(kName);
    }
  for (Cdt* cdt = head; cdt != NULL; cdt = cdt->next) {
    if (debugging("untan3d")) {
      printf("Stiching tri - ");
      print_tri(cdt->tri, intfc);
    }
    for (int k = 0; k < 3; ++k) {
      if (cdt->side[k].done_stiching) continue;
      if (!stitch_side(cdt, k, crossed)) return cdt_failed(kName);
      cdt->side[k].done_stiching = YES;
    }
  }
  // The old tris go last, because stitching finds its way between neighbours through them.
  for (Cdt* cdt = head; cdt != NULL; cdt = cdt->next) {
    TRI* t = cdt->tri;
    // Its bond links now belong to the new tris: drop them here so the removal leaves them alone.
    for (int k = 0; k < 3; ++k)
      if (is_side_bdry(t, k)) t->neighbor[k] = NULL;
    Boundary_tri(t) = 0;
    remove_tri_from_surface(t, surf, NO);
  }
  debug_print("untan3d", "Left %s()\n", kName);
  return YES;
}

// Makes the interface curves, paints the pieces that touch them, gives every piece a surface of
// its own and deletes the emptied surfaces. All surfaces must have been retriangulated first,
// since the paint stops only at linked bonds. A curve that already has an interface curve keeps
// it.
int split_surfaces_at_c_curves(INTERFACE* intfc) {
  static const char* kName = "split_surfaces_at_c_curves";
  debug_print("untan3d", "Entered %s()\n", kName);
  if (debugging("untan3d")) {
    puts("Interface into split_surfaces_at_c_curves()");
    print_interface(intfc);
  }
  for (C_CURVE** pc = c_curves_of(intfc); pc && *pc; ++pc)
    if ((*pc)->curve == NULL && (*pc)->first != NULL) make_curve_of_c_curve(*pc, intfc);

  // Zero marks a tri as unpainted, which is why the colours start at 1.
  null_tri_array_numbers(intfc);
  int color = 1, count = 0;
  for (C_CURVE** pc = c_curves_of(intfc); pc && *pc; ++pc) {
    if ((*pc)->curve == NULL) continue;
    // The tris on the first bond of a curve are enough as seeds. Two surfaces crossing in one
    // curve give four seeds and up to four colours, or fewer when a piece runs round the end of
    // the curve and meets it from both sides.
    for (BOND_TRI** bt = Bond_tris((*pc)->curve->first); bt && *bt; ++bt) {
      if (Tri_index((*bt)->tri) != 0) continue;
      if (count == max_ncolors) grow_color_tables();
      olds[count] = (*bt)->surface;
      num_tris_of_color[count] = paint_component((*bt)->tri, color);
      colors[count] = color;
      ++color;
      ++count;
    }
  }
  if (debugging("untan3d")) printf("%d colors used\n", count);

  for (int i = 0; i < count; ++i) {
    CURVE** pos = NULL;
    CURVE** neg = NULL;
    // Collects the crossing curves that bound this piece, by orientation. A piece that touches one
    // curve from both sides enters it in both lists; uniqueness applies only within a list.
    for (C_CURVE** pc = c_curves_of(intfc); pc && *pc; ++pc) {
      CURVE* curve = (*pc)->curve;
      if (curve == NULL) continue;
      for (BOND_TRI** bt = Bond_tris(curve->first); bt && *bt; ++bt) {
        if (Tri_index((*bt)->tri) != colors[i]) continue;
        if ((*bt)->orient == POSITIVE_ORIENTATION) {
          if (!unique_add_to_pointers(curve, &pos)) {
            screen(
                "ERROR in split_surfaces_at_c_curves(), unique_add_to_pointers() failed for "
                "POSITIVE_ORIENTATION\n");
            clean_up(ERROR);
          }
        } else if ((*bt)->orient == NEGATIVE_ORIENTATION) {
          if (!unique_add_to_pointers(curve, &neg)) {
            screen(
                "ERROR in split_surfaces_at_c_curves(), unique_add_to_pointers() failed for "
                "NEGATIVE_ORIENTATION\n");
            clean_up(ERROR);
          }
        } else {
          return split_failed("WARNING in split_surfaces_at_c_curves(), inconsistent curve orientation");
        }
      }
    }
    news[i] = copy_surface(olds[i], pos, neg, NO);
    for (TRI* t = first_tri(olds[i]); !at_end_of_tri_list(t, olds[i]);) {
      // The successor is read before the tri changes lists, because the move overwrites its links.
      TRI* next = t->next;
      if (Tri_index(t) == colors[i]) {
        remove_tri_from_surface(t, olds[i], YES);
        insert_tri_at_tail_of_list(t, news[i]);
      }
      t = next;
    }
  }
  if (debugging("untan3d"))
    for (int i = 0; i < count; ++i)
      printf("New surface %llu has color %d, old surface = %llu\n", surface_number(news[i]), colors[i],
             surface_number(olds[i]));

  for (int i = 0; i < count; ++i) {
    SURFACE* s = olds[i];
    // Every tri of an old surface must have been painted and moved. A part of the surface that no
    // crossing curve touches has no colour, so it stays behind and makes the split fail here.
    if (!no_tris_on_surface(s))
      return split_failed(
          "WARNING in split_surfaces_at_c_curves(), triangles remain on surface to be deleted");
    // A surface cut into two pieces is listed twice, once per colour, and has already been deleted
    // when its second entry comes up.
    if (!pointer_is_in_array(s, intfc->surfaces)) continue;
    int ok = YES;
    // Each removal shortens the list, so the loop keeps taking the first entry until none is left.
    // The boundary curves come off before the surface is deleted because the new pieces go on
    // using them.
    while (ok && s->pos_curves != NULL && s->pos_curves[0] != NULL)
      ok = remove_curve_from_surface_bdry(s, s->pos_curves[0], POSITIVE_ORIENTATION);
    while (ok && s->neg_curves != NULL && s->neg_curves[0] != NULL)
      ok = remove_curve_from_surface_bdry(s, s->neg_curves[0], NEGATIVE_ORIENTATION);
    if (!ok || !delete_surface(s)) {
      printf("WARNING in split_surfaces_at_c_curves(), can't delete old surface %llu\n", surface_number(s));
      return split_failed(NULL);
    }
  }

  // State interpolation is switched on only for the sorting, and the former setting is put back on
  // success and on failure alike.
  int save_interp = interpolate_intfc_states(intfc);
  interpolate_intfc_states(intfc) = YES;
  if (!sort_bond_tris(intfc)) {
    interpolate_intfc_states(intfc) = save_interp;
    return split_failed("WARNING in split_surfaces_at_c_curves(), sort_bond_tris() failed");
  }
  interpolate_intfc_states(intfc) = save_interp;
  debug_print("untan3d", "Left %s()\n", kName);
  return YES;
}

void print_nclist(NCLIST* ncl, INTERFACE* intfc) {
  printf("NCLIST structure 0x%p, prev 0x%p, next 0x%p\n", (void*)ncl, (void*)ncl->prev, (void*)ncl->next);
  printf("num_comps = %d\n", ncl->num_comps);
  printf("num_physical_regions = %d\n", ncl->num_physical_regions);
  printf("num_surfaces = %d\n", ncl->num_surfaces);
  printf("physical_region = %s %s %s %s\n", y_or_n(ncl->physical_region[0]), y_or_n(ncl->physical_region[1]),
         y_or_n(ncl->physical_region[2]), y_or_n(ncl->physical_region[3]));
  printf("physical_surf = %s %s %s %s\n", y_or_n(ncl->NS[0].physical), y_or_n(ncl->NS[1].physical),
         y_or_n(ncl->NS[2].physical), y_or_n(ncl->NS[3].physical));
  print_c_curve(ncl->c_curve, intfc);
  for (int k = 0; k < 4; ++k) {
    NCSURF* e = &ncl->NS[k];
    printf("ncl->NS[%d] - ", k);
    printf("NCSURF structure 0x%p\n", (void*)e);
    printf("surface = %llu\n", surface_number(e->surface));
    printf("orient = %s\n", orientation_name(e->orient));
    printf("physical = %s\n", y_or_n(e->physical));
    printf("area = %g\n", e->area);
    printf("End NCSURF structure 0x%p\n", (void*)e);
  }
  printf("End NCLIST structure 0x%p\n", (void*)ncl);
}

// Acts on records with exactly three physical regions, where a single region is left over as the
// inside of the tangle. Two physical neighbours, such as pieces 0 and 1, give that count, while
// the opposite pieces 0 and 2 already border all four regions and leave nothing to delete.
int delete_detected_unphysical_surfaces(NCLIST** list) {
  debug_print("untan3d", "Entered %s()\n", "delete_detected_unphysical_surfaces");
  NCLIST* head = *list;
  // A record resolved without any change stays in the list; the scan restarts only after a change,
  // so such a record cannot hold the scan for ever.
  for (NCLIST* ncl = head; ncl != NULL;) {
    if (ncl->num_physical_regions != 3) {
      ncl = ncl->next;
      continue;
    }
    int changed = NO;
    NCLIST* next = ncl->next;
    if (!delete_unphysical_surfaces_at_c_curve(ncl, &head, &changed)) {
      *list = head;
      debug_print("untan3d", "Left %s()\n", "delete_detected_unphysical_surfaces");
      return NO;
    }
    // A change can raise the count of a record already passed, or remove the one saved as next, so
    // the scan goes back to the new head. It ends because every change deletes a surface or
    // removes a record.
    ncl = changed ? head : next;
  }
  *list = head;
  debug_print("untan3d", "Left %s()\n", "delete_detected_unphysical_surfaces");
  return YES;
}

// Succeeds only when the list of records is empty at the end. The first pass uses the curves from
// before the tangle as evidence; what remains gets a second pass with evidence from the
// components.
int delete_inconsistent_surfs(INTERFACE* intfc) {
  debug_print("untan3d", "Entered %s()\n", "delete_inconsistent_surfs");
  if (debugging("untan3d")) {
    puts("Interface into delete_inconsistent_surfs()");
    print_interface(intfc);
  }
  NCLIST* list = NULL;
  if (!set_nclist(intfc, &list))
    return delete_failed("WARNING in delete_inconsistent_surfs(), set_nclist() failed");
  if (debugging("untan3d")) {
    int n = 0;
    for (NCLIST* ncl = list; ncl != NULL; ncl = ncl->next) ++n;
    printf("detected %d tangles to resolve\n", n);
    for (NCLIST* ncl = list; ncl != NULL; ncl = ncl->next) print_nclist(ncl, intfc);
  }
  set_physical_surfaces_at_curve(intfc, list);
  if (!delete_detected_unphysical_surfaces(&list))
    return delete_failed(
        "WARNING in delete_inconsistent_surfs(), delete_detected_unphysical_surfaces() failed on first pass");
  if (list != NULL) {
    for (NCLIST* ncl = list; ncl != NULL; ncl = ncl->next) {
      // The component test is applied only where two components meet and just two regions are
      // known to be physical, one short of the three that the deletion needs.
      if (ncl->num_comps != 2 || ncl->num_physical_regions != 2) continue;
      for (int k = 0; k < 4; ++k) {
        if (ncl->physical_region[k]) continue;
        NCSURF* A = &ncl->NS[k];
        NCSURF* B = &ncl->NS[(k + 1) % 4];
        if (A->surface == NULL || B->surface == NULL) continue;
        COMPONENT a = (A->orient == POSITIVE_ORIENTATION) ? positive_component(A->surface->hs)
                                                          : negative_component(A->surface->hs);
        COMPONENT b = (B->orient == NEGATIVE_ORIENTATION) ? positive_component(B->surface->hs)
                                                          : negative_component(B->surface->hs);
        // Marking the piece makes the regions on both sides of it physical, in every record that
        // holds it. This can bring a count from 2 to 3 and so let the second pass resolve the
        // tangle.
        if (a != b) mark_physical(list, A->surface);
      }
    }
    if (!delete_detected_unphysical_surfaces(&list))
      return delete_failed(
          "WARNING in delete_inconsistent_surfs(), delete_detected_unphysical_surfaces() failed on second "
          "pass");
  }
  if (list != NULL) {
    int n = 0;
    for (NCLIST* ncl = list; ncl != NULL; ncl = ncl->next) {
      ++n;
      // The areas serve only the printout of an unresolved tangle and have no part in choosing
      // which pieces go.
      for (int k = 0; k < 4; ++k)
        if (ncl->NS[k].surface != NULL) ncl->NS[k].area = surface_area(ncl->NS[k].surface);
    }
    printf("WARNING in delete_inconsistent_surfs(), %d unresolved tangles\n", n);
    puts("Tangled interface");
    print_interface(intfc);
    for (NCLIST* ncl = list; ncl != NULL; ncl = ncl->next) print_nclist(ncl, intfc);
    return delete_failed(NULL);
  }
  debug_print("untan3d", "Left %s()\n", "delete_inconsistent_surfs");
  return YES;
}

// Runs the stages in a fixed order: the states are taken from uncut tris, the cutting uses those
// states, the split needs the bonds made by the cutting, and the deletion needs the curves and
// surfaces made by the split. The caller's current interface is restored on every return.
int scalar_unravel_3d(Front* front, CROSS** cross) {
  debug_print("untan3d", "Entered %s()\n", "scalar_unravel_3d");
  INTERFACE* save = current_interface();
  INTERFACE* intfc = front->interf;
  set_current_interface(intfc);
  // With no crossings there is nothing to untangle, and this counts as success. The list is only
  // tested here; the work below goes by the crossing curves stored on the interface.
  if (cross == NULL || *cross == NULL) {
    set_current_interface(save);
    debug_print("untan3d", "Left %s()\n", "scalar_unravel_3d");
    return YES;
  }
  if (debugging("untan3d")) {
    puts("Tangled interface");
    print_interface(intfc);
    check_consistency(intfc, "checking consistency of input interface", "inconsistent input interface",
                      "input interface is consistent");
  }
  // Curves outside the grid go first, so that no later stage spends work on them or fails because
  // of them.
  remove_c_curves_outside_grid(intfc);
  if (!set_states_at_cross_points(front, intfc))
    return unravel_failed(save, "WARNING in scalar_unravel_3d(), set_states_at_cross_points() failed");

  start_clock("constraint_delaunay_tri");
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    if (!cdt_retriangulate_surface_along_c_curves(*s)) {
      // The clock is stopped on the failure path too, so that every start has its stop.
      stop_clock("constraint_delaunay_tri");
      return unravel_failed(
          save, "WARNING in scalar_unravel_3d(), cdt_retriangulate_surface_along_c_curves() failed");
    }
  stop_clock("constraint_delaunay_tri");

  start_clock("split_surfaces_at_c_curves");
  if (!split_surfaces_at_c_curves(intfc)) {
    stop_clock("split_surfaces_at_c_curves");
    return unravel_failed(save, "WARNING in scalar_unravel_3d(), split_surfaces_at_c_curves() failed");
  }
  stop_clock("split_surfaces_at_c_curves");
  if (debugging("untan3d"))
    check_consistency(intfc,
                      "checking consistency of tris on surface after\nconstrained delaunay triangulation, "
                      "stitching and curve insertion",
                      "retriangulation produces an inconsistent interface",
                      "interface is consistent after retriangulation, stitching and curve insertion");

  start_clock("delete_inconsistent_surf");
  if (!delete_inconsistent_surfs(intfc)) {
    stop_clock("delete_inconsistent_surf");
    return unravel_failed(save, "WARNING in scalar_unravel_3d(), delete_inconsistent_surfs() failed");
  }
  stop_clock("delete_inconsistent_surf");

  if (debugging("untan3d")) {
    puts("Untangled interface");
    print_interface(intfc);
    check_consistency(intfc, "Check interface consistency before leaving",
                      "inconsistent interface at end of untangle", "Interface is consistent!");
  }
  set_current_interface(save);
  debug_print("untan3d", "Left %s()\n", "scalar_unravel_3d");
  return YES;
}

// Brings all the process-wide tables back to their starting values. The arrays are freed before
// the records are zeroed, since zeroing first would lose their addresses.
void reset_untangle3d_for_tests() {
  free_triangulateio_output(&out);
  free_these(2, in.pointlist, in.segmentlist);
  std::memset(&in, 0, sizeof(in));
  std::memset(&out, 0, sizeof(out));
  in_points_capacity = in_segments_capacity = 0;
  // Zeroing the input record also wiped its options, so the next triangulation has to set them
  // again.
  options_set = NO;
  f_ree(newtris, "newtris");
  newtris = NULL;
  max_n_newtris = 0;
  free_these(4, colors, num_tris_of_color, olds, news);
  colors = num_tris_of_color = NULL;
  olds = news = NULL;
  // Zero makes the next split allocate the colour tables from their first size instead of copying
  // from the freed ones.
  max_ncolors = 0;
}
