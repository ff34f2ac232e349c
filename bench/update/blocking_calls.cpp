#include "blocking_calls.h"

#include <mysql.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sysutil/command.h"
#include "sysutil/services.h"

namespace updatebench {
namespace {

CallTotals statements;
CallTotals serviceControl;
CallTotals archiver;
bool inServiceControl = false;  // the service scripts run through runProgram too

// Adds the time of one call to its totals when it returns.
class CallTimer {
 public:
  explicit CallTimer(CallTotals& totals) : totals_(totals), start_(Clock::now()) {}
  ~CallTimer() {
    const auto spent = Clock::now() - start_;
    totals_.total += spent;
    if (spent > totals_.longest) totals_.longest = spent;
    ++totals_.calls;
  }
  CallTimer(const CallTimer&) = delete;
  CallTimer& operator=(const CallTimer&) = delete;

 private:
  CallTotals& totals_;
  Clock::time_point start_;
};

}  // namespace

const CallTotals& statementCalls() { return statements; }

void addStatement(Clock::duration spent) {
  statements.total += spent;
  if (spent > statements.longest) statements.longest = spent;
  ++statements.calls;
}
const CallTotals& serviceControlCalls() { return serviceControl; }
const CallTotals& archiverCalls() { return archiver; }

// Marks the calls made while a service is stopped or started.
class ServiceControlScope {
 public:
  ServiceControlScope() : timer_(serviceControl) { inServiceControl = true; }
  ~ServiceControlScope() { inServiceControl = false; }
  ServiceControlScope(const ServiceControlScope&) = delete;
  ServiceControlScope& operator=(const ServiceControlScope&) = delete;

 private:
  CallTimer timer_;
};

}  // namespace updatebench

