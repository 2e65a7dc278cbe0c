#pragma once

#include "screen/icon_image.h"

namespace deepvaults {

// The game's own icon: a grey compass-rose emblem on a transparent background, 50x50 as the
// window takes it; larger sizes (desktop icons) are drawn afresh rather than scaled up.
inline constexpr int kIconSourceSize = 50;
screen::IconImage make_emblem_icon(int size = kIconSourceSize);

}  // namespace deepvaults
