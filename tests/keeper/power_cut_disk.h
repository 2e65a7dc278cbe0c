#pragma once

// A folder on a disk as a power cut finds it: what is on the disk for good, and what a program
// changed since, which a cut may keep whole, in part or not at all. A test's recorder of the
// keeper's write calls (keeper/durable_write_calls.h) makes each call's change here instead of on
// the real disk, and asks after each call what a cut would leave.
//
// The rules, the same on every system; each system's recorder says which of its calls sync what:
// - A change of the folder (a file made, renamed, removed) lasts once the folder is synced. The
//   changes reach the disk in the order they were made, as a journal writes them: a cut keeps
//   the first few of those not yet synced, any number of them from none to all.
// - A file's bytes last once the file is synced. Until then a cut finds them as they were at
//   its last sync, or as any prefix of what they are now, alone or followed by zero bytes up to
//   their whole length (its length on disk, its blocks not yet written).
// Bytes, not modes or times: the keeper's load reads only bytes.
#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace keeper_test {

// The files of a folder, by name, with their bytes.
using Layout = std::map<std::string, std::string>;

class PowerCutDisk {
  public:
    using File = int;

    // A folder with `files` in it, all of them on disk for good.
    explicit PowerCutDisk(const Layout& files) {
        for (const auto& [name, bytes] : files) {
            kept_names_[name] = static_cast<File>(files_.size());
            files_.push_back({bytes, bytes, false});
        }
    }

    // The folder's changes.
    File create(const std::string& name) {
        const File file = static_cast<File>(files_.size());
        files_.push_back({});
        change({{name, file}});
        return file;
    }
    void rename(const std::string& from, const std::string& to) {
        const auto file = named(from);
        if (file) change({{from, kNone}, {to, *file}});
    }
    void remove(const std::string& name) { change({{name, kNone}}); }
    // Every change of the folder so far lasts.
    void sync_folder() {
        for (const Change& change : unsynced_changes_) apply(change, kept_names_);
        unsynced_changes_.clear();
    }

    // A file's bytes.
    void write(File file, std::size_t at, std::string_view bytes) {
        std::string& now = files_[file].now;
        if (now.size() < at + bytes.size()) now.resize(at + bytes.size(), '\0');
        now.replace(at, bytes.size(), bytes);
        files_[file].unsynced = true;
    }
    void truncate(File file) {
        files_[file].now.clear();
        files_[file].unsynced = true;
    }
    void sync_file(File file) {
        files_[file].kept = files_[file].now;
        files_[file].unsynced = false;
    }
    const std::string& bytes(File file) const { return files_[file].now; }

    // The file of that name as the program sees the folder now.
    std::optional<File> named(const std::string& name) const {
        const Names names = names_now();
        const auto found = names.find(name);
        if (found == names.end()) return std::nullopt;
        return found->second;
    }
    // The folder as the program sees it now.
    Layout now() const {
        Layout layout;
        for (const auto& [name, file] : names_now()) layout[name] = files_[file].now;
        return layout;
    }

    // Every folder a power cut now may leave.
    std::set<Layout> after_a_cut() const {
        std::set<Layout> layouts;
        Names names = kept_names_;
        for (std::size_t kept = 0;; ++kept) {
            add_every_content(names, layouts);
            if (kept == unsynced_changes_.size()) break;
            apply(unsynced_changes_[kept], names);
        }
        return layouts;
    }

  private:
    static constexpr File kNone = -1;
    struct Contents {
        std::string kept;  // as at the last sync
        std::string now;
        bool unsynced = false;
    };
    using Names = std::map<std::string, File>;
    // A change of the folder: names given to a file, or taken away (kNone).
    using Change = std::vector<std::pair<std::string, File>>;

    static void apply(const Change& change, Names& names) {
        for (const auto& [name, file] : change) {
            if (file == kNone) {
                names.erase(name);
            } else {
                names[name] = file;
            }
        }
    }
    void change(Change made) { unsynced_changes_.push_back(std::move(made)); }
    Names names_now() const {
        Names names = kept_names_;
        for (const Change& change : unsynced_changes_) apply(change, names);
        return names;
    }

    // What a cut may leave of one file's bytes.
    std::vector<std::string> what_a_cut_leaves(File file) const {
        const Contents& contents = files_[file];
        if (!contents.unsynced) return {contents.kept};
        std::vector<std::string> left{contents.kept};
        const std::size_t length = contents.now.size();
        for (std::size_t prefix = 0; prefix <= length; ++prefix) {
            left.push_back(contents.now.substr(0, prefix));
            if (prefix < length)
                left.push_back(contents.now.substr(0, prefix) + std::string(length - prefix, '\0'));
        }
        return left;
    }

    // Each file under `names` as a cut may leave it, in every combination: one file under two
    // names is the same under both.
    void add_every_content(const Names& names, std::set<Layout>& layouts) const {
        std::vector<File> files;
        for (const auto& [name, file] : names) {
            if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
        }
        std::map<File, std::string> chosen;
        add_choices(names, files, 0, chosen, layouts);
    }
    void add_choices(const Names& names, const std::vector<File>& files, std::size_t next,
                     std::map<File, std::string>& chosen, std::set<Layout>& layouts) const {
        if (next == files.size()) {
            Layout layout;
            for (const auto& [name, file] : names) layout[name] = chosen[file];
            layouts.insert(std::move(layout));
            return;
        }
        for (const std::string& bytes : what_a_cut_leaves(files[next])) {
            chosen[files[next]] = bytes;
            add_choices(names, files, next + 1, chosen, layouts);
        }
    }

    std::vector<Contents> files_;
    Names kept_names_;
    std::vector<Change> unsynced_changes_;
};

}  // namespace keeper_test
