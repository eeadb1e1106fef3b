/*
 * Runs a program as a child process and captures its output. Standard output and error go to two
 * files in a TempDir, the parent waits for the child, and both files are read back as raw bytes.
 * On Windows a command line is quoted argument by argument and passed to CreateProcessW with
 * inheritable file handles. Elsewhere fork and execv are used, with the files opened and
 * redirected inside the child. Code stays -1 unless a normal exit status is read.
 */
#include "support/ChildProcess.h"

#include <filesystem>

#include "data/FileIO.h"
#include "support/SaveFixture.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace qvl::test {

namespace {

std::string ReadText(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

#ifdef _WIN32
// One argument as the C runtime's parser of the command line reads it back:
// quoted when it holds a blank or a quote, a quote escaped with a backslash,
// and backslashes doubled only where a quote follows them.
std::wstring QuotedArgument(const std::wstring& arg) {
  // A nonempty argument with no blank or quote passes unchanged. An empty one falls through and
  // becomes "" so it still counts as an argument.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  // Runs of backslashes are counted first because their meaning depends on what follows. For a\"b
  // the run of one backslash is followed by a quote, so it becomes three backslashes and the
  // quote, giving "a\\\"b".
  for (auto it = arg.begin();; ++it) {
    size_t backslashes = 0;
    for (; it != arg.end() && *it == L'\\'; ++it) ++backslashes;
    if (it == arg.end()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    if (*it == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted.push_back(*it);
  }
  quoted.push_back(L'"');
  return quoted;
}

HANDLE InheritableFile(const std::filesystem::path& path) {
  // bInheritHandle is TRUE so the child, created with handle inheritance on, can write into these
  // files. CREATE_ALWAYS empties any earlier content.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}
#endif

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  TempDir dir;
  const std::filesystem::path outPath = dir / "out", errPath = dir / "err";
  int code = -1;
#ifdef _WIN32
  // The program path is also the first token of the command line, where the child's runtime reads
  // it as argv[0].
  std::wstring commandLine = QuotedArgument(PathFromUtf8(program).wstring());
  for (const std::string& arg : args) commandLine += L" " + QuotedArgument(PathFromUtf8(arg).wstring());
  HANDLE out = InheritableFile(outPath), err = InheritableFile(errPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // STARTF_USESTDHANDLES uses all three handles, so standard input is passed through from the test
  // rather than left unset.
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
      CreateProcessW(PathFromUtf8(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process)) {
    // There is no timeout, so a child that never exits blocks the test.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    if (GetExitCodeProcess(process.hProcess, &exitCode)) code = static_cast<int>(exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
#else
  // argv[0] is the program path and the list ends with nullptr, as execv requires. const_cast only
  // satisfies execv's char* signature.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // The files are opened only in the child after fork, so the parent's descriptors are never
    // touched.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed redirect, or an execv that returns, ends the child with 127 through _exit, which
    // skips the stdio buffers copied from the parent. The parent then reports 127, not -1.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // A failed fork (child is -1) or a death by signal leaves code at -1.
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) code = WEXITSTATUS(status);
#endif
  // Both files are read inside the return expression, before dir is destroyed. A file that was
  // never created reads as an empty string.
  return {code, ReadText(outPath), ReadText(errPath)};
}

std::string QvlProgram() {
#ifdef _WIN32
  // The build machine's path of the program means nothing under Wine; the
  // tests are built into the same folder.
  return PathBesideExecutable({"qvl.exe"});
#else
  // The path is fixed at compile time by the QVL_BINARY macro.
  return QVL_BINARY;
#endif
}

}  // namespace qvl::test
