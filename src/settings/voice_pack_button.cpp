#include "settings/voice_pack_button.h"

#include "platform/engine/graphics.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translated_text.h"
#include "platform/engine/translation.h"
#include "rules/voice_packs.h"
#include "sound/voice_pack_choice.h"
#include "util/guarded_access.h"

std::string VoicePackButton::_code() const {
    const char* code = ArrayExtension::SafeGet(kVoiceCodes, charNo, static_cast<const char*>(nullptr));
    return code ? code : "";
}

void VoicePackButton::OnEnable() { _show(); }

void VoicePackButton::Exec() {
    const std::string code = _code();
    if (code.empty()) return;
    Runtime& rt = runtime();
    // 標準 first, then the packs that cover her; from the chosen one to the next.
    std::vector<std::string> dirs = {""};
    for (const VoicePack& pack : VoicePackChoice::PacksFor(rt, code)) dirs.push_back(pack.dir);
    const std::string chosen = VoicePackOf(rt.resources(), code);
    size_t next = 0;
    for (size_t i = 0; i < dirs.size(); ++i)
        if (dirs[i] == chosen) next = (i + 1) % dirs.size();
    VoicePackChoice::Choose(rt, code, dirs[next]);
    _show();
}

void VoicePackButton::_show() {
    const std::string code = _code();
    if (!valueText || code.empty()) return;
    // Only the built-in voices' name is the app's own, and redone in a new
    // language; a pack's name is its maker's and shows as it is.
    const std::string name = VoicePackChoice::ChosenName(runtime(), code);
    if (name == VoicePackChoice::BUILT_IN_NAME) ShowTranslated(*valueText, name);
    else valueText->text = name;
}
