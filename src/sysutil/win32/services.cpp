#include "sysutil/services.h"

#include <algorithm>
#include <thread>

#include "sysutil/win32/win32_support.h"

namespace sysutil {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// How often a wait lets the window repaint.
constexpr std::chrono::milliseconds kPaintSlice{20};

// Sleeps in short slices, letting the window repaint between them.
void sleepUntil(Deadline until, const ProcessMessages& whileWaiting) {
  for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
    if (whileWaiting) whileWaiting();
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPaintSlice, until - now));
  }
}

// A service control manager or service handle, closed when it goes out of scope.
class ServiceHandle {
 public:
  explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
  ~ServiceHandle() {
    if (handle_ != nullptr) ::CloseServiceHandle(handle_);
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  SC_HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  SC_HANDLE handle_;
};

// "127.0.0.1" names this machine; the service manager is asked with no machine name then,
// so no network logon is needed.
std::wstring machineName(std::string_view machine) {
  if (machine.empty() || machine == "127.0.0.1" || machine == "." || machine == "localhost") return {};
  return win32::wide(machine);
}

// Waits while the service is not in `wanted` and its check point keeps growing, sleeping
// its wait hint (at least the poll interval, at most what is left of the bound) between
// queries. `status` holds the last answer.
void waitWhileNot(SC_HANDLE service, DWORD wanted, SERVICE_STATUS& status, const ServiceSettings& settings,
                  Deadline deadline) {
  while (status.dwCurrentState != wanted) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    const DWORD checkPoint = status.dwCheckPoint;
    const auto hint = std::chrono::milliseconds(status.dwWaitHint);
    const auto pause = std::min<std::chrono::steady_clock::duration>(
        std::max({hint, settings.pollInterval, std::chrono::milliseconds(1)}), deadline - now);
    sleepUntil(now + pause, settings.whileWaiting);
    if (!::QueryServiceStatus(service, &status)) return;
    if (status.dwCheckPoint < checkPoint) return;
  }
}

// Opens the service with `access` | SERVICE_QUERY_STATUS, sends the request, waits for
// `wanted`. True when the service ended in that state.
template <typename Request>
bool controlService(std::string_view sMachine, std::string_view sService, DWORD access, DWORD wanted,
                    const ServiceSettings& settings, Request request) {
  if (sService.empty()) return false;
  const Deadline deadline = std::chrono::steady_clock::now() + settings.waitBound;
  SERVICE_STATUS status{};
  status.dwCurrentState = 0;  // a status never received is neither stopped nor running
  const std::wstring machine = machineName(sMachine);
  const ServiceHandle manager(
      ::OpenSCManagerW(machine.empty() ? nullptr : machine.c_str(), nullptr, SC_MANAGER_CONNECT));
  if (!manager) return false;
  const ServiceHandle service(
      ::OpenServiceW(manager.get(), win32::wide(sService).c_str(), access | SERVICE_QUERY_STATUS));
  if (!service) return false;
  // The service manager answers a request only once the service has taken it in.
  const bool accepted = runProcessingMessages([&] { return request(service.get(), status); }, settings.whileWaiting);
  if (!accepted) return false;  // refused: a stopped service asked to stop, or a running one to start
  if (::QueryServiceStatus(service.get(), &status)) waitWhileNot(service.get(), wanted, status, settings, deadline);
  return status.dwCurrentState == wanted;
}

}  // namespace

bool PararServico(std::string_view sMachine, std::string_view sService, const ServiceSettings& settings) {
  return controlService(sMachine, sService, SERVICE_STOP, SERVICE_STOPPED, settings,
                        [](SC_HANDLE service, SERVICE_STATUS& status) {
                          return ::ControlService(service, SERVICE_CONTROL_STOP, &status) != FALSE;
                        });
}

bool IniciarServico(std::string_view sMachine, std::string_view sService, const ServiceSettings& settings) {
  return controlService(
      sMachine, sService, SERVICE_START, SERVICE_RUNNING, settings,
      [](SC_HANDLE service, SERVICE_STATUS&) { return ::StartServiceW(service, 0, nullptr) != FALSE; });
}

}  // namespace sysutil
