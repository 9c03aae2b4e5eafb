; 第一話「灯ともし頃」
; 日暮れの宿場通りに灯がともり、旅の少女が古い花札を拾う話。
; 窓の形（下の窓、頁、上下の帯、小窓）をひととおり使い、三つに分かれる選択肢がある。
; 音楽（前奏つき）、二つの効果音の列（風の繰り返し、足音や戸の一回）と二人の声も鳴る。
#include demo_common.sc
.debug 第一話_はじまり
; 前奏を一度、本体を繰り返す。風は一つめの列で鳴り続ける。
.playBGM BGM_01a.ogg:BGM_01.ogg 0 0
.playSE wind.ogg true 0 0
.stage * bg_lanternstreet.png 0 0
.panel 1
.set scene = street
.message 1 * * 日が暮れて、宿場の通りにひとつ、またひとつと灯{ひ}がともる。
.set lanterns = 0
.label light_one
.set lanterns = lanterns + 1
.wait 30
.if lanterns < 3 light_one
.stage * bg_lanternstreet.png 0 0 st_yu01.png 450
.message 2 yu0101.ogg 灯里 三つめの灯がともった。\w……きれい。\p今夜はきっと、\nいいことがある。
.setTimer 0
.waitTimer 100
.goto meet_girl
.debug 飛び越される行
.label meet_girl
; 足音は二つめの列で一度だけ。同じ音楽はそのまま続く。
.playSE2 footsteps.ogg f 0 0
.playBGM BGM_01a.ogg:BGM_01.ogg
.stage * bg_lanternstreet.png 0 0 st_ayu01.png 100 st_yu01.png 450
.message 3 md0101.ogg @楓 そこの人、落とし物ですよ。
.message 4 yu0102.ogg 灯里 ……え？　わたし？\v
.message 5 md0102.ogg 楓 ほら、この札。#0古い花札ですね。\c裏に、小さく名前が書いてある。
.pragma monologue
.message 6 * 灯里 （読まれずに飛ばされる心の声）
.pragma monologue_end
.message 7 * #楓 名を言わない人の声は、名前の札なしで出ます。\N続けて一行。
.message 8 yu0103.ogg 灯里 ありがとう。……この札、どこから来たんだろう。\a
.message 9 * * 札の裏の名前は、三つの場所を指しているようだった。
.set scene = choice
.select 神社へ行く:L_shrine 川辺へ行く:L_river ここで待つ:L_wait
.label L_shrine
.set scene = shrine
; 風はゆっくり消え、鳥居の脇の戸が鳴る。
.playSE * f 0 20
.playSE2 door.ogg
.stage * bg_shrine.png 0 0 st_ayu02.png 300
.panel 3
.message 10 * 楓 神社の鳥居の下で、月を待ちましょう。
.message 11 * 灯里 上と下が暗くなって、映画みたい。
.goto branch_end
.label L_river
.set scene = river
; 同じ風は続くだけで、鳴り直さない。
.playSE wind.ogg true
.playVoice yu0101.ogg
.stage * bg_riverbank_dusk.png 0 0
.panel 2
.message 20 * * 川辺に出ると、水の音だけが聞こえた。
.message 20 * 灯里 頁の窓では、同じ番号の文が同じ頁に続いていく。
.message 20 * 楓 灯が水に映って、ふたつに見えますね。
.message 21 * * 頁が変わると、前の文は消えて新しい頁になる。
.set scene = band
.panel 3 32
.message 22 * 楓 帯の窓は上と下の黒い帯、文字は下の帯に出ます。
.goto branch_end
.label L_wait
.set scene = wait
.playSE2 door.ogg f 0 0
.panel 10
.message 30 * 灯里 小さな窓には、右に五つのボタンがある。
.message 31 * 楓 名前は札の絵で出ます。
.label branch_end
.set scene = end
; 本体だけの音楽へ、古い方はゆっくり消える。
.playBGM BGM_01.ogg 2 30
.panel 1
.stage * bg_lanternstreet.png 0 0 st_ayu03.png 100 st_yu03.png 450
.message 40 md0103.ogg 楓 また、灯ともし頃に会いましょう。
.set met_girl = 1
.chain fd_A01b.sc#epilogue
