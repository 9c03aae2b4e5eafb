/*
 * Builds and runs the message panel: layers and pictures for the current mode, a name and a text
 * drawer, and a button box in one mode. SetMode prepares the new layers at opacity 0 beside the
 * old ones, FadeStep blends the two sets, and CompleteModeChange frees the old set and points the
 * drawers at the new one. SetMessage then prints the name and sets the text, which repeated Step
 * calls type. Drawers, buttons and the layer list hold plain pointers to what the panel owns, so
 * these are detached before anything is freed.
 */
#include "story/message/MessagePanel.h"

#include <algorithm>
#include <cstdio>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "platform/SjisText.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/gui/GUIRectShape.h"
#include "runtime/stores/Parameters.h"
#include "runtime/text/StoryFont.h"
#include "story/stage/ScriptEngineQuery.h"

namespace {

constexpr ArchiveId kSystemArchive = ArchiveId::kSystem;

// Pictures of archive 4.
constexpr const char* kWindowPicture = "msgPanel.png";
constexpr const char* kPagePicture = "fullPanel.png";
constexpr const char* kBandPicture = "BLACK800x75.png";
constexpr const char* kGaijiPicture = "gaiji.png";
constexpr const char* kPauseMarkPicture = "pauseAnime.png";
constexpr const char* kNextPageMarkPicture = "pauseAnimeNextPage.png";
constexpr const char* kSpeakerStripPicture = "charnames.png";
constexpr int kAutoFacePicture = 5;

// The band's second copy stands at the top; the small window's buttons beside it.
constexpr POINT kBandTopPosition{0, 0};
// The box's corner in the frame. LoadButtons subtracts it from each button's place to get
// coordinates inside the box.
constexpr POINT kButtonBoxPosition{700, 451};
constexpr int kButtonBoxWidth = 75, kButtonBoxHeight = 140;

// A cell of the speaker-name strip, stacked vertically.
constexpr int kSpeakerCellWidth = 96, kSpeakerCellHeight = 32;
// The names the strip has a cell for, by cell.
struct SpeakerCellName {
  const char* name;
  int cell;
};
constexpr SpeakerCellName kSpeakerCells[] = {{"灯里", 0}, {"楓", 1}};

// What the hidden speaker shows.
constexpr const char* kHiddenSpeakerName = "？？？";
constexpr const char* kNameOpen = "【";
constexpr const char* kNameClose = "】";

}  // namespace

// Rows are found by their mode field, not by index. With fromBottom the picture stands on the
// frame's lower edge and the name and text areas count from the picture's bottom: a top of -144 on
// a picture 200 high is row 56. An empty name area leaves the name drawer without a layer.
const MessagePanel::ModeLayout MessagePanel::kModeLayouts[5] = {
    {.mode = PanelMode::kNone, .picture = nullptr, .alpha = false, .at = {0, 0}, .fromBottom = false, .name = {},
     .text = {}, .verticalNames = false, .box = ModeBox::kNone, .start = MessageStart::kKeep,
     .speaker = SpeakerStyle::kBeside},
    // The window at the bottom, a name line above the text.
    {.mode = PanelMode::kWindow, .picture = kWindowPicture, .alpha = true, .at = {0, 0}, .fromBottom = true,
     .name = {38, -144, 764, -16}, .text = {38, -144, 764, 0}, .verticalNames = false, .box = ModeBox::kNone,
     .start = MessageStart::kNewText, .speaker = SpeakerStyle::kAbove},
    // The full-screen page.
    {.mode = PanelMode::kPage, .picture = kPagePicture, .alpha = true, .at = {0, 0}, .fromBottom = false,
     .name = {26, 12, 114, 588}, .text = {114, 12, 774, 588}, .verticalNames = true, .box = ModeBox::kNone,
     .start = MessageStart::kContinue, .speaker = SpeakerStyle::kBeside},
    // Black bands at the bottom and the top.
    {.mode = PanelMode::kBands, .picture = kBandPicture, .alpha = false, .at = {0, 525}, .fromBottom = false,
     .name = {26, 5, 114, 85}, .text = {114, 5, 774, 85}, .verticalNames = true, .box = ModeBox::kBandTop,
     .start = MessageStart::kWipe, .speaker = SpeakerStyle::kBeside},
    // The small tinted window with its buttons; the speaker is a picture.
    {.mode = PanelMode::kSmallWindow, .picture = kWindowPicture, .alpha = true, .at = {17, 412},
     .fromBottom = false, .name = {}, .text = {13, 44, 675, 174}, .verticalNames = true, .box = ModeBox::kButtons,
     .start = MessageStart::kNewText, .speaker = SpeakerStyle::kPicture},
};

