/*
 * Fills the program's hooks with functions that create, load, connect and destroy the registry and
 * the transition; installing them creates nothing yet. They share the globals viewedCGList and
 * ctr2, which return to null after deletion, so loading and connecting do nothing without their
 * object.
 */
#include "story/stage/StoryPictureObjects.h"

#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/frame/ProgramObjects.h"
#include "story/stage/CTransition2.h"
#include "story/stage/ViewedCGList.h"

namespace {

constexpr const char* kViewedFileName = "cgv.dat";

void CreateViewedList() { viewedCGList = new ViewedCGList; }

void DestroyViewedList() {
  delete viewedCGList;
  viewedCGList = nullptr;
}

void LoadViewedList() {
  if (!viewedCGList) return;
  viewedCGList->SetFileName(quillmoFDConstants::SaveDirectory + kViewedFileName);
  // Names are keyed as they are added, so this must be on before Load runs.
  viewedCGList->SetNormalize(true);
  viewedCGList->Load();
}

void CreateTransition() {
  ctr2 = new CTransition2;
  if (directDraw) directDraw->SetTransitionQuery([] { return ctr2 && ctr2->IsActive(); });
}

void DestroyTransition() {
  // Withdrawn first, so that the query cannot read ctr2 while the object is being destroyed.
  if (directDraw) directDraw->SetTransitionQuery(nullptr);
  delete ctr2;
  ctr2 = nullptr;
}

void ConnectTransition(LayerList* list, CImage* from, CImage* to, CImage* frame) {
  if (!ctr2) return;
  ctr2->SetDisplayList(list);
  ctr2->SetPictures(from, to, frame);
}

}  // namespace

void InstallStoryPictureObjects() {
  upperObjectHooks.createFirst = CreateViewedList;
  upperObjectHooks.destroyFirst = DestroyViewedList;
  upperObjectHooks.createAfterSound = CreateTransition;
  upperObjectHooks.destroyAfterSound = DestroyTransition;
  upperObjectHooks.loadSaved = LoadViewedList;
  connectTransition = ConnectTransition;
}
