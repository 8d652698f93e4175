/*
 * Forwards both Base64 directions to Utf16Base64 unchanged, so the text format and the handling of
 * `error` are decided there, not here.
 */
#include "framework/core/extension_method.h"

#include "framework/util/utf16_base64.h"

namespace Quillfen::Core {

std::string ExtensionMethod::EncodeToBase64(std::string_view txt) {
  return Util::Utf16Base64::Encode(txt);
}

std::optional<std::string> ExtensionMethod::DecodeFromBase64(std::string_view base64,
                                                             std::string* error) {
  return Util::Utf16Base64::Decode(base64, error);
}

}  // namespace Quillfen::Core
