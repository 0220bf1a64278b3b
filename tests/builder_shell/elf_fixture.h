#pragma once
// Small ELF files made in memory, for the terminal-program reader's tests
// and fuzz seeds.
#include <elf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sktest {

// A little ELF file: header, a PT_LOAD over the whole file, a PT_DYNAMIC
// with one DT_NEEDED per name, DT_STRTAB (as an address: the load segment
// sits at 0x400000) and DT_STRSZ, then the string table.
class ElfWriter {
public:
    ElfWriter(bool is64, bool bigEndian) : is64_(is64), big_(bigEndian) {}

    std::string Build(const std::vector<std::string>& needed, bool withDynamic = true)
    {
        const std::size_t ehdr = is64_ ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
        const std::size_t phdr = is64_ ? sizeof(Elf64_Phdr) : sizeof(Elf32_Phdr);
        const std::size_t dyn = is64_ ? sizeof(Elf64_Dyn) : sizeof(Elf32_Dyn);
        const std::size_t phnum = withDynamic ? 2 : 1;
        const std::size_t dynAt = ehdr + phnum * phdr;
        const std::size_t dynCount = needed.size() + 3;
        const std::size_t strAt = dynAt + dynCount * dyn;
        std::string strings(1, '\0');
        std::vector<std::size_t> offsets;
        for (const std::string& name : needed) {
            offsets.push_back(strings.size());
            strings += name + '\0';
        }
        const std::size_t size = strAt + strings.size();
        constexpr std::uint64_t kBase = 0x400000;

        out_.clear();
        out_ += std::string(ELFMAG, SELFMAG);
        out_ += char(is64_ ? ELFCLASS64 : ELFCLASS32);
        out_ += char(big_ ? ELFDATA2MSB : ELFDATA2LSB);
        out_ += char(EV_CURRENT);
        out_.resize(EI_NIDENT, '\0');
        Put(ET_EXEC, 2);
        Put(EM_X86_64, 2);
        Put(EV_CURRENT, 4);
        Word(kBase); // entry
        Word(ehdr);  // phoff
        Word(0);     // shoff
        Put(0, 4);   // flags
        Put(ehdr, 2);
        Put(phdr, 2);
        Put(phnum, 2);
        Put(0, 2);
        Put(0, 2);
        Put(0, 2);

        Segment(PT_LOAD, 0, kBase, size);
        if (withDynamic)
            Segment(PT_DYNAMIC, dynAt, kBase + dynAt, dynCount * dyn);
        if (!withDynamic)
            return out_;
        for (std::size_t offset : offsets)
            Dyn(DT_NEEDED, offset);
        Dyn(DT_STRTAB, kBase + strAt);
        Dyn(DT_STRSZ, strings.size());
        Dyn(DT_NULL, 0);
        return out_ + strings;
    }

private:
    void Put(std::uint64_t value, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            out_ += char(value >> (8 * (big_ ? size - 1 - i : i)));
    }
    void Word(std::uint64_t value) { Put(value, is64_ ? 8 : 4); }
    void Segment(std::uint32_t type, std::uint64_t offset, std::uint64_t vaddr, std::uint64_t size)
    {
        // The fields stand in another order in the two classes.
        Put(type, 4);
        if (is64_) {
            Put(PF_R, 4);
            Word(offset), Word(vaddr), Word(vaddr), Word(size), Word(size), Word(8);
        } else {
            Word(offset), Word(vaddr), Word(vaddr), Word(size), Word(size), Put(PF_R, 4), Word(4);
        }
    }
    void Dyn(std::uint64_t tag, std::uint64_t value) { Word(tag), Word(value); }

    bool is64_, big_;
    std::string out_;
};

} // namespace sktest
