// Window layouts keep their designed sizes in twips; on screen a pixel is 15 twips.
#pragma once

namespace sv {

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr int twipsFromPixels(int pixels)
{
    return pixels * kTwipsPerPixel;
}

} // namespace sv
