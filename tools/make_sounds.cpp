// tools/make_sounds.cpp — synthesises the game's sound clips and writes them as WAV files
// (22050 Hz, mono, 16-bit) into content/sounds/, or into the folder given as the argument.
// Every sound is made here from sines, noise and envelopes with a fixed seed, so a run gives
// the same bytes each time. The looping clips (engine, hydraulic, drill) repeat whole cycles
// of every component over their length, so they loop without a click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/WavFile.h"

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

using Signal = std::vector<double>;

// xorshift64*: portable, so the files do not depend on the standard library's distributions.
class Noise {
public:
    explicit Noise(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double next() {  // uniform in [-1, 1)
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return static_cast<double>((s_ * 0x2545F4914F6CDD1Dull) >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    uint64_t s_;
};

Signal silence(double seconds) { return Signal(static_cast<size_t>(seconds * kRate), 0.0); }
double timeOf(size_t i) { return static_cast<double>(i) / kRate; }

// Low-pass at cutoffHz, `poles` one-pole stages (6 dB per octave each). With `circular` each
// stage runs round the buffer twice and keeps the second pass, so the start continues the end
// (for loops).
void lowPass(Signal& x, double cutoffHz, bool circular = false, int poles = 1) {
    double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
    for (int p = 0; p < poles; ++p) {
        double y = 0;
        Signal out(x.size());
        for (int pass = circular ? 0 : 1; pass < 2; ++pass)
            for (size_t i = 0; i < x.size(); ++i) out[i] = y += a * (x[i] - y);
        x = std::move(out);
    }
}

Signal highPassed(Signal x, double cutoffHz, bool circular = false) {
    Signal low = x;
    lowPass(low, cutoffHz, circular);
    for (size_t i = 0; i < x.size(); ++i) x[i] -= low[i];
    return x;
}

Signal noise(double seconds, uint64_t seed) {
    Noise n(seed);
    Signal x = silence(seconds);
    for (auto& v : x) v = n.next();
    return x;
}

void addScaled(Signal& into, const Signal& x, double gain, size_t offset = 0) {
    for (size_t i = 0; i < x.size() && offset + i < into.size(); ++i) into[offset + i] += gain * x[i];
}

// Loops: every frequency is a whole number of cycles per second and the clips last whole
// seconds, so each partial ends where it began.
Signal engineHum() {
    const double seconds = 1.0;
    Signal x = silence(seconds);
    const double firing = 28.0;  // Hz: a diesel at idle, four cylinders
    for (size_t i = 0; i < x.size(); ++i) {
        double t = timeOf(i);
        double pulse = 0.6 + 0.4 * std::sin(kTwoPi * firing * t);  // the firing thump
        double tone = std::sin(kTwoPi * 56 * t) + 0.6 * std::sin(kTwoPi * 84 * t + 0.7) +
                      0.35 * std::sin(kTwoPi * 112 * t + 1.3) + 0.2 * std::sin(kTwoPi * 168 * t + 2.1);
        x[i] = pulse * tone;
    }
    Signal rumble = noise(seconds, 1);
    lowPass(rumble, 220, true, 4);
    for (size_t i = 0; i < x.size(); ++i)
        rumble[i] *= 0.7 + 0.3 * std::sin(kTwoPi * firing * timeOf(i));
    addScaled(x, rumble, 9.0);
    return x;
}

Signal hydraulicWhine() {
    const double seconds = 1.0;
    Signal x = silence(seconds);
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = timeOf(i);
        // A pump whine wavering 3 times a second; the phase is integrated so the waver is smooth,
        // and the waver sums to zero over the second, so the loop closes.
        double f = 330 + 6 * std::sin(kTwoPi * 3 * t);
        phase += kTwoPi * f / kRate;
        x[i] = std::sin(phase) + 0.45 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase);
    }
    Signal hiss = highPassed(noise(seconds, 2), 1500, true);
    lowPass(hiss, 5000, true, 2);
    addScaled(x, hiss, 0.3);
    return x;
}

Signal drill() {
    const double seconds = 1.0;
    Signal x = silence(seconds);
    const int blows = 24;  // hammer blows per second
    Signal grit = noise(seconds, 3);
    lowPass(grit, 3500, true, 2);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = timeOf(i);
        double sinceBlow = std::fmod(t * blows, 1.0) / blows;  // seconds since the last blow
        double strike = std::exp(-sinceBlow * 90.0);
        double motor = 0.35 * std::sin(kTwoPi * 120 * t) + 0.15 * std::sin(kTwoPi * 240 * t);
        x[i] = strike * (grit[i] * 1.6 + 0.6 * std::sin(kTwoPi * 96 * t)) + motor;
    }
    return x;
}

Signal door() {
    Signal x = silence(0.8);
    Noise n(4);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = timeOf(i);
        double thud = std::exp(-t * 18) * (std::sin(kTwoPi * 70 * t) + 0.5 * std::sin(kTwoPi * 145 * t));
        double slam = std::exp(-t * 90) * n.next();
        x[i] = thud + 0.8 * slam;
    }
    // The latch catching a moment after the slam.
    Signal latch = silence(0.12);
    for (size_t i = 0; i < latch.size(); ++i) {
        double t = timeOf(i);
        latch[i] = std::exp(-t * 120) * (n.next() * 0.6 + std::sin(kTwoPi * 2200 * t));
    }
    addScaled(x, highPassed(latch, 800), 0.5, static_cast<size_t>(0.07 * kRate));
    lowPass(x, 6000);
    return x;
}

