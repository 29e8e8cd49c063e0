/*
 * Reads an input through in 64 KiB chunks, counting its bytes and line feeds, and keeps its text
 * only while it may still fit the preview limits; both entry points open their own read from the
 * start and share this reader.
 */
#include "engine/cases/input_preview.h"

#include <algorithm>

#include "engine/platform/files.h"

namespace tavro {

namespace {

TInputPreview Preview(const platform::TOpenResult& in) {
    TInputPreview preview;
    if (!in.file.IsOpen()) return preview;
    char buffer[65536];
    bool endsInLineFeed = true;
    for (;;) {
        const long n = platform::ReadSome(in.file.Native(), buffer, sizeof buffer);
        // A read error returns with readable still false, so Whole() is false and no text is
        // shown.
        if (n < 0) return preview;
        if (n == 0) break;
        const std::string_view chunk(buffer, static_cast<std::size_t>(n));
        preview.lines += static_cast<std::uint64_t>(std::count(chunk.begin(), chunk.end(), '\n'));
        preview.bytes += chunk.size();
        endsInLineFeed = chunk.back() == '\n';
        if (preview.text.size() <= kPreviewMaxBytes) preview.text.append(chunk.substr(0, kPreviewMaxBytes + 1));
    }
    // Starting true makes an empty file count 0 lines, while "a\nb" counts 2.
    if (!endsInLineFeed) ++preview.lines;
    preview.readable = true;
    if (!preview.Whole()) preview.text.clear();
    return preview;
}

}  // namespace

TInputPreview ReadInputPreview(const std::string& path) { return Preview(platform::OpenForReading(path)); }

TInputPreview ReadInputPreview(const platform::TFileHandle& file) { return Preview(platform::ReadFromStart(file)); }

}  // namespace tavro
