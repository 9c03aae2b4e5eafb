; 番外編 壱「花札茶屋の一日」(仮)
; 読み終えると、おまけシナリオの画面へ戻ります。
.debug 番外編壱
.wait 20
.set exitFromTG = 1
.end
