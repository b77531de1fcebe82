"""The demo game's front-end menus: every form of Data/Interface with its controls and commands, the menu
pictures and models (Menus.qivm for the forms, Zelquax_MM.QIVM for the main menu's scene, Zelqua_GP.qivm for
the dark overlay of the modal forms), main_menu_anim.xml, the menu texts in two languages and fixture
profiles for the menu scenarios (written by tools/demo/menus_data.py FOLDER)."""
import math
import os
import sys

import bonus_hall
from assets import Gltf, png, quad, tga
from writers import write

TEXTS = {
    "k_main_menu": {
        "t_play": ("Play", "Spielen"), "t_options": ("Options", "Optionen"), "t_quit": ("Quit", "Beenden"),
        "t_change": ("Change player", "Spieler wechseln"), "t_extras": ("Extras", "Extras"),
        "t_moregames": ("More games", "Weitere Spiele"), "t_guide": ("Guide", "Ratgeber"),
        "t_privet": ("Welcome,", "Willkommen,"),
        "t_skip_intro": ("Click to skip", "Klicken zum Überspringen"),
    },
    "k_user_menu": {
        "t_title": ("Players", "Spieler"), "t_ok": ("OK", "OK"), "t_cancel": ("Cancel", "Abbrechen"),
        "t_create": ("New", "Neu"), "t_delete": ("Delete", "Löschen"),
        "t_folder_refused": ("The players' folder (Users) is a link or cannot be used: no player is read from it "
                             "or saved in it.",
                             "Der Spielerordner (Users) ist eine Verknüpfung oder nicht nutzbar: kein Spieler wird "
                             "daraus gelesen oder darin gespeichert."),
    },
    "k_user_name": {
        "t_title": ("Enter your name", "Gib deinen Namen ein"), "t_plyer": ("Player", "Spieler"),
        "t_ok": ("OK", "OK"), "t_cancel": ("Cancel", "Abbrechen"),
        "t_refused": ('A name cannot hold \\ / : * ? " < > | or hidden characters.',
                      'Ein Name darf \\ / : * ? " < > | und unsichtbare Zeichen nicht enthalten.'),
        "t_refused_blank": ("A name needs a letter, a digit or a sign.", "Ein Name braucht ein sichtbares Zeichen."),
        "t_folder_refused": ("The players' folder cannot be used: no player is saved.",
                             "Ordner Users nicht nutzbar: nichts wird gespeichert."),
    },
    "k_user_delete": {
        "t_text": ("Delete this player?", "Diesen Spieler löschen?"), "t_ok": ("Delete", "Löschen"),
        "t_cancel": ("Keep", "Behalten"),
    },
    "k_user_exist": {"t_text": ("A player of that name exists.", "Diesen Namen gibt es schon."), "t_ok": ("OK", "OK")},
    "k_user_mnogo": {"t_text": ("There are too many players.", "Es gibt zu viele Spieler."), "t_ok": ("OK", "OK")},
    "k_user_destroy": {
        "t_text": ("This profile could not be read:", "Dieses Profil ist nicht lesbar:"), "t_ok": ("OK", "OK"),
    },
    "k_options_menu": {
        "t_title": ("Options", "Optionen"), "t_music": ("Music", "Musik"), "t_sound": ("Sound", "Ton"),
        "t_effects": ("Ambience", "Umgebung"), "t_full": ("Full screen", "Vollbild"),
        "t_cursor": ("System cursor", "Systemzeiger"), "t_wide": ("Wide screen", "Breitbild"),
        "t_apply": ("Apply", "Übernehmen"), "t_cancel": ("Cancel", "Abbrechen"), "t_credits": ("Credits", "Mitwirkende"),
    },
    "k_save_options_menu": {
        "t_text1": ("Keep the new display settings?", "Die neuen Anzeigeeinstellungen behalten?"),
        "t_text2": ("seconds left", "Sekunden übrig"), "t_yes": ("Keep", "Behalten"), "t_no": ("Restore", "Zurück"),
    },
    "k_bad_window_mode": {
        "t_text": ("No window of that size fits the desktop.", "Kein Fenster dieser Größe passt."), "t_ok": ("OK", "OK"),
    },
    "k_esc_menu": {
        "t_title": ("Paused", "Pause"), "t_continue": ("Continue", "Weiter"), "t_options": ("Options", "Optionen"),
        "t_exit": ("Main menu", "Hauptmenü"),
    },
    "k_exit_menu": {"t_text": ("Do you really want to quit?", "Wirklich beenden?"), "t_yes": ("Yes", "Ja"), "t_no": ("No", "Nein")},
    "k_difficulty": {
        "t_title": ("Choose your mode", "Wähle deinen Modus"), "t_casual": ("Casual", "Entspannt"),
        "t_expert": ("Expert", "Experte"),
        "t_casual_text": ("Hints recharge quickly, tutorial on.", "Hinweise laden schnell, mit Anleitung."),
        "t_expert_text": ("Slower hints, no tutorial.", "Langsamere Hinweise, ohne Anleitung."),
    },
    "k_play_menu": {
        "t_main": ("Main story", "Hauptgeschichte"), "t_bonus": ("Bonus chapter", "Bonuskapitel"),
        "t_close": ("Close", "Schließen"), "t_bonus_on": ("The bonus chapter is open!", "Das Bonuskapitel ist offen!"),
        "t_bonus_off": ("Finish the story to open the bonus chapter.", "Beende die Geschichte für das Bonuskapitel."),
    },
    "k_warning_menu": {
        "t_text1": ("Starting the bonus chapter resets the story. Go on?", "Das Bonuskapitel setzt die Geschichte zurück. Weiter?"),
        "t_text2": ("Starting the main story resets the bonus chapter. Go on?", "Die Hauptgeschichte setzt das Bonuskapitel zurück. Weiter?"),
        "t_yes": ("Yes", "Ja"), "t_no": ("No", "Nein"),
    },
    "k_credits": {
        "t_title": ("Varrowmere", "Varrowmere"), "t_made": ("A small game of hidden things", "Ein kleines Suchspiel"),
        "t_story": ("Story and scenes", "Geschichte und Szenen"), "t_story_who": ("The story team", "Das Erzählteam"),
        "t_code": ("Engine and game", "Engine und Spiel"), "t_code_who": ("The founding engineers", "Die Gründungsingenieure"),
        "t_art": ("Pictures", "Bilder"), "t_art_who": ("Painted by formulas", "Mit Formeln gemalt"),
        "t_music": ("Sound", "Ton"), "t_music_who": ("Sine waves", "Sinuswellen"),
        "t_thanks": ("Thank you for playing", "Danke fürs Spielen"), "t_logo": ("Brenvik Entertainment", "Brenvik Entertainment"),
        "t_designers": ("Designed in Varrowmere", "Entworfen in Varrowmere"), "t_ok": ("OK", "OK"),
    },
    "k_notices": {
        "t_ok": ("OK", "OK"), "t_nosound": ("No sound device was found.", "Kein Tongerät gefunden."),
        "t_bonus_disable": ("The bonus chapter is not open yet.", "Das Bonuskapitel ist noch nicht offen."),
        "t_wallpaper": ("The wallpaper was set.", "Das Hintergrundbild wurde gesetzt."),
        "t_ghost_first_title": ("A ghost!", "Ein Geist!"),
        "t_ghost_first": ("Find all 40 ghosts hidden in the scenes.", "Finde alle 40 versteckten Geister."),
        "t_ghost_all_title": ("All ghosts found", "Alle Geister gefunden"),
        "t_ghost_all": ("You found every ghost of Varrowmere.", "Du hast jeden Geist gefunden."),
        "t_win": ("You finished the story! The bonus chapter is open.", "Geschichte beendet! Das Bonuskapitel ist offen."),
        "t_win2": ("You finished the bonus chapter!", "Du hast das Bonuskapitel beendet!"),
        "t_winze": ("", ""), "t_skip": ("Skip", "Überspringen"),
    },
    "k_extras": {
        "t_extr_menu_ext_wallpapers": ("Wallpapers", "Hintergründe"), "t_extr_menu_ext_concept": ("Concept art", "Skizzen"),
        "t_extr_menu_ext_cut_scene": ("Cut-scenes", "Filmszenen"), "t_extr_menu_ext_music": ("Music", "Musik"),
        "t_extr_menu_ext_minigames": ("Mini-games", "Minispiele"), "t_extr_menu_ext_puzzles": ("Puzzles", "Puzzles"),
        "t_extr_menu_ext_set": ("Set", "Setzen"), "t_extr_menu_ext_save": ("Save", "Speichern"),
        "t_extr_menu_ext_play": ("Play", "Spielen"), "t_extr_menu_ext_menu": ("Menu", "Menü"),
        "t_extr_menu_continue_game": ("Continue", "Weiter"), "t_extr_prev": ("<", "<"),
        "t_extr_next": (">", ">"), "t_play_track": (">", ">"), "t_stop_track": ("[]", "[]"),
        "t_track_01": ("Dawn over the lake", "Morgen am See"), "t_track_02": ("The old shed", "Der alte Schuppen"),
        "t_track_03": ("Night wind", "Nachtwind"),
    },
    "k_gmsgwnd": {
        "t_gmsgwnd_title_confirm": ("Done", "Erledigt"), "t_gmsgwnd_title_caution": ("Not yet", "Noch nicht"),
        "t_gmsgwnd_msg_wallpaper_on_desctop": ("The picture is your desktop wallpaper now.", "Das Bild ist jetzt dein Hintergrund."),
        "t_gmsgwnd_msg_wallpaper_failed": ("The desktop wallpaper could not be set.", "Der Hintergrund konnte nicht gesetzt werden."),
        "t_gmsgwnd_msg_save_in_mdoc_suc": ("Saved in your documents folder.", "In deinem Dokumente-Ordner gespeichert."),
        "t_gmsgwnd_msg_save_in_mdoc_failed": ("The file could not be saved in your documents folder.",
                                              "Die Datei konnte nicht gespeichert werden."),
        "t_gmsgwnd_msg_video_not_available": ("Watch this cut-scene in the story first.", "Sieh diese Szene zuerst in der Geschichte."),
        "t_gmsgwnd_msg_mg_after_end_mg": ("Finish this mini-game in the story first.", "Beende dieses Minispiel zuerst."),
        "t_gmsgwnd_msg_collect_10_ghostly": ("Collect 10 ghosts to open this puzzle.", "Sammle 10 Geister für dieses Puzzle."),
        "t_gmsgwnd_msg_collect_20_ghostly": ("Collect 20 ghosts to open this puzzle.", "Sammle 20 Geister für dieses Puzzle."),
        "t_gmsgwnd_msg_collect_30_ghostly": ("Collect 30 ghosts to open this puzzle.", "Sammle 30 Geister für dieses Puzzle."),
        "t_gmsgwnd_msg_collect_40_ghostly": ("Collect 40 ghosts to open this puzzle.", "Sammle 40 Geister für dieses Puzzle."),
        "t_gmsgwnd_title_save_failed": ("Not saved", "Nicht gespeichert"),
        "t_gmsgwnd_msg_save_failed": ("Your progress cannot be saved on this computer.",
                                      "Dein Fortschritt kann auf diesem Computer nicht gespeichert werden."),
        "t_gmsgwnd_msg_save_this_run": ("No folder of your own could be had for saves: your progress is kept only "
                                        "until the game ends.",
                                        "Kein eigener Ordner für Spielstände: dein Fortschritt bleibt nur bis zum "
                                        "Ende des Spiels erhalten."),
        "t_ok": ("OK", "OK"),
    },
    "k_guide": dict([("t_Marker", ("- ", "- ")), ("t_contents", ("Contents", "Inhalt")),
                     ("t_chapter1", ("The first rooms", "Die ersten Zimmer")), ("t_chapter2", ("The lake", "Der See")),
                     ("t_chapter3", ("The shed", "Der Schuppen")),
                     ("t_bonus", ("Bonus chapter", "Bonuskapitel")), ("t_prev", ("<", "<")), ("t_next", (">", ">"))] +
                    [(str(n), text) for n, text in enumerate([
                        ("Take the handle from the wall.\nClick the sparkles and use the handle on the lock.\n"
                         "The lock open, the sofa's room follows.\nIn the blue room, search the sofa for the magnet.",
                         "Nimm den Griff von der Wand.\nKlicke auf das Funkeln, benutze den Griff am Schloss.\n"
                         "Ist das Schloss offen, folgt das Zimmer mit dem Sofa.\nDurchsuche im blauen Zimmer das Sofa nach dem Magneten."),
                        ("Use the car where it belongs.\nTalk to the woman: she gives you a bow.\n"
                         "Take it through the door and tie it in its place in the green room.",
                         "Benutze das Auto dort, wo es hingehoert.\nSprich mit der Frau: sie gibt dir eine Schleife.\n"
                         "Bring sie durch die Tuer und binde sie im gruenen Zimmer an ihren Platz."),
                        ("Walk to the lake.\nTake the lantern; the rope lies on the jetty.",
                         "Geh zum See.\nNimm die Laterne; das Seil liegt auf dem Steg."),
                        ("At the gate, light the three lamps with the lantern, from left to right.\n"
                         "Close the lock's frame, then tie the gate back to the hook with the rope.",
                         "Zünde am Tor die drei Lampen mit der Laterne an, von links nach rechts.\n"
                         "Schließ den Rahmen des Schlosses, dann binde das Tor mit dem Seil am Haken fest."),
                        ("Through the open gate lies the shed.\nSearch it for every object of the list.\n",
                         "Hinter dem offenen Tor liegt der Schuppen.\nDurchsuche ihn nach allem auf der Liste.\n"),
                        ("The last object found, the letter is read.", "Ist das Letzte gefunden, wird der Brief gelesen."),
                        ("At night the boat waits at the lake.", "Nachts wartet das Boot am See."),
                        ("Row out and read the letter.", "Rudere hinaus und lies den Brief."),
                    ], start=1)]),
    "k_more_games": {"t_ok": ("Back", "Zurück")},
}

