// The updater's file operations on Windows path texts, with Windows' outcomes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_installation.h"
#include "sysutil/files.h"

// POSIX leaves this declaration to the program. posix_spawn needs it to pass the test's
// environment on to the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::TempInstallation;
using namespace std::string_literals;

// A real process that holds a file: either runs it as its program, or keeps it open.
class HoldingProcess {
 public:
  // Runs `program` (a copy of sleep) for a minute.
  static HoldingProcess running(const fs::path& program) {
    HoldingProcess process;
    process.start(program, nullptr);
    // Returning earlier could let a test act before the program file is in use. If the wait
    // throws, the local object's destructor still ends the child.
    process.waitUntil([&] { return sameFile(process.procEntry("exe"), program); });
    return process;
  }
  // Runs sleep with `file` open as its descriptor 3.
  static HoldingProcess holdingOpen(const fs::path& file) {
    HoldingProcess process;
    process.start("/bin/sleep", &file);
    // Descriptor 3 is the one start() asks for, so seeing the file there proves the child has it
    // open.
    process.waitUntil([&] { return sameFile(process.procEntry("fd/3"), file); });
    return process;
  }

  // The source gives up its pid; otherwise its destructor would kill the process that the new
  // object now owns.
  HoldingProcess(HoldingProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  // Assigning over an object that still has a process would first have to end that process, and
  // the tests do not need it.
  HoldingProcess& operator=(HoldingProcess&&) = delete;
  ~HoldingProcess() { stop(); }

  void stop() {
    // For kill, 0 means the caller's process group and -1 nearly every process, so neither may get
    // that far. The check also makes a second stop(), such as the destructor's, do nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // By now waitpid has returned, so the process is gone and its file is released; tests retry
    // their operation right after stop().
    pid_ = -1;
  }

 private:
  // Private, so outside code gets an object from the two factories, which return once the file is
  // really held.
  HoldingProcess() = default;

  // Compares device and inode instead of the path texts. The entries in /proc are links that stat
  // follows, and the same file can be reached through the drive's link or its real folder.
  static bool sameFile(const fs::path& a, const fs::path& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
  }

  fs::path procEntry(const char* name) const { return fs::path("/proc") / std::to_string(pid_) / name; }

  void start(const fs::path& program, const fs::path* openFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file is opened in the child, not here, so the test process does not hold it as well and
    // stop() frees it completely.
    if (openFile != nullptr) posix_spawn_file_actions_addopen(&actions, 3, openFile->c_str(), O_RDONLY, 0);
    // argv takes pointers to writable characters, so the texts live in local strings that last
    // until the spawn call returns.
    std::string path = program.string();
    std::string seconds = "60";
    char* argv[] = {path.data(), seconds.data(), nullptr};
    const int result = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not report it through errno.
    if (result != 0) {
      // After a failed spawn the pid has no defined value. It is reset so that the destructor does
      // not signal some unrelated process.
      pid_ = -1;
      throw std::system_error(result, std::generic_category(), "posix_spawn " + path);
    }
  }

  // The child needs a moment to exec and open; bounded so a broken start fails the test.
  void waitUntil(const std::function<bool()>& ready) {
    // At most 1000 pauses of 10 ms, about 10 s.
    for (int attempt = 0; attempt < 1000 && !ready(); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Asked once more, because the loop also ends when its attempts run out.
    if (!ready()) throw std::runtime_error("the holding process did not start");
  }

  // -1 means there is no process to end.
  pid_t pid_ = -1;
};

class FilesTest : public testing::Test {
 protected:
  // Ends with a backslash because at() appends the relative part directly.
  static constexpr const char* kQuelix = "C:\\VOZUzavevoz\\Quelix\\";

  std::string at(const std::string& relative) const { return kQuelix + relative; }
  // Looked up anew on every call, so the result follows what is on disk at that moment. It also
  // gives a path for names that do not exist yet.
  fs::path host(const std::string& relative) const { return installation_.hostPath(at(relative)); }
  fs::path write(const std::string& relative, const std::string& bytes = "dados") {
    return installation_.writeFile(at(relative), bytes);
  }
  // A copy of sleep under a suite program name.
  fs::path installProgram(const std::string& relative) {
    const fs::path program = host(relative);
    fs::create_directories(program.parent_path());
    // A real copy has its own inode, so running it keeps just this file busy and not the system's
    // sleep. copy_file throws if the target already exists.
    fs::copy_file("/bin/sleep", program);
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
    return program;
  }

  TempInstallation installation_;
  // Built from installation_, so it has to be declared after it.
  sysutil::Files files_ = installation_.files();
};

TEST_F(FilesTest, ExistenceTestsTellFilesFromFolders) {
  write("terminal.txt");
  installation_.createFolder(at("logs"));
  fs::create_symlink(host("terminal.txt"), host("atalho.txt"));
  // The target does not exist. A link that leads nowhere counts as neither file nor folder.
  fs::create_symlink(host("sumiu.txt"), host("quebrado.txt"));
  fs::create_directory_symlink(host("logs"), host("logs-atalho"));

  // The cases cover other letter case, a trailing backslash, links judged by what they point to,
  // and a path that goes on below a plain file, which is simply absent.
  struct Case {
    const char* relative;
    bool file, folder;
  };
  const Case cases[] = {
      {"terminal.txt", true, false},     {"TERMINAL.TXT", true, false}, {"logs", false, true},
      {"LOGS\\", false, true},           {"atalho.txt", true, false},   {"quebrado.txt", false, false},
      {"logs-atalho", false, true},      {"sumiu.txt", false, false},   {"logs\\sumiu", false, false},
      {"terminal.txt\\x", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files_.fileExists(at(c.relative)), c.file) << c.relative;
    EXPECT_EQ(files_.directoryExists(at(c.relative)), c.folder) << c.relative;
  }
  EXPECT_TRUE(files_.directoryExists("C:\\"));
  EXPECT_FALSE(files_.directoryExists("Q:\\"));
  // The s suffix keeps the final NUL in the string. A host call would stop at it and find the real
  // terminal.txt, so the text has to be refused beforehand.
  EXPECT_FALSE(files_.fileExists("C:\\VOZUzavevoz\\Quelix\\terminal.txt\0"s));
}

TEST_F(FilesTest, ForceDirectoriesCreatesMissingParentsUnderTheExistingSpelling) {
  // Two rules meet here: existing folders are found in any letter case and reused, while missing
  // ones are created as spelled, so Logs and Dezembro keep their capitals.
  EXPECT_TRUE(files_.forceDirectories("c:\\vozuzavevoz\\quelix\\Logs\\2024\\Dezembro"));
  EXPECT_TRUE(
      fs::is_directory(installation_.driveFolder('c') / "VOZUzavevoz" / "Quelix" / "Logs" / "2024" / "Dezembro"));
  EXPECT_FALSE(fs::exists(installation_.driveFolder('c') / "vozuzavevoz"));
  // Finding the folder already there counts as success, also when it is asked for as LOGS and
  // stored as Logs.
  EXPECT_TRUE(files_.forceDirectories(at("LOGS\\2024")));  // already there
  EXPECT_TRUE(files_.directoryExists(at("logs\\2024\\dezembro")));
}

TEST_F(FilesTest, ForceDirectoriesFailsWhereItCannotCreate) {
  write("terminal.txt");
  EXPECT_FALSE(files_.forceDirectories(at("terminal.txt\\sub")));
  EXPECT_FALSE(files_.forceDirectories(""));
  // Nothing is made for a drive that has no entry: no stray folder in dosdevices.
  EXPECT_FALSE(files_.forceDirectories("Q:\\VOZUzavevoz\\Quelix"));
  // symlink_status looks at the entry itself, so even a link leading nowhere would be noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(installation_.dosdevices() / "q:")));
}

TEST_F(FilesTest, DeleteFileRemovesAPlainFile) {
  write("atualizacoes\\Scripts.7z");
  // Found in spite of the different letter case. The second call below fails because deleting what
  // is gone is not a success.
  EXPECT_TRUE(files_.deleteFile(at("ATUALIZACOES\\scripts.7z")));
  EXPECT_FALSE(fs::exists(host("atualizacoes\\Scripts.7z")));
  EXPECT_FALSE(files_.deleteFile(at("atualizacoes\\Scripts.7z")));  // gone already
}

TEST_F(FilesTest, DeleteFileRefusesWhatWindowsRefuses) {
  write("somente-leitura.txt");
  // On the host, deleting depends on the folder's permissions and not on the file's, so the
  // read-only refusal has to be made by deleteFile itself.
  ASSERT_TRUE(files_.setReadOnly(at("somente-leitura.txt"), true));
  installation_.createFolder(at("logs"));
  EXPECT_FALSE(files_.deleteFile(at("somente-leitura.txt")));
  EXPECT_TRUE(fs::exists(host("somente-leitura.txt")));
  EXPECT_FALSE(files_.deleteFile(at("logs")));
  EXPECT_TRUE(fs::is_directory(host("logs")));
  EXPECT_FALSE(files_.deleteFile(at("nada.txt")));
  EXPECT_FALSE(files_.deleteFile("Q:\\nada.txt"));
}

TEST_F(FilesTest, DeleteFileOfALinkKeepsItsTarget) {
  const fs::path target = write("terminal.txt");
  fs::create_symlink(target, host("atalho.txt"));
  EXPECT_TRUE(files_.deleteFile(at("atalho.txt")));
  // Asks about the link's own entry without following it, since the target is meant to survive.
  EXPECT_FALSE(fs::exists(fs::symlink_status(host("atalho.txt"))));
  EXPECT_TRUE(fs::exists(target));
}

TEST_F(FilesTest, AFileHeldOpenByAProcessCannotBeDeleted) {
  const fs::path file = write("atualizacoes\\Scripts.7z");
  HoldingProcess holder = HoldingProcess::holdingOpen(file);
  // The host would remove the name of an open file without complaint, so the refusal comes from
  // looking for a holder.
  EXPECT_FALSE(files_.deleteFile(at("atualizacoes\\Scripts.7z")));
  // Forcing overcomes the read-only state but not a process that holds the file.
  EXPECT_FALSE(files_.ForceDeleteFile(at("atualizacoes\\Scripts.7z")));
  EXPECT_TRUE(fs::exists(file));
  holder.stop();
  // The same call succeeds once the holder has ended, which shows that the open file was the
  // reason for the refusal.
  EXPECT_TRUE(files_.deleteFile(at("atualizacoes\\Scripts.7z")));
}

TEST_F(FilesTest, ARunningProgramCannotBeDeletedNorOverwritten) {
  installation_.addDrive('f');
  const fs::path program = installProgram("Quelix.exe");
  // The new version is on another drive, as when an update is copied in from outside the
  // installation.
  installation_.writeFile("F:\\novo\\Quelix.exe", "nova versão");
  HoldingProcess running = HoldingProcess::running(program);
  EXPECT_FALSE(files_.deleteFile(at("Quelix.exe")));
  EXPECT_TRUE(fs::exists(program));
  EXPECT_FALSE(files_.copyFile("F:\\novo\\Quelix.exe", at("Quelix.exe"), false));
  // The failed copy must leave the old program's bytes in place.
  EXPECT_NE(installation_.readFile(at("Quelix.exe")), "nova versão");
  running.stop();
  // The last argument is failIfExists. With false the existing program is replaced as soon as
  // nothing runs it.
  EXPECT_TRUE(files_.copyFile("F:\\novo\\Quelix.exe", at("Quelix.exe"), false));
  EXPECT_EQ(installation_.readFile(at("Quelix.exe")), "nova versão");
}

TEST_F(FilesTest, AMappedFileCannotBeDeletedEvenWithItsDescriptorClosed) {
  // As a library a running program has loaded: mapped, with no descriptor left open.
  const fs::path library = write("7z.dll", std::string(8192, 'x'));
  const int fd = ::open(library.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The mapping outlives the descriptor that is closed next, so a search through open descriptors
  // alone would miss this holder. It belongs to the test process itself, which therefore counts as
  // a holder too.
  void* mapping = ::mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  ASSERT_NE(mapping, MAP_FAILED);
  EXPECT_FALSE(files_.deleteFile(at("7z.dll")));
  EXPECT_TRUE(fs::exists(library));
  ::munmap(mapping, 8192);
  EXPECT_TRUE(files_.deleteFile(at("7z.dll")));
  EXPECT_FALSE(fs::exists(library));
}

// A move is the rename Windows refuses while any file it takes along is held;
// what is refused stays where it was, whole.
TEST_F(FilesTest, MoveFileRefusesWhatIsHeldAndMovesWhatIsFree) {
  // Says what is held and how: the source itself, something inside the source folder, or the file
  // at the target. "Running" means executed as a program and "Open" means kept on a descriptor.
  enum class Holder { None, OpenFile, RunningProgram, OpenInFolder, RunningInFolder, OpenTarget };
  struct Case {
    const char* what;
    bool folder;
    Holder holder;
    bool targetExists;
    bool replaceExisting;
    bool moved;
  };
  // replaceExisting applies to files: the last case sets it and is still refused, because a folder
  // does not replace a folder. For a file being replaced the target has to be free as well, not
  // just the source.
  const Case cases[] = {
      {"free file", false, Holder::None, false, false, true},
      {"file held open", false, Holder::OpenFile, false, false, false},
      {"running program", false, Holder::RunningProgram, false, false, false},
      {"free folder", true, Holder::None, false, false, true},
      {"folder with a file held open deep inside", true, Holder::OpenInFolder, false, false, false},
      {"folder with a running program inside", true, Holder::RunningInFolder, false, false, false},
      {"file onto one that exists, not replacing", false, Holder::None, true, false, false},
      {"file onto one that exists, replacing", false, Holder::None, true, true, true},
      {"file onto a held one, replacing", false, Holder::OpenTarget, true, true, false},
      {"folder onto one that exists", true, Holder::None, true, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = "origem" + std::to_string(n) + (c.folder ? "" : ".exe");
    // The number advances here, after both names have used it, so a case gets a matching pair such
    // as origem3 and destino3 and does not meet leftovers of an earlier one.
    const std::string target = "destino" + std::to_string(n++) + (c.folder ? "" : ".exe");
    fs::path held;
    if (c.folder) {
      write(source + "\\a.txt", "nova a");
      // The held file lies one level below the source folder, so a check of the folder's direct
      // entries would not find it.
      held = c.holder == Holder::RunningInFolder ? installProgram(source + "\\sub\\b.exe")
                                                 : write(source + "\\sub\\b.txt", "nova b");
      if (c.targetExists) write(target + "\\velho.txt", "antiga");
    } else if (c.holder == Holder::RunningProgram) {
      held = installProgram(source);
    } else {
      held = write(source, "nova");
    }
    // A folder's target was already made above, with velho.txt in it. This line is for the
    // single-file cases.
    if (!c.folder && c.targetExists) write(target, "antiga");
    // Optional because some cases need no process and HoldingProcess cannot be default-constructed
    // from here. It is destroyed at the end of the loop body, which ends the process before the
    // next case.
    std::optional<HoldingProcess> holder;
    switch (c.holder) {
      case Holder::None: break;
      case Holder::OpenFile:
      case Holder::OpenInFolder: holder.emplace(HoldingProcess::holdingOpen(held)); break;
      case Holder::RunningProgram:
      case Holder::RunningInFolder: holder.emplace(HoldingProcess::running(held)); break;
      case Holder::OpenTarget: holder.emplace(HoldingProcess::holdingOpen(host(target))); break;
    }
    // Read from disk because for the running program the content is a copy of sleep and not a text
    // known in advance.
    const std::string sourceBefore =
        c.folder ? installation_.readFile(at(source + "\\a.txt")) : installation_.readFile(at(source));

    EXPECT_EQ(files_.moveFile(at(source), at(target), c.replaceExisting), c.moved);

    if (c.moved) {
      EXPECT_FALSE(fs::exists(host(source)));
      // For a folder, a.txt stands for its contents, and the next check makes sure that the
      // subfolder moved along.
      EXPECT_EQ(installation_.readFile(at(c.folder ? target + "\\a.txt" : target)), sourceBefore);
      if (c.folder) EXPECT_TRUE(fs::exists(host(target + "\\sub")));
    } else {
      // A refusal must be complete: the source keeps its content, an existing target still reads
      // "antiga", and a target that was missing has not appeared.
      EXPECT_EQ(installation_.readFile(at(c.folder ? source + "\\a.txt" : source)), sourceBefore);
      if (c.folder) EXPECT_TRUE(fs::exists(held));
      if (c.targetExists) {
        EXPECT_EQ(installation_.readFile(at(c.folder ? target + "\\velho.txt" : target)), "antiga");
      } else {
        EXPECT_FALSE(fs::exists(host(target)));
      }
    }
  }
}

TEST_F(FilesTest, ForceDeleteFileClearsReadOnlyFirst) {
  write("atualizacoes\\Scripts.7z");
  ASSERT_TRUE(files_.setReadOnly(at("atualizacoes\\Scripts.7z"), true));
  ASSERT_TRUE(files_.isReadOnly(at("atualizacoes\\Scripts.7z")));
  // Succeeds where deleteFile refuses, because the read-only state set above is cleared before the
  // deletion.
  EXPECT_TRUE(files_.ForceDeleteFile(at("atualizacoes\\scripts.7Z")));
  EXPECT_FALSE(fs::exists(host("atualizacoes\\Scripts.7z")));
}

TEST_F(FilesTest, ForceDeleteFileReportsWhatItCannotDelete) {
  installation_.createFolder(at("logs"));
  EXPECT_FALSE(files_.ForceDeleteFile(at("nada.txt")));
  // Forcing does not extend to folders: one is refused and left where it is.
  EXPECT_FALSE(files_.ForceDeleteFile(at("logs")));
  EXPECT_TRUE(fs::is_directory(host("logs")));
  EXPECT_FALSE(files_.ForceDeleteFile("Q:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z"));
  // Were the text cut at the NUL, it would name the existing folder logs.
  EXPECT_FALSE(files_.ForceDeleteFile("C:\\VOZUzavevoz\\Quelix\\logs\0"s));
  EXPECT_FALSE(files_.ForceDeleteFile(""));
}

TEST_F(FilesTest, ForceDeleteFileFailsInAFolderThatForbidsDeleting) {
  // Root is not bound by folder permissions, so the deletion would succeed and the expectation
  // would not hold.
  if (geteuid() == 0) GTEST_SKIP() << "root deletes in any folder";
  write("travada\\arquivo.txt");
  // Removing a name needs write permission on its folder, so this blocks the deletion although the
  // file itself remains writable.
  fs::permissions(host("travada"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(files_.ForceDeleteFile(at("travada\\arquivo.txt")));
  EXPECT_TRUE(fs::exists(host("travada\\arquivo.txt")));
}

TEST_F(FilesTest, DeleteTreeRemovesEverythingButFollowsNoLink) {
  write("Web\\index.html");
  write("Web\\css\\site.css");
  write("Web\\vazia\\.keep");
  // A read-only file does not stop deleteTree, unlike deleteFile.
  ASSERT_TRUE(files_.setReadOnly(at("Web\\css\\site.css"), true));
  const fs::path outside = installation_.writeFile("C:\\Dados\\importante.txt", "não apague");
  // Two kinds of link lead out of the tree, one to a folder and one to a file. Following either
  // would destroy data outside Web.
  fs::create_directory_symlink(outside.parent_path(), host("Web\\dados"));
  fs::create_symlink(outside, host("Web\\importante.txt"));

  EXPECT_TRUE(files_.deleteTree(at("web")));
  // symlink_status, so that not even a leftover entry named Web goes unnoticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(host("Web"))));
  EXPECT_EQ(installation_.readFile("C:\\Dados\\importante.txt"), "não apague");
  EXPECT_FALSE(files_.deleteTree(at("Web")));  // gone already
}

TEST_F(FilesTest, DeleteTreeLeavesAHeldFileAndItsFolders) {
  write("Web\\index.html");
  const fs::path held = write("Web\\bin\\servidor.log");
  HoldingProcess holder = HoldingProcess::holdingOpen(held);
  // The call goes on past what it cannot delete. index.html is gone, the held file stays with the
  // folders above it, and false reports the partial result, so a failure does not mean that
  // nothing was removed.
  EXPECT_FALSE(files_.deleteTree(at("Web")));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_FALSE(fs::exists(host("Web\\index.html")));
}

TEST_F(FilesTest, DeleteTreeRefusesDrivesFilesAndMissingFolders) {
  write("terminal.txt");
  EXPECT_FALSE(files_.deleteTree("C:\\"));
  // The dots lead back to the drive's root, so the refusal has to come after they are resolved.
  EXPECT_FALSE(files_.deleteTree("c:\\VOZUzavevoz\\.."));
  EXPECT_FALSE(files_.deleteTree(at("terminal.txt")));
  EXPECT_FALSE(files_.deleteTree(at("nada")));
  EXPECT_FALSE(files_.deleteTree("Q:\\VOZUzavevoz"));
  EXPECT_TRUE(fs::exists(host("terminal.txt")));
  // The drive's entry is itself a link, and the refusal must leave it in place too.
  EXPECT_TRUE(fs::is_symlink(installation_.dosdevices() / "c:"));
}

TEST_F(FilesTest, CopyFileCopiesContentsReadOnlyStateAndTime) {
  installation_.addDrive('f');
  // Holds a NUL and a byte above 7F, so a copy that treated the content as text would show. The s
  // suffix is needed to keep what follows the NUL.
  const std::string bytes = "MZ\0\x90 bin"s;
  const fs::path source = installation_.writeFile("F:\\Instalação\\Quelix.exe", bytes);
  // Thirty days back, so a copy that merely got the current time cannot pass the comparison below.
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  fs::last_write_time(source, when);
  ASSERT_TRUE(files_.setReadOnly("F:\\Instalação\\Quelix.exe", true));

  // failIfExists is true and the copy still succeeds, because the target does not exist yet.
  EXPECT_TRUE(files_.copyFile("f:\\INSTALAÇÃO\\quelix.exe", at("Quelix.exe"), true));
  EXPECT_EQ(installation_.readFile(at("Quelix.exe")), bytes);
  EXPECT_TRUE(files_.isReadOnly(at("Quelix.exe")));
  EXPECT_EQ(fs::last_write_time(host("Quelix.exe")), when);
}

TEST_F(FilesTest, CopyFileWithFailIfExistsLeavesAnExistingTarget) {
  write("novo\\Quelix.exe", "nova");
  write("Quelix.exe", "antiga");
  // quelix.EXE names the existing Quelix.exe, so the copy is refused and no second file differing
  // in case appears beside it.
  EXPECT_FALSE(files_.copyFile(at("novo\\Quelix.exe"), at("quelix.EXE"), true));
  EXPECT_EQ(installation_.readFile(at("Quelix.exe")), "antiga");
  EXPECT_TRUE(files_.copyFile(at("novo\\Quelix.exe"), at("quelix.EXE"), false));
  EXPECT_EQ(installation_.readFile(at("Quelix.exe")), "nova");
}

TEST_F(FilesTest, CopyFileRefusesBadSourcesAndTargets) {
  write("novo\\Quelix.exe", "nova");
  write("Quelix.exe", "antiga");
  ASSERT_TRUE(files_.setReadOnly(at("Quelix.exe"), true));
  installation_.createFolder(at("logs"));

  // All of these are tried with failIfExists set to false, so the refusals have other reasons than
  // an existing target. The last one matters most: opening a file for writing onto itself could
  // empty it before it was read.
  struct Case {
    const char* source;
    const char* target;
  };
  const Case cases[] = {
      {"novo\\Quelix.exe", "Quelix.exe"},        // read-only target
      {"novo\\nada.exe", "Copia.exe"},           // missing source
      {"novo", "Copia"},                         // a folder is no file
      {"novo\\Quelix.exe", "sem-pasta\\x.exe"},  // the target's folder is missing
      {"novo\\Quelix.exe", "logs"},              // a folder in the way
      {"novo\\Quelix.exe", "NOVO\\quelix.exe"},  // onto itself, spelled otherwise
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(files_.copyFile(at(c.source), at(c.target), false)) << c.source << " -> " << c.target;
  }
  // The read-only target keeps its old content, and the file that was to be copied onto itself is
  // still whole.
  EXPECT_EQ(installation_.readFile(at("Quelix.exe")), "antiga");
  EXPECT_EQ(installation_.readFile(at("novo\\Quelix.exe")), "nova");
  // The failed copies leave no empty file behind, and the missing target folder is not created.
  EXPECT_FALSE(fs::exists(host("Copia.exe")));
  EXPECT_FALSE(fs::exists(host("sem-pasta")));
  EXPECT_FALSE(files_.copyFile(at("novo\\Quelix.exe"), "Q:\\Quelix.exe", false));
}

TEST_F(FilesTest, CopyTreeCopiesAFolderIntoANewPlace) {
  const fs::path f = installation_.addDrive('f');
  installation_.writeFile("F:\\Sistema\\Web\\index.html", "<html>");
  installation_.writeFile("F:\\Sistema\\Web\\css\\site.css", "body{}");
  // An empty folder has no file that would bring it along, so it has to be created for its own
  // sake.
  installation_.createFolder("F:\\Sistema\\Web\\vazia");
  ASSERT_TRUE(files_.setReadOnly("F:\\Sistema\\Web\\css\\site.css", true));

  // The target's parent folder Web does not exist either and is created, unlike with copyFile,
  // which refuses a missing folder.
  EXPECT_TRUE(files_.copyTree("f:\\sistema\\web", at("Web\\Publicado")));
  EXPECT_EQ(installation_.readFile(at("Web\\Publicado\\index.html")), "<html>");
  EXPECT_EQ(installation_.readFile(at("Web\\Publicado\\css\\site.css")), "body{}");
  EXPECT_TRUE(files_.isReadOnly(at("Web\\Publicado\\css\\site.css")));
  EXPECT_TRUE(files_.directoryExists(at("Web\\Publicado\\vazia")));
  // The source stays, which makes this a copy and not a move.
  EXPECT_TRUE(fs::exists(f / "Sistema" / "Web" / "index.html"));
}

TEST_F(FilesTest, CopyTreeReplacesFilesAlreadyThere) {
  write("novo\\index.html", "nova");
  write("novo\\css\\site.css", "novo css");
  write("Web\\index.html", "antiga");
  write("Web\\css\\site.css", "css antigo");
  // Has no counterpart in the new version. copyTree merges into the existing folder and does not
  // empty it first, so this file must remain.
  write("Web\\sobra.txt", "fica");
  // copyTree replaces a read-only file, where copyFile refuses one.
  ASSERT_TRUE(files_.setReadOnly(at("Web\\css\\site.css"), true));
  ASSERT_TRUE(files_.setReadOnly(at("novo\\index.html"), true));

  EXPECT_TRUE(files_.copyTree(at("novo"), at("WEB")));
  EXPECT_EQ(installation_.readFile(at("Web\\index.html")), "nova");
  EXPECT_EQ(installation_.readFile(at("Web\\css\\site.css")), "novo css");
  // each replaced file takes the read-only state of its new version
  EXPECT_TRUE(files_.isReadOnly(at("Web\\index.html")));
  // The old file was read-only and the new one is not, so the old state must not carry over.
  EXPECT_FALSE(files_.isReadOnly(at("Web\\css\\site.css")));
  EXPECT_EQ(installation_.readFile(at("Web\\sobra.txt")), "fica");
}

TEST_F(FilesTest, CopyTreeCopiesALinkedFolderAsTheLink) {
  write("novo\\index.html");
  // The link leads from novo up to Quelix, which contains novo again.
  fs::create_directory_symlink("..", host("novo\\acima"));  // a loop if followed
  EXPECT_TRUE(files_.copyTree(at("novo"), at("Web")));
  EXPECT_TRUE(fs::is_symlink(host("Web\\acima")));
  // The link's text is copied unchanged, so in the new place it is resolved from Web and not from
  // novo.
  EXPECT_EQ(fs::read_symlink(host("Web\\acima")), "..");
}

TEST_F(FilesTest, CopyTreeRefusesImpossibleCopies) {
  write("novo\\index.html");
  write("arquivo.txt");
  EXPECT_FALSE(files_.copyTree(at("nada"), at("Web")));
  EXPECT_FALSE(files_.copyTree(at("arquivo.txt"), at("Web")));
  // The target lies inside the source, so the copy would come across its own output while walking
  // the folder.
  EXPECT_FALSE(files_.copyTree(at("novo"), at("novo\\dentro")));  // into itself
  // The same folder in other letter case, which a comparison of the two texts alone would not
  // notice.
  EXPECT_FALSE(files_.copyTree(at("novo"), at("NOVO")));
  EXPECT_FALSE(files_.copyTree(at("novo"), "Q:\\Web"));
  EXPECT_FALSE(files_.copyTree(at("novo"), at("arquivo.txt")));
  // The refusals come before anything is created: neither target folder exists, and the unknown
  // drive has gained no entry in dosdevices.
  EXPECT_FALSE(fs::exists(host("Web")));
  EXPECT_FALSE(fs::exists(host("novo\\dentro")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(installation_.dosdevices() / "q:")));
}

}  // namespace