// Null for a mode without a row, which is how SetMode recognises an illegal one.
const MessagePanel::ModeLayout* MessagePanel::Layout(PanelMode mode) {
  for (const ModeLayout& l : kModeLayouts)
    if (l.mode == mode) return &l;
  return nullptr;
}

// Dereferences without a test: SetMode stores a mode only after Layout has found it, and kNone,
// set by Init and destroy, has a row.
const MessagePanel::ModeLayout& MessagePanel::Current() const { return *Layout(mode_); }

// Places are in frame coordinates. The entry at index 3 is the one whose faces UpdateWindButton
// swaps, so the order matters.
const MessagePanel::ButtonPlace MessagePanel::kButtonPlaces[kButtonCount] = {
    {"button00", 0, 700, 451},  // load
    {"button01", 1, 700, 480},  // save
    {"button02", 2, 700, 508},  // backlog
    {"button03", 3, 700, 537},  // skip or auto
    {"button04", 4, 700, 565},  // settings
};

MessagePanel::MessagePanel() = default;

MessagePanel::MessagePanel(ScriptEngineQuery* engine, TextDrawerHooks* hooks, GUIManager* guiManager) {
  Setup(engine, hooks, guiManager);
}

MessagePanel::~MessagePanel() { destroy(); }

void MessagePanel::HandleMouseClicked(const std::string& id) { DebugPrintf("HandleMouseClicked() : %s\n", id.c_str()); }

// destroy comes first because Init does nothing while initialised_ is set. The engine and hooks
// must be stored before Init, which reads both.
void MessagePanel::Setup(ScriptEngineQuery* engine, TextDrawerHooks* hooks, GUIManager* guiManager) {
  destroy();
  SetEngine(engine, hooks);
  SetGUIManager(guiManager);
  Init();
}

void MessagePanel::SetEngine(ScriptEngineQuery* engine, TextDrawerHooks* hooks) {
  engine_ = engine;
  hooks_ = hooks;
}

void MessagePanel::SetGUIManager(GUIManager* guiManager) { guiManager_ = guiManager; }

void MessagePanel::Init() {
  if (initialised_) return;
  // True without an engine or while its flag is off. It is read once here, and SetTextDrawer acts
  // on it at each mode change.
  originOption_ = !(engine_ && engine_->GetFlag());
  ApplySettings();
  nameColour_ = textColour_ = kStoryWhite;
  nameDrawer_.SetColor(nameColour_.ColorRef());
  textDrawer_.SetColor(textColour_.ColorRef());
  textDrawer_.SetInterface(hooks_);
  if (gaiji_.Load(kSystemArchive, kGaijiPicture, true)) textDrawer_.SetSpecialGlyphImage(&gaiji_);
  visible_ = true;
  pauseMark_.Load(kSystemArchive, kPauseMarkPicture, true);
  nextPageMark_.Load(kSystemArchive, kNextPageMarkPicture, true);
  currentMark_ = &pauseMark_;
  mode_ = PanelMode::kNone;
  // mode_ is already kNone, so this call builds no layers and only sets the default fade step.
  SetMode(PanelMode::kNone, -1);
  textRow_ = 0;
  initialised_ = true;
}