# Pictures: name -> (width, height, pixel function).
def panel(w, h, base, rim):
    def pixel(x, y):
        edge = min(x, y, w - 1 - x, h - 1 - y)
        if edge < 2:
            return rim + (255,)
        grain = 6 * math.sin(x * 0.7 + y * 0.2) + 4 * math.sin(y * 1.3)
        return tuple(max(0, min(255, int(c + grain))) for c in base) + (255,)
    return pixel


def button(base):
    def pixel(x, y):
        w, h = 64, 16
        edge = min(x, y, w - 1 - x, h - 1 - y)
        if edge < 1:
            return (30, 20, 10, 255)
        shade = 1.15 - 0.3 * y / h
        return tuple(min(255, int(c * shade)) for c in base) + (255,)
    return pixel


def bar_frame(x, y):
    """The loading bar's frame on the start screen: a dark rim round the bar, open in the middle."""
    w, h = 64, 16
    edge = min(x, y, w - 1 - x, h - 1 - y)
    if edge < 1:
        return (30, 20, 10, 255)
    if edge < 3:
        return (110, 80, 45, 255)
    return (0, 0, 0, 0)


def glint(x, y):
    """The logo's glint: a soft stripe whose alpha falls to 0 at every border of the picture."""
    across = max(0.0, 1 - abs(x - 31.5) / 31.5)
    return (255, 255, 230, int(255 * across * math.sin(math.pi * y / 15) ** 2))


