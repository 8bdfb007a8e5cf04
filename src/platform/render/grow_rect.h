// A rectangle grown to hold another as well; an empty side counts for
// nothing. The damage of a frame is gathered this way.
#pragma once
#include <SDL_rect.h>

inline void GrowRect(SDL_Rect& area, const SDL_Rect& by) {
    SDL_Rect both;
    SDL_UnionRect(&area, &by, &both);
    area = both;
}
