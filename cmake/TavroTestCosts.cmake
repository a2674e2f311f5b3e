# CTest starts the tests it knows to take longest first, so that with several jobs no long test is left
# running alone at the end. It learns each test's time from its runs (Testing/Temporary/CTestCostData.txt
# in the build tree); a new build tree starts from the times committed in cmake/test-costs-<flavour>.txt
# (the tests that take a second or more), which scripts/test-costs.sh writes from a build tree's own.
if(TAVRO_SANITIZE)
  set(flavour asan)
else()
  set(flavour release)
endif()
set(learned ${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
if(NOT EXISTS ${learned} AND EXISTS ${PROJECT_SOURCE_DIR}/cmake/test-costs-${flavour}.txt)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/Testing/Temporary)
  file(COPY_FILE ${PROJECT_SOURCE_DIR}/cmake/test-costs-${flavour}.txt ${learned})
endif()
