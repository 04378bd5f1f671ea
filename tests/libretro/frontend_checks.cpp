#include "frontend_checks.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/middle/screen_layout.h"
#include "hosts/middle/sharp_scaler.h"
#include "hosts/middle/tone_scheduler.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

bool readPng(const char* path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    return true;
}

// The driver's shot as the core shows it in its 640x480 picture.
Picture asShown(const Picture& shot) {
    const ScreenLayout layout = layoutScreen(640, 480, shot.width, shot.height);
    Picture shown{640, 480, std::vector<uint32_t>(640 * 480, 0)};
    SharpScaler scaler;
    scaler.configure(shot.width, shot.height, layout.areaWidth, layout.areaHeight, layout.enlargedWidth / shot.width,
                     layout.enlargedHeight / shot.height);
    scaler.scale(shot.pixels.data(), shot.width, {0, 0, layout.areaWidth, layout.areaHeight},
                 shown.pixels.data() + static_cast<size_t>(layout.areaY) * 640 + layout.areaX, 640);
    return shown;
}

std::vector<int16_t> readPcm(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

struct Tone {
    int hz;
    int ms;
};

std::vector<Tone> readTones(const char* path) {
    std::ifstream in(path);
    std::vector<Tone> tones;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        Tone tone{};
        if (words >> word && word == "tone" && words >> tone.hz >> tone.ms) tones.push_back(tone);
    }
    return tones;
}

// The square wave of the tone scheduler from `phase`, a fifth of full
// scale. The phase after, or -1 when the
// samples are not the wave.
int squareWave(const std::vector<int16_t>& samples, size_t from, size_t count, int hz, int phase) {
    const int rate = 44100;
    if (from + count > samples.size()) return -1;
    for (size_t i = 0; i < count; ++i) {
        const int16_t expected = phase < rate / 2 ? ToneScheduler::amplitude : -ToneScheduler::amplitude;
        if (samples[from + i] != expected) return -1;
        phase = (phase + hz) % rate;
    }
    return phase;
}

// The length, within a sample of the tone's milliseconds (a change falls on
// the sample of its moment), at which the samples are the tone's wave and
// then fall silent or go on with the next tone; 0 when there is none.
size_t toneLength(const std::vector<int16_t>& samples, size_t at, const Tone& tone, bool another, int& phase) {
    const size_t expected = static_cast<size_t>(tone.ms) * 44100 / 1000;
    for (const size_t length : {expected, expected + 1, expected - 1}) {
        // A tone that follows one ended by the game's wait starts afresh
        // (the wait's end is a moment of silence); one that replaced it
        // straight away goes on from its phase.
        int after = squareWave(samples, at, length, tone.hz, 0);
        if (after < 0) after = squareWave(samples, at, length, tone.hz, phase);
        if (after < 0) continue;
        const bool ends = at + length >= samples.size() || samples[at + length] == 0;
        if (!ends && !another) continue;
        phase = after;
        return length;
    }
    return 0;
}

}  // namespace

int comparePictures(const char* core_png, const char* headless_png) {
    Picture core, shot;
    if (!readPng(core_png, core) || !readPng(headless_png, shot)) {
        std::printf("FAIL: cannot read %s or %s\n", core_png, headless_png);
        return 1;
    }
    const Picture expected = shot.height == 480 ? shot : asShown(shot);
    if (core.width != expected.width || core.height != expected.height) {
        std::printf("FAIL: %s is %dx%d, the shot shown is %dx%d\n", core_png, core.width, core.height,
                    expected.width, expected.height);
        return 1;
    }
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < core.pixels.size(); ++i) {
        if (core.pixels[i] == expected.pixels[i]) continue;
        if (differ++ == 0) first = i;
    }
    if (differ == 0) return 0;
    std::printf("FAIL: %s and %s differ in %zu pixels, the first at %zu,%zu (%06x, the shot %06x)\n", core_png,
                headless_png, differ, first % 640, first / 640, core.pixels[first], expected.pixels[first]);
    return 1;
}

int compareMarks(const char* core_png, const char* headless_png) {
    Picture core, shot;
    if (!readPng(core_png, core) || !readPng(headless_png, shot) || core.pixels.size() != shot.pixels.size()) {
        std::printf("FAIL: cannot read %s or %s as two graphics screens\n", core_png, headless_png);
        return 1;
    }
    size_t marked = 0;
    for (size_t i = 0; i < core.pixels.size(); ++i) {
        if (core.pixels[i] == shot.pixels[i]) continue;
        if (core.pixels[i] != 0x000000 && core.pixels[i] != 0xffffff) {
            std::printf("FAIL: %s differs from %s at %zu,%zu in %06x, no ink of the marks\n", core_png, headless_png,
                        i % 640, i / 640, core.pixels[i]);
            return 1;
        }
        ++marked;
    }
    // The smallest mark is a glyph of 8x8 dots drawn one pixel a dot: a
    // few of its 64 pixels at least differ from the cell under it.
    if (marked < 64 * 4) {
        std::printf("FAIL: %s has %zu pixels of marks, too few for the board's 64 cells\n", core_png, marked);
        return 1;
    }
    std::printf("%zu pixels of marks, all in their inks\n", marked);
    return 0;
}

int compareTones(const char* core_pcm, const char* headless_output) {
    const std::vector<int16_t> samples = readPcm(core_pcm);
    const std::vector<Tone> tones = readTones(headless_output);
    size_t at = 0;
    int phase = 0;
    for (size_t n = 0; n < tones.size(); ++n) {
        if (at < samples.size() && samples[at] == 0) phase = 0;
        while (at < samples.size() && samples[at] == 0) ++at;
        const size_t length = toneLength(samples, at, tones[n], n + 1 < tones.size(), phase);
        if (length == 0) {
            size_t end = at;
            while (end < samples.size() && samples[end] != 0) ++end;
            std::printf("FAIL: tone %zu (%d Hz, %d ms) is not the sound at sample %zu (a run of %zu samples)\n",
                        n + 1, tones[n].hz, tones[n].ms, at, end - at);
            return 1;
        }
        at += length;
    }
    while (at < samples.size() && samples[at] == 0) ++at;
    if (at < samples.size()) {
        std::printf("FAIL: the core sounds at sample %zu after the driver's %zu tones\n", at, tones.size());
        return 1;
    }
    std::printf("%zu tones, the same\n", tones.size());
    return 0;
}
