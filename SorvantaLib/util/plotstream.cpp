// The plot-command stream. Each command is its word followed by its numbers: in text form one
// line with floating values as "%g" and integers as "%d"; in binary form the word's characters and
// then raw 4-byte floats and ints with nothing in between. The form is chosen per command from
// is_binary_output(); the mode lines "b   %d" tell the reader which one follows.
#include "plotstream.h"

#include <cstring>
#include <initializer_list>

#include "output.h"
#include "screen.h"
#include "simpleio.h"

namespace {

// The form is asked afresh for each command, and put_points asks again for each coordinate, so the
// binary setting must stay fixed while a command is being written. Commands go through
// float_command, int_command or text_command where their arguments fit, and write directly where
// they mix types or carry a point count. A reader learns the form from the mode lines written by
// fopenpl and ferase, so a change of setting between them needs a "b" line from fset_binary_mode.
bool binary_form(void) {
  return is_binary_output() == YES;
}

// Narrowing to float fixes the size at 4 bytes and drops digits that a double would keep. The
// bytes go out in the machine's own order.
void put_float(FILE* file, double x) {
  const float value = static_cast<float>(x);
  std::fwrite(&value, sizeof(value), 1, file);
}

void put_int(FILE* file, int n) {
  std::fwrite(&n, sizeof(n), 1, file);
}

// Written as text in both forms, so it can be read before the form is known.
void mode_line(FILE* file) {
  std::fprintf(file, "b   %d\n", binary_form() ? 1 : 0);
}

/// `word` and floating values; a text-only command keeps its text form in binary mode.
void float_command(FILE* file, const char* word, std::initializer_list<double> values,
                   bool text_only = false) {
  // The word carries no separator of its own; in text form the space comes from the format of each
  // number.
  std::fputs(word, file);
  // fline with 0, 0, 1, 0.5 gives the line "L 0 0 1 0.5" in text form, but "L" and 16 raw bytes in
  // binary form. Nothing there marks the end or the count, so the word alone must tell the reader
  // how many values follow.
  if (binary_form() && !text_only) {
    for (double x : values) put_float(file, x);
    return;
  }
  // "%g" keeps six significant digits: 1234567 is written as 1.23457e+06.
  for (double x : values) std::fprintf(file, " %g", x);
  std::fputc('\n', file);
}

/// `word` and integer values; a text-only command keeps its text form in binary mode.
void int_command(FILE* file, const char* word, std::initializer_list<int> values, bool text_only = false) {
  std::fputs(word, file);
  // frepeat with 3 gives "R 3" and a newline in text form, or "R" and 4 bytes in binary form.
  if (binary_form() && !text_only) {
    for (int n : values) put_int(file, n);
    return;
  }
  for (int n : values) std::fprintf(file, " %d", n);
  std::fputc('\n', file);
}

/// n points of 3 coordinates, in the current form.
void put_points(FILE* file, int n, const double* pts) {
  // Writes coordinates only; the count, where there is one, and the closing newline belong to the
  // caller. With n zero or less nothing is written.
  for (int i = 0; i < 3 * n; ++i) {
    if (binary_form())
      put_float(file, pts[i]);
    else
      std::fprintf(file, " %g", pts[i]);
  }
}

/// A command whose argument is a text: `text_format` with its length and the text, or `binary_format`.
void text_command(FILE* file, const char* text_format, const char* binary_format, const char* text) {
  // The two formats take different arguments: the text one needs "%d" and then "%s", the binary
  // one "%s" alone. The label "abc" becomes "T 3 abc" or "Tabc", both ended by a newline. The
  // length counts bytes, and `text` must not be null.
  if (binary_form())
    std::fprintf(file, binary_format, text);
  else
    std::fprintf(file, text_format, static_cast<int>(std::strlen(text)), text);
}

}  // namespace

// Must come before the first drawing command, so that the reader knows the form before it meets
// one.
void fopenpl(FILE* file) {
  print_machine_parameters(file);
  mode_line(file);
}

