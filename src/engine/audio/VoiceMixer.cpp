/*
 * Mixes voices by summing them in 32 bits and clamping once at the end. Play gives a voice either
 * a clip or a stream, and each Mix has Add pull the next frames from it, looping or ending it as
 * needed. Grow must come first: calls for a voice number beyond the table do nothing.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>

void VoiceMixer::Grow(int count) {
    // Never shrinks, so existing voices keep their state.
    if (count > voices()) voices_.resize(static_cast<size_t>(count));
}

void VoiceMixer::Play(int voice, std::shared_ptr<const PcmClip> clip, bool loop) {
    if (!Valid(voice)) return;
    Voice& v = voices_[static_cast<size_t>(voice)];
    v.stream.reset();
    v.clip = std::move(clip);
    v.at = 0;
    v.loop = loop;
    v.playing = v.clip != nullptr;
}

void VoiceMixer::Play(int voice, std::unique_ptr<PcmSource> stream, bool loop) {
    if (!Valid(voice)) return;
    Voice& v = voices_[static_cast<size_t>(voice)];
    // Add looks at the clip first, so one left here would be heard instead of the stream.
    v.clip.reset();
    v.stream = std::move(stream);
    v.at = 0;
    v.loop = loop;
    v.playing = v.stream != nullptr;
}

void VoiceMixer::Stop(int voice) {
    if (!Valid(voice)) return;
    Voice& v = voices_[static_cast<size_t>(voice)];
    v.playing = false;
    v.clip.reset();
    v.stream.reset();
}

void VoiceMixer::SetVolume(int voice, float volume) {
    if (Valid(voice)) voices_[static_cast<size_t>(voice)].volume = std::clamp(volume, 0.0f, 1.0f);
}

bool VoiceMixer::IsPlaying(int voice) const {
    return Valid(voice) && voices_[static_cast<size_t>(voice)].playing;
}

int VoiceMixer::playing() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.playing; }));
}

void VoiceMixer::Add(Voice& v, std::int32_t* sum, size_t frames) {
    // Volume in steps of 1/256, applied to 16-bit samples in 32-bit sums.
    const std::int32_t gain = static_cast<std::int32_t>(v.volume * 256.0f + 0.5f);
    size_t done = 0;
    bool startedOver = false;  // and nothing read since: an empty sound must not loop for ever
    while (done < frames && v.playing) {
        const std::int16_t* src = nullptr;
        size_t got = 0;
        if (v.clip) {
            // A looping clip of 100 frames fills a 256-frame buffer as 100, 100 and 56, and the
            // next Mix goes on from frame 56.
            got = std::min(frames - done, v.clip->frames() - v.at);
            src = v.clip->samples.data() + v.at * 2;
            v.at += got;
        } else {
            read_.resize((frames - done) * 2);
            got = v.stream->Read(read_.data(), frames - done);
            src = read_.data();
        }
        if (got > 0) startedOver = false;
        // A muted voice keeps its place.
        if (gain > 0)
            for (size_t i = 0; i < got * 2; ++i) sum[done * 2 + i] += src[i] * gain / 256;
        done += got;
        // A sound that ends exactly with the buffer still counts as playing; the next Mix reads
        // nothing from it and then loops or ends it.
        if (done == frames) break;
        if (v.stream && got > 0) continue;  // a stream may give less than asked: ask again
        // The end of the sound: again from the start, or the voice falls silent.
        if (v.loop && !startedOver && (v.clip || v.stream->Rewind())) {
            v.at = 0;
            // If the next read is empty too, the voice ends.
            startedOver = true;
            continue;
        }
        v.playing = false;
        v.clip.reset();
        v.stream.reset();
    }
}

void VoiceMixer::Mix(std::int16_t* out, size_t frames) {
    // Zeroed on each call, so a paused mixer gives silence.
    sum_.assign(frames * 2, 0);
    if (!paused_)
        for (Voice& v : voices_)
            if (v.playing) Add(v, sum_.data(), frames);
    // Two samples of 30000 and 10000 sum to 40000 and come out as 32767 rather than wrapping
    // round.
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum_[i], -32768, 32767));
}
