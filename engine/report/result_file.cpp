#include "engine/report/result_file.h"

#include "engine/report/report_lines.h"

namespace tavro {

std::string TResultFile::OpenResultFile(bool save, const TResultPath& path) {
    if (!save) return {};
    count_ = 0;
    writeError_.clear();
    const std::string& name = path.ResultPath();
    name_ = name;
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

std::string TResultFile::CloseResultFile() {
    if (!file_.IsOpen()) return {};
    Flush();
    if (writeError_.empty()) writeError_ = platform::CloseAfterWriting(file_);
    file_.Close();
    if (writeError_.empty()) return {};
    return "Cannot write result file " + name_ + ": " + writeError_;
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
    // A failed write loses what it carried; later blocks are written as
    // before, and the first failure is told at the end.
    std::string error;
    if (!platform::WriteAll(file_.Native(), translated, n, &error) && writeError_.empty()) writeError_ = error;
}

}  // namespace tavro
