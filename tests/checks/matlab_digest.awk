# Reads a MATLAB script of the polygon writers and prints its digest: the figure line, then per polygon
# "block STYLE ROWS" and, for polygons of at most 20 vertices, their rows "X Y" as written (exponent
# forms included); a line width after the style is allowed. With ring=FILE the rows of the first polygon
# of more than 20 vertices go to FILE instead. Any other line, or vertex rows out of order, end the
# digest with an error. A polygon written without vertices reads "empty".
function fail(why) {
  printf "%s:%d: %s: %s\n", FILENAME, FNR, why, $0 > "/dev/stderr"
  failed = 1
  exit 1
}
function flush_block(style,    i) {
  print "block " style " " n
  for (i = 1; i <= n; i++) {
    if (n <= 20) print x[i], y[i]
    else if (ring != "" && !ring_done) print x[i], y[i] > ring
  }
  if (n > 20) ring_done = 1
  in_block = 0
}
/^figure\('Name','[^']*'\);$/ && !in_block { print; next }
/^hold on;$/ && !in_block { expect_clear = 1; next }
/^%plotPolygonMatrix empty$/ && !in_block && !expect_clear { print "empty"; next }
/^clear plotPolygonMatrix;$/ && expect_clear { expect_clear = 0; in_block = 1; n = 0; next }
in_block && match($0, /^plotPolygonMatrix\(([0-9]+),([12])\) = (-?[0-9.]+(e[-+][0-9]+)?);$/) {
  split(substr($0, 19), parts, /[,)= ;]+/)
  index_ = parts[1] + 0
  column = parts[2] + 0
  if (column == 1) {
    if (index_ != n + 1) fail("vertex out of order")
    n = index_
    x[n] = parts[3]
  } else {
    if (index_ != n) fail("y without x")
    y[n] = parts[3]
  }
  next
}
in_block && /^plot\(plotPolygonMatrix\(:,1\),plotPolygonMatrix\(:,2\),'[^']*'(,'LineWidth',[0-9]+)?\);$/ {
  split($0, quoted, "'")
  flush_block(quoted[2])
  next
}
{ fail("unexpected line") }
END { if (!failed && (in_block || expect_clear)) { print "unfinished polygon" > "/dev/stderr"; exit 1 } }
