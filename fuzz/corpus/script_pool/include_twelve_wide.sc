+12 a.sc
.end
=====
+12 b.sc
=====
+12 c.sc
=====
+12 d.sc
=====
+12 e.sc
=====
; leaf
