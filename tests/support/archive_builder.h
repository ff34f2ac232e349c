// Real 7-Zip archives for the tests, built with the distribution's 7zz: a
// package holding one file or one folder, the scripts archive.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Writes `archive` (replacing it) holding `entries`, paths relative to `folder`
// (a file, or a folder with everything in it). Throws std::runtime_error when 7zz fails.
void make7z(const std::filesystem::path& archive, const std::filesystem::path& folder,
            const std::vector<std::string>& entries);

// An archive of files made from texts: each pair is (name inside the archive, content).
void make7zOfTexts(const std::filesystem::path& archive, const std::vector<std::pair<std::string, std::string>>& files);

// The names inside an archive (as 7zz lists them, '/' separated).
std::vector<std::string> list7z(const std::filesystem::path& archive);

}  // namespace testsupport
