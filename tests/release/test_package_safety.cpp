// Catalogue records that would delete, store or fetch outside the
// installation are refused, whatever the portal sends.
#include "release/package_safety.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "release/catalogue_texts.h"

namespace {

// The updater as installed beside the suite's programs.
constexpr const char* kUpdaterProgram = "C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.exe";

// Baseline that passes every check as it stands. The tests below overwrite one or two fields of
// it, so a refusal can be traced to the changed value. Sha256 stays unset, which counts as no
// digest given.
window::PackageRecord goodRecord() {
  window::PackageRecord record;
  record.Arquivo = "Dravon.7z";
  record.CaminhoLocal = "C:\\VOZUzavevoz\\Quelix\\Dravon.exe";
  record.CaminhoRemoto = "http://127.0.0.1/AtualizacaoSistema/Dravon.7z";
  record.ExePasta = "Exe";
  return record;
}

// Carries no refusal text of its own. The loop that runs the case supplies it: the rule's text for
// a field, or kBadKind in the test of the kinds.
struct Case {
  const char* value;
  bool accepted;
};

// One field of a good record changed: the record is accepted, or refused with that
// field's own text.
struct FieldRule {
  const char* rule;
  // Pointer to member, so that one loop can write whichever field the rule is about. It fits
  // std::string fields of the record and nothing else.
  std::string window::PackageRecord::*field;
  const char* refusal;
  std::vector<Case> cases;
};

// The refusal is compared as a whole text, so a record stopped by some other rule fails the test
// too. "NUL.7z" as archive name, for instance, must give kBadArchiveName and not the device text
// used for targets. The target rows keep the kind "Exe" even for a folder such as NFE\Schemas, so
// the kind is not held against the shape of the path.
TEST(PackageSafety, EachFieldIsCheckedByItsOwnRule) {
  // Must outlive the table: one row keeps the pointer from digest.c_str(), which would dangle if
  // this string were a temporary or were changed after the table is built.
  const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  // clang-format off
  const FieldRule rules[] = {
      {"the archive name must be a bare file name", &window::PackageRecord::Arquivo, release::texts::kBadArchiveName,
       {
         {"Dravon.7z", true},
         {"Fast.7z", true},
         {"", false},
         {"..", false},
         {"..\\Dravon.7z", false},
         {"../Dravon.7z", false},
         {"sub\\Dravon.7z", false},
         {"sub/Dravon.7z", false},
         {"C:Dravon.7z", false},
         {"C:\\Windows\\Dravon.7z", false},
         {"Dravon..7z", false},
         {"NUL.7z", false},  // the download folder's device, not a file there
         {"com1.7z", false},
         {"Aux", false},
         {"Nulo.7z", true},
         {"Dravon.7z\r\nX", false},
       }},
      {"the target must lie strictly inside the installation", &window::PackageRecord::CaminhoLocal,
       release::texts::kOutsideInstallation,
       {
         {"C:\\VOZUzavevoz\\Quelix\\Dravon.exe", true},
         {"C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas", true},
         {"C:\\xampp\\htdocs\\DUDUrarorirOzo", true},
         {"c:/vozuzavevoz/QUELIX/dravon.exe", true},           // either separator, any letter case
         {"C:\\VOZUzavevoz\\Quelix\\icones\\..\\Fast", true},  // stays inside
         {"C:\\..\\VOZUzavevoz\\.\\Quelix\\x.exe", true},      // ".." never climbs above the drive
         {"C:\\VOZUzavevoz\\Quelix\\", false},                 // the root itself
         {"C:\\VOZUzavevoz\\Quelix", false},
         {"C:\\xampp\\htdocs\\", false},
         {"C:\\VOZUzavevoz\\Quelix\\icones\\..", false},
         {"C:\\VOZUzavevoz\\Quelix\\..\\..\\Windows\\System32", false},
         {"C:\\VOZUzavevoz\\Quelix\\x\\..\\..\\Dravon.exe", false},
         {"C:\\VOZUzavevoz\\QuelixAntigo\\Dravon.exe", false},  // a longer name is no folder inside
         {"C:\\VOZUzavevoz\\Dravon.exe", false},
         {"C:\\Windows\\WinValidacao.ini", false},
         {"D:\\VOZUzavevoz\\Quelix\\Dravon.exe", false},  // another drive
         {"VOZUzavevoz\\Quelix\\Dravon.exe", false},      // relative
         {"\\VOZUzavevoz\\Quelix\\Dravon.exe", false},    // no drive
         {"C:VOZUzavevoz\\Quelix\\Dravon.exe", false},    // relative to the drive's current folder
         {"", false},
       }},
      {"the download address must be http or https", &window::PackageRecord::CaminhoRemoto, release::texts::kNotHttp,
       {
         {"http://127.0.0.1/AtualizacaoSistema/Dravon.7z", true},
         {"https://releases.example/a.7z", true},
         {"HTTP://127.0.0.1:8080/a.7z", true},
         {"http://127.0.0.1", true},
         {"ftp://127.0.0.1/Dravon.7z", false},
         {"file:///etc/passwd", false},
         {"http:///Dravon.7z", false},  // no host
         {"http://", false},
         {"//127.0.0.1/Dravon.7z", false},
         {" http://127.0.0.1/Dravon.7z", false},
         {"http://127.0.0.1/Dra von.7z", false},
         {"http://127.0.0.1/Dravon.7z\n", false},
         {"AtualizacaoSistema/Dravon.7z", false},
         {"", false},
       }},
      {"a digest, when given, is sixty-four hex digits", &window::PackageRecord::Sha256, release::texts::kBadSha256,
       {
         {"", true},  // the portal gives none: nothing to compare with
         {digest.c_str(), true},
         {"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", true},
         {"ba7816bf", false},
         {"zz7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", false},
         {"sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", false},
       }},
  };
  // clang-format on
  for (const FieldRule& r : rules) {
    for (const Case& c : r.cases) {
      // The brackets make an empty value, a leading blank or a trailing line end visible in the
      // failure output.
      SCOPED_TRACE(std::string(r.rule) + ": [" + c.value + "]");
      // Built anew for each case, so that a bad value from the case before cannot be the reason
      // for this one's refusal.
      window::PackageRecord record = goodRecord();
      // The assignment from a C string stops at the first NUL character, so a table value cannot
      // be used to test one inside a field.
      record.*r.field = c.value;
      const auto problem = release::packageRecordProblem(record, kUpdaterProgram);
      if (c.accepted) {
        EXPECT_EQ(problem, std::nullopt);
      } else {
        // An accepted record yields an empty optional, which is unequal to this one. A wrongly
        // accepted value is therefore reported as a failure, without a dereference of nothing.
        EXPECT_EQ(problem, std::optional<std::string>(r.refusal));
      }
    }
  }
}

// Expected outcome of a target: accepted (empty) or the start of the refusal.
struct TargetCase {
  const char* target;
  // Goes into ExePasta as it is: "Exe" for a file, "Pasta" for a folder.
  const char* kind;
  // expectTargets compares this for equality, so a protected place needs the full text with its
  // path. It is a std::string because protectedBy joins that text at run time.
  std::string refusal;
};

// Builds the refusal for a target that touches something the updater needs. The path must be
// spelled as the check reports it, not as the record wrote it, including a closing backslash where
// the check has one.
std::string protectedBy(const char* own) { return release::texts::kProtectedTarget + std::string(own); }

// Puts both the target and the kind of each row into a good record and runs the check with the
// same updater path throughout. The expectations are not fatal, so one failing row does not hide
// the rows after it.
void expectTargets(std::span<const TargetCase> cases) {
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(std::string("[") + c.target + "] " + c.kind);
    window::PackageRecord record = goodRecord();
    record.CaminhoLocal = c.target;
    record.ExePasta = c.kind;
    const auto problem = release::packageRecordProblem(record, kUpdaterProgram);
    // An empty text stands for acceptance, so a refusal constant that became empty would turn its
    // rows into rows expecting acceptance.
    if (c.refusal.empty()) {
      EXPECT_EQ(problem, std::nullopt);
    } else {
      EXPECT_EQ(problem, std::optional<std::string>(c.refusal));
    }
  }
}

