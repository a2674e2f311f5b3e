// Filling the buffer layers of a solver's grid arrays: a double array over the nodes of the grid
// interface's topological grid (periodic sides take the layers next to the opposite buffer, a
// one-dimensional reflecting end mirrors), and an int array of cell indices (reflecting sides mirror,
// subdomain sides exchange with the neighbour).
#include <algorithm>
#include <vector>

#include "front.h"

namespace {

// The send buffer of the float scatter: grows to the largest need of any call.
std::vector<double> storage;
// The largest buffer width seen, kept across calls.
int max_buf = 0;

constexpr int kFloatTag = 1020;
constexpr int kCellTag = 8;

// The offset of node idx in an array over n[0] x n[1] x n[2] nodes, x fastest.
size_t node_offset(const int* idx, const int* n, int dim) {
  size_t off = 0;
  for (int k = dim - 1; k >= 0; --k) off = off * n[k] + idx[k];
  return off;
}

// Visits the nodes whose index in direction i lies in [a, b) and whose other indices are free, with
// direction 0 outermost and the last direction innermost.
template <class Visit>
void for_slab(int dim, const int* n, int i, int a, int b, Visit visit) {
  int lo[MAXD] = {0, 0, 0}, hi[MAXD] = {1, 1, 1};
  for (int k = 0; k < dim; ++k) hi[k] = n[k];
  lo[i] = a;
  hi[i] = b;
  if (a >= b) return;
  for (int k = 0; k < dim; ++k)
    if (lo[k] >= hi[k]) return;
  int idx[MAXD] = {lo[0], lo[1], lo[2]};
  for (;;) {
    visit(idx);
    int k = dim - 1;
    while (k >= 0 && ++idx[k] == hi[k]) {
      idx[k] = lo[k];
      --k;
    }
    if (k < 0) return;
  }
}

size_t slab_size(int dim, const int* n, int i, int width) {
  size_t size = (width > 0) ? (size_t)width : 0;
  for (int k = 0; k < dim; ++k)
    if (k != i) size *= (size_t)n[k];
  return size;
}

// The subdomain across side s of direction i (periodically wrapped).
int across(const int* icoords, const int* G, int dim, int i, int step) {
  int him[MAXD] = {icoords[0], icoords[1], icoords[2]};
  him[i] = (icoords[i] + step + G[i]) % G[i];
  return domain_id(him, G, dim);
}

void mirror_1d(double* array, int n, int lbuf, int ubuf, int side) {
  if (side == 0)
    for (int k = 0; k < lbuf; ++k) array[lbuf - 1 - k] = array[lbuf + k];
  else
    for (int m = 0; m < ubuf; ++m) array[n - ubuf + m] = array[n - ubuf - 1 - m];
}

}  // namespace

void scatter_top_grid_float_array(double* array, Front* front) {
  INTERFACE* grid_intfc = front->grid_intfc;
  if (array == NULL || grid_intfc == NULL) return;
  start_clock("scatter_top_grid_float_array");
  const RECT_GRID* T = &topological_grid(grid_intfc);
  const RECT_GRID* gr = computational_grid(grid_intfc);
  const int dim = T->dim;
  PP_GRID* pp_grid = front->pp_grid;
  const int* G = pp_grid->gmax;
  const int me = pp_mynode();
  int icoords[MAXD] = {0, 0, 0};
  find_Cartesian_coordinates(me, pp_grid, icoords);
  int n[MAXD] = {1, 1, 1};
  size_t total = 1;
  int min_n = T->gmax[0] + 1;
  for (int k = 0; k < dim; ++k) {
    n[k] = T->gmax[k] + 1;
    total *= (size_t)n[k];
    min_n = std::min(min_n, n[k]);
    max_buf = std::max({max_buf, gr->lbuf[k], gr->ubuf[k]});
  }
  const size_t need = (size_t)max_buf * total / (size_t)std::max(min_n, 1);
  if (storage.size() < need) storage.resize(need);

  for (int i = 0; i < dim; ++i) {
    const int lbuf = gr->lbuf[i], ubuf = gr->ubuf[i];
    for (int s = 0; s < 2; ++s) {
      const int type = grid_intfc->rect_bdry_type[i][s];
      const int opposite = grid_intfc->rect_bdry_type[i][1 - s];
      // The layers next to side s, as many as the opposite buffer holds.
      const int width = (s == 0) ? ubuf : lbuf;
      bool packed = false;
      if (type == SUBDOMAIN_BOUNDARY && dim > 1) {
        const int a = (s == 0) ? lbuf : n[i] - ubuf - lbuf;
        size_t m = 0;
        for_slab(dim, n, i, a, a + width,
                 [&](const int* idx) { storage[m++] = array[node_offset(idx, n, dim)]; });
        const int dest = across(icoords, G, dim, i, 2 * s - 1);
        if (dest != me) pp_send(kFloatTag, storage.data(), m * sizeof(double), dest);
        packed = true;
      }
      if (type == REFLECTION_BOUNDARY && dim == 1) mirror_1d(array, n[0], lbuf, ubuf, s);
      if (opposite == SUBDOMAIN_BOUNDARY && dim > 1) {
        const int source = across(icoords, G, dim, i, 1 - 2 * s);
        if (source != me)
          pp_recv(kFloatTag, source, storage.data(), slab_size(dim, n, i, width) * sizeof(double));
        else if (!packed)
          continue;  // nothing of this process to copy
        const int a = (s == 0) ? n[i] - ubuf : 0;
        size_t m = 0;
        for_slab(dim, n, i, a, a + width,
                 [&](const int* idx) { array[node_offset(idx, n, dim)] = storage[m++]; });
      }
    }
  }
  stop_clock("scatter_top_grid_float_array");
}

