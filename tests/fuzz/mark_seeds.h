#pragma once
// Seeds of mark_fuzz, for fuzz_seeds: marks as a runner writes them in each
// phase and with each line end, a pattern file that the builder leaves
// under the same name, and the odd forms.
#include "set/run_marks.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzseeds {

inline void MarkSeeds(const std::filesystem::path& dir)
{
    const auto write = [&dir](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    const std::string unpacking = set::MarkHead("TEST.sk4", set::MarkState::Unpacking);
    const std::string running = set::MarkHead("TEST.sk4", set::MarkState::Running);
    write("unpacking.sk4", unpacking + "TEST~.sk3\r\n");
    write("running.sk4", running + "TEST~.sk3\r\nINNE.sk1\r\nINNE.sk2\r\nINNE.sk3\r\nprog.sk0\r\n");
    write("lf.sk4", "TEST.sk4\nTEST.sk4/odwijacz-praca\nTEST~.sk3\n");
    write("cut.sk4", running.substr(0, running.size() - 3));
    write("eof-mark.sk4", "TEST.sk4\r\nTEST.sk4/odwijacz-praca\x1a\r\nTEST~.sk3\r\n");
    write("other-name.sk4", set::MarkHead("INNE.sk4", set::MarkState::Running));
    write("pattern.sk4", "lib/*\nsave games/*\nprog.exe\n");
    write("empty.sk4", "");
    write("utf8.sk4", "Gra żółw.sk4\nGra żółw.sk4/odwijacz-rozpakowywanie\n");
}

} // namespace fuzzseeds
