#!/usr/bin/env python3
"""Writes the scenery's props into assets/prefabs/scenery.json: one group under "Props"
for each kind of street furniture, of which a lighting set shows one (its "_props"), and
their materials. The rest of the prefab (buildings, the universe backdrop) is kept as it
is. Run it again after changing a group; `--check` writes nothing and exits 1 when a
committed file differs from what it would write. Python standard library only.
"""
import json
import os
import sys

from make_stages import ASSETS, write_outputs

SCENERY = 'prefabs/scenery.json'
# Props stand along both sides of the road, from behind the start to past the end blocks.
Z_FROM, Z_TO = -8, 330

MATERIALS = {
  'prop_trunk': {"shader": "Lit", "colors": {"_BaseColor": "#8A5A33"}},
  'prop_leaves': {"shader": "Lit", "colors": {"_BaseColor": "#52B96A"}},
  'prop_pole': {"shader": "Lit", "colors": {"_BaseColor": "#3D4356"}},
  'prop_lamp': {"shader": "Unlit", "colors": {"_BaseColor": "#FFE28A"}},
  'prop_bush': {"shader": "Lit", "colors": {"_BaseColor": "#47C79A"}},
  'prop_flower': {"shader": "Lit", "colors": {"_BaseColor": "#FF86B4"}},
}


def num(v):
  v = round(v, 4)
  return int(v) if float(v).is_integer() else v


def part(name, mesh, material, pos, scale):
  return {"name": name, "position": [num(p) for p in pos], "scale": [num(s) for s in scale],
          "components": [{"type": "MeshFilter", "fields": {"_mesh": mesh}},
                         {"type": "MeshRenderer", "fields": {"_material": f"materials/{material}"}}]}


def along(step, x, first=0):
  """(index, x, z) of the props of one side pair: both sides, the right one half a step on."""
  z, i = Z_FROM + first, 0
  while z <= Z_TO:
    yield i, -x, z
    yield i + 1, x, z + step / 2
    z += step
    i += 2


def trees():
  kids = []
  for i, x, z in along(14, 6.4):
    s = 1 + 0.15 * ((i * 7) % 3)
    kids.append({"name": f"Tree_{i:02d}", "position": [num(x), 0, num(z)], "children": [
      part("Trunk", "Cylinder", "prop_trunk", [0, 0.9 * s, 0], [0.35 * s, 0.9 * s, 0.35 * s]),
      part("Crown", "Sphere", "prop_leaves", [0, 2.5 * s, 0], [2.2 * s, 2.0 * s, 2.2 * s])]})
  return {"name": "Trees", "children": kids}


def lamps():
  kids = []
  for i, x, z in along(16, 5.3):
    inward = -0.6 if x > 0 else 0.6
    kids.append({"name": f"Lamp_{i:02d}", "position": [num(x), 0, num(z)], "children": [
      part("Pole", "Cylinder", "prop_pole", [0, 1.8, 0], [0.14, 1.8, 0.14]),
      part("Arm", "Cube", "prop_pole", [inward / 2, 3.55, 0], [0.7, 0.1, 0.1]),
      part("Light", "Sphere", "prop_lamp", [inward, 3.4, 0], [0.45, 0.45, 0.45])]})
  # Shown by the sets that name it; a scene without a lighting set shows the trees.
  return {"name": "Lamps", "active": False, "children": kids}


def hedges():
  kids = []
  for i, x, z in along(10, 5.6):
    kids.append({"name": f"Hedge_{i:02d}", "position": [num(x), 0, num(z)], "children": [
      part("Bush", "Sphere", "prop_bush", [0, 0.6, 0], [1.6, 1.3, 2.6]),
      part("Flower", "Sphere", "prop_flower", [0, 1.25, -0.5 if i % 4 else 0.5], [0.45, 0.45, 0.45])]})
  return {"name": "Hedges", "active": False, "children": kids}


def outputs():
  path = os.path.join(ASSETS, SCENERY)
  doc = json.load(open(path))
  scenery = doc["objects"][0]
  kids = [k for k in scenery["children"] if k.get("name") != "Props"]
  kids.append({"name": "Props", "children": [trees(), lamps(), hedges()]})
  scenery["children"] = kids
  for c in scenery["components"]:
    if c["type"] == "BGSetHelper":
      c["fields"]["_roadMaterial"] = "materials/road"
      c["fields"]["_props"] = {"ref": "Scenery/Props"}
  out = {SCENERY: json.dumps(doc, indent=2, ensure_ascii=False) + "\n"}
  for name, m in MATERIALS.items():
    out[f"materials/{name}.json"] = json.dumps(m) + "\n"
  return out


def main():
  return write_outputs(outputs(), '--check' in sys.argv[1:])


if __name__ == '__main__':
  sys.exit(main())
