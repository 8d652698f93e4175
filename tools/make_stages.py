#!/usr/bin/env python3
"""Writes the game's stage templates from one compact layout per stage.

Each stage is a list of (z, kind, params) rows along the track; this script turns it into
assets/stages/stage_NN.json (the Stage with its runner, interface, input, scenery, road,
enemies, track items, finish line and end zone), its settings asset
assets/stages/settings/stage_NN.json, and the stage list of the game scene's stage
manager (assets/scenes/GameScene.json). Run it again after changing a layout: it
overwrites what it writes. `--check` writes nothing and exits 1 when a committed file
differs from what it would write. Python standard library only.

Kinds and their parameters (x is across the track, -4 … 4; z runs forward):
  gates    left=(op, value), right=(op, value); patrol=(dx, speed) moves both gates
           dx to the side and back; a pair stands at x -2 and +2
  pickup   value, x
  enemy    level, x; decrease, strong, finish, mix (one drop worth the whole level),
           drops=(min, max)
  bridge   level (the head level that crosses), length (of the gap, 20 by default)
  bar      side: left, right, top or random (where the bar knocks a thrown head)
  hurdle   cost
  finish   blocks=[cost, …] of the end zone's ten blocks, nearest first (the shown
           number is the cost); the stage ends here
"""
import json, os, re, sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
ASSETS = os.path.join(ROOT, 'assets')

# Where a stage's road starts and how far it runs on past the finish line, so the end
# zone and the finish turn stand on it.
ROAD_START = -10
ROAD_PAST_FINISH = 170
BAR_PREFABS = {'left': 'bar_left_up', 'right': 'bar_right_up', 'top': 'bar_top_up',
               'random': 'bar_random'}
DEFAULT_BLOCKS = [10, 20, 30, 40, 50, 60, 70, 80, 90, 100]

# ---- the stages ----
# made_for: the mechanic type a stage is made for (stages 1-4 are the cheat panel's
# stages of A_Speed, B_Base, C_Limit and D_BodyShoot).
STAGES = [
  dict(made_for='A_Speed', rows=[
    (20, 'gates', dict(left=('Plus', 10), right=('Multiply', 2))),
    (30, 'enemy', dict(level=10, x=0)),
    (35, 'pickup', dict(value=10)),
    (50, 'gates', dict(left=('Multiply', 2), right=('Minus', 5))),
    (60, 'enemy', dict(level=20, x=-1.5)),
    (70, 'hurdle', dict(cost=10)),
    (95, 'enemy', dict(level=40, x=1.5, mix=True)),
    (120, 'finish', {}),
  ]),
  dict(made_for='B_Base', rows=[
    (20, 'gates', dict(left=('Plus', 20), right=('Minus', 10))),
    (25, 'enemy', dict(level=15, x=1)),
    (50, 'enemy', dict(level=30, x=-1, decrease=5)),
    (55, 'pickup', dict(value=15)),
    (70, 'gates', dict(left=('Multiply', 3), right=('Divide', 2), patrol=(1.5, 1.5))),
    (80, 'enemy', dict(level=60, x=0, strong=True)),
    (90, 'hurdle', dict(cost=20)),
    (120, 'finish', {}),
  ]),
  dict(made_for='C_Limit', rows=[
    (15, 'gates', dict(left=('Plus', 30), right=('Plus', 10))),
    (30, 'enemy', dict(level=25, x=-1.5)),
    (30, 'pickup', dict(value=10)),
    (55, 'enemy', dict(level=50, x=1.5)),
    (60, 'bridge', dict(level=30)),
    (85, 'enemy', dict(level=90, x=0, mix=True)),
    (95, 'gates', dict(left=('Multiply', 2), right=('Minus', 10))),
    (120, 'finish', {}),
  ]),
  dict(made_for='D_BodyShoot', rows=[
    (20, 'gates', dict(left=('Multiply', 2), right=('Plus', 5))),
    (25, 'enemy', dict(level=30, x=0)),
    (50, 'enemy', dict(level=70, x=-1.5, strong=True)),
    (55, 'hurdle', dict(cost=15)),
    (75, 'enemy', dict(level=100, x=1.5)),
    (75, 'gates', dict(left=('Plus', 20), right=('Divide', 2))),
    (105, 'enemy', dict(level=150, x=0, finish=True)),
    (120, 'finish', {}),
  ]),
  dict(made_for='C_Limit', rows=[
    (15, 'gates', dict(left=('Plus', 40), right=('Plus', 30))),
    (30, 'enemy', dict(level=50, x=1.5)),
    (60, 'enemy', dict(level=100, x=-1.5, decrease=10)),
    (60, 'bridge', dict(level=40)),
    (95, 'hurdle', dict(cost=20)),
    (100, 'enemy', dict(level=200, x=0, finish=True, mix=True)),
    (120, 'finish', {}),
  ]),
]


