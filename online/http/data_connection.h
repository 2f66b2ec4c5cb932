// An asynchronous HTTP/1.0 client over one TCP socket at a time, optionally through an HTTP,
// SOCKS4(a) or SOCKS5 proxy. Name lookups and connects never block: each connection has its own
// message-only window that receives its lookup replies, socket notifications and timer. The owner
// hears what happens through the on... events, raised synchronously on the interface thread.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "online/http/http_core.h"
#include "runtime/core/file.h"

namespace online {

class DataConnection {
public:
    DataConnection();
    ~DataConnection();
    DataConnection(const DataConnection&) = delete;
    DataConnection& operator=(const DataConnection&) = delete;

    // 0: the file Filename, 1: the memory buffer, 2: StreamBytes events.
    std::int32_t DownloadType() const { return downloadType_; }
    void SetDownloadType(std::int32_t v) { downloadType_ = v; }
    const std::wstring& Filename() const { return filename_; }
    void SetFilename(const std::wstring& v) { filename_ = v; }
    bool UseTempFile() const { return useTempFile_; }
    void SetUseTempFile(bool v) { useTempFile_ = v; }
    // 0 none, 1 HTTP proxy, 2 SOCKS4 (SOCKS4a with remote names), 3 SOCKS5.
    std::int32_t ProxyType() const { return proxyType_; }
    void SetProxyType(std::int32_t v) { proxyType_ = v; }
    const std::wstring& ProxyHostname() const { return proxyHostname_; }
    void SetProxyHostname(const std::wstring& v) { proxyHostname_ = v; }
    std::int32_t ProxyPort() const { return proxyPort_; }
    void SetProxyPort(std::int32_t v) { proxyPort_ = v; }
    const std::wstring& Hostname() const { return hostname_; }
    void SetHostname(const std::wstring& v) { hostname_ = v; }
    std::int32_t Port() const { return port_; }
    void SetPort(std::int32_t v) { port_ = v; }
    const std::wstring& Url() const { return url_; }
    void SetUrl(const std::wstring& v) { url_ = v; }
    std::int32_t PacketSize() const { return packetSize_; }
    void SetPacketSize(std::int32_t v) {
        if (v > 0) packetSize_ = v;
    }
    std::int32_t ConnectionType() const { return connectionType_; }
    void SetConnectionType(std::int32_t v) { connectionType_ = v; }
    std::int32_t ID() const { return id_; }
    void SetID(std::int32_t v) { id_ = v; }
    bool AllowCache() const { return allowCache_; }
    void SetAllowCache(bool v) { allowCache_ = v; }
    const std::wstring& ProxyUsername() const { return proxyUsername_; }
    void SetProxyUsername(const std::wstring& v) { proxyUsername_ = v; }
    const std::wstring& ProxyPassword() const { return proxyPassword_; }
    void SetProxyPassword(const std::wstring& v) { proxyPassword_ = v; }
    bool ProxyUseRemoteDNS() const { return proxyUseRemoteDNS_; }
    void SetProxyUseRemoteDNS(bool v) { proxyUseRemoteDNS_ = v; }
    // SOCKS5 method offered (0 none, 2 user name and password); afterwards the one chosen.
    std::int32_t ProxyAuthentication() const { return proxyAuthentication_; }
    void SetProxyAuthentication(std::int32_t v) { proxyAuthentication_ = v; }
    bool IsConnected() const { return isConnected_; }
    std::int64_t ReceivedBytes() const { return receivedBytes_; }
    std::int64_t RealReceivedBytes() const { return useResume_ ? receivedBytes_ - resumeFrom_ : receivedBytes_; }
    std::int64_t MaxDownload() const { return maxDownload_; }
    void SetMaxDownload(std::int64_t v) { maxDownload_ = v; }
    std::int64_t DownloadLength() const { return downloadLength_; }
    std::int32_t HTTPReply() const { return httpReply_; }
    bool UseResume() const { return useResume_; }
    void SetUseResume(bool v) { useResume_ = v; }
    std::int64_t ResumeFrom() const { return resumeFrom_; }
    void SetResumeFrom(std::int64_t v) { resumeFrom_ = v < 0 ? 0 : v; }
    bool AutoRedirect() const { return autoRedirect_; }
    void SetAutoRedirect(bool v) { autoRedirect_ = v; }
    // The current socket; -1 after a failed connection, 0 once it is closed.
    std::intptr_t SocketHandle() const { return socketHandle_; }

    // Time limits in milliseconds (0: none): the connection must stand within ConnectTimeout, and
    // a transfer in which nothing arrives or leaves for IdleTimeout, or whose answer's head is not
    // in within IdleTimeout of the connection, ends with failure 0.
    std::int32_t ConnectTimeout() const { return connectTimeout_; }
    void SetConnectTimeout(std::int32_t ms) { connectTimeout_ = ms < 0 ? 0 : ms; }
    std::int32_t IdleTimeout() const { return idleTimeout_; }
    void SetIdleTimeout(std::int32_t ms) { idleTimeout_ = ms < 0 ? 0 : ms; }

