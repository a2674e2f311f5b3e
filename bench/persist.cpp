// Writing and reading back 10^6 doubles and 10^5 short strings through the persistence stream, beside
// raw fwrite/fread of the same bytes, both through a file in the temporary directory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistContainers.h"

namespace {

using namespace tavro_persist;

// All four benchmarks write and read this one path. Each pass truncates the file before writing,
// so nothing from an earlier benchmark is read back, but two of them must not run at the same
// time.
const std::string& scratchFile() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / "tavro_bench_persist.dat").string();
  return path;
}

// Built on the first call and shared afterwards. The benchmarks fetch it before their loops, so
// filling it is not timed.
const std::vector<double>& doubles() {
  static const std::vector<double> values = [] {
    std::vector<double> v(1000000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.5 * static_cast<double>(i);
    return v;
  }();
  return values;
}

// The texts run from "name0" (5 characters) to "name99999" (9), so each length fits the single
// byte that the string benchmarks store in front of the characters.
const std::vector<std::string>& strings() {
  static const std::vector<std::string> values = [] {
    std::vector<std::string> v(100000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = "name" + std::to_string(i);
    return v;
  }();
  return values;
}

// W writes one element and R reads one. Neither can be deduced from the arguments, so callers name
// all three types. `bytes` is the payload of one direction, although each pass both writes and
// reads it.
template <class T, class W, class R>
void streamRoundTrip(benchmark::State& state, const std::vector<T>& values, std::size_t bytes) {
  std::vector<T> back;
  for (auto _ : state) {
    {
      // The inner block destroys the stream, which flushes and closes the file before it is opened
      // for reading; the cost of that belongs to the timed pass.
      std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
      WriteFormatter writer(out, 1, false);
      save(out, values, W());
    }
    std::ifstream in(scratchFile(), std::ios::binary);
    ReadFormatter reader(in, 1);
    restore(in, back, InsertFrom<R>());
    // `back` outlives the passes, so this check would also catch elements piling up from one pass
    // to the next.
    if (back.size() != values.size()) state.SkipWithError("size differs");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void rawDoubles(benchmark::State& state) {
  const std::vector<double>& values = doubles();
  std::vector<double> back;
  for (auto _ : state) {
    std::FILE* out = std::fopen(scratchFile().c_str(), "wb");
    const std::uint64_t count = values.size();
    std::fwrite(&count, sizeof count, 1, out);
    std::fwrite(values.data(), sizeof(double), values.size(), out);
    // Closing flushes the buffered tail, without which the read below could come up short.
    std::fclose(out);
    std::FILE* in = std::fopen(scratchFile().c_str(), "rb");
    std::uint64_t readCount = 0;
    if (std::fread(&readCount, sizeof readCount, 1, in) != 1) state.SkipWithError("short read");
    // Only the first pass allocates here; later ones reuse the storage.
    back.resize(readCount);
    if (std::fread(back.data(), sizeof(double), back.size(), in) != back.size())
      state.SkipWithError("short read");
    std::fclose(in);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * values.size() * sizeof(double)));
}

void streamDoubles(benchmark::State& state) {
  streamRoundTrip<double, persistWriteBinaryType, persistReadBinaryType<double>>(
      state, doubles(), doubles().size() * sizeof(double));
}

// Length byte plus characters: "name0" counts 6 and "name99999" 10, 988890 in all. The 8-byte
// element count is left out.
std::size_t stringBytes() {
  std::size_t bytes = 0;
  for (const std::string& s : strings()) bytes += 1 + s.size();
  return bytes;
}

void rawStrings(benchmark::State& state) {
  const std::vector<std::string>& values = strings();
  std::vector<std::string> back;
  for (auto _ : state) {
    std::FILE* out = std::fopen(scratchFile().c_str(), "wb");
    const std::uint64_t count = values.size();
    std::fwrite(&count, sizeof count, 1, out);
    for (const std::string& s : values) {
      // The cast would wrap above 255, so longer test strings would need a wider prefix here and
      // in the read below.
      const unsigned char length = static_cast<unsigned char>(s.size());
      std::fwrite(&length, 1, 1, out);
      std::fwrite(s.data(), 1, s.size(), out);
    }
    std::fclose(out);
    std::FILE* in = std::fopen(scratchFile().c_str(), "rb");
    std::uint64_t readCount = 0;
    if (std::fread(&readCount, sizeof readCount, 1, in) != 1) state.SkipWithError("short read");
    back.clear();
    back.reserve(readCount);
    for (std::uint64_t i = 0; i < readCount; ++i) {
      unsigned char length = 0;
      if (std::fread(&length, 1, 1, in) != 1) state.SkipWithError("short read");
      // Sized first so that fread can fill the characters in place.
      std::string s(length, '\0');
      if (std::fread(&s[0], 1, length, in) != length) state.SkipWithError("short read");
      back.push_back(std::move(s));
    }
    std::fclose(in);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stringBytes()));
}

void streamStrings(benchmark::State& state) {
  streamRoundTrip<std::string, persistWriteString<unsigned char>, persistReadString<unsigned char>>(
      state, strings(), stringBytes());
}

}  // namespace

BENCHMARK(rawDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(streamDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(rawStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(streamStrings)->Unit(benchmark::kMillisecond);
