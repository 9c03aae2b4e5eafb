; 第二話「山の端の月」
; 提灯通りで出会った二人が、夕暮れの社を抜けて月の出の川べりへ歩く話。
; 場面が変わるたびに、溶け込み、ルール画像のワイプ、格子、ズーム、伸縮と
; 移り方を変えて見せます。雪と雨、画面の揺れ、背景の縦・横・斜めの送りと
; 波打つ送り、踏切、流れる夜空も出てきます。読み終えると、この話を読んだ
; しるしが残ります。
#include demo_common.sc
.debug 第二話
; 暗い画面から提灯通りへ溶け込む。
.transition 0 * 6
.stage * bg_lanternstreet.png 0 0
.panel 1
.message 1 * * 宿場の通りに、ひとつ、またひとつと提灯がともっていく。
; 斜めのワイプで灯里が現れる。
.transition 1 rule_diagonal.png 8
.stage * bg_lanternstreet.png 0 0 st_yu01.png 400
.message 2 * 灯里 今夜は月の出が遅いんですって。
; 提灯の明かりの中に雪が舞いはじめ、やがてやむ。
.effect Snow
.set scene = snow
.message 20 * 楓 あれ、雪……？
.effect fadeout
.message 21 * 灯里 春なのに。すぐにやみそうですね。
.transition 0 * 16
.stage * bg_lanternstreet.png 0 0 st_yu02.png 250 st_ayu01.png 570
.message 3 * 楓 それなら、社まで歩いていこうか。
; 夕暮れの色を重ねて、放射のワイプで社へ。
.overlay grad_dusk.png grad_dusk.png
.HSVfilter 0 -10 -5 0 0 0
.transition 1 rule_radial.png 12
.stage * bg_shrine.png 0 0 st_ayu02.png 400
.message 4 * 楓 鳥居の向こう、誰かいる？
; 突風と横なぐりの雨。画面が横に揺れ、ズームで脈打つ。雨は次の場面で上がる。
.effect RainH
.shakeScreen H 6 60
.message 22 * * 突風が吹き抜け、横なぐりの雨が鳥居を叩いた。
.shakeScreen Zoom 12 40
.effect end
; 格子のワイプ。灯里だけ色を沈めて、不安そうに。
.transition 7 * 100
.stage * bg_shrine.png 0 0 st_yu03.png:[0,-30,-15] 250 st_ayu03.png 570
.message 5 * 灯里 ……風の音だけですよ、きっと。
; めまいのような揺れと、傾く景色。
.shakeScreen o 3 80
.message 23 * 灯里 ……なんだか、くらっとしました。
.shakeScreen Tilt 6 60
; 月の光に変えて、ブラインドのワイプで川べりへ。
.overlay * *
.screen grad_moon.png grad_moon.png
.HSVfilter -10 -20 -25 0 -15 -10
.transition 1 rule_blinds.png 12
.stage * bg_riverbank_night.png 0 0 st_yu01.png 280 st_ayu01.png 560
.message 6 * * 川面に、山の端から上った月が映っている。
.transition 2 * 30
.stage * bg_riverbank_night.png 0 0 st_yu02.png 400
.message 7 * 灯里 きれい……。
.transition 14 * 40
.stage * bg_riverbank_night.png 0 0 st_ayu03.png 400
.message 8 * 楓 また来年も、一緒に見よう。
; 土手の上から夜空を見渡す。縦、横、斜めに見回し、雲の流れを追う。
.transition 0 * 16
.stage * bg_panorama.png 0 0
.vscroll 300 40
.message 24 * * 土手を上ると、見晴らしが開けた。
.endScroll 0
.hscroll 700 60
.endScroll 0
.scroll 100 50 80
.endScroll 0
.wscroll 400 20
.message 25 * 灯里 雲が流れていく……。
.endScroll true
; 雨、風花、遠くの踏切、流れる夜空。
.effect Rain
.message 26 * 楓 雨だ。そろそろ帰ろう。
.effect SnowH
.shakeScreen Random 4 50
.message 27 * 灯里 今度は風花！　忙しい空ですね。
.effect Crossing
.message 28 * * 遠くで、踏切の鐘が鳴っている。
.effect fadeout
.message 29 * 楓 終電の合図だね。
.effect WScroll bg_panorama.png:200 400 20
.message 30 * * 夜空がゆっくりと流れていく。
.effect *
; 雲のワイプで暗転し、色の設定を戻して終わる。
.screen * *
.HSVfilter 0 0 0 0 0 0
.transition 1 rule_clouds.png 10
.stage * * 0 0
.movie 9 ed_A02.mpg 800 600 t
.setGlobal clear_A02 = 1
.end
