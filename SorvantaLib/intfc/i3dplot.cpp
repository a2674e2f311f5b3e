// The projected line drawing of a three-dimensional interface in the plot-command stream: every
// triangle edge is rotated by a fixed view, cut into the pieces no other triangle hides and drawn in
// picture coordinates, one frame per call. The stream "plots/test.<process>" is opened at the first
// call and kept open; each frame is flushed and checked. Rotated coordinates are (x, y, depth), larger depth
// nearer the viewer; an edge shared by two triangles is drawn only with the first of them in list order.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "int.h"

namespace {

struct Vec3 {
  double x[3];
};

struct Piece {
  Vec3 a, b;
};

FILE* plotfile = NULL;
bool first = true;
double M[3][3];
double VX[3], VY[3];
double xl, yl, xu, yu;

Vec3 rotate(const double* p) {
  Vec3 y;
  for (int i = 0; i < 3; ++i) y.x[i] = M[i][0] * p[0] + M[i][1] * p[1] + M[i][2] * p[2];
  return y;
}

double picture_x(const Vec3& y) {
  return VX[0] * y.x[0] + VX[1] * y.x[1] + VX[2] * y.x[2];
}

double picture_y(const Vec3& y) {
  return VY[0] * y.x[0] + VY[1] * y.x[1] + VY[2] * y.x[2];
}

Vec3 along(const Vec3& a, const Vec3& b, double s) {
  Vec3 p;
  for (int i = 0; i < 3; ++i) p.x[i] = a.x[i] + s * (b.x[i] - a.x[i]);
  return p;
}

bool coincide(const Vec3& p, const Vec3& q, double tol) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(p.x[i] - q.x[i]) > tol) return false;
  return true;
}

std::string plot_file_name(void) {
  return std::string("plots/test.") + right_flush(pp_mynode(), count_digits(pp_numnodes()));
}

void open_3d_plot_file(void) {
  std::string name = plot_file_name();
  plotfile = fopen(name.c_str(), "w");
  if (plotfile == NULL) {
    screen("ERROR in open_3d_plot_file(), can't open %s\n", name.c_str());
    clean_up(ERROR);
  }
  if (debugging("nobuf")) setbuf(plotfile, NULL);
  fopenpl(plotfile);
}

void set_view(void) {
  static const double view[3][3] = {{0.7592566023652966, 0.5137036136868536, 0.399547255089775},
                                    {0, 0.6139406135149204, -0.7893522173763262},
                                    {-0.6507913734559686, 0.5993208826346624, 0.4661384642714041}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) M[i][j] = view[i][j];
  VX[0] = 0.8922139797380213, VX[1] = 0.45161290322580644, VX[2] = 0;
  VY[0] = 0.45161290322580644, VY[1] = -0.8922139797380213, VY[2] = 0;
}

// The picture window around the projected virtual domain, square and with a margin.
void set_window(const RECT_GRID* gr) {
  double Xmin = 1000, Xmax = -1000, Ymin = 1000, Ymax = -1000;
  for (int corner = 0; corner < 8; ++corner) {
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = ((corner >> i) & 1) ? gr->VU[i] : gr->VL[i];
    Vec3 y = rotate(p);
    Xmin = std::min(Xmin, picture_x(y)), Xmax = std::max(Xmax, picture_x(y));
    Ymin = std::min(Ymin, picture_y(y)), Ymax = std::max(Ymax, picture_y(y));
  }
  double dX = Xmax - Xmin, dY = Ymax - Ymin;
  if (dX > dY) {
    double t = 0.1 * dX, yc = 0.5 * (Ymin + Ymax);
    xl = Xmin - t, xu = Xmax + t;
    yl = yc - 0.5 * dX - t, yu = yc + 0.5 * dX + t;
  } else {
    double t = 0.05 * dX, xc = 0.5 * (Xmin + Xmax);
    yl = Ymin - t, yu = Ymax + t;
    xl = xc - 0.5 * dY - t, xu = xc + 0.5 * dY + t;
  }
}