// Only logs unless Init has run, so Setup and the destructor can call it on a panel that was never
// set up. Those who hold pointers are released first (buttons, then drawers), then the layers,
// then the pictures.
void MessagePanel::destroy() {
  DebugPrintf("MessagePanel::destroy() is called.\n");
  if (!initialised_) return;
  SetButtonsEnabled(false);
  for (GUIComponent& b : buttons_) {
    if (guiManager_) guiManager_->Remove(&b);
    b.SetImages(nullptr, nullptr, nullptr);
    b.SetTarget(nullptr, nullptr);
  }
  // An empty buttonNormal_[0] also tells the next SetMode with a button box to load the buttons
  // and add them to the GUI manager again.
  for (auto& p : buttonNormal_) p.reset();
  for (auto& p : buttonPressed_) p.reset();
  // The drawers must not keep pictures that go now.
  for (CTextDrawer* d : {&nameDrawer_, &textDrawer_}) {
    d->SetLayer(nullptr, nullptr, nullptr);
    d->SetImages(nullptr, nullptr, false);
  }
  textDrawer_.SetSpecialGlyphImage(nullptr);
  // Each layer leaves the list before it is freed, and the pictures go after the layers that show
  // them.
  for (auto* layer : {&panelLayer_, &boxLayer_, &newPanelLayer_, &newBoxLayer_}) {
    if (*layer && layerList) layerList->Remove(layer->get());
    layer->reset();
  }
  panelPicture_.reset();
  cleanPicture_.reset();
  newPanelPicture_.reset();
  newCleanPicture_.reset();
  speakerStrip_.reset();
  mode_ = PanelMode::kNone;
  initialised_ = false;
}

// Throws away a change that SetMode prepared and CompleteModeChange has not yet taken over. The
// panel on show is untouched.
void MessagePanel::DropPendingChange() {
  for (auto* layer : {&newPanelLayer_, &newBoxLayer_}) {
    if (*layer && layerList) layerList->Remove(layer->get());
    layer->reset();
  }
  newPanelPicture_.reset();
  newCleanPicture_.reset();
}

// Returns true when a change was prepared and a fade should follow, false for an illegal mode or
// the mode already set. mode_ changes at once, while the old layers and the drawers' setup stay
// until CompleteModeChange. A second call before that therefore compares with the pending mode,
// not with the one still seen.
bool MessagePanel::SetMode(PanelMode mode, int32_t step) {
  // Refused before anything is built or freed: the drawers keep the current
  // pictures, which stay valid.
  const ModeLayout* layout = Layout(mode);
  if (!layout) {
    DebugPrintf("ScriptEngine::setMessagePanel() : illegal mode %d\n", PanelModeNumber(mode));
    return false;
  }
  // Set even when the mode stays the same. A step of 0 or less takes the default, so a script's 0
  // never becomes the divisor in FadeStep.
  fadeStep_ = step > 0 ? step : kDefaultFadeStep;
  if (mode == mode_) return false;

  // Must come before the new layers are made: overwriting the pointers would free layers that the
  // list still holds.
  DropPendingChange();
  newPanelLayer_ = std::make_unique<Layer>();
  newBoxLayer_ = std::make_unique<Layer>();
  for (Layer* l : {newPanelLayer_.get(), newBoxLayer_.get()}) {
    l->priority = kPanelPriority;
    l->alpha = 0;
    if (layerList) layerList->Add(l);
  }
  newPanelPicture_ = std::make_unique<CImage>();
  newCleanPicture_ = std::make_unique<CImage>();

  // The buttons may be aimed at the old box layer, which CompleteModeChange will free. They stay
  // off and without a target unless the new mode has a button box.
  SetButtonsEnabled(false);
  for (GUIComponent& b : buttons_) b.SetTarget(nullptr, nullptr);

  mode_ = mode;
  // Shows picture on layer at a place; the list may be absent in tools.
  auto place = [](Layer* layer, CImage* picture, POINT at) {
    if (layerList) {
      layerList->SetImage(layer, picture);
      layerList->Move(layer, &at, false);
    } else {
      layer->image = picture;
      layer->position = at;
      layer->sourceRect = RECT{0, 0, picture->Width(), picture->Height()};
      layer->shown = layer->blend = true;
    }
    layer->shown = true;
  };
  // Mode kNone still gets two layers, hidden and without pictures, so that the old panel fades out
  // and is replaced by the same steps as in any other change.
  if (!layout->picture) {
    newPanelPicture_.reset();
    newCleanPicture_.reset();
    newPanelLayer_->shown = false;
    newBoxLayer_->shown = false;
  } else {
    const bool loaded = newCleanPicture_->Load(kSystemArchive, layout->picture, layout->alpha);
    // The tint goes into the clean picture before the copy below, so that the panel and the
    // background given to the drawers match. Without settings a fixed colour is used.
    if (loaded && layout->box == ModeBox::kButtons) {
      uint8_t opacity = 255;
      const uint32_t constant = parameters ? parameters->GetConstantColor() : 0xFF7799FFu;
      const StoryColor tint = StoryColor::FromArgb(constant, &opacity);
      newCleanPicture_->FillRectAlpha(nullptr, tint.ColorRef(), opacity);
    }
    // The panel shows a copy, because names and text are drawn onto it; the clean picture is what
    // SetTextDrawer hands to the drawers.
    newPanelPicture_->Copy(newCleanPicture_.get());
    POINT at = layout->at;
    if (layout->fromBottom) at.y = kFrameHeight - newPanelPicture_->Height();
    place(newPanelLayer_.get(), newPanelPicture_.get(), at);
    switch (layout->box) {
      case ModeBox::kNone:
        newBoxLayer_->shown = false;
        break;
      case ModeBox::kBandTop:
        // The top band shows the clean picture itself, so what is written on the bottom band does
        // not appear here. That picture must outlive the box layer.
        place(newBoxLayer_.get(), newCleanPicture_.get(), kBandTopPosition);
        break;
      case ModeBox::kButtons:
        buttonBox_.Create(kButtonBoxWidth, kButtonBoxHeight, 32);
        buttonBox_.Clear();
        // The layer joined the list above with the panel's priority, so the change goes through
        // the list when there is one.
        if (layerList) layerList->SetPriority(newBoxLayer_.get(), kButtonBoxPriority);
        else newBoxLayer_->priority = kButtonBoxPriority;
        place(newBoxLayer_.get(), &buttonBox_, kButtonBoxPosition);
        LoadCharNames(kSpeakerStripPicture);
        // Loaded once and kept through later mode changes until destroy.
        if (!buttonNormal_[0]) LoadButtons();
        RefreshLayout();
        // Only now does the box layer have its picture and place, so the buttons are aimed at it
        // here and enabled afterwards.
        for (GUIComponent& b : buttons_) b.SetTarget(layerList, newBoxLayer_.get());
        SetButtonsEnabled(true);
        if (guiManager_) guiManager_->Draw();
        newPanelLayer_->shown = newBoxLayer_->shown = true;
        break;
    }
  }
  if (layerList) layerList->SetChanged(true);
  return true;
}

