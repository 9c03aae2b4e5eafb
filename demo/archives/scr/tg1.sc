; 番外編 壱「花札茶屋の一日」
; 川辺の茶屋を手伝う灯里と、札を打ちに来た楓の昼下がり。
; 読み終えると、おまけシナリオの画面へ戻ります。
#include demo_common.sc
.debug 番外編壱
.playBGM BGM_05.ogg 2 30
.transition 0 * 16
.stage * bg_riverbank.png 0 0 st_yu02.png 300
.panel 1
.message 1101 * 灯里 いらっしゃいませ！　お団子、焼きたてですよ。
.stage * bg_riverbank.png 0 0 st_yu01.png 250 st_ayu03.png 520
.message 1102 * 楓 お団子をふたつと、それから……札を一局。
.message 1103 * 灯里 お店番のあいだだけなら、受けて立つよ。
.message 1104 * * 川風が、縁台の札をそっとめくっていった。
.transition 0 * 16
.stage * * 0 0
.playBGM * 0 10
.set exitFromTG = 1
.end
