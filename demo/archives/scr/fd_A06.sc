; 第六話「鈴の音」
; 月夜の鳥居の向こうで鳴る鈴の音を、灯里と楓が確かめに行く話。
; 月明かりの社から、夜の川辺へ。
; 読み終えると、この話を読んだしるしが残ります。
#include demo_common.sc
.debug 第六話
.playBGM BGM_22.ogg 2 30
.transition 0 * 16
.stage * bg_shrine.png 0 0
.panel 1
.message 601 * * 月の明るい夜。鳥居の向こうで、ちりん、と鈴が鳴った。
.transition 0 * 12
.stage * bg_shrine.png 0 0 st_yu03.png 250 st_ayu01.png 520
.message 602 * 灯里 ……いま、聞こえた？
.message 603 * 楓 ええ。花札を知る人にだけ聞こえる鈴、という噂ですよ。
.shakeScreen H 3 30
.message 604 * * 風が杉の梢を揺らし、鈴の音はもう一度、遠くで鳴った。
.stage * bg_shrine.png 0 0 st_yu02.png 250 st_ayu03.png 520
.message 605 * 灯里 じゃあ、わたしたちは合格だね。
.transition 0 * 16
.stage * bg_riverbank_night.png 0 0 st_ayu01.png 300
.message 606 * 楓 帰り道の川面にも、月がひとつ。\n今夜はよく晴れていますね。
.transition 0 * 16
.stage * * 0 0
.playBGM * 0 10
.setGlobal clear_A06 = 1
.end