// Fills the normal and pressed pictures of each button, gives it its id and clickable area, and
// adds it to the GUI manager. The file name comes from the picture number: 3 gives btn03.png and
// btn03s.png.
void MessagePanel::LoadButtons() {
  char name[32];
  for (int i = 0; i < kButtonCount; ++i) {
    const ButtonPlace& place = kButtonPlaces[i];
    buttonNormal_[i] = std::make_unique<CImage>();
    buttonPressed_[i] = std::make_unique<CImage>();
    std::snprintf(name, sizeof name, "btn%02d.png", place.picture);
    buttonNormal_[i]->Load(kSystemArchive, name, true);
    std::snprintf(name, sizeof name, "btn%02ds.png", place.picture);
    buttonPressed_[i]->Load(kSystemArchive, name, true);
    if (i == 3) {
      // This button has two pairs of faces. Both are kept in members of their own so that
      // UpdateWindButton can switch between them without loading.
      skipFace_.Copy(buttonNormal_[i].get());
      skipFacePressed_.Copy(buttonPressed_[i].get());
      std::snprintf(name, sizeof name, "btn%02d.png", kAutoFacePicture);
      autoFace_.Load(kSystemArchive, name, true);
      std::snprintf(name, sizeof name, "btn%02ds.png", kAutoFacePicture);
      autoFacePressed_.Load(kSystemArchive, name, true);
    }
    GUIComponent& b = buttons_[i];
    b.SetImages(buttonNormal_[i].get(), buttonPressed_[i].get(), buttonPressed_[i].get());
    b.SetID(place.id);
    // From frame to box coordinates: button01 at y 480 lies at 480 - 451 = 29. The clickable area
    // is as large as the normal picture.
    const int x = place.x - kButtonBoxPosition.x, y = place.y - kButtonBoxPosition.y;
    const GUIRectShape area(x, y, x + buttonNormal_[i]->Width(), y + buttonNormal_[i]->Height());
    b.SetShape(&area);
    b.SetEnabled(true);
    b.SetFocusable(false);
    if (guiManager_) guiManager_->Add(&b, false);
  }
}

