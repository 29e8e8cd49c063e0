#include "engine/result_file.h"

#include "engine/report_lines.h"

namespace tavro {

void TResultPath::SetResultPath(const std::string& path) {
    resultPath_ = path;
    resultPathAnsi_ = path;
}

std::string TResultFile::OpenResultFile(bool save, const TResultPath& path) {
    if (!save) return {};
    count_ = 0;
    const std::string& name = path.ResultPathAnsi();
    if (name.empty()) return "Cannot open result file: no file was chosen";
    platform::TOpenResult opened = platform::CreateForReadWrite(name);
    file_ = std::move(opened.file);
    if (!file_.IsOpen()) return "Cannot open result file " + name + ": " + opened.error;
    return {};
}

void TResultFile::WriteRoundHeader(std::uint32_t round) {
    if (!file_.IsOpen()) return;
    // Three requests, the way the block has always been written; the buffer
    // rule depends on their sizes.
    Write(kRuleLine);
    Write(RoundNumberLine(round));
    Write(std::string("\n") + kRuleLine);
}

void TResultFile::CloseResultFile() {
    if (!file_.IsOpen()) return;
    Flush();
    file_.Close();
}

void TResultFile::Write(std::string_view request) {
    if (count_ + request.size() > kBufferSize) Flush();
    // Requests are never larger than the buffer.
    request = request.substr(0, kBufferSize - count_);
    request.copy(buffer_ + count_, request.size());
    count_ += request.size();
}

void TResultFile::Flush() {
    char translated[kBufferSize * 2];
    std::size_t n = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        if (buffer_[i] == '\n') translated[n++] = '\r';
        translated[n++] = buffer_[i];
    }
    count_ = 0;
    // A failed write loses what it carried; later blocks are written as before.
    platform::WriteAll(file_.Fd(), translated, n);
}

}  // namespace tavro