def clouds(x, y):
    """The mist over the menu's sky: soft wisps whose alpha falls to 0 at every border of the picture (the
    band's lower edge lies across the sky)."""
    u, v = x / 127.0, y / 63.0
    edge = min(1.0, 8 * u, 8 * (1 - u)) * math.sin(math.pi * v) ** 2
    # Long wisps lying across the sky: they change slowly along x and quickly along y.
    wisps = 0.5 + 0.3 * math.sin(y * 0.3 + 1.8 * math.sin(x * 0.045)) + 0.2 * math.sin(x * 0.021 + y * 0.05)
    return (230, 220, 210, int(130 * edge * wisps))


def dark(x, y):
    return (0, 0, 0, 255)


def cloud(x, y):
    d = ((x - 32) / 32.0) ** 2 + ((y - 16) / 16.0) ** 2
    return (240, 235, 245, int(200 * max(0.0, 1 - d)))


def line(x, y):
    return (255, 255, 255, int(255 * max(0.0, 1 - abs(x - 32) / 10.0)))


PICTURES = {
    "mn_panel_large.png": (64, 64, panel(64, 64, (92, 70, 48), (40, 28, 16))),
    "mn_panel_small.png": (64, 32, panel(64, 32, (84, 64, 46), (40, 28, 16))),
    "mn_button.png": (64, 16, button((150, 110, 60))),
    "mn_button_hover.png": (64, 16, button((210, 160, 80))),
    "mn_button_pressed.png": (64, 16, button((110, 80, 40))),
    "mn_button_disabled.png": (64, 16, button((90, 90, 90))),
    "mn_check.png": (16, 16, button((70, 60, 50))),
    "mn_check_on.png": (16, 16, button((220, 190, 90))),
    "mn_track.png": (64, 8, button((60, 45, 30))),
    "mn_field.png": (64, 16, button((52, 38, 26))),
    "mn_thumb.png": (16, 16, button((230, 200, 120))),
    "mn_bonus.png": (64, 64, panel(64, 64, (60, 90, 120), (30, 40, 60))),
    "mm_glint.png": (64, 16, glint),
    "mm_clouds.png": (128, 64, clouds),
    "mm_loader.png": (64, 8, button((200, 150, 60))),
    "mm_loader_frame.png": (64, 16, bar_frame),
    "gp_alpha_ekran.png": (8, 8, dark),
    "mm_cloud.png": (64, 32, cloud),
}

BUTTON = 'Model="mn_button" ModelHover="mn_button_hover" ModelPressed="mn_button_pressed" ModelDisabled="mn_button_disabled"'
CHECK = 'Model="mn_check" ModelOn="mn_check_on"'
# A square button for a single sign (the options' arrows beside the screen size).
SMALL_BUTTON = BUTTON.replace('"mn_button', '"mn_button_small')
# A wide button for a long caption (the guide's way back to the game).
WIDE_BUTTON = BUTTON.replace('"mn_button', '"mn_button_wide')


def form(section, controls, extra="", comment=""):
    body = "\n".join("    " + c for c in controls)
    note = "<!-- %s -->\n" % comment if comment else ""
    return ('<?xml version="1.0" encoding="utf-8"?>\n%s<Form DefaultKeyText="%s" FileModel="Menus.qivm">\n'
            "  <Controls>\n%s\n  </Controls>\n%s</Form>\n" % (note, section, body, extra))


def btn(name, x, z, key, command=None, extra=""):
    cmd = ' Command="%s"' % command if command else ""
    return '<Button Name="%s" X="%d" Z="%d" %s Key="%s"%s%s/>' % (name, x, z, BUTTON, key, cmd, extra)


def label(name, rect, key=None, align=5, height=22, text=None, extra=""):
    src = ' Key="%s"' % key if key else (' Text="%s"' % text if text is not None else "")
    return '<Label Name="%s" Rect="%s"%s Align="%d" FontHeight="%d"%s/>' % (name, rect, src, align, height, extra)


def notice(section, text_key, extra_labels=(), ok="BOk", ok_command=None, comment=""):
    controls = ['<Model Name="Back" Model="mn_panel_small"/>', label("Text", "-240 90 240 10", text_key)]
    controls += list(extra_labels)
    controls.append(btn(ok, 0, -80, "t_ok", ok_command))
    return form(section, controls, comment=comment)


