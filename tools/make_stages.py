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
  enemy    level, x; decrease, strong, finish (drops nothing), mix (one drop worth
           the whole level), drops=(min, max)
  bridge   level (the head level that crosses), length (of the gap, 20 by default)
  bar      side: left, right, top or random (where the bar knocks a thrown head)
  hurdle   cost
  finish   blocks=[cost, …] of the end zone's ten blocks, nearest first (the shown
           number is the cost); without it the blocks are sized from the level a good
           run in B_Base reaches, so that it breaks seven of them; the stage ends here

`--plan` prints, for every stage, the levels a good run carries along it in B_Base (the
base level) and in C_Limit (the level limit) and whether each bridge is crossed: a
designer's first check before the built-in player plays the stages
(`runner --validate-stages`).
"""
import json, os, re, sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
ASSETS = os.path.join(ROOT, 'assets')

# Where a stage's road starts and how far it runs on past the finish line, so the end
# zone and the finish turn stand on it.
ROAD_START = -10
ROAD_PAST_FINISH = 170
# The river under a bridge's gap: how far below the road and how wide across.
WATER_DEPTH = -4
WATER_WIDTH = 40
BAR_PREFABS = {'left': 'bar_left_up', 'right': 'bar_right_up', 'top': 'bar_top_up',
               'random': 'bar_random'}
DEFAULT_BLOCKS = [10, 20, 30, 40, 50, 60, 70, 80, 90, 100]

# ---- the stages ----
# made_for: the mechanic type a stage is made for (stages 1-4 are the cheat panel's
# stages of A_Speed, B_Base, C_Limit and D_BodyShoot).
STAGES = [
  # 1: charge speed. Weak enemies one after another, a first pick of gates, one hurdle.
  dict(made_for='A_Speed', rows=[
    (20, 'gates', dict(left=('Plus', 10), right=('Multiply', 2))),
    (32, 'enemy', dict(level=10, x=0)),
    (40, 'pickup', dict(value=10)),
    (55, 'gates', dict(left=('Multiply', 2), right=('Minus', 5))),
    (68, 'enemy', dict(level=15, x=-1.5)),
    (85, 'hurdle', dict(cost=5)),
    (100, 'enemy', dict(level=20, x=1.5)),
    (115, 'pickup', dict(value=10)),
    (125, 'gates', dict(left=('Plus', 20), right=('Divide', 2))),
    (140, 'enemy', dict(level=40, x=0, mix=True)),
    (160, 'finish', {}),
  ]),
  # 2: base level. Gates change what every head carries; a patrolling pair, a strong
  # enemy, an enemy that needs less than it shows.
  dict(made_for='B_Base', rows=[
    (15, 'gates', dict(left=('Plus', 20), right=('Minus', 10))),
    (28, 'enemy', dict(level=15, x=1)),
    (40, 'pickup', dict(value=15)),
    (50, 'enemy', dict(level=30, x=-1, decrease=5)),
    (65, 'gates', dict(left=('Multiply', 2), right=('Divide', 2), patrol=(1.5, 1.5))),
    (80, 'enemy', dict(level=60, x=0, strong=True)),
    (95, 'hurdle', dict(cost=20)),
    (110, 'pickup', dict(value=20)),
    (120, 'gates', dict(left=('Plus', 50), right=('Minus', 30))),
    (135, 'enemy', dict(level=80, x=-1.5)),
    (150, 'enemy', dict(level=100, x=1.5, mix=True)),
    (170, 'finish', {}),
  ]),
  # 3: level limit. Beaten enemies raise the limit; a bridge halfway wants a grown head.
  dict(made_for='C_Limit', rows=[
    (15, 'gates', dict(left=('Plus', 30), right=('Plus', 10))),
    (28, 'enemy', dict(level=20, x=-1.5)),
    (35, 'pickup', dict(value=10)),
    (45, 'enemy', dict(level=40, x=1.5)),
    (65, 'pickup', dict(value=10)),
    (80, 'bridge', dict(level=60)),
    (110, 'enemy', dict(level=90, x=0, mix=True)),
    (125, 'gates', dict(left=('Multiply', 2), right=('Minus', 10))),
    (140, 'enemy', dict(level=120, x=-1.5, decrease=10)),
    (155, 'hurdle', dict(cost=15)),
    (165, 'enemy', dict(level=150, x=1.5)),
    (180, 'finish', {}),
  ]),
  # 4: body shot. The body rides each thrown head into the enemies; a bar and a hurdle
  # end the ride.
  dict(made_for='D_BodyShoot', rows=[
    (15, 'gates', dict(left=('Multiply', 2), right=('Plus', 5))),
    (28, 'enemy', dict(level=25, x=0)),
    (45, 'gates', dict(left=('Plus', 20), right=('Minus', 10))),
    (55, 'enemy', dict(level=50, x=-1.5, strong=True)),
    (70, 'hurdle', dict(cost=15)),
    (85, 'bar', dict(side='top')),
    (100, 'enemy', dict(level=80, x=1.5)),
    (115, 'gates', dict(left=('Plus', 30), right=('Divide', 2))),
    (130, 'enemy', dict(level=100, x=0)),
    (160, 'enemy', dict(level=150, x=0, finish=True)),
    (180, 'finish', {}),
  ]),
  # From here on the stages mix the types' objects, and each is harder than the last.
  # 5: the first bar, and a bridge that wants the enemies before it beaten.
  # The enemy before a finish enemy stands 20 units or more before it, so that its drops
  # reach the runner before the sprint to the finish.
  dict(made_for='C_Limit', rows=[
    (15, 'gates', dict(left=('Plus', 40), right=('Plus', 20))),
    (28, 'enemy', dict(level=30, x=1.5)),
    (40, 'bar', dict(side='random')),
    (55, 'enemy', dict(level=60, x=-1.5, decrease=10)),
    (65, 'pickup', dict(value=20)),
    (80, 'pickup', dict(value=20)),
    (95, 'bridge', dict(level=100)),
    (125, 'enemy', dict(level=120, x=0)),
    (135, 'gates', dict(left=('Multiply', 2), right=('Minus', 20), patrol=(1.5, 1.5))),
    (145, 'hurdle', dict(cost=30)),
    (155, 'enemy', dict(level=200, x=1.5, mix=True)),
    (180, 'enemy', dict(level=250, x=-1.5, finish=True)),
    (200, 'finish', {}),
  ]),
  # 6: a times next to a divide, bars to both sides, a strong enemy in the middle.
  dict(made_for='C_Limit', rows=[
    (12, 'gates', dict(left=('Plus', 30), right=('Minus', 10))),
    (25, 'enemy', dict(level=25, x=-1.5)),
    (35, 'enemy', dict(level=30, x=1.5)),
    (48, 'bar', dict(side='left')),
    (60, 'enemy', dict(level=60, x=0, strong=True)),
    (70, 'gates', dict(left=('Multiply', 2), right=('Divide', 2))),
    (80, 'enemy', dict(level=100, x=-1.5, decrease=20)),
    (100, 'pickup', dict(value=30)),
    (115, 'bridge', dict(level=180)),
    (145, 'enemy', dict(level=150, x=1.5, mix=True)),
    (158, 'bar', dict(side='right')),
    (170, 'gates', dict(left=('Plus', 50), right=('Minus', 50), patrol=(2, 2))),
    (182, 'hurdle', dict(cost=40)),
    (195, 'enemy', dict(level=300, x=0, finish=True)),
    (210, 'finish', {}),
  ]),
  # 7: two bridges, the second higher; a patrolling times-or-minus pair between them.
  dict(made_for='C_Limit', rows=[
    (12, 'gates', dict(left=('Multiply', 2), right=('Plus', 20))),
    (25, 'enemy', dict(level=30, x=0)),
    (38, 'enemy', dict(level=40, x=-1.5, strong=True)),
    (60, 'pickup', dict(value=20)),
    (75, 'bridge', dict(level=120)),
    (105, 'enemy', dict(level=80, x=1.5)),
    (118, 'bar', dict(side='top')),
    (130, 'gates', dict(left=('Multiply', 3), right=('Minus', 30), patrol=(1.5, 2))),
    (142, 'enemy', dict(level=200, x=-1.5, decrease=20, mix=True)),
    (152, 'hurdle', dict(cost=30)),
    (160, 'pickup', dict(value=40)),
    (175, 'bridge', dict(level=400)),
    (205, 'enemy', dict(level=350, x=0, finish=True)),
    (230, 'finish', {}),
  ]),
  # 8: enemies side by side, bars of every side, divides on both sides of a choice.
  dict(made_for='C_Limit', rows=[
    (12, 'gates', dict(left=('Plus', 40), right=('Divide', 2))),
    (24, 'enemy', dict(level=30, x=-1.5)),
    (24, 'enemy', dict(level=35, x=1.5)),
    (38, 'bar', dict(side='right')),
    (50, 'enemy', dict(level=60, x=0)),
    (62, 'gates', dict(left=('Multiply', 2), right=('Minus', 40), patrol=(2, 2.5))),
    (75, 'enemy', dict(level=120, x=-1.5, strong=True)),
    (88, 'hurdle', dict(cost=40)),
    (100, 'enemy', dict(level=100, x=1.5)),
    (112, 'bar', dict(side='random')),
    (125, 'pickup', dict(value=40)),
    (135, 'bridge', dict(level=400)),
    (165, 'enemy', dict(level=250, x=0, decrease=30)),
    (175, 'bar', dict(side='left')),
    (185, 'gates', dict(left=('Multiply', 2), right=('Divide', 3))),
    (195, 'enemy', dict(level=400, x=-1.5, mix=True)),
    (220, 'enemy', dict(level=500, x=1.5, finish=True)),
    (240, 'finish', {}),
  ]),
  # 9: two high bridges, strong enemies before each, a wide patrol of plus or minus.
  dict(made_for='C_Limit', rows=[
    (12, 'gates', dict(left=('Plus', 50), right=('Multiply', 2))),
    (25, 'enemy', dict(level=30, x=1.5)),
    (25, 'enemy', dict(level=25, x=-1.5)),
    (38, 'bar', dict(side='top')),
    (50, 'enemy', dict(level=80, x=0, strong=True)),
    (62, 'gates', dict(left=('Multiply', 3), right=('Divide', 3), patrol=(2, 2.5))),
    (75, 'enemy', dict(level=150, x=1.5, decrease=20)),
    (88, 'hurdle', dict(cost=50)),
    (98, 'pickup', dict(value=50)),
    (110, 'bridge', dict(level=300)),
    (140, 'enemy', dict(level=250, x=0)),
    (152, 'bar', dict(side='right')),
    (165, 'enemy', dict(level=350, x=-1.5, strong=True, mix=True)),
    (175, 'gates', dict(left=('Plus', 100), right=('Minus', 100), patrol=(2, 3))),
    (188, 'hurdle', dict(cost=60)),
    (200, 'pickup', dict(value=60)),
    (215, 'bridge', dict(level=800)),
    (245, 'enemy', dict(level=600, x=0, finish=True)),
    (260, 'finish', {}),
  ]),
  # 10: the longest run: crowds of enemies, every obstacle twice, the highest bridges.
  dict(made_for='C_Limit', rows=[
    (12, 'gates', dict(left=('Plus', 40), right=('Minus', 20))),
    (22, 'enemy', dict(level=30, x=0)),
    (32, 'enemy', dict(level=50, x=-1.5, strong=True)),
    (32, 'enemy', dict(level=60, x=1.5)),
    (45, 'bar', dict(side='left')),
    (55, 'gates', dict(left=('Multiply', 2), right=('Divide', 2), patrol=(2, 3))),
    (65, 'enemy', dict(level=100, x=0, decrease=10)),
    (78, 'hurdle', dict(cost=40)),
    (90, 'enemy', dict(level=150, x=-1.5)),
    (100, 'bar', dict(side='random')),
    (112, 'pickup', dict(value=50)),
    (125, 'bridge', dict(level=400)),
    (155, 'enemy', dict(level=250, x=1.5, strong=True)),
    (165, 'enemy', dict(level=300, x=-1.5, mix=True)),
    (175, 'bar', dict(side='top')),
    (185, 'gates', dict(left=('Multiply', 2), right=('Minus', 200), patrol=(2, 3))),
    (195, 'hurdle', dict(cost=80)),
    (205, 'pickup', dict(value=100)),
    (225, 'bridge', dict(level=1000)),
    (255, 'enemy', dict(level=800, x=0, finish=True)),
    (270, 'finish', {}),
  ]),
]


# ---- a good run, worked out on paper ----

def good_run(rows, mechanic):
  """The level a player carries past each row who takes the better gate and beats every
  enemy the level allows (one of several standing side by side): the runner's base level
  in B_Base, the level limit in C_Limit. A beaten enemy gives its level, and its drops
  (if it has any) give it again. Gates count in B_Base only: elsewhere they change the held head, which
  its charge sets again. Returns the final level and the rows' notes."""
  base = mechanic == 'B_Base'
  level = 10 if base else 30
  notes = []
  beaten_at = set()
  for z, kind, p in sorted(rows, key=lambda r: r[0]):
    if kind == 'gates' and base:
      level = max(apply_gate(level, *p['left']), apply_gate(level, *p['right']))
    elif kind == 'pickup':
      level += p['value']
    elif kind == 'enemy' and z not in beaten_at and level >= p['level'] - p.get('decrease', 0):
      beaten_at.add(z)
      drops = p.get('drops', (0, 0) if p.get('finish') else (1, 1))
      level += p['level'] * (2 if p.get('mix') or drops[1] > 0 else 1)
    elif kind == 'hurdle':
      level -= p['cost']
    elif kind == 'bridge':
      notes.append(f"bridge {p['level']} at z {z}: {'crossed' if level >= p['level'] else 'FALLS'}")
    level = max(10, level)
  return level, notes


