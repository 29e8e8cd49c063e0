// A 128-bit fingerprint of bytes, for telling builds apart. Not for security:
// it guards against accidents, not against someone crafting a collision.
#pragma once

#include <string>
#include <string_view>

namespace tavro {

// 32 lowercase hexadecimal digits.
std::string ContentHash(std::string_view bytes);

}  // namespace tavro
