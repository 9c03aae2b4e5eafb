+2 a.sc
.end
=====
+2 b.sc
=====
+2 c.sc
=====
+2 d.sc
=====
+2 e.sc
=====
.label x
+2 test.sc
