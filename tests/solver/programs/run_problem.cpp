// Runs one solver problem over a setup of the problem tests' fields and ends normally, also when the run
// fails (a front that leaves the domain ends it with an exception, which a program catches): a test runs
// it as a child process to see what the process leaves behind at exit. Prints "ended" or "failed: " and
// the failure on standard output; status 2 for a wrong command line.
// Usage: solver_run_problem NODES MAX_TIME FRONT_TIME_STEP VELOCITY_X
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "ProblemSupport.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s NODES MAX_TIME FRONT_TIME_STEP VELOCITY_X\n", argv[0]);
    return 2;
  }
  problem_test::ProblemFields f;
  f.nodes = std::atoi(argv[1]);
  f.maxTime = argv[2];
  f.frontTimeStep = argv[3];
  f.velocityX = argv[4];
  tinyxml2::XMLDocument doc;
  if (doc.Parse(problem_test::problemXml(f).c_str()) != tinyxml2::XML_SUCCESS) {
    std::fprintf(stderr, "the setup does not parse\n");
    return 2;
  }
  try {
    SimulationMessaging::create();
    const moving_boundary::MovingBoundarySetup setup =
        moving_boundary::MovingBoundarySetup::setupProblem(*doc.RootElement(), -1);
    moving_boundary::MovingBoundaryParabolicProblem problem(setup);
    problem.run();
    std::printf("ended\n");
  } catch (const std::exception& e) {
    std::printf("failed: %s\n", e.what());
  }
  // Out before the leak check, which ends the process without flushing when it finds something.
  std::fflush(stdout);
  return 0;
}
