#pragma once

// The system calls of the keeper's whole-or-nothing write (state_files::write_whole), as a table:
// the programs use the system's own, and a test puts a recorder in their place, to see what a
// power cut at any moment of the write would leave on disk (tests/keeper/power_cut_disk.h).
#include <cstddef>
#include <string>
#include <string_view>

#include "keeper/state_files.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/types.h>
#endif

namespace keeper::state_files {

#ifdef _WIN32
// Each reports its failure through SetLastError, as Windows' own do.
struct DurableWriteCalls {
    decltype(&::CreateFileW) create_file;
    decltype(&::WriteFile) write_file;
    decltype(&::FlushFileBuffers) flush_file_buffers;
    decltype(&::CloseHandle) close_handle;
    decltype(&::MoveFileExW) move_file;
    decltype(&::DeleteFileW) delete_file;
};
#else
// Each reports its failure through errno, as the system's own do.
struct DurableWriteCalls {
    int (*make_temporary)(char* pattern, int flags);  // mkostemp
    int (*set_mode)(int fd, mode_t mode);             // fchmod
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*sync)(int fd);  // fsync, of a file or of a folder
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*remove)(const char* path);                        // unlink
    int (*open)(const char* path, int flags, mode_t mode);  // the folder, to sync it
};
#endif

// The system's own.
const DurableWriteCalls& system_write_calls();

// write_whole (keeper/state_files.h) through `calls`.
Error write_whole(const DurableWriteCalls& calls, const std::string& folder,
                  const std::string& path, std::string_view temporary_prefix,
                  const std::string& text, const BeforeStep& before);

}  // namespace keeper::state_files
