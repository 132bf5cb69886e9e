// The lock files of the set-up's tests, taken the way apt and dpkg take theirs (an fcntl
// write lock over the whole file):
//   tunestra-test-lock hold FILE...       takes every lock, prints "held", keeps them until killed
//   tunestra-test-lock churn FILE         child after child takes the lock and ends, until killed
//   tunestra-test-lock try FILE           takes the lock and lets go at once, as apt-get tries
//                                         it: 0 taken; 1 held, 2 not openable, with apt's words
// Holders end with the test that started them, so a test killed half-way leaves no lock held.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

flock WholeFile(short type)
{
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// The descriptor holding the lock, or -1 with errno from open (EPERM for a lock that is held,
// as apt tells the two apart).
int TakeLock(const char* file, pid_t* holder)
{
    const int fd = open(file, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd < 0)
        return -1;
    flock lock = WholeFile(F_WRLCK);
    if (fcntl(fd, F_SETLK, &lock) == 0)
        return fd;
    flock probe = WholeFile(F_WRLCK);
    *holder = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? probe.l_pid : -1;
    close(fd);
    errno = EPERM;
    return -1;
}

std::string ProcessName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

int Try(const char* file)
{
    pid_t holder = -1;
    const int fd = TakeLock(file, &holder);
    if (fd >= 0) {
        close(fd);
        return 0;
    }
    if (errno != EPERM) {
        const int error = errno;
        std::fprintf(stderr, "E: Could not open lock file %s - open (%d: %s)\n", file, error,
                     std::strerror(error));
        return 2;
    }
    const std::string name = holder > 0 ? ProcessName(holder) : std::string();
    if (holder <= 0)
        std::fprintf(stderr,
                     "E: Could not get lock %s - open (11: Resource temporarily unavailable)\n",
                     file);
    else if (name.empty())
        std::fprintf(stderr, "E: Could not get lock %s. It is held by process %d\n", file,
                     int(holder));
    else
        std::fprintf(stderr, "E: Could not get lock %s. It is held by process %d (%s)\n", file,
                     int(holder), name.c_str());
    std::fprintf(
        stderr,
        "N: Be aware that removing the lock file is not a solution and may break your system.\n");
    return 1;
}

int Hold(int count, char** files)
{
    for (int i = 0; i < count; ++i) {
        pid_t holder = -1;
        if (TakeLock(files[i], &holder) < 0) {
            std::fprintf(stderr, "cannot hold %s: %s\n", files[i],
                         errno == EPERM ? "held by another process" : std::strerror(errno));
            return 1;
        }
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        pause();
}

// Holders that end while someone reads the list of locks: most children hold the lock for
// up to 2 ms and their parent reaps each at once, so that its /proc entry is gone too; every
// 20th holds it for 200 ms, so that a reader sees holders at all, however slow it is.
int Churn(const char* file)
{
    std::minstd_rand random(getpid());
    for (unsigned count = 0;; ++count) {
        const unsigned hold = count % 20 == 0 ? 200000 : random() % 2000;
        const pid_t child = fork();
        if (child < 0)
            return 1;
        if (child == 0) {
            pid_t holder = -1;
            if (TakeLock(file, &holder) >= 0)
                usleep(hold);
            _exit(0);
        }
        waitpid(child, nullptr, 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "hold" && argc > 2)
        return Hold(argc - 2, argv + 2);
    if (mode == "churn" && argc == 3)
        return Churn(argv[2]);
    if (mode == "try" && argc == 3)
        return Try(argv[2]);
    std::fprintf(stderr, "usage: %s hold FILE... | churn FILE | try FILE\n", argv[0]);
    return 64;
}
