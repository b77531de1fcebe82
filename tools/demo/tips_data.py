"""The goal of every scene the panel shows in its mini-game mode: the bonus hall opens each concrete scene with
the panel's Tips strip keyed by the scene's name (section "k_minigame"), so a player reads there, in one line,
what the puzzle wants. Its entries are added once every module has written the text files; the attic's box has
its own line in panel_room_data.py."""
import os

import panel_room_data

# Scene -> (English, German). Each fits the strip's one line.
GOALS = {
    "Back_1": ("Find the handle; the sparkles open a close-up.",
               "Finde den Griff; das Funkeln öffnet eine Nahsicht."),
    "Back_2": ("Search the sofa or talk to the woman.",
               "Durchsuche das Sofa oder sprich mit der Frau."),
    "Back_2_Hog": ("Find the magnet; put the car in its wall frame.",
                   "Finde den Magneten; setz das Auto an seinen Platz."),
    "Back_4_Hog": ("Tie the bow in its frame on the wall.",
                   "Binde die Schleife an ihren Platz an der Wand."),
    "Back_1_1": ("Set both hands as the card shows: angel 10, heart 2.",
                 "Stell die Zeiger wie auf der Karte: Engel 10, Herz 2."),
    "Back_1_MG": ("Slide the chips until each is on its own place.",
                  "Schieb die Steine, bis jeder auf seinem Platz ist."),
    "Back_3_MG3": ("Turn snakes, click end chips to swap: match the numbers.",
                   "Dreh Schlangen, klick Endsteine: ordne die Zahlen."),
    "Back_4_MG": ("Drag the magnet until the coin sticks to it.",
                  "Zieh den Magneten, bis die Münze an ihm haftet."),
    "Back_5": ("Pull the ropes in the order of the note's colours.",
               "Zieh die Seile in der Farbfolge des Zettels."),
    "Back_9_MG": ("Mend each snake, then move it to its colour's frame.",
                  "Flick jede Schlange, schieb sie in ihren Farbrahmen."),
    "Back_9_reg_1": ("Press the three buttons in the note's order.",
                     "Drück die drei Knöpfe in der Folge des Zettels."),
    "Back_10_MG": ("Slide each chip into the column of its colour.",
                   "Schieb jeden Stein in die Spalte seiner Farbe."),
    "Back_10_MG2": ("Books up make 17, books down make 19.",
                    "Bücher oben ergeben 17, Bücher unten 19."),
    "Back_10MG3": ("Nothing to solve: click nothing to go back.",
                   "Nichts zu lösen: Klick ins Leere führt zurück."),
    "Back_10_reg_1": ("Carry each piece to a point where it stays.",
                      "Trag jeden Stein auf einen Punkt, wo er bleibt."),
    "Back_11_MG": ("Turn the three discs until the picture fits.",
                   "Dreh die drei Scheiben, bis das Bild passt."),
    "Back_12_reg_2": ("Press the six buttons in the note's order.",
                      "Drück die sechs Knöpfe in der Folge des Zettels."),
    "Back_14_MG": ("Set the notes green; a click on the board pulls the lever.",
                   "Noten auf grün; ein Klick aufs Brett zieht den Hebel."),
    "Back_16": ("Set the dials as the card shows: a click turns a dial.",
                "Stell die Scheiben wie auf der Karte: ein Klick dreht."),
    "Back_22MG11": ("Turn the dots into the sockets, from an edge ring on.",
                    "Dreh die Punkte in die Fassungen, vom Randring aus."),
    "Back_23MG16": ("Take the candlestick, light the candles in order.",
                    "Nimm den Leuchter, zünde die Kerzen der Reihe nach."),
    "Back_24_reg_1": ("Push in the four bricks the note marks with a cross.",
                      "Drück die vier Steine hinein, die der Zettel ankreuzt."),
    "Back_25_MG13": ("Drag plates along the ropes: key plates home.",
                     "Zieh Platten an den Seilen: Schlüsselplatten heim."),
    "Back_27_MG14": ("Slide each slat onto the gold place of its number.",
                     "Schieb jede Leiste auf den goldenen Platz ihrer Zahl."),
    "Back_27_MG17": ("Swap two bones at a time: each onto its number's plate.",
                     "Tausch je zwei Knochen: jeden auf das Schild seiner Zahl."),
    "Back_29_MG18": ("Open the taps until each water mark meets its gold mark.",
                     "Öffne die Hähne, bis jede Wassermarke die Goldmarke trifft."),
    "Back_30_MG20": ("Paint each part of the snake in the colour of its rim.",
                     "Mal jeden Teil der Schlange in der Farbe seines Rands."),
    "Back_32_MG21": ("Each lever turns some jets on or off: shut all nine.",
                     "Jeder Hebel schaltet Strahlen um: schließ alle neun."),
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
    "MG_Plain": ("The lamps opened the lock: close this frame to go on.",
                 "Die Lampen öffneten das Schloss: schließ den Rahmen."),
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