# ---- building one stage ----

class Builder:
  def __init__(self, number, layout):
    self.name = f'Stage_{number:02d}'
    self.layout = layout
    self.enemies, self.items, self.item_refs, self.enemy_refs = [], [], [], []
    self.counts = {}
    self.finish_z = None
    self.blocks = DEFAULT_BLOCKS
    self.gaps = []

  def ref(self, path):
    return {"ref": f'{self.name}/{path}' if path else self.name}

  def next_name(self, base):
    self.counts[base] = self.counts.get(base, 0) + 1
    return f'{base}{self.counts[base]}'

  def item(self, prefab, name, x, z, overrides=None):
    o = {"template": f'prefabs/{prefab}', "name": name, "position": [x, 0, z]}
    if overrides: o["overrides"] = overrides
    self.items.append(o)

  def gates(self, z, p):
    name = self.next_name('Gates')
    overrides = []
    for side, (op, value) in (('Left', p['left']), ('Right', p['right'])):
      fields = {"_gateType": op, "_scaleUpValue": value}
      if 'patrol' in p:
        dx, speed = p['patrol']
        fields.update({"_patrolVec": [dx, 0, 0], "_moveSpeed": speed})
      overrides.append({"path": side, "type": "MultiplyingGate", "fields": fields})
    self.item('gate_pair', name, 0, z, overrides)
    self.item_refs += [f'{name}/Left', f'{name}/Right']

  def pickup(self, z, p):
    name = self.next_name('Pickup')
    self.item('scale_up_item', name, p.get('x', 0), z,
              [{"path": "", "type": "ScaleUpItem", "fields": {"_scaleUpValue": p['value']}}])
    self.item_refs.append(name)

  def bridge(self, z, p):
    name = self.next_name('Bridge')
    length = p.get('length', 20)
    fields = {"_levelNum": p['level']}
    if length != 20: fields["_bridgeDistance"] = length
    self.item('bridge', name, 0, z, [{"path": "", "type": "BridgeObstacle", "fields": fields}])
    self.item_refs.append(name)
    self.gaps.append((z, z + length))

  def bar(self, z, p):
    name = self.next_name('Bar')
    self.item(BAR_PREFABS[p['side']], name, 0, z)
    self.item_refs.append(name)

  def hurdle(self, z, p):
    name = self.next_name('Hurdle')
    self.item('hurdle', name, 0, z,
              [{"path": "", "type": "MinusHurdleObstacle", "fields": {"_levelNum": p['cost']}}])
    self.item_refs.append(name)

  def enemy(self, z, p):
    name = f'Enemy {len(self.enemies) + 1}'
    fields = {"_levelNum": p['level']}
    if p.get('decrease'): fields["_decreaseNum"] = p['decrease']
    if p.get('strong'): fields["_isStrongEnemy"] = True
    if p.get('finish'): fields["_finishEnemy"] = True
    if p.get('mix'): fields["_dropMixType"] = True
    if 'drops' in p: fields["_minItemDropNum"], fields["_maxItemDropNum"] = p['drops']
    fields["_player"] = self.ref('Runner')
    fields["_ui"] = self.ref('UI')
    self.enemies.append({"template": "prefabs/enemy", "name": name,
                         "position": [p.get('x', 0), 0, z],
                         "overrides": [{"path": "Body", "type": "EnemyController",
                                        "fields": fields}]})
    self.enemy_refs.append(f'Enemies/{name}/Body')

  def finish(self, z, p):
    self.finish_z = z
    self.blocks = p.get('blocks', DEFAULT_BLOCKS)

  def road(self):
    pieces, start = [], ROAD_START
    for a, b in sorted(self.gaps) + [(self.finish_z + ROAD_PAST_FINISH, None)]:
      pieces.append((start, a))
      start = b
    out = []
    for i, (a, b) in enumerate(pieces):
      name = 'Road' if i == 0 else ('RoadFar' if len(pieces) == 2 else f'Road{i + 1}')
      out.append({"name": name, "layer": "Map", "position": [0, -0.5, num((a + b) / 2)],
                  "scale": [8, 1, num(b - a)], "components": [
                    {"type": "BoxCollider"},
                    {"type": "MeshFilter", "fields": {"_mesh": "Box"}},
                    {"type": "MeshRenderer", "fields": {"_material": "materials/road"}}]})
    return out

  def end_zone(self):
    overrides = []
    if self.blocks != DEFAULT_BLOCKS:
      for i, cost in enumerate(self.blocks):
        overrides.append({"path": f'Blocks/Block{i + 1}', "type": "EndLevelBlock",
                          "fields": {"_levelNum": cost, "_textLevel": cost}})
    o = {"template": "prefabs/end_zone", "name": "EndZone",
         "position": [0, 0, num(self.finish_z + 1.5)]}
    if overrides: o["overrides"] = overrides
    return o

  def build(self):
    for z, kind, params in sorted(self.layout['rows'], key=lambda r: r[0]):
      getattr(self, kind)(z, params)
    if self.finish_z is None: sys.exit(f'{self.name}: no finish row')
    if len(self.blocks) != 10: sys.exit(f'{self.name}: the end zone has ten blocks')
    self.item('finish_line', 'Finish', 0, self.finish_z)
    self.item_refs.append('Finish')
    self.items.append(self.end_zone())
    runner = {"template": "prefabs/runner", "name": "Runner", "position": [0, 0, 0],
              "overrides": [{"path": "", "type": "PlayerController", "fields": {
                "_ui": self.ref('UI'), "_headsContainer": self.ref('Heads'),
                "_bgChangeHelper": self.ref('Scenery')}}]}
    stage = {"type": "Stage", "fields": {
      "_enemiesList": [self.ref(r) for r in self.enemy_refs],
      "_backgroundSet": self.ref('Scenery'), "_bgChangeHelper": self.ref('Scenery'),
      "_input": self.ref('Input'), "_player": self.ref('Runner'), "_ui": self.ref('UI'),
      "_itemList": [self.ref(r) for r in self.item_refs],
      "_endLevelController": self.ref('EndZone')}}
    children = [
      {"name": "Enemies", "children": self.enemies},
      {"template": "ui/stage_ui", "name": "UI", "position": [0, 0, self.finish_z]},
      {"name": "Track", "layer": "Map", "children": [
        {"name": "Start", "position": [0, 0, 0]},
        {"name": "FinishLine", "position": [0, 0, self.finish_z]}] + self.road()},
      {"template": "prefabs/scenery", "name": "Scenery"},
      {"name": "Input", "components": [{"type": "InputManager", "fields": {
        "_stage": self.ref(''), "_player": self.ref('Runner')}}]},
      {"name": "Heads", "components": [{"type": "HeadsContainer"}]},
      runner,
    ] + self.items
    return {"objects": [{"name": self.name, "components": [stage], "children": children}]}


