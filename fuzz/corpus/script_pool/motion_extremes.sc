.effect WScroll bg.png:99999999999 0 0
.effect WScroll :x -2147483648 -2147483648
.effect Snow
.effect fadeout
.effect end
.effect RainH * 2147483647 -1
.effect Crossing
.effect
.vscroll 2147483647 -2147483648
.hscroll -2147483648 2147483647
.scroll 0 0 0
.scroll 5 5 -7
.wscroll 0 0
.wscroll -1 2147483647
.endScroll true
.shakeScreen Z -300 5
.shakeScreen o 0 3
.shakeScreen t 2147483647 4
.shakeScreen * -2147483648 -2147483648
.shakeScreen v 99999 2
.endScroll 0
.wait 3
.end
