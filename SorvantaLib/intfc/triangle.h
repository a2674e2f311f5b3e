// Two-dimensional constrained Delaunay triangulation of points and segments, in the record form
// the surface surgery and untangling use: `triangulate(in, out, NULL)` with the options held in the
// input record. No point is ever added: where one would be needed the call refuses and says so
// through the output point count. Every array of the output record belongs to this file (sized and
// replaced on each call, released by `free_triangulateio_output`); the input record's arrays belong
// to the caller.
#ifndef SORVANTA_INTFC_TRIANGLE_H
#define SORVANTA_INTFC_TRIANGLE_H

struct triangulateio {
  // Options, read from the input record (nonzero = on). Nothing is ever printed, output triangles
  // are always linear (three corners) and no quality, area or angle constraint is offered.
  int opt_poly;       ///< p: honour the segments and eat the triangles outside the segment-bounded region
  int opt_zero_base;  ///< z: point and triangle numbers count from 0 (else from 1)
  int opt_edges;      ///< e: produce the edge list
  int opt_neighbors;  ///< n: produce the neighbour list
  int opt_no_holes;   ///< O: ignore the hole list

  double* pointlist;   ///< x, y of each point; in: the caller's, out: a copy of the input points
  int numberofpoints;  ///< out: the input count, or -1 when the call refused

  int* segmentlist;      ///< in: two point numbers per segment (read with opt_poly)
  int numberofsegments;  ///< in only; no segment list is produced

  double* holelist;   ///< in: x, y of a point inside each hole (read with opt_poly and without opt_no_holes)
  int numberofholes;  ///< in only

  int* trianglelist;      ///< out: counterclockwise point numbers of each triangle
  int numberoftriangles;  ///< out
  int numberofcorners;    ///< out: 3

  int* neighborlist;  ///< out (opt_neighbors): per triangle, the triangle opposite each corner, -1 for none

  /// out (opt_edges): each side of the output triangles once, as two point numbers, in the order
  /// first met walking the triangles in order and their sides 0-1, 1-2, 2-0, oriented as in that triangle
  int* edgelist;
  int numberofedges;  ///< out
};

// Triangulates `in` into `out` (distinct records). Duplicate points are merged into the first of
// them; a segment through a point is split there. The call refuses (numberofpoints -1, no triangles
// and no edges) when a point would have to be added (crossing segments), when the distinct points
// are fewer than three or all on one line, or when the input is malformed (negative counts, missing
// arrays, non-finite coordinates, point numbers out of range, no `in` or `in` == `out`). `out` must start
// zeroed (or released by `free_triangulateio_output`). No Voronoi output is offered: `vorout` is not used.
void triangulate(struct triangulateio* in, struct triangulateio* out, struct triangulateio* vorout);

// Frees the arrays `triangulate` put in `out` and zeroes its output fields; `out` may be reused.
void free_triangulateio_output(struct triangulateio* out);

#endif
