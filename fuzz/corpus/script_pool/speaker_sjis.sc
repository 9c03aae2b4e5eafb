.message 1 * @ ‚ 
.message 2 * @@“” x\p
.message 3 *  
.message 4 * •\ •\p
