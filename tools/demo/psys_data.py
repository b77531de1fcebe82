"""The engine particle system's demo data: the emitter table (Data/Particles/Emiters.xml) with the presets the
scenes name (the hidden-object sparkle "part_find_sel", the found burst "pm_fv_part1", dust motes for a scene's
"PARTICLE" object) and their textures in Data/Textures."""
import math
import os

from assets import tga

EMITERS = """<?xml version="1.0" encoding="utf-8"?>
<!-- Emitter presets of the engine's particle systems, by name: how many particles, how they move, grow, fade
     and turn. Sizes and speeds in scene units, angles in degrees, colours AARRGGBB. -->
<Emiters>
  <Emiter Name="part_find_sel" Texture="A_ZonaBlesk.tga" Material="MT_PARTICLE_GAME" Burst="2" Rate="5"
          Life="0.9" LifeSpread="0.4" Size="6" SizeEnd="22" Speed="6" SpeedSpread="6" Spread="360"
          Color="FFFFFFFF" ColorEnd="FFFFE8A0" FadeIn="0.3" FadeOut="0.5" Spin="1.5" SpinSpread="2"
          MaxParticles="8"/>
  <Emiter Name="pm_fv_part1" Texture="E_part_01.tga" Material="MT_PARTICLE_OVERLAY" Burst="24" Rate="0"
          Life="0.7" LifeSpread="0.4" Size="18" SizeEnd="4" Speed="120" SpeedSpread="80" Spread="360"
          GravityZ="-60" Drag="1.5" Color="FFFFF4C0" ColorEnd="FFFF9040" FadeIn="0" FadeOut="0.6"
          MaxParticles="40"/>
  <Emiter Name="dust_motes" Texture="E_part_01.tga" Material="MT_PARTICLE" Rate="6" Life="5" LifeSpread="2"
          Size="5" SizeEnd="7" Speed="8" SpeedSpread="6" Spread="360" GravityZ="2" Color="90FFF0D0"
          ColorEnd="00FFF0D0" FadeIn="0.3" FadeOut="0.4" MaxParticles="40"/>
  <Emiter Name="Sparkle" Texture="A_ZonaBlesk.tga" Rate="20" Life="0.8" Size="12"/>
  <Emiter Name="Dust" Texture="E_part_01.tga" Rate="6" Life="3.0" Size="24"/>
</Emiters>
"""

# The demo scene's "PARTICLE" object: dust motes drifting over the lower left of the scene.
SCENE_OBJECT = """  <Object Type="PARTICLE" NameObj="kind_particle">
    <Properties MaxParticles="64" X="-300" Y="60" Z="-200" Infinity="1">
      <Emiter Name="dust_motes" Rect="-150 -80 150 80" Seed="11"/>
    </Properties>
  </Object>"""


def star(size):
    """A four-pointed star with a soft core, white on transparent."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        dx, dy = abs(x - c) / c, abs(y - c) / c
        ray = max(0.0, 1.0 - dx * 6.0) * max(0.0, 1.0 - dy) + max(0.0, 1.0 - dy * 6.0) * max(0.0, 1.0 - dx)
        core = max(0.0, 1.0 - math.hypot(dx, dy) * 2.5)
        a = min(1.0, ray + core)
        return (255, 255, 255, int(255 * a))
    return pixel


def soft_dot(size):
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c) / c
        a = max(0.0, 1.0 - d) ** 1.5
        return (255, 255, 255, int(255 * a))
    return pixel


def generate(game):
    particles = os.path.join(game, "Data", "Particles")
    textures = os.path.join(game, "Data", "Textures")
    os.makedirs(particles, exist_ok=True)
    os.makedirs(textures, exist_ok=True)
    with open(os.path.join(particles, "Emiters.xml"), "w", encoding="utf-8") as f:
        f.write(EMITERS)
    tga(os.path.join(textures, "A_ZonaBlesk.tga"), 32, 32, star(32))
    tga(os.path.join(textures, "E_part_01.tga"), 16, 16, soft_dot(16))
