.select a:L1 b::L2 c
.select
.select nocolon
.select 1:a 2:b 3:c 4:d 5:e 6:f
.panel
.panel 7
.panel 10 *
.label L1
.label L2
