// The parts of the file-system calls that need nothing of the system beyond
// the platform's own file calls, for every system alike.
#include "engine/platform/file_system.h"

#include "engine/platform/files.h"

namespace tavro::platform {

// Reads in 64 KiB chunks until ReadSome reports 0. A read error drops what was gathered and gives
// nothing, so a partial file is never returned. An empty file gives an empty string, not nothing.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    TOpenResult in = OpenForReading(path);
    if (!in.file.IsOpen()) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        long n = ReadSome(in.file.Native(), buffer, sizeof buffer);
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The handle closes when `out` goes out of scope; success is an empty string, so callers test
// error.empty().
std::string WriteWholeFile(const std::string& path, const std::string& bytes) {
    TOpenResult out = CreateForWriting(path);
    if (!out.file.IsOpen()) return out.error;
    std::string error;
    if (!WriteAll(out.file.Native(), bytes.data(), bytes.size(), &error)) return error;
    return {};
}

// Keeps only the entries FolderEntries judged regular after following links, moving each name out
// since the entry list is thrown away.
std::optional<std::vector<std::string>> RegularFileNames(const std::string& folder, std::string& error) {
    std::optional<std::vector<TFolderEntry>> entries = FolderEntries(folder, error);
    if (!entries) return std::nullopt;
    std::vector<std::string> names;
    for (TFolderEntry& entry : *entries)
        if (entry.kind == TEntryKind::RegularFile) names.push_back(std::move(entry.name));
    return names;
}

}  // namespace tavro::platform
