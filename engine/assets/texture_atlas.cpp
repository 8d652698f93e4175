/*
 * Packs pictures side by side on square pages. Allocate looks for a block on the existing pages,
 * growing each before it tries the next and opening a new one last; the caller then fills the
 * block through Pixels and reports it with Written. Place runs that path for a whole texture and
 * its halved copies, remembered by name. Regions are kept in pixels and survive a page's growth,
 * but Uv values do not, since they are divided by the page's side. Clear ends all regions at once
 * and raises the generation.
 */
#include "engine/assets/texture_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

TextureAtlas& TextureAtlas::Shared() {
  // Glyphs of the interface's text and world labels, and every small sprite.
  static TextureAtlas atlas(512, 2048);
  return atlas;
}

TextureAtlas::TextureAtlas(int firstSide, int largestSide)
    : _firstSide(std::max(1, firstSide)), _largestSide(std::max(_firstSide, largestSide)) {}

void TextureAtlas::AddPage() {
  PageData page;
  page.side = _firstSide;
  page.texture = std::make_shared<Texture2D>(page.side, page.side);
  // Mipmaps of a whole page would blend neighbouring blocks; Place makes smaller copies picture by
  // picture instead.
  page.texture->SetMipmapped(false);
  page.texture->SetName("atlas #" + std::to_string(_pages.size()));
  _pages.push_back(std::move(page));
}

// Old rows go to the bottom-left of the larger page, so shelves and regions keep their pixel
// positions. The texture is a new object with a new id.
bool TextureAtlas::Grow(PageData& page) {
  if (page.side >= _largestSide) return false;
  const int side = std::min(_largestSide, page.side * 2);
  auto texture = std::make_shared<Texture2D>(side, side);
  texture->SetMipmapped(false);
  texture->SetName(page.texture->Name());
  const auto& from = page.texture->Data();
  auto& to = texture->MutableData();
  const std::size_t row = static_cast<std::size_t>(page.side) * 4;
  for (int y = 0; y < page.side; ++y)
    std::memcpy(&to[static_cast<std::size_t>(y) * side * 4], &from[y * row], row);
  page.side = side;
  page.texture = std::move(texture);
  return true;
}

bool TextureAtlas::AllocateOn(PageData& page, int width, int height, PixelRect& out) {
  // The lowest shelf that takes it without wasting much of its height; else a new
  // shelf, a little taller than the picture so that its neighbours in size fit beside it.
  Shelf* best = nullptr;
  // A block 20 high accepts shelves from 20 to 30 high; a shelf opened for it is 25 high if there
  // is room.
  for (Shelf& shelf : page.shelves)
    if (shelf.height >= height && shelf.height * 2 <= height * 3 &&
        shelf.penX + width <= page.side && (!best || shelf.height < best->height))
      best = &shelf;
  if (!best) {
    const int top = page.shelves.empty() ? 0 : page.shelves.back().y + page.shelves.back().height;
    // Near the top the shelf gets what is left: a block 200 high takes 210 where 250 would not
    // fit, and is refused at 190.
    const int shelfHeight = std::min(height + height / 4, page.side - top);
    if (width > page.side || shelfHeight < height) return false;
    page.shelves.push_back({top, shelfHeight, 0});
    best = &page.shelves.back();
  }
  out = {best->penX, best->y, width, height};
  best->penX += width;
  return true;
}

TextureAtlas::Region TextureAtlas::Allocate(int width, int height, int gutter) {
  // The gutter lies on all four sides: 30 x 10 with a gutter of 2 claims 34 x 14, and the returned
  // rect starts 2 pixels in.
  const int w = std::max(1, width) + 2 * gutter, h = std::max(1, height) + 2 * gutter;
  if (w > _largestSide || h > _largestSide) return {};
  if (_pages.empty()) AddPage();
  PixelRect block;
  for (std::size_t i = 0; i < _pages.size(); ++i) {
    PageData& page = _pages[i];
    do {
      if (AllocateOn(page, w, h, block))
        return {static_cast<int>(i), {block.x + gutter, block.y + gutter, width, height}};
    } while (Grow(page));
  }
  AddPage();
  PageData& page = _pages.back();
  // Ends because the size check above ensures that an empty page at the largest side can hold the
  // block.
  while (!AllocateOn(page, w, h, block))
    Grow(page);
  return {static_cast<int>(_pages.size() - 1),
          {block.x + gutter, block.y + gutter, width, height}};
}

void TextureAtlas::Clear() {
  _pages.clear();
  _placed.clear();
  ++_generation;
}

// Fetch this after Allocate, which may replace the page's texture while growing it.
std::uint8_t* TextureAtlas::Pixels(int page) {
  return _pages[static_cast<std::size_t>(page)].texture->MutableData().data();
}

void TextureAtlas::Written(const Region& region, int gutter) {
  if (!region.Valid()) return;
  const PixelRect& r = region.rect;
  _pages[static_cast<std::size_t>(region.page)].texture->Apply(
      {r.x - gutter, r.y - gutter, r.width + 2 * gutter, r.height + 2 * gutter});
}

