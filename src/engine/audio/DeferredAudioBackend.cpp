/*
 * Keeps a table of voices whose indexes are the caller's voice numbers, so they stay the same when
 * a device appears behind them. Before Open() calls only change the table; afterwards they go on
 * to the device under the entry's deviceVoice. tried_ and device_ together tell three states
 * apart: not tried yet, open, and failed for good.
 */
#include "engine/audio/DeferredAudioBackend.h"

#include "engine/platform/Trace.h"

bool DeferredAudioBackend::Open() {
    // A failed attempt is final: device_ stays null and the opener isn't called again.
    if (tried_) return device_ != nullptr;
    tried_ = true;
    std::string error;
    device_ = open_(&error);
    if (!device_) {
        Debug::Log("Audio: no sound device (" + error + "); playing silently");
        return false;
    }
    for (Voice& v : voices_) {
        if (!v.alive) continue;
        v.deviceVoice = device_->CreateVoice();
        if (v.looping) device_->Play(v.deviceVoice, v.name, v.path, true, v.volume);
        v.looping = false;
        v.name.clear();
        v.path.clear();
    }
    // Comes after the loops are started, so that they are there to be paused.
    if (paused_) device_->PauseAll();
    return true;
}

DeferredAudioBackend::Voice* DeferredAudioBackend::Find(int voice) {
    return const_cast<Voice*>(static_cast<const DeferredAudioBackend*>(this)->Find(voice));
}

const DeferredAudioBackend::Voice* DeferredAudioBackend::Find(int voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !voices_[voice].alive)
        return nullptr;
    return &voices_[voice];
}

int DeferredAudioBackend::CreateVoice() {
    // The lowest released slot is used again: with 0, 1 and 2 taken and 1 released, the next voice
    // is 1.
    size_t i = 0;
    while (i < voices_.size() && voices_[i].alive) ++i;
    if (i == voices_.size()) voices_.emplace_back();
    voices_[i] = Voice{};
    voices_[i].alive = true;
    if (device_) voices_[i].deviceVoice = device_->CreateVoice();
    return static_cast<int>(i);
}

void DeferredAudioBackend::ReleaseVoice(int voice) {
    Voice* v = Find(voice);
    if (!v) return;
    if (device_) device_->ReleaseVoice(v->deviceVoice);
    *v = Voice{};
}

bool DeferredAudioBackend::Play(int voice, const std::string& name, const std::string& path,
                                bool loop, float volume) {
    Voice* v = Find(voice);
    if (!v) return false;
    if (device_) return device_->Play(v->deviceVoice, name, path, loop, volume);
    if (tried_) return false;  // no device to be had
    // A one-shot asked for here ends the loop the voice had, and reports success though nothing
    // will be heard.
    v->looping = loop;
    v->name = loop ? name : std::string();
    v->path = loop ? path : std::string();
    v->volume = volume;
    return true;
}

void DeferredAudioBackend::Stop(int voice) {
    Voice* v = Find(voice);
    if (!v) return;
    if (device_) device_->Stop(v->deviceVoice);
    v->looping = false;
}

void DeferredAudioBackend::SetVolume(int voice, float volume) {
    Voice* v = Find(voice);
    if (!v) return;
    if (device_) device_->SetVolume(v->deviceVoice, volume);
    v->volume = volume;
}

bool DeferredAudioBackend::IsPlaying(int voice) const {
    const Voice* v = Find(voice);
    if (!v) return false;
    if (device_) return device_->IsPlaying(v->deviceVoice);
    // A loop noted before a failed Open() keeps its flag, so tried_ must be checked as well.
    return !tried_ && v->looping;
}

void DeferredAudioBackend::PauseAll() {
    paused_ = true;
    if (device_) device_->PauseAll();
}

void DeferredAudioBackend::ResumeAll() {
    paused_ = false;
    if (device_) device_->ResumeAll();
}