def apply_gate(level, op, value):
  return {'Plus': level + value, 'Minus': level - value, 'Multiply': level * value,
          'Divide': level // value if value else 0}[op]


def auto_blocks(rows):
  """Ten blocks rising in even steps, the first seven costing a good B_Base run's level."""
  level, _ = good_run(rows, 'B_Base')
  step = max(5, int(round(level / 28 / 5)) * 5)
  return [step * (i + 1) for i in range(10)]


def plan():
  for i, layout in enumerate(STAGES, start=1):
    rows = layout['rows']
    finish = max(z for z, kind, _ in rows if kind == 'finish')
    print(f"stage {i:2d} ({layout['made_for']}): finish at z {finish}, "
          f"about {finish / 5 + 4:.0f} s of running")
    for mechanic in ('B_Base', 'C_Limit'):
      level, notes = good_run(rows, mechanic)
      print(f"  {mechanic:8s} ends at {level:5d}" + ''.join(f'; {n}' for n in notes))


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
    # A finish enemy drops nothing: the runner it speeds up is at the finish before its
    # drops would reach it, and they would arrive after the end throw.
    drops = p.get('drops', (0, 0) if p.get('finish') else None)
    if p.get('finish') and p.get('mix'): sys.exit(f'{self.name}: a finish enemy drops nothing')
    if drops: fields["_minItemDropNum"], fields["_maxItemDropNum"] = drops
    fields["_player"] = self.ref('Runner')
    fields["_ui"] = self.ref('UI')
    self.enemies.append({"template": "prefabs/enemy", "name": name,
                         "position": [p.get('x', 0), 0, z],
                         "overrides": [{"path": "Body", "type": "EnemyController",
                                        "fields": fields}]})
    self.enemy_refs.append(f'Enemies/{name}/Body')

  def finish(self, z, p):
    self.finish_z = z
    self.blocks = p.get('blocks') or auto_blocks(self.layout['rows'])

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
    # Water far below each gap, wider than the track, so the gap reads as a drop into a
    # river rather than into the fog; no collider: a runner who falls sinks through it.
    for i, (a, b) in enumerate(sorted(self.gaps)):
      out.append({"name": f'Water{i + 1}', "position": [0, WATER_DEPTH, num((a + b) / 2)],
                  "scale": [WATER_WIDTH, 0.2, num(b - a + 2)], "components": [
                    {"type": "MeshFilter", "fields": {"_mesh": "Box"}},
                    {"type": "MeshRenderer", "fields": {"_material": "materials/water"}}]})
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
  if '--plan' in sys.argv[1:]:
    plan()
    return 0
  return write_outputs(outputs(), '--check' in sys.argv[1:])


def write_outputs(texts, check):
  """Writes each {asset path: text} that differs from the committed file; with `check`
  writes nothing and returns 1 when one differs."""
  stale = []
  for path, text in texts.items():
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
