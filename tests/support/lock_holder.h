// A lock on a file held by a process of the test's own, as this user or
// as another one (root only), until the holder goes.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// A process that takes the lock on `path` and holds it until the
// holder goes; run as `uid` (another user) when it is not ours.
class LockHolder {
public:
    LockHolder(const std::string& path, uid_t uid) {
        int ready[2], hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(hold[1]);
            if (uid != getuid() && setuid(uid) != 0) _exit(2);
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(3);
            char ok = 1;
            if (write(ready[1], &ok, 1) != 1) _exit(4);
            while (read(hold[0], &ok, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        hold_ = hold[1];
        char ok = 0;
        holding_ = pid_ > 0 && read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
    }
    ~LockHolder() {
        if (hold_ >= 0) close(hold_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool holding_ = false;
};

inline constexpr uid_t kNobody = 65534;
