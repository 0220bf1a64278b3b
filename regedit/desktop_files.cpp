#include "regedit/desktop_files.h"

#include "platform/core/files.h"
#include "platform/core/helper_programs.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace regedit {

namespace {

constexpr const char* kMimePackageName = "sakwator.xml";
constexpr const char* kGlobWeight = "60"; // the system's own globs weigh 50

std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string BaseName(const std::string& program)
{
    return program.substr(program.rfind('/') + 1);
}

std::string Capitalized(std::string name)
{
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

bool NeedsQuotes(const std::string& arg)
{
    return arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
}

// A file that the registration replaces. The new text is written beside it
// first and the old file kept beside it until the registration is done, so
// that a failure can put the old one back.
class Replacement {
public:
    Replacement(fs::path file, std::string text) : file_(std::move(file)), text_(std::move(text)) {}

    // Writes the new text beside the file and keeps a copy of the old file as NAME.old.
    bool Prepare(std::ostream& err)
    {
        std::error_code ec;
        fs::create_directories(file_.parent_path(), ec);
        platform::Result<std::string> written = platform::WriteFileBeside(file_.string(), text_);
        if (!written) {
            err << "Nie można zapisać pliku " << file_.string() << "\n";
            Discard();
            return false;
        }
        written_ = std::move(written).Value();
        hadOld_ = fs::exists(file_, ec);
        if (hadOld_ && !fs::copy_file(file_, Beside(kOld), fs::copy_options::overwrite_existing, ec)) {
            err << "Nie można zachować pliku " << file_.string() << ": " << ec.message() << "\n";
            Discard();
            return false;
        }
        return true;
    }

    // Puts the new file in place.
    bool Install(std::ostream& err)
    {
        std::error_code ec;
        fs::rename(written_, file_, ec);
        if (ec) {
            err << "Nie można zapisać pliku " << file_.string() << ": " << ec.message() << "\n";
            return false;
        }
        installed_ = true;
        written_.clear();
        return true;
    }

    // The file as it was before: the old one back, or none when there was none.
    void Restore()
    {
        std::error_code ec;
        if (installed_ && hadOld_)
            fs::rename(Beside(kOld), file_, ec);
        else if (installed_)
            fs::remove(file_, ec);
        installed_ = false;
        Discard();
    }

    // Nothing left beside the file.
    void Discard()
    {
        std::error_code ec;
        if (!written_.empty())
            fs::remove(written_, ec);
        written_.clear();
        fs::remove(Beside(kOld), ec);
    }

private:
    static constexpr const char* kOld = ".old";

    fs::path Beside(const char* suffix) const { return file_.string() + suffix; }

    fs::path file_;
    std::string text_;
    std::string written_; // the new text beside the file, until it is in place
    bool hadOld_ = false;
    bool installed_ = false;
};

// Runs a tool without a shell, its output on our standard error; true for exit status 0.
bool RunTool(const std::vector<std::string>& args, std::ostream& err)
{
    const platform::Result<int> status = platform::RunHelper(args);
    if (!status) {
        err << "Nie można uruchomić programu " << args[0] << "\n";
        return false;
    }
    if (*status == 0)
        return true;
    err << "Program " << args[0] << " zakończył się błędem\n";
    return false;
}

} // namespace

std::string MimeTypeName(const FileType& type)
{
    return "application/" + std::string(kMimeSubtypePrefix) + type.extension;
}

namespace {

// A type's description as file managers show it: the script keeps the
// misspelt "uktualniane" of the original lines, the desktop reads it right.
std::string ShownDescription(std::string description)
{
    constexpr std::string_view misspelt = "uktualnian", right = "uaktualnian";
    for (std::size_t at = description.find(misspelt); at != std::string::npos;
         at = description.find(misspelt, at + right.size()))
        description.replace(at, misspelt.size(), right);
    return description;
}

} // namespace

std::string MimePackage(const std::vector<FileType>& types)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const FileType& type : types) {
        xml += "  <mime-type type=\"" + MimeTypeName(type) + "\">\n";
        if (!type.description.empty())
            xml += "    <comment>" + XmlEscaped(ShownDescription(type.description)) + "</comment>\n";
        xml += "    <glob pattern=\"*." + type.extension + "\" weight=\"" + kGlobWeight + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    return xml;
}

