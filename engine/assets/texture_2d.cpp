/*
 * Turns picture files into RGBA bytes held bottom row first, edits and resamples them in memory,
 * and writes them out as PNG. The top-first order of files is met only in Decode, which flips the
 * rows, and in EncodeToPNG, which walks them backwards. Setting pixels leaves the version alone: a
 * caller makes its edits and then calls Apply, which raises the version and records the area for
 * ChangesSince to hand back.
 */
#include "engine/assets/texture_2d.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/log.h"

namespace Engine {
namespace {

std::atomic<std::uint64_t> g_nextTextureId{1};

// Rounds to the nearest byte, so 0.5 becomes 128, and a byte read through GetPixel and set again
// keeps its value.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void FlipRows(std::vector<std::uint8_t>& pixels, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> scratch(row);
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = pixels.data() + row * static_cast<std::size_t>(y);
    std::uint8_t* b = pixels.data() + row * static_cast<std::size_t>(height - 1 - y);
    std::memcpy(scratch.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, scratch.data(), row);
  }
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0),
      _id(g_nextTextureId++) {}

// Takes its own id and starts again at version 1 with no remembered changes, so it counts as a
// separate picture.
Texture2D::Texture2D(const Texture2D& other)
    : _width(other._width),
      _height(other._height),
      _name(other._name),
      _pixels(other._pixels),
      _id(g_nextTextureId++),
      _mipmapped(other._mipmapped) {}

std::shared_ptr<const Texture2D> Texture2D::Load(std::string_view resourcePath) {
  return Resources::Load<Texture2D>(resourcePath);
}

std::shared_ptr<const Texture2D> Texture2D::FromFile(std::string resourcePath,
                                                     const std::filesystem::path& file) {
  const auto bytes = Files::ReadAll(file);
  if (!bytes) {
    Debug::LogError("[Texture2D] " + file.string() + ": the file is missing");
    return nullptr;
  }
  auto texture = Decode(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  if (!texture) {
    Debug::LogError("[Texture2D] " + file.string() + ": not a picture (" +
                    std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
    return nullptr;
  }
  texture->SetName(std::move(resourcePath));
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const std::uint8_t* bytes, std::size_t size) {
  // The decoder takes the length as an int, so a larger size is refused before the cast.
  if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, which is what makes the copy
  // below the right size.
  stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!data) return nullptr;
  auto texture = std::make_shared<Texture2D>(w, h);
  std::memcpy(texture->_pixels.data(), data, texture->_pixels.size());
  stbi_image_free(data);
  FlipRows(texture->_pixels, w, h);  // files store the top row first
  return texture;
}

Color Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  p[3] = ToByte(color.a);
}

void Texture2D::Resize(int width, int height, bool bilinear) {
  width = std::max(1, width);
  height = std::max(1, height);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  if (bilinear) {
    // Channel 3 is named as alpha and no flag is set, so colours are weighted by alpha while they
    // are filtered; a stride of 0 means rows without padding.
    stbir_resize_uint8_generic(_pixels.data(), _width, _height, 0, out.data(), width, height, 0, 4,
                               3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE,
                               STBIR_COLORSPACE_LINEAR, nullptr);
  } else {
    for (int y = 0; y < height; ++y) {
      // Going from 4 rows to 2 reads rows 0 and 2; from 2 to 4, rows 0, 0, 1, 1.
      const int sy = std::min(_height - 1, y * _height / height);
      for (int x = 0; x < width; ++x) {
        const int sx = std::min(_width - 1, x * _width / width);
        std::memcpy(&out[(static_cast<std::size_t>(y) * width + x) * 4],
                    &_pixels[(static_cast<std::size_t>(sy) * _width + sx) * 4], 4);
      }
    }
  }
  _pixels = std::move(out);
  _width = width;
  _height = height;
  // Must follow the new size, since it marks the whole picture by _width and _height.
  Apply();
}

void Texture2D::Apply(PixelRect area) {
  ++_version;
  // A ring: version 34 lands in slot 2, over version 2.
  _changes[_version % kRememberedChanges] = {_version, area};
}

bool Texture2D::ChangesSince(std::uint64_t version, std::vector<PixelRect>& out) const {
  if (version >= _version) return true;
  // Version 1 is the picture as made; a change older than those remembered is unknown.
  if (version == 0 || _version - version > kRememberedChanges) return false;
  // At version 40 a caller holding 38 gets changes 39 and 40, from slots 7 and 8.
  for (std::uint64_t v = version + 1; v <= _version; ++v) {
    const Change& c = _changes[v % kRememberedChanges];
    if (c.version != v) return false;
    // Apply stores areas as given, so they are cut to the present size here: x -2 with width 5
    // becomes x 0 with width 3.
    const int x0 = std::max(0, c.area.x), y0 = std::max(0, c.area.y);
    const int x1 = std::min(_width, c.area.x + c.area.width);
    const int y1 = std::min(_height, c.area.y + c.area.height);
    if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<std::uint8_t> png;
  const int stride = _width * 4;
  // The last row first, walking up: files store the top row first.
  const std::uint8_t* top = _pixels.data() + static_cast<std::size_t>(_height - 1) * stride;
  // The negative stride steps down from the top row. The callback appends to png, which stays
  // empty when encoding fails.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
      },
      &png, _width, _height, 4, top, -stride);
  return png;
}

}  // namespace Engine
