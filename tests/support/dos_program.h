#pragma once
// Tiny DOS .COM programs, written byte for byte: each step a few
// instructions that call INT 21h, then the exit through AH=4Ch. They run
// in DOSBox where it is installed.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace sktest {

class DosComProgram {
public:
    // Opens file (a DOS name, "LOG.TXT"), or creates it when it is missing,
    // and appends text at its end.
    DosComProgram& Append(const std::string& file, const std::string& text);
    // Tries to open file until it can, then deletes it: a program that
    // waits for the host's word.
    DosComProgram& WaitFor(const std::string& file);
    // The program's bytes: the code of the steps, the exit with status 0,
    // then their names and texts, loaded at 100h.
    std::string Bytes() const;

private:
    void Immediate(std::size_t data); // the 16-bit address of data entry `data`, filled in by Bytes()
    std::size_t Data(std::string bytes);

    std::string code_;
    std::vector<std::string> data_;
    std::vector<std::pair<std::size_t, std::size_t>> fixups_; // code offset, data entry
};

// The DOSBox of PATH; empty when it is not installed.
std::string DosBoxOnPath();
// Why a test that needs DOSBox is skipped.
inline constexpr const char* kNoDosBox = "dosbox is not installed (Debian package dosbox)";

} // namespace sktest
