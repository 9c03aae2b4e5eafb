#include test.sc
.goto x
.select A:x B:y
.message 1 * @Yu Hello\p
.stage * bg.png 0 0 a.png 100
.label x
.exec koikoi yu
.end
