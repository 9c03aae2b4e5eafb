; 第七話「真夜中の市」
; 月が真上に来る夜、宿場の路地の奥に立つ不思議な市を、灯里と楓が歩く話。
; 第一話から第六話までを読み終えると開きます。真夜中の宿場通りが舞台です。
; 読み終えると、この話を読んだしるしが残ります。
#include demo_common.sc
.debug 第七話
.playBGM BGM_01.ogg 2 30
.transition 0 * 16
.stage * bg_lanternstreet_night.png 0 0
.panel 1
.message 701 * * 真夜中。宿場通りの提灯が、残らずともっていた。
.transition 0 * 12
.stage * bg_lanternstreet_night.png 0 0 st_ayu02.png 150 st_yu01.png 450
.message 702 * 楓 こんな時間に、市が立っているなんて。
.message 703 * 灯里 売っているのは……思い出、だって。
.message 704 * * 店先には、見覚えのある花札が一枚、灯に照らされて並んでいた。
.stage * bg_lanternstreet_night.png 0 0 st_ayu01.png 150 st_yu02.png 450
.message 705 * 灯里 これ、はじめて会った夜に拾った札と同じ絵だ。
.message 706 * 楓 買わなくても、覚えていればいいんですよ。\nあの夜のことは。
.transition 0 * 16
.stage * * 0 0
.playBGM * 0 10
.setGlobal clear_A07 = 1
.end
