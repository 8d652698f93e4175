#!/usr/bin/env python3
"""Writes the game's figure, track-piece and effect templates, their materials and the
look demo stage (assets/figures, assets/pieces, assets/effects, assets/materials,
assets/stages/look_demo.json, assets/scenes/LookDemo.json).

The figures are built from primitives; their joints are posed by FigurePose
(game/ingame/figure/figure_pose.h) from the Animator's state. Run it again after changing
a figure here: it overwrites the files it writes. Python standard library only.
"""
import json, os
A = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')

def w(path, doc):
    p = os.path.join(A, path)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, 'w') as f:
        json.dump(doc, f, indent=2)
        f.write('\n')

def mat(name, color, shader='Lit', emission=None, texture=None):
    d = {"shader": shader, "colors": {"_BaseColor": color}}
    if emission: d["colors"]["_EmissionColor"] = emission
    if texture: d["texture"] = texture
    w(f'materials/{name}.json', d)

# ---- materials ----
mats = {
  'track_surface': '#8C95C2', 'track_edge': '#FF7A93', 'track_lane': '#FFFFFF', 'track_side': '#7A82AD',
  'head_player': '#FFC93C', 'head_enemy': '#A05CF0',
  'figure_runner': '#3D8BFF', 'figure_runner_belly': '#A9CCFF', 'figure_shoe': '#FFFFFF',
  'figure_eye': '#FFFFFF', 'figure_pupil': '#1E2233', 'figure_mouth': '#5A1F2E', 'figure_cheek': '#FF9DB0',
  'enemy_base': '#F0483E', 'enemy_belly': '#FFB0A0', 'enemy_horn': '#3A2A3A', 'enemy_dead': '#8A8F9C',
  'gate_plus': [0.24, 0.65, 1.0, 0.55], 'gate_minus': [1.0, 0.3, 0.37, 0.55],
  'gate_frame': '#F4F6FF',
  'end_block_0': '#FF5D73', 'end_block_1': '#FF9F43', 'end_block_2': '#FFD93D',
  'end_block_3': '#4CD98C', 'end_block_4': '#3DA5FF', 'end_block_5': '#9B6BFF',
  'bar_metal': '#5C6380', 'bar_stripe': '#FFD23D', 'shadow_blob': [0.1, 0.1, 0.2, 0.28],
}
for k, v in mats.items(): mat(k, v)
mat('fx_particle', '#FFFFFF', shader='Unlit')
mat('fx_confetti', '#FFFFFF', shader='Unlit', texture='textures/confetti')

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, mesh=None, material=None):
    o = {"name": name}
    if pos: o["position"] = pos
    if rot: o["rotation"] = rot
    if scale: o["scale"] = scale
    c = list(comps or [])
    if mesh:
        c = [{"type": "MeshFilter", "fields": {"_mesh": mesh}},
             {"type": "MeshRenderer", "fields": {"_material": f"materials/{material}"}}] + c
    if c: o["components"] = c
    if children: o["children"] = children
    return o

def trig(n): return {"name": n, "type": "Trigger"}
def tr(frm, to, *conds, exit=None, self_=False):
    t = {"from": frm, "to": to}
    cs = []
    for c in conds:
        if c.startswith('!'): cs.append({"parameter": c[1:], "mode": "IfNot"})
        else: cs.append({"parameter": c})
    if cs: t["conditions"] = cs
    if exit is not None: t["hasExitTime"] = True; t["exitTime"] = exit
    if self_: t["canTransitionToSelf"] = True
    return t

def limb(name, pos, length, thick, mat_, end=None, end_mat=None):
    kids = [obj('Mesh', pos=[0, -length/2, 0], scale=[thick, length/2, thick], mesh='Capsule', material=mat_)]
    if end == 'hand':
        kids.append(obj('Hand', pos=[0, -length, 0], scale=[thick*1.15]*3, mesh='Sphere', material=end_mat or mat_))
    if end == 'shoe':
        kids.append(obj('Shoe', pos=[0, -length + 0.02, 0.06], scale=[thick*1.15, 0.12, thick*1.8], mesh='Sphere', material=end_mat))
    return obj(name, pos=pos, children=kids)

