// Fuzz target: what the downloads read from outside. The first byte picks the part:
//  - the manager's stored queue ("DownLoadList" keys, fields separated by U+0000): a key read back
//    joins into itself and holds a safe name inside a full folder and a web address; the queue's
//    load keeps exactly the keys that read back, in order, and drops the rest from the store; and
//    whatever the new-download dialog accepts (kind, address, folder, name from the fields) is read
//    back as the same task;
//  - the download control's header check and receive loop: a reply header (up to the first NUL
//    byte) and its body, fetched anew or resumed after a partial file. A file is complete only from
//    a 200 reply (206 with the asked range when resuming) whose body arrived whole, with exactly the
//    bytes the server sent; nothing else ever lands on the target's name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "online/down_load_core.h"
#include "online/download_queue.h"
#include "online/download_rules.h"
#include "runtime/core/encoding.h"
#include "runtime/core/text.h"
#include "runtime/inet/inet_rules.h"

namespace {

using namespace online;
using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// ---------------------------------------------------------------- the stored queue

class NoEngine : public QueueEngine {
public:
    void SetTask(const std::wstring&, const std::wstring&) override {}
    bool FileThere(const std::wstring&) override { return false; }
    void GetFileInformation() override {}
    std::int64_t FileSize() override { return 0; }
    void Transfer() override {}
    void Pause(bool) override {}
    bool CPause() override { return false; }
    void Cancel() override {}
};

class ListView : public QueueView {
public:
    std::vector<TaskRow> rows;
    void InsertRow(int index, const TaskRow& row) override {
        Check(index >= 1 && static_cast<size_t>(index) <= rows.size() + 1);
        rows.insert(rows.begin() + (index - 1), row);
    }
    void RemoveRow(int index) override {
        Check(index >= 1 && static_cast<size_t>(index) <= rows.size());
        rows.erase(rows.begin() + (index - 1));
    }
    void SetCell(int, int, const std::wstring&) override {}
    void SetIcon(int, int) override {}
    void SetButtons(bool, bool, bool, bool) override {}
    void SetStatus(int, const std::wstring&) override {}
    bool AskYesNo(const std::wstring&) override { return false; }
    void Balloon(const std::wstring&, const std::wstring&) override {}
    void Pump() override {}
    void Close() override {}
    double Milliseconds() override { return 0; }
};

class KeyStore : public QueueStore {
public:
    std::vector<std::wstring> keys;
    std::vector<std::wstring> Keys() override { return keys; }
    void Write(const std::wstring& key, const std::wstring&) override {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    void Remove(const std::wstring& key) override { keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end()); }
};

bool SameTask(const StoredTask& a, const StoredTask& b) {
    return a.name == b.name && a.savePath == b.savePath && a.address == b.address;
}

void Records(const std::vector<std::wstring>& fields, unsigned flags) {
    std::vector<std::wstring> readable;
    for (const std::wstring& key : fields) {
        const auto t = ParseDownLoadKey(key);
        if (!t) continue;
        readable.push_back(key);
        Check(DownLoadKey(t->name, t->savePath, t->address) == key);
        Check(!t->name.empty() && SafeFileName(t->name) == t->name);
        Check(PathInsideFolder(t->savePath.substr(0, t->savePath.rfind(L'\\') + 1), t->savePath));
        Check(StorableAddress(t->address) == t->address && runtime::IsHttpAddress(t->address));
        Check(t->name.find(L'|') == std::wstring::npos && t->savePath.find(L'|') == std::wstring::npos &&
              t->address.find(L'|') == std::wstring::npos);
    }
    // the names a title can give: one safe component, the same when made again
    for (const std::wstring& text : fields) {
        const std::wstring name = SafeFileName(text);
        Check(SafeFileName(name) == name && name.size() <= kMaxNameLength + 1);  // (+1: a device name's "_")
        for (wchar_t c : name) Check(c >= 0x20 && std::wstring_view(L"\\/:*?\"<>|").find(c) == std::wstring_view::npos);
        if (auto a = StorableAddress(text)) Check(StorableAddress(*a) == *a);
    }

    // the window's load keeps what reads back, in order, and forgets the rest
    NoEngine engine;
    ListView view;
    KeyStore store;
    store.keys = fields;
    DownLoadQueue queue(engine, view, store);
    queue.Load();
    std::vector<std::wstring> kept;
    for (const std::wstring& key : fields)
        if (std::find(readable.begin(), readable.end(), key) != readable.end()) kept.push_back(key);
    Check(store.keys == kept && queue.Rows().size() == kept.size() && view.rows.size() == kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const TaskRow& r = queue.Rows()[i];
        Check(DownLoadKey(r.cells[kColName], r.cells[kColSavePath], r.cells[kColAddress]) == kept[i]);
        Check(view.rows[i].cells == r.cells);
    }

    // what the dialog accepts is what the manager reads back
    if (fields.size() < 4) return;
    NewDownLoadInput in;
    const wchar_t* kinds[] = {L"酷6 网", L"土豆网", L"飞视网", L"优酷网", L"YouTube", L"Local", L"Swf"};
    in.kind = kinds[flags % 7];
    in.resolved = flags & 8;
    in.address = fields[1], in.folder = fields[2], in.name = fields[3];
    const NewDownLoadTask task = CheckNewDownLoad(in, flags & 16);
    // a full folder is never refused, whatever the name (it becomes a safe one)
    if (task.step == OkStep::RefuseFolder) Check(!IsFullFolderPath(in.folder));
    if (task.step != OkStep::Ready && task.step != OkStep::AskCreateFolder) return;
    const std::wstring key = DownLoadKey(task.name, task.savePath, task.address);
    const auto back = ParseDownLoadKey(key);
    Check(back && SameTask(*back, StoredTask{task.name, task.savePath, task.address}));
    Check(PathInsideFolder(in.folder, task.savePath));
    const size_t before = queue.Rows().size();
    const bool added = queue.Add(task.name, task.savePath, task.address, in.folder);
    Check(added == (std::find(kept.begin(), kept.end(), key) == kept.end()));
    Check(queue.Rows().size() == before + (added ? 1 : 0));
    DownLoadQueue again(engine, view, store);
    again.Load();
    Check(std::any_of(again.Rows().begin(), again.Rows().end(), [&](const TaskRow& r) {
        return DownLoadKey(r.cells[kColName], r.cells[kColSavePath], r.cells[kColAddress]) == key;
    }));
}

// ---------------------------------------------------------------- the download control

class MemFile : public DownLoadOutput {
public:
    explicit MemFile(Bytes& b) : bytes(b) {}
    bool Write(const std::uint8_t* data, std::size_t count) override {
        bytes.insert(bytes.end(), data, data + count);
        return true;
    }
    bool Close() override { return true; }
    std::wstring FailureText() const override { return L"full"; }
    Bytes& bytes;
};

class Server : public DownLoadSite, public DownLoadEvents {
public:
    std::wstring header;
    Bytes body;
    size_t pos = 0;
    std::map<std::wstring, Bytes> files;
    int completes = 0, executes = 0;
    std::int32_t lastReceived = 0;
    double clock = 10;

