/*
 * Checks the way from the text of a registry script to the desktop's files, in memory and without
 * running any desktop tool. ReadRegistryScript turns the text into types and numbered problems;
 * DesktopEntries and MimePackage turn the types into the text of desktop entries and of a MIME
 * package. Scripts come from the builder's own generator or are put together here, with line ends
 * and limits varied. The last test compares the generated text with the data files in the source
 * tree, so a change to the generator or to those files has to be made in both.
 */
#include "regedit/desktop_files.h"
#include "regedit/registry_script.h"

#include "builder/dialogs/install_script.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using regedit::FileType;

// Comparing field by field makes a failure name the field that differs.
void ExpectType(const FileType& type, const FileType& expected)
{
    EXPECT_EQ(type.extension, expected.extension);
    EXPECT_EQ(type.className, expected.className);
    EXPECT_EQ(type.description, expected.description);
    EXPECT_EQ(type.program, expected.program);
    EXPECT_EQ(type.takesFile, expected.takesFile);
}

TEST(RegistryScript, TheInstallationScriptGivesFourTypes)
{
    // The extensions come back in lower case and without their dot, in the order of the script.
    // The last field is true for odwijacz alone, the one program here that is handed the file.
    const regedit::RegistryScript script = regedit::ReadRegistryScript(builder::RegistryScript("/opt/Sk"));
    ASSERT_TRUE(script.isScript);
    EXPECT_TRUE(script.problems.empty());
    ASSERT_EQ(script.types.size(), 4u);
    ExpectType(script.types[0], {"sk0", "Odwijacz", "Aplikacja Sakwator", "/opt/Sk/odwijacz", true});
    ExpectType(script.types[1], {"sk1", "Sakwator1", "lista nie uktualnianych", "/opt/Sk/sakwator", false});
    ExpectType(script.types[2], {"sk2", "Sakwator2", "archiwum nie uktualniane", "/opt/Sk/sakwator", false});
    ExpectType(script.types[3], {"sk3", "Sakwator3", "archiwum uktualniane", "/opt/Sk/sakwator", false});
}

TEST(RegistryScript, LineEndsCaseAndEndMark)
{
    // LF lines, keys in any case, a later extension line in place of an
    // earlier one, a class named before its extension; nothing after 0x1A.
    const regedit::RegistryScript script = regedit::ReadRegistryScript(
        "REGEDIT\n"
        "hkey_classes_root\\prog\\SHELL\\Open\\Command = /d/prog %1\n"
        "HKEY_CLASSES_ROOT\\.Abc = Old\n"
        "HKEY_CLASSES_ROOT\\.ABC = Prog\n"
        "HKEY_CLASSES_ROOT\\.txt2 = Nameless\r\n"
        "\x1aHKEY_LOCAL_MACHINE\\x = y\n");
    // The .Abc and .ABC lines make one type, abc, which keeps the later class Prog and finds the
    // command given under prog. Nameless has no lines of its own, so its description and program
    // stay empty. The last line would be a problem, as its root is not accepted, if reading did
    // not stop at 0x1A.
    ASSERT_TRUE(script.isScript);
    EXPECT_TRUE(script.problems.empty());
    ASSERT_EQ(script.types.size(), 2u);
    ExpectType(script.types[0], {"abc", "Prog", "", "/d/prog", true});
    ExpectType(script.types[1], {"txt2", "Nameless", "", "", false});
}

TEST(RegistryScript, LinesNotUnderstoodAreNumbered)
{
    // Among these are a wrong root, no blanks around the equals sign, an empty value, a blank in
    // the extension, a slash in the class name, keys and verbs that are not supported, a relative
    // path, a command without a program, a tab, and a path that ends in a slash.
    const std::vector<std::string> bad = {
        "HKEY_LOCAL_MACHINE\\Software\\x = y",
        "HKEY_CLASSES_ROOT\\.SK0=Odwijacz",
        "HKEY_CLASSES_ROOT\\.SK0 = ",
        "HKEY_CLASSES_ROOT\\.S K = Odwijacz",
        "HKEY_CLASSES_ROOT\\.SK0 = Od/wijacz",
        "HKEY_CLASSES_ROOT\\Odwijacz\\DefaultIcon = /d/ikona.ico",
        "HKEY_CLASSES_ROOT\\Odwijacz\\shell\\print\\command = /d/odwijacz %1",
        "HKEY_CLASSES_ROOT\\Odwijacz\\shell\\open\\command = bin/odwijacz %1",
        "HKEY_CLASSES_ROOT\\Odwijacz\\shell\\open\\command = %1",
        "HKEY_CLASSES_ROOT\\Odwijacz\\shell\\open\\command = /d/odw\tijacz",
        "HKEY_CLASSES_ROOT\\Odwijacz\\shell\\open\\command = /d/",
        "niezrozumiałe",
    };
    std::string text = "REGEDIT\r\n\r\nHKEY_CLASSES_ROOT\\.SK0 = Odwijacz\r\n";
    for (const std::string& line : bad)
        text += line + "\r\n";
    const regedit::RegistryScript script = regedit::ReadRegistryScript(text);
    ASSERT_TRUE(script.isScript);
    // Each bad line gives one problem, and reading goes on after it.
    ASSERT_EQ(script.problems.size(), bad.size());
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(script.problems[i].line, static_cast<int>(i) + 4);
        EXPECT_EQ(script.problems[i].text, bad[i]);
    }
}

