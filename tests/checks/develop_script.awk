# Checks the layout of "developTest.m": the figure line, then 100 cases, each "% attempt N" (N > 0),
# "cla;", the two polygon blocks, the probe's scatter, the red segment, the label "case K" (K counting
# from 1) and "pause;". Prints "ok" or the first deviation.
function fail(why) {
  printf "%s:%d: %s: %s\n", FILENAME, FNR, why, $0
  failed = 1
  exit 1
}
NR == 1 { if ($0 != "figure('Name','develop test');") fail("figure line"); next }
/^% attempt [1-9][0-9]*$/ { if (open) fail("attempt inside a case"); open = 1; next }
/^cla;$/ || /^hold on;$/ || /^clear (plotPolygonMatrix|scatterPlotMatrix);$/ { next }
/^(plotPolygonMatrix|scatterPlotMatrix)\([0-9]+,[12]\) = -?[0-9.e+-]+;$/ { next }
/^plot\(plotPolygonMatrix\(:,1\),plotPolygonMatrix\(:,2\),'[kbr]'(,'LineWidth',2)?\);$/ { plots++; next }
/^scatter\(scatterPlotMatrix\(:,1\),scatterPlotMatrix\(:,2\),20,'b', 'fill'\);$/ { scatters++; next }
/^text\(/ { if ($0 !~ ",'case " cases + 1 "'\\);$") fail("label out of order"); cases++; next }
/^pause;$/ { if (!open) fail("pause outside a case"); open = 0; next }
{ fail("unexpected line") }
END {
  if (failed) exit 1
  if (cases != 100 || plots != 300 || scatters != 100 || open) { print "cases " cases " plots " plots " scatters " scatters; exit 1 }
  print "ok"
}
