# Reads the front-tracking example's listings of its front (lines "t x y " on standard error, one listing
# per step) and checks every point of the first listing (t = 0) and of the last (t = 0.0051) against the
# radius R(theta, t) = 1 + e cos 5(theta + t) + 2e cos 7(theta + t/2), e = 0.1: each within 0.1 h of
# it, h = 5/640. Prints "ok" or what is wrong.
function radius(theta, t) {
  return 1 + e * cos(5 * (theta + t)) + 2 * e * cos(7 * (theta + t / 2))
}
function deviation(x, y, t,    r) {
  r = sqrt(x * x + y * y)
  return r - radius(atan2(y, x), t)
}
BEGIN { e = 0.1; tol = 0.1 * 5 / 640; n = 0 }
/^-?[0-9]+\.[0-9]+ -?[0-9]+\.[0-9]+ -?[0-9]+\.[0-9]+ $/ {
  if (n == 0 || $1 != time[n]) { ++n; time[n] = $1; worst[n] = 0; points[n] = 0 }
  d = deviation($2 + 0, $3 + 0, $1 + 0)
  if (d < 0) d = -d
  if (d > worst[n]) worst[n] = d
  ++points[n]
}
END {
  if (n < 2) { print "fewer than two listings"; exit }
  if (time[1] != "0.000000") { print "the first listing is at " time[1]; exit }
  if (time[n] != "0.005100") { print "the last listing is at " time[n]; exit }
  if (points[1] < 100 || points[n] < 100) { print "listings of " points[1] " and " points[n] " points"; exit }
  if (worst[1] > tol || worst[n] > tol) { printf "points off the radius by %g at t = 0, %g at the end\n", worst[1], worst[n]; exit }
  print "ok"
}
