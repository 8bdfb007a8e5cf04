// An audio channel: plays a list of named clips one after another on its
// own sound source, optionally looping, optionally blocking every touch
// while it plays, and calls back once when the list has finished or gives
// way to a later request.
//
// T is the channel class itself, so every channel has its own Instance and
// playing state. Callers reach a channel only through the static operations.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/audio.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/run_state.h"
#include "platform/engine/runtime.h"

template<class T> class AudioManager : public Component {
public:
    using Callback = std::function<void()>;

    static inline T* Instance = nullptr;

    // What a touch-guarded list turns off while it plays and back on after
    // (the scene: the app's touch guard); none: nothing is guarded.
    std::function<void(bool bEnable)> touchEnable;

    // True from a play request until its list ends or the channel is stopped.
    static bool IsPlaying() { return isPlaying; }
    // The channel's own sound source; null before the scene has one.
    static AudioSource* Source() { return Instance ? Instance->mAudioSrc : nullptr; }

    // One play request; the PlayAudios entries below only fill it in.
    struct PlayRequest {
        std::vector<std::string> names;
        float vol = 1;
        bool bLoop = false;
        bool bTouchGuard = false;  // block every touch while the list plays
        Callback onFinish;
        AudioSource* audioSrc = nullptr;  // none: the channel's own source
        // What the list is, for a caller that must not cut another's (a sample); empty for none.
        std::string tag = {};
    };
    // The tag of the list playing now; empty when none plays or it has none.
    static const std::string& PlayingTag() { return isPlaying ? playingTag : noTag; }
    static void Play(PlayRequest request) {
        if (Instance) Instance->_playAudios(std::move(request));
    }

    static void PlayAudios(const std::vector<std::string>& names, float vol, bool bLoop, Callback onFinish = nullptr,
                           AudioSource* audioSrc = nullptr) {
        Play({names, vol, bLoop, false, std::move(onFinish), audioSrc});
    }
    static void PlayAudios(std::initializer_list<std::string> names, float vol, bool bLoop, Callback onFinish = nullptr,
                           AudioSource* audioSrc = nullptr) {
        Play({names, vol, bLoop, false, std::move(onFinish), audioSrc});
    }
    static void PlayAudios(const std::string& name, float vol, bool bLoop, Callback onFinish = nullptr,
                           AudioSource* audioSrc = nullptr) {
        Play({{name}, vol, bLoop, false, std::move(onFinish), audioSrc});
    }
    static void PlayAudiosAndTouchGuard(const std::vector<std::string>& names, float vol, bool bLoop,
                                        Callback onFinish = nullptr, AudioSource* audioSrc = nullptr) {
        Play({names, vol, bLoop, true, std::move(onFinish), audioSrc});
    }
    static void PlayAudiosAndTouchGuard(std::initializer_list<std::string> names, float vol, bool bLoop,
                                        Callback onFinish = nullptr, AudioSource* audioSrc = nullptr) {
        Play({names, vol, bLoop, true, std::move(onFinish), audioSrc});
    }
    static void PlayAudiosAndTouchGuard(const std::string& name, float vol, bool bLoop, Callback onFinish = nullptr,
                                        AudioSource* audioSrc = nullptr) {
        Play({{name}, vol, bLoop, true, std::move(onFinish), audioSrc});
    }

    static void Stop(bool bCallFinishCallback) {
        if (Instance) Instance->_stop(bCallFinishCallback);
    }

    void Awake() override {
        static_cast<void>(&runStart_);  // so that each channel's start is registered
        Instance = static_cast<T*>(this);
        isPlaying = false;
        mAudioSrc = GetComponent<AudioSource>();
    }

    void OnDestroy() override {
        if (Instance != static_cast<T*>(this)) return;
        Instance = nullptr;
        isPlaying = false;
    }

protected:
    AudioSource* mAudioSrc = nullptr;
    AudioSource* mPlaySrc = nullptr;
    Callback mOnFinish;
    bool mbTouchGuard = false;

private:
    // A request on a busy channel takes its place: the one playing ends as
    // Stop(true) ends it, so its clips never overlap the new ones and its
    // callback is not lost. What that callback starts in answer gives way
    // too, untold, since telling it could go on without end.
    void _playAudios(PlayRequest request) {
        if (!request.audioSrc) request.audioSrc = mAudioSrc;
        if (isPlaying) _stop(true);
        if (isPlaying) _stop(false);
        StartRoutine(_playAudiosCol(std::move(request)));
    }

    // The first step, up to the first wait, runs inside the request.
    Routine _playAudiosCol(PlayRequest request) {
        const bool bLoop = request.bLoop, bTouchGuard = request.bTouchGuard;
        const float vol = request.vol;
        AudioSource* src = request.audioSrc;
        isPlaying = true;
        playingTag = request.tag;
        mPlaySrc = src;
        mOnFinish = std::move(request.onFinish);
        mbTouchGuard = bTouchGuard;
        if (bTouchGuard) _touchEnable(false);

        std::vector<AudioClipPtr> clips;
        nlohmann::json loaded = nlohmann::json::array(), files = nlohmann::json::array();
        if (src) {
            for (const std::string& name : request.names) {
                if (AudioClipPtr clip = runtime().resources().LoadAudioClip(name)) {
                    loaded.push_back(name);
                    files.push_back(clip->file);  // a voice pack's file, or the built-in one
                    clips.push_back(std::move(clip));
                }
            }
        }
        runtime().trace().Event("play", {{"channel", T::ChannelName},
                                         {"clips", loaded},
                                         {"vol", vol},
                                         {"loop", bLoop},
                                         {"guard", bTouchGuard},
                                         {"files", files}});

        // A loop with nothing to play would restart without end in one frame; it ends like a single pass.
        do {
            for (const AudioClipPtr& clip : clips) {
                src->PlayOneShot(clip, vol);
                co_await WaitUntil{[src] { return !src->isPlaying(); }};
            }
        } while (bLoop && !clips.empty());

        if (bTouchGuard) _touchEnable(true);
        isPlaying = false;
        mPlaySrc = nullptr;
        // Taken out first: the callback may start the next request on this channel.
        Callback finish = std::move(mOnFinish);
        mOnFinish = nullptr;
        if (finish) finish();
    }

    void _touchEnable(bool bEnable) {
        if (touchEnable) touchEnable(bEnable);
    }

    void _stop(bool bCallFinishCallback) {
        if (!isPlaying) return;
        StopAllRoutines();
        if (mPlaySrc) mPlaySrc->Stop();
        if (mbTouchGuard) _touchEnable(true);
        isPlaying = false;
        mPlaySrc = nullptr;
        runtime().trace().Event("stop", {{"channel", T::ChannelName}, {"callback", bCallFinishCallback}});
        Callback finish = std::move(mOnFinish);
        mOnFinish = nullptr;
        if (bCallFinishCallback && finish) finish();
    }

    static inline bool isPlaying = false;
    static inline std::string playingTag;
    static inline const std::string noTag;
    // Nothing plays at a run's start.
    static inline const RunState runStart_{[] {
        isPlaying = false;
        playingTag.clear();
    }};
};
