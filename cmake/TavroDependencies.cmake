# The installed Debian packages the libraries and tests use.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(HDF5 REQUIRED COMPONENTS C CXX)
find_package(tinyxml2 REQUIRED)
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)

# One target for HDF5's C and C++ API.
add_library(tavro_hdf5 INTERFACE)
target_include_directories(tavro_hdf5 SYSTEM INTERFACE ${HDF5_INCLUDE_DIRS})
target_link_libraries(tavro_hdf5 INTERFACE ${HDF5_CXX_LIBRARIES} ${HDF5_LIBRARIES})
target_compile_definitions(tavro_hdf5 INTERFACE ${HDF5_DEFINITIONS})

# CGAL (header-only) with the GMP/MPFR numbers its exact predicates fall back on; only the
# triangulation adapter of the front-tracking library uses it.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(CGAL REQUIRED)