void ferase(FILE* file) {
  // The mark starts with a newline because the binary command before it may have ended without
  // one. Taking 1 from sizeof leaves out the terminating null, so 12 bytes are written.
  static const char erase_mark[] = "\nE\n####!!!!\n";
  if (binary_form())
    std::fwrite(erase_mark, 1, sizeof(erase_mark) - 1, file);
  else
    std::fprintf(file, "E\n");
  // The finished picture is flushed before foutput starts the next block.
  std::fflush(file);
  foutput(file);
  std::fprintf(file, "\n");
  // The mode is repeated in each new block, so a reader that jumps straight to it need not look
  // back for the form.
  mode_line(file);
}

// Ends the plot but leaves the stream open; closing it stays with the caller. The "F" line follows
// the trace output and is written in text form only.
void fclosepl(FILE* file) {
  trace_foutput(file);
  if (!binary_form()) std::fprintf(file, "F\n");
}

void fclosevt(void) {}

void fspace(FILE* file, double x0, double y0, double x1, double y1) {
  float_command(file, "W", {x0, y0, x1, y1}, true);
}

// Writes the same "W" command as fspace, so a reader cannot tell the two apart.
void fwindow(FILE* file, double x0, double y0, double x1, double y1) {
  float_command(file, "W", {x0, y0, x1, y1}, true);
}

void fviewport(FILE* file, double x0, double y0, double x1, double y1) {
  float_command(file, "V", {x0, y0, x1, y1}, true);
}

void fmagnify(FILE* file, double a, double b, double c, double d) {
  float_command(file, "m", {a, b, c, d}, true);
}

void frotate(FILE* file, double a, double b, double c) {
  float_command(file, "Z", {a, b, c});
}

void fline(FILE* file, double x0, double y0, double x1, double y1) {
  float_command(file, "L", {x0, y0, x1, y1});
}

void fmove(FILE* file, double x, double y) {
  float_command(file, "M", {x, y});
}

void fcont(FILE* file, double x, double y) {
  float_command(file, "C", {x, y});
}

void fpoint(FILE* file, double x, double y) {
  float_command(file, "P", {x, y});
}

// The count precedes the points because n varies. A triangle takes 1 + 4 + 36 = 41 bytes in binary
// form.
void fpolygon(FILE* file, int n, const double* pts) {
  if (binary_form()) {
    std::fputc('p', file);
    put_int(file, n);
  } else {
    std::fprintf(file, "p %d", n);
  }
  put_points(file, n, pts);
  if (!binary_form()) std::fputc('\n', file);
}

// No count is written, since there are always four corners; `corners` must therefore hold 12
// values. The binary form takes 1 + 48 = 49 bytes.
void frectangle(FILE* file, const double* corners) {
  std::fputc('r', file);
  put_points(file, 4, corners);
  if (!binary_form()) std::fputc('\n', file);
}

void farc(FILE* file, double a, double b, double c, double d, double e, double f) {
  float_command(file, "A", {a, b, c, d, e, f});
}

void farrow(FILE* file, double x0, double y0, double x1, double y1) {
  float_command(file, "a", {x0, y0, x1, y1});
}

void frepeat(FILE* file, int n) {
  int_command(file, "R", {n});
}

void flabel(FILE* file, const char* text) {
  text_command(file, "T %d %s\n", "T%s\n", text);
}

void flinemod(FILE* file, const char* text) {
  text_command(file, "l %d %s\n", "l%s\n", text);
}

// Shares the letter "l" with flinemod but writes no length in text form: "l dotted" here, "l 6
// dotted" there. In binary form the two write the same bytes.
void fset_linestyle(FILE* file, const char* text) {
  std::fprintf(file, binary_form() ? "l%s\n" : "l %s\n", text);
}

// Mixes integers with a floating value, so neither command helper fits. The binary form takes 2 +
// 4 + 4 + 4 = 14 bytes.
void fset_text_precision(FILE* file, int a, int b, double c) {
  if (!binary_form()) {
    std::fprintf(file, "tp %d %d %g\n", a, b, c);
    return;
  }
  std::fputs("tp", file);
  put_int(file, a);
  put_int(file, b);
  put_float(file, c);
}

void fset_text_size(FILE* file, double a, double b, double c, double d) {
  float_command(file, "ts", {a, b, c, d});
}

// The two middle sizes are fixed multiples of the height: 0.5 at angle 0 gives "ts 0.5 3 8 0" in
// text form.
void ftext_height_angle(FILE* file, double height, double angle) {
  fset_text_size(file, height, 6.0 * height, 16.0 * height, angle);
}

