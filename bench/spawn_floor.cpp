// spawn_floor: the least a stress tester can do per round, as the floor that
// `tavro` is measured against. Each round: three spawns, three waits, both
// outputs read back and compared with one memcmp. No report, no limits, no
// process groups, no text rule.
//
//   spawn_floor posix_spawn|vfork ROUNDS GEN STD SOL
//
// GEN, STD and SOL are paths to programs run without arguments. The scratch
// files "in", "out1" and "out2" go to the current directory. Prints the number
// of rounds whose outputs differed; exits 1 when any program failed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using TSpawnFn = pid_t (*)(const char* path, int stdinHandle, int stdoutHandle);

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "spawn_floor: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

pid_t SpawnWithPosixSpawn(const char* path, int stdinHandle, int stdoutHandle) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinHandle, 0);
    posix_spawn_file_actions_adddup2(&actions, stdoutHandle, 1);
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid;
    int err = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        errno = err;
        Die("posix_spawn");
    }
    return pid;
}

// No handler of ours is installed, so the child has nothing to reset.
pid_t SpawnWithVfork(const char* path, int stdinHandle, int stdoutHandle) {
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid = vfork();
    if (pid == 0) {
        if (dup2(stdinHandle, 0) < 0 || dup2(stdoutHandle, 1) < 0) _exit(127);
        execve(path, argv, environ);
        _exit(127);
    }
    if (pid < 0) Die("vfork");
    return pid;
}

int Open(const char* path, int flags) {
    int fd = open(path, flags | O_CLOEXEC, 0666);
    if (fd < 0) Die(path);
    return fd;
}

// Runs one program to its end; true when it exited with 0.
bool RunOne(TSpawnFn spawn, const char* path, int stdinHandle, const char* outputPath) {
    int out = Open(outputPath, O_WRONLY | O_CREAT | O_TRUNC);
    pid_t pid = spawn(path, stdinHandle, out);
    close(out);
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) Die("waitpid");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ReadAll(const char* path, std::string& into) {
    into.clear();
    int fd = Open(path, O_RDONLY);
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Die(path);
        if (n == 0) break;
        into.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: spawn_floor posix_spawn|vfork ROUNDS GEN STD SOL\n");
        return 2;
    }
    const std::string how = argv[1];
    TSpawnFn spawn = how == "vfork" ? SpawnWithVfork : how == "posix_spawn" ? SpawnWithPosixSpawn : nullptr;
    if (!spawn) {
        std::fprintf(stderr, "spawn_floor: unknown way to spawn '%s'\n", argv[1]);
        return 2;
    }
    const long rounds = std::atol(argv[2]);
    const char* gen = argv[3];
    const char* standard = argv[4];
    const char* sol = argv[5];

    const int devNull = Open("/dev/null", O_RDONLY);
    std::string out1, out2;
    long differences = 0;
    bool allExited = true;
    for (long round = 0; round < rounds; ++round) {
        allExited &= RunOne(spawn, gen, devNull, "in");
        int in = Open("in", O_RDONLY);
        allExited &= RunOne(spawn, standard, in, "out1");
        lseek(in, 0, SEEK_SET);
        allExited &= RunOne(spawn, sol, in, "out2");
        close(in);
        ReadAll("out1", out1);
        ReadAll("out2", out2);
        if (out1.size() != out2.size() || std::memcmp(out1.data(), out2.data(), out1.size()) != 0) ++differences;
    }
    std::printf("%ld rounds, %ld differed\n", rounds, differences);
    return allExited ? 0 : 1;
}
