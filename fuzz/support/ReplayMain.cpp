// Replay driver for fuzz targets in ordinary builds: feeds every file of the given folders (or files) and a
// fixed set of generated inputs to LLVMFuzzerTestOneInput. A crash or sanitizer report fails the run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Like libFuzzer, an empty input comes as a valid pointer with size 0 (targets may hand it to memcpy).
void feed(const std::vector<uint8_t>& bytes)
{
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
}

void runFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    feed(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

} // namespace

int main(int argc, char** argv)
{
    size_t files = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(p)) {
                if (entry.is_regular_file()) {
                    runFile(entry.path());
                    ++files;
                }
            }
        } else if (std::filesystem::exists(p)) {
            runFile(p);
            ++files;
        }
    }
    // Empty input, then random inputs of growing length from a fixed seed.
    feed({});
    std::mt19937 rng(12345);
    std::vector<uint8_t> buf;
    for (size_t n = 0; n < 4000; ++n) {
        buf.resize(n % 2048);
        for (auto& b : buf)
            b = static_cast<uint8_t>(rng());
        feed(buf);
    }
    std::printf("replayed %zu files and 4001 generated inputs\n", files);
    return 0;
}
