/*
 * Checks the rules that turn a button id and a screen into bitmap numbers, and then into a source
 * for the picture. FaceBase picks a base from the screen, FaceNumbersFor adds the id and the
 * pressed and focused series, ChooseFace looks the number up, and FallbackFace takes the id off
 * again. The lookups run against in-memory sets, so no bitmaps or windows are needed.
 */
#include "buttons/faces.h"

#include <gtest/gtest.h>

#include <set>

using namespace guzikbox;

TEST(FaceNumbering, ScreenKind)
{
    struct Case {
        int lines, colours, base;
    };
    // Base 1000 needs at least 480 lines and at least 16 colours; 479 lines or 15 colours already
    // give 2000, and so does a colour count of -1, whatever the number of lines.
    for (const Case& c :
         {Case{480, 16, 1000}, Case{768, ColoursForDepth(24), 1000}, Case{350, 16, 2000}, Case{350, -1, 2000},
          Case{479, 256, 2000}, Case{480, 2, 2000}, Case{480, 15, 2000}, Case{600, -1, 2000},
          Case{480, ColoursForDepth(4), 1000}, Case{480, ColoursForDepth(1), 2000}})
        EXPECT_EQ(FaceBase(c.lines, c.colours), c.base) << c.lines << " lines, " << c.colours;
}

TEST(FaceNumbering, SeriesAndWrap)
{
    const FaceNumbers high = FaceNumbersFor(2, 1000);
    EXPECT_EQ(high.normal, 1002);
    EXPECT_EQ(high.pressed, 3002);
    EXPECT_EQ(high.focused, 5002);
    const FaceNumbers low = FaceNumbersFor(998, 2000);
    EXPECT_EQ(low.normal, 2998);
    EXPECT_EQ(low.pressed, 4998);
    EXPECT_EQ(low.focused, 6998);
    // 16-bit arithmetic: id 65000 wraps, and its fallback is still 1000 + series.
    const FaceNumbers wrapped = FaceNumbersFor(65000, 1000);
    EXPECT_EQ(wrapped.normal, 464);
    EXPECT_EQ(wrapped.pressed, 2464);
    // Modulo 65536 the subtraction undoes the wrap: 464 - 65000 gives 1000, and 4464 - 65000 gives
    // 5000.
    EXPECT_EQ(FallbackFace(wrapped.normal, 65000), 1000);
    EXPECT_EQ(FallbackFace(wrapped.focused, 65000), 5000);
}

TEST(FaceNumbering, LookupOrder)
{
    const std::set<std::uint16_t> library = {1000, 1001, 3000, 1999};
    const std::set<std::uint16_t> application = {1001, 1309, 1400};
    const std::set<std::uint16_t> editor = {1500};
    FaceLookup lookup;
    lookup.inLibrary = [&](std::uint16_t n) { return library.count(n) > 0; };
    lookup.inApplication = [&](std::uint16_t n) { return application.count(n) > 0; };
    lookup.inEditor = [&](std::uint16_t n) { return editor.count(n) > 0; };

    struct Case {
        std::uint16_t face, id;
        bool insideEditor;
        FaceSource source;
        std::uint16_t number;
    };
    for (const Case& c : {
             Case{1001, 1, false, FaceSource::Library, 1001}, // the library wins
             Case{1309, 309, false, FaceSource::Application, 1309},
             Case{1309, 309, true, FaceSource::LibraryFallback, 1000}, // editor: app not asked
             Case{1500, 500, true, FaceSource::Editor, 1500}, Case{1500, 500, false, FaceSource::LibraryFallback, 1000},
             Case{3333, 333, false, FaceSource::LibraryFallback, 3000},
             Case{5333, 333, false, FaceSource::None, 0}, // not even a fallback
         }) {
        // The callbacks stay as they are, so this flag alone makes 1309 and 1500 change their
        // source between cases. For 5333 the fallback would be 5000, which the library set lacks,
        // hence None with number 0.
        lookup.insideEditor = c.insideEditor;
        const FaceChoice choice = ChooseFace(c.face, c.id, lookup);
        EXPECT_EQ(choice.source, c.source) << c.face;
        EXPECT_EQ(choice.number, c.number) << c.face;
    }
    // No editor callback stored: nothing comes from the editor.
    lookup.inEditor = nullptr;
    lookup.insideEditor = true;
    EXPECT_EQ(ChooseFace(1500, 500, lookup).source, FaceSource::LibraryFallback);
}
