/*
 * Makes the fake ROM files on disk and runs a program as a child process under chosen limits. The
 * images are built in memory and written into the caller's directory. A run prepares the argument
 * and environment arrays, forks, redirects the standard streams and executes the program.
 * Meanwhile the parent polls for its end, for the moment to send signals and for the time limit.
 * Standard error goes to a scratch file, which the parent can also read during the run to see how
 * far the child has come.
 */
#include "test_files.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

// The sum is cut to its low byte. Byte 1 is 0x07; byte 0x100001 is 0x07 + 0x55 = 0x5C, as the
// middle term, 0x1000 * 13, has a low byte of 0.
uint8_t fake_prog_file_byte(size_t k) { return (uint8_t)(k * 7 + (k >> 8) * 13 + (k >> 20) * 0x55); }

std::vector<uint8_t> fake_system_rom() {
  std::vector<uint8_t> rom(0x20000, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) rom[at + i] = (uint8_t)(v >> (24 - 8 * i));
  };
  put32(0, FAKE_RESET_SP);
  put32(4, FAKE_RESET_PC);
  // The low 17 bits give the offset in the 128 KB image: 0xC00400 lands at 0x400.
  put32(FAKE_RESET_PC & 0x1FFFF, 0x4E722700);  // STOP #$2700
  return rom;
}

namespace {

std::vector<uint8_t> swapped(std::vector<uint8_t> v) {
  // With an odd length the last byte has no partner and stays where it is.
  for (size_t i = 0; i + 1 < v.size(); i += 2) std::swap(v[i], v[i + 1]);
  return v;
}

// True when the process is asleep in the kernel ('S' in its stat line).
bool asleep(pid_t pid) {
  std::string stat = read_text_file("/proc/" + std::to_string(pid) + "/stat");
  size_t end = stat.rfind(')');  // the command name may hold anything
  return end != std::string::npos && stat.compare(end, 3, ") S") == 0;
}

}  // namespace

std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_fake_rom_set(const std::string& dir) {
  std::vector<uint8_t> prog(0x200000);
  for (size_t k = 0; k < prog.size(); k++) prog[k] = fake_prog_file_byte(k);
  write_file(dir + "/tb2-prog.bin", prog);
  // This image is built in CPU byte order, so it is swapped here; the program bytes above are
  // already in file order.
  write_file(dir + "/sys-main.bin", swapped(fake_system_rom()));
  write_file(dir + "/sys-fix.bin", std::vector<uint8_t>(0x20000, 0));
  write_file(dir + "/sys-snd.bin", std::vector<uint8_t>(0x20000, 0));
  write_file(dir + "/sys-zoom.bin", std::vector<uint8_t>(0x10000, 0));
  for (int i = 1; i <= 8; i++) write_file(dir + "/tb2-gfx" + std::to_string(i) + ".bin", std::vector<uint8_t>(256, (uint8_t)i));
  write_file(dir + "/tb2-fix.bin", std::vector<uint8_t>(0x20000, 0));
  write_file(dir + "/tb2-snd.bin", std::vector<uint8_t>(0x10000, 0));
  for (int i = 1; i <= 4; i++) write_file(dir + "/tb2-pcm" + std::to_string(i) + ".bin", std::vector<uint8_t>(4096, 0));
}

run_result run_program(const std::vector<std::string>& args, const run_limits& limits) {
  temp_dir scratch;
  std::string err_path = scratch.file("stderr.txt");
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> env;
  // The extra word replaces a variable of the same name.
  std::string extra_name = limits.extra_env ? std::string(limits.extra_env).substr(0, std::string(limits.extra_env).find('=') + 1) : "";
  // The name is compared with its '=', so leaving out HOME does not drop HOME2=x.
  auto named = [](const std::string& word, const std::string& name_eq) { return word.compare(0, name_eq.size(), name_eq) == 0; };
  for (char** e = environ; *e; e++) {
    bool drop = !extra_name.empty() && named(*e, extra_name);
    for (const std::string& name : limits.unset_env) drop = drop || named(*e, name + "=");
    if (!drop) env.push_back(*e);
  }
  if (limits.extra_env) env.push_back(const_cast<char*>(limits.extra_env));
  env.push_back(nullptr);
  run_result result{-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY), out = open("/dev/null", O_WRONLY);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 126 marks a failed redirection and 127 below a failed execve, both seen by the caller as
    // exit codes.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (limits.address_space_bytes) {
      rlimit limit{limits.address_space_bytes, limits.address_space_bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (limits.file_size_bytes) {
      rlimit limit{limits.file_size_bytes, limits.file_size_bytes};
      setrlimit(RLIMIT_FSIZE, &limit);
      // An ignored signal stays ignored across execve; a write past the limit would then fail with
      // EFBIG instead of ending the program.
      signal(SIGXFSZ, SIG_DFL);
    }
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    bool signals_sent = limits.stop_signals.empty();
    int asleep_polls = 0;               // in a row
    constexpr int waiting_polls = 100;  // asleep this long: it waits for something
    auto signals_due = [&] {
      if (limits.stop_while_waiting) {
        // A single poll that finds it awake starts the count again. With the 2 ms pause per poll,
        // 100 in a row mean about 200 ms asleep.
        asleep_polls = asleep(pid) ? asleep_polls + 1 : 0;
        return asleep_polls >= waiting_polls;
      }
      if (read_text_file(err_path).find("recompiled entry points") == std::string::npos) return false;
      usleep(200000);  // into the frames
      return true;
    };
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (!signals_sent && signals_due()) {
        // Stopped while they are sent, so that all of them are pending
        // when it next runs: a test process preempted between two kills
        // would otherwise let the first one finish the run alone.
        bool several = limits.stop_signals.size() > 1;
        if (several) kill(pid, SIGSTOP);
        for (int s : limits.stop_signals) kill(pid, s);
        if (several) kill(pid, SIGCONT);
        signals_sent = true;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // Collects the killed child, so that no zombie is left behind.
        waitpid(pid, &status, 0);
        result.timed_out = true;
        break;
      }
      usleep(2000);
    }
    if (!result.timed_out && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (!result.timed_out && WIFSIGNALED(status)) result.end_signal = WTERMSIG(status);
  }
  // After a failed fork there is no such file: the text is empty and the exit code stays -1.
  result.err = read_text_file(err_path);
  return result;
}
