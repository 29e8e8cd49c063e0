/*
 * Collects the local headers a source file depends on by following its quoted #include lines depth
 * first. Each name is resolved against the folder of the file that names it, or taken as it stands
 * when it starts with '/', and is kept only when it is a regular file. One shared set stops any
 * file being listed twice and ends include cycles.
 */
#include "engine/build/local_includes.h"

#include <set>
#include <string_view>

#include "engine/platform/program_lookup.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"

namespace tavro {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(platform::PathSeparators());
    // Keeps the trailing separator so a name can be appended: "src/a.cpp" gives "src/", and a bare
    // "a.cpp" gives "" so names resolve from the working folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// The name in a line `# include "name"`, or an empty view. A line that merely
// looks like one (inside a comment or #if 0) only costs an extra rebuild.
std::string_view QuotedInclude(std::string_view line) {
    line = SkipBlanks(line);
    if (!line.starts_with('#')) return {};
    line = SkipBlanks(line.substr(1));
    if (!line.starts_with("include")) return {};
    // Skips the 7 letters of "include", so "#include \"x.h\"" and "#  include\"x.h\"" both match.
    line = SkipBlanks(line.substr(7));
    if (!line.starts_with('"')) return {};
    const std::size_t close = line.find('"', 1);
    // An unclosed quote gives an empty view, as does `""`, and the caller skips both.
    return close == std::string_view::npos ? std::string_view() : line.substr(1, close - 1);
}

void Collect(const std::string& path, std::set<std::string>& seen, std::vector<std::string>& out) {
    const std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text) return;
    const std::string folder = FolderOf(path);
    std::string_view rest(*text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view name = QuotedInclude(rest.substr(0, end));
        // A last line without a newline is still read, and then the loop ends.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (name.empty()) continue;
        std::string header = name.front() == '/' ? std::string(name) : folder + std::string(name);
        // The set is only touched for names that exist, and the recursion follows the push, so the
        // output is in order of first appearance.
        if (!platform::IsRegularFile(header) || !seen.insert(header).second) continue;
        out.push_back(header);
        Collect(header, seen, out);
    }
}

}  // namespace

std::vector<std::string> LocalIncludes(const std::string& sourcePath) {
    // The source is seeded into the set so a header that includes it back never lists it.
    std::set<std::string> seen{sourcePath};
    std::vector<std::string> out;
    Collect(sourcePath, seen, out);
    return out;
}

}  // namespace tavro
