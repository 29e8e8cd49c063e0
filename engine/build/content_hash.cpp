/*
 * Hashes bytes into two 64-bit lanes, one fed a byte at a time and one fed a little-endian 8-byte
 * word at a time. Each lane is scrambled by Mix64 and finished with the length, and the two are
 * printed one after the other as 32 hex digits.
 */
#include "engine/build/content_hash.h"

#include <cstdint>
#include <cstdio>

namespace tavro {

namespace {

std::uint64_t Mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

std::string ContentHash(std::string_view bytes) {
    // Two independent 64-bit lanes, FNV-1a and a multiply-mix over 8-byte words,
    // each finished with the length.
    std::uint64_t fnv = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) fnv = (fnv ^ c) * 0x100000001b3ull;
    std::uint64_t mix = 0x243f6a8885a308d3ull;
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = 0;
        // The last word of a length not divisible by 8 is zero-padded, so 11 bytes make one full
        // word and one of 3 bytes. The length mixed in at the end keeps that padding from matching
        // real zero bytes.
        for (std::size_t k = 0; k < 8 && i + k < bytes.size(); ++k)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
        mix = Mix64(mix ^ word) + 0x9e3779b97f4a7c15ull;
    }
    fnv = Mix64(fnv ^ bytes.size());
    mix = Mix64(mix ^ (bytes.size() * 0x9e3779b97f4a7c15ull));
    char text[33];
    // The buffer holds 33 characters: 16 hex digits per lane plus the terminator, with leading
    // zeros kept so the width is fixed.
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(fnv),
                  static_cast<unsigned long long>(mix));
    return text;
}

}  // namespace tavro