    void Execute(const std::wstring&, const std::wstring&) override { ++executes, pos = 0; }
    bool StillExecuting() override { return false; }
    std::wstring Header() override { return header; }
    std::wstring HeaderField(const std::wstring& name) override { return runtime::inet::HeaderValue(header, name); }
    Bytes Chunk(std::int32_t size) override {
        Check(size >= 1);
        const size_t n = std::min(static_cast<size_t>(size), body.size() - pos);
        Bytes out(body.begin() + static_cast<std::ptrdiff_t>(pos), body.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        return out;
    }
    void Abort() override {}
    void WaitUntil(const std::function<bool()>& done) override { Check(done()); }
    bool Closing() override { return false; }
    double Seconds() override { return clock += 0.5; }
    bool ConnectedState(unsigned& flags) override { return flags = 2, true; }
    bool FileExists(const std::wstring& path) override { return files.count(path) > 0; }
    std::int64_t FileLength(const std::wstring& path) override {
        auto it = files.find(path);
        return it == files.end() ? -1 : static_cast<std::int64_t>(it->second.size());
    }
    std::unique_ptr<DownLoadOutput> OpenFile(const std::wstring& path, bool append, std::wstring&) override {
        if (!append) files[path].clear();
        return std::make_unique<MemFile>(files[path]);
    }
    bool MoveOver(const std::wstring& from, const std::wstring& to, std::wstring&) override {
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    int MsgBox(const std::wstring&, int, const std::wstring&) override { return 7; }
    std::wstring InputBox(const std::wstring&, const std::wstring&, const std::wstring&) override { return {}; }

    void DLComplete() override { ++completes; }
    void RecievedBytes(std::int32_t n) override {
        Check(n >= lastReceived);
        lastReceived = n;
    }
    void Percent(std::int32_t p) override { Check(p >= 0 && p <= 100); }
};

// The status code of a header block: "" when it has no status line.
std::wstring Status(const std::wstring& header) {
    if (!runtime::StartsWithNoCase(std::wstring_view(header), std::wstring_view(L"HTTP/")) || header.size() < 12) return {};
    return header.substr(9, 3);
}

// A Content-Length as a whole number of bytes, or -1.
std::int64_t Length(std::wstring_view field) {
    field = runtime::TrimBlanks(field);
    if (field.empty() || field.size() > 18) return -1;
    std::int64_t n = 0;
    for (wchar_t c : field) {
        if (c < L'0' || c > L'9') return -1;
        n = n * 10 + (c - L'0');
    }
    return n;
}

// The text up to the next NUL byte, one character a byte (as the transfer control hands a header
// block out), and the bytes after it.
std::wstring HeaderBlock(std::string_view& bytes) {
    const size_t cut = std::min(bytes.find('\0'), bytes.size());
    std::wstring header;
    for (unsigned char c : bytes.substr(0, cut)) header += static_cast<wchar_t>(c);
    bytes.remove_prefix(std::min(cut + 1, bytes.size()));
    return header;
}

// A fresh transfer: a header block, then the body. A resumed one: the header of the information
// request, a partial file of the body's first bytes, the header of the ranged request, the body.
void Transfer(std::string_view bytes, unsigned flags) {
    Server s;
    const bool resume = flags & 8;
    const std::wstring first = HeaderBlock(bytes);
    const std::wstring second = resume ? HeaderBlock(bytes) : first;
    s.header = first;
    s.body.assign(bytes.begin(), bytes.end());
    DownLoadEngine dl(s, s);
    const std::int32_t chunks[] = {1, 3, 1024, 65536};
    dl.CHUNK = chunks[(flags >> 1) & 3];
    dl.Url = L"http://127.0.0.1/v/clip.flv";
    dl.SaveLocation = L"C:\\v\\clip.flv";
    const std::wstring target = dl.SaveLocation, part = target + L".part";
    Bytes existing;
    if (resume) {
        existing.assign(s.body.begin(), s.body.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(s.body.size(), flags >> 4)));
        s.files[part] = existing;
    }

    dl.GetFileInformation();
    const std::int64_t length = Status(first).empty() ? -1 : Length(runtime::inet::HeaderValue(first, L"Content-Length"));
    Check(dl.LengthKnown() == (length >= 0 && Status(first) == L"200"));
    if (dl.LengthKnown()) Check(dl.FileSize() == length);
    s.header = second;
    if (resume) dl.DLResume();
    else dl.DownLoad();

    Check(s.completes <= 1);
    if (!s.completes) {
        // a failed or refused transfer leaves the target alone (a resumed part stays for later)
        Check(!s.files.count(target));
        if (resume) Check(s.files.count(part));
        return;
    }
    Check(!s.files.count(part) && s.files.count(target));
    Check(Status(first) == L"200");
    if (resume) {
        // (the ranged reply is read by its code alone: the transfer control's header block always
        // begins with a status line)
        Check(second.size() >= 12 && second.substr(9, 3) == L"206");
        const std::wstring range = runtime::inet::HeaderValue(second, L"Content-Range");
        Check(range.rfind(L"bytes " + std::to_wstring(existing.size()) + L"-", 0) == 0);
        Bytes whole = existing;
        whole.insert(whole.end(), s.body.begin(), s.body.end());
        Check(s.files[target] == whole);
    } else {
        Check(s.files[target] == s.body);
    }
    if (dl.LengthKnown()) Check(static_cast<std::int64_t>(s.files[target].size()) == dl.FileSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned flags = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (flags & 1) {
        Transfer(rest, flags);
        return 0;
    }
    std::vector<std::wstring> fields(1);
    for (wchar_t c : runtime::FromUtf8(rest)) {
        if (c == 0) fields.emplace_back();
        else fields.back() += c;
    }
    Records(fields, flags >> 1);
    return 0;
}
