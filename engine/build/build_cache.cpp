/*
 * Keeps built programs in folders under a cache root, each named by the hash of its build key. A
 * build starts in a private folder under tmp that holds the key and an alive mark, which KeepAlive
 * refreshes while the build runs. Publish adds the done mark and renames the folder into builds,
 * settling any clash with an entry already there. Find accepts an entry only with the done mark
 * and a stored key that matches in full. RemoveAbandoned clears tmp folders whose mark has gone
 * stale.
 */
#include "engine/build/build_cache.h"

#include "engine/build/content_hash.h"
#include "engine/platform/environment.h"
#include "engine/platform/files.h"

namespace tavro {

namespace {

constexpr const char* kKeyFile = "/key.txt";
// Written last, before the folder is published: an entry without it is not one.
constexpr const char* kDoneFile = "/done";
// Rewritten while the build runs; its age tells a live build from an abandoned one.
constexpr const char* kAliveFile = "/alive";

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
    // The folder is named by the hash alone, so comparing the full key keeps two keys that share a
    // hash apart.
    if (!stored || *stored != key.description) return std::nullopt;
    return entry;
}

platform::TUniqueDirectory TBuildCache::StartBuild(const TBuildKey& key) const {
    for (const char* sub : {"/builds", "/tmp"}) {
        std::string error = platform::MakeDirectories(root_ + sub);
        // Both folders are made up front: builds to publish into, and tmp for work in progress.
        if (!error.empty()) return {"", root_ + sub + ": " + error};
    }
    // The hash prefix plus a unique suffix let several builds of the same key run side by side.
    platform::TUniqueDirectory dir = platform::MakeUniqueDirectory(root_ + "/tmp/" + key.Hash() + "-");
    if (dir.path.empty()) {
        dir.error = root_ + "/tmp: " + dir.error;
        return dir;
    }
    std::string error = platform::WriteWholeFile(dir.path + kKeyFile, key.description);
    if (error.empty()) error = platform::WriteWholeFile(dir.path + kAliveFile, "");
    if (!error.empty()) {
        // A half-written folder is removed here instead of being left for RemoveAbandoned.
        platform::RemoveTree(dir.path);
        return {"", dir.path + kKeyFile + ": " + error};
    }
    return dir;
}

// The write result is ignored, because a missed refresh only makes the build look older.
void TBuildCache::KeepAlive(const std::string& buildDir) { platform::WriteWholeFile(buildDir + kAliveFile, ""); }

void TBuildCache::RemoveAbandoned(std::int64_t seconds) const {
    const std::string tmp = root_ + "/tmp";
    for (const std::string& name : platform::FolderNames(tmp)) {
        const std::string dir = tmp + "/" + name;
        std::optional<std::int64_t> age = platform::SecondsSinceModified(dir + kAliveFile);
        // When there is no alive file, as in a folder MoveAside made, the folder's own time
        // counts. A folder whose age cannot be read is kept.
        if (!age) age = platform::SecondsSinceModified(dir);
        // For example, with seconds at 3600, a mark last written two hours ago is removed and one
        // written ten minutes ago is kept.
        if (age && *age > seconds) platform::RemoveTree(dir);
    }
}

bool TBuildCache::MoveAside(const TBuildKey& key) const {
    // Renamed away in one step, so that no run ever starts a program from a
    // folder half removed.
    platform::TUniqueDirectory aside = platform::MakeUniqueDirectory(root_ + "/tmp/" + key.Hash() + "-old-");
    if (aside.path.empty()) return false;
    const platform::TRenameResult moved = platform::RenameDirectory(EntryPath(key), aside.path + "/entry");
    // Removing the aside folder takes the moved entry with it.
    platform::RemoveTree(aside.path);
    // Gone already: another run moved it.
    return moved == platform::TRenameResult::Done || !platform::Exists(EntryPath(key));
}

std::optional<std::string> TBuildCache::Publish(const TBuildKey& key, const std::string& buildDir,
                                                const std::function<bool(const std::string&)>& isWhole,
                                                std::string& error) const {
    // The done mark goes in before the rename, so the entry is complete from the moment it appears
    // under builds.
    error = platform::WriteWholeFile(buildDir + kDoneFile, "");
    if (!error.empty()) {
        error = buildDir + kDoneFile + ": " + error;
        return std::nullopt;
    }
    const std::string entry = EntryPath(key);
    // Up to three tries are made, since after each old entry is moved aside another run may
    // publish before this rename.
    for (int attempt = 0; attempt < 3; ++attempt) {
        switch (platform::RenameDirectory(buildDir, entry)) {
        case platform::TRenameResult::Done: return entry;
        case platform::TRenameResult::TargetExists:
            // Another run's whole entry for the same key wins, and this build is thrown away.
            if (Find(key) && isWhole(entry)) {
                platform::RemoveTree(buildDir);
                return entry;
            }
            // Half made, damaged or out of date: this build takes its place.
            if (!MoveAside(key)) {
                error = entry + ": cannot move the old build out of the way";
                platform::RemoveTree(buildDir);
                return std::nullopt;
            }
            continue;
        // break leaves only the switch, so a failed rename is not retried and falls through to the
        // error below.
        case platform::TRenameResult::Failed: break;
        }
        error = "cannot move " + buildDir + " to " + entry;
        platform::RemoveTree(buildDir);
        return std::nullopt;
    }
    error = entry + ": another build is in the way";
    platform::RemoveTree(buildDir);
    return std::nullopt;
}

}  // namespace tavro
