; 第三話「茶屋の約束」(仮)
; 話ができるまでの仮の台本です。アルバムに並ぶ場面の絵をいくつか見せ、
; 見た絵はアルバムで見られるようになります。「ev03_018_mugai_a」を見ると、
; アルバムの「ev03_018」の項目が開きます。読み終えると、この話を読んだしるしが残ります。
#include demo_common.sc
.debug 第三話
.transition 0 * 16
.stage * ev01_001a01.png 0 0
.panel 1
.message 1 * * 峠の茶屋に、朝の光が差しこんでいる。
.transition 0 * 16
.stage * ev01_002.png 0 0
.message 2 * * 広い空の下、街道が遠くまで続いている。
.transition 0 * 16
.stage * ev03_018_mugai_a.png 0 0
.message 3 * 楓 約束の日には、また来よう。
.transition 0 * 16
.stage * ev02_004.png 0 0
.message 4 * 灯里 今度はお団子、ふたつ頼みますね。
.transition 0 * 16
.stage * * 0 0
.setGlobal clear_A03 = 1
.end