// The linker sends every call of the program's own objects to the __wrap_
// function and gives the original the __real_ name. Connecting to the server
// is not wrapped: it is no statement, so its wait counts as the run's own.
extern "C" {

// The statements go through the connector's non-blocking calls: a statement's
// time runs from its _start call to the call (_start or _cont) that finds it
// done, the waits on the socket and the window's repaints between them included.
namespace {

std::optional<updatebench::Clock::time_point> statementSince;

int afterStart(updatebench::Clock::time_point began, int status) {
  if (status == 0) {
    updatebench::addStatement(updatebench::Clock::now() - began);
  } else {
    statementSince = began;
  }
  return status;
}

int afterContinue(int status) {
  if (status == 0 && statementSince) {
    updatebench::addStatement(updatebench::Clock::now() - *statementSince);
    statementSince.reset();
  }
  return status;
}

}  // namespace

#define WRAP_CONTINUE(name, Result, Handle)                                              \
  int __real_##name##_cont(Result* ret, Handle* handle, int status);                                     \
  int __wrap_##name##_cont(Result* ret, Handle* handle, int status) {                                     \
    return afterContinue(__real_##name##_cont(ret, handle, status));                                     \
  }

int __real_mysql_real_query_start(int* ret, MYSQL* mysql, const char* query, unsigned long length);
int __wrap_mysql_real_query_start(int* ret, MYSQL* mysql, const char* query, unsigned long length) {
  const auto began = updatebench::Clock::now();
  return afterStart(began, __real_mysql_real_query_start(ret, mysql, query, length));
}
int __real_mysql_store_result_start(MYSQL_RES** ret, MYSQL* mysql);
int __wrap_mysql_store_result_start(MYSQL_RES** ret, MYSQL* mysql) {
  const auto began = updatebench::Clock::now();
  return afterStart(began, __real_mysql_store_result_start(ret, mysql));
}
int __real_mysql_next_result_start(int* ret, MYSQL* mysql);
int __wrap_mysql_next_result_start(int* ret, MYSQL* mysql) {
  const auto began = updatebench::Clock::now();
  return afterStart(began, __real_mysql_next_result_start(ret, mysql));
}
int __real_mysql_stmt_prepare_start(int* ret, MYSQL_STMT* stmt, const char* query, unsigned long length);
int __wrap_mysql_stmt_prepare_start(int* ret, MYSQL_STMT* stmt, const char* query, unsigned long length) {
  const auto began = updatebench::Clock::now();
  return afterStart(began, __real_mysql_stmt_prepare_start(ret, stmt, query, length));
}
int __real_mysql_stmt_execute_start(int* ret, MYSQL_STMT* stmt);
int __wrap_mysql_stmt_execute_start(int* ret, MYSQL_STMT* stmt) {
  const auto began = updatebench::Clock::now();
  return afterStart(began, __real_mysql_stmt_execute_start(ret, stmt));
}
int __real_mysql_stmt_store_result_start(int* ret, MYSQL_STMT* stmt);
int __wrap_mysql_stmt_store_result_start(int* ret, MYSQL_STMT* stmt) {
  const auto began = updatebench::Clock::now();
  return afterStart(began, __real_mysql_stmt_store_result_start(ret, stmt));
}
WRAP_CONTINUE(mysql_real_query, int, MYSQL)
WRAP_CONTINUE(mysql_store_result, MYSQL_RES*, MYSQL)
WRAP_CONTINUE(mysql_next_result, int, MYSQL)
WRAP_CONTINUE(mysql_stmt_prepare, int, MYSQL_STMT)
WRAP_CONTINUE(mysql_stmt_execute, int, MYSQL_STMT)
WRAP_CONTINUE(mysql_stmt_store_result, int, MYSQL_STMT)

// sysutil::PararServico, sysutil::IniciarServico and sysutil::runProgram by
// their mangled names (see CMakeLists.txt); the calling convention is the C++
// one either way.
bool __real__ZN7sysutil12PararServicoESt17basic_string_viewIcSt11char_traitsIcEES3_RKNS_15ServiceSettingsE(
    std::string_view machine, std::string_view service, const sysutil::ServiceSettings& settings);
bool __real__ZN7sysutil14IniciarServicoESt17basic_string_viewIcSt11char_traitsIcEES3_RKNS_15ServiceSettingsE(
    std::string_view machine, std::string_view service, const sysutil::ServiceSettings& settings);

bool __wrap__ZN7sysutil12PararServicoESt17basic_string_viewIcSt11char_traitsIcEES3_RKNS_15ServiceSettingsE(
    std::string_view machine, std::string_view service, const sysutil::ServiceSettings& settings) {
  const updatebench::ServiceControlScope scope;
  return __real__ZN7sysutil12PararServicoESt17basic_string_viewIcSt11char_traitsIcEES3_RKNS_15ServiceSettingsE(
      machine, service, settings);
}
bool __wrap__ZN7sysutil14IniciarServicoESt17basic_string_viewIcSt11char_traitsIcEES3_RKNS_15ServiceSettingsE(
    std::string_view machine, std::string_view service, const sysutil::ServiceSettings& settings) {
  const updatebench::ServiceControlScope scope;
  return __real__ZN7sysutil14IniciarServicoESt17basic_string_viewIcSt11char_traitsIcEES3_RKNS_15ServiceSettingsE(
      machine, service, settings);
}

int __real__ZN7sysutil10runProgramERKSt6vectorINSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESaIS6_EERKNS_10ProgramRunE(
    const std::vector<std::string>& arguments, const sysutil::ProgramRun& run);

int __wrap__ZN7sysutil10runProgramERKSt6vectorINSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESaIS6_EERKNS_10ProgramRunE(
    const std::vector<std::string>& arguments, const sysutil::ProgramRun& run) {
  std::optional<updatebench::CallTimer> timer;
  if (!updatebench::inServiceControl) timer.emplace(updatebench::archiver);
  return __real__ZN7sysutil10runProgramERKSt6vectorINSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESaIS6_EERKNS_10ProgramRunE(
      arguments, run);
}

}  // extern "C"
