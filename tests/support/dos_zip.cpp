/*
 * Builds ZIP archives in memory and cuts existing ones back into their raw records. For writing,
 * each entry is packed and adds to two strings, one of local headers with data and one of central
 * records, which are joined in front of the end record. Reading runs the other way, from the end
 * record to the central directory and from there to each local header. Both directions use plain
 * 16-bit and 32-bit little-endian fields.
 */
#include "support/dos_zip.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sktest {

namespace {

constexpr std::uint16_t kMadeByDos20 = 20; // system 0 (MS-DOS) in the high byte
constexpr std::uint16_t kNeedsStored = 10;
constexpr std::uint16_t kNeedsDeflate = 20;
// Years since 1980 start at bit 9, the month at bit 5, the day at bit 0: 16 * 512 + 5 * 32 + 20 =
// 8372, or 0x20B4.
constexpr std::uint16_t kDosDate = (1996 - 1980) << 9 | 5 << 5 | 20;
// The hour starts at bit 11; minutes and seconds below it stay zero.
constexpr std::uint16_t kDosTime = 12 << 11;
constexpr std::uint32_t kArchiveAttribute = 0x20;

// Low byte first: 0x1234 is written as 34 12. Bits above the sixteenth are dropped.
void Put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The cast to uint8_t keeps bytes from 0x80 up from being sign-extended where char is signed. at()
// throws std::out_of_range when a field runs past the end of the bytes.
unsigned Get16(const std::string& bytes, std::size_t at)
{
    return unsigned(std::uint8_t(bytes.at(at))) | unsigned(std::uint8_t(bytes.at(at + 1))) << 8;
}

std::uint32_t Get32(const std::string& bytes, std::size_t at)
{
    return Get16(bytes, at) | std::uint32_t(Get16(bytes, at + 2)) << 16;
}

// Raw deflate, as method 8 stores it.
std::string Deflate(const std::string& data)
{
    z_stream z{};
    // Negative window bits make zlib leave out its own header and checksum, which a ZIP entry must
    // not contain.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives room for the worst case, so a single call with Z_FINISH can complete the
    // stream; the string is cut to the real length afterwards.
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Released before the result is tested, so the zlib state is freed on the throwing path too.
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

// The fields that the local header and the central record share, from "version needed" on.
std::string CommonFields(const DosZipEntry& e, const std::string& packed)
{
    std::string out;
    Put16(out, e.deflated ? kNeedsDeflate : kNeedsStored);
    Put16(out, 0); // flags: no UTF-8 name, normal compression
    Put16(out, e.deflated ? Z_DEFLATED : 0);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    // The CRC and the last size describe the unpacked content; the size between them is that of
    // the bytes actually stored.
    Put32(out, crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), uInt(e.content.size())));
    Put32(out, std::uint32_t(packed.size()));
    Put32(out, std::uint32_t(e.content.size()));
    Put16(out, unsigned(e.rawName.size()));
    Put16(out, 0); // extra field
    return out;
}

} // namespace

std::string DosZipBytes(const std::vector<DosZipEntry>& entries)
{
    std::string body, central;
    for (const DosZipEntry& e : entries) {
        const std::string packed = e.deflated ? Deflate(e.content) : e.content;
        const std::string common = CommonFields(e, packed);
        // Taken before body grows, so it points at this entry's local header. A stored first entry
        // with an 8-byte name and 5 bytes of content takes 30 + 8 + 5 = 43 bytes, which puts the
        // second at 43.
        const auto offset = std::uint32_t(body.size());
        body += "PK\x03\x04" + common + e.rawName + packed;
        central += "PK\x01\x02";
        Put16(central, kMadeByDos20);
        central += common;
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        Put32(central, kArchiveAttribute);
        Put32(central, offset);
        central += e.rawName;
    }
    std::string end = "PK\x05\x06";
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, unsigned(entries.size()));
    Put16(end, unsigned(entries.size()));
    Put32(end, std::uint32_t(central.size()));
    // The central directory follows the body directly, so the body's size is its offset.
    Put32(end, std::uint32_t(body.size()));
    Put16(end, 0);
    return body + central + end;
}

void WriteDosZip(const std::filesystem::path& archive, const std::vector<DosZipEntry>& entries)
{
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out << DosZipBytes(entries);
    // Flushing brings out errors of buffered writes; a file that could not be opened fails here as
    // well.
    if (!out.flush())
        throw std::runtime_error("cannot write " + archive.string());
}

std::vector<ZipRecord> ReadZipRecords(const std::filesystem::path& archive)
{
    std::ifstream in(archive, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ZipRecord> records;
    // Searched from the back, because the same four bytes may also occur in an entry's data.
    const std::size_t end = bytes.rfind("PK\x05\x06");
    if (end == std::string::npos)
        return records;
    std::size_t at = Get32(bytes, end + 16);
    for (unsigned n = Get16(bytes, end + 10); n > 0; --n) {
        if (bytes.compare(at, 4, "PK\x01\x02") != 0)
            throw std::runtime_error("no central record at " + std::to_string(at));
        ZipRecord r;
        r.madeBy = Get16(bytes, at + 4);
        r.flags = Get16(bytes, at + 8);
        r.externalAttributes = Get32(bytes, at + 38);
        const std::size_t nameLength = Get16(bytes, at + 28);
        // 46 fixed bytes, then name, extra field and comment; this is also the step to the next
        // record.
        const std::size_t length = 46 + nameLength + Get16(bytes, at + 30) + Get16(bytes, at + 32);
        r.rawName = bytes.substr(at + 46, nameLength);
        r.central = bytes.substr(at, length);
        // Without the offset, the record of an unchanged entry compares equal even when the entry
        // has moved within the archive.
        r.central.replace(42, 4, 4, '\0');
        const std::size_t local = Get32(bytes, at + 42);
        // Name and extra lengths come from the local header, whose extra field may differ from the
        // central one. The packed size comes from the central record, as the local one may be zero
        // when a data descriptor follows the data.
        const std::size_t localLength = 30 + Get16(bytes, local + 26) + Get16(bytes, local + 28) +
                                        Get32(bytes, at + 20);
        // substr would silently return a shorter string here.
        if (local + localLength > bytes.size())
            throw std::runtime_error("entry past the end: " + r.rawName);
        r.local = bytes.substr(local, localLength);
        records.push_back(std::move(r));
        at += length;
    }
    return records;
}

} // namespace sktest
