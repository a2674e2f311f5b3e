# Prints, one to a line and exactly (%.17g), the values the HDF5 cases store, in h5dump's order, with
# the double operations the cases use. which: timed, slab, slabExtend, static3D, compoundArray,
# variableArray.
function p(v) { printf "%.17g\n", v }
function solution(i, j, xOffset, yOffset) { p(i + xOffset + 0.1); p(j + yOffset + 0.2); p(i + j); p(i + j + 0.2) }
BEGIN {
  if (which == "timed") {
    x = 0.8; y = 0.8; t = 0.8; un = 0.5; ue = 0.45
    for (k = 0; k < 100; k++) {
      if (k % 10 == 0) { x = 0; y += 0.7 } else x += 0.4
      if (k % 20 == 0) t += 0.3
      un += 0.021; ue += 0.02
      p(x); p(y); p(t); p(un); p(ue)
    }
  } else if (which == "slab") {
    for (r = 0; r < 90; r++)
      for (c = 0; c < 90; c++) {
        if (r >= 25 && r < 65 && c >= 15 && c < 55) solution(r - 25, c - 15, 15, 25)
        else if (r < 40 && c >= 80) {
          k = r * 10 + c - 80; i = int(k / 40); j = k % 40
          if (k < 200) { p(100 + int(k / 10)); p(100 + k % 10); p(i + j); p(i + j + 0.2) }
          else solution(i, j, 15, 25)
        } else { p(0); p(0); p(0); p(0) }
      }
  } else if (which == "slabExtend") {
    for (plane = 0; plane < 11; plane++)
      for (r = 0; r < 90; r++)
        for (c = 0; c < 90; c++) {
          if (plane == 0 && r >= 25 && r < 65 && c >= 15 && c < 55) solution(r - 25, c - 15, 15, 25)
          else if (plane == 10 && r >= 20 && r < 60 && c >= 10 && c < 50) solution(r - 20, c - 10, 210, 220)
          else { p(0); p(0); p(0); p(0) }
        }
  } else if (which == "static3D") {
    for (i = 0; i < 50; i++)
      for (j = 0; j < 50; j++) {
        c = 100 * i + 10000 * j
        p(0.2 * i); p(0.3 * j); p(c + 0.5); p(c + 1.5); p(c); p(c + 1)
      }
  } else if (which == "compoundArray") {
    n = 0
    for (x = 0; x < 1.2; x += 0.2) {
      y = 0
      for (b = 0; b < 5; b++) {
        p(x); p(y)
        for (k = 0; k < 100; k++) p(0.1 * k)
        for (k = 0; k < 100; k++) p(k / 100 + 0.1 * k)
        n++
        y += 0.3
      }
    }
    for (; n < 100; n++) for (k = 0; k < 202; k++) p(0)
  } else if (which == "variableArray") {
    for (n = 0; n < 100; n++) for (k = 0; k <= n; k++) { p(k); p(3 * k) }
  }
}
