#include "engine/build/source_build.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/programs/command_line.h"
#include "engine/build/content_hash.h"
#include "engine/build/local_includes.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/program_lookup.h"
#include "engine/programs/program_check.h"

namespace tavro {

namespace {

// Compiles the whole file in memory: syntax errors before round 1, and no
// __pycache__ beside the user's source.
constexpr const char* kPythonSyntaxCheck =
    "import sys\nwith open(sys.argv[1], 'rb') as f: compile(f.read(), sys.argv[1], 'exec')";
constexpr const char* kMainClassFile = "/main-class";

// What the entry records of what was built: each file of the program with
// its size and hash, and each header the compiler read with its hash.
constexpr const char* kProgramRecord = "/program.txt";
constexpr const char* kHeaderRecord = "/headers.txt";
constexpr const char* kDependencyFile = "/dependencies.txt";
constexpr const char* kMessagesFile = "/messages.txt";
// Compiler messages shown in full up to here; the rest is only counted.
constexpr std::size_t kShownMessageLines = 40;
constexpr std::size_t kShownMessageBytes = 16 * 1024;
// Below this much room, a failed build is said to be perhaps for want of it.
constexpr std::uint64_t kLowDiskBytes = 32ull * 1024 * 1024;
// A build folder not kept alive for this long belongs to a run that is gone.
constexpr std::int64_t kAbandonedSeconds = 10 * 60;
constexpr std::chrono::seconds kKeepAliveEvery{60};

// One distinct build and how it is going.
struct TJob {
    TBuildKey key;
    std::vector<std::string> compileWords;
    std::string outName;  // {out} inside the build folder
    std::string workDir;
    std::optional<platform::TChildProcess> child;
    std::string entry;  // once it is in the cache
    std::string mainClass;
};

std::string StemOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(platform::PathSeparators());
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string stem = name.substr(0, name.rfind('.'));
    return stem.empty() ? "program" : stem;
}

std::string FirstWord(const std::string& commandTemplate) {
    std::vector<std::string> words = SplitCommandWords(commandTemplate).argv;
    return words.empty() ? std::string() : words[0];
}

std::optional<std::string> FindTool(const std::string& program) {
    if (platform::HoldsPath(program))
        return platform::IsExecutableFile(program) ? std::optional(program) : std::nullopt;
    return platform::FindInPath(program);
}

// "--sol fast.cpp: the C++ compiler g++ is not installed (Debian package g++)"
std::string MissingTool(const TSourceBuild& build, const std::string& program, const char* role, bool isDefault) {
    std::string text = build.option + " " + build.sourcePath + ": the " + build.language->name + " " + role + " " +
                       program + " is not ";
    return isDefault ? text + "installed (Debian package " + build.language->package + ")" : text + "found";
}

// What a compile template or interpreter is: its resolved file and the stamp
// that changes when the package that brought it is upgraded.
std::string ToolIdentity(const std::string& found) {
    const std::string resolved = platform::ResolvedPath(found).value_or(found);
    const std::optional<platform::TFileStamp> stamp = platform::FileStamp(resolved);
    return resolved + " " + std::to_string(stamp ? stamp->size : 0) + " " +
           std::to_string(stamp ? stamp->modifiedNs : 0);
}

std::string Named(const TSourceBuild& build) { return build.option + " " + build.sourcePath; }

// What a template must hold for the build to be what runs: the compiler told
// both what to read and where to write, and a run from the source given it.
std::string TemplateFault(const TSourceBuild& build) {
    const std::string language = build.language->name;
    auto lacks = [](const std::string& commandTemplate, const char* placeholder) {
        return commandTemplate.find(placeholder) == std::string::npos;
    };
    if (build.compileTemplate.empty()) {
        if (lacks(build.runTemplate, "{src}"))
            return Named(build) + ": the " + language + " run template '" + build.runTemplate +
                   "' has no {src}, so the source would never run";
        return {};
    }
    for (const char* placeholder : {"{src}", "{out}"})
        if (lacks(build.compileTemplate, placeholder))
            return Named(build) + ": the " + language + " compile template '" + build.compileTemplate + "' has no " +
                   placeholder +
                   (std::string(placeholder) == "{src}" ? ", so the source would never be compiled"
                                                        : ", so what it makes would never be found");
    if (lacks(build.runTemplate, "{out}"))
        return Named(build) + ": the " + language + " run template '" + build.runTemplate +
               "' has no {out}, so what was built would never run";
    return {};
}

// A path a program cannot take for an option: "-sol.py" becomes "./-sol.py".
std::string AsPath(const std::string& path) { return path.starts_with('-') ? platform::PathHere(path) : path; }

// Fills `job` from the build, or says why it cannot be built.
std::string PlanJob(const TSourceBuild& build, TJob& job) {
    const TSourceLanguage& language = *build.language;
    const bool fromSource = build.compileTemplate.empty();
    const std::string runTool = FirstWord(build.runTemplate);
    if (runTool.empty()) return Named(build) + ": empty command template for " + language.name;
    if (std::string fault = TemplateFault(build); !fault.empty()) return fault;
    std::string runIdentity;
    if (runTool.find('{') == std::string::npos) {
        const std::optional<std::string> found = FindTool(runTool);
        if (!found)
            return MissingTool(build, runTool, fromSource ? "interpreter" : "runtime",
                               runTool == FirstWord(language.run));
        runIdentity = ToolIdentity(*found);
    }
    const std::optional<std::string> source = platform::ReadWholeFile(build.sourcePath);
    if (!source) return Named(build) + ": cannot be read";

    const bool java = std::string_view(language.optionSuffix) == "java";
    job.outName = fromSource ? "" : java ? "classes" : StemOf(build.sourcePath);
    std::string description = "tavro build 2\nlanguage " + std::string(language.name) + "\nname " +
                              StemOf(build.sourcePath) + "\nsource " + ContentHash(*source) + "\n";
    if (fromSource) {
        job.compileWords = {runTool, "-c", kPythonSyntaxCheck, platform::AbsolutePath(build.sourcePath)};
        description += "check " + runIdentity + "\n";
    } else {
        job.compileWords = SplitCommandWords(build.compileTemplate).argv;
        if (job.compileWords.empty()) return Named(build) + ": empty compile command for " + language.name;
        const std::optional<std::string> compiler = FindTool(job.compileWords[0]);
        if (!compiler)
            return MissingTool(build, job.compileWords[0], "compiler",
                               job.compileWords[0] == FirstWord(language.compile));
        description += "compile " + build.compileTemplate + "\ncompiler " + ToolIdentity(*compiler) + "\n";
        // What the compiler reads beyond these is checked against what it
        // said it read last time; these decide the entry.
        for (const std::string& header : LocalIncludes(build.sourcePath))
            description += "include " + ContentHash(platform::ReadWholeFile(header).value_or("")) + "\n";
    }
    job.key.description = std::move(description);
    return {};
}

// The files that make the built program, with their sizes and hashes, one a
// line; nothing when one cannot be read.
std::optional<std::string> ProgramRecord(const std::string& folder, const TJob& job) {
    std::vector<std::string> files;
    if (job.outName.empty()) return std::string();  // run from its source
    if (job.outName == "classes") {
        std::string error;
        std::optional<std::vector<std::string>> names = platform::RegularFileNames(folder + "/classes", error);
        if (!names) return std::nullopt;
        std::sort(names->begin(), names->end());
        for (const std::string& name : *names) files.push_back("classes/" + name);
    } else {
        const std::string program = platform::ProgramFile(folder + "/" + job.outName);
        files.push_back(program.substr(folder.size() + 1));
    }
    std::string record;
    for (const std::string& file : files) {
        const std::optional<std::string> bytes = platform::ReadWholeFile(folder + "/" + file);
        if (!bytes) return std::nullopt;
        record += std::to_string(bytes->size()) + " " + ContentHash(*bytes) + " " + file + "\n";
    }
    return record;
}

// Why the entry is not what was built, in words; empty when it is.
std::string Damage(const std::string& entry, const TJob& job) {
    const std::optional<std::string> recorded = platform::ReadWholeFile(entry + kProgramRecord);
    if (!recorded) return "its record of what was built is missing";
    const std::optional<std::string> now = ProgramRecord(entry, job);
    if (!now) return "its program is missing";
    if (*now == *recorded) return {};
    return "its program is not what was built";
}

// The headers the compiler said it read, from its dependency output (make's
// form: "target: a.cpp b.h \\\n c.h", blanks in names escaped).
std::vector<std::string> DependencyPaths(const std::string& text, const std::string& folder) {
    std::vector<std::string> paths;
    std::size_t at = text.find(": ");
    if (at == std::string::npos) return paths;
    std::string word;
    auto flush = [&] {
        if (word.empty()) return;
        // A relative name is the compiler's, which started in the build folder.
        paths.push_back(platform::IsAbsolutePath(word) ? word : folder + "/" + word);
        word.clear();
    };
    for (std::size_t i = at + 2; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
            flush();
            ++i;
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == ' ') {
            word += ' ';
            ++i;
        } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') {
            word += '$';
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return paths;
}

// Each header the compiler read, with its hash, one a line. The source is
// in the key already, and kept out so that a copy of it elsewhere finds the build.
std::string HeaderRecord(const std::string& buildDir, const std::string& source) {
    const std::optional<std::string> dependencies = platform::ReadWholeFile(buildDir + kDependencyFile);
    if (!dependencies) return {};
    std::string record;
    for (const std::string& path : DependencyPaths(*dependencies, buildDir)) {
        if (path == source || path.find('\n') != std::string::npos) continue;
        record += ContentHash(platform::ReadWholeFile(path).value_or("")) + " " + path + "\n";
    }
    return record;
}

// Whether every header the compiler read last time is as it was.
bool HeadersUnchanged(const std::string& entry) {
    const std::string record = platform::ReadWholeFile(entry + kHeaderRecord).value_or("");
    std::size_t at = 0;
    while (at < record.size()) {
        std::size_t end = record.find('\n', at);
        if (end == std::string::npos) end = record.size();
        const std::string line = record.substr(at, end - at);
        at = end + 1;
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) return false;
        const std::optional<std::string> bytes = platform::ReadWholeFile(line.substr(blank + 1));
        if (!bytes || ContentHash(*bytes) != line.substr(0, blank)) return false;
    }
    return true;
}

