// Interface transfer at the interface layer: address translation at chunk edges, an in-process
// loopback that rebuilds a two-dimensional interface equal to its source by print, a send of an
// interface that is not live, and the single-process stops at the first message.
#include <cmath>

#include "intfc_plain_grid.h"
#include "intfc_surface_3d_support.h"
#include "intfc_test_support.h"
#include "intfc_transfer_support.h"
#include "sorvanta_test_support.h"

namespace {

using Transfer = IntfcTest;
using TransferDeathTest = IntfcTest;

// An old address is moved to the new chunk with the same index at the same offset. The offset must
// be from 0 up to the chunk size less one; whatever falls in no chunk becomes null.
TEST_F(Transfer, NewAddressMapsByChunkAndLeavesEverythingElseNull) {
  INTERFACE* intfc = make_interface(2);
  const size_t size = chunk_size(intfc);
  // The 16 spare bytes keep the address one chunk size past old0 inside old0's own buffer, so it
  // cannot happen to be the start of old1 and map there.
  std::vector<char> old0(size + 16), old1(size + 16), new0(size), new1(size);
  POINTER old_starts[2] = {old0.data(), old1.data()}, new_starts[2] = {new0.data(), new1.data()};
  struct Case {
    const char* name;
    POINTER old;
    POINTER expected;
  } cases[] = {{"null", NULL, NULL},
               {"chunk start", old0.data(), new0.data()},
               {"second chunk", old1.data() + 40, new1.data() + 40},
               {"last byte", old0.data() + size - 1, new0.data() + size - 1},
               {"offset = chunk size", old0.data() + size, NULL},
               {"before the first chunk", old0.data() - 1, NULL}};
  for (const Case& c : cases)
    EXPECT_EQ(_new_address(intfc, c.old, old_starts, new_starts, 2), c.expected) << c.name;
}

// Two nodes joined by a boundary curve, a closed curve, component classes, boundary types, a drawn
// random sequence and a topological grid, in chunks small enough that the records span several.
INTERFACE* sample_interface() {
  INTERFACE* intfc = make_interface(2);
  topological_grid(intfc) = plain_grid(-1, -1, 3, 3, 8, 8);
  NODE* a = node_at(0, 0);
  NODE* b = node_at(2, 0);
  set_is_bdry(a);
  CURVE* edge = curve_through(a, b, {{0.5, -0.25}, {1.5, 0.25}}, 3, 4);
  set_is_bdry(edge);
  NODE* c = node_at(1, 1);
  std::vector<std::pair<double, double>> ring;
  // The points lie on a circle of radius 0.5 about (1, 1.5). k = 0 would repeat the node at (1,
  // 1), so the loop starts at 1, and it ends at 0.0314 * 199 = 6.2486, just short of a full turn.
  for (int k = 1; k < 200; ++k)
    ring.push_back({1 + 0.5 * std::sin(0.0314 * k), 1.5 - 0.5 * std::cos(0.0314 * k)});
  curve_through(c, c, ring, 1, 2);
  set_equivalent_comps(1, 3, intfc);
  intfc->rect_bdry_type[0][1] = REFLECTION_BOUNDARY;
  // Moves the random state on from its starting value, so that a copy which merely started afresh
  // would differ.
  random01(intfc);
  exterior_component(intfc) = 7;
  return intfc;
}

TEST_F(Transfer, LoopbackRebuildsATwoDimensionalInterfaceEqualByPrint) {
  sorvanta_test::RuntimeStateGuard guard;
  set_binary_output(NO);
  // Set before the interface is built, so that its records go into these small chunks and pointers
  // between chunks have to be translated. The check on num_chunks below makes sure of that.
  SetChunkSize(512);  // several chunks
  INTERFACE* source = sample_interface();
  ASSERT_GT(source->table->num_chunks, 3);
  Loopback loop;
  INTERFACE* received = loop.transfer(source);
  ASSERT_NE(received, nullptr);
  EXPECT_NE(received, source);
  // The received interface becomes the current one, which the node_at call at the end relies on.
  EXPECT_EQ(current_interface(), received);
  EXPECT_EQ(print_of(received), print_of(source));
  EXPECT_EQ(consistent_interface(received), YES);
  EXPECT_EQ(exterior_component(received), 7);
  EXPECT_EQ(equivalent_comps(1, 3, received), YES);
  // One draw from each side: equal numbers show that the random state was carried over.
  EXPECT_EQ(random01(received), random01(source));
  // Every record of the copy lies in the copy's own storage and names it.
  for (CURVE** c = received->curves; c && *c; ++c) {
    EXPECT_EQ((*c)->interface, received);
    EXPECT_EQ(Curve_of_hs((*c)->hs), *c);
    EXPECT_EQ((*c)->hs->interface, received);
    // In two dimensions the hypersurfaces are the curves, so both lists must have the same order,
    // index for index.
    EXPECT_EQ(index_of_pointer((POINTER*)received->hss, (POINTER)(*c)->hs), c - received->curves);
  }
  for (NODE** n = received->nodes; n && *n; ++n) {
    EXPECT_EQ((*n)->interface, received);
    EXPECT_EQ(Node_of_hsb((*n)->hsb), *n);
  }
  // The copy outlives its source and grows on.
  delete_interface(source);
  EXPECT_NE(node_at(5, 5), nullptr);
  EXPECT_EQ(consistent_interface(received), YES);
}

// The sphere is a closed surface, while the disc is bounded by a curve. The copy must therefore
// also rebuild the links that tie a bond to its curve and surface.
TEST_F(Transfer, LoopbackRebuildsAThreeDimensionalInterfaceWithBondLinks) {
  sorvanta_test::RuntimeStateGuard guard;
  set_binary_output(NO);
  SetChunkSize(512);
  INTERFACE* source = make_interface(3);
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  double L[3] = {-2, -2, -2}, U[3] = {2, 2, 2};
  int gmax[3] = {4, 4, 4};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &topological_grid(source));
  make_sphere(make_surface(1, 2, NULL, NULL), 1.5, 2);
  make_disc(make_surface(3, 4, NULL, NULL));
  ASSERT_GT(source->table->num_chunks, 3);
  Loopback loop;
  INTERFACE* received = loop.transfer(source);
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(print_of(received), print_of(source));
  EXPECT_EQ(consistent_interface(received), YES);
  for (SURFACE** s = received->surfaces; s && *s; ++s) {
    EXPECT_EQ((*s)->interface, received);
    // The triangle list is ended by a marker of its surface, not by null, so the walk asks
    // at_end_of_tri_list.
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) EXPECT_EQ(t->surf, *s);
  }
  BOND_TRI** links = Bond_tris(received->curves[0]->first);
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(links[0]->curve, received->curves[0]);
  // The disc was made second, so the first curve's bond must link to surface 1 and not to the
  // sphere.
  EXPECT_EQ(links[0]->surface, received->surfaces[1]);
}

TEST_F(Transfer, SendingAnInterfaceThatIsNotLiveWarnsAndSendsNothing) {
  INTERFACE not_live = {};
  Loopback loop;
  testing::internal::CaptureStdout();
  // Calls the send step alone. Loopback::transfer would go on to receive, and looking up a message
  // that was never stored throws.
  send_interface_with(&not_live, 1, loop.messenger());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING in i_send_interface(), NO intfc to be sent.\n");
  EXPECT_TRUE(loop.messages().empty());
}

TEST_F(TransferDeathTest, FirstMessageEndsASingleProcessRun) {
  INTERFACE* intfc = sample_interface();
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        i_send_interface(intfc, 1);
      },
      testing::ExitedWithCode(255), "ERROR - u_pp_send\\(\\) not implemented for scalar mode");
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        receive_interface(1);
      },
      testing::ExitedWithCode(255), "ERROR - u_pp_recv\\(\\) not implemented for scalar mode");
}

}  // namespace
