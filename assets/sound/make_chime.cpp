// Writes "Complete.wav", the default completion sound: a short, soft
// three-note bell chime (C6, E6, G6 rising), 16-bit PCM mono at 44100 Hz.
//   make_chime OUTPUT.wav
// The wave header is written by hand: it is 44 fixed bytes and pulling in an
// encoder for it would add nothing.
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 1.6;

// One struck bell note: a fundamental with two soft overtones, a 6 ms
// attack and an exponential decay, so the notes ring into each other.
double Bell(double t, double hz)
{
    if (t < 0)
        return 0;
    const double attack = std::min(1.0, t / 0.006);
    const double decay = std::exp(-t * 3.2);
    const double twoPi = 2 * M_PI;
    const double tone = std::sin(twoPi * hz * t) + 0.28 * std::sin(twoPi * 2 * hz * t) * std::exp(-t * 6) +
                        0.10 * std::sin(twoPi * 3.01 * hz * t) * std::exp(-t * 10);
    return attack * decay * tone;
}

std::vector<qint16> Chime()
{
    const double notes[] = {1046.50, 1318.51, 1567.98}; // C6, E6, G6
    const double starts[] = {0.0, 0.13, 0.26};
    const int count = static_cast<int>(kRate * kSeconds);
    std::vector<double> mix(count);
    double peak = 0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (int n = 0; n < 3; ++n)
            v += Bell(t - starts[n], notes[n]);
        // The last 150 ms fade to silence so the sound never ends on a click.
        const double tail = (kSeconds - t) / 0.15;
        if (tail < 1)
            v *= std::max(0.0, tail);
        mix[i] = v;
        peak = std::max(peak, std::abs(v));
    }
    // Peak at half of full scale: pleasant, not startling.
    const double gain = peak > 0 ? 0.5 * 32767 / peak : 0;
    std::vector<qint16> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<qint16>(std::lround(mix[i] * gain));
    return samples;
}

QByteArray Wave(const std::vector<qint16>& samples)
{
    const quint32 dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    u32(16); // size of the format block
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2); // bytes per second
    u16(2);         // bytes per sample frame
    u16(16);        // bits per sample
    out.append("data");
    u32(dataBytes);
    for (qint16 s : samples)
        u16(static_cast<quint16>(s));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chime OUTPUT.wav\n");
        return 2;
    }
    QSaveFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(Wave(Chime())) < 0 || !file.commit()) {
        std::fprintf(stderr, "make_chime: can not write %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
