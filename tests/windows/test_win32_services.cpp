// Services stopped and started through the service control manager, with the
// helper service registered for the test and removed afterwards.
#include <gtest/gtest.h>

#include <chrono>

#include "sysutil/services.h"
#include "windows/windows_fixtures.h"

namespace {

using namespace windows_test;
using Clock = std::chrono::steady_clock;

// The helper service registered under `name` (demand start) for the life of the object.
class RegisteredService {
 public:
  RegisteredService(const std::wstring& name, const std::wstring& arguments) : name_(name) {
    manager_ = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (manager_ == nullptr) throw std::runtime_error("no service manager");
    removeLeftover(name);
    const std::wstring command = quoted(helperService()) + L" " + name + L" " + arguments;
    service_ = ::CreateServiceW(manager_, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, command.c_str(), nullptr, nullptr, nullptr,
                                nullptr, nullptr);
    if (service_ == nullptr)
      throw std::runtime_error("cannot register the service: " + std::to_string(::GetLastError()));
  }
  ~RegisteredService() {
    endService();
    ::CloseServiceHandle(manager_);
  }
  RegisteredService(const RegisteredService&) = delete;
  RegisteredService& operator=(const RegisteredService&) = delete;

  DWORD state() const {
    SERVICE_STATUS status{};
    return ::QueryServiceStatus(service_, &status) ? status.dwCurrentState : 0;
  }
  std::string name() const { return utf8(name_); }

 private:
  // Stops the service (ending its process when it will not stop), deletes it and closes it.
  void endService() {
    SERVICE_STATUS status{};
    ::ControlService(service_, SERVICE_CONTROL_STOP, &status);
    // A stubborn service does not stop: its process is ended here.
    SERVICE_STATUS_PROCESS process{};
    DWORD needed = 0;
    if (::QueryServiceStatusEx(service_, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&process), sizeof process,
                               &needed) &&
        process.dwCurrentState != SERVICE_STOPPED && process.dwProcessId != 0) {
      HANDLE running = ::OpenProcess(PROCESS_TERMINATE, FALSE, process.dwProcessId);
      if (running != nullptr) {
        ::TerminateProcess(running, 0);
        ::CloseHandle(running);
      }
    }
    ::DeleteService(service_);
    ::CloseServiceHandle(service_);
  }

  // A service of the same name left in the prefix by an earlier run that was cut short.
  void removeLeftover(const std::wstring& name) {
    SC_HANDLE old = ::OpenServiceW(manager_, name.c_str(), SERVICE_ALL_ACCESS);
    if (old == nullptr) return;
    std::swap(old, service_);
    endService();
    service_ = nullptr;
    ::Sleep(200);  // the manager removes a deleted service once its process has gone
  }

  std::wstring name_;
  SC_HANDLE manager_ = nullptr;
  SC_HANDLE service_ = nullptr;
};

std::wstring uniqueName(const wchar_t* stem) { return stem + std::to_wstring(::GetCurrentProcessId()); }

TEST(Win32Services, StartedAndStoppedThroughTheServiceManager) {
  RegisteredService service(uniqueName(L"UpdaterTestService"), L"");
  EXPECT_EQ(service.state(), static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_FALSE(sysutil::PararServico("127.0.0.1", service.name()));  // not running: the stop is refused

  EXPECT_TRUE(sysutil::IniciarServico("127.0.0.1", service.name()));
  EXPECT_EQ(service.state(), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_FALSE(sysutil::IniciarServico("127.0.0.1", service.name()));  // already running

  EXPECT_TRUE(sysutil::PararServico("127.0.0.1", service.name()));
  EXPECT_EQ(service.state(), static_cast<DWORD>(SERVICE_STOPPED));
}

TEST(Win32Services, MissingServiceGivesFalse) {
  EXPECT_FALSE(sysutil::PararServico("127.0.0.1", "NoSuchUpdaterService"));
  EXPECT_FALSE(sysutil::IniciarServico("127.0.0.1", "NoSuchUpdaterService"));
  EXPECT_FALSE(sysutil::IniciarServico("127.0.0.1", ""));
}

TEST(Win32Services, ServiceThatNeverStopsIsGivenUpAtTheBound) {
  RegisteredService service(uniqueName(L"UpdaterStubbornService"), L"stubborn");
  ASSERT_TRUE(sysutil::IniciarServico("127.0.0.1", service.name()));
  sysutil::ServiceSettings settings;
  settings.waitBound = std::chrono::milliseconds(1500);
  const auto start = Clock::now();
  EXPECT_FALSE(sysutil::PararServico("127.0.0.1", service.name(), settings));
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(1400));
  EXPECT_LT(waited, std::chrono::seconds(10));
  EXPECT_EQ(service.state(), static_cast<DWORD>(SERVICE_STOP_PENDING));
}

}  // namespace
