// The plot-command stream: device-independent drawing commands written into a plot file as text
// lines or, with binary output on, as the command word followed by raw 4-byte floats and ints.
// The file is framed by blocked output: machine parameters first, a new block per erase, a trace
// block at the end.
#ifndef SORVANTA_PLOTSTREAM_H
#define SORVANTA_PLOTSTREAM_H

#include <cstdio>

void fopenpl(FILE* file);
void ferase(FILE* file);
void fclosepl(FILE* file);
void fclosevt(void);

void fspace(FILE* file, double x0, double y0, double x1, double y1);
void fwindow(FILE* file, double x0, double y0, double x1, double y1);
void fviewport(FILE* file, double x0, double y0, double x1, double y1);
void fmagnify(FILE* file, double a, double b, double c, double d);
void frotate(FILE* file, double a, double b, double c);
void fline(FILE* file, double x0, double y0, double x1, double y1);
void fmove(FILE* file, double x, double y);
void fcont(FILE* file, double x, double y);
void fpoint(FILE* file, double x, double y);
/// `pts` holds n points of 3 coordinates.
void fpolygon(FILE* file, int n, const double* pts);
/// `corners` holds 4 corners of 3 coordinates.
void frectangle(FILE* file, const double* corners);
void farc(FILE* file, double a, double b, double c, double d, double e, double f);
void farrow(FILE* file, double x0, double y0, double x1, double y1);
void frepeat(FILE* file, int n);
void flabel(FILE* file, const char* text);
void flinemod(FILE* file, const char* text);
void fset_linestyle(FILE* file, const char* text);
void fset_text_precision(FILE* file, int a, int b, double c);
void fset_text_size(FILE* file, double a, double b, double c, double d);
void ftext_height_angle(FILE* file, double height, double angle);
void fset_up_colors(FILE* file, int n);
void fset_color(FILE* file, int n);
void fset_up_color_palette(FILE* file, int n);
void fset_up_color_table(FILE* file, int n);
void fset_color_from_palette(FILE* file, double x);
void fset_color_from_table(FILE* file, int n);
void fset_color_rgb(FILE* file, double r, double g, double b);
void fset_background_color(FILE* file, int n);
void fset_color_bar_data(FILE* file, const char* text, double lo, double hi);
void fshade(FILE* file);
void fcreate_segment(FILE* file, int n);
void fclose_segment(FILE* file);
void fdelete_segment(FILE* file, int n);
void fset_visibility(FILE* file, int segment, int visible);
void frename_segment(FILE* file, int from, int to);
/// "3p" and the second character of `name`; a name of fewer than two characters writes nothing.
void fset_projection(FILE* file, const char* name, double x, double y, double z);
void fset_view_reference_point(FILE* file, double x, double y, double z);
void fset_view_plane_normal(FILE* file, double x, double y, double z);
void fset_view_up_vector(FILE* file, double x, double y, double z);
void fline_3(FILE* file, double x0, double y0, double z0, double x1, double y1, double z1);
void fmove_3(FILE* file, double x, double y, double z);
void fcont_3(FILE* file, double x, double y, double z);
void farrow_3(FILE* file, double x0, double y0, double z0, double x1, double y1, double z1);
/// `pts` holds n points of 3 coordinates; `v` is the polygon's value.
void fpolygon_3(FILE* file, int n, const double* pts, double v);
void fset_hidden_surface_removal(FILE* file, int n);
void fset_hidden_line_removal(FILE* file, int n);
void fset_convex_polyhedra(FILE* file, int n);
void fset_binary_mode(FILE* file, int n);

#endif
