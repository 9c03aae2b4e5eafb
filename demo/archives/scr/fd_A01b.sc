; 第一話「灯ともし頃」の結び
.debug ここは走らない
.label epilogue
.if met_girl != 1 not_met
.setGlobal clear_A01 = 1
.label not_met
.deleteVar lanterns
.end
