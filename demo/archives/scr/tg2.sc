; 番外編 弐「楓の休日」
; 札を打たない一日、楓がひとりで夕暮れの宿場通りを歩く話。
; 読み終えると、おまけシナリオの画面へ戻ります。
#include demo_common.sc
.debug 番外編弐
.playBGM BGM_22.ogg 2 30
.transition 0 * 16
.stage * bg_lanternstreet.png 0 0 st_ayu01.png 300
.panel 1
.message 1201 * 楓 今日は札を持たずに、町を歩いてみましょうか。
.message 1202 * * 夕暮れの通りに、提灯がひとつずつともっていく。
.stage * bg_lanternstreet.png 0 0 st_ayu03.png 150 st_yu02.png 450
.message 1203 * 灯里 あれ、楓さん。札入れはどうしたの？
.message 1204 * 楓 お休みです。……でも、一局くらいなら。
.transition 0 * 16
.stage * * 0 0
.playBGM * 0 10
.set exitFromTG = 1
.end
