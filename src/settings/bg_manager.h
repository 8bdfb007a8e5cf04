// A set of background pictures of which exactly one is shown, by number.
// Every set holds its pictures in the same order, so a number means the
// same picture everywhere.
#pragma once
#include <vector>

#include "platform/object.h"

class BGManager : public Component {
public:
    std::vector<GameObject*> BG;  // one object per picture, in background-number order

    int No() const { return no; }
    // Shows picture `idx`; an invalid number shows picture 0, and 0 becomes the number.
    void ChangeBg(int idx);

private:
    int _showOne(const std::vector<GameObject*>& objs, int idx, bool bCanHide);
    int no = 0;
};
