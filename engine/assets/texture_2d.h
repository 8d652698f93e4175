#pragma once
// A picture in memory: 8-bit RGBA pixels, rows from the bottom up (pixel (0, 0) is
// the bottom-left corner, as the screen's). Loaded from PNG files by resource path
// or made at run time; the renderer uploads it when its version changes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math_types.h"

namespace Engine {

// A rectangle of a picture's pixels, from its bottom-left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

class Texture2D {
 public:
  static constexpr std::string_view kExtension = ".png";

  // The texture at a resource path (cached); null with a logged error when bad.
  static std::shared_ptr<const Texture2D> Load(std::string_view resourcePath);
  static std::shared_ptr<const Texture2D> FromFile(std::string resourcePath,
                                                   const std::filesystem::path& file);
  // Decodes PNG (or any format the decoder knows) bytes; null when they are not a picture.
  static std::shared_ptr<Texture2D> Decode(const std::uint8_t* bytes, std::size_t size);

  // A texture of `width` x `height` (at least 1 x 1) filled with transparent black.
  Texture2D(int width, int height);
  Texture2D(const Texture2D& other);
  Texture2D& operator=(const Texture2D&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // ---- pixels ----
  Color GetPixel(int x, int y) const;  // clamped to the edges
  void SetPixel(int x, int y, Color color);
  // RGBA bytes, width x height x 4, bottom row first.
  const std::vector<std::uint8_t>& Data() const { return _pixels; }
  std::vector<std::uint8_t>& MutableData() { return _pixels; }
  // Marks the pixels changed so the renderer uploads them again.
  void Apply() { Apply({0, 0, _width, _height}); }
  // Marks only `area` changed: a renderer that holds the picture as it was uploads
  // just that part.
  void Apply(PixelRect area);
  // The parts changed since `version`, appended to `out` (nothing when nothing changed);
  // false when more changed than is remembered: then all of it counts as changed.
  bool ChangesSince(std::uint64_t version, std::vector<PixelRect>& out) const;
  // Whether the renderer keeps smaller copies for drawing it shrunk (on by default);
  // pictures drawn at their own size, such as atlases of glyphs, do without.
  bool Mipmapped() const { return _mipmapped; }
  void SetMipmapped(bool mipmapped) { _mipmapped = mipmapped; }
  // Copies a rectangle of the active render target (or the screen) to (destX, destY).
  // Parts outside either picture are left as they were. False when nothing was read.
  // (Defined with the renderer, in engine/render/texture_read_pixels.cpp.)
  bool ReadPixels(Rect source, int destX, int destY);
  // Resamples to a new size with bilinear filtering (or nearest when not `bilinear`).
  void Resize(int width, int height, bool bilinear = true);

  // ---- files ----
  // The PNG file's bytes.
  std::vector<std::uint8_t> EncodeToPNG() const;

  // ---- for the renderer ----
  std::uint64_t Id() const { return _id; }
  std::uint64_t Version() const { return _version; }

 private:
  int _width, _height;
  std::string _name;
  std::vector<std::uint8_t> _pixels;
  std::uint64_t _id;
  std::uint64_t _version = 1;
  bool _mipmapped = true;
  // The last changes, each with the version it made, oldest overwritten first.
  struct Change {
    std::uint64_t version = 0;
    PixelRect area;
  };
  static constexpr std::size_t kRememberedChanges = 32;
  std::array<Change, kRememberedChanges> _changes{};
};

}  // namespace Engine
