// Inline arithmetic on three-vectors for the triangle predicates, whose inner loops run once per
// candidate triangle and must not pay a call per dot product.
#ifndef SORVANTA_INTFC_IVEC3_H
#define SORVANTA_INTFC_IVEC3_H

inline double dot3(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void sub3(const double* a, const double* b, double* out) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}

inline void cross3(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// |a - b|^2
inline double dist2_3(const double* a, const double* b) {
  double d[3];
  sub3(a, b, d);
  return dot3(d, d);
}

#endif
