/*
 * Walks an arj archive from header to header, jumping over the compressed data, and collects what
 * each file header tells. ReadHeader takes one header and moves the offset it shares with
 * ReadArjEntries past it, first for the archive's own header, then for each file until the end
 * mark. Bytes come through a ReadAt; ReadArjEntriesOf supplies one over a file on disk. The output
 * vectors are added to, not cleared, and keep what was read before a failure.
 */
#include "set/arj_headers.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/scoped_fd.h"

namespace set {

namespace {

constexpr unsigned char kIdLow = 0x60;
constexpr unsigned char kIdHigh = 0xEA;
constexpr std::size_t kMaxBasicHeader = 2600; // the format's own bound
constexpr std::size_t kMaxExtendedHeader = 65535;
// The fields of a file header up to the compressed size: seven bytes of
// version, flags, method and type, a reserved one, the time.
constexpr std::size_t kFlagsAt = 4;
// Offsets count from the start of the basic header, the byte after the two length bytes.
constexpr std::size_t kTypeAt = 6;
constexpr std::size_t kCompressedSizeAt = 12;
constexpr std::size_t kOriginalSizeAt = 16;
constexpr std::size_t kCrcAt = 20;
constexpr std::size_t kFirstFields = 30;

// Reads n bytes, lowest first, as one number: 0x34 0x12 gives 0x1234. The caller keeps at + n
// within bytes and n at most 4.
std::uint32_t Le(const std::string& bytes, std::size_t at, std::size_t n)
{
    std::uint32_t value = 0;
    for (std::size_t i = n; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// One header at offset: its basic header, or empty at the end mark; the
// offset after it and its extended headers. False when it is broken.
bool ReadHeader(const ReadAt& readAt, std::uint64_t size, std::uint64_t& offset, std::string& basic)
{
    std::string head;
    if (offset + 4 > size || !readAt(offset, 4, head) || static_cast<unsigned char>(head[0]) != kIdLow ||
        static_cast<unsigned char>(head[1]) != kIdHigh)
        return false;
    const std::size_t length = Le(head, 2, 2);
    offset += 4;
    basic.clear();
    // The end mark is the id with length 0: no CRC and no extended headers are skipped after it.
    if (length == 0)
        return true;
    if (length > kMaxBasicHeader || offset + length + 4 > size || !readAt(offset, length, basic))
        return false;
    offset += length + 4; // the header's CRC
    // An extended header is a length, that many bytes and a CRC; length 0 ends the chain. A
    // 40-byte basic header without extended ones takes 4 + 40 + 4 + 2 = 50 bytes in all.
    for (;;) {
        std::string extended;
        if (offset + 2 > size || !readAt(offset, 2, extended))
            return false;
        const std::size_t extra = Le(extended, 0, 2);
        offset += 2;
        if (extra == 0)
            return true;
        if (extra > kMaxExtendedHeader)
            return false;
        // This may pass the end of the archive; the next round's bounds test catches that, so a
        // true result leaves offset at size or below.
        offset += extra + 4;
    }
}

} // namespace

bool ReadArjEntries(const ReadAt& readAt, std::uint64_t size, std::vector<ArjEntry>& entries)
{
    std::uint64_t offset = 0;
    std::string basic;
    // The archive's own header first, then one a file.
    if (!ReadHeader(readAt, size, offset, basic) || basic.empty())
        return false;
    for (;;) {
        if (!ReadHeader(readAt, size, offset, basic))
            return false;
        if (basic.empty())
            return true;
        // The first byte is the length of the fixed fields, and the name starts right after them.
        // At least 30 means that the CRC at 20 to 23, the furthest field read below, is there.
        const std::size_t first = static_cast<unsigned char>(basic[0]);
        if (first < kFirstFields || first >= basic.size())
            return false;
        const std::size_t end = basic.find('\0', first);
        if (end == std::string::npos)
            return false;
        ArjEntry entry;
        entry.name = basic.substr(first, end - first);
        entry.crc = Le(basic, kCrcAt, 4);
        entry.size = Le(basic, kOriginalSizeAt, 4);
        entry.flags = static_cast<unsigned char>(basic[kFlagsAt]);
        entry.type = static_cast<unsigned char>(basic[kTypeAt]);
        entries.push_back(std::move(entry));
        const std::uint64_t compressed = Le(basic, kCompressedSizeAt, 4);
        // offset is at most size here, so the subtraction cannot wrap.
        if (compressed > size - offset)
            return false;
        offset += compressed;
    }
}

bool ReadArjNames(const ReadAt& readAt, std::uint64_t size, std::vector<std::string>& names)
{
    std::vector<ArjEntry> entries;
    const bool read = ReadArjEntries(readAt, size, entries);
    for (ArjEntry& entry : entries)
        names.push_back(std::move(entry.name));
    return read;
}

bool ReadArjNamesOf(const std::string& path, std::vector<std::string>& names)
{
    std::vector<ArjEntry> entries;
    const bool read = ReadArjEntriesOf(path, entries);
    for (ArjEntry& entry : entries)
        names.push_back(std::move(entry.name));
    return read;
}

bool ReadArjEntriesOf(const std::string& path, std::vector<ArjEntry>& entries)
{
    // O_NONBLOCK keeps open from waiting on a pipe without a writer; fstat then turns away what is
    // no regular file.
    const platform::ScopedFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Headers of small files lie close together: they are read a window at a time.
    constexpr std::size_t kWindow = 64 * 1024;
    std::string window;
    std::uint64_t windowAt = 0;
    const ReadAt readAt = [&](std::uint64_t offset, std::size_t n, std::string& out) {
        // A request not wholly inside the window loads a new one that starts at its offset: with
        // bytes 0 to 65535 held, a request at 70000 loads from 70000.
        if (offset < windowAt || offset + n > windowAt + window.size()) {
            window.resize(std::max(kWindow, n));
            std::size_t done = 0;
            while (done < window.size()) {
                const ssize_t got = pread(fd.get(), window.data() + done, window.size() - done,
                                          static_cast<off_t>(offset + done));
                if (got < 0)
                    return false;
                if (got == 0)
                    break;
                done += static_cast<std::size_t>(got);
            }
            // Cut to the bytes really read, so that the test above does not take the tail past the
            // file's end for data.
            window.resize(done);
            windowAt = offset;
            if (n > done)
                return false;
        }
        out.assign(window, static_cast<std::size_t>(offset - windowAt), n);
        return true;
    };
    return ReadArjEntries(readAt, static_cast<std::uint64_t>(st.st_size), entries);
}

} // namespace set
