# Compiler settings shared by every target of ours.
#
# Source positions in messages are project-relative: __FILE__ loses the checkout's own path through
# -fmacro-prefix-map, and tavro_util::sourcePath drops the extension.

if(TAVRO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# The sanitizers of the fuzz targets and of the libraries they call. Undefined behaviour ends the run
# as a crash does, so that libFuzzer stops on it and keeps the input (a recovering check would only
# print a line and let the fuzzer go on).
set(TAVRO_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)

# Applies the project's warning and path settings to one of our own targets.
function(tavro_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra "-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/tavrocommons/include)
endfunction()

# A library whose sources are every .cpp file of the given folders.
function(tavro_library target)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  tavro_target_settings(${target})
  # With the fuzz targets the libraries get libFuzzer's coverage and the sanitizers too: a fuzzer is
  # otherwise blind inside the code it calls. Whatever links a library then links the sanitizers'
  # runtimes, which also provide the coverage hooks to programs built without the fuzzer.
  if(TAVRO_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link ${TAVRO_FUZZ_SANITIZERS})
    target_link_options(${target} INTERFACE ${TAVRO_FUZZ_SANITIZERS})
  endif()
endfunction()

# Settings of test code (test programs and the check executable), which is mostly assertions and
# fixtures: the libraries it checks keep the flavour's optimisation, the test code itself is built with
# less (-O1 in the optimised flavour, -Og under the sanitizers) and GoogleTest's headers precompiled,
# which cuts its build time by a third. (-O0 builds faster still, but sanitized test code built so runs
# several times slower and starts slower.) Under the sanitizers a test program is linked
# position-dependent: a test process then starts without a million load-time relocations, which nearly
# halves the start-up every test pays there (the optimised flavour starts fast anyway and keeps its
# usual heap addresses, which some prints' comparisons rely on).
function(tavro_test_code_settings target header)
  target_precompile_headers(${target} PRIVATE ${header})
  # Test files are compiled in batches of eight, each batch one translation unit: the fixed cost of a
  # unit (GoogleTest's headers, our own) then falls on eight files, which cuts the test code's build
  # time by more than half. File-local names (anonymous namespaces, statics) must therefore be unique
  # within a test program. The subobject-linkage warning only says that a file-local type is used in an
  # included file, which every batched file now is (a GCC warning; clang has none such).
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(TAVRO_SANITIZE)
    target_compile_options(${target} PRIVATE -Og)
    target_link_options(${target} PRIVATE -no-pie)
  elseif(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# A developers' test program made of every .cpp file of the current folder, run by CTest.
function(tavro_test_program target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  tavro_target_settings(${target})
  tavro_test_code_settings(${target} <gmock/gmock.h>)
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE TAVRO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                             TAVRO_OPEN_WITH="${PROJECT_SOURCE_DIR}/tests/checks/clients/open_with.sh")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/checks/clients)
  if(TAVRO_TEST_SHARDS GREATER 0)
    # Each shard is one process running every TAVRO_TEST_SHARDS-th test of the program, through
    # GoogleTest's own sharding: the program's tests all run, in fewer processes.
    math(EXPR last "${TAVRO_TEST_SHARDS} - 1")
    foreach(index RANGE ${last})
      set(name ${target}_shard_${index})
      add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${TAVRO_TEST_SHARDS};GTEST_SHARD_INDEX=${index}" TIMEOUT 5400)
    endforeach()
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()