// The bounds of what the desktop's tools take: the longest that they take
// is read, one more is a problem that says why.
TEST(RegistryScript, WhatTheDesktopCannotTakeIsAProblemThatSaysWhy)
{
    const std::string root = "HKEY_CLASSES_ROOT\\";
    const std::string command = root + "Prog\\shell\\open\\command = ";
    const std::string extension(regedit::kMaxExtension, 'e');
    std::string path = "/" + std::string(regedit::kMaxProgramName, 'p');
    // With the limits that the messages below name (243, 255 and 4095), the path starts at 1 + 243
    // = 244 bytes. Each round adds a slash and 255 bytes, and 15 rounds bring it to 4084, where
    // another 256 would be too many.
    while (path.size() + 1 + regedit::kMaxPathPart <= regedit::kMaxProgramPath)
        path = "/" + std::string(regedit::kMaxPathPart, 'd') + path;
    // Fills the rest: 4095 - 4084 - 1 = 10 letters and a slash give exactly 4095.
    path = "/" + std::string(regedit::kMaxProgramPath - path.size() - 1, 'k') + path;
    ASSERT_EQ(path.size(), regedit::kMaxProgramPath);

    const regedit::RegistryScript longest = regedit::ReadRegistryScript(
        "REGEDIT\n" + root + "." + extension + " = Prog\n" + root + "Prog = Zażółć gęślą jaźń\n" + command + path +
        " %1\n");
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(longest.problems.empty()) << longest.problems.front().reason;
    ASSERT_EQ(longest.types.size(), 1u);
    ExpectType(longest.types[0], {extension, "Prog", "Zażółć gęślą jaźń", path, true});

    // The length cases exceed their limit by one: E before the longest extension makes 117
    // characters, and a slash before the longest path makes 4096 bytes. The literal after \xff is
    // split because the letter a is a hexadecimal digit and would be read as part of the escape.
    struct Case {
        std::string line, reason;
    } cases[] = {
        {root + ".E" + extension + " = Prog", "rozszerzenie dłuższe niż 116 znaków"},
        {command + "--help %1", "nazwa programu zaczyna się od \"-\""},
        {command + "-v", "nazwa programu zaczyna się od \"-\""},
        {command + "/opt/sk/-odwijacz %1", "nazwa programu zaczyna się od \"-\""},
        {command + "/" + path, "ścieżka programu dłuższa niż 4095 bajtów"},
        {command + "/opt/" + std::string(regedit::kMaxProgramName + 1, 'p'), "nazwa programu dłuższa niż 243 bajty"},
        {command + "/" + std::string(regedit::kMaxPathPart + 1, 'd') + "/odwijacz",
         "część ścieżki programu dłuższa niż 255 bajtów"},
        {root + "Prog = z\xff"
                "a",
         "wiersz nie jest zapisany w UTF-8"},
        {root + "Prog = \xc0\xaf", "wiersz nie jest zapisany w UTF-8"},          // an overlong "/"
        {root + "Prog = \xed\xa0\x80", "wiersz nie jest zapisany w UTF-8"},      // a surrogate
        {root + "Prog = \xf4\x90\x80\x80", "wiersz nie jest zapisany w UTF-8"},  // past U+10FFFF
        {command + "/opt/gęś\xc5/odwijacz", "wiersz nie jest zapisany w UTF-8"}, // a character cut short
        {root + "Prog\\DefaultIcon = /d/ikona.ico", "niezrozumiały wiersz"},
    };
    std::string text = "REGEDIT\n";
    for (const Case& c : cases)
        text += c.line + "\n";
    const regedit::RegistryScript script = regedit::ReadRegistryScript(text);
    ASSERT_EQ(script.problems.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Some of these lines are thousands of bytes long, so the trace shows their start.
        SCOPED_TRACE(cases[i].line.substr(0, 80));
        EXPECT_EQ(script.problems[i].line, static_cast<int>(i) + 2);
        EXPECT_EQ(script.problems[i].reason, cases[i].reason);
    }
}

