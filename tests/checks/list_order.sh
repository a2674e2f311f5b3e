#!/usr/bin/env bash
# Checks the check executable's registered groups and cases, in run order, against the expected list.
# Usage: list_order.sh EXECUTABLE EXPECTED_LIST
set -euo pipefail
"$1" --gtest_list_tests | grep -v '^Running main() from ' | diff -u "$2" -
