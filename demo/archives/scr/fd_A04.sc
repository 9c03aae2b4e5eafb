; 第四話「川面の灯籠」
; 灯籠流しの夜に四つの道へ分かれる短い話。道ごとに物語の変数 route（1～4）が決まり、
; セーブ画面の各スロットにはその道の印が出る。
.debug 第四話
.stage * bg_riverbank_night.png 0 0
.panel 1
.set route = 0
.message 401 * * 灯籠流しの夜。川面に灯がいくつも揺れている。
.message 402 * 灯里 流れていく灯を、どこまで追いかけよう。
.select 宿場の灯を追う:R_street 月見台へ登る:R_moon 峠の茶屋へ行く:R_tea 川下へ下る:R_river
.label R_street
.set route = 1
.stage * bg_lanternstreet_night.png 0 0
.message 411 * 灯里 灯は宿場通りへ戻っていく。\p通りの灯と、川の灯がひとつになった。
.goto route_end
.label R_moon
.set route = 2
.stage * bg_shrine.png 0 0
.message 421 * 灯里 月見台から見下ろすと、\n灯は細い光の帯になっていた。
.goto route_end
.label R_tea
.set route = 3
.stage * bg_lanternstreet_night.png 0 0
.message 431 * 楓 茶屋の軒先に、灯籠がひとつ引っかかっていますよ。
.goto route_end
.label R_river
.set route = 4
.message 441 * * 川下の闇へ、最後の灯が吸いこまれていった。
.label route_end
.debug route_end
.message 450 * 灯里 今夜の灯は、きっと忘れない。
.setGlobal clear_A04 = 1
.end
