// The file watcher on Windows' change notifications (ReadDirectoryChangesW):
// one open handle per watched folder, each folder below a watched one
// included (as inotify does it on Linux: Wine's whole-tree watch misses the
// folders that were there before it began), each read overlapped so that
// nothing blocks; the results are taken once per frame.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/Platform/windows/code-page.h"
#include "Base/System/file-watch.h"

namespace fs = std::filesystem;

namespace {

// What an edit touches: files and folders made, deleted or renamed, written
// (size, last write) or given new attributes.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;

class DirectoryWatcher : public FileWatcher {
public:
    ~DirectoryWatcher() override {
        for (std::unique_ptr<Folder>& folder : folders) Close(*folder);
    }

    bool Watch(const std::vector<std::string>& paths, std::string* error) override {
        for (const std::string& path : paths) {
            fs::path watched(WideFromNarrow(path));
            std::error_code ec;
            if (fs::is_directory(watched, ec)) {
                if (!AddTree(watched.wstring(), error)) return false;
            } else {
                std::wstring folder = watched.has_parent_path() ? watched.parent_path().wstring() : L".";
                if (!AddFolder(folder, watched.filename().wstring(), error)) return false;
            }
        }
        return true;
    }

    // Wakes at once when a read finishes, so a save is seen when it lands.
    void Wait(int32_t milliseconds) override {
        std::vector<HANDLE> events;
        for (const std::unique_ptr<Folder>& folder : folders)
            if (folder->armed && events.size() < MAXIMUM_WAIT_OBJECTS) events.push_back(folder->overlapped.hEvent);
        if (events.empty()) {
            FileWatcher::Wait(milliseconds);
            return;
        }
        WaitForMultipleObjects((DWORD)events.size(), events.data(), FALSE, (DWORD)milliseconds);
    }

    bool TakeChanges() override {
        bool changed = false;
        std::vector<std::wstring> made;  // folders made below watched ones
        for (std::unique_ptr<Folder>& folder : folders) {
            // Changes made while no read was waiting are kept by the system
            // and finish the next read at once: read until one waits.
            while (folder->armed) {
                DWORD bytes = 0;
                if (!GetOverlappedResult(folder->handle, &folder->overlapped, &bytes, FALSE)) {
                    DWORD failure = GetLastError();
                    if (failure == ERROR_IO_INCOMPLETE) break;
                    // The folder itself went away (or the read failed): that is
                    // a change, and the folder is not read again.
                    folder->armed = false;
                    changed = true;
                    Lost(*folder, failure);
                    break;
                }
                // No bytes: more changed than the buffer holds.
                if (bytes == 0 || Counts(*folder, &made)) changed = true;
                if (!Arm(*folder)) {
                    changed = true;
                    Lost(*folder, GetLastError());
                }
            }
        }
        // A folder made (or moved in) below a watched one is watched too.
        // One that is gone again already is no problem.
        for (const std::wstring& path : made) {
            std::string error;
            if (!AddTree(path, &error) && IsFolder(path)) problems.push_back(error);
        }
        return changed;
    }

private:
    struct Folder {
        std::wstring path;
        std::wstring only;  // not empty: only this file in the folder counts
        HANDLE handle = INVALID_HANDLE_VALUE;
        OVERLAPPED overlapped = {};
        bool armed = false;
        alignas(DWORD) BYTE buffer[16384];
    };

    bool AddFolder(const std::wstring& path, const std::wstring& only, std::string* error) {
        std::unique_ptr<Folder> folder(new Folder);
        folder->path = path;
        folder->only = only;
        folder->handle = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (folder->handle != INVALID_HANDLE_VALUE)
            folder->overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (folder->handle == INVALID_HANDLE_VALUE || !folder->overlapped.hEvent || !Arm(*folder)) {
            *error = "can't watch " + NarrowFromWide(path) + ": " +
                     std::system_category().message((int)GetLastError());
            Close(*folder);
            return false;
        }
        folders.push_back(std::move(folder));
        return true;
    }

    bool AddTree(const std::wstring& path, std::string* error) {
        if (!AddFolder(path, L"", error)) return false;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec) && !IsEditorScratch(NarrowFromWide(it->path().filename().wstring())))
                if (!AddFolder(it->path().wstring(), L"", error)) return false;
        }
        return true;
    }

    static bool IsFolder(const std::wstring& path) {
        DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // A folder whose changes can no longer be read: a problem when it is
    // still there (a folder deleted is simply no longer watched).
    void Lost(const Folder& folder, DWORD failure) {
        if (IsFolder(folder.path))
            problems.push_back("can't read the changes in " + NarrowFromWide(folder.path) + ": " +
                               std::system_category().message((int)failure));
    }

    static bool Arm(Folder& folder) {
        folder.armed = ReadDirectoryChangesW(folder.handle, folder.buffer, sizeof folder.buffer, FALSE, kChanges,
                                             nullptr, &folder.overlapped, nullptr) != 0;
        return folder.armed;
    }

    static void Close(Folder& folder) {
        if (folder.handle != INVALID_HANDLE_VALUE) {
            if (folder.armed) {
                // The read writes into the folder's buffer until it is over.
                DWORD bytes = 0;
                CancelIoEx(folder.handle, &folder.overlapped);
                GetOverlappedResult(folder.handle, &folder.overlapped, &bytes, TRUE);
            }
            CloseHandle(folder.handle);
        }
        if (folder.overlapped.hEvent) CloseHandle(folder.overlapped.hEvent);
        folder.handle = INVALID_HANDLE_VALUE;
        folder.overlapped.hEvent = nullptr;
        folder.armed = false;
    }

    // Whether the finished read names a change that counts: the watched
    // file's, or any but an editor's scratch file. Folders made in the
    // folder are added to *made.
    static bool Counts(const Folder& folder, std::vector<std::wstring>* made) {
        bool counts = false;
        for (const BYTE* at = folder.buffer;;) {
            const FILE_NOTIFY_INFORMATION* entry = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
            std::wstring name(entry->FileName, entry->FileNameLength / sizeof(WCHAR));
            if (!folder.only.empty()) {
                if (CompareStringOrdinal(name.c_str(), (int)name.size(), folder.only.c_str(), (int)folder.only.size(),
                                         TRUE) == CSTR_EQUAL)
                    counts = true;
            } else if (!IsEditorScratch(NarrowFromWide(name))) {
                counts = true;
                if (entry->Action == FILE_ACTION_ADDED || entry->Action == FILE_ACTION_RENAMED_NEW_NAME) {
                    std::wstring path = folder.path + L"\\" + name;
                    DWORD attributes = GetFileAttributesW(path.c_str());
                    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                        made->push_back(path);
                }
            }
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
        return counts;
    }

    std::vector<std::unique_ptr<Folder>> folders;
};

}  // namespace

FileWatcher* CreateFileWatcher() { return new DirectoryWatcher; }
