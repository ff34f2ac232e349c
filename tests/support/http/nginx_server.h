// nginx from the distribution, run in the foreground on a free loopback port
// with a throw-away configuration: a real web server for https and for the
// transfer benchmark. Stopped (and its folder removed) on destruction.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/scratch_folder.h"

namespace testhttp {

class NginxServer {
 public:
  // Serves the files under `documentRoot`; with `https`, over TLS with a fresh
  // self-signed certificate for 127.0.0.1 (see certificateFile()).
  explicit NginxServer(const std::filesystem::path& documentRoot, bool https = false);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string url(const std::string& path) const;
  // PEM certificate that https clients must trust.
  std::filesystem::path certificateFile() const { return workDir_ / "server.crt"; }
  pid_t pid() const { return pid_; }

 private:
  void makeCertificate();
  void writeConfiguration(const std::filesystem::path& documentRoot);
  bool start();  // false when nginx could not take the port
  void stop();

  bool https_;
  testsupport::ScratchFolder workDir_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace testhttp