void scatter_cell_index(Front* front, int* lbuf, int* ubuf, POINTER T) {
  INTERFACE* intfc = front->interf;
  const RECT_GRID* gr = front->rect_grid;
  const int dim = gr->dim;
  int e[MAXD] = {1, 1, 1};
  int m = 0, emax = 0;
  for (int k = 0; k < dim; ++k) {
    e[k] = lbuf[k] + gr->gmax[k] + ubuf[k];
    m = std::max({m, lbuf[k], ubuf[k]});
    emax = std::max(emax, e[k]);
  }
  auto at = [&](const int* idx) -> int& {
    if (dim == 1) return ((int*)T)[idx[0]];
    if (dim == 2) return ((int**)T)[idx[0]][idx[1]];
    return ((int***)T)[idx[0]][idx[1]][idx[2]];
  };
  size_t cells = (size_t)m;
  for (int k = 1; k < dim; ++k) cells *= (size_t)emax;
  std::vector<int> bfs(cells), bfr(cells);
  PP_GRID* pp_grid = front->pp_grid;
  int icoords[MAXD] = {0, 0, 0};
  find_Cartesian_coordinates(pp_mynode(), pp_grid, icoords);

  for (int i = 0; i < dim; ++i) {
    const int width[2] = {lbuf[i], ubuf[i]};
    const int interior_end = lbuf[i] + gr->gmax[i];
    for (int s = 0; s < 2; ++s) {
      const int type = intfc->rect_bdry_type[i][s];
      if (type == REFLECTION_BOUNDARY && dim > 1) {
        for_slab(dim, e, i, 0, width[s], [&](const int* idx) {
          int to[MAXD] = {idx[0], idx[1], idx[2]}, from[MAXD] = {idx[0], idx[1], idx[2]};
          const int k = idx[i];
          to[i] = (s == 0) ? k : interior_end + k;
          from[i] = (s == 0) ? 2 * lbuf[i] - 1 - k : interior_end - 1 - k;
          at(to) = at(from);
        });
      } else if (type == SUBDOMAIN_BOUNDARY) {
        const int a = (s == 0) ? lbuf[i] : interior_end - width[s];
        size_t n = 0;
        for_slab(dim, e, i, a, a + width[s], [&](const int* idx) {
          if (n < bfs.size()) bfs[n++] = at(idx);
        });
        const int dest = across(icoords, pp_grid->gmax, dim, i, 2 * s - 1);
        pp_send(kCellTag, bfs.data(), n * sizeof(int), dest);
      }
    }
    pp_gsync();
    for (int s = 0; s < 2; ++s) {
      if (intfc->rect_bdry_type[i][s] != SUBDOMAIN_BOUNDARY) continue;
      const int source = across(icoords, pp_grid->gmax, dim, i, 2 * s - 1);
      const int a = (s == 0) ? 0 : interior_end;
      const size_t n = std::min(slab_size(dim, e, i, width[s]), bfr.size());
      pp_recv(kCellTag, source, bfr.data(), n * sizeof(int));
      size_t k = 0;
      for_slab(dim, e, i, a, a + width[s], [&](const int* idx) {
        if (k < n) at(idx) = bfr[k++];
      });
    }
  }
}

void reset_grid_scatter_for_tests() {
  std::vector<double>().swap(storage);
  max_buf = 0;
}
