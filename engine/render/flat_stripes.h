#pragma once
// Where a texture reads as one colour. A picture whose rows are all alike, sampled with
// linear filtering, clamped at its edges (and mipmapped when it keeps smaller copies),
// gives a texel's colour alone wherever every texel the filter reads, at each level of
// detail from the full size down to `levels` halvings, has that colour. The parts of a
// surface over such stretches can be drawn without reading the texture at all.

#include <vector>

#include "engine/math/math_types.h"
#include "engine/render/mesh.h"

namespace Engine {

class Texture2D;

struct FlatStripes {
  Color color;               // the texel's colour
  std::vector<USpan> spans;  // in u, ascending; empty when there are none
};

// The stretches of the colour that covers most of the width, each at least one texel
// wide; the outermost reach on past the edges (clamped). None when the rows differ, or
// when a mipmapped picture's width is not a power of two (its smaller copies do not
// average whole pairs of texels).
FlatStripes FindFlatStripes(const Texture2D& texture, int levels);

}  // namespace Engine
