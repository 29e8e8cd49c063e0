/*
 * Writes an input the run found to a file of the user's under a name nothing holds yet, and
 * describes an input's size in words. KeepInput first writes the bytes to the scratch folder's
 * input file and copies them from a reading handle with the same copy that refuses an existing
 * target, so a name another run takes meanwhile is passed over.
 */
#include "engine/cases/kept_input.h"

#include <algorithm>

#include "engine/cases/input_preview.h"
#include "engine/platform/files.h"
#include "engine/platform/scratch_dir.h"
#include "engine/run/round_runner.h"

namespace tavro {

namespace {

std::uint64_t LineCount(const std::string& bytes) {
    auto feeds = static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    // A last line without a line feed still counts: "a\nb" gives 2, "a\n" gives 1, "" gives 0.
    return feeds + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

std::string Plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string KeepInput(platform::TScratchDir& scratch, const std::string& bytes, const std::string& folder,
                      const std::string& stem, std::string& keptPath) {
    const std::string base = folder.empty() ? stem : folder + "/" + stem;
    platform::TOpenResult file = scratch.CreateFresh(kInputName);
    if (!file.file.IsOpen()) return "cannot create " + scratch.PathOf(kInputName) + ": " + file.error;
    std::string error;
    if (!platform::WriteAll(file.file.Native(), bytes.data(), bytes.size(), &error)) {
        // The scratch input file is removed on failure as well, so it is free for its next use.
        scratch.Remove(kInputName);
        return "cannot write " + scratch.PathOf(kInputName) + ": " + error;
    }
    platform::TOpenResult reader = platform::ReopenForReading(file.file);
    error = reader.error;
    // The first free name; one another run takes at the same moment is passed by.
    for (int n = 1; reader.file.IsOpen(); ++n) {
        keptPath = n == 1 ? base + ".in" : base + "-" + std::to_string(n) + ".in";
        if (platform::Exists(keptPath)) continue;
        platform::TNewFileCopy copy = platform::CopyIntoNewFile(reader.file, keptPath, bytes.size());
        if (copy.targetExists) continue;
        error = copy.error;
        break;
    }
    // The scratch input file is removed on every path past its creation.
    scratch.Remove(kInputName);
    return error;
}

std::string InputSizeInWords(const std::string& bytes) {
    return Plural(LineCount(bytes), "line", "lines") + ", " + Plural(bytes.size(), "byte", "bytes");
}

bool SmallEnoughToPrint(const std::string& bytes) {
    return LineCount(bytes) <= kPreviewMaxLines && bytes.size() <= kPreviewMaxBytes;
}

}  // namespace tavro
