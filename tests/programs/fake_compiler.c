/* fake_compiler MODE ARGS...: a compiler for the build cache's tests, well
   behaved or not, that needs no toolchain.
     copy FROM LOG SRC OUT [HEADER...]  OUT becomes a copy of the program FROM; a
         line goes to LOG ("-": none); SRC and the headers are named in the file
         DEPENDENCIES_OUTPUT names, as gcc does
     none SRC OUT       makes nothing and says all went well
     empty SRC OUT      makes OUT empty and says all went well
     flood BYTES        writes BYTES of messages to stderr and fails
     fill SRC OUT       writes OUT until the disk is full, then fails as ld does
     sleep MS PIDFILE   writes its process id to PIDFILE, then sleeps */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#define getpid() ((int)GetCurrentProcessId())
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

/* As gcc does on Windows: a program named without an extension gets ".exe". */
static FILE* CreateProgram(const char* path) {
#ifdef _WIN32
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    if (!strchr(name, '.')) {
        char withExe[4096];
        snprintf(withExe, sizeof withExe, "%s.exe", path);
        return fopen(withExe, "wb");
    }
#endif
    return fopen(path, "wb");
}

static int Copy(const char* from, const char* to) {
    FILE* in = fopen(from, "rb");
    FILE* out = CreateProgram(to);
    if (!in || !out) return 1;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        if (fwrite(buf, 1, n, out) != n) return 1;
    fclose(in);
    if (fclose(out) != 0) return 1;
#ifndef _WIN32
    chmod(to, 0755);
#endif
    return 0;
}

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (strcmp(mode, "copy") == 0 && argc >= 6) {
        if (strcmp(argv[3], "-") != 0) {
            FILE* log = fopen(argv[3], "a");
            if (log) fputs("compile\n", log), fclose(log);
        }
        const char* deps = getenv("DEPENDENCIES_OUTPUT");
        if (deps) {
            FILE* d = fopen(deps, "w");
            if (!d) return 1;
            fprintf(d, "%s: %s", argv[5], argv[4]);
            for (int i = 6; i < argc; ++i) fprintf(d, " \\\n %s", argv[i]);
            fputs("\n", d);
            fclose(d);
        }
        return Copy(argv[2], argv[5]);
    }
    if (strcmp(mode, "none") == 0) return 0;
    if (strcmp(mode, "empty") == 0 && argc >= 4) {
        FILE* out = CreateProgram(argv[3]);
        return out && fclose(out) == 0 ? 0 : 1;
    }
    if (strcmp(mode, "flood") == 0 && argc >= 3) {
        long long left = atoll(argv[2]);
        static const char line[] = "a.cpp:1:1: error: this message is written again and again\n";
        while (left > 0) {
            size_t k = left < (long long)(sizeof line - 1) ? (size_t)left : sizeof line - 1;
            if (fwrite(line, 1, k, stderr) != k) break;
            left -= (long long)k;
        }
        return 1;
    }
    if (strcmp(mode, "fill") == 0 && argc >= 4) {
        FILE* out = fopen(argv[3], "wb");
        if (!out) return 1;
        static char buf[65536];
        memset(buf, 'x', sizeof buf);
        while (fwrite(buf, 1, sizeof buf, out) == sizeof buf && fflush(out) == 0) {}
        fclose(out);
        fputs("collect2: error: ld returned 1 exit status\n", stderr);
        return 1;
    }
    if (strcmp(mode, "sleep") == 0 && argc >= 4) {
        FILE* pid = fopen(argv[3], "w");
        if (pid) fprintf(pid, "%d\n", getpid()), fclose(pid);
#ifdef _WIN32
        Sleep((DWORD)atol(argv[2]));
#else
        usleep((useconds_t)(atol(argv[2]) % 1000) * 1000);
        sleep((unsigned)(atol(argv[2]) / 1000));
#endif
        return 0;
    }
    fprintf(stderr, "fake_compiler: unknown mode %s\n", mode);
    return 2;
}
