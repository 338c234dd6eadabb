#!/usr/bin/env python3
# tools/make_freedig_scene.py — builds content/scenes/FreeDig.json from the gameplay scene, so
# the free-dig site keeps the levels' machine, controls, camera, settings, help, keys, layout
# and pause and complete panels as they change. The levels, their ads, the level picker, the
# colour strip, the briefing, level 1's tutorial and GameManager are left out: the site's own
# FreeDigSite takes GameManager's buttons. Run from the repository root after changing the
# gameplay scene's HUD or overlays:  python3 tools/make_freedig_scene.py
import json, copy, math, os
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
src = json.load(open(os.path.join(root, 'content/scenes/Gameplay.json')))
objs = {o['name']: copy.deepcopy(o) for o in src['objects']}

SITE = "FreeDig"
def retarget(node):
    """GameManager's buttons become the site's own."""
    if isinstance(node, dict):
        if node.get('target') == 'GameManager' and node.get('component') == 'GameManager':
            op = node['op']
            m = {'btn_pause': 'btn_pause', 'btn_resume': 'btn_resume', 'btn_MainMenu': 'btn_MainMenu',
                 'btn_Replay': 'btn_ResetSite', 'btn_Next': 'btn_NextJob'}
            node['target'] = SITE; node['component'] = 'FreeDigSite'; node['op'] = m[op]
        for v in node.values(): retarget(v)
    elif isinstance(node, list):
        for v in node: retarget(v)

def child(o, name): return [c for c in o.get('children', []) if c['name'] == name][0]
def drop(o, names): o['children'] = [c for c in o.get('children', []) if c['name'] not in names]

site = objs['Site']
sun = child(site, 'Sun'); lighting = child(site, 'Lighting')
grass = {"mesh": "box", "material": {"color": [0.92, 0.95, 0.88, 1], "texture": "textures/ground/grass.png", "mainTextureScale": [40, 40]}, "castShadows": False}
def frame(name, pos, scale):
    g = copy.deepcopy(grass); g["material"]["mainTextureScale"] = [scale[0] / 5, scale[2] / 5]
    return {"name": name, "transform": {"position": pos, "scale": scale}, "mesh": g, "collider": {"size": [1, 1, 1]}}
# The soil is 40 x 40 m at y 0; the yard around it is grass whose top is level with the soil's edge.
ground = {"name": "Site", "children": [sun, lighting,
    frame("YardNorth", [0, -0.5, 60], [160, 1, 80]), frame("YardSouth", [0, -0.5, -60], [160, 1, 80]),
    frame("YardEast", [60, -0.5, 0], [80, 1, 40]), frame("YardWest", [-60, -0.5, 0], [80, 1, 40])]}

soilMat = {"color": [0.80, 0.66, 0.50, 1], "texture": "textures/ground/dirt.png"}
freshMat = {"color": [0.50, 0.38, 0.27, 1], "texture": "textures/ground/dirt.png"}
paintMat = {"color": [1.0, 0.42, 0.05, 1]}  # marking spray on the soil: a job's outline
soil = {"name": "Soil", "components": [{"type": "SoilTerrain", "nodes": 161, "spacing": 0.25, "floorDepth": 3,
        "reposeAngle": 35, "patchCells": 16, "settled": soilMat, "fresh": freshMat, "paint": paintMat, "dust": "Soil/Dust",
        "mounds": [[9, 6, 6.5, 1.2], [-11, -9, 3.5, 0.8], [12, -12, 5, 1.4], [-8, 12, 3, -0.6]]}],
        "children": [{"name": "Dust", "components": [{"type": "ParticleEmitter", "preset": "dust", "radius": 0.4, "sizeScale": 1.2}]}]}