std::string ExecValue(const std::string& program, bool takesFile)
{
    std::string exec;
    if (NeedsQuotes(program)) {
        exec += '"';
        for (char c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                exec += '\\';
            exec += c;
        }
        exec += '"';
    } else {
        exec = program;
    }
    // Field codes: a percent sign of the path is doubled; then the string
    // escapes of the entry file: a backslash is doubled.
    std::string escaped;
    for (char c : exec) {
        if (c == '%')
            escaped += '%';
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return takesFile ? escaped + " %f" : escaped;
}

std::vector<DesktopEntry> DesktopEntries(const std::vector<FileType>& types)
{
    std::vector<DesktopEntry> entries;
    std::map<std::string, std::size_t> byId;
    for (const FileType& type : types) {
        if (type.program.empty())
            continue;
        const std::string name = BaseName(type.program);
        const std::string id = name + ".desktop";
        auto found = byId.find(id);
        if (found == byId.end()) {
            found = byId.emplace(id, entries.size()).first;
            DesktopEntry entry;
            entry.id = id;
            entry.text = "[Desktop Entry]\nType=Application\nName=" + Capitalized(name) +
                         "\nExec=" + ExecValue(type.program, type.takesFile) + "\nIcon=" + name + "\nTerminal=false\n";
            if (type.takesFile)
                entry.text += "NoDisplay=true\n";
            entries.push_back(std::move(entry));
        }
        entries[found->second].mimeTypes.push_back(MimeTypeName(type));
    }
    for (DesktopEntry& entry : entries) {
        entry.text += "MimeType=";
        for (const std::string& mime : entry.mimeTypes)
            entry.text += mime + ";";
        entry.text += "\n";
    }
    return entries;
}

bool RegisterTypes(const std::vector<FileType>& types, const std::string& dataDir, std::ostream& err)
{
    const fs::path data(dataDir);
    const fs::path mime = data / "mime";
    const fs::path applications = data / "applications";
    const std::vector<DesktopEntry> entries = DesktopEntries(types);
    std::vector<Replacement> files;
    files.emplace_back(mime / "packages" / kMimePackageName, MimePackage(types));
    for (const DesktopEntry& entry : entries)
        files.emplace_back(applications / entry.id, entry.text);
    // update-desktop-database fails on a missing folder, with entries or without.
    std::error_code ec;
    fs::create_directories(applications, ec);
    for (Replacement& file : files) {
        if (!file.Prepare(err)) {
            for (Replacement& prepared : files)
                prepared.Discard();
            return false;
        }
    }

    // Both take "--" before the folder. xdg-mime takes no "--": the script's
    // reader refuses programs whose name, and so the entry's, begins with "-".
    const std::vector<std::string> databases[] = {{"update-mime-database", "--", mime.string()},
                                                  {"update-desktop-database", "--", applications.string()}};
    bool done = std::all_of(files.begin(), files.end(), [&](Replacement& file) { return file.Install(err); });
    std::size_t updated = 0; // databases made from the new files, a failed one counted
    for (const std::vector<std::string>& database : databases) {
        if (!done)
            break;
        ++updated;
        done = RunTool(database, err);
    }
    for (const DesktopEntry& entry : entries) {
        if (!done)
            break;
        std::vector<std::string> args = {"xdg-mime", "default", entry.id};
        args.insert(args.end(), entry.mimeTypes.begin(), entry.mimeTypes.end());
        done = RunTool(args, err);
    }
    if (done) {
        for (Replacement& file : files)
            file.Discard();
        return true;
    }

    // The old files back, and the databases made from them again.
    for (Replacement& file : files)
        file.Restore();
    bool restored = true;
    for (std::size_t i = 0; i < updated; ++i)
        restored = RunTool(databases[i], err) && restored;
    err << (restored ? "Przywrócono poprzednie typy plików\n" : "Nie udało się przywrócić poprzednich typów plików\n");
    return false;
}

} // namespace regedit
