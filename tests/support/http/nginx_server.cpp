#include "support/http/nginx_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/free_port.h"
#include "support/read_file.h"

extern char** environ;

namespace testhttp {
namespace {

// Starts a program from an argument vector; returns its pid.
pid_t spawn(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + arguments[0]);
  return pid;
}

int waitExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

bool accepts(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

NginxServer::NginxServer(const std::filesystem::path& documentRoot, bool https)
    : https_(https), workDir_("updater-nginx") {
  if (https_) makeCertificate();
  // Another process may take the free port before nginx binds it: try again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = testsupport::unusedLoopbackPort();
    writeConfiguration(documentRoot);
    if (start()) return;
  }
  throw std::runtime_error("nginx did not start: " + testsupport::readFile(workDir_ / "nginx.out"));
}

NginxServer::~NginxServer() { stop(); }

std::string NginxServer::url(const std::string& path) const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void NginxServer::makeCertificate() {
  const pid_t pid = spawn({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                           "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                           (workDir_ / "server.key").string(), "-out", certificateFile().string()},
                          workDir_ / "openssl.out");
  const int status = waitExit(pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("openssl could not make a certificate: " +
                             testsupport::readFile(workDir_ / "openssl.out"));
  }
}

void NginxServer::writeConfiguration(const std::filesystem::path& documentRoot) {
  const std::string dir = workDir_.path().string();
  std::ofstream conf(workDir_ / "nginx.conf", std::ios::trunc);
  conf << "daemon off;\n"
       << "master_process off;\n"
       << "worker_processes 1;\n"
       << "pid " << dir << "/nginx.pid;\n"
       << "error_log " << dir << "/error.log warn;\n"
       << "events { worker_connections 64; }\n"
       << "http {\n"
       << "  access_log off;\n"
       << "  client_body_temp_path " << dir << "/body;\n"
       << "  proxy_temp_path " << dir << "/proxy;\n"
       << "  fastcgi_temp_path " << dir << "/fastcgi;\n"
       << "  uwsgi_temp_path " << dir << "/uwsgi;\n"
       << "  scgi_temp_path " << dir << "/scgi;\n"
       << "  default_type application/octet-stream;\n"
       << "  sendfile on;\n"
       << "  tcp_nopush on;\n"
       << "  server {\n"
       << "    listen 127.0.0.1:" << port_ << (https_ ? " ssl" : "") << ";\n";
  if (https_) {
    conf << "    ssl_certificate " << certificateFile().string() << ";\n"
         << "    ssl_certificate_key " << dir << "/server.key;\n";
  }
  conf << "    root " << std::filesystem::absolute(documentRoot).string() << ";\n"
       << "  }\n"
       << "}\n";
}

bool NginxServer::start() {
  pid_ = spawn({"nginx", "-p", workDir_.path().string() + "/", "-e", (workDir_ / "error.log").string(), "-c",
                (workDir_ / "nginx.conf").string()},
               workDir_ / "nginx.out");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (accepts(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stop();
  return false;
}

void NginxServer::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  waitExit(pid_);
  pid_ = -1;
}

}  // namespace testhttp
