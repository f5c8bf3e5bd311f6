// Starting a program with extra environment and collecting its output and status.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// Read to copy the parent's environment into the child's.
extern char** environ;

namespace volantis::test {

struct ProcessResult {
  std::string out, err;
  int status = -1;         // exit status, or -1 when the program did not exit normally
  int signal = 0;          // the signal that ended it, if one did
  bool timed_out = false;  // still running at the limit given to wait(): killed
};

class Process {
 public:
  // Spawns argv[0] by path, without a PATH search, with stdout and stderr on separate pipes and
  // the parent's environment plus env, where env wins on any name it sets.
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    std::vector<std::string> envs;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string kv = *e;
      // A parent entry whose name env sets is dropped, so each name appears once.
      if (!env.contains(kv.substr(0, kv.find('=')))) envs.push_back(kv);
    }
    for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    for (const auto& s : envs) e.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    // If spawning fails pid_ is -1, waitpid is skipped, and wait sees end of file on both pipes at
    // once.
    if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // Without closing the parent's write ends, read would never report end of file after the child
    // exits.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }

  // Reads both pipes to their end and waits for the program; with a limit (ms), a program
  // still running then is killed.
  ProcessResult wait(int limit_ms = -1) {
    ProcessResult r;
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* dst[2] = {&r.out, &r.err};
    int open_fds = 2;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    auto left = [&] {
      // A negative limit makes poll wait without a deadline.
      if (limit_ms < 0) return -1;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
      // Clamped at 0, so once the deadline passes poll returns 0 at once.
      return ms > 0 ? static_cast<int>(ms) : 0;
    };
    while (open_fds > 0) {
      const int ready = poll(fds, 2, left());
      // Only reached with a limit; the killed child is then reaped below with signal set and
      // status left at -1.
      if (ready == 0) {
        r.timed_out = true;
        kill(pid_, SIGKILL);
        for (auto& f : fds) {
          if (f.fd >= 0) close(f.fd);
        }
        break;
      }
      if (ready < 0) break;
      for (int i = 0; i < 2; ++i) {
        // A hang-up without data makes read return 0, which closes that pipe just as a read error
        // does.
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buf[65536];
        const ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          dst[i]->append(buf, static_cast<std::size_t>(n));
        } else {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open_fds;
        }
      }
    }
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
      if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    }
    return r;
  }

  pid_t pid() const { return pid_; }

 private:
  // Stays -1 when spawning fails.
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
};

inline ProcessResult run(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env = {}) {
  // No limit: returns only after the child closes both outputs.
  return Process(argv, env).wait();
}

}  // namespace volantis::test
