; 花札物語 (仮)
; 対局は花札の場面ができてから加わります。読み終えると、タイトル画面へ戻ります。
.debug 花札物語
.wait 20
.set exitFromKoikoi = 1
.end