FORMS = {
    "MainMenu.xml": form("k_main_menu", [
        '<Model Name="Panel" Model="mm_panel" Z="-300"/>',
        btn("B_play", -380, -330, "t_play", "MainBCPlay"),
        btn("B_options", -130, -330, "t_options", "MainBCOptions"),
        btn("B_changePlayer", 120, -330, "t_change", "MainBCChange"),
        btn("B_quit", 370, -330, "t_quit", "MainBCExit"),
        btn("B_extras", -400, 340, "t_extras", "MainBCExtras"),
        btn("B_moregames", 400, 340, "t_moregames", "MainBCMoreGames"),
        btn("B_guide", 400, 280, "t_guide", "MainBCGuide"),
        # The greeting ends a space's width (at this size) before the name begins: "Welcome, Eve".
        label("Privet", "-300 -262 -7 -296", "t_privet", align=6),
        label("NameUser", "0 -262 300 -296", None, align=4, text=""),
        # Drawn over the intro clip while a click can skip it (the menu draws it then; hidden otherwise), inside
        # the narrowest screen the menu is laid out for (1024 wide).
        label("L_skipIntro", "60 -320 460 -360", "t_skip_intro", align=6, height=20, extra=' Visible="0"'),
    ], comment="The main menu: the button panel that slides in after the intro, the player's name and the buttons "
                "bound to the menu's commands."),
    "UserMenu.xml": form("k_user_menu", [
        '<Model Name="Back" Model="mn_panel_mid"/>',
        label("Title", "-300 212 300 172", "t_title", height=30),
        '<ListBox Name="ListName" Rect="-200 150 200 -110" ItemHeight="28" ModelSelected="mn_button_hover"/>',
        label("FolderRefused", "-200 30 200 -85", "t_folder_refused", height=20, extra=' Visible="0"'),
        btn("BOk", -200, -180, "t_ok", "UserBCOk"), btn("BCancel", 200, -180, "t_cancel", "UserBCCancel"),
        btn("BCreate", -200, -120, "t_create", "UserBCCreate"), btn("BDelete", 200, -120, "t_delete", "UserBCDelete"),
    ]),
    "UserNameMenu.xml": form("k_user_name", [
        '<Model Name="Back" Model="mn_panel_small"/>',
        label("Title", "-240 100 240 60", "t_title", height=26),
        '<Model Name="Field" Model="mn_field"/>',  # the name's field, dark under its white letters
        '<EditBox Name="EditName" Rect="-200 30 200 -10" MaxLength="259" Command="UserNBCOk"/>',
        label("Refused", "-240 -16 240 -46", "t_refused", height=16, extra=' Visible="0"'),
        label("RefusedBlank", "-240 -16 240 -46", "t_refused_blank", height=16, extra=' Visible="0"'),
        label("FolderRefused", "-240 58 240 34", "t_folder_refused", height=16, extra=' Visible="0"'),
        btn("BOk", -120, -80, "t_ok", "UserNBCOk"), btn("BCancel", 120, -80, "t_cancel", "UserNBCCancel"),
    ]),
    "UserDeleteMenu.xml": form("k_user_delete", [
        '<Model Name="Back" Model="mn_panel_small"/>',
        label("Text", "-240 100 240 60", "t_text"), label("Name", "-240 50 240 10", text=""),
        btn("BOk", -120, -80, "t_ok", "UserDBCOk"), btn("BCancel", 120, -80, "t_cancel", "UserDBCCancel"),
    ]),
    "UserExistMenu.xml": notice("k_user_exist", "t_text", ok_command="UserEBCOk"),
    "UserNameMenuMnogo.xml": notice("k_user_mnogo", "t_text", ok_command="UserNameMenuMnogoBCOk"),
    "UserDestroyMenu.xml": notice("k_user_destroy", "t_text", [label("Name", "-240 20 240 -20", text="")]),
    "OptionsMenu.xml": form("k_options_menu", [
        '<Model Name="Back" Model="mn_panel_mid"/>',
        label("Title", "-300 215 300 180", "t_title", height=30),
        label("LMusik", "-320 160 -160 130", "t_music", align=6),
        '<Slider Name="SlayderMusik" X="60" Z="145" Rect="-150 -12 150 12" Model="mn_track" ModelThumb="mn_thumb"/>',
        label("LSound", "-320 110 -160 80", "t_sound", align=6),
        '<Slider Name="SlayderSound" X="60" Z="95" Rect="-150 -12 150 12" Model="mn_track" ModelThumb="mn_thumb"/>',
        label("LSreda", "-320 60 -160 30", "t_effects", align=6),
        '<Slider Name="SlayderSreda" X="60" Z="45" Rect="-150 -12 150 12" Model="mn_track" ModelThumb="mn_thumb"/>',
        # Each check box writes its own caption, so that a disabled one (wide screen where the screen is too
        # small for it) is dimmed with its words.
        '<CheckBox Name="CheckFull" X="-200" Z="-10" %s Key="t_full" CaptionWidth="210"/>' % CHECK,
        '<CheckBox Name="CheckCursor" X="-200" Z="-50" %s Key="t_cursor" CaptionWidth="210"/>' % CHECK,
        '<CheckBox Name="CheckWide" X="80" Z="-10" %s Key="t_wide" CaptionWidth="210"/>' % CHECK,
        btn("BLeft", 70, -60, "", "OptionsBCLeft", ' Caption="&lt;"').replace(' Key=""', "").replace(BUTTON, SMALL_BUTTON),
        label("LSet", "95 -45 245 -75", None, text=""),
        btn("BRight", 270, -60, "", "OptionsBCRight", ' Caption="&gt;"').replace(' Key=""', "").replace(BUTTON, SMALL_BUTTON),
        btn("BApply", -220, -190, "t_apply", "OptionsBCApply"), btn("BCancel", 0, -190, "t_cancel", "OptionsBCCancel"),
        btn("BCredits", 220, -190, "t_credits", "OptionsBCCredits"),
    ]),
    "SaveOptionsMenu.xml": form("k_save_options_menu", [
        '<Model Name="Back" Model="mn_panel_small"/>',
        label("Text", "-240 110 240 10", text=""), label("Text2", "-240 0 240 -30", text=""),
        btn("BYes", -120, -80, "t_yes", "SaveOptionsBCYes"), btn("BNo", 120, -80, "t_no", "SaveOptionsBCNo"),
    ]),
    "BadWindowMode.xml": notice("k_bad_window_mode", "t_text"),
    "EscMenu.xml": form("k_esc_menu", [
        '<Model Name="Back" Model="mn_panel_small"/>', label("Title", "-240 110 240 70", "t_title", height=30),
        btn("BContinue", 0, 30, "t_continue", "EscBCContinue"), btn("BOptions", 0, -30, "t_options", "EscBCOptions"),
        btn("BExit", 0, -90, "t_exit", "EscBCExit"),
    ]),
    "ExitMenu.xml": form("k_exit_menu", [
        '<Model Name="Back" Model="mn_panel_small"/>', label("Text", "-240 90 240 10", "t_text", height=26),
        btn("BYes", -120, -80, "t_yes", "ExitBCYes"), btn("BNo", 120, -80, "t_no", "ExitBCNo"),
    ]),
    "SelectDifficultyMenu.xml": form("k_difficulty", [
        '<Model Name="Back" Model="mn_panel_small"/>', label("Title", "-240 110 240 70", "t_title", height=28),
        label("TCasual", "-250 50 -10 0", "t_casual_text", height=16), label("TExpert", "10 50 250 0", "t_expert_text", height=16),
        btn("BCasual", -120, -80, "t_casual", "BCasualClick"), btn("BExpert", 120, -80, "t_expert", "BExpertClick"),
    ]),
    "PlayMenu.xml": form("k_play_menu", [
        '<Model Name="Back" Model="mn_panel_mid"/>', '<Model Name="Bonus_image_def" Model="mn_bonus"/>',
        label("L_igratBonus", "-280 -40 280 -80", "t_bonus_on"), label("L_igratBonus_dis", "-280 -40 280 -80", "t_bonus_off"),
        btn("B1", -200, 160, "t_main"), btn("B2", 200, 160, "t_bonus"), btn("B3", 0, -180, "t_close"),
    ]),
    "WarningMenu.xml": form("k_warning_menu", [
        '<Model Name="Back" Model="mn_panel_small"/>', label("Text1", "-240 100 240 10", "t_text1"),
        label("Text2", "-240 100 240 10", "t_text2"), btn("BYes", -120, -80, "t_yes"), btn("BNo", 120, -80, "t_no"),
    ]),
    "NoSound.xml": notice("k_notices", "t_nosound"),
    "BonusDisable.xml": notice("k_notices", "t_bonus_disable"),
    "WallpaperOkMenu.xml": notice("k_notices", "t_wallpaper"),
    "BeyondMenu.xml": form("k_notices", [
        '<Model Name="Back" Model="mn_panel_small"/>',
        label("TitleFirst", "-240 120 240 80", "t_ghost_first_title", height=28), label("TextFirst", "-240 70 240 0", "t_ghost_first"),
        label("TitleAll", "-240 120 240 80", "t_ghost_all_title", height=28), label("TextAll", "-240 70 240 0", "t_ghost_all"),
        btn("BOk", 0, -80, "t_ok"),
    ]),
    "CreditsMenu.xml": form("k_credits", [
        '<Model Name="Back" Model="mn_panel_large"/>',
        '<Label Name="TextRect" Rect="-300 200 300 -150" Text=""/>',
        '<Label Name="TextRectLeft" Rect="-200 60 0 -100" Text=""/>',
        '<Label Name="TextRectRight" Rect="0 60 200 -100" Text=""/>',
        '<Label Name="Disiners" Rect="-300 -20 300 -60" Text=""/>',
        '<Model Name="LogoCompany" Model="mn_bonus" Visible="0"/>',
        label("LogoText", "-280 -130 280 -160", text="", extra=' Visible="0"'),
        btn("BMinus", -220, -200, "", None, ' Caption="&lt;"').replace(' Key=""', ""),
        btn("BOk", 0, -200, "t_ok", "CreditsBCOk"),
        btn("BPlus", 220, -200, "", None, ' Caption="&gt;"').replace(' Key=""', ""),
    ], extra="""  <Pages dy_text="2" dy_empty_line="20">
    <FontTitle Name="Main" Height="30"/>
    <FontText Name="Main" Height="20" Bold="0"/>
    <Page>
      <Title NameText="t_title"/>
      <Text NameText="t_made"/>
      <EmptyLine/>
      <TextLeft NameText="t_story"/>
      <TextRight NameText="t_story_who"/>
      <TextLeft NameText="t_code"/>
      <TextRight NameText="t_code_who"/>
    </Page>
    <Page>
      <Title NameText="t_art"/>
      <Text NameText="t_art_who"/>
      <EmptyLine/>
      <Title NameText="t_music"/>
      <Text NameText="t_music_who"/>
      <Disiners NameText="t_designers"/>
    </Page>
    <Page>
      <Logo Name="LogoCompany"/>
      <TextLogo Name="LogoText" NameText="t_logo"/>
      <Text NameText="t_thanks"/>
    </Page>
    <Page/>
  </Pages>
""", comment="The credits: two pages of text and a logo page (whose text line is not drawn); an empty page is dropped."),
    "RolikInterfaceMenu.xml": form("k_notices", [
        '<Model Name="Back1" Model="rolik_bar_top"/>', '<Model Name="Back2" Model="rolik_bar_bottom"/>',
        label("LText", "-500 20 500 -20", text="", height=24, extra=' Effect="Outline"'),
        # 390: the button's right edge stays inside the 4:3 picture, and inside the wide frame once the
        # overlay's layout has moved it out to the wide picture's edge.
        btn("BSkip", 390, 0, "t_skip"),
    ], comment="The cut-scene overlay: two bars, the subtitle and the skip button (placed by the overlay's layout)."),
    "WinMenu.xml": form("k_notices", [
        '<Model Name="Back" Model="mn_panel_small"/>', label("Text", "-240 90 240 10", "t_win"),
        label("Text2", "-240 90 240 10", "t_win2", extra=' Visible="0"'), label("TextZE", "-240 90 240 10", "t_winze", extra=' Visible="0"'),
        btn("BOk", 0, -80, "t_ok"),
    ]),
}

