/*
 * Reports simulation events on the standard streams through one shared object. create() must run
 * first, since the other calls go through instance(), which throws a string literal without it.
 * setWorkerEvent() queues an event and at once calls sendStatus(), which takes one event from the
 * front and prints it according to its status.
 */
#include "SimulationMessaging.h"

#include <cstdio>

SimulationMessaging* SimulationMessaging::m_inst = nullptr;

SimulationMessaging* SimulationMessaging::create() {
  if (m_inst == nullptr) m_inst = new SimulationMessaging();
  return m_inst;
}

SimulationMessaging& SimulationMessaging::instance() {
  if (m_inst == nullptr) throw "SimulationMessaging is not initialized";
  return *m_inst;
}

void SimulationMessaging::setWorkerEvent(WorkerEvent* event) {
  // The queue holds the bare pointer, so the event must stay alive until sendStatus() has printed
  // it.
  instance().events.push_back(event);
  sendStatus();
}

namespace {

/// Writes `message` and a newline to `out` as plain data (never as a format) and flushes.
void writeLine(std::FILE* out, const char* message) {
  if (message == nullptr) throw "WorkerEvent message is null";
  std::fputs(message, out);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace

void SimulationMessaging::sendStatus() {
  std::deque<WorkerEvent*>& events = instance().events;
  if (events.empty()) return;
  const WorkerEvent& event = *events.front();
  // The reference stays valid because only the pointer is removed.
  events.pop_front();
  switch (event.status) {
    case WorkerEvent::STATUS_MESSAGE:
      writeLine(stdout, event.message);
      break;
    case WorkerEvent::STATUS_DATA:
      std::printf("[[[data:%lg]]]", event.timepoint);
      std::fflush(stdout);
      break;
    case WorkerEvent::STATUS_PROGRESS:
      // The fraction becomes a percentage: 0.25 prints [[[progress:25%]]].
      std::printf("[[[progress:%lg%%]]]", event.progress * 100);
      std::fflush(stdout);
      break;
    case WorkerEvent::STATUS_ERROR:
      writeLine(stderr, event.message);
      break;
    case WorkerEvent::STATUS_COMPLETED:
      writeLine(stderr, "Simulation Complete in Main() ... ");
      break;
    default:
      break;
  }
}
