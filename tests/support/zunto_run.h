// Runs a program and collects its exit code, stdout and stderr.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct RunResult {
    int exitCode = -1; // -1 when the program could not run or did not exit
    std::string out;
    std::string err;
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool writeWholeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out.flush());
}

// A path in /tmp unique to this process and the tag.
inline std::string tempPath(const std::string& tag) { return "/tmp/zunto_" + std::to_string(getpid()) + "_" + tag; }

// Starts program with args, its stdout on outFd and its stderr on errFd (and
// its stdin on inFd when that is not -1); answers its process id, or -1 when
// it could not start.
inline pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args, int outFd, int errFd,
                          int inFd = -1) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inFd != -1) posix_spawn_file_actions_adddup2(&actions, inFd, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The exit code of the started process, -1 when it did not exit.
inline int waitForExit(pid_t pid) {
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs program with args, its stdin from the input through a pipe (not a
// file it could seek in) when there is one.
inline RunResult runProgramOn(const std::string& program, const std::vector<std::string>& args, const std::string* input) {
    RunResult r;
    char outPath[] = "/tmp/zunto_run_out_XXXXXX";
    char errPath[] = "/tmp/zunto_run_err_XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    int pipeFds[2] = {-1, -1};
    if (outFd < 0 || errFd < 0) return r;
    // Close-on-exec, so that the program holds no write end and sees the end.
    if (input && pipe2(pipeFds, O_CLOEXEC) != 0) return r;

    const pid_t pid = spawnProgram(program, args, outFd, errFd, pipeFds[0]);
    close(outFd);
    close(errFd);
    if (input) {
        close(pipeFds[0]);
        // A program that stops reading early must not end this one.
        struct sigaction ignore {}, old {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &old);
        size_t done = 0;
        while (pid > 0 && done < input->size()) {
            const ssize_t n = write(pipeFds[1], input->data() + done, input->size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(pipeFds[1]);
        sigaction(SIGPIPE, &old, nullptr);
    }
    r.exitCode = waitForExit(pid);
    r.out = readWholeFile(outPath);
    r.err = readWholeFile(errPath);
    std::remove(outPath);
    std::remove(errPath);
    return r;
}

inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args) {
    return runProgramOn(program, args, nullptr);
}

inline RunResult runProgramWithInput(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& input) {
    return runProgramOn(program, args, &input);
}