# ---- the extras gallery, its message window, the strategy guide and the more-games screen ----
# Gallery sections: (form name part, frames, thumbnail colour).
EXTRAS_SECTIONS = [("Wallpapers", "Wallpaper", 9, (90, 130, 170)), ("Concept", "Concept", 13, (160, 120, 80)),
                   ("Video", "Video", 20, (70, 70, 110)), ("Music", None, 0, None),
                   ("Minigames", "Minigame", 20, (80, 140, 90)), ("Puzzles", "Puzzle", 4, (150, 90, 140))]
EXTRAS_COMMANDS = {"Wallpapers": "ExtrMExt_OpenWallpapers", "Concept": "ExtrMExt_OpenConcept", "Video": "ExtrMExt_OpenVideo",
                   "Music": "ExtrMExt_OpenMusic", "Minigames": "ExtrMExt_OpenMinigames", "Puzzles": "ExtrMExt_OpenPuzzles"}
EXTRAS_TITLES = {"Wallpapers": "t_extr_menu_ext_wallpapers", "Concept": "t_extr_menu_ext_concept",
                 "Video": "t_extr_menu_ext_cut_scene", "Music": "t_extr_menu_ext_music",
                 "Minigames": "t_extr_menu_ext_minigames", "Puzzles": "t_extr_menu_ext_puzzles"}
# The gallery's items: the demo's cut-scenes; three music tracks; and the scenes behind the bonus hall's
# doors, replayed through the bonus episode (its action "a_open_E2_<scene>" opens each): the mini-games
# among them by the ids they record when won (at most the gallery's 20) and four others as the puzzles earned
# by ghosts.
EXTRAS_CUTSCENES = ["Intro", "Letter"]


def gallery_scenes(game):
    """(mini-games, puzzles) of the gallery: scenes of the bonus hall."""
    hall = bonus_hall.hall_scenes(game)
    minigames = [i for i in map(bonus_hall.finished_id, hall) if i]
    return minigames[:20], [b for b in hall if "MG" not in b][:4]
MUSIC_TRACKS = [("track01", "t_track_01", 40, 330.0), ("track02", "t_track_02", 30, 392.0), ("track03", "t_track_03", 25, 262.0)]
SMALL = 'Model="mn_small" ModelHover="mn_small_hover" ModelPressed="mn_small_pressed" ModelDisabled="mn_small_disabled"'


def small_btn(name, x, z, key, command):
    return '<Button Name="%s" X="%d" Z="%d" %s Key="%s" Command="%s"/>' % (name, x, z, SMALL, key, command)


