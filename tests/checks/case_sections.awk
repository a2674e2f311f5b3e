# Splits GoogleTest's standard output into one section per case: "### group.case", the lines the case
# printed (a last line without newline marked "\ no newline"), then "=> OK", "=> SKIPPED" or "=> FAILED".
# Line numbers in GoogleTest's own reports read ":N:".
function verdict(line, marker, word,    at) {
  at = index(line, marker name " (")
  if (at == 0) return 0
  if (at > 1) print substr(line, 1, at - 1) "\\ no newline"
  print "=> " word
  name = ""
  return 1
}
/^\[ RUN      \] / { name = substr($0, 14); print "### " name; next }
name == "" { next }
verdict($0, "[       OK ] ", "OK") || verdict($0, "[  SKIPPED ] ", "SKIPPED") || verdict($0, "[  FAILED  ] ", "FAILED") { next }
{ gsub(/\.cpp:[0-9]+: /, ".cpp:N: "); print }
