#!/usr/bin/env bash
# Test files are compiled in batches (one translation unit for several files), so a file-local
# function of one file can silently overload, or collide with, one of the same name in another file of
# its batch or in a shared test header, and a type alias can name two types. This check lists, per test
# program folder, every function name defined at namespace scope (a definition starting in the first
# column, as the formatter leaves it; GoogleTest's PrintTo overloads are meant to be many) in more than
# one of its files, every alias given two different types, and every type name defined in two files.
# A file-local function named like a function the libraries declare (at the start of a line of one of
# their headers) would also take that function's place in the files after it: such names are listed
# too. Usage: local_names_unique.sh FOLDER... -- LIBRARY_HEADER_FOLDER...
folders=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do folders+=("$1"); shift; done
[ $# -gt 0 ] && shift
library=$(mktemp)
trap 'rm -f "$library"' EXIT
if [ $# -gt 0 ]; then
  find "$@" -name '*.h' -exec grep -hoE '^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Za-z_][A-Za-z0-9_]*\(' {} + |
    grep -oE '[A-Za-z_][A-Za-z0-9_]*\($' | tr -d '(' | sort -u > "$library"
fi
status=0
for dir in "${folders[@]}"; do
  # a header whose helpers live in a namespace of its own cannot collide
  namespaced=$(grep -lE '^namespace [A-Za-z_]+ \{' "$dir"/*.h 2>/dev/null)
  report=$(awk -v namespaced="$namespaced" '
    BEGIN { n = split(namespaced, list, "\n"); for (i = 1; i <= n; i++) skip[list[i]] = 1 }
    NR == FNR { library[$1] = 1; next }
    function note(kind, name, where) {
      key = kind SUBSEP name
      if (index(seen[key], " " where " ") == 0) { seen[key] = seen[key] " " where " "; count[key]++ }
    }
    {
      file = FILENAME; sub(/.*\//, "", file)
      if (match($0, /^([A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&])?[A-Za-z_][A-Za-z0-9_]* ?\(/) && $0 !~ /;$/ &&
          $0 !~ /^(TEST|TYPED_TEST|INSTANTIATE|REGISTER|return|if|for|while|switch|namespace)/ &&
          !(FILENAME in skip)) {
        head = substr($0, 1, RLENGTH - 1); sub(/ $/, "", head); name = head; sub(/.*[^A-Za-z0-9_]/, "", name)
        if (name != "PrintTo") { note("F", name, file); if (name in library) shadow[name] = shadow[name] " " file }
      }
      if (match($0, /^using [A-Za-z_][A-Za-z0-9_]* =[^;]*;/)) {
        text = substr($0, 7, RLENGTH - 7); name = text; sub(/ =.*/, "", name); type = text; sub(/^[^=]*= */, "", type)
        gsub(/ /, "", type); note("A", name, type)
      }
      if (match($0, /^(struct|class|enum class|enum) [A-Za-z_][A-Za-z0-9_]* *(\{|:|final)/)) {
        text = substr($0, 1, RLENGTH); sub(/^(struct|class|enum class|enum) /, "", text); sub(/[ {:].*$/, "", text)
        sub(/final$/, "", text); note("T", text, file)
      }
    }
    END {
      for (key in count) if (count[key] > 1) {
        split(key, part, SUBSEP)
        kind = part[1] == "F" ? "" : (part[1] == "A" ? "alias " : "type ")
        print "  " kind part[2] ":" seen[key]
      }
      for (name in shadow) print "  library function " name ":" shadow[name]
    }' "$library" "$dir"/*.cpp $(ls "$dir"/*.h 2>/dev/null) | sort)
  if [ -n "$report" ]; then
    echo "$dir: file-local names defined in more than one file:"
    echo "$report"
    status=1
  fi
done
exit $status
