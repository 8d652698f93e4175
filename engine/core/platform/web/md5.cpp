#include "engine/core/md5.h"

#include <md5.h>

namespace Engine {

// libmd's digest, already in lower-case hexadecimal.
std::string Md5Hex(std::string_view bytes) {
  char hex[MD5_DIGEST_STRING_LENGTH];
  if (!MD5Data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), hex)) return {};
  return hex;
}

}  // namespace Engine
