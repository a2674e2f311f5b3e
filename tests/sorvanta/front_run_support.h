// Whole runs of a started front through the programming interface, for the tests.
#ifndef SORVANTA_TESTS_FRONT_RUN_SUPPORT_H
#define SORVANTA_TESTS_FRONT_RUN_SUPPORT_H

#include "front_run_loop.h"
#include "front_test_support.h"

#endif
