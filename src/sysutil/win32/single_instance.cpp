#include "sysutil/single_instance.h"

#include "sysutil/win32/win32_support.h"

namespace sysutil {

namespace {

// Names in the "Local\" space belong to the logon session: another user's copy on the
// same machine does not count. A backslash cannot appear after the prefix.
std::wstring objectName(const std::string& title, const wchar_t* kind) {
  std::wstring name = L"Local\\RADOvidadevoze:" + win32::wide(title) + kind;
  for (std::size_t i = 6; i < name.size(); ++i) {
    if (name[i] == L'\\') name[i] = L'_';
  }
  return name;
}

// The mutex and the event of the first copy; both vanish with its process.
struct Objects {
  win32::Handle mutex;
  win32::Handle activation;  // auto-reset: a later copy sets it, the first copy takes it
};

}  // namespace

SingleInstance::SingleInstance(const std::string& title, bool activateFirst) {
  const std::wstring mutexName = objectName(title, L":mutex");
  const std::wstring eventName = objectName(title, L":activate");
  win32::Handle mutex(::CreateMutexW(nullptr, FALSE, mutexName.c_str()));
  if (mutex.valid() && ::GetLastError() == ERROR_ALREADY_EXISTS) {
    alreadyRunning_ = true;
    if (activateFirst) {
      win32::Handle activation(::OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str()));
      if (activation.valid()) ::SetEvent(activation.get());
    }
    return;
  }
  if (!mutex.valid() && ::GetLastError() == ERROR_ACCESS_DENIED) {
    alreadyRunning_ = true;  // the same user's copy, started elevated: it holds the name
    return;
  }
  if (!mutex.valid()) {
    // Nothing is known about another copy then; the caller decides what to do.
    failure_ = win32::systemMessage(::GetLastError());
    return;
  }
  auto* objects = new Objects;
  objects->mutex = std::move(mutex);
  objects->activation = win32::Handle(::CreateEventW(nullptr, FALSE, FALSE, eventName.c_str()));
  platform_ = objects;
}

SingleInstance::~SingleInstance() { delete static_cast<Objects*>(platform_); }

bool SingleInstance::takeActivationRequest() {
  const auto* objects = static_cast<Objects*>(platform_);
  return objects != nullptr && objects->activation.valid() &&
         ::WaitForSingleObject(objects->activation.get(), 0) == WAIT_OBJECT_0;
}

}  // namespace sysutil
