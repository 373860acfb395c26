#include "update/UpdateInstaller.h"

#include "update/UpdateDownload.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::vector<std::string> InstallerArguments(bool perUser, const std::string& folder, long pid,
                                            const std::string& readyFile, const std::string& logFile) {
    return {"--silent",
            perUser ? "--current-user" : "--all-users",
            "--dir=" + folder,
            "--relaunch",
            "--wait-pid=" + std::to_string(pid),
            "--ready-file=" + readyFile,
            "--log=" + logFile};
}

namespace {
// The digest of the whole file behind fd, read from its start.
std::string DigestOf(int fd) {
    Sha256Hasher hasher;
    if (!hasher.IsValid() || ::lseek(fd, 0, SEEK_SET) != 0) return {};
    std::vector<unsigned char> buffer(65536);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        hasher.Add(buffer.data(), static_cast<std::size_t>(n));
    }
    return hasher.FinishHex();
}
} // namespace

bool StartVerifiedInstaller(const std::string& path, const std::string& sha256,
                            const std::vector<std::string>& arguments, pid_t& pid, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = "the installer could not be started";
        return false;
    }
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                      (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (!ours || sha256.empty() || DigestOf(fd) != sha256) {
        ::close(fd);
        error = ours ? "the download did not match its SHA-256 checksum" : "the installer could not be started";
        return false;
    }
    // The program runs from the descriptor: the child gets a copy of it
    // without close-on-exec (a dup2 onto itself clears the flag), so an
    // interpreter named by the file's first line can open it too.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, fd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const bool started = ::fchmod(fd, 0700) == 0 &&
                         ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
    if (!started) {
        error = "the installer could not be started";
        return false;
    }
    pid = child;
    return true;
}

int WaitForInstaller(pid_t pid) {
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    if (r != pid || !WIFEXITED(status)) return 1;
    return WEXITSTATUS(status);
}
