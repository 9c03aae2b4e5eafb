; 番外編 参「灯ともし頃、ふたたび」
; あの夜から一年。灯里と楓が同じ宿場通りで再会する話。
; 夕暮れの宿場通りから、夜の川辺へ。読み終えると、おまけシナリオの画面へ戻ります。
#include demo_common.sc
.debug 番外編参
.playBGM BGM_01.ogg 2 30
.transition 0 * 16
.stage * bg_lanternstreet.png 0 0
.panel 1
.message 1301 * * あの夜から一年。宿場通りに、また灯がともる。
.stage * bg_lanternstreet.png 0 0 st_ayu01.png 150 st_yu02.png 450
.message 1302 * 楓 おかえりなさい、灯里さん。
.message 1303 * 灯里 ただいま。約束どおり、灯ともし頃に。
.transition 0 * 16
.stage * bg_riverbank_night.png 0 0 st_yu01.png 250 st_ayu03.png 520
.message 1304 * 楓 川の灯も、去年と同じですね。
.message 1305 * 灯里 うん。来年も、その次も。
.transition 0 * 16
.stage * * 0 0
.playBGM * 0 10
.set exitFromTG = 1
.end
