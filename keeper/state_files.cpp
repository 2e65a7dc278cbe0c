// The file keeper's calls that are the same on every system: folder work in which the system's
// own calls add nothing. Paths are UTF-8 text on every system, handed over as such.
#include "keeper/state_files.h"

#include <filesystem>
#include <system_error>

#include "keeper/durable_write_calls.h"

namespace keeper::state_files {

namespace {

namespace fs = std::filesystem;

fs::path path_of(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::vector<std::string> names_starting(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(path_of(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = utf8_of(entry->path().filename());
        if (name.starts_with(prefix)) names.push_back(std::move(name));
    }
    return names;
}

// Through the system's own calls; the tests hand write_whole calls of their own.
Error write_whole(const std::string& folder, const std::string& path,
                  std::string_view temporary_prefix, const std::string& text,
                  const BeforeStep& before) {
    return write_whole(system_write_calls(), folder, path, temporary_prefix, text, before);
}

}  // namespace keeper::state_files
