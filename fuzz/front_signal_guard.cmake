# The fatal-signal guard the front tests and the front-tracking fuzz targets share (the targets' exit
# hook gives signals back through it).
add_library(front_signal_guard INTERFACE)
target_include_directories(front_signal_guard INTERFACE ${PROJECT_SOURCE_DIR}/tests/sorvanta)