rear = "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Arrow4/Bracket/Bucket"
front = "Machine/Loader/Arm/Shape/Plate/Shape/Bucket"
buckets = {"name": "SoilBuckets", "children": [
    {"name": "Rear", "components": [{"type": "SoilBucket", "blade": rear, "load": rear + "/Load",
        "readout": "Canvas/HUD/GamePlay/SoilReadout/Rear", "title": "REAR", "capacity": 0.25,
        "edges": [[-0.3, -0.70, 0.45], [0.3, -0.70, 0.45], [-0.3, -0.69, 0.15], [0.3, -0.69, 0.15],
                  [-0.3, -0.68, -0.15], [0.3, -0.68, -0.15]],
        "openAxis": [0, 0.61, 0.79], "holdAll": 0.6, "holdNone": 0.0, "pourPoint": [0, -0.55, 0.45]}]},
    {"name": "Front", "components": [{"type": "SoilBucket", "blade": front + "/Clam/Shape", "body": front,
        "gate": front + "/Clam", "loadCenter": [0, -0.52, 0.36], "loadSize": [2.2, 0.36, 0.62], "readout": "Canvas/HUD/GamePlay/SoilReadout/Front", "title": "FRONT",
        "capacity": 0.9,
        "edges": [[-1.15, -0.75, 0.82], [1.15, -0.75, 0.82], [-1.15, -0.75, 0.4], [1.15, -0.75, 0.4]],
        "openAxis": [0, 0.6, 0.8], "pourPoint": [0, -0.6, 0.8]}]}]}

def stake(name, pos):
    return {"name": name, "transform": {"position": pos, "scale": [0.08, 1.2, 0.08]},
            "mesh": {"mesh": "box", "material": {"color": [1, 0.45, 0.1, 1]}}}
def line(name, a, b, color=[1, 1, 1, 1]):
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz); yaw = math.degrees(math.atan2(dx, dz))
    return {"name": name, "transform": {"position": [(a[0] + b[0]) / 2, 0.9, (a[2] + b[2]) / 2], "rotation": [0, yaw, 0],
            "scale": [0.03, 0.03, length]}, "mesh": {"mesh": "box", "material": {"color": color}, "castShadows": False}}
def marker(name, pos):
    """Where the job is, seen from anywhere on the site: a dot with the distance."""
    return {"name": name, "transform": {"position": pos}, "components": [{"type": "ScreenMarker", "color": [1, 0.45, 0.1, 1]}]}
def post(name, x, z, depth):
    """A depth post at the trench's end: orange above the ground, white below it down to the
    bottom the job asks for, where a red foot shows when the trench is deep enough."""
    return {"name": name, "children": [
        {"name": "Top", "transform": {"position": [x, 0.35, z], "scale": [0.1, 0.7, 0.1]}, "mesh": {"mesh": "box", "material": {"color": [1, 0.45, 0.1, 1]}}},
        {"name": "Below", "transform": {"position": [x, -depth / 2, z], "scale": [0.08, depth, 0.08]}, "mesh": {"mesh": "box", "material": {"color": [0.95, 0.95, 0.95, 1]}, "castShadows": False}},
        {"name": "Foot", "transform": {"position": [x, -depth + 0.03, z], "scale": [0.5, 0.06, 0.25]}, "mesh": {"mesh": "box", "material": {"color": [0.9, 0.1, 0.08, 1]}, "castShadows": False}}]}
# Jobs: a trench along x = -6 from z = -4 to z = 8, and a pad over the eastern mound. Each is
# sprayed on the ground while chosen (SoilJob's outline) and has a marker over it.
t0, t1, tw, td = [-6, 0, -4], [-6, 0, 8], 0.75, 1.0
trench = {"name": "Trench", "active": False, "transform": {"position": [0, 0, 0]},
    "components": [{"type": "SoilJob", "kind": "trench", "title": "Trench", "from": t0, "to": t1, "width": tw, "depth": td,
        "bar": "Canvas/HUD/GamePlay/Progress/FillBar", "label": "Canvas/HUD/GamePlay/Progress/Label"}],
    "children": [stake("StakeA", [t0[0], 0.6, t0[2] - 0.3]), stake("StakeB", [t1[0], 0.6, t1[2] + 0.3]),
                 post("PostA", t0[0], t0[2] + 0.1, td), post("PostB", t1[0], t1[2] - 0.1, td),
                 line("LineL", [t0[0] - tw / 2, 0, t0[2]], [t1[0] - tw / 2, 0, t1[2]]),
                 line("LineR", [t0[0] + tw / 2, 0, t0[2]], [t1[0] + tw / 2, 0, t1[2]]),
                 marker("Marker", [t0[0], 2.0, (t0[2] + t1[2]) / 2])]}