// The rows also fix which refusal wins. Trailing dots and blanks are dropped first and the result
// is judged: "BackupAtualizacao." is reported as the backup folder, and ".. " climbs like "..".
// The dot-or-blank text appears when the cleaned path would otherwise be acceptable, as with
// "Dravon.exe " or "Relatorios..".
TEST(PackageSafety, TargetsAreReadAsWindowsReadsThem) {
  using namespace release::texts;
  const std::string outside = kOutsideInstallation;
  const std::string dotOrBlank = kTrailingDotOrBlank;
  // The expected path keeps its own letter case however the record spells it: the row with
  // "backupatualizacao\" still expects "BackupAtualizacao". This folder is reported without a
  // closing backslash, while atualizacoes, logs and Temp are reported with one.
  const std::string backups = protectedBy("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao");
  const std::string downloads = protectedBy("C:\\VOZUzavevoz\\Quelix\\atualizacoes\\");
  const std::string logs = protectedBy("C:\\VOZUzavevoz\\Quelix\\logs\\");
  const std::string temp = protectedBy("C:\\VOZUzavevoz\\Quelix\\Temp\\");
  const std::string terminal = protectedBy("C:\\VOZUzavevoz\\Quelix\\terminal.txt");
  const std::string server = protectedBy("C:\\VOZUzavevoz\\Quelix\\servidor.txt");
  const std::string settings = protectedBy("C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.ini");
  // Taken from the path that expectTargets hands to the check. The table row for it spells the
  // same path out, so a change of the constant needs a change there as well.
  const std::string updater = protectedBy(kUpdaterProgram);
  const std::string archiver = protectedBy("C:\\VOZUzavevoz\\Quelix\\7zG.exe");
  const std::string archiverLibrary = protectedBy("C:\\VOZUzavevoz\\Quelix\\7z.dll");
  const std::string makerKey = protectedBy("C:\\VOZUzavevoz\\Quelix\\ChaveAtualizacao.pub");
  // The ".." parts are resolved before the path is compared. In "Quelix\Temp \..\..\..\Windows"
  // the three steps remove Temp, Quelix and VOZUzavevoz and leave C:\Windows, which is outside. In
  // "Relatorios\..\Temp" one step removes Relatorios and leaves the protected Temp folder.
  const TargetCase cases[] = {
      {"C:\\VOZUzavevoz\\Quelix\\Dravon.exe", "Exe", ""},
      {"C:\\VOZUzavevoz\\Quelix\\Relatorios", "Pasta", ""},
      {"C:\\VOZUzavevoz\\Quelix\\BackupAtualizacaoVelho", "Pasta", ""},  // a longer name is another folder
      {"C:\\VOZUzavevoz\\Quelix\\Temporario\\x.exe", "Exe", ""},
      // the updater's own folders: being one, lying inside one
      {"C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao", "Pasta", backups},
      {"C:\\VOZUzavevoz\\Quelix\\backupatualizacao\\", "Pasta", backups},
      {"C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\Dravon.7z", "Exe", backups},
      {"c:/vozuzavevoz/quelix/ATUALIZACOES", "Pasta", downloads},
      {"C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Dravon.7z", "Exe", downloads},
      {"C:\\VOZUzavevoz\\Quelix\\logs", "Pasta", logs},
      {"C:\\VOZUzavevoz\\Quelix\\Temp\\LiberaUpdate.txt", "Exe", temp},
      {"C:\\VOZUzavevoz\\Quelix\\Relatorios\\..\\Temp", "Pasta", temp},
      // the installation's own files, also as a folder kind
      {"C:\\VOZUzavevoz\\Quelix\\terminal.txt", "Exe", terminal},
      {"C:\\VOZUzavevoz\\Quelix\\SERVIDOR.TXT", "Exe", server},
      {"C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.ini", "Exe", settings},
      {"C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.exe", "Exe", updater},
      {"C:\\VOZUzavevoz\\Quelix\\7zG.exe", "Exe", archiver},
      {"C:\\VOZUzavevoz\\Quelix\\7z.dll", "Pasta", archiverLibrary},
      {"C:\\VOZUzavevoz\\Quelix\\chaveatualizacao.PUB", "Exe", makerKey},
      // trailing dots and blanks, dropped by Windows
      {"C:\\VOZUzavevoz\\Quelix\\.. \\.. \\x.exe", "Exe", outside},
      {"C:\\VOZUzavevoz\\Quelix\\Relatorios\\.. \\..\\..\\Windows", "Pasta", outside},
      {"C:\\VOZUzavevoz\\Quelix\\. \\Dravon.exe", "Exe", dotOrBlank},
      {"C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao.", "Pasta", backups},
      {"C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao \\Dravon.7z", "Exe", backups},
      {"C:\\VOZUzavevoz\\Quelix\\servidor.txt. .", "Exe", server},
      {"C:\\VOZUzavevoz\\Quelix \\logs.\\", "Pasta", logs},
      {"C:\\VOZUzavevoz\\Quelix\\Temp \\..\\..\\..\\Windows", "Pasta", outside},
      {"C:\\VOZUzavevoz\\Quelix\\Dravon.exe ", "Exe", dotOrBlank},  // Windows' Dravon.exe, another name here
      {"C:\\VOZUzavevoz\\Quelix.\\Dravon.exe", "Exe", dotOrBlank},
      {"C:\\VOZUzavevoz\\Quelix\\Relatorios..", "Pasta", dotOrBlank},
      {"C:\\VOZUzavevoz\\Quelix\\...\\Dravon.exe", "Exe", outside},  // only dots: refused, never guessed
      {"C:\\VOZUzavevoz\\Quelix\\ \\Dravon.exe", "Exe", outside},
      {"C:\\VOZUzavevoz\\Quelix\\..\\Quelix. \\", "Pasta", outside},  // the installation's root itself
  };
  expectTargets(cases);
}

