// Interface transfer of front interfaces: the single-process stops at the first message, and an
// in-process loopback (the receive steps fed a live interface's table, chunk starts and bytes) that
// rebuilds a two-dimensional front interface with its states, types and node list.
#include <cmath>
#include <cstring>
#include <vector>

#include "front_test_support.h"
#include "intfc_plain_grid.h"
#include "intfc_transfer_support.h"

namespace {

using FrontTransfer = FrontTest;
using FrontTransferDeathTest = FrontTest;

// A two-dimensional front interface spread over several chunks: a boundary curve, a closed physical
// curve of many points, node types, wave types, a node list and, with states, a distinct state on
// every side of every point and curve end.
INTERFACE* front_sample(size_t sizest) {
  INTERFACE* intfc = front_interface(2, sizest);
  RECT_GRID grid = plain_grid(-1, -1, 3, 3, 8, 8);
  topological_grid(intfc) = grid;
  set_computational_grid(intfc, &grid);
  NODE* a = node_at(0, 0);
  NODE* b = node_at(2, 0);
  NODE* c = node_at(1, 1);
  node_type(a) = FIXED_NODE;
  node_type(b) = NEUMANN_NODE;
  node_type(c) = CLOSED_NODE;
  CURVE* edge = curve_through(a, b, {{0.5, -0.25}, {1.5, 0.25}}, 3, 4);
  wave_type(edge->hs) = NEUMANN_BOUNDARY;
  std::vector<std::pair<double, double>> ring;
  for (int k = 1; k < 150; ++k)
    ring.push_back({1 + 0.5 * std::sin(0.04 * k), 1.5 - 0.5 * std::cos(0.04 * k)});
  CURVE* loop = curve_through(c, c, ring, 1, 2);
  wave_type(loop->hs) = FIRST_PHYSICS_WAVE_TYPE;
  first_node(intfc) = a;
  next_node(a) = c;
  prev_node(c) = a;
  last_node(intfc) = c;
  if (sizest == 0) return intfc;
  double v = 0;
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  for (next_point(intfc, NULL, NULL, NULL); next_point(intfc, &p, &hse, &hs);) {
    fill_point_states(p, v, v + 0.25, -v, v * v);
    v += 1;
  }
  for (CURVE** cv = intfc->curves; *cv; ++cv, v += 10) {
    fill_state(left_start_state(*cv), {v, 1});
    fill_state(left_end_state(*cv), {v, 2});
    fill_state(right_start_state(*cv), {v, 3});
    fill_state(right_end_state(*cv), {v, 4});
  }
  return intfc;
}

// The received interface, made as the front's receive makes it: with the current state size.
INTERFACE* loopback_transfer(INTERFACE* intfc) {
  Loopback loop;
  send_interface_with(intfc, 0, loop.messenger());
  set_size_of_intfc_state(size_of_state(current_interface()));
  return receive_interface_with(0, loop.messenger());
}

std::vector<Locstate> states_of(INTERFACE* intfc) {
  std::vector<Locstate> states;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      for (POINT* p : {b->start, b->end}) states.insert(states.end(), {left_state(p), right_state(p)});
    states.insert(states.end(),
                  {left_start_state(*c), left_end_state(*c), right_start_state(*c), right_end_state(*c)});
  }
  return states;
}

TEST_F(FrontTransfer, LoopbackRebuildsAFrontInterfaceWithItsStates) {
  for (size_t sizest : {size_t(0), kState16}) {
    SCOPED_TRACE(sizest);
    reset_front_intfc_for_tests();
    SetChunkSize(512);
    INTERFACE* source = front_sample(sizest);
    ASSERT_GT(source->table->num_chunks, 3);
    INTERFACE* received = loopback_transfer(source);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(size_of_state(received), sizest);
    std::string source_print = printed([&](FILE* f) {
      fprint_interface(f, source);
      fshow_intfc_states(f, source);
    });
    std::string received_print = printed([&](FILE* f) {
      fprint_interface(f, received);
      fshow_intfc_states(f, received);
    });
    EXPECT_EQ(without_addresses(received_print), without_addresses(source_print));

    std::vector<Locstate> from = states_of(source), to = states_of(received);
    ASSERT_EQ(to.size(), from.size());
    for (size_t i = 0; i < to.size(); ++i) {
      if (sizest == 0) {
        EXPECT_EQ(to[i], nullptr);
        continue;
      }
      ASSERT_NE(to[i], nullptr) << i;
      EXPECT_NE(to[i], from[i]) << i;
      EXPECT_EQ(std::memcmp(to[i], from[i], sizest), 0) << i;
    }
    // A shared node position keeps the states it had, though several records name it.
    CURVE* loop = received->curves[1];
    EXPECT_EQ(loop->first->start, loop->start->posn);
    EXPECT_EQ(loop->last->end, loop->start->posn);

    EXPECT_EQ(first_node(received), received->nodes[0]);
    EXPECT_EQ(next_node(received->nodes[0]), received->nodes[2]);
    EXPECT_EQ(prev_node(received->nodes[2]), received->nodes[0]);
    EXPECT_EQ(last_node(received), received->nodes[2]);
    EXPECT_EQ(computational_grid(received)->gmax[0], 8);
    for (NODE** n = received->nodes; *n; ++n) EXPECT_EQ(correspond_hyper_surf_bdry((*n)->hsb), nullptr);
    for (CURVE** c = received->curves; *c; ++c) EXPECT_EQ(correspond_hyper_surf((*c)->hs), nullptr);

    // The copy outlives its source.
    delete_interface(source);
    EXPECT_EQ(without_addresses(printed([&](FILE* f) {
                fprint_interface(f, received);
                fshow_intfc_states(f, received);
              })),
              without_addresses(received_print));
  }
}

TEST_F(FrontTransferDeathTest, FirstSendAndReceiveEndTheRun) {
  INTERFACE* intfc = front_interface(2, kState16);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        send_interface(intfc, 1);
      },
      testing::ExitedWithCode(255), "ERROR - u_pp_send\\(\\) not implemented for scalar mode");
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        receive_interface(1);
      },
      testing::ExitedWithCode(255), "ERROR - u_pp_recv\\(\\) not implemented for scalar mode");
  allow_pp_comm = NO;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        receive_interface(1);
      },
      testing::ExitedWithCode(255), "parallel communication turned off\nno message received");
}

}  // namespace