pc, ph = [9, 0, 6], [3, 3]
corners = [[pc[0] - ph[0], 0, pc[2] - ph[1]], [pc[0] + ph[0], 0, pc[2] - ph[1]], [pc[0] + ph[0], 0, pc[2] + ph[1]], [pc[0] - ph[0], 0, pc[2] + ph[1]]]
pad = {"name": "Pad", "active": False,
    "components": [{"type": "SoilJob", "kind": "pad", "title": "Pad", "center": pc, "halfSize": ph, "level": 0, "tolerance": 0.12,
        "bar": "Canvas/HUD/GamePlay/Progress/FillBar", "label": "Canvas/HUD/GamePlay/Progress/Label"}],
    "children": [stake("Stake%d" % i, [c[0], 0.6, c[2]]) for i, c in enumerate(corners)] +
                [line("Line%d" % i, corners[i], corners[(i + 1) % 4], [0.2, 0.9, 1, 1]) for i in range(4)] +
                [marker("Marker", [pc[0], 3.0, pc[2]])]}
jobs = {"name": "Jobs", "children": [trench, pad]}

site_ctl = {"name": SITE, "components": [{"type": "FreeDigSite", "terrain": "Soil", "pnGamePlay": "Canvas/HUD/GamePlay",
    "pnPause": "Overlay/Pause", "pnLevelComplete": "Overlay/LevelComplete", "completeText": "Overlay/LevelComplete/Panel/Title",
    "jobBar": "Canvas/HUD/GamePlay/Progress", "jobBarText": "Canvas/HUD/GamePlay/Progress/Label",
    "pnConfirmReset": "Overlay/ConfirmReset", "jobs": ["Jobs/Trench", "Jobs/Pad"],
    "jobButtons": ["Canvas/HUD/GamePlay/JobChoice/Free", "Canvas/HUD/GamePlay/JobChoice/Trench", "Canvas/HUD/GamePlay/JobChoice/Pad"],
    "chosenColor": [0.949, 0.718, 0.02, 1.0], "otherColor": [0.1, 0.1, 0.12, 0.8]}]}

machine = objs['Machine']
machine['components'] = []
machine['transform'] = {"position": [0, 0.05, -4], "rotation": [0, 0, 0]}
camera = objs['CameraRig']; camera['transform'] = {"position": [0, 4, -16]}
camera['camera']['farClipPlane'] = 400

backkeys = objs['BackKeys']
bk = [c for c in backkeys['components'] if c['type'] == 'BackKey'][0]
bk['steps'] = [s for s in bk['steps'] if s['panel'] not in ('Overlay/LevelSelection', 'Overlay/GameOver', 'Canvas/HUD/GamePlay/Briefing', 'Canvas/HUD/ColorStrip')]
# Esc on the reset question is CANCEL.
bk['steps'].insert(0, {"panel": "Overlay/ConfirmReset", "onBack": [{"target": SITE, "component": "FreeDigSite", "op": "btn_ResetCancel", "args": []}]})

canvas = objs['Canvas']
drop(canvas, ['Tutorial', 'Markers'])  # level 1's guided first run; the levels' world markers
# The site's own marker layer: the chosen job's marker, with its distance from the machine.
canvas['children'].append({"name": "Markers", "components": [{"type": "MarkerLayer", "distanceFrom": "Machine"}]})
hud = child(canvas, 'HUD'); drop(hud, ['ColorStrip'])
gp = child(hud, 'GamePlay')
drop(gp, ['LevelsButton', 'PaintButton', 'BriefingButton', 'Briefing', 'Task1'])
prog = child(gp, 'Progress'); prog['components'] = []
for c in prog['children']:
    if c['name'] == 'LabelShadow': prog['children'].remove(c)
helpb = child(gp, 'HelpButton')
helpb['button']['onClick'] = [e for e in helpb['button']['onClick'] if e['component'] != 'saveposition']
def button(name, pos, size, label, calls, color=[0.1, 0.1, 0.12, 0.8], anchor=[0, 1], font=30, textColor=[1, 1, 1, 1]):
    return {"name": name, "ui": {"anchorMin": anchor, "anchorMax": anchor, "pivot": [0.5, 0.5], "anchoredPosition": pos, "sizeDelta": size},
            "image": {"color": color}, "button": {"onClick": calls},
            "children": [{"name": "Label", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                          "text": {"text": label, "fontSize": font, "color": textColor, "alignment": "MiddleCenter", "bold": True, "raycastTarget": False}}]}
