// Writes the game's sounds as 16-bit mono WAVs into the folder given on the command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/wav_file.h"
#include "tools/soundgen/synth.h"

namespace {

using soundgen::Note;
using soundgen::noteHz;
using soundgen::Synth;
using soundgen::Wave;

// Eight bars of a gentle I–vi–IV–V in C at 100 beats a minute: a pad of triangle chords under
// a sine arpeggio, 19.2 s, seamless when looped.
Synth musicLoop() {
    constexpr float kBeat = 0.6f;
    const int chords[4][3] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}};
    Synth s(32 * kBeat);
    for (int bar = 0; bar < 8; ++bar) {
        const int* chord = chords[bar % 4];
        const float barStart = static_cast<float>(bar) * 4 * kBeat;
        for (int k = 0; k < 3; ++k)
            s.add({barStart, 4 * kBeat, noteHz(chord[k]), 1, 0.12f, Wave::Triangle, 0.3f, 0.3f});
        for (int step = 0; step < 8; ++step) {
            int midi = chord[step % 3] + 24 - (step >= 6 ? 12 : 0);
            s.add({barStart + static_cast<float>(step) * kBeat / 2, kBeat, noteHz(midi), 1, 0.1f,
                   Wave::Sine, 0.01f, 3});
        }
    }
    s.fadeEdges(0.02f);
    return s;
}

// A rising major arpeggio of bell tones (a partial at 2.76× gives the bell).
Synth foundChime() {
    Synth s(0.9f);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const float start = static_cast<float>(i) * 0.07f;
        s.add({start, 0.6f, noteHz(notes[i]), 1, 0.35f, Wave::Sine, 0.003f, 6});
        s.add({start, 0.3f, noteHz(notes[i]) * 2.76f, 1, 0.08f, Wave::Sine, 0.002f, 14});
    }
    return s;
}

// A low square buzz that sags in pitch.
Synth missBuzz() {
    Synth s(0.35f);
    s.add({0, 0.35f, 150, 0.7f, 0.4f, Wave::Square, 0.005f, 5});
    s.add({0, 0.35f, 151.5f, 0.7f, 0.3f, Wave::Square, 0.005f, 5});
    return s;
}

// A short noise tick with a high sine click on top.
Synth click() {
    Synth s(0.06f);
    s.add({0, 0.04f, 1, 1, 0.3f, Wave::Noise, 0.0005f, 120});
    s.add({0, 0.05f, 2400, 0.5f, 0.4f, Wave::Sine, 0.0005f, 80});
    return s;
}

// The magnet switching on: a low hum that swells and rises, with a crackle of noise.
Synth magnetHum() {
    Synth s(1.2f);
    s.add({0, 1.2f, 110, 1.5f, 0.3f, Wave::Square, 0.15f, 1.5f});
    s.add({0, 1.2f, 165, 1.5f, 0.2f, Wave::Triangle, 0.15f, 1.5f});
    s.add({0, 0.3f, 1, 1, 0.15f, Wave::Noise, 0.002f, 14});
    return s;
}

// The lens appearing: a quick upward shimmer of high sines.
Synth lensShimmer() {
    Synth s(0.8f);
    const int notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i)
        s.add({static_cast<float>(i) * 0.05f, 0.5f, noteHz(notes[i]), 1.01f, 0.2f, Wave::Sine,
               0.002f, 7});
    return s;
}

// The compass: two quick high pings, a fifth apart.
Synth compassPing() {
    Synth s(0.6f);
    s.add({0, 0.3f, noteHz(84), 1, 0.3f, Wave::Sine, 0.002f, 10});
    s.add({0.12f, 0.4f, noteHz(91), 1, 0.3f, Wave::Sine, 0.002f, 8});
    return s;
}

// The magnifier: a soft upward sweep, a zoom.
Synth magnifierSweep() {
    Synth s(0.7f);
    s.add({0, 0.6f, 330, 2.5f, 0.25f, Wave::Sine, 0.05f, 5});
    s.add({0, 0.6f, 1, 1, 0.04f, Wave::Noise, 0.2f, 6});
    return s;
}

// A completed group: a quick rising fifth then a bright held octave chord.
Synth groupDone() {
    Synth s(1.1f);
    s.add({0, 0.12f, noteHz(67), 1, 0.3f, Wave::Triangle, 0.003f, 10});
    s.add({0.1f, 0.12f, noteHz(74), 1, 0.3f, Wave::Triangle, 0.003f, 10});
    for (int midi : {79, 83, 86, 91})
        s.add({0.2f, 0.8f, noteHz(midi), 1, 0.16f, Wave::Sine, 0.004f, 4});
    return s;
}

bool write(const std::filesystem::path& path, const Synth& synth) {
    std::ofstream out(path, std::ios::binary);
    out << engine::encodeWav(synth.samples(), soundgen::kSampleRate, 1);
    if (!out) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = write(dir / "music_loop.wav", musicLoop());
    ok = write(dir / "found.wav", foundChime()) && ok;
    ok = write(dir / "miss.wav", missBuzz()) && ok;
    ok = write(dir / "click.wav", click()) && ok;
    ok = write(dir / "magnet.wav", magnetHum()) && ok;
    ok = write(dir / "lens.wav", lensShimmer()) && ok;
    ok = write(dir / "compass.wav", compassPing()) && ok;
    ok = write(dir / "magnifier.wav", magnifierSweep()) && ok;
    ok = write(dir / "group_done.wav", groupDone()) && ok;
    return ok ? 0 : 1;
}
