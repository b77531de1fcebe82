"""The goal of every scene the panel shows in its mini-game mode: the bonus hall opens each concrete scene with
the panel's Tips strip keyed by the scene's name (section "k_minigame"), so a player reads there, in one line,
what the puzzle wants. Its entries are added once every module has written the text files; the attic's box has
its own line in panel_room_data.py."""
import os

import panel_room_data

# Scene -> (English, German). Each fits the strip's one line.
GOALS = {
    "Back_1": ("Find the handle and turn it in the lock behind the sparkles.",
               "Finde den Griff und dreh ihn im Schloss hinter dem Funkeln."),
    "Back_2": ("Search the sofa; take the woman's bow through the door.",
               "Durchsuch das Sofa; bring die Schleife der Frau durch die Tür."),
    "Back_2_Hog": ("Find the magnet; put the car in its wall frame.",
                   "Finde den Magneten; setz das Auto an seinen Platz."),
    "Back_4_Hog": ("Tie the bow in its frame on the wall.",
                   "Binde die Schleife an ihren Platz an der Wand."),
    "Back_1_1": ("Drag the clock's two hands until it opens.",
                 "Zieh die zwei Zeiger, bis die Uhr sich öffnet."),
    "Back_1_MG": ("Slide the chips until each is on its own place.",
                  "Schieb die Steine, bis jeder auf seinem Platz ist."),
    "Back_3_MG3": ("Turn the snakes, swap chips: put 1 to 12 in order.",
                   "Dreh die Schlangen, tausch: ordne 1 bis 12."),
    "Back_4_MG": ("Drag the magnet until the coin sticks to it.",
                  "Zieh den Magneten, bis die Münze an ihm haftet."),
    "Back_5": ("Pull the five ropes in the right order.",
               "Zieh die fünf Seile in der richtigen Folge."),
    "Back_9_MG": ("Swap chips until all four snakes are whole.",
                  "Tausch Steine, bis alle vier Schlangen ganz sind."),
    "Back_9_reg_1": ("Press three of the six buttons in order.",
                     "Drück drei der sechs Knöpfe in der Folge."),
    "Back_10_MG": ("Slide each chip into the column of its colour.",
                   "Schieb jeden Stein in die Spalte seiner Farbe."),
    "Back_10_MG2": ("Drag books up or down: the top sums 17, the bottom 19.",
                    "Zieh Bücher hoch oder runter: oben Summe 17, unten 19."),
    "Back_10MG3": ("Nothing to solve: click nothing to go back.",
                   "Nichts zu lösen: Klick ins Leere führt zurück."),
    "Back_10_reg_1": ("Carry each piece to a ring of its colour and number.",
                      "Trag jeden Stein auf einen Ring seiner Farbe und Zahl."),
    "Back_10_1_reg_1": ("Watch the mouth open now and then; a click closes it.",
                        "Sieh dem Mund zu, wie er aufgeht; ein Klick schließt."),
    "Back_11_MG": ("Turn the three discs until the picture fits.",
                   "Dreh die drei Scheiben, bis das Bild passt."),
    "Back_12_reg_2": ("Press the six buttons in the right order.",
                      "Drück die sechs Knöpfe in der richtigen Folge."),
    "Back_14_MG": ("Set the notes green; a click on the board pulls the lever.",
                   "Noten auf grün; ein Klick aufs Brett zieht den Hebel."),
    "Back_16": ("Click the two dials until the spears go down.",
                "Klick die zwei Scheiben, bis die Speere sinken."),
    "Back_22MG11": ("Rings lock home beside a locked ring: start at an edge.",
                    "Ringe rasten neben festen ein: fang am Rand an."),
    "Back_23MG16": ("Carry the candlestick's flame to each wick, 1 to 12.",
                    "Trag die Flamme des Leuchters an jeden Docht, 1 bis 12."),
    "Back_24_reg_1": ("Push in exactly the right four bricks.",
                      "Drück genau die richtigen vier Steine hinein."),
    "Back_25_MG13": ("Drag plates along the ropes: key plates home.",
                     "Zieh Platten an den Seilen: Schlüsselplatten heim."),
    "Back_27_MG14": ("Slide the three slats to their home places.",
                     "Schieb die drei Leisten an ihre Plätze."),
    "Back_27_MG17": ("Swap two bones at a time until all are home.",
                     "Tausch je zwei Knochen, bis alle daheim sind."),
    "Back_29_MG18": ("Open the taps until each water mark meets its gold mark.",
                     "Öffne die Hähne, bis jede Wassermarke die Goldmarke trifft."),
    "Back_30_MG20": ("Paint each part of the snake in one colour.",
                     "Mal jeden Teil der Schlange in einer Farbe."),
    "Back_32_MG21": ("Pull the levers until all nine jets are shut.",
                     "Zieh die Hebel, bis alle neun Strahlen zu sind."),
    "Back_33": ("The eye follows you. Click nothing to go back.",
                "Das Auge folgt dir. Klick ins Leere: zurück."),
    "Back_36_Hog": ("Shove the floating things aside, click the chips.",
                    "Schieb das Treibgut weg, klick die Steine."),
    "Back_36_MG": ("Enter ten arrow moves to roll the ball to the end.",
                   "Gib zehn Pfeilzüge ein: die Kugel rollt ans Ende."),
    "Back_37": ("Nothing to solve: click nothing to go back.",
                "Nichts zu lösen: Klick ins Leere führt zurück."),
    "Back_38_MG": ("Press an item and flick the mouse: clear the spot.",
                   "Drück ein Ding, schnipp die Maus: räum den Fleck."),
    "Back_38_MG22": ("Move chips through the hub: one colour a row.",
                     "Zieh Steine über die Mitte: eine Farbe je Reihe."),
    "Back_39_MG24": ("Turn blocks with the buttons: one colour a column.",
                     "Dreh Blöcke mit den Knöpfen: eine Farbe je Spalte."),
    "Back_40_MG25": ("Take each loose part and click its socket.",
                     "Nimm jedes lose Teil und klick seine Fassung."),
    "Back_40_reg_1": ("Press the five symbols in the code's order.",
                      "Drück die fünf Zeichen in der Folge des Codes."),
    "Back_44MG4": ("Swap two discs at a time until the picture fits.",
                   "Tausch je zwei Scheiben, bis das Bild passt."),
    "Back_47_MG": ("Turn the two rings until the picture is whole.",
                   "Dreh die zwei Ringe, bis das Bild ganz ist."),
    "Back_50_MG": ("Light all 24 chips: each a neighbour, arrows in turn.",
                   "Entzünde alle 24: Nachbarn, Pfeile der Reihe nach."),
    "Back_51": ("Nothing to solve: click nothing to go back.",
                "Nichts zu lösen: Klick ins Leere führt zurück."),
    "Back_52_MG": ("Put every gear on the axle of its size.",
                   "Setz jedes Zahnrad auf die Achse seiner Größe."),
    "Back_55_MG": ("Move the top pieces until each column is whole.",
                   "Setz obere Teile um, bis jede Säule ganz ist."),
    "Back_56": ("Watch the fish fly by. Click nothing to go back.",
                "Sieh den Fischen zu. Klick ins Leere: zurück."),
    "MG_Puzzles_100": ("Swap two pieces at a time until the picture fits.",
                       "Tausch je zwei Teile, bis das Bild passt."),
    # The lock's frame says this in the story, after the gate's lamps, and behind the hall's door alike.
    "MG_Plain": ("The padlock springs open: close this frame to go on.",
                 "Das Vorhängeschloss springt auf: schließ den Rahmen."),
}
# The plain frame's word beside its cross.
FRAME_WORDS = {"MG_Plain_close": ("Close", "Schließen")}


# What the strip says for a moment when the skip button is pressed before its meter is full.
SKIP_NOT_READY = ("Skip is ready when the meter is full.", "Überspringen geht, wenn die Anzeige voll ist.")


def add_lists(game):
    """Each puzzle's goal in the Tips strip's section of both text files, and the skip's refusal."""
    text = os.path.join(game, "DataLoc", "Text")
    for language, k in (("en", 0), ("de", 1)):
        panel_room_data.add_text(os.path.join(text, "Texts_%s.xml" % language), "k_minigame",
                                 [(scene, goal[k]) for scene, goal in sorted({**GOALS, **FRAME_WORDS}.items())] +
                                 [("SkipNotReady", SKIP_NOT_READY[k])])
