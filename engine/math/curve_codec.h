#pragma once
// Curves in documents: a list of keys, each [time, value] (flat tangents) or
// [time, value, inTangent, outTangent].
//   "_sizeOverLifetime": [[0, 0.2], [0.3, 1], [1, 0, -1.5, -1.5]]

#include "engine/core/type_registry.h"
#include "engine/math/animation_curve.h"

namespace Engine {

template <>
struct FieldCodec<AnimationCurve> {
  static bool Read(AnimationCurve& out, const Json& j, FieldReader& r) {
    if (!j.is_array()) return r.Fail("expected a list of [time, value] keys"), false;
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < j.size(); ++i) {
      r.Push(std::to_string(i));
      float k[4] = {0, 0, 0, 0};
      const bool shaped = j[i].is_array() && (j[i].size() == 2 || j[i].size() == 4);
      if (!shaped) r.Fail("expected [time, value] or [time, value, inTangent, outTangent]");
      if (!shaped || !Detail::ReadFloats(k, j[i].size(), j[i], r)) {
        r.Pop();
        return false;
      }
      keys.emplace_back(k[0], k[1], k[2], k[3]);
      r.Pop();
    }
    out.SetKeys(std::move(keys));
    return true;
  }
};

}  // namespace Engine
