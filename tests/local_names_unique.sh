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
library=$(find "$@" -name '*.h' -exec grep -hoE '^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Za-z_][A-Za-z0-9_]*\(' {} + 2>/dev/null |
          grep -oE '[A-Za-z_][A-Za-z0-9_]*\($' | tr -d '(' | sort -u)
status=0
for dir in "${folders[@]}"; do
  files=$(ls "$dir"/*.cpp "$dir"/*.h 2>/dev/null)
  functions=$(for f in $files; do
                # a header whose helpers live in a namespace of its own cannot collide
                case "$f" in *.h) if grep -qE '^namespace [A-Za-z_]+ \{' "$f"; then continue; fi ;; esac
                grep -hE '^([A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&])?[A-Za-z_][A-Za-z0-9_]* ?\(' "$f" | grep -v ';$' |
                  grep -oE '^([A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&])?[A-Za-z_][A-Za-z0-9_]* ?\(' |
                  grep -vE '^(TEST|TYPED_TEST|INSTANTIATE|REGISTER|return|if|for|while|switch|namespace)' |
                  grep -oE '[A-Za-z_][A-Za-z0-9_]* ?\($' | tr -d ' (' | grep -vx 'PrintTo' | sort -u | sed "s|\$| $(basename "$f")|"
              done | awk '{n[$1]++; f[$1] = f[$1] " " $2} END {for (k in n) if (n[k] > 1) print k ":" f[k]}' |
              sort)
  aliases=$(for f in $files; do
              grep -hE '^using [A-Za-z_][A-Za-z0-9_]* =' "$f" | sed -E 's/^using ([A-Za-z0-9_]+) = *([^;]*);.*/\1\t\2/'
            done | tr -d ' ' | sort -u |
            awk -F'\t' '{n[$1]++; t[$1] = t[$1] " " $2} END {for (k in n) if (n[k] > 1) print k ":" t[k]}' | sort)
  types=$(for f in $files; do
            grep -hoE '^(struct|class|enum class|enum) [A-Za-z_][A-Za-z0-9_]* *(\{|:|final)' "$f" |
              sed -E 's/^(struct|class|enum class|enum) ([A-Za-z0-9_]+).*/\2/' | sort -u | sed "s|\$| $(basename "$f")|"
          done | awk '{n[$1]++; f[$1] = f[$1] " " $2} END {for (k in n) if (n[k] > 1) print k ":" f[k]}' | sort)
  shadowing=$(for f in $files; do
                grep -hE '^([A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&])?[A-Za-z_][A-Za-z0-9_]* ?\(' "$f" | grep -v ';$' |
                  grep -oE '^([A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&])?[A-Za-z_][A-Za-z0-9_]* ?\(' |
                  grep -vE '^(TEST|TYPED_TEST|INSTANTIATE|REGISTER|return|if|for|while|switch|namespace)' |
                  grep -oE '[A-Za-z_][A-Za-z0-9_]* ?\($' | tr -d ' (' | sort -u | sed "s|\$| $(basename "$f")|"
              done | while read -r name file; do
                if grep -qx "$name" <<<"$library"; then echo "$name: $file"; fi
              done)
  if [ -n "$functions$aliases$types$shadowing" ]; then
    echo "$dir: file-local names defined in more than one file:"
    if [ -n "$functions" ]; then echo "$functions" | sed 's/^/  /'; fi
    if [ -n "$aliases" ]; then echo "$aliases" | sed 's/^/  alias /'; fi
    if [ -n "$types" ]; then echo "$types" | sed 's/^/  type /'; fi
    if [ -n "$shadowing" ]; then echo "$shadowing" | sed 's/^/  library function /'; fi
    status=1
  fi
done
exit $status
