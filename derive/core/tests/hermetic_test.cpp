// An expansion opens no file, reads no environment variable and touches no
// network. Expansions run in a child process under a seccomp filter that
// kills it on any system call naming a file, reaching the network or
// starting a program, with the environment replaced by one that faults when
// read; and the core's library refers to no such function at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "support/entry.hpp"
#include "support/sample_items.hpp"

extern char** environ;

namespace kl::test {
namespace {

#if defined(__x86_64__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this target"
#endif

// System calls that name a file, reach the network or start a program.
const std::vector<long>& forbidden_calls() {
  static const std::vector<long> calls = {
#ifdef __NR_open
      __NR_open,
#endif
#ifdef __NR_creat
      __NR_creat,
#endif
#ifdef __NR_stat
      __NR_stat,
#endif
#ifdef __NR_lstat
      __NR_lstat,
#endif
#ifdef __NR_access
      __NR_access,
#endif
#ifdef __NR_readlink
      __NR_readlink,
#endif
#ifdef __NR_mkdir
      __NR_mkdir,
#endif
#ifdef __NR_unlink
      __NR_unlink,
#endif
#ifdef __NR_rename
      __NR_rename,
#endif
#ifdef __NR_fork
      __NR_fork,
#endif
#ifdef __NR_vfork
      __NR_vfork,
#endif
#ifdef __NR_openat2
      __NR_openat2,
#endif
#ifdef __NR_faccessat2
      __NR_faccessat2,
#endif
      __NR_openat,
      __NR_open_by_handle_at,
      __NR_name_to_handle_at,
      __NR_newfstatat,
      __NR_statx,
      __NR_faccessat,
      __NR_readlinkat,
      __NR_mkdirat,
      __NR_unlinkat,
      __NR_renameat,
      __NR_truncate,
      __NR_chdir,
      __NR_socket,
      __NR_socketpair,
      __NR_connect,
      __NR_bind,
      __NR_listen,
      __NR_accept,
      __NR_accept4,
      __NR_sendto,
      __NR_sendmsg,
      __NR_recvfrom,
      __NR_recvmsg,
      __NR_execve,
      __NR_execveat,
  };
  return calls;
}

// Kills the process on a forbidden call, or on a call of another ABI.
bool install_filter() {
  std::vector<sock_filter> prog;
  const auto kill_unless = [&](std::uint32_t value) {
    prog.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 1, 0));
    prog.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  };
  prog.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  kill_unless(audit_arch);
  prog.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
#if defined(__x86_64__)
  // x32 calls carry a high bit.
  prog.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
  prog.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
#endif
  for (const long nr : forbidden_calls()) {
    prog.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 1));
    prog.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  }
  prog.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog fprog{static_cast<unsigned short>(prog.size()), prog.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) == 0;
}

// An environment whose first entry points at memory that cannot be read.
char** poisoned_environment() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  static char* env[2] = {nullptr, nullptr};
  env[0] = static_cast<char*>(page);
  return env;
}

constexpr int exit_no_filter = 3;

// Runs `work` in a child process under the filter and the poisoned
// environment; gives the child's wait status. The child exits 0 when `work`
// returns true and 1 when it returns false.
int run_guarded(const std::function<bool()>& work) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    char** env = poisoned_environment();
    if (!install_filter()) _exit(exit_no_filter);
    environ = env;
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Hermetic, GuardKillsOnFileAccessAndEnvironmentReads) {
  const int open_status = run_guarded([] { return ::open("/dev/null", O_RDONLY) >= -1; });
  ASSERT_TRUE(WIFSIGNALED(open_status)) << describe(open_status);
  EXPECT_EQ(WTERMSIG(open_status), SIGSYS);

  const int socket_status = run_guarded([] { return ::socket(AF_INET, SOCK_STREAM, 0) >= -1; });
  ASSERT_TRUE(WIFSIGNALED(socket_status)) << describe(socket_status);
  EXPECT_EQ(WTERMSIG(socket_status), SIGSYS);

  // Reading the environment faults (a sanitizer may report the fault and
  // exit instead of dying by the signal).
  const int env_status = run_guarded([] { return std::getenv("HOME") != &environ[0][0]; });
  EXPECT_FALSE(WIFEXITED(env_status) && WEXITSTATUS(env_status) == 0) << describe(env_status);
}

TEST(Hermetic, ExpansionsRunUnderTheGuard) {
  std::vector<std::string> items = sample_items();
  items.push_back("struct S<'a> { a: " + repeat("&'a ", 10'000) + "u8 }");
  items.push_back("#[doc(" + repeat("(", 10'000) + repeat(")", 10'000) + ")] struct S;");
  items.push_back(wide_item(500));
  std::vector<host::Bytes> inputs;
  for (const auto& item : items) inputs.push_back(encode_text(item));
  inputs.push_back({'K', 'L', 'I', 1, 0xff});  // malformed: a panic result
  std::vector<host::Answer> expected;
  for (const auto& in : inputs) expected.push_back(call_entry(in));

  const int status = run_guarded([&] {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      std::size_t len = 0;
      const std::uint32_t* plan = nullptr;
      std::size_t plan_len = 0;
      std::uint8_t* out = kl_host_derive(inputs[i].data(), inputs[i].size(), &len, &plan, &plan_len);
      const host::Answer& e = expected[i];
      const bool same = out != nullptr && len == e.result.size() &&
                        std::memcmp(out, e.result.data(), len) == 0 &&
                        plan_len == e.plan.size() &&
                        (plan_len == 0 || std::memcmp(plan, e.plan.data(), 4 * plan_len) == 0);
      kl_host_free(out, len);
      if (!same) return false;
    }
    return true;
  });
  ASSERT_NE(status, exit_no_filter << 8) << "seccomp filters are not available";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
}

// The library's undefined symbols: nothing that reads the environment,
// opens files, reaches the network, starts programs or reads clocks and
// random sources.
TEST(Hermetic, CoreLibraryNamesNoSuchFunction) {
  const std::string library = std::string(KL_BINARY_DIR) + "/../libkelplend_core.a";
  const std::string command = "nm -u -C '" + library + "' 2>&1";
  FILE* nm = popen(command.c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::vector<std::string> undefined;
  std::string line;
  for (int ch; (ch = std::fgetc(nm)) != EOF;) {
    if (ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    if (const auto u = line.find(" U "); u != std::string::npos)
      undefined.push_back(line.substr(u + 3));
    line.clear();
  }
  ASSERT_EQ(pclose(nm), 0) << "nm failed on " << library;
  ASSERT_FALSE(undefined.empty());

  const std::vector<std::string> exact = {
      "getenv",   "secure_getenv", "environ",     "__environ",     "setenv",       "putenv",
      "fopen",    "fopen64",       "freopen",     "open",          "open64",       "openat",
      "__open_2", "opendir",       "stat",        "lstat",         "access",       "readlink",
      "socket",   "connect",       "getaddrinfo", "system",        "popen",        "execve",
      "execvp",   "fork",          "time",        "clock_gettime", "gettimeofday", "rand",
      "random",   "getrandom",     "dlopen",
  };
  const std::vector<std::string> parts = {
      "basic_filebuf",   "basic_ifstream", "basic_ofstream", "basic_fstream",
      "std::filesystem", "random_device",  "system_clock",   "steady_clock",
  };
  for (const std::string& name : undefined) {
    for (const std::string& e : exact) EXPECT_NE(name, e);
    for (const std::string& p : parts) EXPECT_EQ(name.find(p), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace kl::test