// Picks the auto faces when the play mode is set, else the skip faces. The mode is read at the
// time of the call, so a later change of it shows only after another call.
void MessagePanel::UpdateWindButton() {
  if (!HasButtons()) return;
  GUIComponent& b = buttons_[3];
  if (parameters && parameters->GetPlayMode())
    b.SetImages(&autoFace_, &autoFacePressed_, &autoFacePressed_);
  else
    b.SetImages(&skipFace_, &skipFacePressed_, &skipFacePressed_);
  if (guiManager_) guiManager_->Draw();
}

void MessagePanel::RefreshLayout() { UpdateWindButton(); }

// A null layer is skipped, since the first mode change has no old layers to fade.
void MessagePanel::SetOpacity(Layer* layer, int32_t alpha) {
  if (!layer) return;
  layer->alpha = alpha;
  if (layerList) layerList->Invalidate(layer, nullptr);
}

// Sets the opacities for step t of the fade and returns whether more steps are due. With a fade
// step of 16, t = 8 gives the new layers 128 and the old ones 127, and t = 16 gives 255 and 0 and
// returns false. With 100 the quotient is 2, so the fade ends at 200 and CompleteModeChange sets
// the full 255.
bool MessagePanel::FadeStep(uint32_t t) {
  // Wide: the step comes from the script.
  const int64_t a = std::clamp<int64_t>(static_cast<int64_t>(fadeStep_) * t, 0, 255);
  SetOpacity(newPanelLayer_.get(), static_cast<int32_t>(a));
  SetOpacity(newBoxLayer_.get(), static_cast<int32_t>(a));
  SetOpacity(panelLayer_.get(), static_cast<int32_t>(255 - a));
  SetOpacity(boxLayer_.get(), static_cast<int32_t>(255 - a));
  return t < static_cast<uint32_t>(256 / fadeStep_);
}

// Makes the prepared layers and pictures the current ones and frees the old set. It must follow a
// SetMode that returned true, or the drawers stay set up for the previous mode.
void MessagePanel::CompleteModeChange() {
  if (!newPanelLayer_) {
    // Nothing prepared: the drawers are still set up for the current mode.
    SetTextDrawer();
    return;
  }
  // Detach the drawers first so that nothing points at the pictures freed here.
  for (CTextDrawer* d : {&nameDrawer_, &textDrawer_}) {
    d->SetLayer(nullptr, nullptr, nullptr);
    d->SetImages(nullptr, nullptr, false);
  }
  // The old layers leave the list before the assignments below free the pictures they show.
  for (auto* layer : {&panelLayer_, &boxLayer_}) {
    if (*layer && layerList) layerList->Remove(layer->get());
    layer->reset();
  }
  panelLayer_ = std::move(newPanelLayer_);
  boxLayer_ = std::move(newBoxLayer_);
  // The fade can end short of 255, so full opacity is set here.
  SetOpacity(panelLayer_.get(), 255);
  SetOpacity(boxLayer_.get(), 255);
  panelPicture_ = std::move(newPanelPicture_);
  cleanPicture_ = std::move(newCleanPicture_);
  SetTextDrawer();
}

