// The reply-header parser's time against the header's length: 16 times the lines should take about
// 16 times as long (a quadratic parse: 256). Prints "header lines 16000/1000 time ratio R".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "online/http/http_core.h"

namespace {

std::string Header(int lines) {
    std::string h = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < lines; ++i) h += "X: y\r\n";
    return h + "Content-Length: 7\r\n\r\n";
}

double Best(const std::string& h) {
    double fastest = 1e9;
    for (int round = 0; round < 50; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        if (online::http::ParseReplyHeader(h).contentLength != 7) std::puts("wrong length");
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return fastest;
}

}  // namespace

int main() {
    const double small = Best(Header(1000)), large = Best(Header(16000));
    std::printf("header lines 16000/1000 time ratio %.1f (linear about 16, quadratic about 256)\n", large / small);
    return 0;
}