// Names under which Windows opens something else than a file of that folder:
// a device, a stream of a file or folder, another namespace than the drive's.
TEST(PackageSafety, NamesWindowsGivesToDevicesAndStreamsAreRefused) {
  using namespace release::texts;
  // This text wins over the one for trailing dots and blanks: "NUL." and "NUL " are reported as
  // devices. It is also judged on the parts as written, so AUX is found in
  // "Relatorios\AUX\..\x.exe" although the resolved path no longer holds it.
  const std::string device = kReservedDeviceName;
  // Expected for a colon after the drive's own. It wins over the outside text:
  // "C:\VOZUzavevoz\Quelix:x\Dravon.exe" does not lie in the Quelix folder, yet the stream is what
  // is reported.
  const std::string stream = kAlternateDataStream;
  // Comes before the two other rules: "\\.\COM1" also names a device and "\\?\C:\..." has a colon
  // further on, yet both give this text. Slashes and backslashes may be mixed in the opening pair.
  // A path with one plain leading backslash is not meant here and is refused as outside.
  const std::string otherNamespace = kNetworkOrDevicePath;
  // The device rows agree with one reading: take the part before the first dot, drop its trailing
  // blanks, and compare without regard to case. "NUL .txt" gives "NUL" and "Lpt9.Quelix.exe" gives
  // "Lpt9", both devices. "COM10.txt" gives "COM10" and "COM.exe" gives "COM", which are ordinary
  // names. The bytes C2 B9 are the UTF-8 form of the superscript one.
  const TargetCase cases[] = {
      // devices, in every folder, with or without an extension
      {"C:\\VOZUzavevoz\\Quelix\\NUL", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\nul", "Pasta", device},
      {"C:\\VOZUzavevoz\\Quelix\\CON", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\prn.log", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\Aux.h", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\COM1", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\com9.txt", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\LPT1", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\Lpt9.Quelix.exe", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\COM\xC2\xB9.txt", "Exe", device},  // a superscript one
      {"C:\\VOZUzavevoz\\Quelix\\NUL.txt", "Exe", device},
      {"C:\\xampp\\htdocs\\con.php", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\CON\\Dravon.exe", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\Relatorios\\AUX\\..\\x.exe", "Exe", device},  // as written, before ".."
      // with the dots and blanks Windows drops
      {"C:\\VOZUzavevoz\\Quelix\\NUL.", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\NUL ", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\nul. .", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\NUL .txt", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\com1 .txt. ", "Exe", device},
      {"C:\\VOZUzavevoz\\Quelix\\LPT3..log", "Exe", device},
      // names that only begin like a device's are files
      {"C:\\VOZUzavevoz\\Quelix\\NULO.txt", "Exe", ""},
      {"C:\\VOZUzavevoz\\Quelix\\Console", "Pasta", ""},
      {"C:\\VOZUzavevoz\\Quelix\\COM10.txt", "Exe", ""},
      {"C:\\VOZUzavevoz\\Quelix\\COM.exe", "Exe", ""},
      {"C:\\VOZUzavevoz\\Quelix\\LPTx", "Exe", ""},
      {"C:\\VOZUzavevoz\\Quelix\\Auxiliar\\Prn1.dll", "Exe", ""},
      {"C:\\VOZUzavevoz\\Quelix\\xNUL", "Exe", ""},
      // streams of a file, and a folder reached through its index stream
      {"C:\\VOZUzavevoz\\Quelix\\Quelix.exe:x", "Exe", stream},
      {"C:\\VOZUzavevoz\\Quelix\\x::$DATA", "Exe", stream},
      {"C:\\VOZUzavevoz\\Quelix\\Dravon.exe:stream", "Exe", stream},
      {"C:\\VOZUzavevoz\\Quelix\\Relatorios::$INDEX_ALLOCATION\\x.exe", "Exe", stream},
      {"C:\\VOZUzavevoz\\Quelix:x\\Dravon.exe", "Exe", stream},
      // a share, the device namespace, a system path taken as it is
      {"\\\\servidor\\c$\\VOZUzavevoz\\Quelix\\Dravon.exe", "Exe", otherNamespace},
      {"\\\\localhost\\C$\\VOZUzavevoz\\Quelix\\Dravon.exe", "Exe", otherNamespace},
      {"\\\\?\\C:\\VOZUzavevoz\\Quelix\\Dravon.exe", "Exe", otherNamespace},
      {"\\\\.\\C:\\VOZUzavevoz\\Quelix\\Dravon.exe", "Exe", otherNamespace},
      {"\\\\.\\COM1", "Exe", otherNamespace},
      {"//?/C:/VOZUzavevoz/Quelix/Dravon.exe", "Exe", otherNamespace},
      {"\\/.\\C:\\VOZUzavevoz\\Quelix\\Dravon.exe", "Exe", otherNamespace},
      {"\\??\\C:\\VOZUzavevoz\\Quelix\\Dravon.exe", "Exe", otherNamespace},
  };
  expectTargets(cases);
}

// Covers the opposite direction to the tables above: the target is not inside a protected place
// but is a folder that contains the protected program, so replacing the folder would take the
// updater with it.
TEST(PackageSafety, UpdaterProgramIsProtectedWhereverItLies) {
  window::PackageRecord record = goodRecord();
  record.CaminhoLocal = "C:\\VOZUzavevoz\\Quelix\\Atualizador";
  record.ExePasta = "Pasta";
  // Lies in a subfolder and has no extension, unlike kUpdaterProgram. The refusal must name this
  // very path, which shows that protection follows the argument and not a fixed file name.
  const char* program = "C:\\VOZUzavevoz\\Quelix\\Atualizador\\RADOvidadevoze";
  EXPECT_EQ(release::packageRecordProblem(record, program), std::optional<std::string>(protectedBy(program)));
  // The same record with the program on another drive is accepted. The folder Atualizador is
  // therefore not protected for its own name, and the refusal above came from the program's place
  // alone.
  EXPECT_EQ(release::packageRecordProblem(record, "Z:\\opt\\updater\\RADOvidadevoze"), std::nullopt);
}

// Unlike paths, the kind is neither trimmed nor compared without regard to case: "exe" and "Exe "
// are refused although they differ from "Exe" by one character.
TEST(PackageSafety, KindMustBeExactlyExeOrPasta) {
  const Case cases[] = {
      {"Exe", true}, {"Pasta", true}, {"", false}, {"exe", false}, {"PASTA", false}, {"Exe ", false}, {"Dir", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.value + "]");
    window::PackageRecord record = goodRecord();
    record.ExePasta = c.value;
    const auto problem = release::packageRecordProblem(record, kUpdaterProgram);
    if (c.accepted) {
      EXPECT_EQ(problem, std::nullopt);
    } else {
      EXPECT_EQ(problem, std::optional<std::string>(release::texts::kBadKind));
    }
  }
}

TEST(PackageSafety, RefusalNamesTheRecordOnOneLine) {
  window::PackageRecord record = goodRecord();
  // Without replacement, the line end in the name would let a record write a line of its own into
  // the message, here a row of dashes.
  record.Arquivo = "..\\x.7z\r\n-----";
  const auto problem = release::packageRecordProblem(record, kUpdaterProgram);
  // Fatal on purpose, since the next statement dereferences the optional.
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(release::refusedPackageMessage(record, *problem), std::string("Pacote recusado por segurança: ..\\x.7z?"
                                                                          "?----- - ") +
                                                                  release::texts::kBadArchiveName);
}

}  // namespace
