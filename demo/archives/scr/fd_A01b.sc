; 第一話「灯ともし頃」の結び
.debug ここは走らない
.label epilogue
; 風を止め、結びの映画のあと物語に戻る。
.playSE *
.movie 42 ed_A01.mpg 800 600 t
.set scene = epilogue
.message 41 * * ――こうして、最初の夜は更けていった。
.if met_girl != 1 not_met
.setGlobal clear_A01 = 1
.label not_met
.deleteVar lanterns
.panel 0
.playBGM * 0 10
.end
