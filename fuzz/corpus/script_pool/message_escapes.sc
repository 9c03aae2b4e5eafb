.panel 1
.message 1 * “”—¢ ˆê\p“ñ\wO\vl\a
.message 2 * * ŒÜ\n˜Z\Nµ\c”ª#0#9\x
.message 3 v01.ogg •– “”{‚Ğ}‚Æ\
