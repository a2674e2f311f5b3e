// Agreeing the default component over subdomains: the pass count with no shared face, the saved
// component put back, and a shared face ending the single-process run in its first message.
#include <gmock/gmock.h>

#include <string>

#include "front_test_support.h"

namespace {

class DefaultCompTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, 0);
    for (int i = 0; i < 3; ++i)
      intfc->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][1] = REFLECTION_BOUNDARY;
    pp.Global_grid.dim = 3;
    front.interf = intfc;
    front.pp_grid = &pp;
  }
  // The passes run, counted from the printed rounds.
  int passes() {
    default_debug(0);
    add_to_debug("default_comp");
    testing::internal::CaptureStdout();
    communicate_default_comp(&front);
    std::string out = testing::internal::GetCapturedStdout();
    int n = 0;
    for (size_t at = out.find("Round "); at != std::string::npos; at = out.find("Round ", at + 1)) ++n;
    EXPECT_NE(out.find("Leaving communicate_default_comp()"), std::string::npos);
    return n;
  }
  INTERFACE* intfc = nullptr;
  PP_GRID pp{};
  Front front{};
};

// With no shared face nobody finds a component: the saved one comes back after pass limit + 1 and
// the passes end after pass limit + 2, also when the saved one is -1 too.
TEST_F(DefaultCompTest, WithoutSharedFacesThePassesEndAfterTheLimitPlusTwoKeepingTheSavedComponent) {
  struct Case {
    int gmax[3];
    int limit;  // floor(log2 of the largest count) + 1
  } cases[] = {{{1, 1, 1}, 1}, {{2, 1, 1}, 2}, {{1, 3, 1}, 2},
               {{1, 1, 4}, 3}, {{7, 2, 1}, 3}, {{8, 1, 3}, 4}};
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) pp.gmax[i] = c.gmax[i];
    for (COMPONENT saved : {4, -1}) {
      intfc->default_comp = saved;
      EXPECT_EQ(passes(), c.limit + 3) << c.gmax[0] << c.gmax[1] << c.gmax[2] << " saved " << saved;
      EXPECT_EQ(intfc->default_comp, saved);
    }
  }
}

// Lower faces send first: a shared lower face dies in its send, a shared upper face alone in the
// receive that waits for its neighbour's offer.
TEST_F(DefaultCompTest, ASharedFaceEndsTheSingleProcessRunInItsFirstMessage) {
  pp.gmax[0] = pp.gmax[1] = pp.gmax[2] = 2;
  const char* first_message[2] = {"u_pp_send", "u_pp_recv"};
  for (int side = 0; side < 2; ++side) {
    intfc->rect_bdry_type[1][0] = intfc->rect_bdry_type[1][1] = REFLECTION_BOUNDARY;
    intfc->rect_bdry_type[1][side] = SUBDOMAIN_BOUNDARY;
    EXPECT_FATAL(communicate_default_comp(&front), first_message[side]);
  }
}

}  // namespace
