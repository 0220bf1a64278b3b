#pragma once
// Seeds of the arj header reader: archives as arj writes them (the headers
// with their fields; the reader checks no CRC), and cut ones.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzzseeds {

// One header: the id, the basic header's size, its bytes, a CRC and no extended header.
inline std::string ArjHeader(const std::string& basic)
{
    std::string bytes = "\x60\xEA";
    bytes += static_cast<char>(basic.size() & 0xFF);
    bytes += static_cast<char>(basic.size() >> 8);
    return bytes + basic + std::string(4, '\0') + std::string(2, '\0');
}

// A file header's basic header: 30 bytes of fields, the name, no comment.
inline std::string ArjFile(const std::string& name, std::uint32_t compressed)
{
    std::string fields(30, '\0');
    fields[0] = 30;
    fields[6] = 0; // binary
    for (int i = 0; i < 4; ++i)
        fields[12 + i] = static_cast<char>(compressed >> (8 * i));
    return fields + name + std::string(1, '\0') + std::string(1, '\0');
}

inline void ArjSeeds(const std::filesystem::path& dir)
{
    std::string main(30, '\0');
    main[0] = 30;
    main[6] = 2;
    const std::string archive = ArjHeader(main + "TEST.sk3" + std::string(2, '\0'));
    const std::string end = "\x60\xEA" + std::string(2, '\0');
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"two.arj", archive + ArjHeader(ArjFile("data.txt", 3)) + "abc" + ArjHeader(ArjFile("sub/.s", 0)) + end},
        {"dots.arj",
         archive + ArjHeader(ArjFile(".directory", 1)) + "x" + ArjHeader(ArjFile("kropka.sk4/.cfg/file", 0)) + end},
        {"cut.arj", archive + ArjHeader(ArjFile("data.txt", 1000))},
        {"empty.arj", archive + end},
    };
    for (const auto& [name, bytes] : seeds)
        std::ofstream(dir / name, std::ios::binary) << bytes;
}

} // namespace fuzzseeds
