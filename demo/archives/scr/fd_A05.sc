; 第五話「雨宿り」
; にわか雨に追われた灯里と楓が、古寺の軒下で雨の上がるのを待つ話。
; 雨の昼下がりの古寺から、雨上がりの夕暮れの川辺へ。
; 読み終えると、この話を読んだしるしが残ります。
#include demo_common.sc
.debug 第五話
.playBGM BGM_22.ogg 2 30
.transition 0 * 16
.stage * bg_temple_rain.png 0 0
.effect Rain
.panel 1
.message 501 * * 昼下がり、にわか雨が峠道を白く煙らせた。
.transition 0 * 12
.stage * bg_temple_rain.png 0 0 st_ayu02.png 150 st_yu03.png 450
.message 502 * 楓 こっちです、古いお寺の軒下なら濡れません。
.message 503 * 灯里 はあ……。花札の箱、濡れてないかな。
.stage * bg_temple_rain.png 0 0 st_ayu01.png 150 st_yu01.png 450
.message 504 * 楓 このお寺には、町にはじめて灯がともった夜の話が残っているそうですよ。
.message 505 * 灯里 雨の音を聞きながら昔話かあ。\nなんだか、いい午後だね。
.effect fadeout
.message 506 * * やがて雨音が細くなり、雲の切れ間から夕日が差しこんだ。
.transition 0 * 16
.stage * bg_riverbank_dusk.png 0 0 st_yu02.png 300 st_ayu03.png 520
.message 507 * 灯里 上がった！　帰りは川沿いを歩こう。
.message 508 * 楓 水たまりに、夕焼けが映っていますね。
.transition 0 * 16
.stage * * 0 0
.playBGM * 0 10
.setGlobal clear_A05 = 1
.end
