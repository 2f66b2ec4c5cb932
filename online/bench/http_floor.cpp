// The platform's own speed for the HTTP benchmark: a plain blocking loop of recv (64 KB) and
// WriteFile, nothing else, so DataConnection's time can be read as a share of it.
//   online_http_floor <address> <file>     (address: http://<dotted IP>:<port>/<path>)
// Output: "bytes=<n> seconds=<s>" (body bytes), or "failed=<what>".
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: online_http_floor <address> <file>\n");
        return 2;
    }
    std::wstring url = argv[1];
    std::string a(url.begin(), url.end());
    if (a.rfind("http://", 0) != 0) return std::printf("failed=address\n"), 1;
    std::string rest = a.substr(7);
    std::string hostport = rest.substr(0, rest.find('/'));
    std::string path = rest.substr(hostport.size());
    std::string host = hostport.substr(0, hostport.find(':'));
    int port = hostport.find(':') == std::string::npos ? 80 : std::atoi(hostport.c_str() + host.size() + 1);

    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<u_short>(port));
    sa.sin_addr.s_addr = inet_addr(host.c_str());
    if (connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return std::printf("failed=connect\n"), 1;
    std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + hostport + "\r\n\r\n";
    send(s, request.data(), static_cast<int>(request.size()), 0);
    HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::printf("failed=file\n"), 1;
    static char buffer[64 * 1024];
    bool header = true;
    std::string head;
    long long bytes = 0;
    for (;;) {
        int n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        const char* body = buffer;
        if (header) {
            head.append(buffer, static_cast<size_t>(n));
            size_t end = head.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            header = false;
            body = head.data() + end + 4;
            n = static_cast<int>(head.size() - end - 4);
        }
        DWORD wrote = 0;
        if (n > 0 && !WriteFile(file, body, static_cast<DWORD>(n), &wrote, nullptr)) return std::printf("failed=write\n"), 1;
        bytes += n;
    }
    CloseHandle(file);
    closesocket(s);
    QueryPerformanceCounter(&t1);
    std::printf("bytes=%lld seconds=%.3f\n", bytes, double(t1.QuadPart - t0.QuadPart) / double(f.QuadPart));
    return 0;
}
