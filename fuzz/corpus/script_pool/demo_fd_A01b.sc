; ‘æˆê˜bu“”‚Æ‚à‚µ v‚ÌŒ‹‚Ñ
.debug ‚±‚±‚Í‘–‚ç‚È‚¢
.label epilogue
.if met_girl != 1 not_met
.setGlobal clear_A01 = 1
.label not_met
.deleteVar lanterns
.end
