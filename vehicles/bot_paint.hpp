#pragma once
// A paintable part of a bot (FX_tankColor_AI) as spawning sees it: it takes the first team skin
// it is given and ignores every later one, which is how one pass over the scene paints only the
// team just created.
class BotPaint {
public:
    virtual ~BotPaint() = default;
    // Paints the part in a skin (0..7) unless it was painted before.
    virtual void setUniform(int skin) = 0;
};
