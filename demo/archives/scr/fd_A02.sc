; 第二話「山の端の月」
; 提灯通りで出会った二人が、夕暮れの社を抜けて月の出の川べりへ歩く話。
; 場面が変わるたびに、溶け込み、ルール画像のワイプ、格子、ズーム、伸縮と
; 移り方を変えて見せます。読み終えると、この話を読んだしるしが残ります。
#include demo_common.sc
.debug 第二話
; 暗い画面から提灯通りへ溶け込む。
.transition 0 * 6
.stage * bg_lanternstreet.png 0 0
.panel 1
.message 1 * * 宿場の通りに、ひとつ、またひとつと提灯がともっていく。
; 斜めのワイプでユウが現れる。
.transition 1 rule_diagonal.png 8
.stage * bg_lanternstreet.png 0 0 st_yu01.png 400
.message 2 * ユウ 今夜は月の出が遅いんですって。
.transition 0 * 16
.stage * bg_lanternstreet.png 0 0 st_yu02.png 250 st_ayu01.png 570
.message 3 * アユ それなら、社まで歩いていこうか。
; 夕暮れの色を重ねて、放射のワイプで社へ。
.overlay grad_dusk.png grad_dusk.png
.HSVfilter 0 -10 -5 0 0 0
.transition 1 rule_radial.png 12
.stage * bg_shrine.png 0 0 st_ayu02.png 400
.message 4 * アユ 鳥居の向こう、誰かいる？
; 格子のワイプ。ユウだけ色を沈めて、不安そうに。
.transition 7 * 100
.stage * bg_shrine.png 0 0 st_yu03.png:[0,-30,-15] 250 st_ayu03.png 570
.message 5 * ユウ ……風の音だけですよ、きっと。
; 月の光に変えて、ブラインドのワイプで川べりへ。
.overlay * *
.screen grad_moon.png grad_moon.png
.HSVfilter -10 -20 -25 0 -15 -10
.transition 1 rule_blinds.png 12
.stage * bg_riverbank.png 0 0 st_yu01.png 280 st_ayu01.png 560
.message 6 * * 川面に、山の端から上った月が映っている。
.transition 2 * 30
.stage * bg_riverbank.png 0 0 st_yu02.png 400
.message 7 * ユウ きれい……。
.transition 14 * 40
.stage * bg_riverbank.png 0 0 st_ayu03.png 400
.message 8 * アユ また来年も、一緒に見よう。
; 雲のワイプで暗転し、色の設定を戻して終わる。
.screen * *
.HSVfilter 0 0 0 0 0 0
.transition 1 rule_clouds.png 10
.stage * * 0 0
.movie 9 ed_A02.mpg 800 600 t
.setGlobal clear_A02 = 1
.end
