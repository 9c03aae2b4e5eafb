; 第一話「灯ともし頃」の結び
.debug ここは走らない
.label epilogue
.message 41 * * ――こうして、最初の夜は更けていった。
.if met_girl != 1 not_met
.setGlobal clear_A01 = 1
.label not_met
.deleteVar lanterns
.panel 0
.end
