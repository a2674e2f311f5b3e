// Buffer layers of grid arrays: a periodic double array over the grid interface's nodes takes the
// layers next to the opposite buffer, a one-dimensional reflecting end mirrors, a larger grid later on
// is served without overrunning the send buffer; cell indices mirror at reflecting sides and a
// subdomain side needs another process.
#include <vector>

#include "front_test_support.h"

namespace {

class GridScatTest : public FrontSetUpTest {
 protected:
  // A started front on [0, 1]^dim with n cells per direction and the given type on every side.
  void start(int dim, int n, int type) {
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    basic.dim = dim;
    for (int i = 0; i < dim; ++i) {
      basic.L[i] = 0.0;
      basic.U[i] = 1.0;
      basic.gmax[i] = n;
      basic.boundary_types[i][0] = basic.boundary_types[i][1] = type;
    }
    SV_StartUp(&front_, &basic);
    SV_ClipIntfcToSubdomain(&front_);  // sets the buffers
  }
  void TearDown() override {
    if (made_grid_) SV_FreeGridIntfc(&front_);
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  Front front_ = front_test::zero_front();
  bool made_grid_ = false;
};

// The index whose value a periodic buffer entry takes: the layers next to the opposite buffer.
int periodic_source(int k, int n, int lbuf, int ubuf) {
  if (k < lbuf) return n - ubuf - lbuf + k;
  if (k >= n - ubuf) return lbuf + (k - (n - ubuf));
  return k;
}

// Fills a node array of n0 x n1 with f(i, j) = i + 1000 j, scatters it and checks every entry.
void expect_periodic_fill(Front* front, RECT_GRID* T, const RECT_GRID* gr) {
  const int n0 = T->gmax[0] + 1, n1 = T->gmax[1] + 1;
  std::vector<double> a((size_t)n0 * n1);
  for (int j = 0; j < n1; ++j)
    for (int i = 0; i < n0; ++i) a[i + (size_t)j * n0] = i + 1000.0 * j;
  scatter_top_grid_float_array(a.data(), front);
  for (int j = 0; j < n1; ++j)
    for (int i = 0; i < n0; ++i) {
      const int si = periodic_source(i, n0, gr->lbuf[0], gr->ubuf[0]);
      const int sj = periodic_source(j, n1, gr->lbuf[1], gr->ubuf[1]);
      ASSERT_EQ(a[i + (size_t)j * n0], si + 1000.0 * sj) << i << " " << j;
    }
}

TEST_F(GridScatTest, PeriodicBuffersTakeTheLayersNextToTheOppositeBufferOnAnyLaterGrid) {
  start(2, 8, SUBDOMAIN_BOUNDARY);
  ASSERT_NE(SV_MakeGridIntfc(&front_), nullptr);
  made_grid_ = true;
  INTERFACE* grid = front_.grid_intfc;
  RECT_GRID* T = &topological_grid(grid);
  const RECT_GRID* gr = computational_grid(grid);
  ASSERT_EQ(gr->lbuf[0], 4);
  ASSERT_EQ(gr->ubuf[1], 4);
  expect_periodic_fill(&front_, T, gr);
  // The same front on a grid four times finer each way: the send buffer must grow with it (the
  // scatter reads only the node counts; the grid interface's own tables keep theirs).
  const int gmax[2] = {T->gmax[0], T->gmax[1]};
  T->gmax[0] = 4 * gmax[0];
  T->gmax[1] = 4 * gmax[1];
  expect_periodic_fill(&front_, T, gr);
  T->gmax[0] = gmax[0];
  T->gmax[1] = gmax[1];
}

TEST_F(GridScatTest, AOneDimensionalReflectingEndMirrors) {
  start(1, 16, REFLECTION_BOUNDARY);
  ASSERT_NE(SV_MakeGridIntfc(&front_), nullptr);
  made_grid_ = true;
  INTERFACE* grid = front_.grid_intfc;
  const RECT_GRID* gr = computational_grid(grid);
  const int n = topological_grid(grid).gmax[0] + 1, lbuf = gr->lbuf[0], ubuf = gr->ubuf[0];
  ASSERT_GT(lbuf, 0);
  std::vector<double> a(n);
  for (int k = 0; k < n; ++k) a[k] = k;
  SV_ParallelExchGridArrayBuffer(a.data(), &front_, nullptr);  // the programming interface's forward
  for (int k = 0; k < lbuf; ++k) EXPECT_EQ(a[lbuf - 1 - k], lbuf + k) << k;
  for (int m = 0; m < ubuf; ++m) EXPECT_EQ(a[n - ubuf + m], n - ubuf - 1 - m) << m;
  for (int k = lbuf; k < n - ubuf; ++k) EXPECT_EQ(a[k], k);
}

// Cell indices with 2 buffer cells on every side of an 8 x 8 grid, as rows of columns.
struct CellIndex2d {
  int e[2];
  std::vector<int> store;
  std::vector<int*> rows;
  explicit CellIndex2d(int gmax, int buf) : e{gmax + 2 * buf, gmax + 2 * buf} {
    store.assign((size_t)e[0] * e[1], -1);
    for (int i = 0; i < e[0]; ++i) rows.push_back(&store[(size_t)i * e[1]]);
  }
  int& at(int i, int j) { return rows[i][j]; }
};

int mirror_source(int k, int lbuf, int gmax) {
  if (k < lbuf) return 2 * lbuf - 1 - k;
  if (k >= lbuf + gmax) return 2 * (lbuf + gmax) - 1 - k;
  return k;
}

TEST_F(GridScatTest, CellIndicesMirrorAtReflectingSides) {
  start(2, 8, REFLECTION_BOUNDARY);
  int lbuf[2] = {2, 2}, ubuf[2] = {2, 2};
  CellIndex2d T(8, 2);
  for (int i = 2; i < 10; ++i)
    for (int j = 2; j < 10; ++j) T.at(i, j) = i + 100 * j;
  SV_ParallelExchCellIndex(&front_, lbuf, ubuf,
                           (POINTER)T.rows.data());  // the programming interface's forward
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      ASSERT_EQ(T.at(i, j), mirror_source(i, 2, 8) + 100 * mirror_source(j, 2, 8)) << i << " " << j;
}

TEST_F(GridScatTest, CellIndicesAcrossASubdomainSideNeedAnotherProcess) {
  start(2, 8, SUBDOMAIN_BOUNDARY);
  int lbuf[2] = {2, 2}, ubuf[2] = {2, 2};
  CellIndex2d T(8, 2);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        scatter_cell_index(&front_, lbuf, ubuf, (POINTER)T.rows.data());
      },
      testing::ExitedWithCode(255), "u_pp_send");
}

}  // namespace
