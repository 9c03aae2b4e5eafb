; 番外編 参「灯ともし頃、ふたたび」(仮)
; 読み終えると、おまけシナリオの画面へ戻ります。
.debug 番外編参
.wait 20
.set exitFromTG = 1
.end
