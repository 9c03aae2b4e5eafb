/*
 * Looks up fixed texts by number in a small constant table and returns copies cut to a byte limit.
 * Both public functions go through Find, a linear search where the first match wins and null means
 * no such entry.
 */
#include "runtime/base/StringTable.h"

#include <cstring>

#include "platform/SjisText.h"

namespace {
struct Entry {
  UINT id;
  const char* text;
};

// Compiled to Shift-JIS, like every text of the program.
constexpr Entry kEntries[] = {
    {IDS_GAME_TITLE, "Emberwick"},
    {IDS_FILES_MISSING, "プログラムの実行に必要なファイルが不足しています。"},
    {IDS_WINDOW_CLASS, "QuillmereFD - Zavell/QX"},
    {IDS_SCREEN_TOO_SMALL, "このゲームには800×600ドット以上の画面が必要です。\nこのまま起動しますか？"},
    {IDS_GRAPHICS_FAILED, "画面表示の初期化に失敗しました。\nグラフィックドライバと画面の設定を確認してください。"},
    {IDS_CONFIRM_QUIT, "ゲームを終了しますか？"},
    {IDS_ASK_FULL_SCREEN, "この画面の大きさではウィンドウモードで表示できません。\nフルスクリーンモードで起動しますか？"},
    {IDS_CONFIRM_OVERWRITE, "既にセーブデータがあります。上書きしますか？"},
    {IDS_CONFIRM_TITLE_MENU, "ゲームを中断してタイトルメニューに戻りますか？"},
    {IDS_SAVE_DIRECTORY_FAILED,
     "セーブデータ用のフォルダを作成できないか、書き込むことができません。\nフォルダの場所と書き込み権限を確認してください。"},
    {IDS_RUNNING_ELSEWHERE, "このゲームは別のユーザーで既に起動しています。"},
    {IDS_INSERT_WALLPAPER_DISC, "壁紙の入ったディスクが見つかりません。\nディスクをドライブに入れてください。"},
    {IDS_CONFIRM_OPPONENT_SELECT, "ゲームを中断して対戦相手の選択に戻りますか？"},
    {IDS_CONFIRM_EXTRA_MENU, "ゲームを中断しておまけシナリオのメニューに戻りますか？"},
    {IDS_CONFIRM_SCENARIO_MENU, "ゲームを中断してシナリオメニューに戻りますか？"},
    {IDS_SAVE_FAILED, "セーブできませんでした。\nセーブデータ用のフォルダの空き容量と書き込み権限を確認してください。\nこのスロットのデータは以前のままです。"},
    {IDS_LOAD_FAILED, "セーブデータを読み込めませんでした。\nデータが壊れているか、このゲームのものではありません。"},
    {IDS_HELP_MISSING, "ヘルプファイルが見つかりません。\n"},
    {IDS_HELP_NOT_OPENED, "ヘルプファイルを開けませんでした。\nこのファイルを開くアプリケーションがあるか確認してください。\n"},
};

const char* Find(UINT id) {
  for (const Entry& e : kEntries) {
    if (e.id == id) return e.text;
  }
  return nullptr;
}

}  // namespace

// Tells a missing entry from one cut down to nothing, since LoadStringResource returns an empty
// string for both.
bool HasStringResource(UINT id) { return Find(id) != nullptr; }

std::string LoadStringResource(UINT id, size_t maxBytes) {
  const char* text = Find(id);
  if (text == nullptr) return {};
  const size_t length = std::strlen(text);
  size_t cut = 0;
  // Advances by whole characters and stops before one that would pass the limit: three double-byte
  // characters with a limit of 5 are cut at 4.
  while (cut < length) {
    // A lead byte in the last position counts as a single byte, so the cut never goes past the
    // terminator.
    const size_t step = platform::IsSjisLeadByte(static_cast<unsigned char>(text[cut])) && cut + 1 < length ? 2 : 1;
    if (cut + step > maxBytes) break;
    cut += step;
  }
  return std::string(text, cut);
}
