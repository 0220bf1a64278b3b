#pragma once
// Which bitmaps a button shows: face numbers by control id and screen kind,
// and the order in which a face is looked for.
#include <cstdint>
#include <functional>

namespace guzikbox {

// 1000 on a high-resolution screen (at least 480 lines and at least 16
// colours), else 2000. The line test decides alone when it holds; a device
// that reports a negative colour count has fewer than 16.
int FaceBase(int screenLines, int screenColours);

// The colour count of a screen of the given bit depth.
int ColoursForDepth(int depth);

struct FaceNumbers {
    std::uint16_t normal = 0;
    std::uint16_t pressed = 0;
    std::uint16_t focused = 0;
};

// Unsigned 16-bit arithmetic that wraps, as the numbering asks.
FaceNumbers FaceNumbersFor(std::uint16_t id, int base);

// The library's "NO BITMAP" face of the same state and resolution as face.
inline std::uint16_t FallbackFace(std::uint16_t face, std::uint16_t id)
{
    return static_cast<std::uint16_t>(face - id);
}

enum class FaceSource { Library, Editor, Application, LibraryFallback, None };

struct FaceChoice {
    FaceSource source = FaceSource::None;
    std::uint16_t number = 0;
};

// Where face number n of control id comes from: the library, else the file
// being edited (inside the resource editor) or the application, else the
// library's fallback face. A lookup left empty finds nothing.
struct FaceLookup {
    std::function<bool(std::uint16_t)> inLibrary;
    std::function<bool(std::uint16_t)> inApplication;
    std::function<bool(std::uint16_t)> inEditor;
    bool insideEditor = false;
};

FaceChoice ChooseFace(std::uint16_t face, std::uint16_t id, const FaceLookup& lookup);

} // namespace guzikbox