def extras_form(game):
    minigames, puzzles = gallery_scenes(game)
    # The gallery covers the whole screen: the main menu under it is not seen.
    c = ['<Model Name="ExtrMExt_Backdrop" Model="ex_backdrop"/>',
         # The panel stands right of centre, clear of the section column on a 1024-wide screen.
         '<Model Name="ExtrMExt_Back" Model="mn_panel_large" X="60"/>',
         '<Model Name="ExtrMExt_BgSubstrateBtns" Model="ex_column" X="-400" Z="0"/>',
         '<Model Name="ExtrMExt_BgTopLogo" Model="ex_logo"/>',
         label("ExtrMExt_LTitle", "-140 240 340 200", None, text="", height=28),
         btn("ExtrMExt_BtMenu", -400, -300, "t_extr_menu_ext_menu", "ExtrMExt_CloseWindow")]
    for i, (part, frame, count, colour) in enumerate(EXTRAS_SECTIONS):
        z = 200 - 60 * i
        c.append(btn("ExtrMExt_Bt" + part, -400, z, EXTRAS_TITLES[part], EXTRAS_COMMANDS[part]))
        c.append('<Model Name="ExtrMExt_BgBtAct%s" Model="ex_active" X="-400" Z="%d" Visible="0"/>' % (part, z))
        c.append(label("ExtrMExt_LblBtAct" + part, "-500 %d -300 %d" % (z + 18, z - 18), EXTRAS_TITLES[part],
                       extra=' Visible="0"'))
        for n in range(1, count + 1):
            c.append('<Model Name="ExtrMExt_Bg%s%d" Model="ex_%s_%02d" X="100" Z="40" Visible="0"/>'
                     % (frame, n, frame.lower(), n))
    c += ['<Model Name="ExtrMExt_BgLock" Model="ex_lock" X="100" Z="40" Visible="0"/>',
          # The page row and the set button under the picture, inside the panel's frame.
          '<Model Name="ExtrMExt_BgSubstratePage" Model="ex_page" X="100" Z="-150"/>',
          label("ExtrMExt_LPage", "40 -135 160 -165", None, text=""),
          small_btn("ExtrMExt_BtPrevImg", -10, -150, "t_extr_prev", "ExtrMExt_PrevImg"),
          small_btn("ExtrMExt_BtNextImg", 210, -150, "t_extr_next", "ExtrMExt_NextImg"),
          btn("ExtrMExt_BtSetSaveEtc", 100, -200, "t_extr_menu_ext_set", "ExtrMExt_SetSaveEtc"),
          # The music list's templates: each track's entry draws them again at its point of the curve.
          '<Model Name="ExtrMExt_BkgSubstrateMusic1" Model="ex_track" X="100" Z="170"/>',
          '<Model Name="ExtrMExt_BkgSubstrateMusic2" Model="ex_track_on" X="100" Z="170"/>',
          label("ExtrMExt_LMusicName", "-100 185 180 155", None, text="", align=4, height=18),
          small_btn("ExtrMExt_BtPlay", 280, 170, "t_play_track", "ExtrMExt_PlayTrack"),
          small_btn("ExtrMExt_BtStop", 280, 170, "t_stop_track", "ExtrMExt_StopTrack")]
    lines = ["    <Cutscenes>"] + ['      <Cutscene Number="%d" NameCutscene="%s"/>' % (i + 1, n) for i, n in enumerate(EXTRAS_CUTSCENES)]
    lines += ["    </Cutscenes>", "    <Minigames>"]
    lines += ['      <Minigame Number="%d" NameMinigame="%s"/>' % (i + 1, n) for i, n in enumerate(minigames)]
    lines += ["    </Minigames>", "    <Puzzles>"]
    lines += ['      <Puzzle Number="%d" PuzzleFileName="%s"/>' % (i + 1, n) for i, n in enumerate(puzzles)]
    lines += ["    </Puzzles>", "    <MusicTracks>"]
    lines += ['      <MusicTrack Number="%d" MTrackLoadName="%s" MTrackTitleName="%s" MTrackDuration="%d"/>' % (i + 1, n, t, d)
              for i, (n, t, d, _) in enumerate(MUSIC_TRACKS)]
    lines += ["    </MusicTracks>",
              '    <ProgressBar Name="ExtrMExt_PrBMusic" Model="ex_progress" ModelFile="Menus.qivm" X="100" Z="156"/>']
    extra = "  <Component>\n" + "\n".join(lines) + "\n  </Component>\n"
    return form("k_extras", c, extra, comment="The extras gallery: six sections, their thumbnails, the lock, the pages "
                                                 "and the music list's templates.")


def guide_form():
    # A panel of its own, taller than the other forms': the page row and the way back inside its frame.
    c = ['<Model Name="Guide_Back" Model="gd_panel"/>',
         btn("Guide_BtMenu", 0, -250, "t_contents", "Guide_CloseWindow").replace(BUTTON, WIDE_BUTTON),
         '<Model Name="Guide_BgSubstratePage" Model="gd_page" X="120" Z="-200"/>',
         label("Guide_LPage", "80 -185 160 -215", None, text=""),
         btn("Guide_BtOpenContent", -220, -200, "t_contents", "Guide_OpenContent"),
         small_btn("Guide_BtPrevImg", 40, -200, "t_prev", "Guide_PrevImg"),
         small_btn("Guide_BtNextImg", 200, -200, "t_next", "Guide_NextImg"),
         btn("Guide_BtChapter1", 0, 150, "t_chapter1", "Guide_OpenChapter1"),
         btn("Guide_BtChapter2", 0, 90, "t_chapter2", "Guide_OpenChapter2"),
         btn("Guide_BtChapter3", 0, 30, "t_chapter3", "Guide_OpenChapter3"),
         btn("Guide_BtBonusLevel", 0, -30, "t_bonus", "Guide_OpenBonusLevel"),
         label("Guide_LGuideText", "-300 220 300 0", None, text="", align=7, height=18, extra=' Visible="0"'),
         '<Model Name="Guide_BkgBlackModel" Model="gd_black" Visible="0"/>',
         label("Guide_LCloseBigPic", "-300 200 300 -200", None, text="", extra=' Visible="0" Command="Guide_CloseBigPic"')]
    for i in range(3):
        c.append(label("Guide_LSmallPic%d" % (i + 1), "%d -40 %d -160" % (-300 + 210 * i, -120 + 210 * i), None, text="",
                       extra=' Visible="0" Command="Guide_OpenSmallPic%d"' % (i + 1)))
    # Page texts are keys of "k_guide"; a chapter's first page follows its marker comment, and its key is its
    # page number. The first chapter is the tutorial's rooms.
    pages = ["    <!--Chapter1-->", '    <Page Text="1"/>', '    <Page Text="2"/>',
             "    <!--Chapter2-->", '    <Page Text="3" scr1="1" scr2="0" scr3="2"/>', '    <Page Text="4"/>',
             "    <!--Chapter3-->", '    <Page Text="5" scr1="3"/>', '    <Page Text="6"/>',
             "    <!--ChapterBonus-->", '    <Page Text="7"/>', '    <Page Text="8"/>']
    return form("k_guide", c, "  <Component>\n" + "\n".join(pages) + "\n  </Component>\n",
                comment="The strategy guide: the tutorial's rooms, two chapters of the story and the bonus chapter, "
                        "screenshots on pages 3 and 5.")


EXTRA_FORMS = {
    "GameMessageWindow.xml": form("k_gmsgwnd", [
        '<Model Name="GameMsgWnd_Back" Model="mn_panel_small"/>',
        label("GameMsgWnd_LTitleWnd", "-240 110 240 70", None, text="", height=28),
        label("GameMsgWnd_LGameMsg", "-240 60 240 -20", None, text=""),
        btn("GameMsgWnd_BClose", 0, -80, "t_ok", "GameMsgWnd_CloseWnd"),
    ], comment="The message window of the gallery and the guide."),
    "GuideWnd.xml": guide_form(),
    # The way back stands at the banner's foot, below its links, clear of the main menu's buttons.
    "MoreGames.xml": form("k_more_games", [
        '<Model Name="baner" Model="mg_banner"/>', btn("BOk", 0, -266, "t_ok"),
    ], comment="The more-games screen: the banner of kvx.xml with its links, and the way back."),
}

# The list of the more-games screen: an 800 x 600 banner, two links (the top half below its clear rows, and
# the bottom half above the way back).
KVX = """<?xml version="1.0" encoding="utf-8"?>
<BrenvikMoreGames>
  <image>mg_banner.png</image>
  <links>
    <URL x="0" y="76" width="800" height="224">https://varrowmere.example.org/games</URL>
    <URL x="0" y="300" width="800" height="224">https://varrowmere.example.org/news</URL>
  </links>
</BrenvikMoreGames>
"""


def thumb(colour, n):
    def pixel(x, y):
        stripe = 30 if (x // 8 + n) % 2 == 0 else 0
        return tuple(min(255, c + stripe + y) for c in colour) + (255,)
    return pixel


def lock(x, y):
    cx, cy = x - 32, y - 32
    ring = 10 < (cx * cx + (cy + 8) ** 2) ** 0.5 < 16 and cy < -8
    body = abs(cx) < 20 and -6 < cy < 22
    return (200, 180, 60, 255) if ring or body else (0, 0, 0, 0)


def jpeg(png_path, jpg_path):
    """A JPEG of a picture through the ffmpeg command (the generator of the clips needs it too)."""
    import shutil
    import subprocess
    if shutil.which("ffmpeg") is None:
        sys.exit("menus_data: the ffmpeg command is needed (tools/install-deps)")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", png_path, "-frames:v", "1", jpg_path], check=True)


def music(ogg_path, seconds, frequency):
    import shutil
    import subprocess
    if shutil.which("ffmpeg") is None:
        sys.exit("menus_data: the ffmpeg command is needed (tools/install-deps)")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=%g:duration=%g:sample_rate=22050" % (frequency, seconds), "-af", "volume=0.2",
                    "-c:a", "libvorbis", "-q:a", "0", "-map_metadata", "-1", "-fflags", "+bitexact", ogg_path], check=True)


