// Where built programs are kept between runs: one folder per build, named by
// the fingerprint of everything that went into it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/file_system.h"

namespace tavro {

// "$XDG_CACHE_HOME/tavro" when that is an absolute path, else "~/.cache/tavro";
// empty when there is no home folder either.
std::string BuildCacheRoot();

// What a build is made of, written out in full; two builds are the same
// exactly when their descriptions are.
struct TBuildKey {
    std::string description;
    std::string Hash() const;
};

class TBuildCache {
public:
    explicit TBuildCache(std::string root) : root_(std::move(root)) {}
    const std::string& Root() const { return root_; }

    // The folder of a finished build with exactly this key.
    std::optional<std::string> Find(const TBuildKey& key) const;
    // A new private folder to build in, holding the key; the reason on failure.
    platform::TUniqueDirectory StartBuild(const TBuildKey& key) const;
    // Makes a finished build folder the key's entry in one step and returns the
    // entry. When another run published the same key first and `isWhole` says
    // that entry is fit to use, it is kept and this folder removed; one that is
    // not is put out of the way first. Nothing, with `error` set, on failure.
    std::optional<std::string> Publish(const TBuildKey& key, const std::string& buildDir,
                                       const std::function<bool(const std::string&)>& isWhole,
                                       std::string& error) const;
    // Removes the build folders of runs that ended without finishing them
    // (killed, or the machine went down): those not kept alive for `seconds`.
    void RemoveAbandoned(std::int64_t seconds) const;
    // Called now and then while a build runs, so that no other run takes its
    // folder for an abandoned one.
    static void KeepAlive(const std::string& buildDir);

private:
    std::string EntryPath(const TBuildKey& key) const;
    bool MoveAside(const TBuildKey& key) const;

    std::string root_;
};

}  // namespace tavro
