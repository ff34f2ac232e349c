// The single-copy guard, named after the application title and the user, so
// each user runs one copy: an abstract Unix socket on Linux, a named mutex of
// the logon session on Windows. It vanishes with the process, and a later copy
// that finds it asks the first copy to come forward.
#pragma once

#include <string>

namespace sysutil {

class SingleInstance {
 public:
  // Claims the name `title`. When another copy already holds it, `alreadyRunning()`
  // is true and, with `activateFirst`, that copy is asked to come forward.
  SingleInstance(const std::string& title, bool activateFirst);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool alreadyRunning() const { return alreadyRunning_; }
  // The system's text when the name could be neither claimed nor found taken
  // (out of descriptors, sockets forbidden, ...); empty otherwise. Nothing is
  // known then about another copy.
  const std::string& failure() const { return failure_; }

  // First copy: true when a later copy asked it to come forward since the last call.
  // Never blocks.
  bool takeActivationRequest();

  // The listening socket, for a skin that wants to wait on it (-1 when not listening,
  // and always on Windows, where the request arrives through an event).
  int listeningSocket() const { return listener_; }

 private:
  int listener_ = -1;
#ifdef _WIN32
  void* platform_ = nullptr;  // the mutex and the activation event
#endif
  bool alreadyRunning_ = false;
  std::string failure_;
};

}  // namespace sysutil
