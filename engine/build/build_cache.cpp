#include "engine/build/build_cache.h"

#include "engine/build/content_hash.h"
#include "engine/platform/environment.h"
#include "engine/platform/files.h"

namespace tavro {

namespace {

constexpr const char* kKeyFile = "/key.txt";
// Written last, before the folder is published: an entry without it is not one.
constexpr const char* kDoneFile = "/done";

}  // namespace

std::string BuildCacheRoot() {
    const std::optional<std::string> xdg = platform::EnvironmentValue("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is to be ignored, so a run in another folder
    // finds the same cache.
    if (xdg && !xdg->empty() && xdg->front() == '/') return *xdg + "/tavro";
    const std::string home = platform::HomeDirectory();
    return home.empty() ? std::string() : home + "/.cache/tavro";
}

std::string TBuildKey::Hash() const { return ContentHash(description); }

std::string TBuildCache::EntryPath(const TBuildKey& key) const { return root_ + "/builds/" + key.Hash(); }

std::optional<std::string> TBuildCache::Find(const TBuildKey& key) const {
    const std::string entry = EntryPath(key);
    if (!platform::Exists(entry + kDoneFile)) return std::nullopt;
    const std::optional<std::string> stored = platform::ReadWholeFile(entry + kKeyFile);
    if (!stored || *stored != key.description) return std::nullopt;
    return entry;
}

platform::TUniqueDirectory TBuildCache::StartBuild(const TBuildKey& key) const {
    for (const char* sub : {"/builds", "/tmp"}) {
        std::string error = platform::MakeDirectories(root_ + sub);
        if (!error.empty()) return {"", root_ + sub + ": " + error};
    }
    platform::TUniqueDirectory dir = platform::MakeUniqueDirectory(root_ + "/tmp/" + key.Hash() + "-");
    if (dir.path.empty()) {
        dir.error = root_ + "/tmp: " + dir.error;
        return dir;
    }
    std::string error = platform::WriteWholeFile(dir.path + kKeyFile, key.description);
    if (!error.empty()) {
        platform::RemoveTree(dir.path);
        return {"", dir.path + kKeyFile + ": " + error};
    }
    return dir;
}

std::optional<std::string> TBuildCache::Publish(const TBuildKey& key, const std::string& buildDir,
                                                std::string& error) const {
    error = platform::WriteWholeFile(buildDir + kDoneFile, "");
    if (!error.empty()) {
        error = buildDir + kDoneFile + ": " + error;
        return std::nullopt;
    }
    const std::string entry = EntryPath(key);
    // An entry left half-made by a run that was killed is no entry: replace it.
    if (platform::Exists(entry) && !Find(key)) platform::RemoveTree(entry);
    switch (platform::RenameDirectory(buildDir, entry)) {
    case platform::TRenameResult::Done: return entry;
    case platform::TRenameResult::TargetExists:
        platform::RemoveTree(buildDir);
        if (Find(key)) return entry;
        error = entry + ": another build is in the way";
        return std::nullopt;
    case platform::TRenameResult::Failed: break;
    }
    error = "cannot move " + buildDir + " to " + entry;
    platform::RemoveTree(buildDir);
    return std::nullopt;
}

}  // namespace tavro
