#pragma once
// Creating an archive set from the two lists and unpacking one again.
#include "builder/shell/file_lists.h"
#include "platform/core/folder_users.h"
#include "platform/core/process.h"
#include "platform/core/progress.h"
#include "set/packer_run.h"

#include <string>
#include <vector>

namespace builder {

// What creating and opening need from the main window.
class ArchiveHost {
public:
    virtual ~ArchiveHost() = default;
    // The name prompt; true when a name was confirmed into State().ArchiveName.
    virtual bool PromptArchiveName() = 0;
    // The packer wait: State().PackerProgram with State().PackerParams in State().PackedDir.
    virtual set::PackerRun RunPacker() = 0;
    // The same wait in another directory (where the proof unpacks the set).
    virtual set::PackerRun RunPackerIn(const std::string& directory) = 0;
    // Starts program with params in directory beside the packer waits, with
    // no wait of its own (a proof's test of an archive already made, while
    // the packer makes the next); 0 where the host runs every program in its
    // wait, as by default.
    virtual platform::Instance StartBeside(const std::string& program, const std::string& params,
                                           const std::string& directory)
    {
        (void)program;
        (void)params;
        (void)directory;
        return 0;
    }
    // A question or message through the library's message box.
    virtual int Ask(const std::string& text, const std::string& caption, unsigned type) = 0;
    // The browse dialog; true when it ended with OK.
    virtual bool Browse() = 0;
    virtual std::vector<ListEntry> NonUpdatedEntries() const = 0;
    virtual std::vector<ListEntry> UpdatedEntries() const = 0;
    virtual void RefreshLists() = 0;
    virtual void RebuildRunFileMenu() = 0;
    // Stores the icon of one program in the icon library.
    virtual void AddProgramIcon(const std::string& path) = 0;
    // The builder's own counted work (the proof's comparison, the deletion)
    // in the packer wait with text; by default as it is.
    virtual void ShowWork(const std::string& text, const platform::CountedWork& work)
    {
        (void)text;
        platform::RunCounted({}, work);
    }
};

// What the packer wait says of the builder's own work.
inline constexpr const char* kProvingText = "Sprawdzam archiwum, poczekaj chwilkę ...";
inline constexpr const char* kDeletingText = "Kasuję spakowane pliki, poczekaj chwilkę ...";

// Steps of a creation, from the name prompt to the deletion of what was packed.
void CreateArchive(ArchiveHost& host);
// The browse dialog, then the unpacking of a chosen archive or the listing of
// the directory reached.
void OpenArchive(ArchiveHost& host);

// Erases one file; errors are ignored.
void EraseFile(const std::string& path);

// Whether the deletion takes the entry of dir: a folder entry that is a
// folder there, with everything in it; a file entry that is no folder there,
// unless it is read-only (as under DOS, its attribute keeps it).
bool DeletionTakes(const std::string& dir, const ListEntry& entry);
// Every file, folder and link that the deletion of entries takes, relative
// to dir: folders are walked, links are not.
std::vector<std::string> EntriesTaken(const std::string& dir, const std::vector<ListEntry>& entries);

// Messages of the creation and the opening.
inline constexpr const char* kArchiveExistsText = "Archiwum już istnieje. Czy chcesz utworzyć nowe na starym ?";
inline constexpr const char* kDeleteQuestionText =
    "Czy skasować wszystkie pliki, które już zostały spakowane w archiwum ? ";
inline constexpr const char* kBrokenArchiveText =
    "Błąd w strukturze archiwum Sakwator.\r\nArchiwum nie może być rozpakowane.";
// What a folder whose set a runner has open withholds.
inline constexpr const char* kNotCreatedText = "Archiwum nie zostanie utworzone";
inline constexpr const char* kNotUnpackedText = "Archiwum nie zostanie rozpakowane";
inline constexpr const char* kNotDeletedText = "Spakowane pliki nie zostaną skasowane";
// Behind the failed unpacks of an opening.
inline constexpr const char* kIncompleteUnpackText =
    "W katalogu może brakować plików z archiwum: archiwum utworzone na nowo bez nich zastąpiłoby stare.";
// Behind the programs of a Windows-made set that lie on a drive.
inline constexpr const char* kNotTakenRunFilesText = "Takich programów nie dodano do plików uruchamianych.";

// A packer run that failed, and the archive it was to make.
struct FailedRun {
    std::string archiveFile;
    set::PackerRun run;
};
// The message that names each packer run that failed, one a line; nothing is
// deleted then.
std::string FailedPackerRunsText(const std::vector<FailedRun>& failed);
// The refusal of a creation where the list file's name is taken by no plain file.
std::string NoPlainSetFileText(const std::string& file);
// The message of a set that does not restore what would be deleted.
std::string FailedProofText(const std::string& reason);
// The refusal in a folder where a runner has the sets openSets open: it
// names them, then says what is withheld (kNotCreatedText, ...).
std::string OpenSetText(const std::vector<std::string>& openSets, const std::string& withheld);
// The line put before the deletion question when other processes work in
// the folder (users not empty).
std::string FolderUsersWarning(const std::vector<platform::FolderUser>& users);

} // namespace builder
