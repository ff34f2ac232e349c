// A real Win32 service for the backend's tests, registered with the service
// control manager under the name given on its command line:
//   helper_service <name>            stops when asked
//   helper_service <name> stubborn   answers a stop request with "stop pending"
//                                    and a growing check point, and never stops
#include <windows.h>

#include <string>

namespace {

SERVICE_STATUS_HANDLE statusHandle = nullptr;
SERVICE_STATUS status{};
HANDLE stopEvent = nullptr;
bool stubborn = false;
std::wstring serviceName;

void report(DWORD state, DWORD checkPoint = 0, DWORD waitHint = 0) {
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  status.dwControlsAccepted = state == SERVICE_RUNNING || state == SERVICE_STOP_PENDING ? SERVICE_ACCEPT_STOP : 0;
  status.dwWin32ExitCode = NO_ERROR;
  status.dwCheckPoint = checkPoint;
  status.dwWaitHint = waitHint;
  ::SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI control(DWORD code, DWORD, void*, void*) {
  if (code == SERVICE_CONTROL_STOP) {
    if (stubborn) {
      report(SERVICE_STOP_PENDING, status.dwCheckPoint + 1, 50);
    } else {
      report(SERVICE_STOP_PENDING, 1, 100);
      ::SetEvent(stopEvent);
    }
    return NO_ERROR;
  }
  return code == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI serviceMain(DWORD, wchar_t**) {
  statusHandle = ::RegisterServiceCtrlHandlerExW(serviceName.c_str(), control, nullptr);
  if (statusHandle == nullptr) return;
  stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  report(SERVICE_START_PENDING, 1, 200);
  report(SERVICE_RUNNING);
  if (stubborn) {
    // Keeps reporting "stop pending" with a growing check point once asked to stop.
    for (;;) {
      ::Sleep(40);
      if (status.dwCurrentState == SERVICE_STOP_PENDING) report(SERVICE_STOP_PENDING, status.dwCheckPoint + 1, 50);
    }
  }
  ::WaitForSingleObject(stopEvent, INFINITE);
  report(SERVICE_STOPPED);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 100;
  serviceName = argv[1];
  stubborn = argc >= 3 && std::wstring(argv[2]) == L"stubborn";
  SERVICE_TABLE_ENTRYW table[] = {{serviceName.data(), serviceMain}, {nullptr, nullptr}};
  return ::StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