// Points both drawers at the current panel layer and clean picture, using the areas of the current
// mode's row. The layer pointer is taken afresh, so this must run again whenever panelLayer_ or
// cleanPicture_ is replaced.
void MessagePanel::SetTextDrawer() {
  DebugPrintf("ScriptEngine::setMessagePanelTextDrawer() is called.\n");
  const ModeLayout* layout = Layout(mode_);
  if (!layout) {
    DebugPrintf("ScriptEngine::setMessagePanelTextDrawer() : illegal mode %d\n", PanelModeNumber(mode_));
    return;
  }
  const int h = cleanPicture_ ? cleanPicture_->Height() : 0;
  CImage* clean = cleanPicture_.get();
  Layer* layer = panelLayer_.get();
  auto attach = [&](CTextDrawer& d, const RECT& area, CImage* mark) {
    d.SetFontSize(StoryFont::kSize, StoryFont::kRubySize);
    d.SetImages(clean, mark, false);
    d.SetLayer(layerList, layer, &area);
  };
  auto onPicture = [&](RECT r) {
    if (layout->fromBottom) {
      r.top += h;
      r.bottom += h;
    }
    return r;
  };
  // Without a panel picture there is nothing to draw on, so both drawers are left with no layer,
  // no images and font size 0.
  if (!layout->picture) {
    for (CTextDrawer* d : {&nameDrawer_, &textDrawer_}) {
      d->SetFontSize(0, 0);
      d->SetImages(nullptr, nullptr, false);
      d->SetLayer(nullptr, nullptr, nullptr);
    }
    return;
  }
  if (layout->name.right > layout->name.left) {
    attach(nameDrawer_, onPicture(layout->name), nullptr);
  } else {
    // An empty name area: the speaker is shown as a picture here, so the name drawer gets no layer
    // and ends with font size 0.
    nameDrawer_.SetFontSize(StoryFont::kSize, StoryFont::kRubySize);
    nameDrawer_.SetImages(clean, nullptr, false);
    nameDrawer_.SetFontSize(0, 0);
    nameDrawer_.SetLayer(nullptr, nullptr, nullptr);
  }
  nameDrawer_.SetFlag(layout->verticalNames);
  nameDrawer_.SetShadow(false);
  attach(textDrawer_, onPicture(layout->text), currentMark_);
  // The small window's text runs down whatever the origin option says.
  if (layout->box == ModeBox::kButtons || !originOption_) textDrawer_.SetFlag(true);
}

// Returns whether the state changed. Layers that are missing, not in the list or already in the
// wanted state are passed over, but visible_ is set all the same.
bool MessagePanel::SetVisible(bool visible) {
  if (visible == visible_) return false;
  for (Layer* l : {panelLayer_.get(), boxLayer_.get()}) {
    if (!l || !layerList || layerList->Find(l) == layerList->Count() || l->shown == visible) continue;
    l->shown = visible;
    layerList->Invalidate(l, nullptr);
    layerList->SetChanged(true);
  }
  visible_ = visible;
  return true;
}

// Refuses while the mode has no panel, so that a hidden state cannot be switched on unseen.
bool MessagePanel::ToggleVisible() {
  if (!ShowsPanel()) return false;
  return SetVisible(!visible_);
}

void MessagePanel::ClearText() {
  nameDrawer_.Clear();
  textDrawer_.Clear();
}

void MessagePanel::ClearNameArea() {
  if (!cleanPicture_) return;
  const RECT area{0, 0, kSpeakerCellWidth, kSpeakerCellHeight};
  cleanPicture_->FillRect(&area, 0, 0);
  if (layerList && panelLayer_) layerList->Invalidate(panelLayer_.get(), &area);
}

// The match is exact. A result of -1 makes ShowSpeaker clear the name cell instead of drawing one.
int MessagePanel::SpeakerCell(const std::string& name) {
  for (const SpeakerCellName& c : kSpeakerCells)
    if (name == c.name) return c.cell;
  return -1;
}

// Readies the pens and the old text for the next message as the mode demands. It must run before
// the name is printed and the new text is set.
void MessagePanel::StartMessage(bool newNumber) {
  switch (Current().start) {
    case MessageStart::kKeep:
      break;
    case MessageStart::kNewText:
      nameDrawer_.Home();
      textDrawer_.Clear();
      break;
    case MessageStart::kContinue:
      // A new number starts an empty page; the same number carries on below the text already
      // there.
      if (newNumber) {
        ClearText();
      } else if (textDrawer_.GetPenX() != textDrawer_.GetAreaLeft()) {
        // Reached only when the last row has text in it, so no blank row arises. The name pen is
        // then moved down to the text's new row, which puts the speaker beside the message.
        textDrawer_.NewLine();
        nameDrawer_.Home();
        nameDrawer_.SetPen(nameDrawer_.GetPenX(), textDrawer_.GetPenY());
      }
      // The row where this message begins, taken after any clearing or new line.
      textRow_ = textDrawer_.GetPenY();
      break;
    case MessageStart::kWipe:
      ClearText();
      break;
  }
}

