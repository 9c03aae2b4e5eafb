; 第八話「夜明けの燈」
; 長い夜の終わりに、灯里と楓が岬の燈台へ最後の灯を届けに行く話。
; 第七話のあとで開きます。夜の川辺から、明け方の岬へ。
; 読み終えると、この話を読んだしるしが残ります。
#include demo_common.sc
.debug 第八話
.playBGM BGM_22.ogg 2 30
.transition 0 * 16
.stage * bg_riverbank_night.png 0 0 st_yu01.png 300
.panel 1
.message 801 * 灯里 夜が明ける前に、この灯を岬まで届けなきゃ。
.transition 0 * 16
.stage * bg_cape_dawn.png 0 0
.message 802 * * 川を下りきると、空の端が薔薇色に染まりはじめた。
.stage * bg_cape_dawn.png 0 0 st_yu02.png 250 st_ayu03.png 520
.message 803 * 楓 燈台の火、まだ消えていませんね。
.message 804 * 灯里 うん。長い夜を、ちゃんと照らしてくれたんだ。
.stage * bg_cape_dawn.png 0 0 st_yu03.png 250 st_ayu01.png 520
.message 805 * 楓 旅に出るんですね、灯里さん。
.message 806 * 灯里 また灯ともし頃に、きっと戻ってくるよ。
.transition 0 * 30
.stage * * 0 0
.playBGM * 0 10
.setGlobal clear_A08 = 1
.end
