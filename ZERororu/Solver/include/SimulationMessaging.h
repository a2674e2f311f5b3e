// The process-wide channel through which a running simulation reports messages, progress, data values
// and completion on standard output and standard error.
#ifndef TAVRO_SIMULATIONMESSAGING_H
#define TAVRO_SIMULATIONMESSAGING_H

#include <deque>

#include "WorkerEvent.h"

/// Singleton made by create() and kept for the rest of the run. Events are queued and sent at once; the
/// queue refers to events it does not own. Failures are thrown as C strings (const char*).
class SimulationMessaging {
 public:
  /// The singleton, made on the first call.
  static SimulationMessaging* create();
  /// The singleton, or null before the first create().
  static SimulationMessaging* getInstVar() { return m_inst; }

  /// Queues `event` (not owned, read while this call runs) on the singleton and sends it; throws
  /// "SimulationMessaging is not initialized" before create(). A static entry point, so that a caller
  /// without an instance is refused without touching one.
  static void setWorkerEvent(WorkerEvent* event);
  /// Sends the event at the front of the singleton's queue, if any; refused like setWorkerEvent.
  static void sendStatus();

  virtual ~SimulationMessaging() = default;

 private:
  SimulationMessaging() = default;
  /// The singleton; throws "SimulationMessaging is not initialized" when there is none yet.
  static SimulationMessaging& instance();

  std::deque<WorkerEvent*> events;     ///< events waiting to be sent, first in first out (not owned)
  static SimulationMessaging* m_inst;  ///< the singleton, null until create(); never destroyed
};

#endif
