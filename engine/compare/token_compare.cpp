#include "engine/compare/token_compare.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/platform/files.h"
#include "engine/report/visible_bytes.h"

namespace tavro {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
// Tokens are held at most this long. A longer one is compared as text, piece by
// piece, so that memory stays bounded; no number is written that long.
constexpr std::size_t kPieceSize = 1024 * 1024;
constexpr std::size_t kShownWidth = 80;

// Space, TAB, LF, VT, FF, CR.
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a file's bytes front to back and splits them into tokens. Bytes are
// taken as they are: CR is whitespace anyway, and a Ctrl-Z is part of a token.
class TTokenReader {
public:
    explicit TTokenReader(platform::TFileHandle file) : file_(std::move(file)), buffer_(kReadBufferSize) {}

    bool IsOpen() const { return file_.IsOpen(); }
    bool Failed() const { return failed_; }

    // Passes over whitespace; false when no token is left.
    bool StartToken() {
        while (IsSpace(Peek())) ++pos_;
        return Peek() >= 0;
    }

    // Up to `limit` bytes of the current token into `piece`; whether the token goes on after them.
    bool ReadPiece(std::string& piece, std::size_t limit) {
        piece.clear();
        for (int c; piece.size() < limit && (c = Peek()) >= 0 && !IsSpace(c); ++pos_)
            piece.push_back(static_cast<char>(c));
        int next = Peek();
        return next >= 0 && !IsSpace(next);
    }

private:
    // The next byte without taking it, or -1 at the end (or after a failed read).
    int Peek() {
        if (pos_ == fill_ && !Fill()) return -1;
        return buffer_[pos_];
    }

    bool Fill() {
        if (ended_) return false;
        long n = platform::ReadSome(file_.Native(), buffer_.data(), buffer_.size());
        if (n < 0) failed_ = true;
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        fill_ = static_cast<std::size_t>(n);
        pos_ = 0;
        return true;
    }

    platform::TFileHandle file_;
    std::vector<unsigned char> buffer_;
    std::size_t fill_ = 0;
    std::size_t pos_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// A whole token read as a decimal number, the way strtod would but without a
// locale; infinities, NaNs, hexadecimal and out-of-range values are not numbers here.
bool ParseFinite(std::string_view text, double& value) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && std::isfinite(value);
}

bool TokensEqual(const std::string& output, const std::string& answer, TTokenMode mode, double eps) {
    if (output == answer) return true;
    if (mode != TTokenMode::Float) return false;
    double a, b;
    if (!ParseFinite(output, a) || !ParseFinite(answer, b)) return false;
    double difference = std::fabs(a - b);
    return difference <= eps || difference <= eps * std::fabs(b);
}

// The token in quotes, control bytes made visible, cut to 80 characters.
std::string Shown(const std::string& token, bool longer) {
    std::string whole;
    for (unsigned char c : token) whole += VisibleByte(c);
    if (whole.size() <= kShownWidth && !longer) return "\"" + whole + "\"";
    std::string cut;
    for (unsigned char c : token) {
        std::string piece = VisibleByte(c);
        if (cut.size() + piece.size() > kShownWidth - 3) break;
        cut += piece;
    }
    return "\"" + cut + "...\"";
}

struct TSide {
    TTokenReader reader;
    bool present = false;  // a token was found at this place
    std::string piece;
    bool more = false;  // the token goes on past `piece`
    std::string head;   // how the token starts, for the message
    bool headLonger = false;

    explicit TSide(platform::TFileHandle file) : reader(std::move(file)) {}

    void StartToken() {
        present = reader.StartToken();
        piece.clear();
        more = present && reader.ReadPiece(piece, kPieceSize);
        head = piece.substr(0, kShownWidth + 1);
        headLonger = more || piece.size() > head.size();
    }
    void NextPiece() { more = reader.ReadPiece(piece, kPieceSize); }
    std::string Describe() const { return present ? Shown(head, headLonger) : "end of output"; }
};

// Whether the current tokens are the same, reading the rest of long ones.
bool SameToken(TSide& output, TSide& answer, TTokenMode mode, double eps) {
    if (!output.more && !answer.more) return TokensEqual(output.piece, answer.piece, mode, eps);
    for (;;) {
        if (output.more != answer.more || output.piece != answer.piece) return false;
        if (!output.more) return true;
        output.NextPiece();
        answer.NextPiece();
    }
}

TTokenVerdict Different(std::string text) { return {false, std::move(text)}; }

}  // namespace

static TTokenVerdict CompareOpened(platform::TFileHandle outputFile, platform::TFileHandle answerFile, TTokenMode mode,
                                   double eps) {
    TSide output(std::move(outputFile)), answer(std::move(answerFile));
    if (!output.reader.IsOpen()) return Different("the contestant's output cannot be read");
    if (!answer.reader.IsOpen()) return Different("the standard output cannot be read");
    for (std::uint64_t index = 1;; ++index) {
        output.StartToken();
        answer.StartToken();
        bool same =
            output.present && answer.present ? SameToken(output, answer, mode, eps) : output.present == answer.present;
        // A failed read looks like an early end; it must not pass for one.
        if (output.reader.Failed()) return Different("the contestant's output cannot be read");
        if (answer.reader.Failed()) return Different("the standard output cannot be read");
        if (!same)
            return Different("token " + std::to_string(index) + ": " + output.Describe() + " against " +
                             answer.Describe());
        if (!output.present) return {true, {}};
    }
}

TTokenVerdict CompareTokens(const std::string& outputPath, const std::string& answerPath, TTokenMode mode, double eps) {
    return CompareOpened(platform::OpenForReading(outputPath).file, platform::OpenForReading(answerPath).file, mode,
                         eps);
}

TTokenVerdict CompareTokens(const platform::TFileHandle& output, const platform::TFileHandle& answer, TTokenMode mode,
                            double eps) {
    return CompareOpened(platform::ReadFromStart(output).file, platform::ReadFromStart(answer).file, mode, eps);
}

}  // namespace tavro