def face(root, body_mat, belly_mat, enemy=False):
    eye_y = 0.62
    kids = [
      obj('Torso', pos=[0, 0.4, 0], scale=[0.64, 0.44, 0.52], mesh='Capsule', material=body_mat),
      obj('Belly', pos=[0, 0.3, 0.17], scale=[0.42, 0.42, 0.22], mesh='Sphere', material=belly_mat),
    ]
    for side, x in (('Left', -0.13), ('Right', 0.13)):
        kids.append(obj(f'{side}Eye', pos=[x, eye_y, 0.2], scale=[0.17, 0.2, 0.12], mesh='Sphere', material='figure_eye'))
        kids.append(obj(f'{side}Pupil', pos=[x + (0.01 if x > 0 else -0.01), eye_y - 0.01, 0.26], scale=[0.08, 0.1, 0.04], mesh='Sphere', material='figure_pupil'))
        if enemy:
            kids.append(obj(f'{side}Brow', pos=[x, eye_y + 0.13, 0.25], rot=[0, 0, 25 if x < 0 else -25], scale=[0.17, 0.035, 0.03], mesh='Cube', material='figure_pupil'))
            kids.append(obj(f'{side}Horn', pos=[x * 2.2, 0.82, 0.0], rot=[0, 0, 30 if x < 0 else -30], scale=[0.08, 0.12, 0.08], mesh='Capsule', material='enemy_horn'))
        else:
            kids.append(obj(f'{side}Cheek', pos=[x * 1.75, eye_y - 0.14, 0.21], scale=[0.09, 0.05, 0.03], mesh='Sphere', material='figure_cheek'))
    kids.append(obj('Mouth', pos=[0, eye_y - 0.17, 0.27], scale=[0.13 if not enemy else 0.16, 0.035, 0.03], mesh='Cube', material='figure_mouth'))
    return kids

def humanoid(root, body_mat, belly_mat, limb_mat, shoe_mat, animator, enemy=False, extra_body=()):
    body_kids = face(root, body_mat, belly_mat, enemy) + [
        limb('LeftArm', [-0.36, 0.6, 0], 0.42, 0.15, limb_mat, 'hand', limb_mat),
        limb('RightArm', [0.36, 0.6, 0], 0.42, 0.15, limb_mat, 'hand', limb_mat),
    ] + list(extra_body)
    pivot = obj('Pivot', children=[
        limb('LeftLeg', [-0.15, 0.5, 0], 0.44, 0.18, limb_mat, 'shoe', shoe_mat),
        limb('RightLeg', [0.15, 0.5, 0], 0.44, 0.18, limb_mat, 'shoe', shoe_mat),
        obj('Body', pos=[0, 0.5, 0], children=body_kids),
    ])
    shadow = obj('Shadow', pos=[0, 0.015, 0], scale=[0.9, 0.005, 0.8], mesh='Cylinder', material='shadow_blob')
    r = lambda p: {"ref": f"{root}/{p}"}
    pose = {"type": "FigurePose", "fields": {
        "_pivot": r("Pivot"), "_body": r("Pivot/Body"),
        "_leftArm": r("Pivot/Body/LeftArm"), "_rightArm": r("Pivot/Body/RightArm"),
        "_leftLeg": r("Pivot/LeftLeg"), "_rightLeg": r("Pivot/RightLeg")}}
    return {"objects": [obj(root, comps=[animator, pose], children=[shadow, pivot])]}

# What an enemy greys out on death: body and limbs; eyes, brows and horns keep theirs.
DEATH_GREYED = ["Pivot/Body/Torso", "Pivot/Body/Belly", "Pivot/Body/LeftArm/Mesh", "Pivot/Body/RightArm/Mesh",
                "Pivot/Body/LeftArm/Hand", "Pivot/Body/RightArm/Hand", "Pivot/LeftLeg/Mesh", "Pivot/RightLeg/Mesh"]

# Runner: states on the runner's parameters.
moving = ['Run', 'Charge', 'Throw', 'Miss', 'Hit']
rt = [tr('Any', 'Finish', 'DoFinish')]
rt += [tr('Idle', 'Run', 'DoStart'), tr('Idle', 'Charge', 'DoCharge')]
for s in ['Run', 'Throw', 'Miss', 'Hit', 'Stop']:
    rt.append(tr(s, 'Charge', 'DoCharge'))