// Shows the name in the mode's style: a cell copied from the strip, a bracketed line above the
// text, or a plain name beside it. The drawn styles print the whole name at once.
void MessagePanel::ShowSpeaker(const std::string& name) {
  switch (Current().speaker) {
    case SpeakerStyle::kPicture: {
      const int cell = SpeakerCell(name);
      const RECT area{0, 0, kSpeakerCellWidth, kSpeakerCellHeight};
      if (cell >= 0 && speakerStrip_ && panelPicture_) {
        // Cells are stacked, so cell 1 is rows 32 to 64 of the strip.
        const RECT source{0, kSpeakerCellHeight * cell, kSpeakerCellWidth, kSpeakerCellHeight * cell + kSpeakerCellHeight};
        panelPicture_->Blt(speakerStrip_.get(), &source, 0, 0);
        if (layerList && panelLayer_) layerList->Invalidate(panelLayer_.get(), &area);
      } else {
        ClearNameArea();
      }
      break;
    }
    case SpeakerStyle::kAbove:
      // An empty name stays empty, as brackets around nothing would otherwise be drawn.
      nameDrawer_.SetText(name.empty() ? name : kNameOpen + name + kNameClose);
      nameDrawer_.Print(true, true, nullptr, false);
      break;
    case SpeakerStyle::kBeside:
      nameDrawer_.SetText(name);
      nameDrawer_.Print(true, true, nullptr, false);
      break;
  }
}

// Prepares the place, shows the speaker and hands the text to the drawer without typing it; Step
// does that. The order matters, because StartMessage may clear both drawers.
bool MessagePanel::SetMessage(const std::string& speaker, const std::string& text, bool newNumber,
                              bool followSpeaker) {
  StartMessage(newNumber);
  if (!speaker.empty()) {
    // The name takes the text's first row.
    if (Current().speaker == SpeakerStyle::kAbove) textDrawer_.NewLine();
    // The name is shown as written, spaces included; only the key told to the engine has them
    // removed. A hidden speaker shows the question marks, and one with no name shows an empty
    // string.
    const int display = GetSpeakerDisplay(speaker, followSpeaker);
    ShowSpeaker(display == kSpeakerHidden ? kHiddenSpeakerName : display == kSpeakerNone ? "" : speaker);
  } else {
    // Called for its side effect alone: with followSpeaker set, the engine's speaker key becomes
    // empty.
    GetSpeakerDisplay(speaker, followSpeaker);
    if (Current().speaker == SpeakerStyle::kPicture) ClearNameArea();
  }
  textDrawer_.SetText(text);
  return true;
}

// Returns how the name is to be shown and, when followSpeaker is set, tells the engine whose
// message it is. A leading '@' hides the name and a leading '#' leaves it out, yet both still give
// the key: "@A B" returns kSpeakerHidden with the key "AB".
int MessagePanel::GetSpeakerDisplay(const std::string& speaker, bool followSpeaker) {
  auto tell = [&](const std::string& key) {
    if (!engine_ || !followSpeaker) return;
    // Lip sync stops before the key changes, so it does not run on under the next speaker's key.
    if (stopLipSync_) stopLipSync_();
    engine_->SetSpeakerKey(key);
  };
  if (speaker.empty()) {
    tell("");
    return kSpeakerShown;
  }
  int result = kSpeakerShown;
  size_t start = 0;
  if (speaker[0] == '@') result = kSpeakerHidden, start = 1;
  else if (speaker[0] == '#') result = kSpeakerNone, start = 1;
  // By characters, so that a trail byte is never taken for a space or a
  // full-width space found across two characters.
  std::string key;
  key.reserve(speaker.size());
  for (size_t i = start; i < speaker.size();) {
    const auto b = static_cast<uint8_t>(speaker[i]);
    // A lead byte at the very end has no trail byte and is kept as a single byte, so nothing is
    // read past the string.
    if (platform::IsSjisLeadByte(b) && i + 1 < speaker.size()) {
      const auto trail = static_cast<uint8_t>(speaker[i + 1]);
      // 0x81 0x40 is the full-width space in Shift-JIS; it is dropped like the plain one.
      if (!(b == 0x81 && trail == 0x40)) key.append(speaker, i, 2);
      i += 2;
    } else {
      if (b != ' ') key += static_cast<char>(b);
      ++i;
    }
  }
  tell(key);
  return result;
}

