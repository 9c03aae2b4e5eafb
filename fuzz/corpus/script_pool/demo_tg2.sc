; 番外編 弐「狐面の男の休日」(仮)
; 読み終えると、おまけシナリオの画面へ戻ります。
.debug 番外編弐
.wait 20
.set exitFromTG = 1
.end
