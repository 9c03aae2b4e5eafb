; 各話が取り込む前置きです。読み込みのときに取り込み元の行のすぐ後ろへ入るので、
; 飛び越さなければ順に走ります。
.goto common_end
.label common_unused
.debug 飛び越される行
.label common_end