# A crash while charging also drops the head: the recoil is what shows, and it takes the
# miss with it so that no stumble follows.
for s in ['Run', 'Charge', 'Throw', 'Stop', 'Idle']:
    rt.append(tr(s, 'Hit', 'DoHit', 'DoMiss'))
for s in ['Run', 'Charge', 'Throw', 'Stop', 'Idle']:
    rt.append(tr(s, 'Hit', 'DoHit'))
for s in ['Run', 'Charge', 'Throw', 'Hit', 'Stop']:
    rt.append(tr(s, 'Miss', 'DoMiss'))
for s in ['Run', 'Charge', 'Miss', 'Hit', 'Stop', 'Idle']:
    rt.append(tr(s, 'Throw', 'DoThrow'))
rt.append(tr('Throw', 'Throw', 'DoThrow'))
for s in ['Run', 'Charge', 'Idle']:
    rt.append(tr(s, 'Stop', 'IsStop'))
rt.append(tr('Stop', 'Run', '!IsStop'))
for s in ['Throw', 'Miss', 'Hit']:
    rt.append(tr(s, 'Run', exit=1))
runner_anim = {"type": "Animator", "fields": {
    "_parameters": [trig('DoStart'), trig('DoCharge'), trig('DoThrow'), trig('DoMiss'), trig('DoHit'),
                    {"name": "IsStop", "type": "Bool"}, trig('DoFinish')],
    "_states": [{"name": "Idle", "length": 1.2}, {"name": "Run", "length": 0.55},
                {"name": "Charge", "length": 0.6}, {"name": "Throw", "length": 0.4, "loop": False},
                {"name": "Miss", "length": 0.5, "loop": False}, {"name": "Hit", "length": 0.6, "loop": False},
                {"name": "Stop", "length": 1.6}, {"name": "Finish", "length": 0.7}],
    "_transitions": rt}}
head_point = obj('HeadPoint', pos=[0, 0.98, 0])
runner = humanoid('RunnerFigure', 'figure_runner', 'figure_runner_belly', 'figure_runner', 'figure_shoe',
                  runner_anim, extra_body=[head_point])
# The runner's effects ride with it, ready for the controller to play: dust at the feet,
# the level-change sparkle round the body.
runner["objects"][0]["children"] += [
    {"template": "effects/dust", "name": "Dust", "position": [0, 0.05, -0.15]},
    {"template": "effects/level_sparkle", "name": "LevelUp", "position": [0, 1.0, 0]}]
w('figures/runner.json', runner)

enemy_anim = {"type": "Animator", "fields": {
    "_parameters": [trig('DoButt'), trig('DoDeath')],
    "_states": [{"name": "Guard", "length": 1.0}, {"name": "Butt", "length": 0.5, "loop": False},
                {"name": "Death", "length": 0.8, "loop": False}],
    "_transitions": [tr('Any', 'Death', 'DoDeath'), tr('Guard', 'Butt', 'DoButt'), tr('Butt', 'Butt', 'DoButt'),
                     tr('Butt', 'Guard', exit=1)]}}
enemy = humanoid('EnemyFigure', 'enemy_base', 'enemy_belly', 'enemy_base', 'enemy_horn',
                 enemy_anim, enemy=True, extra_body=[obj('HeadPoint', pos=[0, 1.0, 0])])
enemy["objects"][0]["components"][1]["fields"].update({
    "_deathMaterial": "materials/enemy_dead",
    "_deathRenderers": [{"ref": f"EnemyFigure/{p}"} for p in DEATH_GREYED]})
enemy["objects"][0]["children"].append({"template": "effects/hit_burst", "name": "HitBurst", "position": [0, 1.2, 0.3]})
w('figures/enemy.json', enemy)

