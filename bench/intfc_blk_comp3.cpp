// The three-component block builder over every labelling it accepts (1,484), beside the
// two-component builder over its 162 corner patterns, in one run: the time of the builder calls
// per triangle made. Crossings sit at edge midpoints and face centres; filling the blocks is not
// timed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "../tests/sorvanta/intfc_blk3_rig.h"

namespace {

typedef std::chrono::steady_clock Clock;

double half(int, int) {
  return 0.5;
}
std::array<double, 2> centre(int) {
  return {0.5, 0.5};
}

struct Rig {
  Rig() {
    intfc = make_interface(3);
    init_comp3_rig(&rig);
    for (int code = 1; code < 255; ++code) {  // one component on at most four corners
      Labels l{};
      int ones = 0;
      for (int c = 0; c < 8; ++c) ones += l[(size_t)c] = ((code >> c) & 1) ? 0 : 1;
      if (8 - ones <= 4) patterns.push_back(l);
    }
  }
  ~Rig() {
    release_comp3_rig(&rig);
    delete_interface(intfc);
  }
  INTERFACE* intfc;
  Comp3Rig rig;
  std::vector<Labels> labellings = comp3_labellings();
  std::vector<Labels> patterns;
};

Rig& shared_rig() {
  static Rig r;
  return r;
}

// One pass over the blocks; the builder's seconds and the triangles it made. The builder's
// standard output (the retry's warnings) goes to /dev/null.
template <typename Build>
void pass(const std::vector<Labels>& blocks, Build build, double* seconds, long* tris) {
  Rig& r = shared_rig();
  static const int comps[3] = {1, 2, 3};
  std::fflush(stdout);
  int saved = dup(1), null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) dup2(null_fd, 1);
  for (const Labels& l : blocks) {
    fill_comp3_block(&r.rig, l, comps, 0, 1, true, half, centre);
    BLK_TRI bt{};
    bt.blk_info = &r.rig.info;
    auto t0 = Clock::now();
    build(r.rig.blk, &bt);
    *seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    for (int s = 0; s < 3; ++s) *tris += bt.num_tris[s];
  }
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, 1);
    close(saved);
  }
  if (null_fd >= 0) close(null_fd);
}

void comp3(BLK_CRX* blk, BLK_TRI* bt) {
  construct_comp3_blk(blk, bt);
}

void comp2(BLK_CRX* blk, BLK_TRI* bt) {
  int ones = 0;
  for (int c = 0; c < 8; ++c) ones += blk->comp[(c >> 2) & 1][(c >> 1) & 1][c & 1] == 1;
  blk->num_comps = 2;
  blk->nv[0] = ones, blk->nv[1] = 8 - ones, blk->nv[2] = 0;
  construct_comp2_blk(blk, bt);
}

template <typename Build>
void run(benchmark::State& state, const std::vector<Labels>& blocks, Build build) {
  double warm = 0;
  long warm_tris = 0;
  pass(blocks, build, &warm, &warm_tris);  // makes the builder's tables
  double seconds = 0;
  long tris = 0;
  for (auto _ : state) {
    double s = 0;
    pass(blocks, build, &s, &tris);
    state.SetIterationTime(s);
    seconds += s;
  }
  state.counters["blocks"] = (double)blocks.size();
  state.counters["tris_per_pass"] = (double)warm_tris;
  state.counters["ns_per_triangle"] = 1e9 * seconds / (double)tris;
  state.counters["ns_per_block"] = 1e9 * seconds / ((double)state.iterations() * (double)blocks.size());
}

void BM_Comp3Labellings(benchmark::State& state) {
  run(state, shared_rig().labellings, comp3);
}

void BM_Comp2Patterns(benchmark::State& state) {
  run(state, shared_rig().patterns, comp2);
}

BENCHMARK(BM_Comp3Labellings)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Comp2Patterns)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
