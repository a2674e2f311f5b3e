// Fuzz target of the three-dimensional surface inputs. The first byte chooses the input, the rest is
// its text: 'S' a facet file and 'V' a legacy VTK file (read by name into a fresh interface), 'L' the
// level-surface dialogue and 'C' the three-component dialogue (the text is standard input; the grid
// has 4 x 4 x 4 cells). A refused file must leave the interface without a surface; a made surface
// must have every triangle on its list. Files the readers cannot handle take the fatal paths to the
// clean-up exit, whose hook throws here, so they count as accepted outcomes. Dialogue texts holding
// an 'r' are skipped: the randomly perturbed type takes its mode count from the random-series
// dialogue, which may ask for any number of modes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../tests/sorvanta/intfc_cube_grid.h"
#include "int.h"
#include "sorvanta_fuzz.h"

namespace {

void check_surface(INTERFACE* intfc, SURFACE* s) {
  if (s == NULL) return;
  int n = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    if (++n > s->num_tri) __builtin_trap();
  if (n != s->num_tri || s->interface != intfc) __builtin_trap();
}

// Runs a dialogue with `text` as standard input; standard output is dropped meanwhile.
template <class Run>
void with_stdin(const std::string& text, Run run) {
  FILE* input = std::tmpfile();
  if (input == NULL) return;
  std::fwrite(text.data(), 1, text.size(), input);
  std::fflush(input);
  std::rewind(input);
  std::fflush(stdout);
  int saved_in = dup(0), saved_out = dup(1);
  FILE* sink = std::fopen("/dev/null", "w");
  dup2(fileno(input), 0);
  if (sink != NULL) dup2(fileno(sink), 1);
  std::clearerr(stdin);
  run();
  std::fflush(stdout);
  dup2(saved_in, 0);
  dup2(saved_out, 1);
  close(saved_in);
  close(saved_out);
  if (sink != NULL) std::fclose(sink);
  std::fclose(input);
  std::clearerr(stdin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char kind = (char)data[0];
  const char* text = reinterpret_cast<const char*>(data) + 1;
  size_t len = size - 1;
  if (kind == 'S' || kind == 'V') {
    sorvanta_fuzz::read_named(text, len, [&](const std::string& name) {
      make_interface(3);
      INTERFACE* intfc = make_interface(3);
      SURFACE* s = NULL;
      int ok = (kind == 'S') ? read_sdl_surface(intfc, 1, 2, name.c_str(), &s)
                             : read_vtk_surface(intfc, 1, 2, name.c_str(), &s);
      if (!ok && (s != NULL || intfc->surfaces != NULL)) __builtin_trap();
      if (ok) check_surface(intfc, s);
    });
  } else if (kind == 'L' || kind == 'C') {
    std::string input(text, len);
    if (input.find_first_of("rR") != std::string::npos) return 0;
    with_stdin(input, [&] {
      sorvanta_fuzz::guarded([&] {
        make_interface(3);
        INTERFACE* intfc = make_interface(3);
        RECT_GRID gr = cube_grid(4);
        if (kind == 'L')
          check_surface(intfc, prompt_make_level_surface(intfc, &gr));
        else
          prompt_make_comp3_surfaces(intfc, &gr);
      });
    });
  }
  return 0;
}
