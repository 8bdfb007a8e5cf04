// A set of background pictures of which exactly one is shown, by number.
// Every set holds its pictures in the same order, so a number means the
// same picture everywhere.
#pragma once
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/tween.h"

class BGManager : public Component {
public:
    std::vector<GameObject*> BG;  // one object per picture, in background-number order

    int No() const { return no; }
    // Shows picture `idx`; an invalid number shows picture 0, and 0 becomes the number.
    void ChangeBg(int idx);

    // The set's alpha group, added to its object on first use when it has none.
    CanvasGroup& Group();
    float alpha() { return Group().alpha; }
    void SetAlpha(float a) { Group().alpha = a; }
    TweenPtr FadeIn(float moveTime);
    TweenPtr FadeOut(float moveTime);

private:
    int _showOne(const std::vector<GameObject*>& objs, int idx, bool bCanHide);
    int no = 0;
    CanvasGroup* _group = nullptr;
};
