#pragma once
// The MD5 digest of bytes, as 32 lower-case hexadecimal digits. Not for secrets: it
// names and checks content.

#include <string>
#include <string_view>

namespace Engine {

std::string Md5Hex(std::string_view bytes);

}  // namespace Engine
