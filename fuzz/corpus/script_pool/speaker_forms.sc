.message 1 * @ 名なし
.message 2 * # 名なし
.message 3 * @楓 隠す
.message 4 * #楓 出さない
.message 5 * 　灯　里　 全角空白
.message 6 * * *
.message 7 * 楓
.message 8 *