call = lambda op, args=[]: {"target": SITE, "component": "FreeDigSite", "op": op, "args": args}
jobsbar = {"name": "JobChoice", "ui": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0, 1], "anchoredPosition": [-60, -86], "sizeDelta": [460, 70]},
    "children": [button("Free", [70, -35], [140, 64], "FREE", [call("ChooseJob", [0])], anchor=[0, 1]),
                 button("Trench", [225, -35], [150, 64], "TRENCH", [call("ChooseJob", [1])], anchor=[0, 1]),
                 button("Pad", [375, -35], [130, 64], "PAD", [call("ChooseJob", [2])], anchor=[0, 1])]}
reset = button("ResetSite", [720, -60], [220, 90], "RESET SITE", [call("btn_ResetSite")], color=[0.55, 0.2, 0.12, 0.9], font=30)
def readout(name, pos, text):
    return {"name": name, "ui": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": pos, "sizeDelta": [420, 44]},
            "text": {"text": text, "fontSize": 30, "color": [1, 1, 1, 1], "alignment": "MiddleLeft", "bold": True, "raycastTarget": False}}
soilReadout = {"name": "SoilReadout", "ui": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0, 1], "anchoredPosition": [-60, -164], "sizeDelta": [460, 110]},
    "image": {"color": [0.08, 0.08, 0.1, 0.6], "raycastTarget": False},
    "children": [readout("Rear", [16, 58], "REAR 0.00 m\u00b3"), readout("Front", [16, 10], "FRONT 0.00 m\u00b3")]}
gp['children'] += [jobsbar, reset, soilReadout]

overlay = objs['Overlay']
drop(overlay, ['LevelSelection', 'GameOver', 'Demo', 'BlackScreen'])
pause = child(overlay, 'Pause'); panel = child(pause, 'Panel'); drop(panel, ['MoreFun'])
child(child(panel, 'Replay'), 'Label')['text']['text'] = 'RESET SITE'
def card_button(name, pos, label, calls, color, textColor):
    b = button(name, pos, [320, 100], label, calls, color=color, anchor=[0.5, 0], font=44, textColor=textColor)
    return b
confirm = {"name": "ConfirmReset", "active": False, "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
    "children": [
        {"name": "Dim", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}, "image": {"color": [0.02, 0.03, 0.05, 0.45]}},
        {"name": "Card", "ui": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [1000, 480]},
         "image": {"color": [0.078, 0.106, 0.149, 0.96]}, "children": [
            {"name": "Heading", "ui": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -50], "sizeDelta": [900, 90]},
             "text": {"text": "RESET THE SITE?", "fontSize": 60, "color": [1.0, 0.788, 0.235, 1.0], "bold": True, "alignment": "MiddleCenter", "raycastTarget": False}},
            {"name": "Body", "ui": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, 20], "sizeDelta": [880, 150]},
             "text": {"text": "All the digging is undone: the ground, both buckets and the machine go back to how the site started.", "fontSize": 32, "color": [1, 1, 1, 1], "alignment": "MiddleCenter", "wrap": True, "raycastTarget": False}},
            card_button("Cancel", [-190, 90], "CANCEL", [call("btn_ResetCancel")], [0.949, 0.718, 0.02, 1.0], [0.078, 0.102, 0.141, 1.0]),
            card_button("Reset", [190, 90], "RESET", [call("btn_ResetConfirmed")], [0.478, 0.18, 0.18, 1.0], [1.0, 0.835, 0.29, 1.0])]}]}
overlay['children'].append(confirm)
lc = child(overlay, 'LevelComplete'); lp = child(lc, 'Panel')
child(lp, 'Title')['text']['text'] = 'JOB COMPLETE!'
child(lp, 'Star')['image']['fillAmount'] = 1
child(child(lp, 'Replay'), 'Label')['text']['text'] = 'RESET'
child(child(lp, 'Next'), 'Label')['text']['text'] = 'NEXT JOB'

for c in objs['Settings']['components']:
    if c['type'] == 'SoundOnOff': c['obj'] = [o for o in c['obj'] if o.startswith('Machine')]
scene = {"name": "FreeDig", "objects": [site_ctl, ground, soil, machine, buckets, jobs, camera, objs['KeyPress'], backkeys,
                                        objs['Settings'], canvas, overlay]}
retarget(scene)
with open(os.path.join(root, 'content/scenes/FreeDig.json'), 'w') as out:
    json.dump(scene, out, indent=1)
    out.write('\n')