# Bar: a gantry over the track with a hammer hanging from the middle of its beam.
bar_anim = {"type": "Animator", "fields": {
    "_parameters": [trig('DoLeftSwing'), trig('DoTopSwing'), trig('DoRightSwing')],
    "_states": [{"name": "Hang", "length": 2.0}, {"name": "LeftSwing", "length": 0.8, "loop": False},
                {"name": "TopSwing", "length": 0.8, "loop": False}, {"name": "RightSwing", "length": 0.8, "loop": False}],
    "_transitions": [tr('Any', 'LeftSwing', 'DoLeftSwing', self_=True), tr('Any', 'TopSwing', 'DoTopSwing', self_=True),
                     tr('Any', 'RightSwing', 'DoRightSwing', self_=True)] +
                    [tr(s, 'Hang', exit=1) for s in ['LeftSwing', 'TopSwing', 'RightSwing']]}}
stripes = [obj(f'Stripe_{i}', pos=[0, -0.35 - 0.45 * i, 0], scale=[0.27, 0.14, 0.27], mesh='Cylinder', material='bar_stripe') for i in range(3)]
bar = {"objects": [obj('BarFigure', comps=[bar_anim, {"type": "FigurePose", "fields": {"_pivot": {"ref": "BarFigure/Swing"}}}], children=[
    obj('LeftPost', pos=[-4.3, 2.0, 0], scale=[0.35, 2.0, 0.35], mesh='Cylinder', material='bar_metal'),
    obj('RightPost', pos=[4.3, 2.0, 0], scale=[0.35, 2.0, 0.35], mesh='Cylinder', material='bar_metal'),
    obj('Beam', pos=[0, 4.0, 0], scale=[9.0, 0.3, 0.3], mesh='Cube', material='bar_metal'),
    obj('Swing', pos=[0, 4.0, 0], children=[
        obj('Rod', pos=[0, -0.8, 0], scale=[0.25, 0.8, 0.25], mesh='Cylinder', material='bar_metal'),
        obj('Hammer', pos=[0, -1.75, 0], rot=[0, 0, 90], scale=[0.55, 0.9, 0.55], mesh='Cylinder', material='bar_stripe'),
    ] + stripes[:2]),
])]}
w('figures/bar.json', bar)

# Track piece: 20 units long, 8 wide, with raised edges and dashed lane marks.
marks = []
for lane, x in (('L', -1.33), ('R', 1.33)):
    for i in range(5):
        marks.append(obj(f'Mark{lane}_{i}', pos=[x, 0.005, -8 + 4 * i], scale=[0.12, 0.01, 1.8], mesh='Cube', material='track_lane'))
w('pieces/track_piece.json', {"objects": [obj('TrackPiece', children=[
    obj('Surface', pos=[0, -0.25, 0], scale=[8, 0.5, 20], mesh='Cube', material='track_surface'),
    obj('Underside', pos=[0, -1.0, 0], scale=[7.6, 1.0, 20], mesh='Cube', material='track_side'),
    obj('LeftEdge', pos=[-4.15, 0.1, 0], scale=[0.3, 0.7, 20], mesh='Cube', material='track_edge'),
    obj('RightEdge', pos=[4.15, 0.1, 0], scale=[0.3, 0.7, 20], mesh='Cube', material='track_edge'),
] + marks)]})

# ---- effects ----
def fx(name, main, emission, shape, col=None, size=None, material='fx_particle'):
    f = {"_main": main, "_emission": emission, "_shape": shape}
    if col: f["_colorOverLifetime"] = {"enabled": True, "color": col}
    if size: f["_sizeOverLifetime"] = {"enabled": True, "size": size}
    w(f'effects/{name}.json', {"objects": [obj(name.title().replace('_', ''), comps=[
        {"type": "ParticleSystem", "fields": f},
        {"type": "ParticleSystemRenderer", "fields": {"_material": f"materials/{material}"}}])]})
fade = lambda c: [{"time": 0, "color": c}, {"time": 0.7, "color": c[:3] + [c[3] * 0.6]}, {"time": 1, "color": c[:3] + [0]}]
fx('dust', {"duration": 1, "looping": True, "startLifetime": [0.45, 0.8], "startSpeed": [0.3, 0.9],
            "startSize": [0.18, 0.36], "startColor": "#E4DCCBB0", "gravityModifier": -0.04, "drag": 1.5,
            "playOnAwake": False},
   {"rateOverTime": 22}, {"shapeType": "Hemisphere", "radius": 0.18},
   col=fade([1, 1, 1, 1]), size=[[0, 0.5], [1, 1.6]])
