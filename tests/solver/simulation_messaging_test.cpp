// Status messages: markers and lines on standard output and standard error, the singleton, and the
// refusal before it exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SimulationMessaging.h"

namespace {

/// What sending the events wrote on standard output and standard error.
struct Written {
  std::string out;
  std::string err;
};

// The events are taken by value because setWorkerEvent wants a pointer to a non-const event.
// Calling this repeatedly is fine, since create() returns the existing instance.
Written send(std::vector<WorkerEvent> events) {
  SimulationMessaging::create();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (WorkerEvent& event : events) SimulationMessaging::setWorkerEvent(&event);
  Written written;
  // Both captures have to be collected: googletest allows only one active capture per stream, so
  // one left open would break the next call.
  written.out = testing::internal::GetCapturedStdout();
  written.err = testing::internal::GetCapturedStderr();
  return written;
}

/// The text of the C string `action` throws, or "" when it throws none.
template <class F>
std::string thrownText(F action) {
  // Only C strings are caught. Any other exception passes through and fails the calling test.
  try {
    action();
  } catch (const char* text) {
    return text;
  }
  return "";
}

TEST(SimulationMessaging, WritesEachStatusCodeToItsStream) {
  // Progress prints the first number as a percentage, 0.25 as 25%, while data prints the second
  // one. The percent signs in the texts must come out unchanged, which shows that a message is not
  // used as a format string. An unknown status such as 42 writes nothing.
  const struct {
    WorkerEvent event;
    const char* out;
    const char* err;
  } cases[] = {
      {{WorkerEvent::STATUS_PROGRESS, 0.25, 7.0, nullptr}, "[[[progress:25%]]]", ""},
      {{WorkerEvent::STATUS_PROGRESS, 1.0, 7.0, nullptr}, "[[[progress:100%]]]", ""},
      {{WorkerEvent::STATUS_DATA, 0.5, 1.5, nullptr}, "[[[data:1.5]]]", ""},
      {{WorkerEvent::STATUS_DATA, 0.5, 1e-7, nullptr}, "[[[data:1e-07]]]", ""},
      {{WorkerEvent::STATUS_MESSAGE, 0, 0, "tryin  100%s %n"}, "tryin  100%s %n\n", ""},
      {{WorkerEvent::STATUS_ERROR, 0, 0, "bad %d step"}, "", "bad %d step\n"},
      {{WorkerEvent::STATUS_COMPLETED, -3, -4, nullptr}, "", "Simulation Complete in Main() ... \n"},
      {{42, 0.5, 1.0, "ignored"}, "", ""},
  };
  for (const auto& c : cases) {
    const Written written = send({c.event});
    EXPECT_EQ(written.out, c.out) << "status " << c.event.status;
    EXPECT_EQ(written.err, c.err) << "status " << c.event.status;
  }
}

// Markers end without a newline, so a reader has to split them at the brackets. The completion
// line goes to the other stream and does not interrupt them.
TEST(SimulationMessaging, MarkersRunTogetherOnOneLine) {
  const Written written = send({{WorkerEvent::STATUS_PROGRESS, 0.5, 2.0, nullptr},
                                {WorkerEvent::STATUS_DATA, 0.5, 2.0, nullptr},
                                {WorkerEvent::STATUS_PROGRESS, 1.0, 4.0, nullptr},
                                {WorkerEvent::STATUS_COMPLETED, 1.0, 4.0, nullptr}});
  EXPECT_EQ(written.out, "[[[progress:50%]]][[[data:2]]][[[progress:100%]]]");
  EXPECT_EQ(written.err, "Simulation Complete in Main() ... \n");
}

TEST(SimulationMessaging, MessageEventWithoutTextIsRefusedAndDropped) {
  SimulationMessaging::create();
  WorkerEvent event{WorkerEvent::STATUS_ERROR, 0, 0, nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(thrownText([&] { SimulationMessaging::setWorkerEvent(&event); }), "WorkerEvent message is null");
  // The refused event must already have left the queue; otherwise this call would meet it again
  // and throw a second time.
  EXPECT_EQ(thrownText([] { SimulationMessaging::sendStatus(); }), "") << "the queue holds nothing more";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SimulationMessaging, CreateKeepsOneInstance) {
  SimulationMessaging* first = SimulationMessaging::create();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SimulationMessaging::create(), first);
  EXPECT_EQ(SimulationMessaging::getInstVar(), first);
}

/// Whether every event operation is refused with "not initialized" while no instance exists.
bool refusedBeforeCreate() {
  WorkerEvent event{WorkerEvent::STATUS_MESSAGE, 0, 0, "never"};
  const std::string refusal = "SimulationMessaging is not initialized";
  // The instance check comes first and && stops at the first false, so no event is sent when an
  // instance already exists.
  return SimulationMessaging::getInstVar() == nullptr &&
         thrownText([&] { SimulationMessaging::setWorkerEvent(&event); }) == refusal &&
         thrownText([] { SimulationMessaging::sendStatus(); }) == refusal;
}

// Runs in a fresh process (the singleton can't be undone), so nothing has created it yet.
TEST(SimulationMessagingDeathTest, RefusesEventsBeforeCreate) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child process starts the program afresh and runs only this test, so an
  // instance created by earlier tests is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code, 0 when every call was refused, because the result has
  // to cross a process boundary.
  EXPECT_EXIT(std::exit(refusedBeforeCreate() ? 0 : 1), testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
