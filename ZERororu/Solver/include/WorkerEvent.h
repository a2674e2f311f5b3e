// One status report of a running simulation, sent through SimulationMessaging.
#ifndef TAVRO_WORKEREVENT_H
#define TAVRO_WORKEREVENT_H

/// A plain record built and owned by the caller; SimulationMessaging only reads it.
struct WorkerEvent {
  /// The status codes SimulationMessaging writes; any other code is sent as nothing.
  enum Status : int {
    STATUS_MESSAGE = 999,    ///< the message and a newline on standard output
    STATUS_DATA = 1000,      ///< the "[[[data:...]]]" marker with the time on standard output
    STATUS_PROGRESS = 1001,  ///< the "[[[progress:...%]]]" marker with the progress on standard output
    STATUS_ERROR = 1002,     ///< the message and a newline on standard error
    STATUS_COMPLETED = 1003  ///< the completion notice on standard error
  };

  int status;           ///< what kind of report (Status)
  double progress;      ///< fraction of the run done, 0 to 1
  double timepoint;     ///< simulation time of the report
  const char* message;  ///< text of the message codes (not owned); may be null for the others
};

#endif