    void FetchURL();
    void FetchURLString(const std::wstring& sURL);
    std::int64_t GetBuffer(std::vector<std::uint8_t>& bBytes);
    std::wstring GetBufferAsString() const;
    std::int64_t GetBufferSize() const { return static_cast<std::int64_t>(buffer_.size()); }
    void ClearBuffer();
    void Disconnect();
    // One socket notification: the event in the low word, the error code in the high word.
    void ProcessMessage(std::int32_t Message);
    static std::wstring FailureToString(std::int32_t Why);

    std::function<void(std::int32_t ID)> onConnected;
    std::function<void(std::int32_t ID)> onDisconnected;
    std::function<void(std::int32_t Why, std::int32_t ID)> onDownloadFailed;
    std::function<void(std::int64_t lByteCount, std::int32_t ID)> onBytesReceived;
    std::function<void(std::int64_t lByteCount, std::span<const std::uint8_t> bBytes, std::int32_t ID)> onStreamBytes;
    std::function<void(std::int32_t ID)> onQuerySent;

    // For the socket layer: the socket whose notifications are this connection's, its window.
    std::uintptr_t RoutedSocket() const { return liveSocket_; }
    HWND Window() const { return window_; }
    void OnTimer();
    void OnLookup(WPARAM task, LPARAM result);

private:
    class Guard;
    void StartFetch(bool redirected);
    bool Register();
    void Lookup(const std::wstring& host);
    void LookedUp(std::uint32_t address, Guard& g);
    void ConnectSocket(std::uint32_t address, Guard& g);
    void OnConnect(int error, Guard& g);
    void FailConnecting(Guard& g);
    void AbandonConnecting();
    bool SendData(std::string_view bytes, bool isRequest, Guard& g);
    bool Flush(Guard& g);
    void HandleWrite(Guard& g);
    void ReadSocket(Guard& g);
    bool Drain(Guard& g);
    bool Act(const online::http::Event& e, Guard& g);
    void SyncFromCore();
    bool ApplyHeader(Guard& g);
    bool DeliverData(std::string_view piece, Guard& g);
    void CloseSteps(bool withError, Guard& g);
    void EndWithFailure(int why, Guard& g);
    void EndComplete(Guard& g);
    void FollowRedirect(const online::http::RedirectTarget& to, Guard& g);
    void CloseSocket();
    bool CloseFile();  // false when buffered bytes could not be saved
    void StopTimer();
    void Touch();
    std::wstring MakeTempFileName();
    wchar_t RandomNameChar();

    std::int32_t downloadType_ = 0;
    std::wstring filename_;
    bool useTempFile_ = true;
    std::int32_t proxyType_ = 0;
    std::wstring proxyHostname_ = L"localhost";
    std::int32_t proxyPort_ = 80;
    std::wstring hostname_;
    std::int32_t port_ = 80;
    std::wstring url_;
    std::int32_t packetSize_ = 1024;
    std::int32_t connectionType_ = 0;
    std::int32_t id_ = 0;
    bool allowCache_ = false;
    std::wstring proxyUsername_;
    std::wstring proxyPassword_;
    bool proxyUseRemoteDNS_ = false;
    std::int32_t proxyAuthentication_ = 0;
    bool isConnected_ = false;
    std::int64_t receivedBytes_ = 0;
    std::int64_t maxDownload_ = -1;
    std::int64_t downloadLength_ = -1;
    std::int32_t httpReply_ = 0;
    bool useResume_ = false;
    std::int64_t resumeFrom_ = 0;
    bool autoRedirect_ = true;
    std::intptr_t socketHandle_ = 0;
    std::int32_t connectTimeout_ = online::http::kTimeoutMs;
    std::int32_t idleTimeout_ = online::http::kTimeoutMs;

    online::http::FetchCore core_;
    bool registered_ = false;
    bool abort_ = false;
    bool closed_ = true;
    bool redirecting_ = false;
    int redirects_ = 0;
    std::uintptr_t liveSocket_ = 0;  // the open socket notifications are routed for, 0 when none
    runtime::File file_;
    HWND window_ = nullptr;
    // Connecting: the names still to look up (a SOCKS proxy with local names needs the server's
    // address first), the lookup under way and its reply buffer, and the time limit.
    enum class Connecting { No, ServerName, ProxyName, Connect } connecting_ = Connecting::No;
    HANDLE lookupTask_ = nullptr;
    std::vector<char> lookupBuffer_;
    ULONGLONG connectDeadline_ = 0;
    std::uintptr_t pendingSocket_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::string outgoing_;           // bytes accepted for sending but not sent yet
    bool requestPending_ = false;    // QuerySent is due once outgoing_ is sent
    bool handshakePending_ = false;  // outgoing_ holds a handshake message
    bool readFailed_ = false;        // a read ended in an error (a reset) rather than an orderly close
    std::vector<char> readBuffer_;
    ULONGLONG lastActivity_ = 0;
    ULONGLONG headDeadline_ = 0;     // the answer's head must be in by then (0: no limit, or it is in)
    std::uint32_t generation_ = 0;   // bumped whenever a fetch starts or ends
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool timerActive_ = false;
};

}  // namespace online
