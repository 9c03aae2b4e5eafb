+999 a.sc
.end
=====
+999 b.sc
=====
+999 c.sc
=====
; leaf
.debug leaf
