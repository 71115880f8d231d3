# A peer for the menu benchmark: Tk's window with the menu's five buttons,
# in the same places and fonts, on the same face colour.
wm title . "CD-ROM Tarvolin"
. configure -width 385 -height 218 -background #D4D0C8
foreach {text font x y w h} {
  "Programm installieren" {Arial 16 bold italic} 20 10 346 56
  "Netzwerkarbeitsplatztreiber installieren" {Arial 12 bold italic} 20 75 346 36
  "Handbuch lesen" {Arial 12 bold italic} 20 120 346 36
  "Beenden" {Helvetica 8} 10 170 131 36
  "Prospekt lesen" {Arial 12 bold italic} 150 170 216 36
} {
  set b [button .b[incr n] -text $text -font $font -background #D4D0C8]
  place $b -x $x -y $y -width $w -height $h
}
