/*
 * Switches a set of pictures by number and fades the whole set through one alpha group.
 */
#include "settings/bg_manager.h"

#include "platform/engine/runtime.h"
#include "util/guarded_access.h"

void BGManager::ChangeBg(int idx) { no = _showOne(BG, idx, false); }

int BGManager::_showOne(const std::vector<GameObject*>& objs, int idx, bool bCanHide) {
    // In a set of 4, number 9 becomes 0 here. With bCanHide it stays 9, matches no object and so
    // hides them all.
    if (!bCanHide && !ArrayExtension::IsAccess(objs, idx)) idx = 0;
    for (size_t i = 0; i < objs.size(); ++i)
        if (objs[i]) objs[i]->SetActive(int(i) == idx);
    return idx;
}

CanvasGroup& BGManager::Group() {
    if (!_group) _group = GetComponent<CanvasGroup>();
    if (!_group) _group = &gameObject().AddComponent<CanvasGroup>();
    return *_group;
}

TweenPtr BGManager::FadeIn(float moveTime) { return runtime().tweens().Fade(Group(), 1, moveTime); }
TweenPtr BGManager::FadeOut(float moveTime) { return runtime().tweens().Fade(Group(), 0, moveTime); }