namespace {
// Two pixels of gutter: bilinear filtering of a picture drawn a little smaller still
// reads only its own edge.
constexpr int kPictureGutter = 2;
}  // namespace

const TextureAtlas::Region& TextureAtlas::Picture::ForScale(float scale) const {
  int level = 0;
  for (float s = scale; s <= 0.5f && level + 1 < count; s *= 2)
    ++level;
  return levels[static_cast<std::size_t>(level)];
}

void TextureAtlas::Copy(const Region& region, const std::uint8_t* pixels, int w, int h) {
  const int side = Side(region.page);
  std::uint8_t* page = Pixels(region.page);
  constexpr int g = kPictureGutter;
  // Runs over the gutter as well, where clamping repeats the nearest edge pixel.
  for (int y = -g; y < h + g; ++y)
    for (int x = -g; x < w + g; ++x) {
      const int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
      std::memcpy(page + (static_cast<std::size_t>(region.rect.y + y) * side +
                          static_cast<std::size_t>(region.rect.x + x)) *
                             4,
                  pixels + (static_cast<std::size_t>(sy) * w + static_cast<std::size_t>(sx)) * 4,
                  4);
    }
  Written(region, g);
}

const TextureAtlas::Picture& TextureAtlas::Place(const Texture2D& picture) {
  static const Picture kNone;
  if (picture.Name().empty() || picture.Width() > kLargestPlaced ||
      picture.Height() > kLargestPlaced)
    return kNone;
  auto it = _placed.find(picture.Name());
  if (it != _placed.end() && it->second.id == picture.Id() &&
      it->second.version == picture.Version())
    return it->second.picture;
  Placed placed{{}, picture.Id(), picture.Version()};
  // Changed or loaded again at the same size: written over its old places.
  const bool again = it != _placed.end() &&
                     it->second.picture.levels[0].rect.width == picture.Width() &&
                     it->second.picture.levels[0].rect.height == picture.Height();
  std::vector<std::uint8_t> level = picture.Data(), next;
  int w = picture.Width(), h = picture.Height();
  for (int i = 0; i < Picture::kMostLevels; ++i) {
    // A picture of a new size gets new blocks; its old ones stay taken until Clear.
    Region region = again ? it->second.picture.levels[static_cast<std::size_t>(i)]
                          : Allocate(w, h, kPictureGutter);
    if (!region.Valid()) break;
    Copy(region, level.data(), w, h);
    placed.picture.levels[static_cast<std::size_t>(i)] = region;
    placed.picture.count = i + 1;
    if (w < 8 || h < 8) break;
    // Half the size, each pixel the average of the (up to) four it covers, colours
    // weighted by their coverage so that transparent pixels do not darken the edges.
    const int nw = (w + 1) / 2, nh = (h + 1) / 2;
    next.assign(static_cast<std::size_t>(nw) * nh * 4, 0);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        float sum[4] = {0, 0, 0, 0}, plain[3] = {0, 0, 0};
        int n = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int sx = std::min(w - 1, 2 * x + dx), sy = std::min(h - 1, 2 * y + dy);
            const std::uint8_t* p =
                &level[(static_cast<std::size_t>(sy) * w + static_cast<std::size_t>(sx)) * 4];
            for (int c = 0; c < 3; ++c) {
              sum[c] += static_cast<float>(p[c]) * p[3];
              plain[c] += p[c];
            }
            sum[3] += p[3];
            ++n;
          }
        std::uint8_t* q = &next[(static_cast<std::size_t>(y) * nw + static_cast<std::size_t>(x)) * 4];
        // One opaque red pixel among three clear black ones stays 255 red with alpha 64. When all
        // four are clear the plain average stands in, as there is no weight to divide by.
        for (int c = 0; c < 3; ++c)
          q[c] = static_cast<std::uint8_t>(
              std::lround(sum[3] > 0 ? sum[c] / sum[3] : plain[c] / static_cast<float>(n)));
        q[3] = static_cast<std::uint8_t>(std::lround(sum[3] / static_cast<float>(n)));
      }
    level.swap(next);
    w = nw;
    h = nh;
  }
  if (!placed.picture.Valid()) return kNone;
  // The reference points into the map, and a later Place of the same name may overwrite what it
  // shows.
  return _placed.insert_or_assign(picture.Name(), std::move(placed)).first->second.picture;
}

// `local` runs from 0 to 1 across the rect without its gutter: 0.5 in a rect at x 2, 30 wide,
// gives 17 / 512 on a page of side 512.
Vector2 TextureAtlas::Uv(const Region& region, Vector2 local) const {
  const auto side = static_cast<float>(Side(region.page));
  return {(static_cast<float>(region.rect.x) + local.x * static_cast<float>(region.rect.width)) /
              side,
          (static_cast<float>(region.rect.y) + local.y * static_cast<float>(region.rect.height)) /
              side};
}

}  // namespace Engine