fx('level_sparkle', {"duration": 0.6, "looping": False, "startLifetime": [0.5, 0.9], "startSpeed": [1.5, 3.2],
                     "startSize": [0.08, 0.18], "startColor": {"min": "#FFE45C", "max": "#7CF5FF"},
                     "gravityModifier": -0.15, "drag": 2, "playOnAwake": False},
   {"rateOverTime": 0, "bursts": [{"time": 0, "count": 28}, {"time": 0.15, "count": 14}]},
   {"shapeType": "Sphere", "radius": 0.45}, col=fade([1, 1, 1, 1]), size=[[0, 1], [1, 0.2]])
fx('hit_burst', {"duration": 0.5, "looping": False, "startLifetime": [0.25, 0.5], "startSpeed": [3, 6.5],
                 "startSize": [0.12, 0.28], "startColor": {"min": "#FFFFFF", "max": "#FFB13D"},
                 "gravityModifier": 0.6, "drag": 1, "playOnAwake": False},
   {"rateOverTime": 0, "bursts": [{"time": 0, "count": 34}]}, {"shapeType": "Sphere", "radius": 0.2},
   col=[{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.5, "color": [1, 0.55, 0.25, 1]}, {"time": 1, "color": [1, 0.2, 0.2, 0]}],
   size=[[0, 1], [1, 0.3]])
