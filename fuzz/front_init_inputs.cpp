// Fuzz target of the initial interface's and the velocity's console and file inputs. The first byte
// chooses: even, the rest is the mixed-boundary file read for a front whose lower y side is of mixed
// type with five nodes on it; odd, the rest is the standard input of the velocity dialogue, whose
// choice is then evaluated at two points. Unknown words, missing labels, unreadable values and the
// end of the input take the fatal paths to the clean-up exit, whose hook here throws, so they count
// as accepted outcomes. Each input gives back all it takes, so that the fuzzer's leak check stays
// on: the front layer's reset after it releases the interfaces and the level-curve builder's result
// arrays, which live for the run otherwise, and the velocity's parameter record (a flame's with its
// circular wind's) is freed here, also after an input that ends in its prompts.
#include <stdio_ext.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "front.h"
#include "front_fuzz.h"
#include "sorvanta_fuzz.h"

namespace {

double three_lines(POINTER, double* x) {
  return std::cos(3 * M_PI * x[0] + 0.3);
}

void mixed_boundary_file(const std::string& name) {
  // Neumann sides but the lower y side, of mixed type.
  Front front;
  sorvanta_fuzz::start_unit_square_front(&front, 16, NEUMANN_BOUNDARY, 0);
  front.interf->rect_bdry_type[1][0] = MIXED_TYPE_BOUNDARY;
  LEVEL_FUNC_PACK pack;
  std::memset(&pack, 0, sizeof(pack));
  pack.neg_component = 1;
  pack.pos_component = 2;
  pack.func = three_lines;
  pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
  SV_InitIntfc(&front, &pack);
  SV_PromptSetMixedTypeBoundary2d(name.c_str(), &front);
}

// Standard input read from `fd` while alive.
class StdinFrom {
 public:
  explicit StdinFrom(int fd) : saved_(dup(0)) {
    __fpurge(stdin);
    dup2(fd, 0);
    clearerr(stdin);
  }
  ~StdinFrom() {
    __fpurge(stdin);
    dup2(saved_, 0);
    close(saved_);
    clearerr(stdin);
  }

 private:
  int saved_;
};

void velocity_dialogue(const char* data, size_t size) {
  int fd = memfd_create("fuzz-stdin", 0);
  if (fd < 0) return;
  if (write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return;
  }
  static RECT_GRID grid;
  grid.dim = 2;
  Front front;
  std::memset(&front, 0, sizeof(front));
  front.rect_grid = &grid;
  {
    StdinFrom input(fd);
    sorvanta_fuzz::guarded(
        [&] {
          SV_InitVeloFunc(&front, NULL);
          f_set_interface_hooks(2, NULL);
          front.interf = make_interface(2);
          double a[2] = {0.0, 0.0}, b[2] = {0.5, 0.25};
          CURVE* c = make_curve(1, 2, make_node(Point(a)), make_node(Point(b)));
          front.time = 1.0;
          double v[3];
          front.vfunc(front.velocity_params, &front, c->first->start, Hyper_surf_element_of_bond(c->first),
                      c->hs, v);
          front.vfunc(front.velocity_params, &front, c->first->end, Hyper_surf_element_of_bond(c->first),
                      c->hs, v);
        },
        reset_front_for_tests);
  }
  close(fd);
  if (front.vfunc == flame_vel && front.velocity_params != NULL)
    f_ree((POINTER)((FLAME_PARAMS*)front.velocity_params)->cparams, "circular params");
  f_ree(front.velocity_params, "velocity params");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  if (bytes[0] % 2 == 0)
    sorvanta_fuzz::read_named(bytes + 1, size - 1, mixed_boundary_file, reset_front_for_tests);
  else
    velocity_dialogue(bytes + 1, size - 1);
  return 0;
}
