#include "support/dos_program.h"

#include "platform/core/executables.h"

namespace sktest {

namespace {

// A .COM program is loaded at offset 100h of its segment.
constexpr std::size_t kLoadOffset = 0x100;

// Machine code as bytes.
std::string Op(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::size_t DosComProgram::Data(std::string bytes)
{
    data_.push_back(std::move(bytes));
    return data_.size() - 1;
}

void DosComProgram::Immediate(std::size_t data)
{
    fixups_.emplace_back(code_.size(), data);
    code_ += std::string(2, '\0');
}

DosComProgram& DosComProgram::Append(const std::string& file, const std::string& text)
{
    const std::size_t name = Data(file + '\0');
    const std::size_t line = Data(text);
    code_ += Op({0xB8, 0x01, 0x3D, 0xBA}); // mov ax,3D01h (open for writing); mov dx,name
    Immediate(name);
    code_ += Op({0xCD, 0x21, 0x73, 0x10,         // int 21h; jnc opened
                 0xB4, 0x3C, 0x31, 0xC9, 0xBA}); // mov ah,3Ch (create); xor cx,cx; mov dx,name
    Immediate(name);
    code_ += Op({0xCD, 0x21, 0x73, 0x05,       // int 21h; jnc opened
                 0xB8, 0x01, 0x4C, 0xCD, 0x21, // mov ax,4C01h; int 21h: the end, status 1
                 // opened: mov bx,ax; mov ax,4202h (seek from the end); xor cx,cx; xor dx,dx; int 21h
                 0x89, 0xC3, 0xB8, 0x02, 0x42, 0x31, 0xC9, 0x31, 0xD2, 0xCD, 0x21, 0xB4, 0x40,
                 0xB9, // mov ah,40h (write); mov cx,length
                 static_cast<unsigned char>(text.size() & 0xFF), static_cast<unsigned char>(text.size() >> 8),
                 0xBA}); // mov dx,line
    Immediate(line);
    code_ += Op({0xCD, 0x21, 0xB4, 0x3E, 0xCD, 0x21}); // int 21h; mov ah,3Eh (close); int 21h
    return *this;
}

DosComProgram& DosComProgram::WaitFor(const std::string& file)
{
    const std::size_t name = Data(file + '\0');
    code_ += Op({0xB8, 0x00, 0x3D, 0xBA}); // again: mov ax,3D00h (open for reading); mov dx,name
    Immediate(name);
    code_ += Op({0xCD, 0x21, 0x72, 0xF6,             // int 21h; jc again
                 0x89, 0xC3, 0xB4, 0x3E, 0xCD, 0x21, // mov bx,ax; mov ah,3Eh (close); int 21h
                 0xB4, 0x41, 0xBA});                 // mov ah,41h (delete); mov dx,name
    Immediate(name);
    code_ += Op({0xCD, 0x21}); // int 21h
    return *this;
}

std::string DosComProgram::Bytes() const
{
    std::string program = code_ + Op({0xB8, 0x00, 0x4C, 0xCD, 0x21}); // mov ax,4C00h; int 21h: status 0
    std::vector<std::size_t> addresses;
    for (const std::string& data : data_) {
        addresses.push_back(kLoadOffset + program.size());
        program += data;
    }
    for (const auto& [at, data] : fixups_) {
        program[at] = static_cast<char>(addresses[data] & 0xFF);
        program[at + 1] = static_cast<char>(addresses[data] >> 8);
    }
    return program;
}

std::string DosBoxOnPath()
{
    return platform::FindOnPath("dosbox");
}

} // namespace sktest