def extras_files(game, forms):
    """Thumbnails, the gallery's wallpapers and concept pictures, the music files, the guide's screens and
    the more-games banner."""
    textures = os.path.join(game, "Data", "Textures")
    for part, frame, count, colour in EXTRAS_SECTIONS:
        if not frame:
            continue
        png(os.path.join(textures, "ex_%s.png" % frame.lower()), 32, 24, thumb(colour, 0))
        for n in range(1, count + 1):
            node(forms, "ex_%s_%02d" % (frame.lower(), n), (-200, -150, 200, 150), "ex_%s.png" % frame.lower(), depth=1)
    png(os.path.join(textures, "ex_lock.png"), 64, 64, lock)
    for name, colour in [("ex_small", (150, 110, 60)), ("ex_small_hover", (210, 160, 80)), ("ex_small_pressed", (110, 80, 40)),
                         ("ex_small_disabled", (90, 90, 90))]:
        png(os.path.join(textures, name + ".png"), 64, 16, button(colour))  # the rim all round
        node(forms, name.replace("ex_", "mn_"), (-30, -16, 30, 16), name + ".png", depth=3)
    node(forms, "ex_lock", (-60, -60, 60, 60), "ex_lock.png", depth=2)
    node(forms, "ex_column", (-110, -340, 110, 240), "mn_panel_small.png")
    png(os.path.join(textures, "ex_backdrop.png"), 8, 64, lambda x, y: (30 - y // 4, 24 - y // 5, 20 - y // 6, 255))
    node(forms, "ex_backdrop", (-1200, -480, 1200, 480), "ex_backdrop.png", "MT_DEFAULT", depth=-1)
    node(forms, "ex_logo", (-200, 330, 200, 380), "mm_logo.png", depth=1)
    node(forms, "ex_active", (-100, -22, 100, 22), "mn_button_pressed.png", depth=1)
    node(forms, "ex_page", (-70, -18, 70, 18), "mn_panel_small.png", depth=1)
    node(forms, "ex_track", (-220, -14, 220, 14), "mn_panel_small.png", depth=1)
    node(forms, "ex_track_on", (-220, -14, 220, 14), "mn_bonus.png", depth=1)
    node(forms, "ex_progress", (-150, -3, 150, 3), "mm_loader.png", depth=2)
    node(forms, "gd_panel", (-340, -290, 340, 250), "mn_panel_large.png")
    node(forms, "gd_page", (-40, -18, 40, 18), "mn_panel_small.png", depth=1)
    node(forms, "gd_black", (-2000, -1500, 2000, 1500), "gp_alpha_ekran.png", depth=4)
    node(forms, "mg_banner", (-400, -300, 400, 300), "mg_banner.png")

    # The files the gallery saves into the documents folder: small JPEGs and Ogg Vorbis music.
    tmp = os.path.join(game, "Data", "Textures", "ex_tmp.png")
    for folder, names in [("Wallpapers", ["Zelquax_wallpaper_%02d_%s.jpg" % (n, size) for n in range(1, 10)
                                          for size in ("1280x800", "1024x768")]),
                          ("Concept", ["Zelquax_Concept_%02d.jpg" % n for n in range(1, 14)])]:
        out = os.path.join(game, "DataLoc", folder)
        os.makedirs(out, exist_ok=True)
        for i, name in enumerate(names):
            png(tmp, 64, 48, thumb((40 + 9 * i % 200, 90, 140), i))
            jpeg(tmp, os.path.join(out, name))
    for shot in (1, 2, 3):
        png(tmp, 64, 48, thumb((60 * shot, 120, 90), shot))
        jpeg(tmp, os.path.join(textures, "scr%03d.jpg" % shot))
    os.remove(tmp)
    tracks = os.path.join(game, "DataLoc", "Sounds", "Music")
    os.makedirs(tracks, exist_ok=True)
    for name, _, _, frequency in MUSIC_TRACKS:
        music(os.path.join(tracks, "Zelqua_Music_%s.ogg" % name[5:]), 4.0, frequency)

    extras = Gltf()
    # Ten tracks a page, between the section's title and the page row.
    extras.add_points_node("Track_spline_10", [(100, 0, 170 - 32 * i) for i in range(10)])
    extras.write(os.path.join(game, "Data", "Models", "Extras_window.QIVP"))
    guide = Gltf()
    for i in range(3):
        node(guide, "Screen_small_%02d" % (i + 1), (-300 + 210 * i, -160, -120 + 210 * i, -40), "scr001.jpg", "MT_DEFAULT")
    node(guide, "Screen_big", (-300, -200, 300, 200), "scr001.jpg", "MT_DEFAULT", depth=-1)
    guide.write(os.path.join(game, "Data", "Models", "Guide_window.QIVM"))
    highlight = Gltf()
    node(highlight, "baner", (-400, -300, 400, 300), "mm_glint.png")
    highlight.write(os.path.join(game, "Data", "Models", "Moregames_window.qivm"))
    write(os.path.join(game, "kvx.xml"), KVX)


ANIM = """<?xml version="1.0" encoding="utf-8"?>
<!-- The main menu's scene objects: three kinds of falling leaves, five floating clouds and the swaying tree. -->
<MainMenuAnim>
  <Objects>
    <Puh><Properties M1="MM_list_01" Num="6" vx="-20" vy="-60" R="60" Scale="0.8"/></Puh>
    <Puh><Properties M1="MM_list_02" Num="4" vx="15" vy="-45" R="80" Scale="0.6"/></Puh>
    <Puh><Properties M1="MM_list_03" Num="3" vx="-5" vy="-70" R="40" Scale="0.7"/></Puh>
    <Plavaet><Properties NameModel="MM_oblako_01"><PropertiesX Amplituda="12" Chastota="0.3"/><PropertiesZ Amplituda="4" Chastota="0.5"/></Properties></Plavaet>
    <Plavaet><Properties NameModel="MM_oblako_02"><PropertiesX Amplituda="10" Chastota="0.25"/><PropertiesZ Amplituda="3" Chastota="0.4"/></Properties></Plavaet>
    <Plavaet><Properties NameModel="MM_oblako_03"><PropertiesX Amplituda="14" Chastota="0.2"/><PropertiesZ Amplituda="5" Chastota="0.35"/></Properties></Plavaet>
    <Plavaet><Properties NameModel="MM_oblako_04"><PropertiesX Amplituda="8" Chastota="0.35"/><PropertiesZ Amplituda="2" Chastota="0.6"/></Properties></Plavaet>
    <Plavaet><Properties NameModel="MM_oblako_05"><PropertiesX Amplituda="11" Chastota="0.28"/><PropertiesZ Amplituda="3" Chastota="0.45"/></Properties></Plavaet>
    <Derevo><Properties NameModel="MM_derevo" Amplituda="2" Chastota="0.6"/></Derevo>
  </Objects>
</MainMenuAnim>
"""


def node(model, name, rect, texture, setting="MT_TEXTURE_ALPHA", depth=0.0):
    positions, uvs, indices = quad(*rect)
    model.add_mesh_node(name, [{"positions": positions, "uvs": uvs, "indices": indices, "texture": texture,
                                "renderSetting": setting}], translation=(0, depth, 0))


def picture(model, middle, wings, texture, setting):
    """A 1280 x 960 picture as its 1024-wide middle and, as a second model, the two strips beside it."""
    def part(x0, x1):
        positions, uvs, indices = quad(x0, -480, x1, 480)
        u0, u1 = (x0 + 640) / 1280.0, (x1 + 640) / 1280.0
        uvs = [(u0, 0), (u1, 0), (u1, 1), (u0, 1)]
        return {"positions": positions, "uvs": uvs, "indices": indices, "texture": texture, "renderSetting": setting}
    model.add_mesh_node(middle, [part(-512, 512)])
    model.add_mesh_node(wings, [part(-640, -512), part(512, 640)])


def texts(language):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!-- The menu texts (%s). -->" % language, "<Texts>"]
    index = 0 if language == "en" else 1
    for section, keys in TEXTS.items():
        out.append('  <Section Name="%s">' % section)
        for key, values in keys.items():
            value = values[index].replace("&", "&amp;").replace("<", "&lt;")
            # Line breaks and outer blanks as character references: the XML reader condenses white space.
            stripped = value.strip(" ")
            lead = len(value) - len(value.lstrip(" "))
            trail = len(value) - len(value.rstrip(" "))
            value = "&#32;" * lead + stripped.replace("\n", "&#10;") + "&#32;" * trail if stripped else "&#32;" * len(value)
            out.append('    <Text Key="%s">%s</Text>' % (key, value))
        out.append("  </Section>")
    out.append("</Texts>")
    return "\n".join(out) + "\n"


def generate(game):
    textures = os.path.join(game, "Data", "Textures")
    os.makedirs(textures, exist_ok=True)
    for name, (w, h, pixel) in PICTURES.items():
        png(os.path.join(textures, name), w, h, pixel)
    __import__("menu_art").paint_menus(textures)  # the start screen, the title, the prompt, the back, the banner
    tga(os.path.join(textures, "MM_Start_Screenline.tga"), 64, 4, line)
    forms_of_game = dict(FORMS, **EXTRA_FORMS)
    forms_of_game["ExtrasMenuExt.xml"] = extras_form(game)
    for name, text in forms_of_game.items():
        write(os.path.join(game, "Data", "Interface", name), text)
    write(os.path.join(game, "Data", "Interface", "main_menu_anim.xml"), ANIM)
    write(os.path.join(game, "DataLoc", "Text", "Menus.xml"), texts("en"))
    write(os.path.join(game, "DataLoc", "Text", "Menus_de.xml"), texts("de"))

    models = os.path.join(game, "Data", "Models")
    forms = Gltf()
    node(forms, "mn_panel_large", (-340, -240, 340, 250), "mn_panel_large.png")
    node(forms, "mn_panel_small", (-280, -130, 280, 140), "mn_panel_small.png")
    # The forms over the main menu: low enough to leave the title's line "A lakeside mystery" free.
    node(forms, "mn_panel_mid", (-340, -232, 340, 232), "mn_panel_large.png")
    node(forms, "mn_button", (-100, -22, 100, 22), "mn_button.png", depth=1)
    node(forms, "mn_button_hover", (-100, -22, 100, 22), "mn_button_hover.png", depth=1)
    node(forms, "mn_button_pressed", (-100, -22, 100, 22), "mn_button_pressed.png", depth=1)
    node(forms, "mn_button_disabled", (-100, -22, 100, 22), "mn_button_disabled.png", depth=1)
    for state in ("", "_hover", "_pressed", "_disabled"):
        node(forms, "mn_button_small" + state, (-22, -22, 22, 22), "mn_button%s.png" % state, depth=1)
        node(forms, "mn_button_wide" + state, (-140, -22, 140, 22), "mn_button%s.png" % state, depth=1)
    node(forms, "mn_check", (-14, -14, 14, 14), "mn_check.png", depth=1)
    node(forms, "mn_check_on", (-14, -14, 14, 14), "mn_check_on.png", depth=1)
    node(forms, "mn_track", (-150, -5, 150, 5), "mn_track.png", depth=1)
    node(forms, "mn_field", (-210, -14, 210, 34), "mn_field.png", depth=1)
    node(forms, "mn_thumb", (-10, -16, 10, 16), "mn_thumb.png", depth=2)
    node(forms, "mn_bonus", (-90, 20, 90, 120), "mn_bonus.png", depth=1)
    node(forms, "mm_panel", (-620, -80, 620, 80), "mn_panel_small.png")

    menu = Gltf()
    # The menu's picture is 1280 x 960: its 4:3 middle (1024 wide) is "S_", the strips that a wider screen
    # shows beside it are "WS_". Beyond 1280 the wide-screen frame shows, on both sides alike.
    picture(menu, "S_Back", "WS_Back", "mm_back.jpg", "MT_DEFAULT")
    picture(menu, "S_startscreen", "WS_startscreen", "mm_start.jpg", "MT_TEXTURE_ALPHA")
    node(menu, "S_MebelOblaka", (-640, 100, 640, 480), "mm_clouds.png")
    node(menu, "S_logo2XE", (-300, 230, 300, 380), "mm_logo.png")
    node(menu, "S_logo2XEBlik", (-300, 230, 300, 380), "mm_glint.png", "MT_TEXTURE_ALPHA_SMOOTH_SECONDTEX_MULTALPHA")
    node(menu, "S_loader_podlojka", (-420, -360, 420, -300), "mn_panel_small.png")
    node(menu, "Alpha_loader_shkala", (-400, -345, 400, -315), "gp_alpha_ekran.png")
    node(menu, "S_loader_shkala", (-400, -345, 400, -315), "mm_loader.png")
    node(menu, "S_loader_karkas", (-410, -350, 410, -310), "mm_loader_frame.png")  # the full bar shows inside
    node(menu, "S_textClick", (-160, -260, 160, -180), "mm_prompt.png")
    # The scene objects of main_menu_anim.xml: leaves, floating clouds and a tree on the hill.
    for k in (1, 2, 3):
        node(menu, "MM_list_%02d" % k, (-8, -6, 8, 6), "mm_leaf%d.png" % k)
    for k in range(1, 6):
        x = -560 + 240 * (k - 1)
        node(menu, "MM_oblako_%02d" % k, (x, 250 + 20 * (k % 2), x + 180, 330 + 20 * (k % 2)), "mm_cloud.png")
    node(menu, "MM_derevo", (-520, -300, -300, 60), "mm_tree.png")
    menu.write(os.path.join(models, "Zelquax_MM.QIVM"))

    extras_files(game, forms)
    node(forms, "rolik_bar_top", (-1200, 300, 1200, 480), "gp_alpha_ekran.png")
    node(forms, "rolik_bar_bottom", (-1200, -480, 1200, -300), "gp_alpha_ekran.png")
    forms.write(os.path.join(models, "Menus.qivm"))

    overlay = Gltf()
    node(overlay, "Alpha_ekran", (-2000, -1500, 2000, 1500), "gp_alpha_ekran.png")
    overlay.write(os.path.join(models, "Zelqua_GP.qivm"))
