#include "settings/bg_manager.h"

#include "util/array_extension.h"

void BGManager::ChangeBg(int idx) { no = _showOne(BG, idx, false); }

int BGManager::_showOne(const std::vector<GameObject*>& objs, int idx, bool bCanHide) {
    if (!bCanHide && !ArrayExtension::IsAccess(objs, idx)) idx = 0;
    for (size_t i = 0; i < objs.size(); ++i)
        if (objs[i]) objs[i]->SetActive(int(i) == idx);
    return idx;
}
