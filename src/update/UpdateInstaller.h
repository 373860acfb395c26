#pragma once
// The hand-off to the installer without its bar: the installer's switches,
// the start of a verified installer as a child process (no shell: the
// arguments go to it as they are) and the wait for its end.

#include <string>
#include <sys/types.h>
#include <vector>

// The installer's switches, in order: "--silent", "--current-user" (or
// "--all-users"), "--dir=" folder, "--relaunch", "--wait-pid=" pid,
// "--ready-file=" path, "--log=" path.
std::vector<std::string> InstallerArguments(bool perUser, const std::string& folder, long pid,
                                            const std::string& readyFile, const std::string& logFile);

// Starts the installer when it is still the file that was verified: a plain
// file of this user's, writable by nobody else, whose SHA-256 is computed
// again here and must equal sha256. Only then is it made executable (0700),
// and the very file that was hashed (through its open descriptor, so it
// cannot be swapped in between) runs with the arguments. On failure pid is
// untouched and error is "the download did not match its SHA-256 checksum"
// or "the installer could not be started".
bool StartVerifiedInstaller(const std::string& path, const std::string& sha256,
                            const std::vector<std::string>& arguments, pid_t& pid, std::string& error);

// Waits for the child without a time limit (any thread): its exit code, or 1
// when it did not exit normally or cannot be waited for.
int WaitForInstaller(pid_t pid);
