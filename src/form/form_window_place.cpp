// The window on the screen it opens on: its layout, scale and place, chosen
// by FitWindow from what the toolkit reports, and the preview's toggle.
#include "form/main_form.h"

namespace lumora {

void MainForm::ScreenChanged(const ScreenArea& screen, std::optional<ScreenPoint> at) {
  RunEvent([this, &screen, at] {
    screen_ = screen;
    PlaceWindow(at);
  });
}

void MainForm::WindowMoved(ScreenPoint at) { windowAt_ = at; }

void MainForm::chk_PreviewClick() {
  previewChoice_ = state_[ControlId::chk_Preview].checked;
  // The window stays where it is, as far as the work area lets it.
  PlaceWindow(windowAt_);
}

void MainForm::PlaceWindow(std::optional<ScreenPoint> at) {
  const WindowFit fit = FitWindow(screen_, previewChoice_, at);
  state_.SetWindow(fit);
  windowAt_ = ScreenPoint{fit.outer.x, fit.outer.y};
  state_.SetChecked(ControlId::chk_Preview, fit.previewOpen);
  for (const ControlRow& row : ControlTable()) {
    if (InPreviewStrip(row.id)) state_.SetVisible(row.id, fit.previewOpen);
  }
}

}  // namespace lumora