// One triangle in rotated coordinates with the plane through its corners.
class Occluder {
 public:
  explicit Occluder(const Vec3* c) : c_(c) {
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) u[i] = c[1].x[i] - c[0].x[i], v[i] = c[2].x[i] - c[0].x[i];
    n_[0] = u[1] * v[2] - u[2] * v[1];
    n_[1] = u[2] * v[0] - u[0] * v[2];
    n_[2] = u[0] * v[1] - u[1] * v[0];
  }
  // A triangle seen edge-on covers no area of the picture.
  bool covers_area() const { return n_[2] != 0.0; }
  double plane_depth(const Vec3& p) const {
    return c_[0].x[2] - (n_[0] * (p.x[0] - c_[0].x[0]) + n_[1] * (p.x[1] - c_[0].x[1])) / n_[2];
  }
  bool in_front(const Vec3& p) const { return p.x[2] > plane_depth(p); }
  bool inside(const Vec3& p) const {
    double d0 = orient(c_[0], c_[1], p), d1 = orient(c_[1], c_[2], p), d2 = orient(c_[2], c_[0], p);
    return (d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0);
  }
  // Parameters s on a->b and t on side j (corner j to corner j + 1) of a crossing strictly inside both.
  bool crosses_side(const Vec3& a, const Vec3& b, int j, double* s, double* t) const {
    const Vec3& c = c_[j];
    const Vec3& d = c_[(j + 1) % 3];
    double r0 = b.x[0] - a.x[0], r1 = b.x[1] - a.x[1];
    double q0 = d.x[0] - c.x[0], q1 = d.x[1] - c.x[1];
    double den = r0 * q1 - r1 * q0;
    if (den == 0.0) return false;
    double w0 = c.x[0] - a.x[0], w1 = c.x[1] - a.x[1];
    *s = (w0 * q1 - w1 * q0) / den;
    *t = (w0 * r1 - w1 * r0) / den;
    return *s > 0 && *s < 1 && *t > 0 && *t < 1;
  }
  // The depth of side j at parameter t.
  double side_depth(int j, double t) const { return along(c_[j], c_[(j + 1) % 3], t).x[2]; }
  int corner_at(const Vec3& p, double tol) const {
    for (int k = 0; k < 3; ++k)
      if (coincide(p, c_[k], tol)) return k;
    return -1;
  }

 private:
  static double orient(const Vec3& a, const Vec3& b, const Vec3& p) {
    return (b.x[0] - a.x[0]) * (p.x[1] - a.x[1]) - (b.x[1] - a.x[1]) * (p.x[0] - a.x[0]);
  }
  const Vec3* c_;
  double n_[3];
};

enum Verdict { KEEP, REMOVE };

// A piece from a corner of T (end `at`) towards `other`.
Verdict clip_from_corner(Piece& piece, bool start_at_corner, int corner, const Occluder& T) {
  Vec3& at = start_at_corner ? piece.a : piece.b;
  const Vec3& other = start_at_corner ? piece.b : piece.a;
  if (T.in_front(other)) return KEEP;
  if (T.inside(other)) return REMOVE;
  double s, t;
  if (T.crosses_side(at, other, (corner + 1) % 3, &s, &t)) at = along(at, other, s);
  return KEEP;
}

// A piece with end `in` inside T's picture and the other end outside.
void clip_one_inside(Piece& piece, bool start_inside, const Occluder& T) {
  Vec3& in = start_inside ? piece.a : piece.b;
  const Vec3& out = start_inside ? piece.b : piece.a;
  if (T.in_front(in)) return;
  for (int j = 0; j < 3; ++j) {
    double s, t;
    if (!T.crosses_side(in, out, j, &s, &t)) continue;
    Vec3 x = along(in, out, s);
    if (x.x[2] <= T.side_depth(j, t)) in = x;
    return;
  }
}

// A piece with both ends outside T's picture: the stretch between two side crossings goes; the rest
// after it becomes a new piece.
void clip_both_outside(Piece& piece, std::vector<Piece>& added, const Occluder& T) {
  if (T.in_front(piece.a) && T.in_front(piece.b)) return;
  double params[3];
  int n = 0;
  for (int j = 0; j < 3; ++j) {
    double s, t;
    if (T.crosses_side(piece.a, piece.b, j, &s, &t)) params[n++] = s;
  }
  if (n < 2) return;
  auto range = std::minmax_element(params, params + n);
  Vec3 first_crossing = along(piece.a, piece.b, *range.first);
  added.push_back({along(piece.a, piece.b, *range.second), piece.b});
  piece.b = first_crossing;
}

