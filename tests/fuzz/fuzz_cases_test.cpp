// Every seed of the fuzz targets and every input they once failed on, through the target once:
// the regression cases of the fuzzing, in every test build. The target's own checks abort; this
// program only has to reach the end of each case.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> CasesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> cases;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            cases.push_back(entry.path());
        }
    }
    std::sort(cases.begin(), cases.end());
    return cases;
}

TEST(FuzzCases, EverySeedAndEveryInputFoundOnceRunsThrough) {
    const std::vector<std::filesystem::path> seeds = CasesIn(STILLPICK_FUZZ_SEEDS);
    // The seeds are made at build time: none means that making them failed.
    ASSERT_GE(seeds.size(), STILLPICK_FUZZ_MIN_SEEDS);
    std::vector<std::filesystem::path> cases = CasesIn(STILLPICK_FUZZ_REGRESSIONS);
    cases.insert(cases.begin(), seeds.begin(), seeds.end());
    for (const std::filesystem::path& input : cases) {
        SCOPED_TRACE(input.string());
        std::ifstream in(input, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
            0);
    }
}

}  // namespace
