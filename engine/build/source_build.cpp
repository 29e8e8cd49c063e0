#include "engine/build/source_build.h"

#include <optional>

#include "engine/programs/command_line.h"
#include "engine/build/content_hash.h"
#include "engine/build/local_includes.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/program_lookup.h"

namespace tavro {

namespace {

// Compiles the whole file in memory: syntax errors before round 1, and no
// __pycache__ beside the user's source.
constexpr const char* kPythonSyntaxCheck =
    "import sys\nwith open(sys.argv[1], 'rb') as f: compile(f.read(), sys.argv[1], 'exec')";
constexpr const char* kMainClassFile = "/main-class";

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
std::string MissingTool(const TSourceBuild& build, const std::string& program, const char* role,
                        bool isDefault) {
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

// Fills `job` from the build, or says why it cannot be built.
std::string PlanJob(const TSourceBuild& build, TJob& job) {
    const TSourceLanguage& language = *build.language;
    const bool fromSource = build.compileTemplate.empty();
    const std::string runTool = FirstWord(build.runTemplate);
    if (runTool.empty()) return build.option + " " + build.sourcePath + ": empty command template for " + language.name;
    std::string runIdentity;
    if (runTool.find('{') == std::string::npos) {
        const std::optional<std::string> found = FindTool(runTool);
        if (!found)
            return MissingTool(build, runTool, fromSource ? "interpreter" : "runtime",
                               runTool == FirstWord(language.run));
        runIdentity = ToolIdentity(*found);
    }
    const std::optional<std::string> source = platform::ReadWholeFile(build.sourcePath);
    if (!source) return build.option + " " + build.sourcePath + ": cannot be read";

    const bool java = std::string_view(language.optionSuffix) == "java";
    job.outName = fromSource ? "" : java ? "classes" : StemOf(build.sourcePath);
    std::string description = "tavro build 1\nlanguage " + std::string(language.name) + "\nname " +
                              StemOf(build.sourcePath) + "\nsource " + ContentHash(*source) + "\n";
    if (fromSource) {
        job.compileWords = {runTool, "-c", kPythonSyntaxCheck, build.sourcePath};
        description += "check " + runIdentity + "\n";
    } else {
        job.compileWords = SplitCommandWords(build.compileTemplate).argv;
        if (job.compileWords.empty())
            return build.option + " " + build.sourcePath + ": empty compile command for " + language.name;
        const std::optional<std::string> compiler = FindTool(job.compileWords[0]);
        if (!compiler)
            return MissingTool(build, job.compileWords[0], "compiler",
                               job.compileWords[0] == FirstWord(language.compile));
        description += "compile " + build.compileTemplate + "\ncompiler " + ToolIdentity(*compiler) + "\n";
        for (const std::string& header : LocalIncludes(build.sourcePath))
            description += "include " + ContentHash(platform::ReadWholeFile(header).value_or("")) + "\n";
    }
    job.key.description = std::move(description);
    return {};
}

std::string StartJob(const TSourceBuild& build, const TBuildCache& cache, TJob& job, const TBuildNote& note) {
    platform::TUniqueDirectory dir = cache.StartBuild(job.key);
    if (dir.path.empty()) return "cannot prepare the build cache: " + dir.error;
    job.workDir = dir.path;
    const std::string out = job.workDir + "/" + job.outName;
    if (job.outName == "classes") platform::MakeDirectory(out);
    std::vector<std::string> words = build.compileTemplate.empty()
                                         ? job.compileWords
                                         : FillTemplate(build.compileTemplate, build.sourcePath, out, "");

    platform::TOpenResult null = platform::OpenNullDevice(false);
    platform::TOpenResult messages = platform::CreateForWriting(job.workDir + "/messages.txt");
    if (!null.file.IsOpen() || !messages.file.IsOpen())
        return job.workDir + "/messages.txt: " + (messages.error.empty() ? null.error : messages.error);
    platform::TSpawnRequest request;
    request.argv = std::move(words);
    request.stdinHandle = null.file.Native();
    request.stdoutHandle = messages.file.Native();
    request.stderrHandle = messages.file.Native();
    if (!build.compileTemplate.empty()) note("compiling " + build.sourcePath + " (" + build.language->name + ")");
    std::string error;
    job.child = platform::TChildProcess::Spawn(request, error);
    if (!job.child)
        return build.option + " " + build.sourcePath + ": cannot start " + request.argv[0] + " (" + error + ")";
    return {};
}

std::string FinishJob(const TSourceBuild& build, const TBuildCache& cache, TJob& job) {
    job.child->Wait(std::nullopt, platform::kNoHandle);
    const platform::TProcessEnd end = job.child->KillGroupAndReap();
    job.child.reset();
    if (end.exitCode != 0) {
        std::string messages = platform::ReadWholeFile(job.workDir + "/messages.txt").value_or("");
        if (!messages.empty() && messages.back() != '\n') messages += '\n';
        const char* what = build.compileTemplate.empty() ? "syntax error" : "compile error";
        const std::string how = end.cause != platform::TEndCause::Exited ? end.causeInWords
                                                                         : "exit code " + std::to_string(end.exitCode);
        platform::RemoveTree(job.workDir);
        return build.option + " " + build.sourcePath + ": " + what + " (" + how + "):\n" + messages;
    }
    if (job.outName == "classes") {
        // javac names classes after what the file declares: the file's own name
        // for a public class, or Main as judges expect.
        const std::string classes = job.workDir + "/classes/";
        job.mainClass = platform::Exists(classes + StemOf(build.sourcePath) + ".class") ? StemOf(build.sourcePath)
                        : platform::Exists(classes + "Main.class")                     ? "Main"
                                                                                         : "";
        if (job.mainClass.empty()) {
            platform::RemoveTree(job.workDir);
            return build.option + " " + build.sourcePath + ": javac made no class " + StemOf(build.sourcePath) +
                   " or Main to run";
        }
        platform::WriteWholeFile(job.workDir + kMainClassFile, job.mainClass);
    }
    std::string error;
    std::optional<std::string> entry = cache.Publish(job.key, job.workDir, error);
    if (!entry) return "cannot keep the build of " + build.sourcePath + ": " + error;
    job.entry = *entry;
    return {};
}

}  // namespace

TSourceBuildOutcome BuildSources(const std::vector<TSourceBuild>& builds, const TBuildCache& cache,
                                 const TBuildNote& note) {
    TSourceBuildOutcome outcome;
    if (cache.Root().empty() && !builds.empty()) {
        outcome.error = "no folder for built programs: set XDG_CACHE_HOME or HOME";
        return outcome;
    }
    std::vector<TJob> jobs;
    std::vector<std::size_t> jobOf;  // per build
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
    // Start every compile that the cache cannot answer, then wait for them all.
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        if (std::optional<std::string> entry = cache.Find(jobs[j].key)) {
            jobs[j].entry = *entry;
            jobs[j].mainClass = platform::ReadWholeFile(*entry + kMainClassFile).value_or("");
            continue;
        }
        outcome.error = StartJob(builds[builder[j]], cache, jobs[j], note);
        if (!outcome.error.empty()) break;
    }
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        if (!jobs[j].child) continue;
        std::string error = FinishJob(builds[builder[j]], cache, jobs[j]);
        if (!error.empty()) outcome.error += (outcome.error.empty() ? "" : "\n") + error;
    }
    for (TJob& job : jobs)
        if (job.entry.empty() && !job.workDir.empty()) platform::RemoveTree(job.workDir);
    if (!outcome.error.empty()) return outcome;
    for (std::size_t i = 0; i < builds.size(); ++i) {
        const TJob& job = jobs[jobOf[i]];
        outcome.runWords.push_back(
            FillTemplate(builds[i].runTemplate, builds[i].sourcePath, job.entry + "/" + job.outName, job.mainClass));
    }
    return outcome;
}

}  // namespace tavro
