/*
 * Decides once, at construction, what the thumbnail shows; the '*' is stripped first because both
 * the viewed-list lookup and the "th_" name use the plain picture name.
 */
#include "menus/CGThumbnail.h"

#include "story/stage/ViewedCGList.h"

namespace {
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBlue = 0xFF0000;  // COLORREF keeps blue in the high byte
}  // namespace

CGThumbnail::CGThumbnail(const std::string& firstName, const RECT& rect)
    : ThumbnailButton(rect, kWidth, kHeight) {
  const std::string picture = !firstName.empty() && firstName[0] == '*' ? firstName.substr(1) : firstName;
  // Without a viewed list the entry counts as unseen.
  seen_ = viewedCGList && viewedCGList->IsViewed(picture);
  name_ = "th_" + picture;
  if (!seen_)
    FillPicture(kBlack);
  else if (!LoadPicture(name_))
    FillPicture(kBlue);
  Show();
}
