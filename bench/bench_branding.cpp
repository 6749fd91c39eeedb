// Finding the branding block in a 100 MB executable: a block at the end is
// found at once; a copy without one is scanned whole.
#include "store/Branding.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kImageSize = 100 * 1024 * 1024;

// Bytes much like a program's: random data with plenty of the marker's letters.
const QByteArray &image()
{
    static const QByteArray bytes = [] {
        QByteArray data(kImageSize, Qt::Uninitialized);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        for (qsizetype i = 0; i < data.size(); i += 97)
            data[i] = 'a';
        return data;
    }();
    return bytes;
}

void BM_FindBlockAtTheEnd(benchmark::State &state)
{
    QByteArray branded = image();
    branded += Branding::marker();
    branded += QByteArray("[Options]\r\nTitle=Branded\r\n").repeated(150);
    for (auto _ : state)
        benchmark::DoNotOptimize(Branding::findLastMarker(branded));
}
BENCHMARK(BM_FindBlockAtTheEnd)->Unit(benchmark::kMicrosecond);

void BM_ScanWithoutBlock(benchmark::State &state)
{
    const QByteArray &plain = image();
    for (auto _ : state)
        benchmark::DoNotOptimize(Branding::findLastMarker(plain));
}
BENCHMARK(BM_ScanWithoutBlock)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
