// The storage of a tangential stencil that lives for the run, outside any interface's storage: the
// interfaces of a run are replaced step by step, a stencil kept across steps must not live in them.
#ifndef SORVANTA_FRONT_FTANSTENCIL_H
#define SORVANTA_FRONT_FTANSTENCIL_H

#include <memory>
#include <vector>

#include "front.h"

// Made at the first call with that call's radius; remade when a later front carries larger states,
// and, when `grow_radius` is set, when a later call asks for a larger radius.
struct TanStencilStore {
  Tan_stencil sten{};
  int nrad = -1;
  size_t sizest = 0;
  std::vector<POINT*> p;
  std::vector<HSE*> hse;
  std::vector<HS*> hs;
  std::vector<Locstate> left, right;
  std::vector<double> t;
  double dir[MAXD] = {0, 0, 0};
  std::vector<std::unique_ptr<F_POINT>> points;
  std::vector<double> states;  // 2 npts states, each rounded up to whole doubles

  Tan_stencil* get(int radius, size_t state_size, bool grow_radius = false) {
    const bool wider = grow_radius && radius > nrad;
    if (nrad >= 0 && state_size <= sizest && !wider) return &sten;
    if (nrad < 0 || wider) nrad = radius;
    if (state_size > sizest) sizest = state_size;
    const size_t npts = (size_t)(2 * nrad + 1);
    const size_t words = (sizest + sizeof(double) - 1) / sizeof(double);
    p.assign(npts, NULL);
    hse.assign(npts, NULL);
    hs.assign(npts, NULL);
    left.assign(npts, NULL);
    right.assign(npts, NULL);
    t.assign(npts, 0.0);
    states.assign(2 * npts * words, 0.0);
    points.clear();
    for (size_t i = 0; i < npts; ++i) {
      points.emplace_back(new F_POINT{});
      p[i] = &points[i]->point;
      if (words > 0) {
        left[i] = &states[2 * i * words];
        right[i] = &states[(2 * i + 1) * words];
      }
      left_state(p[i]) = left[i];
      right_state(p[i]) = right[i];
    }
    sten.npts = (int)npts;
    sten.p = p.data() + nrad;
    sten.hse = hse.data() + nrad;
    sten.hs = hs.data() + nrad;
    sten.left_states = left.data() + nrad;
    sten.right_states = right.data() + nrad;
    sten.t = t.data() + nrad;
    sten.dir = dir;
    return &sten;
  }
};

#endif
