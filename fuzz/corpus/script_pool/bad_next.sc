.setGlobal NEXT = ../b.sc
.end
