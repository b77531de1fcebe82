"""The demo game's sound tables with small generated sounds (the engine's emitter table is psys_data's)."""
import os

from assets import wav
from writers import write


SOUNDS = """<?xml version="1.0" encoding="utf-8"?>
<!-- Group 0 sounds, 1 music, 2 effects, 3 voices. -->
<Sounds>
  <Sound Name="MainMenu" File="menu_theme.wav" Group="1" Loop="1" Volume="0.6"/>
  <Sound Name="I_Klik_po_iskomomu_obektu" File="click_found.wav" Group="2" Loop="0" Volume="1.0"/>
  <Sound Name="I_Klik" File="click.wav" Group="0" Loop="0" Volume="0.8"/>
  <Sound Name="I_Poyavlenie_podskazki_1" File="hint_show.wav" Group="2" Loop="0" Volume="0.8"/>
  <Sound Name="I_Poyavlenie_podskazki_2" File="tips_show.wav" Group="2" Loop="0" Volume="0.8"/>
  <Sound Name="I_Otkrytie_okna" File="window_open.wav" Group="2" Loop="0" Volume="0.8"/>
  <Sound Name="I_Zakrytie_okna" File="window_close.wav" Group="2" Loop="0" Volume="0.8"/>
  <Sound Name="I_Perehod_na_bek" File="scene_change.wav" Group="2" Loop="0" Volume="0.8"/>
  <!-- The extras gallery's music tracks (their files are written with the menus). -->
  <Sound Name="track01" File="Music/Zelqua_Music_01.ogg" Group="1" Loop="0" Volume="0.6"/>
  <Sound Name="track02" File="Music/Zelqua_Music_02.ogg" Group="1" Loop="0" Volume="0.6"/>
  <Sound Name="track03" File="Music/Zelqua_Music_03.ogg" Group="1" Loop="0" Volume="0.6"/>
</Sounds>
"""

SOUNDS_XE = """<?xml version="1.0" encoding="utf-8"?>
<Sounds>
  <Sound Name="AS_Veter_silnyi_out_MM" File="wind.wav" Group="0" Loop="1" Volume="0.4"/>
</Sounds>
"""


def listed_sounds():
    """The sounds other modules list for the table (a module's SOUND_NAMES, filled by its generate, which the
    generator ran before this module); all play one short generated tone."""
    import importlib
    names = []
    for module in ["concrete3_data"]:
        names += getattr(importlib.import_module(module), "SOUND_NAMES", [])
    return "".join('  <Sound Name="%s" File="scene_sound.wav" Group="2" Loop="0" Volume="0.8"/>\n' % n
                   for n in sorted(set(names)))


def generate(game):
    sounds = os.path.join(game, "DataLoc", "Sounds")
    write(os.path.join(sounds, "Sounds.xml"), SOUNDS.replace("</Sounds>", listed_sounds() + "</Sounds>"))
    wav(os.path.join(sounds, "scene_sound.wav"), 0.1, 600.0)
    wav(os.path.join(sounds, "menu_theme.wav"), 2.0, 220.0, volume=0.15)
    wav(os.path.join(sounds, "click_found.wav"), 0.15, 880.0)
    wav(os.path.join(sounds, "click.wav"), 0.05, 660.0)
    wav(os.path.join(sounds, "wind.wav"), 1.0, 0.0)
    # The scenes' own effects: hints and tips appearing, a region's window opening and closing, a scene change.
    for name, frequency in [("hint_show", 990.0), ("tips_show", 740.0), ("window_open", 520.0),
                            ("window_close", 390.0), ("scene_change", 300.0)]:
        wav(os.path.join(sounds, name + ".wav"), 0.12, frequency)
    write(os.path.join(game, "DataLoc", "SoundsXE", "Sounds.xml"), SOUNDS_XE)
