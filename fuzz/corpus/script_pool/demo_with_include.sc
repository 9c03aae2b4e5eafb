; 第一話「灯ともし頃」
; 日暮れの宿場通りに灯がともり、旅の少女が古い花札を拾う話。
; 話が進むにつれて、絵と音と台詞の命令がここへ加わっていきます。
#include a.sc
.debug 第一話_はじまり
.set lanterns = 0
.label light_one
.set lanterns = lanterns + 1
.wait 30
.if lanterns < 3 light_one
.setTimer 0
.waitTimer 100
.goto meet_girl
.debug 飛び越される行
.label meet_girl
.set met_girl = 1
.chain fd_A01b.sc#epilogue

=====
; 各話が取り込む前置きです。読み込みのときに取り込み元の行のすぐ後ろへ入るので、
; 飛び越さなければ順に走ります。
.goto common_end
.label common_unused
.debug 飛び越される行
.label common_end
