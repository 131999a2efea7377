// The one way the game writes a file: the settings, and every file a run is asked for (trace,
// dump, screenshots, recording). What the path names is followed through its links to the end,
// and only a plain file, or nothing yet, is written there. The text goes to a temporary file of
// its own in the same folder (a short hidden name, so that any name the folder takes still
// works), is synced to the disk and then renamed over the file: a reader sees the old file or
// the new one, whole, and two games saving at once leave one of theirs, never a mix. A failure
// leaves the old file as it was and says what the system said.
#pragma once

#include <string>
#include <string_view>

namespace sdl {

class NewFile {
  public:
    NewFile() = default;
    // Makes the temporary file for `path`; on failure, returns an empty NewFile and sets `error`
    // ("'out' is a folder", "no folder 'x' to write 'x/y' in", "cannot write 'f': Permission
    // denied"). `make_folder`: a missing folder on the way is made (the settings' own).
    static NewFile begin(const std::string& path, std::string& error, bool make_folder = false);
    ~NewFile();
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;

    bool open() const { return fd_ >= 0; }
    // Where to write until commit(); nothing else writes there.
    const std::string& temp_path() const { return temp_; }
    // The file the text will replace: the path given, through its links.
    const std::string& target() const { return target_; }
    // Writes through the file's own descriptor; returns the error, empty on success.
    std::string append(std::string_view bytes);
    // Syncs what was written to the temporary file and renames it over the target. Returns what
    // went wrong, empty on success; after a failure the temporary file is gone and the target
    // is as it was.
    std::string commit();

  private:
    void drop();
    int fd_ = -1; // held open and locked, so that no other start takes it for a leftover
    std::string temp_, target_;
};

// Writes `text` as the whole file at `path` (its folder made if missing); empty on success.
std::string write_whole_file(const std::string& path, std::string_view text);

// Why `path` (through its links) cannot be written: a folder, a device, a pipe... Empty when it
// is a plain file or nothing yet. Nothing is made.
std::string write_problem(const std::string& path);

// Why no file can be made in the folder `dir` (the system's words), empty when one can: a
// temporary file is made there and removed.
std::string folder_problem(const std::string& dir);

// Removes the temporary files this game left in `dir` more than a minute ago (killed mid-write)
// that no running game holds. Each write does this once a run for its folder.
void remove_leftovers(const std::string& dir);

} // namespace sdl