def num(v):
  return int(v) if float(v).is_integer() else v


# ---- writing ----

def dumps(v, indent=0):
  """JSON with every value that fits on one line written on one line."""
  flat = json.dumps(v, ensure_ascii=False)
  if len(flat) + indent <= 100 or not isinstance(v, (dict, list)) or not v:
    return flat
  pad = ' ' * (indent + 2)
  if isinstance(v, dict):
    body = [f'{pad}{json.dumps(k)}: {dumps(x, indent + 2)}' for k, x in v.items()]
    return '{\n' + ',\n'.join(body) + '\n' + ' ' * indent + '}'
  body = [pad + dumps(x, indent + 2) for x in v]
  return '[\n' + ',\n'.join(body) + '\n' + ' ' * indent + ']'


def outputs():
  files = {}
  paths = []
  for i, layout in enumerate(STAGES, start=1):
    files[f'stages/stage_{i:02d}.json'] = dumps(Builder(i, layout).build()) + '\n'
    files[f'stages/settings/stage_{i:02d}.json'] = \
        '{ "_originStage": "stages/stage_%02d" }\n' % i
    paths.append(f'stages/settings/stage_{i:02d}')
  scene_path = 'scenes/GameScene.json'
  with open(os.path.join(ASSETS, scene_path)) as f:
    scene = f.read()
  listing = ',\n'.join(' ' * 16 + json.dumps(p) for p in paths)
  scene, n = re.subn(r'("StageSettings": \[)\s*[^\]]*?(\n *\])',
                     lambda m: m.group(1) + '\n' + listing + m.group(2), scene)
  if n != 1: sys.exit(f'{scene_path}: no StageSettings list to write')
  files[scene_path] = scene
  return files


def main():
  check = '--check' in sys.argv[1:]
  stale = []
  for path, text in outputs().items():
    full = os.path.join(ASSETS, path)
    old = open(full).read() if os.path.exists(full) else None
    if old == text: continue
    stale.append(path)
    if not check:
      os.makedirs(os.path.dirname(full), exist_ok=True)
      with open(full, 'w') as f:
        f.write(text)
  if check and stale:
    print('out of date: ' + ', '.join(stale), file=sys.stderr)
    return 1
  return 0


if __name__ == '__main__':
  sys.exit(main())
