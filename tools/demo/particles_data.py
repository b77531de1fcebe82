#!/usr/bin/env python3
"""Writes the demo particle effects under Game/Data/Particles: one folder per effect with its
SettingsParticleEffect.xml, small TGA textures drawn here, a point file for the spline emitters and a small
model for the model particles (through the shared writers of assets.py). The output is committed."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assets  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Game", "Data", "Particles")


def generate(game_folder):
    """Writes the effect folders under game_folder/Data/Particles (tools/make-demo-data calls it)."""
    global ROOT
    ROOT = os.path.join(game_folder, "Data", "Particles")
    main()
DATA = "Data\\Particles\\"


def radial(size, color, power=2.0):
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c) / (size / 2.0)
        a = max(0.0, 1.0 - d) ** power
        return color + (int(255 * a),)
    return pixel


def star(size):
    c = (size - 1) / 2.0

    def pixel(x, y):
        dx, dy = abs(x - c), abs(y - c)
        d = math.hypot(dx, dy) / (size / 2.0)
        ray = max(0.0, 1.0 - min(dx, dy) / 1.5) * max(0.0, 1.0 - d)
        core = max(0.0, 1.0 - d * 2.5)
        a = min(1.0, ray + core)
        return (255, 250, 210, int(255 * a))
    return pixel


def bird_strip(frames, size):
    """A strip of wing-beat frames side by side: a body and two wings at a different angle per frame."""
    def pixel(x, y):
        f, lx = divmod(x, size)
        c = (size - 1) / 2.0
        lift = math.sin(2 * math.pi * f / frames) * size * 0.3
        body = abs(lx - c) < 2 and abs(y - c) < 3
        wing = abs(y - (c - lift * (1 - abs(lx - c) / c))) < 1.5 and abs(lx - c) < c - 1
        return (40, 40, 50, 255 if (body or wing) else 0)
    return pixel


def fish_strip(frames, width, height):
    """A flying fish seen from above, in frames side by side, its head at the top of each frame (a particle turned
    along its flight has its picture's top ahead): a silver-blue body with a dark outline, a forked tail and the two
    wing fins spread, beating from frame to frame (the same left and right, so that it reads the same whichever
    way it flies)."""
    from PIL import Image, ImageDraw
    k = 4
    strip = Image.new("RGBA", (frames * width * k, height * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(strip)
    W, H = width * k, height * k
    for f in range(frames):
        cx = f * W + W / 2
        beat = 0.5 + 0.5 * math.cos(2 * math.pi * f / frames)  # 1 spread wide, 0 folded
        reach = W * (0.16 + 0.32 * beat)
        at = lambda across, along: (cx + across * W, along * H)  # along: 0 the head's end, 1 the tail's
        for sign in (-1, 1):  # the wing fins, drawn under the body
            d.polygon([at(0, 0.38), at(sign * reach / W, 0.64), at(sign * reach / W * 0.8, 0.7), at(0, 0.6)],
                      fill=(210, 236, 252, 230), outline=(40, 60, 90, 255))
        d.polygon([at(0, 0.8), at(-0.3, 0.97), at(0, 0.9), at(0.3, 0.97)], fill=(44, 74, 124, 255),
                  outline=(30, 45, 70, 255))
        d.ellipse((cx - W * 0.15, H * 0.03, cx + W * 0.15, H * 0.86), fill=(110, 165, 215, 255),
                  outline=(30, 45, 70, 255), width=k)
        d.ellipse((cx - W * 0.05, H * 0.1, cx + W * 0.05, H * 0.7), fill=(190, 225, 245, 255))
        for side in (-1, 1):
            d.ellipse((cx + side * W * 0.07 - W * 0.035, H * 0.1, cx + side * W * 0.07 + W * 0.035, H * 0.15),
                      fill=(20, 24, 40, 255))
    small = strip.resize((frames * width, height), Image.LANCZOS).load()
    return lambda x, y: small[x, y]


def cloud(width, height):
    def pixel(x, y):
        a = 0.0
        for cx, cy, r in ((0.3, 0.6, 0.3), (0.55, 0.45, 0.35), (0.78, 0.62, 0.25)):
            d = math.hypot(x / width - cx, (y / height - cy) * height / width * 2) / r
            a = max(a, max(0.0, 1.0 - d) ** 0.7)
        return (250, 250, 255, int(200 * a))
    return pixel


# --- XML writing ------------------------------------------------------------------------------------------

def attrs(d):
    return "".join(f' {k}="{v}"' for k, v in d.items())


def key(name, **a):
    return f"<{name}{attrs(a)}/>"


def value(name, v):
    return key(name, Value=v)


def pair(name, value_attrs, variation_attrs=None):
    inner = f"<Value{attrs(value_attrs)}/>"
    if variation_attrs:
        inner += f"<Variation{attrs(variation_attrs)}/>"
    return f"<{name}>{inner}</{name}>"


USED_MODIFIERS = set()


def modifier(kind, *keys, **common):
    USED_MODIFIERS.add(kind)
    body = "".join(value(k, v) for k, v in common.items()) + "".join(keys)
    return f'<Modifier ModifierType="{kind}">{body}</Modifier>'


def spline_block(name, *curves):
    body = "".join("<Spline>" + "".join(key("Point", X=x, Y=y) for x, y in c) + "</Spline>" for c in curves)
    return f"<{name}>{body}</{name}>"


def emitter(kind, count, *keys, modifiers=()):
    body = "".join(keys)
    if modifiers:
        body += "<Modifiers>" + "".join(modifiers) + "</Modifiers>"
    return f'<Emitter EmitterType="{kind}" ParticlesCount="{count}">{body}</Emitter>'


def effect(folder, name, emitters, position=(0, 0, 0), speed=1.0):
    os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
    x, y, z = position
    text = ('<?xml version="1.0" encoding="utf-8"?>\n<ParticleEffect>\n <EffectSettings>\n'
            f'  {value("EffectName", name)}\n  {value("Author", "Varrowmere")}\n'
            f'  {value("Description", name + " (demo)")}\n  {key("Position", X=x, Y=y, Z=z)}\n'
            f'  {value("KoefSpeedTime", speed)}\n  <Emitters>\n')
    for e in emitters:
        text += "   " + e + "\n"
    text += "  </Emitters>\n </EffectSettings>\n</ParticleEffect>\n"
    with open(os.path.join(ROOT, folder, "SettingsParticleEffect.xml"), "w") as f:
        f.write(text)


def texture_keys(name, file, life=(1.0, 0.2), per_tick=(1, 0), ticks=20, **extra):
    keys = [value("EmitterName", name), value("ParticleType", "Texture"), value("FileName", DATA + file),
            key("ParticleLiveTime", Value=life[0], Variation=life[1]),
            key("ParticlesPerTick", Value=per_tick[0], Variation=per_tick[1]), value("TicksPerSecond", ticks)]
    extras = [extra[k] for k in sorted(extra)]
    # The release colour defaults to black: give every demo emitter white unless it sets its own.
    if not any("ReleaseMaskColor" in e for e in extras):
        keys.append(pair("ReleaseMaskColor", dict(Red=1, Green=1, Blue=1)))
    return keys + extras


def main():
    tex = os.path.join(ROOT, "Textures")
    os.makedirs(tex, exist_ok=True)
    assets.tga(os.path.join(tex, "star.tga"), 32, 32, star(32))
    assets.tga(os.path.join(tex, "spark.tga"), 16, 16, radial(16, (255, 230, 160), 1.5))
    assets.tga(os.path.join(tex, "glow.tga"), 32, 32, radial(32, (255, 255, 255), 2.5))
    assets.tga(os.path.join(tex, "dust.tga"), 8, 8, radial(8, (230, 210, 170), 1.0))
    assets.tga(os.path.join(tex, "cloud.tga"), 64, 32, cloud(64, 32))
    assets.tga(os.path.join(tex, "bird_strip.tga"), 8 * 16, 16, bird_strip(8, 16))
    assets.tga(os.path.join(tex, "fish_strip.tga"), 8 * 48, 64, fish_strip(8, 48, 64))
    # A gentle arc of points for the spline emitters and a small ring model for the model particles.
    arc = [(-300 + 100 * i, 0, 250 + 40 * math.sin(i * 0.9)) for i in range(7)]
    path = assets.Gltf()
    path.add_points_node("clouds_path", arc)
    path.write(os.path.join(tex, "clouds_path.QIVP"))
    # The flying fish's wake: a short line of points just behind the fish, for its spline emitter.
    wake = assets.Gltf()
    wake.add_points_node("fish_wake", [(-10 * i, 0, 3 * math.sin(i)) for i in range(5)])
    wake.write(os.path.join(tex, "fish_wake.QIVP"))
    ring = [(math.cos(a) * r, 0, math.sin(a) * r) for a in [i * math.pi / 4 for i in range(8)] for r in (6, 10)]
    uvs = [(0.5 + p[0] / 20, 0.5 - p[2] / 20) for p in ring]
    idx = []
    for i in range(8):
        a, b, c, d = 2 * i, 2 * i + 1, (2 * i + 2) % 16, (2 * i + 3) % 16
        idx += [a, b, c, c, b, d]
    model = assets.Gltf()
    model.add_mesh_node("ring", [dict(positions=ring, uvs=uvs, indices=idx, texture=DATA + "Textures\\glow.tga",
                                      renderSetting="MT_PARTICLE")])
    model.write(os.path.join(tex, "ring.qivm"))
    spline = [value("SplineFileName", DATA + "Textures\\clouds_path.QIVP"), value("SplineName", "clouds_path")]

    def speed(length, angle=0.0, vlen=0.0, vangle=0.0, x=0.0, z=0.0):
        return pair("ReleaseSpeed", dict(X=x, Y=0, Z=z, Len=length, Angle=angle), dict(Len=vlen, Angle=vangle))

    fade = modifier("OpacityModifierType", value("InitialOpacity", 1), value("UltimateOpacity", 0))

    # The hint's stars: the panel flies the effect from its hint button to the target and circles it there
    # until it lets the effect die out after 3.5 s, so the stars are emitted for all of that time: a shorter
    # window left the trail dark before it reached a far target.
    effect("Hint-shows_objects_STAR", "Hint star", [emitter("P", 64, *texture_keys(
        "Star", "Textures\\star.tga", life=(0.8, 0.2), per_tick=(2, 1), ticks=30,
        a=value("EmitLiveTime", 3.5), b=speed(60, 0, 20, 3.1416), c=key("OffsetStartPosition", X=8, Y=0, Z=8),
        d=pair("ReleaseMaskColor", dict(Red=1, Green=0.95, Blue=0.7), dict(Red=0, Green=0.05, Blue=0.2)),
        e=key("ReleaseRotation", Value=0, Variation=3.1416, Steps=0)), modifiers=[
            fade,
            modifier("ScaleInterpolatorModifierType", value("InitialScale", 0.2), value("MiddleScale", 1.2),
                     value("MiddlePosition", 0.3), value("FinalScale", 0.4)),
            modifier("ColorInterpolatorModifierType", key("InitialColor", Red=1, Green=1, Blue=1),
                     key("MiddleColor", Red=1, Green=0.9, Blue=0.5), value("MiddlePosition", 0.5),
                     key("FinalColor", Red=1, Green=0.6, Blue=0.2)),
            modifier("RotationModifierType", value("RotationRate", 2.0))])])

    # The panel's notebook glint: pulsing glows.
    effect("Bloknot", "Notebook glint", [emitter("P", 48, *texture_keys(
        "Glow", "Textures\\glow.tga", life=(1.2, 0.3), ticks=10,
        a=value("EmitLiveTime", 1.5), b=key("OffsetStartPosition", X=30, Y=0, Z=20),
        c=pair("ReleaseMaskColor", dict(Red=0.2, Green=0.2, Blue=0.2))), modifiers=[
            modifier("ColorModifierType", key("InitialColor", Red=1, Green=0.9, Blue=0.6),
                     key("UltimateColor", Red=0.6, Green=0.8, Blue=1)),
            modifier("OpacityOscillatorModifierType", value("Frequency", 3), value("MinimumOpacity", 0.2),
                     value("MaximumOpacity", 1)),
            modifier("ScaleOscillatorModifierType", value("Frequency", 2), value("MinimumScale", 0.6),
                     value("MaximumScale", 1.1))])])

    # Play window button: sparks leaving a line at right angles to both sides, after a short delay.
    effect("SP_playWindowButton", "Play button sparks", [emitter("Line", 120, *texture_keys(
        "Sparks", "Textures\\spark.tga", life=(1.0, 0.3), per_tick=(2, 0), ticks=25,
        a=value("EmitStartTime", 0.2), b=value("EmitLiveTime", 2.0), c=speed(-60, 0, 10),
        d=pair("ReleaseImpulse", dict(X=0, Y=0, Z=0, Len=30, Angle=0)),
        e=key("ReleaseResistance", Value=0.002, Variation=0.001), f=value("ParticleInertionPercent", 50),
        g=value("Length", 160), h=value("Angle", 0), i=value("Rectilinear", "true"), j=value("EmitBothWays", "true"),
        k=key("ReleaseOpacityOverlay", Value=0.6, Variation=0.2)), modifiers=[
            fade,
            modifier("ColorMergeModifierType", key("MergeColor", Red=1, Green=0.5, Blue=0.1)),
            modifier("ScaleMergeModifierType", value("MergeScale", 0.3), value("MergeCoefficient", 0.5)),
            modifier("DampingModifierType", value("DampingCoefficient", 0.5)),
            modifier("SpeedClampModifierType", value("MaximumSpeed", 90))])])

    # The diary's glints: glows with an overlay pass (two draw calls), along the book's top edge, clear of
    # the pages' text.
    effect("Zelquax_dnevnikBliki", "Diary glints", [emitter("P", 40, *texture_keys(
        "Glints", "Textures\\glow.tga", life=(1.5, 0.5), ticks=8,
        a=value("EmitLiveTime", 3), b=key("OffsetStartPosition", X=320, Y=0, Z=6),
        c=key("ReleaseOpacityOverlay", Value=0.8, Variation=0.1)), modifiers=[
            modifier("OpacityInterpolatorModifierType", value("InitialOpacity", 0), value("MiddleOpacity", 1),
                     value("MiddlePosition", 0.4), value("FinalOpacity", 0), value("InitialOpacityOverlay", 0),
                     value("MiddleOpacityOverlay", 1), value("MiddlePositionOverlay", 0.5),
                     value("FinalOpacityOverlay", 0))])], position=(0, 0, 264))

    # Main menu buttons: looping sparkles, each with its own set of modifiers.
    button_mods = {
        "Zelquax_MM_PLAYbutton": [
            modifier("OpacitySplineModifierType", spline_block("SplineOpacity", [(0, 0), (0.2, 1), (1, 0)]),
                     spline_block("SplineOpacityOverlay", [(0, 0.5), (1, 0)])),
            modifier("ScaleFullSplineModifierType", spline_block("ScaleFullSpline", [(0, 0.3), (0.5, 1), (1, 0.2)]))],
        "Zelquax_MM_OPTIONSbutton": [
            fade,
            modifier("ColorSplineModifierType", spline_block("SplinesColor", [(0, 1), (1, 0.8)], [(0, 0.9), (1, 0.5)],
                                                             [(0, 0.6), (1, 0.2)])),
            modifier("ScaleSeparateSplineModifierType", spline_block("SplinesSeparateScale", [(0, 1), (1, 0.3)],
                                                                     [(0, 0.5), (1, 1)]))],
        "Zelquax_MM_EXITbutton": [
            fade, modifier("RadialGravityModifierType", key("Position", X=0, Y=0, Z=0), value("Radius", 120),
                           value("InnerRadius", 6), value("Strength", 40))],
        "Zelquax_MM_ChangePbutton": [
            fade, modifier("RadialForceModifierType", key("Position", X=0, Y=0, Z=0), key("Force", X=0, Y=0, Z=1),
                           value("Radius", 40), value("Strength", 30))],
        "Zelquax_MM_EXTRASbutton": [
            fade, modifier("RectangleForceModifierType", key("Position", X=0, Y=0, Z=20), key("Force", X=1, Y=0, Z=0),
                           value("Width", 80), value("Height", 30), value("Strength", 20))],
        "Zelquax_MM_MoreGbutton": [
            fade, modifier("SingleForceModifierType", value("Frequency", 4), value("Amplitude", 120),
                           value("Rotation", 1.5708)),
            modifier("TrajectoryRotationModifierType", value("RotationOffset", 0)),
            modifier("RotationRateModifierType", value("InitialRate", 0), value("FinalRate", 3.1416),
                     StartTime=0.2, EndTime=0.9)],
    }
    for folder, mods in button_mods.items():
        effect(folder, folder.split("_")[-1], [emitter("Line", 80, *texture_keys(
            "Sparkles", "Textures\\spark.tga", life=(1.2, 0.4), ticks=30,
            a=value("Length", 140), b=speed(25, 0, 10, 3.1416),
            c=key("ReleaseOpacityNormal", Value=1, Variation=0.2)), modifiers=mods)])

    # Dust rising from the bottom of the main menu, falling back under gravity.
    effect("Zelquax_MM_parVniz", "Menu dust", [emitter("P", 200, *texture_keys(
        "Dust", "Textures\\dust.tga", life=(4, 1), ticks=25,
        a=key("EmitterPosition", X=0, Y=0, Z=-300), b=key("OffsetStartPosition", X=400, Y=0, Z=10),
        c=speed(40, 0, 15, 0.4),
        d=pair("ReleaseScale", dict(X=1, Y=1, Z=1), dict(X=0.5, Y=0, Z=0.5))), modifiers=[
            fade, modifier("LinearGravityModifierType", key("Gravity", X=0, Y=0, Z=-6))])])

    # Clouds drifting from the points of a path, and between them on a closed path.
    effect("Zelqua_3_MM_Oblaka", "Clouds", [emitter("Spline", 40, *spline, value("FromPoints", "true"),
                                                    *texture_keys("Clouds", "Textures\\cloud.tga", life=(8, 2), ticks=2,
                                                                  a=speed(12, 1.5708, 4)), modifiers=[
        modifier("OpacityInterpolatorModifierType", value("InitialOpacity", 0), value("MiddleOpacity", 0.8),
                 value("MiddlePosition", 0.5), value("FinalOpacity", 0))])])
    effect("Zelqua_3_MM_Oblaka1", "Clouds between points", [emitter("Spline", 40, *spline,
                                                                   value("FromPoints", "false"),
                                                                   value("ClosedSpline", "true"),
                                                                   *texture_keys("Clouds", "Textures\\cloud.tga",
                                                                                 life=(8, 2), ticks=2,
                                                                                 a=speed(10, 1.5708, 3)), modifiers=[
        modifier("OpacityInterpolatorModifierType", value("InitialOpacity", 0), value("MiddleOpacity", 0.7),
                 value("MiddlePosition", 0.5), value("FinalOpacity", 0))])])

    # Birds: a strip of eight wing frames, turned along their flight.
    effect("Zelqua_3_MM_Ptici", "Birds", [emitter("P", 12, *texture_keys(
        "Birds", "Textures\\bird_strip.tga", life=(12, 2), ticks=0.5,
        a=value("TextureCadr", 8), b=key("ParticleCadr", Value=0, Variation=8), c=value("SpeedDirection", "true"),
        d=key("EmitterPosition", X=-450, Y=0, Z=200), e=key("OffsetStartPosition", X=0, Y=0, Z=60),
        f=speed(70, 1.5708, 10, 0.15), g=pair("ReleaseMaskColor", dict(Red=1, Green=1, Blue=1))), modifiers=[
            modifier("CadrAnimModifierType", value("DeltaTimeCadr", 0.08), value("BLoop", "true"),
                     value("BReverse", "false"), value("MaxCadr", 8))])])

    # Rings spreading on the water of a hidden-object spot: model particles. The pool puts the effect 40 above
    # the click: the rings stand 40 below the effect, at the click, and grow there.
    effect("K7_H36_krugi", "Rings", [emitter("P", 30, value("EmitterName", "Rings"), value("ParticleType", "Model"),
                                             value("FileName", DATA + "Textures\\ring.qivm"), value("ModelName", "ring"),
                                             value("Smoothing", "true"), key("ParticleLiveTime", Value=1.5, Variation=0),
                                             key("EmitterPosition", X=0, Y=0, Z=-40),
                                             value("TicksPerSecond", 4), speed(0), modifiers=[
        fade, modifier("ScaleModifierType", value("InitialScale", 0.5), value("UltimateScale", 2))])])

    # The flying fish of scene 56: four emitters of every kind (point, line, spline and a frame strip), all close
    # about the flyer: the fish itself (each of its frames lives a tenth of a second, moving on with the flyer
    # and turned along its flight, so that one fish beats its fins along the line), a glow and sparks behind
    # it and the dust of its wake.
    wake = [value("SplineFileName", DATA + "Textures\\fish_wake.QIVP"), value("SplineName", "fish_wake")]
    effect("Zelqua_3_B56_Letuchayashtuka", "Flying fish", [
        emitter("P", 40, *texture_keys("Core", "Textures\\glow.tga", life=(0.35, 0.05), ticks=30,
                                       a=key("ReleaseRotation", Value=0, Variation=3, Steps=0.5)),
                modifiers=[fade, modifier("ScaleModifierType", value("InitialScale", 1), value("UltimateScale", 0.2))]),
        emitter("L", 40, *texture_keys("Trail", "Textures\\spark.tga", life=(0.5, 0.1), ticks=30,
                                       a=value("Length", 16), b=value("Angle", 1.5708), c=speed(12, 3.1416, 4)),
                modifiers=[fade, modifier("LinearGravityModifierType", key("Gravity", X=0, Y=0, Z=-20))]),
        emitter("S", 30, *wake, value("FromPoints", "false"),
                *texture_keys("Wake", "Textures\\dust.tga", life=(0.5, 0.1), ticks=20), modifiers=[fade]),
        emitter("P", 4, *texture_keys("Fish", "Textures\\fish_strip.tga", life=(0.1, 0), ticks=12,
                                      a=value("TextureCadr", 8), b=key("ParticleCadr", Value=0, Variation=8),
                                      c=value("SpeedDirection", "true"), d=value("ParticleInertionPercent", 100)),
                modifiers=[modifier("CadrAnimModifierType", value("DeltaTimeCadr", 0.05), value("BLoop", "true"),
                                    value("BReverse", "false"), value("MaxCadr", 8))])])

    every = {"ColorModifierType", "ColorMergeModifierType", "ColorInterpolatorModifierType", "ColorSplineModifierType",
             "OpacityModifierType", "OpacityInterpolatorModifierType", "OpacityOscillatorModifierType",
             "OpacitySplineModifierType", "ScaleModifierType", "ScaleInterpolatorModifierType",
             "ScaleOscillatorModifierType", "ScaleMergeModifierType", "ScaleFullSplineModifierType",
             "ScaleSeparateSplineModifierType", "RotationModifierType", "RotationRateModifierType",
             "TrajectoryRotationModifierType", "DampingModifierType", "LinearGravityModifierType",
             "RadialForceModifierType", "RadialGravityModifierType", "RectangleForceModifierType",
             "SingleForceModifierType", "SpeedClampModifierType", "CadrAnimModifierType"}
    missing = every - USED_MODIFIERS
    USED_MODIFIERS.clear()
    assert not missing, missing


if __name__ == "__main__":
    main()
