.panel 1
.message 1 * 灯里 一\p二\w三\v四\a
.message 2 * * 五\n六\N七\c八#0#9\x
.message 3 v01.ogg 楓 灯{ひ}と\