// True when a row at the pen would not fit whole. With a bottom of 174 and a line height of 30, a
// pen at 144 still fits and one at 145 does not.
bool MessagePanel::PenBelowArea() const {
  const CTextDrawer& d = textDrawer_;
  return ShowsPanel() && d.GetPenY() + d.GetLineHeight() > d.ClipRect().bottom;
}

// Types the next part of the text and returns what the drawer's Print returns.
bool MessagePanel::Step(bool allAtOnce, bool hooks) {
  // A message longer than the panel is cut where the panel ends: below its
  // last row nothing can be seen, so the rest goes at once instead of being
  // typed unseen (a pause or a voice wait still stops it, and the hooks still
  // run).
  if (PenBelowArea()) allAtOnce = true;
  return textDrawer_.Print(allAtOnce, true, nullptr, hooks);
}

void MessagePanel::SetText(const std::string& text) { textDrawer_.SetText(text); }

void MessagePanel::SkipPauses(int32_t count) { textDrawer_.SkipPauses(count); }

// On the page, a next message with another number will clear the text in StartMessage, so the
// next-page mark announces it. Otherwise the plain pause mark is used. The choice is kept in
// currentMark_ for the next SetTextDrawer.
void MessagePanel::SetPauseMark(int32_t number, int32_t nextNumber) {
  currentMark_ = IsPage() && number != nextNumber ? &nextPageMark_ : &pauseMark_;
  textDrawer_.SetMarkImage(currentMark_);
}

// Puts both pens at the left edge of row y, so name and text stay level. A StartMessage without a
// new number then finds the text pen at the edge and adds no line. Other modes ignore the call.
void MessagePanel::SetPenRow(int32_t y) {
  if (!IsPage()) return;
  nameDrawer_.SetPen(nameDrawer_.GetAreaLeft(), y);
  textDrawer_.SetPen(textDrawer_.GetAreaLeft(), y);
}

void MessagePanel::AnimateMark(uint32_t clock) {
  // No mark for a row the panel has no room for.
  if (PenBelowArea()) return;
  textDrawer_.AnimateMark(static_cast<int>(clock));
}

void MessagePanel::FlushMark() { textDrawer_.FlushMark(); }

void MessagePanel::SetNameColor(StoryColor colour) {
  nameColour_ = colour;
  nameDrawer_.SetColor(colour.ColorRef());
}

void MessagePanel::SetTextColor(StoryColor colour) {
  textColour_ = colour;
  textDrawer_.SetColor(colour.ColorRef());
}

void MessagePanel::SetColors(StoryColor nameColour, StoryColor textColour) {
  SetNameColor(nameColour);
  SetTextColor(textColour);
}

// Takes the font and the text shadow from the settings; without settings the drawers keep what
// they have. The name is drawn without a shadow whatever the setting says.
void MessagePanel::ApplySettings() {
  if (!parameters) return;
  const char* face = parameters->GetFontName().c_str();
  nameDrawer_.SetFontName(face, face);
  textDrawer_.SetFontName(face, face);
  textDrawer_.SetShadow(parameters->GetShadow());
  nameDrawer_.SetShadow(false);
}

void MessagePanel::LockButtons(bool locked) { SetButtonsEnabled(!locked); }

// Acts on all buttons in any mode, including those not yet loaded.
void MessagePanel::SetButtonsEnabled(bool enabled) {
  for (GUIComponent& b : buttons_) b.SetEnabled(enabled);
}

// The old strip goes first, so after a failed load there is none and ShowSpeaker clears the name
// cell instead of drawing from it.
bool MessagePanel::LoadCharNames(const std::string& name) {
  speakerStrip_.reset();
  auto strip = std::make_unique<CImage>();
  if (!strip->Load(kSystemArchive, name, true)) return false;
  speakerStrip_ = std::move(strip);
  return true;
}