fx('confetti', {"duration": 2.5, "looping": False, "startLifetime": [2.5, 3.5], "startSpeed": [6, 10],
                "startSize": [0.12, 0.22], "startRotation": [0, 360], "angularVelocity": [-360, 360],
                "startColor": {"min": "#FF3B6B", "max": "#3BD1FF"}, "gravityModifier": 0.5, "drag": 0.9,
                "playOnAwake": False},
   {"rateOverTime": 30, "bursts": [{"time": 0, "count": 120}]}, {"shapeType": "Cone", "angle": 35, "radius": 0.5},
   col=[{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.85, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
   material='fx_confetti')

# ---- the look demo: every figure in a telling state, for a screenshot ----
# The screenshot is taken 40 frames in: one-shot states are slowed to show mid-way.
def anim_state(state, speed=1): return [{"path": "", "type": "Animator", "fields": {"_defaultState": state, "_speed": speed}}]
def inst(tpl, name, pos, rot=None, overrides=None):
    o = {"template": tpl, "name": name, "position": pos}
    if rot: o["rotation"] = rot
    if overrides: o["overrides"] = overrides
    return o
def mesh(name, m, material, pos, scale, rot=None, children=None):
    o = {"name": name, "position": pos, "scale": scale, "components": [
        {"type": "MeshFilter", "fields": {"_mesh": m}},
        {"type": "MeshRenderer", "fields": {"_material": f"materials/{material}"}}]}
    if rot: o["rotation"] = rot
    if children: o["children"] = children
    return o
def label(name, text, pos, size=40, color="#FFFFFF", char=0.1, parent_scale=None):
    """A text label; under a parent stretched by `parent_scale` it takes the inverse scale,
    so its letters keep their own shape instead of being drawn out into streaks."""
    o = {"name": name, "position": pos, "components": [{"type": "TextMesh", "fields": {
        "_text": text, "_fontSize": size, "_characterSize": char, "_color": color}}]}
    if parent_scale: o["scale"] = [round(1 / s, 6) for s in parent_scale]
    return o
def head(name, pos, level, material, scale):
    return mesh(name, 'Sphere', material, pos, [scale] * 3, children=[
        label('Level', str(level), [0, 0, -0.52], size=40, char=0.05, color="#FFFFFF")])
def fx(tpl, name, pos, rot=None):
    return inst(f'effects/{tpl}', name, pos, rot, overrides=[{"path": "", "type": "ParticleSystem", "fields": {
        "_main": {"playOnAwake": True, "looping": True}}}])

kids = [inst('pieces/track_piece', f'Track_{i}', [0, 0, 10 + 20 * i]) for i in range(-1, 3)]
# Runners in their states, with their heads on the head point height.
runners = [('Run', [0, 0, 2], 12, 0.7, 1), ('Charge', [-2.3, 0, 5], 35, 1.0, 1), ('Throw', [2.3, 0, 5], 20, 0.8, 0.21)]
for state, pos, lvl, s, speed in runners:
    kids.append(inst('figures/runner', f'Runner_{state}', pos, overrides=anim_state(state, speed)))
    dz = 0.15 if state != 'Throw' else 0.9
    kids.append(head(f'Head_{state}', [pos[0], 1.48 + s / 2 - 0.1, pos[2] + (0.25 if state == 'Charge' else 0) + (0.6 if state == 'Throw' else 0)], lvl, 'head_player', s))
kids.append(fx('dust', 'Dust', [0, 0.05, 1.8]))
kids.append(fx('level_sparkle', 'Sparkle', [-2.3, 2.0, 5.2]))
# Enemies face the runner.
enemies = [('Guard', [-2.2, 0, 12], 15), ('Butt', [2.2, 0, 12], 40), ('Death', [0, 0, 16], 8)]
for state, pos, lvl in enemies:
    speed = 0.375 if state == 'Butt' else 1
    kids.append(inst('figures/enemy', f'Enemy_{state}', pos, [0, 180, 0], overrides=anim_state(state, speed)))
    if state != 'Death':
        kids.append(head(f'EnemyHead_{state}', [pos[0], 1.95, pos[2]], lvl, 'head_enemy', 0.85))
kids.append(fx('hit_burst', 'HitBurst', [2.2, 1.9, 11.3]))
# Gates.
for side, x, mat, text in (('Plus', -2, 'gate_plus', '+5'), ('Minus', 2, 'gate_minus', '÷2')):
    kids.append(mesh(f'Gate{side}', 'Cube', mat, [x, 1.3, 24], [3.7, 2.6, 0.12], children=[
        label('Text', text, [0, 0.05, -0.8], size=60, char=0.13, parent_scale=[3.7, 2.6, 0.12])]))
    kids.append(mesh(f'Gate{side}Post', 'Cube', 'gate_frame', [x * 2.06, 1.4, 24], [0.22, 2.8, 0.22]))
kids.append(mesh('GateMidPost', 'Cube', 'gate_frame', [0, 1.4, 24], [0.22, 2.8, 0.22]))
kids.append(mesh('GateTop', 'Cube', 'gate_frame', [0, 2.8, 24], [8.4, 0.22, 0.22]))
kids.append(inst('figures/bar', 'Bar', [0, 0, 31], overrides=anim_state('LeftSwing', 0.38)))
# End blocks, rising, numbered.
for i in range(6):
    h = 0.4 + 0.25 * i
    kids.append(mesh(f'EndBlock_{i}', 'Cube', f'end_block_{i}', [0, h / 2, 37 + 2.2 * i], [7.6, h, 2.0], children=[
        label('Num', f'x{i + 1}', [0, 0, -0.51], size=40, char=0.14 * h, parent_scale=[7.6, h, 2.0])]))
kids.append(fx('confetti', 'Confetti', [0, 0.2, 35], [-20, 0, 0]))
kids.append(inst('figures/runner', 'Runner_Finish', [0, 0, 19.5], [0, 180, 0], overrides=anim_state('Finish')))
kids.append(head('Head_Finish', [0, 1.9, 19.5], 99, 'head_player', 0.8))
kids.append({"template": "prefabs/scenery", "name": "Scenery"})
w('stages/look_demo.json', {"objects": [{"name": "LookDemo", "children": kids}]})

w('scenes/LookDemo.json', {"objects": [
  {"name": "Camera", "position": [0, 5.2, -5.5], "rotation": [20, 0, 0],
   "components": [{"type": "Camera", "fields": {"_isMain": True, "_fieldOfView": 60}}]},
  {"name": "RenderSettings", "components": [{"type": "SceneRenderSettings", "fields": {
      "_fog": True, "_fogColor": [0.8, 0.9, 0.97, 1], "_fogStartDistance": 50, "_fogEndDistance": 260,
      "_skybox": "materials/sky", "_ambientLight": [0.55, 0.55, 0.6, 1]}}]},
  {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"_intensity": 1}}]},
  {"template": "stages/look_demo", "name": "LookDemo"}]})