// Cuts away from the pieces what T hides.
void clip_pieces(std::vector<Piece>& pieces, const Occluder& T, double tol) {
  std::vector<Piece> kept, added;
  for (Piece piece : pieces) {
    int ca = T.corner_at(piece.a, tol), cb = T.corner_at(piece.b, tol);
    bool ia = T.inside(piece.a), ib = T.inside(piece.b);
    Verdict verdict = KEEP;
    if (ca >= 0 || cb >= 0)
      verdict = clip_from_corner(piece, ca >= 0, ca >= 0 ? ca : cb, T);
    else if (ia && ib)
      verdict = (T.in_front(piece.a) && T.in_front(piece.b)) ? KEEP : REMOVE;
    else if (ia || ib)
      clip_one_inside(piece, ia, T);
    else
      clip_both_outside(piece, added, T);
    if (verdict == KEEP) kept.push_back(piece);
  }
  kept.insert(kept.end(), added.begin(), added.end());
  pieces.swap(kept);
}

bool ranges_meet(const Vec3& p, const Vec3& q, const Vec3* c) {
  for (int i = 0; i < 2; ++i) {
    double lo = std::min(p.x[i], q.x[i]), hi = std::max(p.x[i], q.x[i]);
    double tlo = std::min({c[0].x[i], c[1].x[i], c[2].x[i]});
    double thi = std::max({c[0].x[i], c[1].x[i], c[2].x[i]});
    if (thi < lo || hi < tlo) return false;
  }
  return std::max({c[0].x[2], c[1].x[2], c[2].x[2]}) >= std::min(p.x[2], q.x[2]);
}

// Draws the visible pieces of side k of triangle e.
void draw_visible_edge(const std::vector<Vec3>& tri_list, int num_tri, int e, int k, double tol) {
  const Vec3& P = tri_list[3 * e + k];
  const Vec3& Q = tri_list[3 * e + (k + 1) % 3];
  std::vector<Piece> pieces{{P, Q}};
  for (int i = 0; i < num_tri && !pieces.empty(); ++i) {
    if (i == e) continue;
    const Vec3* c = &tri_list[3 * i];
    if (!ranges_meet(P, Q, c)) continue;
    Occluder T(c);
    if (T.corner_at(P, tol) >= 0 && T.corner_at(Q, tol) >= 0) {
      if (i < e) return;
      continue;
    }
    if (T.covers_area()) clip_pieces(pieces, T, tol);
  }
  for (const Piece& piece : pieces)
    if (!coincide(piece.a, piece.b, tol))
      fline(plotfile, picture_x(piece.a), picture_y(piece.a), picture_x(piece.b), picture_y(piece.b));
}

}  // namespace

void threed_interface_plot(INTERFACE* intfc, RECT_GRID* gr) {
  if (first) {
    if (plotfile == NULL) open_3d_plot_file();
    first = false;
    set_view();
  }
  set_window(gr);
  double diagonal = 0.0;
  for (int i = 0; i < gr->dim; ++i) diagonal += gr->h[i] * gr->h[i];
  double tol = 1.0e-6 * std::sqrt(diagonal);

  std::vector<Vec3> tri_list;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      for (int k = 0; k < 3; ++k) tri_list.push_back(rotate(Coords(Point_of_tri(t)[k])));
  int num_tri = (int)tri_list.size() / 3;

  fviewport(plotfile, 0, 0, 1, 1);
  fwindow(plotfile, xl, yl, xu, yu);
  for (int e = 0; e < num_tri; ++e)
    for (int k = 0; k < 3; ++k) draw_visible_edge(tri_list, num_tri, e, k, tol);
  ferase(plotfile);
  (void)check_written_file(plotfile, plot_file_name().c_str(), "WARNING in threed_interface_plot(), ");
}

void reset_threed_plot_for_tests(void) {
  if (plotfile != NULL) Fclose(plotfile);
  plotfile = NULL;
  first = true;
}
