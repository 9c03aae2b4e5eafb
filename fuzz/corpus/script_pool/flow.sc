.set a = 5
.if a == 5 L
.debug no
.label L
#include a.sc
.wait 10
.setTimer 0
.waitTimer 3
.chain b.sc#start
=====
; include
.goto out
.label in
.set i = 1 / 0
.label out
#include a.sc
=====
.label start
.set x = -2147483648 / -1
.pragma monologue
.debug skipped
.pragma monologue_end
.end