Signal crumble() {
    Signal x = silence(1.5);
    Noise n(5);
    // Grains of falling rock, thick at first and thinning out.
    const int grains = 140;
    for (int g = 0; g < grains; ++g) {
        double u = 0.5 * (n.next() + 1.0);
        double start = 1.2 * u * u;  // seconds: most grains early
        double size = 0.3 + 0.7 * 0.5 * (n.next() + 1.0);
        double decay = 25 + 60 * 0.5 * (n.next() + 1.0);
        Signal grain = silence(0.25);
        for (size_t i = 0; i < grain.size(); ++i) grain[i] = std::exp(-timeOf(i) * decay) * n.next();
        lowPass(grain, 250 + 1800 * (1.0 - size), false, 2);
        addScaled(x, grain, size * std::exp(-start * 1.5), static_cast<size_t>(start * kRate));
    }
    // The low rumble of the collapse under the grains.
    Signal rumble = noise(1.5, 6);
    lowPass(rumble, 110, false, 4);
    for (size_t i = 0; i < rumble.size(); ++i) rumble[i] *= 30.0 * std::exp(-timeOf(i) * 2.2);
    addScaled(x, rumble, 1.0);
    return x;
}

Signal click() {
    Signal x = silence(0.12);
    Noise n(7);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = timeOf(i);
        x[i] = std::exp(-t * 160) * (std::sin(kTwoPi * 1800 * t) + 0.3 * n.next());
    }
    return x;
}

Signal successChime() {
    Signal x = silence(1.6);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};  // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k) {
        size_t start = static_cast<size_t>(k * 0.11 * kRate);
        for (size_t i = start; i < x.size(); ++i) {
            double t = timeOf(i - start);
            double f = notes[k];
            // A bell: the fundamental plus a few inharmonic partials that die away faster.
            double bell = std::sin(kTwoPi * f * t) * std::exp(-t * 2.8) +
                          0.35 * std::sin(kTwoPi * f * 2.76 * t) * std::exp(-t * 6.0) +
                          0.15 * std::sin(kTwoPi * f * 5.4 * t) * std::exp(-t * 11.0);
            double attack = std::min(1.0, t / 0.004);
            x[i] += 0.8 * attack * bell;
        }
    }
    return x;
}

// Two short notes over a soft thud: the bucket took a load (rising) or tipped it out (falling).
Signal bucketCue(double first, double second, uint64_t seed) {
    Signal x = silence(0.42);
    Signal thud = noise(0.2, seed);
    lowPass(thud, 180, false, 3);
    for (size_t i = 0; i < thud.size(); ++i) thud[i] *= 9.0 * std::exp(-timeOf(i) * 22.0);
    addScaled(x, thud, 1.0);
    const double notes[] = {first, second};
    for (int k = 0; k < 2; ++k) {
        size_t start = static_cast<size_t>((0.03 + k * 0.12) * kRate);
        for (size_t i = start; i < x.size(); ++i) {
            double t = timeOf(i - start);
            double attack = std::min(1.0, t / 0.004);
            x[i] += 0.5 * attack * std::exp(-t * 9.0) *
                    (std::sin(kTwoPi * notes[k] * t) + 0.25 * std::sin(kTwoPi * notes[k] * 2 * t));
        }
    }
    return x;
}
Signal loadedCue() { return bucketCue(587.33, 880.0, 11); }  // D5 then A5
Signal dumpedCue() { return bucketCue(880.0, 440.0, 12); }   // A5 then A4

// Scales to a peak of `peak` (of full scale); one-shots also fade in over 1 ms and out over
// their last 20 ms so they never start or end on a step.
tv::PcmData finish(Signal x, double peak, bool loops) {
    if (!loops) {
        size_t attack = std::min(x.size(), static_cast<size_t>(0.001 * kRate));
        for (size_t i = 0; i < attack; ++i) x[i] *= static_cast<double>(i) / attack;
        size_t fade = std::min(x.size(), static_cast<size_t>(0.02 * kRate));
        for (size_t i = 0; i < fade; ++i) x[x.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
    double maxAbs = 1e-9;
    for (double v : x) maxAbs = std::max(maxAbs, std::abs(v));
    tv::PcmData pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 1;
    pcm.samples.reserve(x.size());
    for (double v : x) pcm.samples.push_back(static_cast<int16_t>(std::lround(v / maxAbs * peak * 32767.0)));
    return pcm;
}

struct Sound {
    const char* file;
    std::function<Signal()> make;
    double peak;
    bool loops;
};

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : std::string(TARVOLIN_CONTENT_DIR) + "/sounds";
    const Sound sounds[] = {
        {"engine.wav", engineHum, 0.7, true},     {"hydraulic.wav", hydraulicWhine, 0.6, true},
        {"drill.wav", drill, 0.75, true},         {"door.wav", door, 0.8, false},
        {"crumble.wav", crumble, 0.85, false},    {"click.wav", click, 0.6, false},
        {"success.wav", successChime, 0.7, false}, {"loaded.wav", loadedCue, 0.6, false},
        {"dumped.wav", dumpedCue, 0.6, false},
    };
    int failures = 0;
    for (const Sound& s : sounds) {
        tv::PcmData pcm = finish(s.make(), s.peak, s.loops);
        std::string path = dir + "/" + s.file;
        auto written = tv::writeWavFile(path, pcm);
        if (!written) {
            std::fprintf(stderr, "make_sounds: %s\n", written.error().text().c_str());
            ++failures;
            continue;
        }
        std::printf("%-14s %.2f s%s\n", s.file, pcm.lengthSeconds(), s.loops ? "  (loops)" : "");
    }
    return failures ? 1 : 0;
}
