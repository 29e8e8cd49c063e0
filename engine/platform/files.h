// Thin wrappers over the operating system's file calls. No handle opened here
// is inherited by a program under test unless it is handed over on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/native_handle.h"

namespace tavro::platform {

// Owns one open file or pipe handle; kNoHandle when empty.
class TFileHandle {
public:
    TFileHandle() = default;
    explicit TFileHandle(TNativeHandle handle) : fd_(handle) {}
    TFileHandle(TFileHandle&& other) noexcept : fd_(other.Release()) {}
    TFileHandle& operator=(TFileHandle&& other) noexcept;
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle() { Close(); }

    TNativeHandle Native() const { return fd_; }
    bool IsOpen() const { return fd_ != kNoHandle; }
    TNativeHandle Release();
    void Close();

private:
    TNativeHandle fd_ = kNoHandle;
};

// Result of an open: the handle, or the system's reason it could not be opened.
struct TOpenResult {
    TFileHandle file;
    std::string error;  // the system's reason; empty on success
};

TOpenResult OpenForReading(const std::string& path);
// Opens the file for reading only when it is a regular file (links followed),
// never waiting on the way: a FIFO with no writer or a device is refused at
// once, its kind named in the error ("not a regular file: a FIFO").
TOpenResult OpenRegularForReading(const std::string& path);
// Creates the file, or empties an existing one, for writing only.
TOpenResult CreateForWriting(const std::string& path);
// Creates or empties the file for reading and writing (mode 0666, less the umask).
TOpenResult CreateForReadWrite(const std::string& path);

// A new read handle on the very file `file` is open on, at its start, whatever
// has since become of its name.
TOpenResult ReopenForReading(const TFileHandle& file);
// A second handle on `file`, set at its start. It shares its position with
// `file`, which is cheaper than a handle of its own: for the tool's own
// reads, one at a time, while no program has the file.
TOpenResult ReadFromStart(const TFileHandle& file);
// Sets the file's position; false when it cannot be set (a pipe).
bool SeekTo(const TFileHandle& file, std::uint64_t offset);
// The size of the open file, when it is a regular file.
std::optional<std::uint64_t> RegularFileSize(const TFileHandle& file);
// Copies what is left to read in `from` to `to`; returns "" or the reason,
// `toName` naming the target in it.
std::string CopyBytes(const TFileHandle& from, const TFileHandle& to, const std::string& toName);
// The size of the tool's own standard error when it is a regular file, else 0.
std::uint64_t StandardErrorFileSize();
// Makes sure what was written to the file has reached the disk, so that a
// full disk shows; returns "" or why not.
std::string CloseAfterWriting(TFileHandle& file);
// A pipe, neither end inherited, the read end non-blocking. Returns "" or why not.
std::string CreatePipe(TFileHandle& readEnd, TFileHandle& writeEnd);
// The system's null device, for reading or for writing.
TOpenResult OpenNullDevice(bool forWriting);

// Makes the tool's own standard output and error pass bytes as they are:
// the report's lines end in "\n" on every system, never "\r\n" (Windows).
void UseBinaryStandardStreams();

// Reads up to `size` bytes; returns the count, 0 at the end, -1 on error.
long ReadSome(TNativeHandle file, void* buffer, std::size_t size);
// Writes all of `size` bytes unless an error stops it; returns whether all went out.
bool WriteAll(TNativeHandle file, const void* data, std::size_t size, std::string* error = nullptr);

// Results of these are ignored by the run, so they only say whether they worked.
bool MakeDirectory(const std::string& path);
bool RemoveDirectory(const std::string& path);
bool RemoveFile(const std::string& path);
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// Makes the directory and any missing parents; returns the reason on failure.
std::string MakeDirectories(const std::string& path);
bool Exists(const std::string& path);
// Writes a copy of `from` as the new file `to` under a temporary name and then
// renames it into place, so that a failed or cut-short copy never stands under
// the final name, and nothing already there is replaced. Returns "" or why.
std::string CopyToNewFile(const TFileHandle& from, const std::string& to);

// What CopyIntoNewFile did.
struct TNewFileCopy {
    std::string error;          // "" when the copy stands under its name
    bool targetExists = false;  // the name was taken, perhaps by another run at once: nothing written
    bool cut = false;           // the file was longer than the copy's limit
    std::uint64_t size = 0;     // of the file copied, in full
};
// CopyToNewFile from the start of `from` (a regular file; its position may
// move), at most its first `maxBytes`, writing only its data: where the
// system can tell, a file's holes stay holes in the copy (SEEK_DATA and
// SEEK_HOLE; a plain copy on Windows). Safe from several threads at once.
TNewFileCopy CopyIntoNewFile(const TFileHandle& from, const std::string& to, std::uint64_t maxBytes);
// Whether both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

std::string ErrorText(int errnum);
// Why the last call of this layer that failed on this thread failed.
std::string LastErrorText();

}  // namespace tavro::platform
