; 花札物語「川辺の一局」
; 灯里が川辺で花札の勝負を挑む話。物語から始まる対局は六月まで、役の規則はすべてあり。
; 対局のあと、変数 winner（0 は勝ちか引き分け、2 は負け）で結びの言葉が分かれ、
; 読み終えるとタイトル画面へ戻ります。
.debug 花札物語
; 物語から始まった対局のしるし。物語が終わると消え、タイトル画面へ戻る。
.set exitFromKoikoi = 1
.playBGM BGM_01.ogg
.stage * bg_riverbank_dusk.png 0 0 st_yu01.png 400
.panel 1
.message 1 * * 夕暮れの川辺。灯里が、古い花札の箱を手に待っていた。
.message 2 * 灯里 ねえ、花札で勝負しない？\p負けたほうが、帰りにお団子をおごるの。
.message 3 * 灯里 六月まで、役はぜんぶあり。\n手加減はしないからね。Round1、Ready?
; 対局には対局の音楽がある。物語の音楽は対局の前に止め、終わってから流し直す。
.playBGM *
.exec koikoi yu
.playBGM BGM_01.ogg
; 勝つか引き分けると、灯里は自由対戦の相手に加わる。
.if winner == 2 L_lost
.setGlobal win_yu = 1
.stage * bg_riverbank_dusk.png 0 0 st_yu03.png 400
.message 4 * 灯里 まいった……。\nお団子は、わたしのおごりね。
.goto L_end
.label L_lost
.stage * bg_riverbank_dusk.png 0 0 st_yu02.png 400
.message 5 * 灯里 ふふ、わたしの勝ち！\nお団子、楽しみにしてるね。
.label L_end
.message 6 * * 川面に映る灯が、ゆっくりと揺れていた。
.end