// The first lines of the compiler's messages, and how much more there was,
// read without holding them all.
std::string ShownMessages(const std::string& path) {
    platform::TOpenResult in = platform::OpenForReading(path);
    if (!in.file.IsOpen()) return {};
    std::string head(kShownMessageBytes, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const long n = platform::ReadSome(in.file.Native(), head.data() + got, head.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    const std::uint64_t total = platform::RegularFileSize(in.file).value_or(got);
    std::size_t cut = 0;
    for (std::size_t lines = 0; cut < head.size() && lines < kShownMessageLines; ++lines) {
        const std::size_t end = head.find('\n', cut);
        cut = end == std::string::npos ? head.size() : end + 1;
    }
    std::string shown = head.substr(0, cut);
    if (!shown.empty() && shown.back() != '\n') shown += '\n';
    if (total > cut) shown += "(" + std::to_string(total - cut) + " more bytes of messages not shown)\n";
    return shown;
}

// Words on the cache's disk when it is short of room: the likely reason a
// build failed that the compiler does not give.
std::string DiskNote(const TBuildCache& cache) {
    const std::optional<std::uint64_t> free = platform::FreeBytes(cache.Root());
    if (!free || *free >= kLowDiskBytes) return {};
    return "the disk of the build cache (" + cache.Root() + ") is " +
           (*free == 0 ? std::string("full") : "nearly full: " + std::to_string(*free / 1024) + " KiB free");
}

std::string WithDiskNote(std::string error, const TBuildCache& cache) {
    const std::string note = DiskNote(cache);
    if (note.empty()) return error;
    if (!error.empty() && error.back() != '\n') error += '\n';
    return error + "(" + note + ")";
}

std::string StartJob(const TSourceBuild& build, const TBuildCache& cache, TJob& job, const TBuildNote& note,
                     const std::string& again) {
    platform::TUniqueDirectory dir = cache.StartBuild(job.key);
    if (dir.path.empty()) return WithDiskNote("cannot prepare the build cache: " + dir.error, cache);
    job.workDir = dir.path;
    const std::string out = job.workDir + "/" + job.outName;
    if (job.outName == "classes") platform::MakeDirectory(out);
    std::vector<std::string> words =
        build.compileTemplate.empty()
            ? job.compileWords
            : FillTemplate(build.compileTemplate, platform::AbsolutePath(build.sourcePath), out, "");
    // The compiler starts in the build folder: a named program is found from here.
    if (platform::HoldsPath(words[0])) words[0] = platform::AbsolutePath(words[0]);

    platform::TOpenResult null = platform::OpenNullDevice(false);
    platform::TOpenResult messages = platform::CreateForWriting(job.workDir + kMessagesFile);
    if (!null.file.IsOpen() || !messages.file.IsOpen())
        return WithDiskNote(job.workDir + kMessagesFile + ": " + (messages.error.empty() ? null.error : messages.error),
                            cache);
    platform::TSpawnRequest request;
    request.argv = std::move(words);
    request.stdinHandle = null.file.Native();
    request.stdoutHandle = messages.file.Native();
    request.stderrHandle = messages.file.Native();
    request.workingDirectory = job.workDir;
    // gcc and clang name every header they read there, system headers aside.
    request.environment = {"DEPENDENCIES_OUTPUT=" + job.workDir + kDependencyFile};
    if (!build.compileTemplate.empty())
        note("compiling " + build.sourcePath + " (" + build.language->name + ")" + again);
    std::string error;
    job.child = platform::TChildProcess::Spawn(request, error);
    if (!job.child) return Named(build) + ": cannot start " + request.argv[0] + " (" + error + ")";
    return {};
}

std::string FinishJob(const TSourceBuild& build, const TBuildCache& cache, TJob& job) {
    const platform::TProcessEnd end = job.child->KillGroupAndReap();
    job.child.reset();
    const char* what = build.compileTemplate.empty() ? "syntax error" : "compile error";
    auto failed = [&](const std::string& how, const std::string& messages) {
        std::string text = WithDiskNote(
            Named(build) + ": " + what + " (" + how + ")" + (messages.empty() ? "" : ":\n" + messages), cache);
        platform::RemoveTree(job.workDir);
        return text;
    };
    if (end.exitCode != 0 || end.cause != platform::TEndCause::Exited) {
        const std::string how =
            end.cause != platform::TEndCause::Exited ? end.causeInWords : "exit code " + std::to_string(end.exitCode);
        return failed(how, ShownMessages(job.workDir + kMessagesFile));
    }
    if (job.outName == "classes") {
        // javac names classes after what the file declares: the file's own name
        // for a public class, or Main as judges expect.
        const std::string classes = job.workDir + "/classes/";
        job.mainClass = platform::Exists(classes + StemOf(build.sourcePath) + ".class") ? StemOf(build.sourcePath)
                        : platform::Exists(classes + "Main.class")                      ? "Main"
                                                                                        : "";
        if (job.mainClass.empty()) {
            platform::RemoveTree(job.workDir);
            return Named(build) + ": javac made no class " + StemOf(build.sourcePath) + " or Main to run";
        }
        platform::WriteWholeFile(job.workDir + kMainClassFile, job.mainClass);
    } else if (!job.outName.empty()) {
        // Exit code 0 is only the compiler's word: what it made must be a program.
        const std::string program = platform::ProgramFile(job.workDir + "/" + job.outName);
        const std::optional<platform::TFileStamp> made = platform::FileStamp(program);
        std::string fault;
        if (!made) fault = "it made no program";
        else if (made->size == 0) fault = "it made an empty file";
        else if (const std::string why = WhyNotRunnable(program); !why.empty())
            fault = "what it made cannot be started (" + why + ")";
        if (!fault.empty())
            return failed("the compiler reported success, but " + fault, ShownMessages(job.workDir + kMessagesFile));
    }
    const std::optional<std::string> record = ProgramRecord(job.workDir, job);
    std::string error =
        record ? platform::WriteWholeFile(job.workDir + kProgramRecord, *record) : "what was built cannot be read";
    if (error.empty())
        error = platform::WriteWholeFile(job.workDir + kHeaderRecord,
                                         HeaderRecord(job.workDir, platform::AbsolutePath(build.sourcePath)));
    if (!error.empty()) {
        platform::RemoveTree(job.workDir);
        return WithDiskNote("cannot keep the build of " + build.sourcePath + ": " + error, cache);
    }
    const auto isWhole = [&job](const std::string& other) {
        return Damage(other, job).empty() && HeadersUnchanged(other);
    };
    std::optional<std::string> entry = cache.Publish(job.key, job.workDir, isWhole, error);
    if (!entry) return WithDiskNote("cannot keep the build of " + build.sourcePath + ": " + error, cache);
    job.entry = *entry;
    return {};
}

// Waits for every compiler; on a stop, ends them all. Whether the stop came.
bool WaitForAll(std::vector<TJob>& jobs, platform::TNativeHandle stop) {
    for (TJob& job : jobs) {
        while (job.child) {
            const platform::TWaitStatus status = job.child->Wait(kKeepAliveEvery, stop);
            if (status == platform::TWaitStatus::Stopped) {
                for (TJob& other : jobs)
                    if (other.child) {
                        other.child->KillGroupAndReap();
                        other.child.reset();
                    }
                return true;
            }
            if (status != platform::TWaitStatus::StillRunning) break;
            for (const TJob& other : jobs)
                if (other.child) TBuildCache::KeepAlive(other.workDir);
        }
    }
    return false;
}

}  // namespace

TSourceBuildOutcome BuildSources(const std::vector<TSourceBuild>& builds, const TBuildCache& cache,
                                 const TBuildNote& note, platform::TNativeHandle stop) {
    TSourceBuildOutcome outcome;
    if (cache.Root().empty() && !builds.empty()) {
        outcome.error = "no folder for built programs: set XDG_CACHE_HOME or HOME";
        return outcome;
    }
    std::vector<TJob> jobs;
    std::vector<std::size_t> jobOf;    // per build
    std::vector<std::size_t> builder;  // per job: the build that starts it
    for (std::size_t i = 0; i < builds.size(); ++i) {
        TJob job;
        outcome.error = PlanJob(builds[i], job);
        if (!outcome.error.empty()) return outcome;
        std::size_t same = 0;
        while (same < jobs.size() && jobs[same].key.description != job.key.description) ++same;
        if (same == jobs.size()) {
            jobs.push_back(std::move(job));
            builder.push_back(i);
        }
        jobOf.push_back(same);
    }
    if (!jobs.empty()) cache.RemoveAbandoned(kAbandonedSeconds);
    // Start every compile that the cache cannot answer, then wait for them all.
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        std::string again;
        if (std::optional<std::string> entry = cache.Find(jobs[j].key)) {
            const std::string damage = Damage(*entry, jobs[j]);
            if (damage.empty() && HeadersUnchanged(*entry)) {
                jobs[j].entry = *entry;
                jobs[j].mainClass = platform::ReadWholeFile(*entry + kMainClassFile).value_or("");
                continue;
            }
            if (!damage.empty()) again = " again: the cached build is damaged (" + damage + ")";
        }
        outcome.error = StartJob(builds[builder[j]], cache, jobs[j], note, again);
        if (!outcome.error.empty()) break;
    }
    outcome.stopped = WaitForAll(jobs, stop);
    if (outcome.stopped) {
        outcome.error = "stopped while building";
    } else {
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            if (!jobs[j].child) continue;
            std::string error = FinishJob(builds[builder[j]], cache, jobs[j]);
            if (!error.empty()) outcome.error += (outcome.error.empty() ? "" : "\n") + error;
        }
    }
    for (TJob& job : jobs)
        if (job.entry.empty() && !job.workDir.empty()) platform::RemoveTree(job.workDir);
    if (!outcome.error.empty()) return outcome;
    for (std::size_t i = 0; i < builds.size(); ++i) {
        const TJob& job = jobs[jobOf[i]];
        outcome.runWords.push_back(FillTemplate(builds[i].runTemplate, AsPath(builds[i].sourcePath),
                                                job.entry + "/" + job.outName, job.mainClass));
    }
    return outcome;
}

}  // namespace tavro
