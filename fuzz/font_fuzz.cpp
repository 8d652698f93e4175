// Fonts: any file named as a font is opened or refused, never a crash or a hang inside the
// font readers; a font that opens lays out and rasterises a line of text.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/font.h"
#include "fuzz/fuzz_support.h"

namespace {

std::filesystem::path g_file;
// Holds the fallback faces open, so that each input does not read them again.
std::shared_ptr<const Engine::Font> g_default;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_file = Fuzz::SetUpQuietEngine("font") / "input.ttf";
  g_default = Engine::Font::Load({});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::WriteFile(g_file, std::string_view(reinterpret_cast<const char*>(data), size));
  const auto font = Engine::Font::FromFile("fonts/Input", g_file);
  if (!font) return 0;
  std::vector<Engine::GlyphQuad> glyphs;
  Engine::TextLayout layout;
  layout.fontSize = 18;
  font->Layout("Ag 10 ÿ→", layout, glyphs);
  return 0;
}
