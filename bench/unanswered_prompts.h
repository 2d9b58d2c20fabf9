// Prompts for the benchmarks, where nobody answers: a message means that a run did not happen as
// measured, so the benchmark ends there rather than print figures of nothing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/prompts.h"

namespace bench {

class UnansweredPrompts final : public platform::Prompts {
public:
    platform::MessageAnswer ShowMessage(QWidget*, const std::string& text, platform::MessageButtons,
                                        platform::MessageIcon) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        std::_Exit(1);
    }
    std::optional<std::string> ChooseOpenFile(QWidget*, const std::string&,
                                              const std::vector<std::string>&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFolder(QWidget*, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }
};

}  // namespace bench