TEST(RegistryScript, OnlyARegeditScriptIsRead)
{
    // The first line must be REGEDIT exactly. Unlike the keys, it is not accepted in lower case,
    // and REGEDIT4 is another format.
    for (const char* text : {"", "\n", "REGEDIT4\r\n", "HKEY_CLASSES_ROOT\\.SK0 = Odwijacz\n", "regedit\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(regedit::ReadRegistryScript(text).isScript);
    }
}

TEST(DesktopFiles, ExecValues)
{
    struct Case {
        std::string program;
        bool takesFile;
        std::string exec;
    };
    // Quotes appear only where a character needs them, as a blank does; a percent sign is doubled
    // without them. In the last case the single backslash of the path becomes four: two by
    // quoting, each doubled again by the file's escapes.
    const Case cases[] = {
        {"/opt/sk/odwijacz", true, "/opt/sk/odwijacz %f"},
        {"/opt/sk/sakwator", false, "/opt/sk/sakwator"},
        {"odwijacz", true, "odwijacz %f"},
        {"/opt/moje programy/odwijacz", true, "\"/opt/moje programy/odwijacz\" %f"},
        {"/opt/100%/sakwator", false, "/opt/100%%/sakwator"},
        // Inside quotes " ` $ \ take a backslash, which the file's escapes double.
        {"/o\"p$t\\/sakwator", false, "\"/o\\\\\"p\\\\$t\\\\\\\\/sakwator\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(regedit::ExecValue(c.program, c.takesFile), c.exec);
    }
}

TEST(DesktopFiles, OneEntryPerProgram)
{
    const regedit::RegistryScript script = regedit::ReadRegistryScript(builder::RegistryScript("/opt/sk"));
    const std::vector<regedit::DesktopEntry> entries = regedit::DesktopEntries(script.types);
    // Four types give two entries, because the three that share the path of sakwator are joined,
    // their MIME types listed in script order. The id and the name come from the program's file
    // name.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, "odwijacz.desktop");
    EXPECT_EQ(entries[0].text, "[Desktop Entry]\nType=Application\nName=Odwijacz\nExec=/opt/sk/odwijacz %f\n"
                               "Icon=odwijacz\nTerminal=false\nNoDisplay=true\nMimeType=application/x-sakwator-sk0;\n");
    EXPECT_EQ(entries[1].id, "sakwator.desktop");
    EXPECT_EQ(entries[1].text, "[Desktop Entry]\nType=Application\nName=Sakwator\nExec=/opt/sk/sakwator\n"
                               "Icon=sakwator\nTerminal=false\nMimeType=application/x-sakwator-sk1;"
                               "application/x-sakwator-sk2;application/x-sakwator-sk3;\n");
}

TEST(DesktopFiles, MimeCommentsReadTheOriginalTypoRight)
{
    const std::string xml = regedit::MimePackage({{"sk1", "Sakwator1", "lista nie uktualnianych", "", false},
                                                  {"sk3", "Sakwator3", "archiwum uktualniane", "", false}});
    EXPECT_NE(xml.find("<comment>lista nie uaktualnianych</comment>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<comment>archiwum uaktualniane</comment>"), std::string::npos) << xml;
    // The corrected spelling has an a after the first u, so it does not contain this fragment.
    // Finding it would mean that a comment kept the old spelling.
    EXPECT_EQ(xml.find("uktualn"), std::string::npos) << xml;
}

TEST(DesktopFiles, MimePackageEscapesItsComments)
{
    const std::string xml = regedit::MimePackage({{"sk9", "K", "a <b> & \"c\"", "", false}});
    // The exact text also rules out escaping twice, which would give &amp;lt; for the first
    // bracket. A weight of 60 is above the default of 50, so the glob wins over another type's
    // glob of default weight.
    EXPECT_NE(xml.find("<mime-type type=\"application/x-sakwator-sk9\">\n"
                       "    <comment>a &lt;b&gt; &amp; &quot;c&quot;</comment>\n"
                       "    <glob pattern=\"*.sk9\" weight=\"60\"/>\n"),
              std::string::npos)
        << xml;
}

// The types installed for every user are those that the installation
// registers for one: the same package, the same types for each program.
TEST(DesktopFiles, SystemWideFilesAgreeWithTheInstallation)
{
    const std::vector<FileType> types = regedit::ReadRegistryScript(builder::RegistryScript("/usr/bin")).types;
    // The package holds no program paths, so it can be compared whole.
    EXPECT_EQ(sktest::ReadFile(SK_SOURCE_DIR "/data/mime/sakwator.xml"), regedit::MimePackage(types));
    for (const regedit::DesktopEntry& entry : regedit::DesktopEntries(types)) {
        SCOPED_TRACE(entry.id);
        const std::string installed = sktest::ReadFile(SK_SOURCE_DIR "/data/desktop/" + entry.id);
        const std::size_t at = entry.text.find("MimeType=");
        ASSERT_NE(at, std::string::npos);
        // MimeType is the last line of the generated text, so the rest from there is that one
        // line. Other lines, such as Exec, may differ in the installed file.
        EXPECT_NE(installed.find(entry.text.substr(at)), std::string::npos) << installed;
        // Both texts must have NoDisplay or both must lack it.
        EXPECT_EQ(installed.find("NoDisplay=true") != std::string::npos,
                  entry.text.find("NoDisplay=true") != std::string::npos);
    }
}

} // namespace
