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
    "Back_2": ("Click the woman for her bow, then take it through the door.",
               "Klick die Frau für ihre Schleife an, dann bring sie durch die Tür."),
    "Back_2_Hog": ("Find the magnet; put the car in its wall frame.",
                   "Finde den Magneten; setz das Auto an seinen Platz."),
    "Back_4_Hog": ("Tie the bow in its frame on the wall.",
                   "Binde die Schleife an ihren Platz an der Wand."),
    "Back_1_1": ("Set both hands as the card shows: angel 10, heart 2.",
                 "Stell die Zeiger wie auf der Karte: Engel 10, Herz 2."),
    "Back_1_MG": ("Slide the chips until each is on its own place.",
                  "Schieb die Steine, bis jeder auf seinem Platz ist."),
    "Back_3_MG3": ("Drag snakes round, click end chips to swap: see the card.",
                   "Zieh Schlangen herum, klick Endsteine: siehe die Karte."),
    "Back_4_MG": ("Drag the magnet until the coin sticks to it.",
                  "Zieh den Magneten, bis die Münze an ihm haftet."),
    "Back_5": ("Pull the ropes in the order of the note's colours.",
               "Zieh die Seile in der Farbfolge des Zettels."),
    "Back_9_MG": ("Mend each snake, then move it to its colour's frame.",
                  "Flick jede Schlange, schieb sie in ihren Farbrahmen."),
    "Back_9_reg_1": ("Press the three buttons in the note's order.",
                     "Drück die drei Knöpfe in der Folge des Zettels."),
    "Back_10_MG": ("Click a chip to slide it; each into its letter's column.",
                   "Klick einen Stein: jeder in die Spalte seines Buchstabens."),
    "Back_10_MG2": ("Drag books up or down: the top sums 17, the bottom 19.",
                    "Zieh Bücher hoch oder runter: oben Summe 17, unten 19."),
    "Back_10MG3": ("A table, nothing to solve: click to go back.",
                   "Ein Tisch, nichts zu lösen: Klick führt zurück."),
    "Back_10_reg_1": ("Carry each piece to a ring of its colour and number.",
                      "Trag jeden Stein auf einen Ring seiner Farbe und Zahl."),
    "Back_10_1_reg_1": ("Watch the lips part now and then; a click takes you back.",
                        "Sieh, wie sich die Lippen öffnen; ein Klick führt zurück."),
    "Back_11_MG": ("Drag each disc round until they make the card's picture.",
                   "Zieh jede Scheibe herum, bis das Bild der Karte entsteht."),
    "Back_12_reg_2": ("Press the six buttons in the note's order.",
                      "Drück die sechs Knöpfe in der Folge des Zettels."),
    "Back_14_MG": ("Set the notes green; a click on the board pulls the lever.",
                   "Noten auf grün; ein Klick aufs Brett zieht den Hebel."),
    "Back_16": ("Click the dials to match the card: the spears sink.",
                "Klick die Scheiben wie auf der Karte: die Speere sinken."),
    "Back_22MG11": ("Drag rings round, dots into sockets, from an edge ring on.",
                    "Zieh Ringe herum, Punkte in die Fassungen, vom Rand an."),
    "Back_23MG16": ("Take the candlestick; click its flame on wicks 1 to 12.",
                    "Nimm den Leuchter; klick seine Flamme an Docht 1 bis 12."),
    "Back_24_reg_1": ("Push in the four bricks the note marks with a cross.",
                      "Drück die vier Steine hinein, die der Zettel ankreuzt."),
    "Back_25_MG13": ("Drag along the ropes: plates 15 to 18 onto their numbers.",
                     "Zieh an den Seilen: Platten 15 bis 18 auf ihre Zahlen."),
    "Back_27_MG14": ("Slide each slat onto the gold place of its number.",
                     "Schieb jede Leiste auf den goldenen Platz ihrer Zahl."),
    "Back_27_MG17": ("Click two bones in turn to swap them; match the plates.",
                     "Klick zwei Knochen nacheinander: sie tauschen. Schilder!"),
    "Back_29_MG18": ("A tap: +4 to its tank, -1 to each other. Reach the gold.",
                     "Ein Hahn: +4 in seinen Tank, -1 in jeden andern. Zum Gold."),
    "Back_30_MG20": ("Take a pile's colour, click cells to match their rims.",
                     "Nimm die Farbe eines Haufens, klick Felder wie ihr Rand."),
    "Back_32_MG21": ("Click a lever's knob: it flips some jets. Shut all nine.",
                     "Klick einen Hebelknauf: er schaltet Strahlen. Alle aus."),
    "Back_33": ("The upper head's eye follows you. Click to go back.",
                "Das Auge des oberen Kopfes folgt dir. Klick: zurück."),
    "Back_36_Hog": ("Drag floating things aside; click the 12 chips below.",
                    "Zieh das Treibgut weg; klick die 12 Steine darunter."),
    "Back_36_MG": ("Enter ten arrow moves; the ball rolls to the gold ring.",
                   "Gib zehn Pfeilzüge ein: die Kugel rollt zum Goldring."),
    "Back_37": ("Old furniture, nothing to solve: click to go back.",
                "Alte Möbel, nichts zu lösen: Klick führt zurück."),
    "Back_38_MG": ("Drag to flick the things aside until the key lies bare.",
                   "Schnipp die Dinge beiseite, bis der Schlüssel frei ist."),
    "Back_38_MG22": ("Slide chips via the centre, each to the arm of its colour.",
                     "Schieb Steine über die Mitte, jeden in den Arm seiner Farbe."),
    "Back_39_MG24": ("Turn blocks (↺) until each column matches its mark.",
                     "Dreh Blöcke (↺), bis jede Spalte zu ihrer Marke passt."),
    "Back_40_MG25": ("Carry each gold-ringed part to its numbered socket.",
                     "Trag jedes gold umrandete Teil in seine Fassung."),
    "Back_40_reg_1": ("Press the five symbols in the code's order.",
                      "Drück die fünf Zeichen in der Folge des Codes."),
    "Back_44MG4": ("Swap two discs at a time: each to the place of its colour.",
                   "Tausch je zwei Scheiben: jede auf den Platz ihrer Farbe."),
    "Back_47_MG": ("Drag a ring to turn it, click pieces into bays: 12 on top.",
                   "Dreh Ringe per Ziehen, klick Stücke in die Buchten: 12 oben."),
    "Back_50_MG": ("Start on ↑, then light neighbours in the order ↑ → ↓ ←.",
                   "Beginn bei ↑, dann Nachbarn in der Folge ↑ → ↓ ←."),
    "Back_51": ("A floating cache, nothing to solve: click to go back.",
                "Ein schwebendes Versteck: Klick führt zurück."),
    "Back_52_MG": ("Put every gear on the axle of its size.",
                   "Setz jedes Zahnrad auf die Achse seiner Größe."),
    "Back_55_MG": ("Move top pieces until each stands on its own outline.",
                   "Setz obere Teile um, bis jedes auf seinem Umriss steht."),
    "Back_56": ("Watch the flying fish go by. Click to go back.",
                "Sieh die fliegenden Fische. Klick führt zurück."),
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
