// A failing round's input, small enough to print, or its size when it is not.
#pragma once

#include <cstdint>
#include <string>

namespace tavro {

namespace platform {
class TFileHandle;
}

inline constexpr std::uint64_t kPreviewMaxLines = 30;
inline constexpr std::uint64_t kPreviewMaxBytes = 2048;

struct TInputPreview {
    bool readable = false;
    std::uint64_t bytes = 0, lines = 0;  // a last line without a line feed counts
    std::string text;                    // the whole input, when it fits the limits
    bool Whole() const { return readable && bytes <= kPreviewMaxBytes && lines <= kPreviewMaxLines; }
};

// Reads the file through, keeping its bytes only while they fit the limits.
TInputPreview ReadInputPreview(const std::string& path);
// The same through a handle of its own on an open file, from its start.
TInputPreview ReadInputPreview(const platform::TFileHandle& file);

}  // namespace tavro
