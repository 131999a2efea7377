// The files a run writes (--trace, --dump, --shot, --record, the pictures of --shots), through
// the game's one file writer: each is written under a temporary name beside it and takes its own
// name only once it is whole, so that a run stopped by an error leaves no partial file; the
// temporary one goes when the OutputFile does.
#pragma once

#include "platform/sdl/file_writer.hpp"

#include <string>

namespace app {

class OutputFile {
  public:
    OutputFile() = default;
    // Makes the temporary file now, so that a place that cannot be written stops the run before
    // its first frame; throws UsageError naming `flag`.
    OutputFile(const std::string& flag, const std::string& path);

    bool wanted() const { return file_.open(); }
    // Where to write until keep().
    const std::string& temp_path() const { return file_.temp_path(); }
    // Gives the written file its name; returns what went wrong, empty on success.
    std::string keep() { return file_.commit(); }

  private:
    sdl::NewFile file_;
};

// For a file the game rewrites whole as it runs (--settings): not a folder, and if its folder is
// there already, one that files can be made in; a missing folder is made when it is first saved.
void check_rewritable_place(const std::string& flag, const std::string& path);

// Makes the folder if needed and checks that files can be made in it; throws UsageError.
void check_output_folder(const std::string& flag, const std::string& dir);

} // namespace app
