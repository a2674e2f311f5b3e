# Compiler settings shared by every target of ours.
#
# Source positions in messages are project-relative: __FILE__ loses the checkout's own path through
# -fmacro-prefix-map, and tavro_util::sourcePath drops the extension.

if(TAVRO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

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
endfunction()

# A developers' test program made of every .cpp file of the current folder, run by CTest.
function(tavro_test_program target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  tavro_target_settings(${target})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE TAVRO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                             TAVRO_OPEN_WITH="${PROJECT_SOURCE_DIR}/tests/checks/clients/open_with.sh")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/checks/clients)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
