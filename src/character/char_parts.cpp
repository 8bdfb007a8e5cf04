/*
 * Switches one layer: the part at the chosen index is shown, the others are hidden, null entries
 * are skipped.
 */
#include "character/char_parts.h"

#include "util/guarded_access.h"

int CharParts::_showOne(const std::vector<GameObject*>& objs, int idx, bool bCanHide) {
    if (!bCanHide && !ArrayExtension::IsAccess(objs, idx)) idx = 0;
    for (size_t i = 0; i < objs.size(); ++i)
        if (objs[i]) objs[i]->SetActive(int(i) == idx);
    return idx;
}
