#pragma once

// The board's touch panel, in pixels: the window and every full-screen page
// take its size.
class PanelGeometry
{
public:
    static constexpr int width = 480;
    static constexpr int height = 272;

private:
    PanelGeometry() = delete;
};
