/*
 * Hands the progress straight to the image, adding no clamping itself.
 */
#include "game/ui/UIBar.hpp"

#include "engine/ui/Image.hpp"

void UIBar::SetProgress(float value) { image->SetFillAmount(value); }
