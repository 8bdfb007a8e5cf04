/*
 * Leaves the fortune result after a closing voice and a fade, or shares its comment. Going back is
 * a chain of callbacks that run later, so each looks up its manager again instead of keeping a
 * pointer.
 */
#include "fortune/omikuji_buttons.h"

#include "app/app_manager.h"
#include "fortune/omikuji_manager.h"

void BackFromOmikujiButton::Exec() {
    if (!OmikujiManager::Instance || !OmikujiManager::Instance->IsResult()) return;
    OmikujiManager::Instance->PlayVoice("luck_end", [] {
        if (!AppManager::Instance) return;
        AppManager::Instance->ChangeModeAndFade(AppMode::Game, 0.5f, 0, [] {
            if (OmikujiManager::Instance) OmikujiManager::Instance->StopOmikuji();
        });
    });
}

bool BackFromOmikujiButton::OnKeyDown(Key key) {
    // False leaves the key unhandled while the button is hidden.
    if (key != Key::Escape || !gameObject().activeInHierarchy()) return false;
    Activate();
    return true;
}

void OmikujiUploadButton::Exec() {
    if (!OmikujiManager::Instance || !OmikujiManager::Instance->IsResult() || !AppManager::Instance) return;
    AppManager::Instance->PostSNS(OmikujiManager::Instance->GetOmikujiComment());
}