void fset_up_colors(FILE* file, int n) {
  int_command(file, "cu", {n});
}

void fset_color(FILE* file, int n) {
  int_command(file, "cc", {n});
}

void fset_up_color_palette(FILE* file, int n) {
  int_command(file, "cP", {n});
}

void fset_up_color_table(FILE* file, int n) {
  int_command(file, "cT", {n});
}

void fset_color_from_palette(FILE* file, double x) {
  float_command(file, "cp", {x});
}

void fset_color_from_table(FILE* file, int n) {
  int_command(file, "ct", {n});
}

void fset_color_rgb(FILE* file, double r, double g, double b) {
  float_command(file, "cr", {r, g, b});
}

void fset_background_color(FILE* file, int n) {
  int_command(file, "cb", {n});
}

// Text in both forms. The label comes last, so it can contain spaces and still end with the line.
void fset_color_bar_data(FILE* file, const char* text, double lo, double hi) {
  std::fprintf(file, "cB %g %g %s\n", lo, hi, text);
}

void fshade(FILE* file) {
  std::fputs(binary_form() ? "cs" : "cs\n", file);
}

// The segment commands stay text lines in binary mode too.
void fcreate_segment(FILE* file, int n) {
  int_command(file, "_create_seg", {n}, true);
}

void fclose_segment(FILE* file) {
  std::fputs("_close_seg\n", file);
}

void fdelete_segment(FILE* file, int n) {
  int_command(file, "_delete_seg", {n}, true);
}

void fset_visibility(FILE* file, int segment, int visible) {
  int_command(file, "_visible", {segment, visible}, true);
}

void frename_segment(FILE* file, int from, int to) {
  int_command(file, "_rename_seg", {from, to}, true);
}

void fset_projection(FILE* file, const char* name, double x, double y, double z) {
  // The command word is built from name[1], so at least two characters are needed. A null name is
  // replaced in the message because "%s" must not be given a null pointer.
  if (name == nullptr || std::strlen(name) < 2) {
    screen("WARNING in fset_projection(), projection name %s too short\n", name != nullptr ? name : "(null)");
    return;
  }
  // Only the second character counts: the name "xy" gives the word "3py".
  const char word[] = {'3', 'p', name[1], '\0'};
  float_command(file, word, {x, y, z});
}

void fset_view_reference_point(FILE* file, double x, double y, double z) {
  float_command(file, "3r", {x, y, z});
}

void fset_view_plane_normal(FILE* file, double x, double y, double z) {
  float_command(file, "3n", {x, y, z});
}

void fset_view_up_vector(FILE* file, double x, double y, double z) {
  float_command(file, "3u", {x, y, z});
}

void fline_3(FILE* file, double x0, double y0, double z0, double x1, double y1, double z1) {
  float_command(file, "3L", {x0, y0, z0, x1, y1, z1});
}

void fmove_3(FILE* file, double x, double y, double z) {
  float_command(file, "3M", {x, y, z});
}

void fcont_3(FILE* file, double x, double y, double z) {
  float_command(file, "3C", {x, y, z});
}

void farrow_3(FILE* file, double x0, double y0, double z0, double x1, double y1, double z1) {
  float_command(file, "3a", {x0, y0, z0, x1, y1, z1});
}

// The value goes before the count in both forms. In binary form the word keeps a trailing space,
// in the place where fset_projection puts its letter; a triangle takes 3 + 4 + 4 + 36 = 47 bytes.
void fpolygon_3(FILE* file, int n, const double* pts, double v) {
  if (binary_form()) {
    std::fputs("3p ", file);
    put_float(file, v);
    put_int(file, n);
  } else {
    std::fprintf(file, "3p %g %d", v, n);
  }
  put_points(file, n, pts);
  if (!binary_form()) std::fputc('\n', file);
}

void fset_hidden_surface_removal(FILE* file, int n) {
  int_command(file, "3hs", {n});
}

void fset_hidden_line_removal(FILE* file, int n) {
  int_command(file, "3hl", {n});
}

void fset_convex_polyhedra(FILE* file, int n) {
  int_command(file, "3hc", {n});
}

// Only writes the line; it does not change what is_binary_output() returns, so the caller must
// keep that setting in step with n.
void fset_binary_mode(FILE* file, int n) {
  std::fprintf(file, "b   %d\n", n);
}
